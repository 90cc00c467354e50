#pragma once
// Directory listings for case-insensitive name resolution, read once while a directory
// stays unchanged.

#include <string>
#include <vector>

namespace natalgen::dos {

// The names in a host directory, without "." and ".."; none when it cannot be read.
// Valid until the next call.
const std::vector<std::string>& DirectoryEntries(const std::string& host_directory);

}  // namespace natalgen::dos
