#pragma once
// Directory listings for case-insensitive name resolution, read once while a directory
// stays unchanged.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "dos/host_directory.h"

namespace natalgen::host {

// The entries of a host directory in its own order, without "." and ".."; none when it
// cannot be read (LastFailure() says why). Valid until the next call.
const std::vector<dos::HostEntry>& DirectoryEntries(const std::string& host_directory);

// The same for a directory whose status a stat of host_directory has just given.
const std::vector<dos::HostEntry>& DirectoryEntries(const std::string& host_directory,
                                                    const struct stat& status);

// Why the last of those calls could not list a directory that is there.
dos::ListingFailure& LastFailure();

}  // namespace natalgen::host
