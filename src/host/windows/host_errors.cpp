/*
 * Turns a Windows error code into the two forms in which a failure is reported: a DOS error number
 * and a short text. Neither function keeps state or calls GetLastError itself, so the caller must
 * fetch the code before another system call replaces it.
 */
#include "host/windows/host_errors.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "dos/dos_errors.h"

namespace natalgen::host {

namespace {

// The Windows error codes below this are the DOS error numbers themselves.
constexpr unsigned long kFirstWindowsOnlyError = 89;

}  // namespace

// Low codes pass through unchanged, so ERROR_SHARING_VIOLATION (32) stays 32. ERROR_DISK_FULL
// (112) lies above the limit and would become a general failure without its own case.
int DosErrorOf(unsigned long windows_error) {
  switch (windows_error) {
    case ERROR_DISK_FULL:
      return dos::kDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return dos::kPathNotFound;
    // A failure that left no code must not come out as 0, which callers such as ListHostDirectory
    // read as no failure.
    case ERROR_SUCCESS:
      return dos::kGeneralFailure;
    default:
      return windows_error < kFirstWindowsOnlyError ? static_cast<int>(windows_error)
                                                    : dos::kGeneralFailure;
  }
}

// Goes by way of an errno value, and a code without a case reads as EIO.
std::string ReasonOf(unsigned long windows_error) {
  int error_number = EIO;
  switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      error_number = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      error_number = EACCES;
      break;
    case ERROR_DIRECTORY:
      error_number = ENOTDIR;
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      error_number = EMFILE;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      error_number = ENOSPC;
      break;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      error_number = EINVAL;
      break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      error_number = EEXIST;
      break;
    default:
      break;
  }
  return std::strerror(error_number);
}

}  // namespace natalgen::host
