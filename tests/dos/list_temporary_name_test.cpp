/*
 * Checks the name a list carries while it is being written against the test that recognises such a
 * name later. The two must agree: what TemporaryListName makes, IsTemporaryListName has to accept
 * for the same list.
 */
#include "dos/list_temporary_name.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen::dos {
namespace {

TEST(TemporaryListName, IsTheListsNameBetweenDotsAndSixLettersOrDigits) {
  for (std::uint64_t random : {0ull, 61ull, 12345678901234ull, ~0ull}) {
    const std::string name = TemporaryListName("TODAY.BIR", random);
    // Two dots, the nine characters of TODAY.BIR and six more make 17, however small or large the
    // number is.
    EXPECT_EQ(name.size(), 17u) << name;
    EXPECT_TRUE(name.starts_with(".TODAY.BIR.")) << name;
    EXPECT_TRUE(IsTemporaryListName(name, "TODAY.BIR", false)) << name;
  }
  EXPECT_NE(TemporaryListName("TODAY.BIR", 1), TemporaryListName("TODAY.BIR", 2));
}

// What a later run takes for a temporary list left behind, and removes.
TEST(TemporaryListName, OnlySuchANameIsTakenForOne) {
  struct Case {
    const char* name;
    bool exact;     // a host that tells case apart
    bool any_case;  // a host that does not
  };
  // The refused names each miss by one thing: three or seven characters at the end, a hyphen among
  // the six, no leading dot, another list's name.
  for (const Case& c :
       {Case{".TODAY.BIR.Stale1", true, true}, Case{".TODAY.BIR.0A1B2C", true, true},
        Case{".today.bir.Stale1", false, true}, Case{".TODAY.BIR.abc", false, false},
        Case{".TODAY.BIR.long123", false, false}, Case{".TODAY.BIR.Sta-e1", false, false},
        Case{"TODAY.BIR.Stale12", false, false}, Case{".OTHER.BIR.Stale2", false, false},
        Case{"TODAY.BIR", false, false}}) {
    EXPECT_EQ(IsTemporaryListName(c.name, "TODAY.BIR", false), c.exact) << c.name;
    EXPECT_EQ(IsTemporaryListName(c.name, "TODAY.BIR", true), c.any_case) << c.name;
  }
}

TEST(TemporaryListName, ALongListNameIsCutSoThatTheWholeIsAHostsName) {
  const std::string list(300, 'L');
  const std::string name = TemporaryListName(list, 7);
  EXPECT_EQ(name.size(), kLongestHostName);
  // The check gets the uncut 300 letters, so it must cut them as the maker did.
  EXPECT_TRUE(IsTemporaryListName(name, list, false));
}

}  // namespace
}  // namespace natalgen::dos
