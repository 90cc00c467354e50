#pragma once
// Windows failures as DOS error numbers, and in the words the messages use.

#include <string>

namespace natalgen::host {

// The DOS error number for a Windows error code (GetLastError).
int DosErrorOf(unsigned long windows_error);

// A few words for a Windows error code, as the C library says them ("No such file or
// directory", "Permission denied"), the same on every host.
std::string ReasonOf(unsigned long windows_error);

}  // namespace natalgen::host
