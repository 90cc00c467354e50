// NATALGEN_DRIVES=@FILE: the drives of a DOSBox configuration, read from a real file.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dos/drive_map.h"
#include "dos/host_start.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace natalgen::dos {
namespace {

// "{dir}" in a case stands for the directory that holds dosbox.conf, "{up}" for the one
// above it.
std::string Placed(std::string text, const std::string& dir) {
  // Each round searches from the start again, so a mark that occurs twice is replaced twice, as
  // the value of the Twice case needs. With /tmp/t as dir, "{up}/f" becomes "/tmp/f".
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{dir}", dir},
                                    {"{up}", std::filesystem::path(dir).parent_path().string()}}) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

struct ConfCase {
  const char* name;
  std::string conf;
  std::map<char, std::string> drives;  // every drive the map has; Z: is the host's
  // Each begins with the number of its line in conf, counted from 1 with the section header
  // included; the test puts the file name in front.
  std::vector<std::string> notes = {};
  // Appended straight to the file name, so it has to begin with the semicolon that separates
  // entries.
  std::string beside = {};  // entries after the @ entry
};

void PrintTo(const ConfCase& c, std::ostream* out) { *out << c.name; }

class DosboxConfTest : public ::testing::TestWithParam<ConfCase> {};

// Writes the case's configuration to a temporary directory, parses an @ entry that names it, and
// compares the whole set of drives and the whole list of notes. A drive or note too many therefore
// fails just as a missing one does.
TEST_P(DosboxConfTest, MapsTheDrivesDosboxMounts) {
  testing::ScopedTempDir temp;
  const std::string dir = temp.path().string();
  // Points ~ into the temporary directory, so that the expected paths do not depend on who runs
  // the test. The test itself creates no home directory there: mapping a drive does not need its
  // directory to exist.
  testing::ScopedEnvironment home("HOME", (dir + "/home").c_str());
  testing::WriteFile(temp.path() / "dosbox.conf", GetParam().conf);
  const std::string value = "@" + dir + "/dosbox.conf" + GetParam().beside;
  DriveMap map;
  std::string error;
  std::vector<std::string> notes = {};
  ASSERT_TRUE(ParseDriveMap(value.c_str(), HostDriveDefaults(), map, error, &notes)) << error;
  std::map<char, std::string> drives;
  // Slot 0 is A: and slot 25 is Z:. Slots without a directory are left out, so the comparison also
  // shows that no other drive was mapped.
  for (std::size_t drive = 0; drive < 26; ++drive) {
    if (map.directories[drive]) drives[static_cast<char>('A' + drive)] = *map.directories[drive];
  }
  // A case that lists Z itself replaces this entry, as EntriesBesideWin does with /srv/z.
  std::map<char, std::string> expected = {{'Z', "/"}};
  for (const auto& [letter, directory] : GetParam().drives)
    expected[letter] = Placed(directory, dir);
  EXPECT_EQ(drives, expected);
  // Notes are compared in order, which is the order of the lines in the file.
  std::vector<std::string> expected_notes;
  for (const std::string& note : GetParam().notes) {
    expected_notes.push_back(dir + "/dosbox.conf, line " + note);
  }
  EXPECT_EQ(notes, expected_notes);
}

// The first mount of a letter stands and a later one is only noted, unless mount -u has freed the
// letter, as in UnmountAndExit, where C: ends as /srv/c without a note. Lines behind exit are not
// read. An unclosed quote runs to the end of the line, and text behind a closing quote is dropped.
// Option names may be in either case but the type may not: -T dir mounts, -t DIR is refused. A tab
// may stand before the command but not between its words. A bare mount and mount -cd give neither
// drive nor note.
INSTANTIATE_TEST_SUITE_P(
    Forms, DosboxConfTest,
    ::testing::Values(
        ConfCase{"Plain",
                 "[autoexec]\nmount c /srv/dos/c\nmount D /srv/dos/d/\n",
                 {{'C', "/srv/dos/c"}, {'D', "/srv/dos/d"}}},
        ConfCase{"CaseOfSectionAndCommandCrLfAndBlanks",
                 "[AutoExec]\r\n  MOUNT c /srv/c\r\n\tMount.COM d /srv/d\r\n",
                 {{'C', "/srv/c"}, {'D', "/srv/d"}}},
        ConfCase{
            "Quoted",
            "[autoexec]\nmount c \"/srv/my bbs\"\nmount d \"/srv/no end\nmount \"e\" \"/srv/e\"x\n",
            {{'C', "/srv/my bbs"}, {'D', "/srv/no end"}, {'E', "/srv/e"}}},
        ConfCase{"HomeAndRelative",
                 "[autoexec]\nmount c ~/dos\nmount d ~\nmount e boards/e\nmount f ../f\n",
                 {{'C', "{dir}/home/dos"},
                  {'D', "{dir}/home"},
                  {'E', "{dir}/boards/e"},
                  {'F', "{up}/f"}}},
        ConfCase{
            "OptionsThatKeepTheDirectory",
            "[autoexec]\nmount -t dir c /srv/c -label BBS\n"
            "mount -freesize 100 -size 512,127,16383,4031 d: /srv/d\n"
            "mount e /srv/e -T dir -ioctl\n@mount f /srv/f > nul\nz:\\mount g /srv/g\n",
            {{'C', "/srv/c"}, {'D', "/srv/d"}, {'E', "/srv/e"}, {'F', "/srv/f"}, {'G', "/srv/g"}}},
        ConfCase{"DrivesNotUsed",
                 "[autoexec]\nmount c /srv/c\nmount d /media/cd -t cdrom\n"
                 "mount a /srv/a -t floppy\nimgmount e /srv/disk.img\nMOUNT C /srv/other\n"
                 "mount z /srv/z\n",
                 {{'C', "/srv/c"}},
                 {"3: \"mount d /media/cd -t cdrom\" mounts a CD-ROM drive; ignored",
                  "4: \"mount a /srv/a -t floppy\" mounts a floppy drive; ignored",
                  "5: \"imgmount e /srv/disk.img\" mounts a disk image; ignored",
                  "6: \"MOUNT C /srv/other\" mounts drive C:, mounted already; ignored",
                  "7: \"mount z /srv/z\" mounts drive Z:, mounted already; ignored"}},
        ConfCase{"MountsDosboxRefuses",
                 "[autoexec]\nmount c /srv/c\nmount -label x d /srv/d\nmount\te\t/srv/e\n"
                 "mount f /srv/f -t DIR\nmount gg /srv/g\nmount h\nmount\nmount -cd\n",
                 {{'C', "/srv/c"}},
                 {"3: \"mount -label x d /srv/d\" is a mount DOSBox refuses; ignored",
                  "4: \"mount\te\t/srv/e\" is a mount DOSBox refuses; ignored",
                  "5: \"mount f /srv/f -t DIR\" is a mount DOSBox refuses; ignored",
                  "6: \"mount gg /srv/g\" is a mount DOSBox refuses; ignored",
                  "7: \"mount h\" is a mount DOSBox refuses; ignored"}},
        ConfCase{"CommentsAndOtherSections",
                 "mount a /srv/a\n[dos]\nmount b /srv/b\n[autoexec]\n# mount c /srv/c\n"
                 "% mount d /srv/d\nrem mount e /srv/e\nmount f /srv/f\n[cpu]\nmount g /srv/g\n"
                 "[ autoexec ]\nmount h /srv/h\n[AUTOEXEC] more\nmount i /srv/i\n",
                 {{'F', "/srv/f"}, {'I', "/srv/i"}}},
        // DOSBox knows no [bogus]: its lines go on with the section before.
        ConfCase{"UnknownSectionKeepsTheSectionBefore",
                 "[autoexec]\n[bogus]\nmount c /srv/c\n[autoexec\nmount d /srv/d\n",
                 {{'C', "/srv/c"}, {'D', "/srv/d"}}},
        ConfCase{"UnmountAndExit",
                 "[autoexec]\nmount c /srv/old\nmount d /srv/d\nmount -u C\nmount c /srv/c\n"
                 "exit\nmount e /srv/e\n",
                 {{'C', "/srv/c"}, {'D', "/srv/d"}}},
        ConfCase{"EntriesBesideWin",
                 "[autoexec]\nmount c /srv/c\nmount d /srv/d\n",
                 {{'C', "/mnt/c"}, {'D', "/srv/d"}, {'Z', "/srv/z"}},
                 {},
                 ";C=/mnt/c;z=/srv/z;"}));

// With HOME unset, ~ has to come from the password entry of the user running the test, so the
// expected directory is read from the same place.
TEST(DosboxConf, HomeWithoutHomeIsThePasswordEntrys) {
  testing::ScopedTempDir temp;
  testing::ScopedEnvironment home("HOME", nullptr);
  testing::WriteFile(temp.path() / "dosbox.conf", "[autoexec]\nmount c ~/dos\n");
  const struct passwd* entry = getpwuid(getuid());
  // getpwuid gives null for a user id without an entry; stopping here keeps pw_dir from being read
  // through it.
  ASSERT_NE(entry, nullptr);
  const std::string value = "@" + temp.path().string() + "/dosbox.conf";
  DriveMap map;
  std::string error;
  // The notes argument is left out here, as a caller that does not want them may do.
  ASSERT_TRUE(ParseDriveMap(value.c_str(), HostDriveDefaults(), map, error)) << error;
  // Slot 2 is C:. The expected name goes through AbsoluteHostDirectory, so that the way the
  // password entry spells the directory does not decide the comparison.
  EXPECT_EQ(map.directories[2], AbsoluteHostDirectory(std::string(entry->pw_dir) + "/dos"));
}

struct BadConfCase {
  const char* name;
  const char* conf;  // nullptr: no file
  // The whole drive setting, not just the @ entry. The {dir} marks in it and in error are replaced
  // once the temporary directory is known.
  std::string value;
  std::string error;
};

void PrintTo(const BadConfCase& c, std::ostream* out) { *out << c.name; }

class BadDosboxConfTest : public ::testing::TestWithParam<BadConfCase> {};

TEST_P(BadDosboxConfTest, SaysWhatIsWrong) {
  testing::ScopedTempDir temp;
  const std::string dir = temp.path().string();
  // A case without conf leaves the directory empty, which is what makes Missing fail to open its
  // file.
  if (GetParam().conf) testing::WriteFile(temp.path() / "dosbox.conf", GetParam().conf);
  DriveMap map;
  std::string error;
  EXPECT_FALSE(
      ParseDriveMap(Placed(GetParam().value, dir).c_str(), HostDriveDefaults(), map, error));
  EXPECT_EQ(error, Placed(GetParam().error, dir));
  // A failed parse leaves the map as it was, even when an entry before the bad one was good:
  // ADirectory starts with C=/x, yet C: stays unmapped.
  EXPECT_EQ(map.directories, DriveMap{}.directories);
}

// Entries are counted from 1, so "D=/d;@/" blames entry 2. A configuration whose only mount is a
// CD-ROM fails like one without any, since neither yields a directory. In Relative the file does
// exist in the temporary directory, but a name without a leading slash is refused all the same.
// EntryBesideMalformed shows that a usable configuration does not excuse a bad entry behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDosboxConfTest,
    ::testing::Values(
        BadConfCase{"Missing", nullptr, "@{dir}/dosbox.conf",
                    "cannot open {dir}/dosbox.conf: No such file or directory"},
        BadConfCase{"ADirectory", nullptr, "C=/x;@{dir}", "cannot open {dir}: Is a directory"},
        BadConfCase{"NoMountLine", "[sdl]\nfullscreen=false\n[autoexec]\n# mount c /x\n",
                    "@{dir}/dosbox.conf",
                    "{dir}/dosbox.conf holds no mount line for a directory in its [autoexec]"},
        BadConfCase{"OnlyACdrom", "[autoexec]\nmount d /media/cd -t cdrom\n", "@{dir}/dosbox.conf",
                    "{dir}/dosbox.conf holds no mount line for a directory in its [autoexec]"},
        BadConfCase{"Relative", "[autoexec]\nmount c /x\n", "@dosbox.conf",
                    "entry 1 \"@dosbox.conf\" needs the absolute name of a file"},
        BadConfCase{"RootAlone", nullptr, "D=/d;@/",
                    "entry 2 \"@/\" needs the absolute name of a file"},
        BadConfCase{"Twice", "[autoexec]\nmount c /x\n", "@{dir}/dosbox.conf;@{dir}/dosbox.conf",
                    "entry 2 \"@{dir}/dosbox.conf\" names a second DOSBox configuration"},
        BadConfCase{"EntryBesideMalformed", "[autoexec]\nmount c /x\n", "@{dir}/dosbox.conf;C=x",
                    "entry 2 \"C=x\" needs an absolute directory"}));

}  // namespace
}  // namespace natalgen::dos
