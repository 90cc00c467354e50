// --user's search of a slot: a part of the name or alias as the report shows it, in either
// case, an accented letter also as its plain one.

#include "records/user_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user_file_builder.h"

namespace natalgen {
namespace {

struct Search {
  int version;
  std::string name;
  std::string alias;
  std::string wanted;
  bool report_in_utf8;
  bool found;
};

TEST(UserSearch, FindsAPartOfTheNameOrAliasInEitherCase) {
  const std::vector<Search> searches = {
      {3, "TOM TROLLOPE", "", "troll", false, true},
      {3, "CASEY WARD", "Troll", "TROLL", false, true},
      {3, "CASEY WARD", "Troll", "casey w", false, true},
      {3, "PAT SAMPLE", "Patty", "robin", false, false},
      {3, "PAT SAMPLE", "Patty", "pat  sample", false, false},
      // Code page 437 capitals and small letters (0x9A Ü, 0x90 É, 0x82 é) as UTF-8, and as
      // their plain letters in either encoding of the report.
      {3, "HANS M\x9aLLER", "", "müller", true, true},
      {3, "HANS M\x9aLLER", "", "MÜLLER", true, true},
      {3, "HANS M\x9aLLER", "", "muller", true, true},
      {3, "HANS M\x9aLLER", "", "muller", false, true},
      {3, "REN\x90 ROY", "Ren\x82", "rené", true, true},
      {3, "REN\x90 ROY", "", "renee", true, false},
      // Control bytes as the report escapes them.
      {3, "ESC\x1b[2J ED", "", "\\x1b[2j", false, true},
      // A 2.x record has no alias: the bytes where a 3.x alias would be are not looked at.
      {2, "HOUSTON HARRY", "", "harry", false, true},
      {2, "HOUSTON HARRY", "", "troll", false, false},
  };
  for (const Search& search : searches) {
    fixtures::UserFile file;
    file.version = search.version;
    fixtures::UserRecord record;
    record.name = search.name;
    record.alias = search.alias;
    file.records = {record};
    ProgramState s;
    s.Install.UserFileVersion = static_cast<std::int16_t>(search.version);
    s.Access.RecordBuffer = fixtures::EncodeRecord(file, record);
    s.Check.UserFilter = search.wanted;
    s.Check.ReportInUtf8 = search.report_in_utf8;
    EXPECT_EQ(SlotIsLookedFor(s), search.found)
        << search.name << " / " << search.alias << ": " << search.wanted;
  }
}

TEST(UserSearch, WithoutATextEverySlotIsShown) {
  ProgramState s;
  s.Install.UserFileVersion = 3;
  s.Access.RecordBuffer.assign(1024, '\0');
  EXPECT_TRUE(SlotIsLookedFor(s));
}

}  // namespace
}  // namespace natalgen
