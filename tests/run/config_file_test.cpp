/*
 * Feeds raw configuration lines to ApplyConfigLine in order and reads back what they leave in
 * s.Config and s.End.Warnings. The table checks paths, excluded profiles and alias modes, and
 * expects no warning from its lines, even ignored ones. The separate tests fill the list of
 * excluded profiles beyond its twenty places and examine the warning that results. Each test
 * starts from a fresh ProgramState, but within a test the lines add to the same state, so their
 * order matters.
 */
#include "run/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace natalgen {
namespace {

struct ConfigCase {
  const char* name;
  std::vector<std::string> lines;
  std::string output_directory;
  std::vector<std::string> excluded;
  int alias_mode;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

// Names are stored from index 1, so the copy skips element 0: with ExcludedCount 2 it takes
// elements 1 and 2.
std::vector<std::string> Excluded(const ProgramState& s) {
  return {s.Config.ExcludedProfiles.begin() + 1,
          s.Config.ExcludedProfiles.begin() + 1 + s.Config.ExcludedCount};
}

class ConfigLines : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigLines, SetWhatTheyName) {
  const ConfigCase& c = GetParam();
  ProgramState s;
  for (const std::string& line : c.lines) ApplyConfigLine(s, line);
  EXPECT_EQ(s.Config.OutputDirectory, c.output_directory);
  EXPECT_EQ(Excluded(s), c.excluded);
  // The mode is 0 until an ALIAS line takes effect, 1 after ONLY and 2 after BOTH; the cast lets
  // the table write plain numbers.
  EXPECT_EQ(s.Config.AliasMode, static_cast<AliasUse>(c.alias_mode));
  EXPECT_TRUE(s.End.Warnings.empty());
}

// The near-identical rows mark the limits. "PATH=" leaves the earlier directory alone, while
// "PATH= " with one blank clears it. BOTH beats ONLY whichever comes first, and counts even inside
// BOTHNAMES. Only blanks and commas part the names of profiles, so a tab stays within one name.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigLines,
    ::testing::Values(
        ConfigCase{"PathInCapitals", {"path=c:\\bbs\\today"}, "C:\\BBS\\TODAY", {}, 0},
        ConfigCase{"PathLeadingBlanksGo", {"PATH=   d:\\out\\  "}, "D:\\OUT\\  ", {}, 0},
        ConfigCase{"LaterPathWins", {"PATH=C:\\A\\", "PATH=C:\\B\\"}, "C:\\B\\", {}, 0},
        ConfigCase{"BarePathKeyIgnored", {"PATH=C:\\A\\", "PATH="}, "C:\\A\\", {}, 0},
        ConfigCase{"BlankPathEmpties", {"PATH=C:\\A\\", "PATH= "}, "", {}, 0},
        ConfigCase{"BlankBeforeKeyIgnored", {" PATH=C:\\A\\"}, "", {}, 0},
        ConfigCase{"BlankBeforeEqualsIgnored", {"PATH =C:\\A\\"}, "", {}, 0},
        ConfigCase{"RemarksIgnored", {"; PATH=C:\\A\\", "", "OUTPUT=C:\\B\\"}, "", {}, 0},
        ConfigCase{
            "CommaAndBlankSeparate", {"exclude=twit, new user"}, "", {"TWIT", "NEW", "USER"}, 0},
        ConfigCase{"NoEmptyNames", {"EXCLUDE= ,twit,,guest , "}, "", {"TWIT", "GUEST"}, 0},
        ConfigCase{"LinesAddUp", {"EXCLUDE=TWIT", "EXCLUDE=GUEST"}, "", {"TWIT", "GUEST"}, 0},
        ConfigCase{"BareExcludeIgnored", {"EXCLUDE="}, "", {}, 0},
        ConfigCase{"OtherBytesStayInNames", {"EXCLUDE=new\tuser"}, "", {"NEW\tUSER"}, 0},
        ConfigCase{"AliasOnly", {"alias=only"}, "", {}, 1},
        ConfigCase{"AliasBothEitherOrder", {"ALIAS=BOTH ONLY"}, "", {}, 2},
        ConfigCase{"AliasWordAnywhere", {"ALIAS=SHOW BOTHNAMES"}, "", {}, 2},
        ConfigCase{"AliasWithNeitherKeepsMode", {"ALIAS=ONLY", "ALIAS=NONE"}, "", {}, 1},
        ConfigCase{"BareAliasIgnored", {"ALIAS=ONLY", "ALIAS="}, "", {}, 1}),
    [](const ::testing::TestParamInfo<ConfigCase>& case_info) { return case_info.param.name; });

TEST(ConfigLines, ProfilesPastTwentyAreLeftOutAndSaidSo) {
  ProgramState s;
  s.Config.ConfigFilePath = "/BBS/NATALGEN.CFG";
  std::string names;
  // Twenty-two names against twenty places leave P21 and P22 over, and the comma after the last
  // name must not count as a name.
  for (int n = 1; n <= 22; ++n) names += "P" + std::to_string(n) + ",";
  ApplyConfigLine(s, "EXCLUDE=" + names);
  ApplyConfigLine(s, "EXCLUDE=LATE");

  ASSERT_EQ(s.Config.ExcludedCount, 20);
  EXPECT_EQ(s.Config.ExcludedProfiles[20], "P20");
  // LATE comes from a second line, yet must join the warning already there. The assertion also
  // stops the test before an empty vector would be indexed.
  ASSERT_EQ(s.End.Warnings.size(), 1u) << "one warning for the whole file";
  EXPECT_NE(s.End.Warnings[0].find("only 20 security profiles"), std::string::npos)
      << s.End.Warnings[0];
  EXPECT_NE(s.End.Warnings[0].find("P21, P22, LATE stay in the list"), std::string::npos)
      << s.End.Warnings[0];
}

// A profile named again is still one profile: excluded already, it is never said to stay in
// the list; left out already, it is counted once; and a second mention takes no room.
TEST(ConfigLines, ProfilesNamedAgainAreCountedOnce) {
  ProgramState s;
  s.Config.ConfigFilePath = "/BBS/NATALGEN.CFG";
  ApplyConfigLine(s, "EXCLUDE=TWIT TWIT");
  // TWIT holds one place in spite of being named twice, and P2 to P20 take the other nineteen, so
  // the list is exactly full and still without a warning.
  for (int n = 2; n <= 20; ++n) ApplyConfigLine(s, "EXCLUDE=P" + std::to_string(n));
  EXPECT_TRUE(s.End.Warnings.empty()) << s.End.Warnings[0];
  // TWIT, twit and P2 are excluded already; only P21 finds no place, and its two mentions count as
  // one.
  ApplyConfigLine(s, "EXCLUDE=TWIT P21 twit P21 P2");

  ASSERT_EQ(s.Config.ExcludedCount, 20);
  EXPECT_EQ(s.Config.ExcludedProfiles[1], "TWIT");
  EXPECT_EQ(s.Config.ExcludedProfiles[20], "P20");
  ASSERT_EQ(s.End.Warnings.size(), 1u);
  // The text on both sides of P21 is part of the search, so another name beside it in the warning
  // would fail the test.
  EXPECT_NE(s.End.Warnings[0].find("; the users of P21 stay in the list"), std::string::npos)
      << s.End.Warnings[0];
  EXPECT_EQ(s.Config.LeftOutCount, 1);
}

// Thousands of names past the room give one short warning, not one line of all of them.
TEST(ConfigLines, ManyProfilesPastTwentyAreCountedNotAllNamed) {
  ProgramState s;
  s.Config.ConfigFilePath = "/BBS/NATALGEN.CFG";
  for (int n = 1; n <= 5000; ++n) ApplyConfigLine(s, "EXCLUDE=P" + std::to_string(n));
  ASSERT_EQ(s.Config.ExcludedCount, 20);
  ASSERT_EQ(s.End.Warnings.size(), 1u);
  // Of 5000 names 4980 find no place: five are named and the other 4975 only counted.
  EXPECT_NE(
      s.End.Warnings[0].find("the users of P21, P22, P23, P24, P25 and 4975 more stay in the list"),
      std::string::npos)
      << s.End.Warnings[0];
  EXPECT_LT(s.End.Warnings[0].size(), 200u);
}

}  // namespace
}  // namespace natalgen
