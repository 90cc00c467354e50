/*
 * Checks how DOS and host path texts are taken apart into a start, a drive, leading parents and
 * components, and how such parts become text again. One table drives the parameterised test of
 * ParseDosPath; single tests cover host paths, joining, directory text and the blank-padded
 * buffer.
 */
#include "dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen::dos {
namespace {

using namespace std::string_literals;

struct ParseCase {
  std::string text;
  PathStart start;
  // Counted from 0 for A:, so C: is 2. With -1 the text names no drive and the test leaves the
  // parsed drive unchecked.
  int drive;
  // The .. steps left once they have used up the components before them: A\..\..\X gives 1, as the
  // first .. removes A. Behind a root the count stays 0.
  int parents;
  PathComponents components;
  bool closing;
};

// PrintToString escapes the NUL bytes that some of the texts hold.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class ParseDosPathTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDosPathTest, TakesThePathApart) {
  const ParseCase& c = GetParam();
  PathParts parts = ParseDosPath(c.text);
  EXPECT_EQ(parts.start, c.start);
  if (c.drive >= 0) {
    EXPECT_EQ(parts.drive, c.drive);
  }
  EXPECT_EQ(parts.parents, c.parents);
  EXPECT_EQ(parts.components, c.components);
  EXPECT_EQ(parts.closing_separator, c.closing);
}

// The s suffix keeps a NUL inside the text. A path ends at its first NUL, so JUNK is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDosPathTest,
    ::testing::Values(
        ParseCase{"C:\\WILDCAT\\ALLUSERS.DAT\0"s,
                  PathStart::kDriveRoot,
                  2,
                  0,
                  {"WILDCAT", "ALLUSERS.DAT"},
                  false},
        ParseCase{"d:/bbs/", PathStart::kDriveRoot, 3, 0, {"bbs"}, true},
        ParseCase{"C:\\", PathStart::kDriveRoot, 2, 0, {}, true},
        ParseCase{"E:TODAY.BIR", PathStart::kDriveCurrent, 4, 0, {"TODAY.BIR"}, false},
        ParseCase{"\\BBS\\\\DATA", PathStart::kCurrentDriveRoot, -1, 0, {"BBS", "DATA"}, false},
        ParseCase{
            "/srv/bbs\\TODAY.BIR", PathStart::kHostRoot, -1, 0, {"srv", "bbs", "TODAY.BIR"}, false},
        ParseCase{
            "NATALGEN.CFG\0JUNK"s, PathStart::kCurrentDirectory, -1, 0, {"NATALGEN.CFG"}, false},
        ParseCase{".\\A\\.\\B\\..\\C", PathStart::kCurrentDirectory, -1, 0, {"A", "C"}, false},
        ParseCase{"..\\..\\X", PathStart::kCurrentDirectory, -1, 2, {"X"}, false},
        ParseCase{"A\\..\\..\\X", PathStart::kCurrentDirectory, -1, 1, {"X"}, false},
        ParseCase{"C:\\..\\..\\X", PathStart::kDriveRoot, 2, 0, {"X"}, false},
        ParseCase{"/..", PathStart::kHostRoot, -1, 0, {}, false},
        ParseCase{"1:X", PathStart::kCurrentDirectory, -1, 0, {"1:X"}, false},
        ParseCase{"\0"s, PathStart::kCurrentDirectory, -1, 0, {}, false}));

// A backslash is an ordinary character here and c: is a plain component; bin/.. cancels out.
TEST(ParseHostPath, OnlySlashSeparates) {
  PathParts parts = ParseHostPath("bin/../a\\b/");
  EXPECT_EQ(parts.start, PathStart::kCurrentDirectory);
  EXPECT_EQ(parts.components, (PathComponents{"a\\b"}));
  EXPECT_TRUE(parts.closing_separator);
  EXPECT_EQ(ParseHostPath("c:/x").components, (PathComponents{"c:", "x"}));
}

TEST(JoinHostPath, RootIsASlash) {
  EXPECT_EQ(JoinHostPath({}), "/");
  EXPECT_EQ(JoinHostPath({"srv", "bbs"}), "/srv/bbs");
}

TEST(DosDirectoryText, ClosingSeparatorOnlyWhenAskedRootAlwaysHasOne) {
  EXPECT_EQ(DosDirectoryText({2, {"srv", "bbs"}}, true), "C:\\srv\\bbs\\");
  EXPECT_EQ(DosDirectoryText({2, {"srv", "bbs"}}, false), "C:\\srv\\bbs");
  EXPECT_EQ(DosDirectoryText({3, {}}, false), "D:\\");
  EXPECT_EQ(DosDirectoryText({3, {}}, true), "D:\\");
}

// Of the 67 blanks, 12 take the text and one the NUL, which leaves 54. The 3-character buffer
// grows to 6.
TEST(PutDirectoryText, KeepsTheBlanksBehindTheNulAndGrowsWhenShort) {
  std::string buffer(67, ' ');
  PutDirectoryText(buffer, "WILDCAT\\DATA");
  EXPECT_EQ(buffer, "WILDCAT\\DATA\0"s + std::string(54, ' '));
  std::string small(3, ' ');
  PutDirectoryText(small, "ABCDE");
  EXPECT_EQ(small, "ABCDE\0"s);
}

}  // namespace
}  // namespace natalgen::dos
