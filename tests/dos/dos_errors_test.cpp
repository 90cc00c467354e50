/*
 * Holds the error numbers, the ECodes made from them and the texts that describe an ECode against
 * fixed expectations, for codes with and without a meaning of their own.
 */
#include "dos/dos_errors.h"

#include <gtest/gtest.h>

namespace natalgen::dos {
namespace {

// The numbers are DOS's own: the error screens show them, NATALGEN.ERR logs them and the
// callers tell failures apart by them.
TEST(DosErrors, EachMeaningHasDosNumberAndIsDescribedByIt) {
  struct Case {
    const char* meaning;
    DosError error;
    int dos_number;
  };
  for (const Case& c :
       {Case{"file not found", kFileNotFound, 2}, Case{"path not found", kPathNotFound, 3},
        Case{"too many open files", kTooManyOpenFiles, 4}, Case{"access denied", kAccessDenied, 5},
        Case{"invalid handle", kInvalidHandle, 6},
        Case{"invalid access code", kInvalidAccessCode, 12}, Case{"invalid data", kInvalidData, 13},
        Case{"invalid drive", kInvalidDrive, 15}, Case{"general failure", kGeneralFailure, 31},
        Case{"sharing violation", kSharingViolation, 32},
        Case{"lock violation", kLockViolation, 33}, Case{"disk full", kDiskFull, 39}}) {
    EXPECT_EQ(static_cast<int>(c.error), c.dos_number) << c.meaning;
    // An ECode is the DOS number plus 256: file not found, 2, gives 258.
    EXPECT_EQ(ECodeOf(c.error), 256 + c.dos_number) << c.meaning;
    EXPECT_EQ(DescribeECode(256 + c.dos_number), c.meaning);
  }
}

// Below 256 a code is not read as a DOS number: 3 is an unsupported operation, while 256 + 3 is
// path not found. A DOS number without a text is shown with the 256 taken off, so 290 reads as 34.
TEST(DosErrors, CodesWithoutAMeaningOfTheirOwnAreDescribedByNumber) {
  EXPECT_EQ(DescribeECode(0), "no error");
  EXPECT_EQ(DescribeECode(1), "unsupported operation");
  EXPECT_EQ(DescribeECode(3), "unsupported operation");
  EXPECT_EQ(DescribeECode(7), "error 7");
  EXPECT_EQ(DescribeECode(256 + 34), "DOS error 34");
}

}  // namespace
}  // namespace natalgen::dos
