/*
 * Pins how DOS names are looked up among host names. A table runs DosPattern over wildcard
 * patterns, and ChooseEntry is then asked to pick one host entry when several differ only in the
 * case of their letters.
 */
#include "dos/name_matching.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen::dos {
namespace {

struct PatternCase {
  std::string pattern, name;
  bool matches;
};

void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.pattern << " " << c.name; }

class MatchesDosPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(MatchesDosPatternTest, MatchesAsADirectorySearchDoes) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(DosPattern(c.pattern).Matches(c.name), c.matches) << c.pattern << " vs " << c.name;
}

// The name and the extension are matched apart. "*" has no extension and so refuses README.TXT,
// while "*.*" accepts README, whose extension is empty. For the same reason "FOO." and "FOO" match
// each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchesDosPatternTest,
    ::testing::Values(PatternCase{"MAKEWILD.DAT", "makewild.dat", true},
                      PatternCase{"MAKEWILD.DAT", "MAKEWILD.DAT.bak", false},
                      PatternCase{"MAKEWILD.DAT", "MAKEWILD.DA", false},
                      PatternCase{"*.DAT", "ALLUSERS.DAT", true},
                      PatternCase{"*.DAT", "ALLUSERS.DATX", false},
                      PatternCase{"*.*", "README", true}, PatternCase{"*.*", "a.b", true},
                      PatternCase{"*", "README", true}, PatternCase{"*", "README.TXT", false},
                      PatternCase{"A*B.TXT", "AXYZ.TXT", true},  // after "*" nothing counts
                      PatternCase{"A??.TXT", "A.TXT", true},     // "?" also matches the end
                      PatternCase{"A??.TXT", "ABC.TXT", true},
                      PatternCase{"A??.TXT", "ABCD.TXT", false}, PatternCase{"A?C", "A", false},
                      PatternCase{"USER*.D?T", "userfile.dat", true},
                      PatternCase{"FOO.", "FOO", true}, PatternCase{"FOO", "FOO.", true},
                      PatternCase{"\xE9T\xC9", "\xC9T\xC9", false}));  // only A-Z fold

TEST(ChooseEntry, ExactSpellingWinsElseFirstInByteOrder) {
  // The small spelling stands first on purpose: choosing by listing order would return it where
  // byte order must win.
  std::vector<std::string> entries{"today.bir", "Today.Bir", "TODAY.BIR", "other"};
  EXPECT_EQ(ChooseEntry("TODAY.BIR", entries), "TODAY.BIR");
  EXPECT_EQ(ChooseEntry("today.BIR", entries), "TODAY.BIR");  // 'T' < 't' in byte order
  // This spelling is the last of the three in byte order, so only the exact match can select it.
  EXPECT_EQ(ChooseEntry("today.bir", entries), "today.bir");
  EXPECT_EQ(ChooseEntry("OTHER", entries), "other");
  EXPECT_EQ(ChooseEntry("MISSING", entries), std::nullopt);
}

}  // namespace
}  // namespace natalgen::dos
