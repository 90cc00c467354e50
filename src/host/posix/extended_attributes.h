#pragma once
// The extended attributes of an existing list (its POSIX ACL among them, the attribute
// system.posix_acl_access), which the new file of a rename has to be given.

#include <sys/stat.h>

#include <string>

namespace natalgen::host {

// Whether this user could give a new file of its own the attributes of name in directory
// (the file whose status is given): false when they cannot even be read.
bool MayKeepAttributes(int directory, const std::string& name, const struct stat& status);

// Gives the file open as `to` exactly the attributes of name in directory: each of them, and
// none that name lacks (such as an access ACL that `to` took from its directory's default
// ACL, which would let others read the list). 0, or the errno of the first that could not
// be read, given or taken away.
int CopyAttributes(int directory, const std::string& name, const struct stat& status, int to);

// The permission bits that a file made with mode 0666 in the directory open as `directory`
// takes from its default ACL, the umask left aside as the kernel leaves it then: false where
// the directory has no default ACL.
bool DefaultAclFileMode(int directory, mode_t& mode);

}  // namespace natalgen::host
