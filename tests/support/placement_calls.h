#pragma once
// The system calls that put TODAY.BIR in place, seen from the test program, for what real
// files cannot easily provoke: a signal between any two of them, a directory that cannot
// be synced or a name that cannot be removed, a file system without files that have no
// name, and a directory that cannot be listed. The test program links this seam in over the
// system's calls (-Wl,--wrap=...); the shipped program has none.

#include <string>

namespace natalgen::testing {

// From now on the calls are counted, and signal_number is raised just after call number
// `at` (from 1) returns.
void RaiseAfterCall(long at, int signal_number);
// The calls made since RaiseAfterCall.
long CallsMade();

// From now on an fsync of a directory fails with error_number, and so does an unlinkat;
// 0 lets them succeed again.
void FailDirectorySyncs(int error_number);
void FailRemovals(int error_number);
// The same for the giving of an extended attribute (fsetxattr), and for its taking away
// (fremovexattr).
void FailAttributeWrites(int error_number);
void FailAttributeRemovals(int error_number);

// From now on a file without a name (O_TMPFILE) cannot be made, as on a file system
// without them.
void RefuseNamelessFiles(bool refused);

// From now on a directory whose name is `name` cannot be opened to be listed (O_DIRECTORY
// without O_PATH): the open fails with error_number, as for a process that holds all the
// descriptors it may. 0 lets it be opened again.
void FailDirectoryListings(int error_number, const std::string& name = {});

}  // namespace natalgen::testing
