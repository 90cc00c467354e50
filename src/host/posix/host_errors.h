#pragma once
// Host failures as DOS error numbers.

#include <string>

namespace natalgen::host {

// The DOS error number for a failed host call's errno.
int DosErrorOf(int error_number);

// As DosErrorOf, but a missing name is "path not found" when its directory is missing too.
int DosErrorOfOpen(int error_number, const std::string& host_path);

}  // namespace natalgen::host
