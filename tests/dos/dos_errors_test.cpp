/*
 * Pins the text DescribeECode gives for a code. The DOS errors here are their DOS number plus 256,
 * so 290, which has no text of its own, reads as DOS error 34; 1 lies below that range.
 */
#include "dos/dos_errors.h"

#include <gtest/gtest.h>

namespace natalgen::dos {
namespace {

TEST(DescribeECode, ShortTexts) {
  EXPECT_EQ(DescribeECode(258), "file not found");
  EXPECT_EQ(DescribeECode(259), "path not found");
  EXPECT_EQ(DescribeECode(260), "too many open files");
  EXPECT_EQ(DescribeECode(261), "access denied");
  EXPECT_EQ(DescribeECode(262), "invalid handle");
  EXPECT_EQ(DescribeECode(271), "invalid drive");
  EXPECT_EQ(DescribeECode(287), "general failure");
  EXPECT_EQ(DescribeECode(295), "disk full");
  EXPECT_EQ(DescribeECode(269), "invalid data");
  EXPECT_EQ(DescribeECode(288), "sharing violation");
  EXPECT_EQ(DescribeECode(290), "DOS error 34");
  EXPECT_EQ(DescribeECode(1), "unsupported operation");
}

}  // namespace
}  // namespace natalgen::dos
