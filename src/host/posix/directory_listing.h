#pragma once
// Directory listings for case-insensitive name resolution, read once a run: a run resolves
// many names through the same few directories (the search path up to 21 times, /tmp for
// every name below it), and a long directory costs far more to read than a whole user file.

#include <sys/stat.h>

#include <string>

#include "dos/host_directory.h"

namespace natalgen::host {

// The entries of a host directory in its own order, without "." and ".."; none when it
// cannot be read (LastFailure() says why).
dos::HostListing DirectoryEntries(const std::string& host_directory);

// The same for a directory whose status a stat of host_directory has just given.
dos::HostListing DirectoryEntries(const std::string& host_directory, const struct stat& status);

// The same for the directory open as `directory`.
dos::HostListing DirectoryEntries(int directory);

// This run has given the directory open as `directory` an entry or taken one away: its
// listing is read again when it is next asked for.
void ForgetDirectoryListing(int directory);

// A run begins: every listing is read again.
void ForgetDirectoryListings();

// Why the last of those calls could not list a directory that is there.
dos::ListingFailure& LastFailure();

}  // namespace natalgen::host
