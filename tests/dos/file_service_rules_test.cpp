/*
 * Pins the checks made on a file request before any file is touched: which operation and mode
 * values are refused with which code, and how many bytes a read may put into the caller's buffer.
 */
#include "dos/file_service_rules.h"

#include <gtest/gtest.h>

namespace natalgen::dos {
namespace {

TEST(FileServiceRules, OpenTakesOperationsZeroAndTwoWithTheAccessBitsOfTheMode) {
  struct Case {
    std::int16_t operation;
    std::int16_t mode;
    std::int16_t ecode;
    FileAccess access;
  };
  // The access comes from the low bits of the mode, so 0x40 reads and 0x42 reads and writes. The
  // operation is judged first: operation 5 with mode 0x03 gives 1, not the 268 that those access
  // bits give with operation 0.
  for (const Case& c :
       {Case{0, 0x40, 0, FileAccess::kRead}, Case{2, 0x42, 0, FileAccess::kReadWrite},
        Case{0, 0x01, 0, FileAccess::kWrite}, Case{2, 0x02, 0, FileAccess::kReadWrite},
        Case{1, 0x40, 1, FileAccess::kRead}, Case{3, 0x40, 1, FileAccess::kRead},
        Case{5, 0x03, 1, FileAccess::kRead}, Case{0, 0x43, 268, FileAccess::kRead},
        Case{0, 0x07, 268, FileAccess::kRead}}) {
    FileAccess access = FileAccess::kRead;
    EXPECT_EQ(OpenRequestECode(c.operation, c.mode, access), c.ecode)
        << c.operation << " " << c.mode;
    // In the refused rows the access is only a filler and is not compared.
    if (c.ecode == 0) {
      EXPECT_EQ(access, c.access) << c.mode;
    }
  }
}

TEST(FileServiceRules, OnlyOperationZeroReads) {
  EXPECT_EQ(ReadOperationECode(0), 0);
  EXPECT_EQ(ReadOperationECode(1), 3);
  EXPECT_EQ(ReadOperationECode(2), 3);
  EXPECT_EQ(ReadOperationECode(-1), 3);
}

TEST(FileServiceRules, AReadNeverMovesPastTheCallersStorage) {
  const std::string buffer(16, '.');
  EXPECT_EQ(ReadableCount(buffer, 8), 8u);
  EXPECT_EQ(ReadableCount(buffer, 1024), 16u);
  EXPECT_EQ(ReadableCount(buffer, -5), 0u);
  EXPECT_EQ(ReadableCount(std::string(), 8), 0u);
}

}  // namespace
}  // namespace natalgen::dos
