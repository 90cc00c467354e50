#pragma once
// The temporary file a list is built in. It has no name while it is written where the
// file system allows (O_TMPFILE), so that nothing is left behind whatever ends the run;
// elsewhere it is named ".TODAY.BIR." and six letters or digits. Each run holds a lock
// on its own temporary file for as long as it has it open, which tells a later run
// whether a named one is still in use.

#include <sys/types.h>

#include <string>

#include "host/posix/descriptor_io.h"

namespace natalgen::host {

enum class TemporaryUse {
  kToBeNamed,  // renamed, or linked, into place at the end
  kScratch,    // copied from at the end; never named after it is created
};

// Creates a temporary file for the list of the given name in directory: the descriptor,
// or none (-1) with errno. name becomes the name it has there, or stays empty for one without a
// name; a named one to be named is removed by an ending signal until it is forgotten
// (RemoveFileOnEndingSignal), a named scratch file is removed at once (when that fails,
// none and name says what is left). may_name is false where a name could not be removed
// again (an append-only directory). Call with the ending signals held.
Descriptor CreateTemporary(int directory, const std::string& list, TemporaryUse use, bool may_name,
                           std::string& name);

// Whether a file without a name can be made in directory and given a name there later
// (the file system has them, and /proc reaches it); nothing is left either way.
bool MayLinkNamelessFile(int directory);

// Gives the temporary file without a name that fd holds the name `as` in directory: 0, or
// the errno (EEXIST when the name is taken).
int LinkTemporary(int fd, int directory, const std::string& as);

// Gives it a fresh temporary name in directory and sets name to it: 0 or the errno.
int NameTemporary(int fd, int directory, const std::string& list, std::string& name);

// Removes the named temporary file: 0 (also when it was gone already) or the errno.
int RemoveTemporary(int directory, const std::string& name);

// Removes the named temporary files of the list in directory that runs left behind, ended
// without cleaning up (SIGKILL, a power cut): those no run holds locked, of this user or
// of the list's owner (list_owner), to whom a run as root gives the file it builds.
void RemoveStaleTemporaries(int directory, const std::string& list, uid_t list_owner);

}  // namespace natalgen::host
