#include "host/windows/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "host/windows/wide_text.h"

namespace natalgen::dos {

std::vector<std::string> DosArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Cp437FromWide(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace natalgen::dos
