// The job's own limit on Windows: the job of bench_limit.cpp through the plain Win32 calls.
// It reads the user file in 64 KiB blocks with sequential ReadFile, writes the lines to a
// temporary file beside the list, flushes it to disk and moves it over the old list with
// write-through, so that the new list survives a crash as natalgen.exe's does.
// Usage: bench_limit FILE VERSION OUTPUT (VERSION 2 or 3; Windows paths).

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/limit_job.h"

namespace {

class WindowsFiles : public natalgen::bench::LimitFiles {
 public:
  WindowsFiles(HANDLE in, HANDLE out) : in_(in), out_(out) {}

  // Full reads, so that a block ends on a record boundary unless the file ends.
  std::size_t Read(char* buffer, std::size_t size) override {
    std::size_t got = 0;
    while (got < size) {
      DWORD n = 0;
      if (!ReadFile(in_, buffer + got, static_cast<DWORD>(size - got), &n, nullptr) || n == 0)
        break;
      got += n;
    }
    return got;
  }

  bool Write(const char* bytes, std::size_t size) override {
    for (std::size_t done = 0; done < size;) {
      DWORD n = 0;
      if (!WriteFile(out_, bytes + done, static_cast<DWORD>(size - done), &n, nullptr) || n == 0)
        return false;
      done += n;
    }
    return true;
  }

  bool Rewind() override { return SetFilePointer(in_, 0, nullptr, FILE_BEGIN) == 0; }

 private:
  HANDLE in_, out_;
};

int Fail(const char* what) {
  std::fprintf(stderr, "bench_limit: %s: error %lu\n", what, GetLastError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_limit FILE VERSION OUTPUT\n");
    return 2;
  }
  const HANDLE in = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return Fail(argv[1]);
  const std::string temporary = std::string(argv[3]) + "." + std::to_string(GetCurrentProcessId());
  const HANDLE out = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return Fail(temporary.c_str());
  WindowsFiles files(in, out);
  const long records = natalgen::bench::WriteLimitList(files, std::strcmp(argv[2], "3") == 0);
  if (records < 0 || !FlushFileBuffers(out) || !CloseHandle(out) ||
      !MoveFileExA(temporary.c_str(), argv[3], MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Fail(argv[3]);
  CloseHandle(in);
  return records > 0 ? 0 : 1;
}
