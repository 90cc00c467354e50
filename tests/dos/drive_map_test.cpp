/*
 * Turns NATALGEN_DRIVES values into drive maps and checks the directories, notes and error texts
 * that come out. ParseDriveMap is given the host's defaults and fills a map, an error text and,
 * where asked, notes on entries it accepts but doubts. One test puts each parsed map in force with
 * UseDriveMap, because DriveMapSettingWith takes no map and builds on the one in force. The last
 * test runs the whole program to see that a bad value stops it.
 */
#include "dos/drive_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/host_start.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace natalgen::dos {
namespace {

// letter must be a capital: 'C' gives slot 2, while 'c' would give 34, past the last of the 26
// drives.
std::optional<std::string> Drive(const DriveMap& map, char letter) {
  return map.directories[static_cast<std::size_t>(letter - 'A')];
}

TEST(ParseDriveMap, UnsetOrEmptyMapsCAndZToTheRoot) {
  // The cast gives the list one element type; with a bare nullptr beside "" the type could not be
  // deduced.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    DriveMap map;
    std::string error;
    ASSERT_TRUE(ParseDriveMap(value, HostDriveDefaults(), map, error));
    EXPECT_EQ(Drive(map, 'C'), "/");
    EXPECT_EQ(Drive(map, 'Z'), "/");
    EXPECT_EQ(Drive(map, 'D'), std::nullopt);
  }
}

TEST(ParseDriveMap, ExplicitEntriesKeepZUnlessNamedAndDropTheDefaultC) {
  DriveMap map;
  std::string error;
  ASSERT_TRUE(ParseDriveMap("d=/mnt/bbs/;E=/srv//dosbox/./e/", HostDriveDefaults(), map, error))
      << error;
  EXPECT_EQ(Drive(map, 'C'), std::nullopt);
  EXPECT_EQ(Drive(map, 'D'), "/mnt/bbs");
  EXPECT_EQ(Drive(map, 'E'), "/srv/dosbox/e");
  EXPECT_EQ(Drive(map, 'Z'), "/");

  // An empty last entry, as "C=/x;" gives, is no entry.
  for (const char* value : {"C=/srv/c;Z=/srv/z", "C=/srv/c;Z=/srv/z;"}) {
    // map still holds the drives of the parse before, which must not make C or Z count as named a
    // second time.
    ASSERT_TRUE(ParseDriveMap(value, HostDriveDefaults(), map, error)) << error;
    EXPECT_EQ(Drive(map, 'C'), "/srv/c");
    EXPECT_EQ(Drive(map, 'Z'), "/srv/z");
  }
}

// Entries that are taken but will not do what they seem are noted: a second entry behind
// a ":", as PATH separates its directories, and a directory that is not there.
TEST(ParseDriveMap, NotesEntriesThatCannotDoWhatTheySeem) {
  testing::ScopedTempDir temp;
  const std::string dir = temp.path().string();
  struct Case {
    std::string value;
    std::vector<std::string> notes;
  };
  // Only ";" separates entries, so "c=DIR:d=DIR" is a single one, and its note says so; "/a:b" has
  // no second entry behind its ":" and is noted only as a missing directory.
  for (const Case& c : std::vector<Case>{
           {"C=" + dir, {}},
           {"C=" + dir + "/none",
            {"entry 1 \"C=" + dir + "/none\": drive C: is " + dir +
             "/none, which does not exist or cannot be reached"}},
           {"D=" + dir + ";c=" + dir + ":d=" + dir,
            {"entry 2 \"c=" + dir + ":d=" + dir + "\": drive C: is all of \"" + dir + ":d=" + dir +
             "\": separate entries with \";\", not \":\""}},
           {"C=" + dir + "/a:b",
            {"entry 1 \"C=" + dir + "/a:b\": drive C: is " + dir +
             "/a:b, which does not exist or cannot be reached"}},
       }) {
    DriveMap map;
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(ParseDriveMap(c.value.c_str(), HostDriveDefaults(), map, error, &notes)) << error;
    EXPECT_EQ(notes, c.notes) << c.value;
  }
}

// Advice on the map adds to the map in force, whose entry for that drive it replaces, and
// quotes it as a POSIX shell takes it.
TEST(DriveMapSettingWith, BuildsOnTheMapInForce) {
  struct Case {
    const char* value;
    char letter;
    std::string setting;
  };
  // Defaults are not written out: a null value gives the new entry alone. A replaced drive moves
  // to the end, as c does in "c=/c;D=/d". A single quote in a name closes the quoted text, adds an
  // escaped quote and opens it again.
  for (const Case& c : {Case{nullptr, 'C', "NATALGEN_DRIVES='C=/srv/x'"},
                        Case{"D=/d;", 'C', "NATALGEN_DRIVES='D=/d;C=/srv/x'"},
                        Case{"c=/c;D=/d", 'C', "NATALGEN_DRIVES='D=/d;C=/srv/x'"},
                        Case{"D=/d;E=/e", 'e', "NATALGEN_DRIVES='D=/d;E=/srv/x'"},
                        Case{"E=/it's", 'C', "NATALGEN_DRIVES='E=/it'\\''s;C=/srv/x'"}}) {
    DriveMap map;
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(ParseDriveMap(c.value, HostDriveDefaults(), map, error, &notes)) << error;
    // The map in force outlives this test, so it is put back after each case; the check between is
    // an EXPECT, which goes on to that step where a failed ASSERT would return first.
    const DriveMap before = ActiveDriveMap();
    UseDriveMap(map);
    EXPECT_EQ(DriveMapSettingWith(c.letter, "/srv/x"), c.setting) << c.value;
    UseDriveMap(before);
  }
}

struct MalformedCase {
  const char* value;
  std::string error;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.value; }

class MalformedDriveMapTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDriveMapTest, SaysWhatIsWrongWithWhichEntry) {
  DriveMap map;
  std::string error;
  EXPECT_FALSE(ParseDriveMap(GetParam().value, HostDriveDefaults(), map, error));
  EXPECT_EQ(error, GetParam().error);
}

// One empty entry at the end is passed over, so "D=/a;;" is faulted for its second entry. Letters
// are compared without case, which makes d a second D.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDriveMapTest,
    ::testing::Values(
        MalformedCase{"C=/a;/srv", "entry 2 \"/srv\" has no \"=\""},
        MalformedCase{"=/srv", "entry 1 \"=/srv\" does not start with one drive letter"},
        MalformedCase{"CD=/srv", "entry 1 \"CD=/srv\" does not start with one drive letter"},
        MalformedCase{"1=/srv", "entry 1 \"1=/srv\" does not start with one drive letter"},
        MalformedCase{"D=mnt/bbs", "entry 1 \"D=mnt/bbs\" needs an absolute directory"},
        MalformedCase{"D=", "entry 1 \"D=\" needs an absolute directory"},
        MalformedCase{"D=/a;d=/b", "entry 2 \"d=/b\" names drive D: a second time"},
        MalformedCase{"D=/a;;", "entry 2 \"\" is empty"},
        MalformedCase{";", "entry 1 \"\" is empty"}));

// Only the first "=" ends the variable's name, so the program sees the value D=mnt. The empty
// standard output shows that nothing was drawn before the map was refused.
TEST(DriveMapInTheProgram, MalformedMapEndsWithStatus78BeforeDrawing) {
  testing::ScopedTempDir dir;
  const testing::ProgramOutcome outcome =
      testing::RunProgram(NATALGEN_BINARY, {{"C:\\"}, {"PATH=", "NATALGEN_DRIVES=D=mnt"}});
  EXPECT_EQ(outcome.status, 78);
  EXPECT_EQ(outcome.err,
            "natalgen: NATALGEN_DRIVES: entry 1 \"D=mnt\" needs an absolute directory\n");
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
}  // namespace natalgen::dos
