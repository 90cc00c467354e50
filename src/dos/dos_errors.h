#pragma once
// The DOS error numbers that the services report, as ECode 256 + n (RC n for a close).

#include <cstdint>
#include <string>

namespace natalgen::dos {

enum DosError : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidAccessCode = 12,
  kInvalidData = 13,
  kInvalidDrive = 15,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kLockViolation = 33,
  kDiskFull = 39,
};

constexpr std::int16_t ECodeOf(int dos_error) { return static_cast<std::int16_t>(256 + dos_error); }

// What an ECode means, in a few words ("file not found", "access denied", ...).
std::string DescribeECode(int ecode);

}  // namespace natalgen::dos
