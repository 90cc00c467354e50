// The emulator's short names, as DOSBox 0.74 lists them for host directories of these
// names in this listing order (each table was read off its "dir" of such a directory).

#include "dos/emulator_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace natalgen::dos {
namespace {

struct Listing {
  const char* name;
  std::vector<std::string> entries;  // in the host's listing order
  std::vector<std::string> shown;
};
void PrintTo(const Listing& c, std::ostream* out) { *out << c.name; }

class EmulatorShortNamesTest : public ::testing::TestWithParam<Listing> {};

TEST_P(EmulatorShortNamesTest, AreTheEmulatorsOwn) {
  EXPECT_EQ(EmulatorShortNames(GetParam().entries), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, EmulatorShortNamesTest,
    ::testing::Values(
        Listing{"DosNamesKeepTheirNamesInCapitals",
                {"WILDCAT", "Today.Bir", "x+y.dat", "x,y.dat", "x;y", "x=y", "x[y].dat",
                 "abcdefgh.txt", "a.b.c", "a..b", "trail.", "..ab", "tilde~1.txt"},
                {"WILDCAT", "TODAY.BIR", "X+Y.DAT", "X,Y.DAT", "X;Y", "X=Y", "X[Y].DAT",
                 "ABCDEFGH.TXT", "A.B.C", "A..B", "TRAIL", "..AB", "TILDE~1.TXT"}},
        Listing{"LongNamesGetAliasesInListingOrder",
                {"wildcat-data", "Wildcat Users", "WILDCAT", "Wildcat Board", "longername.dat",
                 "readme.markdown"},
                {"WILDCA~1", "WILDCA~2", "WILDCAT", "WILDCA~3", "LONGER~1.DAT", "README~1.MAR"}},
        // A stem of three letters is one of two beside "~1": it counts with AB~1.
        Listing{"BlanksGoAndMakeAnAlias",
                {"My List.txt", "a b", "SPACE .TXT", "a b c.d e"},
                {"MYLIST~1.TXT", "AB~1", "SPACE~1.TXT", "ABC~2.DE"}},
        Listing{"ALongExtensionOrLeadingDots",
                {"ab.cdef", ".hidden", ".x.y.z", "a.b.cdef", "12345678.1234", "verylongname.x.y"},
                {"AB~1.CDE", "HIDDEN~1", "X~1.Z", "A~1.CDE", "123456~1.123", "VERYLO~1.Y"}},
        Listing{"TheTenthAliasHasAShorterStem",
                {"longname4.dat", "longname2.dat", "longname11.dat", "longname7.dat",
                 "longname1.dat", "longname8.dat", "longname10.dat", "longname9.dat",
                 "longname6.dat", "longname5.dat", "longname3.dat"},
                {"LONGNA~1.DAT", "LONGNA~2.DAT", "LONGNA~3.DAT", "LONGNA~4.DAT", "LONGNA~5.DAT",
                 "LONGNA~6.DAT", "LONGNA~7.DAT", "LONGNA~8.DAT", "LONGNA~9.DAT", "LONGN~10.DAT",
                 "LONGN~11.DAT"}},
        // A name an earlier entry already shows is given an alias: case twins, and a real
        // name that looks like an alias after the entry whose alias it is.
        Listing{"ANameShownAlreadyGetsAnAlias",
                {"allusers.dat", "ALLUSERS.DAT", "Out", "out", "Wildcat Users", "WILDCA~1"},
                {"ALLUSERS.DAT", "ALLUSE~1.DAT", "OUT", "OUT~1", "WILDCA~1", "WILDCA~2"}},
        Listing{"ARealAliasBeforeTheLongNameKeepsItsName",
                {"WILDCA~1", "Wildcat Users", "Wildcat Board"},
                {"WILDCA~1", "WILDCA~1", "WILDCA~2"}},
        // A closing dot goes from every short name, so "B." shows "B" before "b" does, and
        // "..." meets ".." and gets an alias.
        Listing{"AClosingDotGoes",
                {"B.", "b", "trail.", "end.with.dot.", "Wildcat Users.", "abc.", "..."},
                {"B", "B~1", "TRAIL", "END~1", "WILDCA~1", "ABC", "~1"}},
        Listing{"LettersBeyondAsciiStayAsTheyAre",
                {"\xc3\x84RGER.TXT", "\xc3\xbcn\xc3\xaf.txt"},
                {"\xc3\x84RGER.TXT", "\xc3\xbcN\xc3\xaf.TXT"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Which entry the emulator opens by a DOS name, for listings where the short names meet.
struct Opened {
  const char* name;
  std::vector<std::string> entries;                        // in the host's listing order
  std::vector<std::pair<std::string, std::string>> opens;  // DOS name, entry ("" for none)
};
void PrintTo(const Opened& c, std::ostream* out) { *out << c.name; }

class EmulatorDirectoryTest : public ::testing::TestWithParam<Opened> {};

TEST_P(EmulatorDirectoryTest, OpensTheEntryTheEmulatorOpens) {
  const EmulatorDirectory directory(GetParam().entries);
  for (const auto& [dos_name, entry] : GetParam().opens) {
    SCOPED_TRACE(dos_name);
    EXPECT_EQ(directory.EntryOf(dos_name).value_or(""), entry);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listings, EmulatorDirectoryTest,
    ::testing::Values(
        // The twin listed first shows the plain name; a closing dot is looked up without it.
        Opened{"CaseTwins", {"out", "Out"}, {{"OUT", "out"}, {"OUT~1", "Out"}, {"OUT.", "out"}}},
        Opened{"AClosingDot", {"abc.", "B.", "b"}, {{"ABC", "abc."}, {"B", "B."}, {"B~1", "b"}}},
        // BBS~1.CON twice (read off DOSBox's dir and type): its halving search of ".", "..",
        // BBSCON~1, BBSCON~2, BBS~1.CON, BBS~1.CON meets the first; with ZZZ beside them,
        // the second.
        Opened{"OneShortNameTwice",
               {"bbs.config", "bbsconfiguration", "bbs.configs", "bbs config"},
               {{"BBS~1.CON", "bbs.config"}, {"BBSCON~2", "bbs config"}}},
        Opened{"OneShortNameTwiceAndOneEntryMore",
               {"bbs.config", "bbsconfiguration", "bbs.configs", "bbs config", "zzz"},
               {{"BBS~1.CON", "bbs.configs"}, {"BBSCON~2", "bbs config"}, {"ZZZ", "zzz"}}},
        Opened{"NothingByALongName",
               {"Wildcat Users", "..."},
               {{"WILDCATU", ""}, {"WILDCA~1", "Wildcat Users"}, {"~1", "..."}, {"..", ""}}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace natalgen::dos
