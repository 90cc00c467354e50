/*
 * Puts an ECode into words by taking off the 256 offset and naming the DOS error left, while
 * smaller codes are worded directly.
 */
#include "dos/dos_errors.h"

namespace natalgen::dos {

namespace {

std::string DescribeDosError(int dos_error) {
  switch (dos_error) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kInvalidHandle:
      return "invalid handle";
    case kInvalidAccessCode:
      return "invalid access code";
    case kInvalidData:
      return "invalid data";
    case kInvalidDrive:
      return "invalid drive";
    case kGeneralFailure:
      return "general failure";
    case kSharingViolation:
      return "sharing violation";
    case kLockViolation:
      return "lock violation";
    case kDiskFull:
      return "disk full";
    default:
      return "DOS error " + std::to_string(dos_error);
  }
}

}  // namespace

// An ECode of 258 gives 258 - 256 = 2, "file not found". A DOS error without a phrase still shows
// its number, so 256 gives "DOS error 0", and a negative code falls through to the plain "error"
// text.
std::string DescribeECode(int ecode) {
  if (ecode == 0) return "no error";
  if (ecode >= 256) return DescribeDosError(ecode - 256);
  // The services' own refusals: an operation word they do not provide.
  if (ecode == 1 || ecode == 3) return "unsupported operation";
  return "error " + std::to_string(ecode);
}

}  // namespace natalgen::dos
