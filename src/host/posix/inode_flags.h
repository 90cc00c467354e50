#pragma once
// The append-only and immutable flags (chattr +a, +i) of a file or directory, which no
// permission overrides: a rename out of an append-only directory, or over such a file,
// fails even for root.

#include <string>

namespace natalgen::host {

struct InodeFlags {
  bool append_only = false;
  bool immutable = false;
};

// The flags of name in directory, or of directory itself when name is empty, as the file
// system reports them (none where it reports none). The file is not opened.
InodeFlags FlagsOf(int directory, const std::string& name = {});

}  // namespace natalgen::host
