#pragma once
// A seccomp filter that a child installs just before it starts the program, to run it as
// on a file system that lacks something: fallocate, or files without a name (O_TMPFILE).
// Such calls then fail with EOPNOTSUPP, the way those file systems answer them. Or, as on
// a failing disk, every directory listing fails with EIO.

namespace natalgen::testing {

struct RefusedCalls {
  bool fallocate = false;
  bool nameless_files = false;
  bool listings = false;
  bool any() const { return fallocate || nameless_files || listings; }
};

// Installs the filter in this process and every program it starts; false when it cannot
// (no seccomp, or a machine the filter does not know).
bool RefuseSystemCalls(const RefusedCalls& refused);

}  // namespace natalgen::testing
