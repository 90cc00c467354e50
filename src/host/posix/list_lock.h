#pragma once
// TODAY.BIR's lock on the POSIX host, written over in place: runs that write the same
// file take turns, and a reader may hold it too. Each wait lasts at most kListLockLimit.

#include <string>

#include "dos/lock_limit.h"
#include "host/posix/descriptor_io.h"

namespace natalgen::host {

// Opens the list at name in directory with flags (O_NONBLOCK is added), trying again for
// as long as another process holds a lease on it: the descriptor, or none (-1) with errno.
// Throws TextFileError (kCannotCreate) when the lease is still held at the limit. held is
// told of the wait.
Descriptor OpenLockedList(int directory, const std::string& name, int flags,
                          const std::string& host_path, const dos::HeldNotice& held);

// Takes the list's exclusive lock, trying again until the limit. Throws TextFileError
// (kCannotCreate: "cannot replace /srv/bbs/TODAY.BIR: TODAY.BIR is locked by another
// process").
void LockList(int fd, const std::string& host_path, const dos::HeldNotice& held);

// Throws the TextFileError a run would end with when the list at name is locked by
// another process now, after one try without waiting.
void RefuseLockedList(int directory, const std::string& name, const std::string& host_path);

}  // namespace natalgen::host
