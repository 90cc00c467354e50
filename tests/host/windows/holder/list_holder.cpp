// Another program that holds a file open, as DOSBox or a door program holds TODAY.BIR:
// list_holder PATH SHARING, SHARING one of none, read, read-write, read-write-delete. It
// opens the file for reading and writing with that sharing, says "held" on standard
// output, and keeps it until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

bool SharingOf(const char* name, DWORD& sharing) {
  const struct {
    const char* name;
    DWORD sharing;
  } kModes[] = {
      {"none", 0},
      {"read", FILE_SHARE_READ},
      {"read-write", FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"read-write-delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const auto& mode : kModes) {
    if (std::strcmp(mode.name, name) == 0) {
      sharing = mode.sharing;
      return true;
    }
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  char mode[32] = {};
  DWORD sharing = 0;
  if (argc != 3 ||
      WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, mode, sizeof mode - 1, nullptr, nullptr) == 0 ||
      !SharingOf(mode, sharing)) {
    std::fputs("usage: list_holder PATH none|read|read-write|read-write-delete\n", stderr);
    return 2;
  }
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "list_holder: cannot open the file: error %lu\n", GetLastError());
    return 1;
  }
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
  }
  CloseHandle(held);
  return 0;
}
