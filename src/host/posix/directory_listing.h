#pragma once
// Directory listings for case-insensitive name resolution, read once while a directory
// stays unchanged.

#include <sys/stat.h>

#include <string>
#include <vector>

namespace natalgen::dos {

// The names in a host directory, without "." and ".."; none when it cannot be read.
// Valid until the next call.
const std::vector<std::string>& DirectoryEntries(const std::string& host_directory);

// The same for a directory whose status a stat of host_directory has just given.
const std::vector<std::string>& DirectoryEntries(const std::string& host_directory,
                                                 const struct stat& status);

}  // namespace natalgen::dos
