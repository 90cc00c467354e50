#pragma once
// The entries of a Windows directory that a DOS directory search finds: FindFirstFileW
// over the long names, each matched by the DOS wildcard rules in its code page 437 form.

#include <cstdint>
#include <string_view>

#include "dos/host_directories.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

// How many entries of the directory match the DOS pattern and have no attribute bit
// outside `attributes` (hidden, system, directory); 0 when the directory cannot be read.
std::int32_t CountMatchingEntries(const WindowsPath& directory, std::string_view pattern,
                                  std::int16_t attributes);

}  // namespace natalgen::dos
