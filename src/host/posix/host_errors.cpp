/*
 * Folds errno values into a few DOS error numbers, with general failure for those not listed.
 * ENOENT alone cannot tell a missing file from a missing directory, so a failed open has the
 * parent directory looked up as well.
 */
#include "host/posix/host_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "dos/dos_errors.h"

namespace natalgen::dos {

int DosErrorOf(int error_number) {
  switch (error_number) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return kGeneralFailure;
  }
}

int DosErrorOfOpen(int error_number, const std::string& host_path) {
  if (error_number != ENOENT) return DosErrorOf(error_number);
  std::string directory = std::filesystem::path(host_path).parent_path().string();
  struct stat status {};
  // A bare name has an empty parent, so the current directory is tested. stat follows links, so a
  // link to a directory counts.
  bool directory_exists =
      stat(directory.empty() ? "." : directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return directory_exists ? kFileNotFound : kPathNotFound;
}

}  // namespace natalgen::dos
