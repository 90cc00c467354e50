/*
 * Turns errno values into DOS error numbers with one switch, and for a failed open looks at the
 * parent directory as well, since ENOENT alone does not tell which part of the path is missing.
 */
#include "host/posix/host_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "dos/dos_errors.h"

namespace natalgen::host {

int DosErrorOf(int error_number) {
  switch (error_number) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return dos::kAccessDenied;
    case EBADF:
      return dos::kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
      return dos::kDiskFull;
    default:
      return dos::kGeneralFailure;
  }
}

int DosErrorOfOpen(int error_number, const std::string& host_path) {
  // An open that does not wait is refused so while another process holds a lease.
  if (error_number == EWOULDBLOCK) return dos::kSharingViolation;
  // EWOULDBLOCK has to be caught before this, as DosErrorOf would make it a general failure.
  if (error_number != ENOENT) return DosErrorOf(error_number);
  std::string directory = std::filesystem::path(host_path).parent_path().string();
  struct stat status {};
  // A bare name such as "A.TXT" has an empty parent, so "." is looked at; stat follows links, so a
  // link to a directory counts as one.
  bool directory_exists =
      stat(directory.empty() ? "." : directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return directory_exists ? dos::kFileNotFound : dos::kPathNotFound;
}

}  // namespace natalgen::host
