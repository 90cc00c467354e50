#pragma once
// File systems whose files are the kernel's own knobs and views, not storage: a list is
// never written there.

#include <string_view>

namespace natalgen::host {

// The name of the pseudo file system (proc, sysfs, ...) that holds the open directory or
// file, or "" for one that stores files (or where it cannot be told).
std::string_view PseudoFileSystemOf(int descriptor);

}  // namespace natalgen::host
