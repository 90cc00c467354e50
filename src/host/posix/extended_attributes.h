#pragma once
// The extended attributes of an existing list (its POSIX ACL among them, the attribute
// system.posix_acl_access), which the new file of a rename has to be given.

#include <sys/stat.h>

#include <string>

namespace natalgen::host {

// Whether this user could give a new file of its own the attributes of name in directory
// (the file whose status is given): false when they cannot even be read.
bool MayKeepAttributes(int directory, const std::string& name, const struct stat& status);

// Gives the file open as to every attribute of name in directory: 0, or the errno of the
// first that could not be read or given.
int CopyAttributes(int directory, const std::string& name, const struct stat& status, int to);

}  // namespace natalgen::host
