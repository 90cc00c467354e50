// The job's own limit: the whole job done the fastest plain way this machine allows. It
// reads the user file in 64 KiB blocks, takes name, town, state and birthday from every
// listed record, builds the lines in one buffer, writes them to a temporary file beside
// the list, flushes it to disk, renames it into place and flushes the directory, so that
// the new list survives a crash as natalgen's does. natalgen cannot do less work.
// Usage: bench_limit FILE VERSION OUTPUT (VERSION 2 or 3).

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/limit_job.h"

namespace {

class PosixFiles : public natalgen::bench::LimitFiles {
 public:
  PosixFiles(int in, int out) : in_(in), out_(out) {}

  // Full reads, so that a block ends on a record boundary unless the file ends.
  std::size_t Read(char* buffer, std::size_t size) override {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(in_, buffer + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

  bool Write(const char* bytes, std::size_t size) override {
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = write(out_, bytes + done, size - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Rewind() override { return lseek(in_, 0, SEEK_SET) == 0; }

 private:
  int in_, out_;
};

bool SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_limit FILE VERSION OUTPUT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::string temporary = std::string(argv[3]) + ".XXXXXX";
  const int out = mkstemp(temporary.data());
  if (out < 0) {
    std::perror(argv[3]);
    return 1;
  }
  PosixFiles files(in, out);
  const long records = natalgen::bench::WriteLimitList(files, std::strcmp(argv[2], "3") == 0);
  if (records < 0 || fsync(out) != 0 || close(out) != 0 ||
      rename(temporary.c_str(), argv[3]) != 0 || !SyncDirectoryOf(argv[3])) {
    std::perror(argv[3]);
    return 1;
  }
  close(in);
  return records > 0 ? 0 : 1;
}
