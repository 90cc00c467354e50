// The floor of the benchmark: reads a user file the way the file services do, one read of
// one record per record at its slot's position until a read comes back short, and nothing
// else. Usage: bench_floor FILE VERSION (2 or 3).

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_floor FILE VERSION\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  long length = 258;
  if (std::string(argv[2]) == "3") {
    unsigned char header[16] = {};
    if (pread(fd, header, sizeof header, 0) < 14) return 1;
    length = header[12] | (header[13] << 8);
  }
  std::vector<char> record(static_cast<std::size_t>(length));
  long records = 0;
  for (long slot = 1;; ++slot) {
    ssize_t got = pread(fd, record.data(), record.size(), slot * length);
    if (got < length) break;
    ++records;
  }
  close(fd);
  return records > 0 ? 0 : 1;
}
