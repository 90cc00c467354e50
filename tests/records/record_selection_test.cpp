/*
 * Runs the record stage over files of one user each and compares the whole of TODAY.BIR with the
 * line that user should give, or with nothing when the user is to be skipped. The rows start from
 * one active user in its 3.x or 2.x form, change what the case is about, and may add excluded
 * profiles and an alias mode. SelectionTest copies those two into the program state before the
 * run, because the stage takes its configuration from there. Two tests outside the table cover
 * several users in one file and the alias mode the stage leaves behind.
 */
#include "records/record_selection.h"

#include "records/record_stage.h"
#include "state/exit_status.h"

namespace natalgen::testing {
namespace {

using fixtures::UserRecord;

// One user, the configuration it is read under and the expected result. Rows are filled by
// position: one that needs neither exclusions nor an alias mode ends at line, while one that sets
// only alias_mode must still give {} for excluded.
struct SelectionCase {
  std::string what;
  int version;
  UserRecord record;
  std::string line;  // what TODAY.BIR holds; empty when the user is not listed
  std::vector<std::string> excluded = {};
  // Cast to AliasUse by the test. In a 3.x file 0 lists the name, 1 lists the alias and skips a
  // user without a usable one, and 2 prefers the alias but falls back to the name.
  int alias_mode = 0;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.what; }

// Takes the record by value, so the shared constants below stay as they are. The change is a plain
// function pointer, so a lambda passed here must not capture anything.
UserRecord With(UserRecord record, void (*change)(UserRecord&)) {
  change(record);
  return record;
}

const UserRecord kPat3 = User("PAT SAMPLE", "ALBANY");
const UserRecord kPat2 = User("PAT SAMPLE", "ALBANY", 2);
// Month, day and year follow the B as eight digits. One line serves both versions, though they
// store the day under different numbers.
const std::string kPatLine = "B07041962 Pat Sample, from Albany";
const std::vector<std::string> kTwit = {"TWIT"};

// Many rows come in pairs on either side of a limit: a 3.x name of 25 bytes is listed and one of
// 26 skipped, a profile of 10 bytes is compared with the exclusions and one of 11 drops the user.
// An empty profile drops the user only when there are exclusions. Names are recased, but an alias
// such as "dark KNIGHT" is written with its letters as stored.
std::vector<SelectionCase> SelectionCases() {
  // Stored birthdays are day numbers: 38535 in 3.x and 148108 in 2.x are both 4 July 2005, 109573
  // apart. The 2.x value 175108 less 109573 is 65535, one past the last 3.x day, 65534, and is
  // listed as 00001900. Only 0xFFFF in 3.x and -1 in 2.x mean no birthday and skip the user.
  return {
      {"Active", 3, kPat3, kPatLine},
      {"LeadWord1", 3, With(kPat3, [](UserRecord& r) { r.lead_word = 1; }), ""},
      {"LeadWord7", 3, With(kPat3, [](UserRecord& r) { r.lead_word = 7; }), ""},
      {"LeadWordMinus1", 3, With(kPat3, [](UserRecord& r) { r.lead_word = -1; }), ""},
      {"LeadWord2x", 2, With(kPat2, [](UserRecord& r) { r.lead_word = 7; }), ""},
      {"HiddenBit", 3, With(kPat3, [](UserRecord& r) { r.flags = 8; }), ""},
      {"OtherStatusBits", 3, With(kPat3, [](UserRecord& r) { r.flags = 0xF7; }), kPatLine},
      {"TwoXFlagByte", 2, With(kPat2, [](UserRecord& r) { r.flags = 1; }), ""},
      {"TwoXActive", 2, kPat2, kPatLine},

      {"ExcludedProfile", 3, With(kPat3, [](UserRecord& r) { r.profile = "TWIT"; }), "", kTwit},
      {"ExclusionIsCaseSensitive", 3, With(kPat3, [](UserRecord& r) { r.profile = "Twit"; }),
       kPatLine, kTwit},
      {"ExclusionIsExact", 3, With(kPat3, [](UserRecord& r) { r.profile = "TWITS"; }), kPatLine,
       kTwit},
      {"SecondExclusion",
       3,
       With(kPat3, [](UserRecord& r) { r.profile = "NEW"; }),
       "",
       {"TWIT", "NEW"}},
      {"EmptyProfileWithExclusions", 3, kPat3, "", kTwit},
      {"EmptyProfileWithoutExclusions", 3, kPat3, kPatLine},
      {"ProfileOfTen", 3, With(kPat3, [](UserRecord& r) { r.profile = "ABCDEFGHIJ"; }), kPatLine,
       kTwit},
      {"ProfileOfEleven", 3, With(kPat3, [](UserRecord& r) { r.profile = "ABCDEFGHIJK"; }), "",
       kTwit},
      {"HiddenWithExclusions", 3,
       With(kPat3,
            [](UserRecord& r) {
              // USER is not on the exclusion list, so only the hidden bit can drop this user.
              r.profile = "USER";
              r.flags = 8;
            }),
       "", kTwit},
      {"NoProfileExclusionsIn2x", 2, kPat2, kPatLine, kTwit},

      {"NameOf25", 3, With(kPat3, [](UserRecord& r) { r.name = std::string(25, 'A'); }),
       "B07041962 A" + std::string(24, 'a') + ", from Albany"},
      {"NameOf26", 3, With(kPat3, [](UserRecord& r) { r.name = std::string(26, 'A'); }), ""},
      {"NameOf37In2x", 2, With(kPat2, [](UserRecord& r) { r.name = std::string(37, 'A'); }),
       "B07041962 A" + std::string(36, 'a') + ", from Albany"},
      {"NameOf38In2x", 2,
       With(kPat2,
            [](UserRecord& r) {
              r.name = std::string(37, 'A');
              // Offset 4 holds the name's length and the text starts at offset 5. 0x26 is 38, so
              // the text would run on to offset 42.
              r.patches = {{4, "\x26"}};  // the 38th byte would be the town's length byte
            }),
       ""},
      {"NoName", 3, With(kPat3, [](UserRecord& r) { r.name = ""; }), ""},
      {"NameCased", 3, With(kPat3, [](UserRecord& r) { r.name = "JOHN O'BRIEN-SMITH"; }),
       "B07041962 John O'Brien-smith, from Albany"},
      {"EightBitBytesUntranslated", 3,
       With(kPat3,
            [](UserRecord& r) {
              // Both high bytes open a word and so keep their capital form. They come out as the
              // same code page 437 bytes that went in.
              r.name =
                  "\x8E"
                  "MILE \x99ST";
            }),
       "B07041962 \x8E"
       "mile \x99st, from Albany"},
      {"NoLineBreaksInTheAlias",
       3,
       With(kPat3,
            [](UserRecord& r) {
              // The literal is split because D is a hex digit: written together, \x1AD would be
              // read as one escape.
              r.name =
                  "A\rB\nC\x1A"
                  "D";
              // CR and LF become one blank each, hence the two blanks between X and Y.
              r.alias = "X\r\nY";
            }),
       "B07041962 X  Y, from Albany",
       {},
       2},

      {"ThreeXWithoutBirthday", 3, With(kPat3, [](UserRecord& r) { r.birthday = 0xFFFF; }), ""},
      {"ThreeXBirthdayZero", 3, With(kPat3, [](UserRecord& r) { r.birthday = 0; }),
       "B00001900 Pat Sample, from Albany"},
      {"TwoXWithoutBirthday", 2, With(kPat2, [](UserRecord& r) { r.birthday = -1; }), ""},
      {"TwoXBirthdayZero", 2, With(kPat2, [](UserRecord& r) { r.birthday = 0; }),
       "B00001900 Pat Sample, from Albany"},
      {"ThreeXAfterSeptember1989", 3, With(kPat3, [](UserRecord& r) { r.birthday = 32768; }),
       "B09191989 Pat Sample, from Albany"},
      {"ThreeXIn2005", 3, With(kPat3, [](UserRecord& r) { r.birthday = 38535; }),
       "B07042005 Pat Sample, from Albany"},
      {"ThreeXLastDay", 3, With(kPat3, [](UserRecord& r) { r.birthday = 65534; }),
       "B06052079 Pat Sample, from Albany"},
      {"TwoXIn2005", 2, With(kPat2, [](UserRecord& r) { r.birthday = 148108; }),
       "B07042005 Pat Sample, from Albany"},
      {"TwoXOutOfRange", 2, With(kPat2, [](UserRecord& r) { r.birthday = 175108; }),
       "B00001900 Pat Sample, from Albany"},
      {"TwoXMostNegative", 2, With(kPat2, [](UserRecord& r) { r.birthday = INT32_MIN; }),
       "B00001900 Pat Sample, from Albany"},

      {"AliasOnly",
       3,
       With(kPat3, [](UserRecord& r) { r.alias = "dark KNIGHT"; }),
       "B07041962 dark KNIGHT, from Albany",
       {},
       1},
      {"AliasOnlyWithoutAlias", 3, kPat3, "", {}, 1},
      {"AliasBoth",
       3,
       With(kPat3, [](UserRecord& r) { r.alias = "Zorro"; }),
       "B07041962 Zorro, from Albany",
       {},
       2},
      {"AliasBothWithoutAlias", 3, kPat3, kPatLine, {}, 2},
      {"AliasOfTwentySix",
       3,
       With(kPat3, [](UserRecord& r) { r.alias = std::string(26, 'z'); }),
       "",
       {},
       1},
      {"AliasOfTwentySixBoth",
       3,
       With(kPat3, [](UserRecord& r) { r.alias = std::string(26, 'z'); }),
       kPatLine,
       {},
       2},
      {"AliasOfTwentyFive",
       3,
       With(kPat3, [](UserRecord& r) { r.alias = std::string(25, 'z'); }),
       "B07041962 " + std::string(25, 'z') + ", from Albany",
       {},
       1},
      {"NoAliasHandling",
       3,
       With(kPat3, [](UserRecord& r) { r.alias = "Zorro"; }),
       kPatLine,
       {},
       0},
      {"NoAliasesIn2x", 2, kPat2, kPatLine, {}, 1},
  };
}

// RecordStageTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class SelectionTest : public RecordStageTest,
                      public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, ListsTheUserOrNot) {
  const SelectionCase& c = GetParam();
  // The program's list starts at index 1: TWIT and NEW go into entries 1 and 2, with a count of 2.
  for (std::size_t i = 0; i < c.excluded.size(); ++i)
    s.Config.ExcludedProfiles[i + 1] = c.excluded[i];
  s.Config.ExcludedCount = static_cast<std::int16_t>(c.excluded.size());
  s.Config.AliasMode = static_cast<AliasUse>(c.alias_mode);
  // A skipped user is no failure: the stage still reports a written list, which is then empty.
  ASSERT_EQ(Run(FileOf(c.version, {c.record})), kStatusListWritten) << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()), c.line.empty() ? "" : c.line + "\r\n");
}

// The name of a case becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, SelectionTest, ::testing::ValuesIn(SelectionCases()),
                         [](const auto& case_info) { return case_info.param.what; });

TEST_F(RecordStageTest, UsersAreListedInFileOrderAndDuplicatesKept) {
  UserRecord second = User("LEE", "OMAHA");
  // A lead word of 1 sets the same EndMarkFlag as a read past the end, yet the users behind this
  // one must still be listed.
  second.lead_word = 1;
  EXPECT_EQ(
      Run(FileOf(3, {User("ZED", "AUSTIN"), second, User("AMY", "BOSTON"), User("AMY", "BOSTON")})),
      kStatusListWritten);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"B07041962 Zed, from Austin", "B07041962 Amy, from Boston",
                                      "B07041962 Amy, from Boston"}));
}

TEST_F(RecordStageTest, AliasModeIsSetBackForA2xFile) {
  s.Config.AliasMode = AliasUse::kBoth;
  EXPECT_EQ(Run(FileOf(2, {kPat2})), kStatusListWritten);
  // The stage itself changes the configuration. That is why the NoAliasesIn2x row, which asks for
  // aliases only, still lists the user by name.
  EXPECT_EQ(s.Config.AliasMode, AliasUse::kNone);
}

}  // namespace
}  // namespace natalgen::testing
