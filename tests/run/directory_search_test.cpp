/*
 * Checks how CompletedDirectory makes a full directory in capitals, with drive and closing
 * backslash, from the buffer and drive number held in ProgramState. Each row sets those two fields
 * and compares the returned text.
 */
#include "run/directory_search.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen {
namespace {

struct CompletionCase {
  const char* name;
  std::string buffer;  // as a query leaves it: text, NUL, blanks
  std::int16_t drive;
  std::string directory;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

class DirectoryCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(DirectoryCompletion, GivesDriveAndOneClosingBackslash) {
  ProgramState s;
  s.DirectoryBuffer = GetParam().buffer;
  s.DriveNumber = GetParam().drive;
  EXPECT_EQ(CompletedDirectory(s), GetParam().directory);
}

// Overwrites the start of 67 blanks with the text and its NUL, so "BBS" is followed by the NUL and
// 63 blanks. The length stays 67 for texts of up to 66 characters.
std::string Buffer(const std::string& text) {
  std::string buffer(67, ' ');
  buffer.replace(0, text.size() + 1, text + '\0');
  return buffer;
}

// Drive 3 gives C: and 4 gives D:, but a drive within the text wins: "c:\wildcat\" stays on C:
// with drive 4. The last row bypasses Buffer to show that 70 characters come through uncut.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectoryCompletion,
    ::testing::Values(
        CompletionCase{"Root", Buffer(""), 3, "C:\\"},
        CompletionCase{"CurrentDirectory", Buffer("wildcat\\data"), 3, "C:\\WILDCAT\\DATA\\"},
        CompletionCase{"OtherDrive", Buffer("BBS"), 4, "D:\\BBS\\"},
        CompletionCase{"PathElementClosed", Buffer("c:\\wildcat\\"), 4, "C:\\WILDCAT\\"},
        CompletionCase{"PathElementOpen", Buffer("C:\\WILDCAT"), 4, "C:\\WILDCAT\\"},
        CompletionCase{"TrailingBlanksGo", Buffer("C:\\WC  "), 3, "C:\\WC\\"},
        CompletionCase{"LongerThanTheBuffer", std::string(70, 'x') + '\0', 3,
                       "C:\\" + std::string(70, 'X') + "\\"}),
    [](const ::testing::TestParamInfo<CompletionCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace natalgen
