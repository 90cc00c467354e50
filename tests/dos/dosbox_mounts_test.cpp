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

// "{dir}" in a case stands for the directory that holds dosbox.conf.
std::string Placed(std::string text, const std::string& dir) {
  // Each search starts again at the front of the changed text, so dir itself must not contain
  // "{dir}", or the loop would not end. text is a copy, which leaves the parameter tables as they
  // are.
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

// One dosbox.conf and what must come of it. The last three fields have defaults, so a row can stop
// after drives; one that needs only made must still write {} for notes and beside, as the fields
// are filled by position.
struct ConfCase {
  const char* name;
  std::string conf;
  std::map<char, std::string> drives;  // every drive the map has; Z: is the host's
  std::vector<std::string> notes = {};
  std::string beside = {};  // entries after the @ entry
  // Directories made beside the drives' own (which are made where they lie in {dir}): a
  // mount DOSBox makes must find its directory there.
  std::vector<std::string> made = {};
};

void PrintTo(const ConfCase& c, std::ostream* out) { *out << c.name; }

class DosboxConfTest : public ::testing::TestWithParam<ConfCase> {};

// The whole map and the whole list of notes are compared, so an extra drive or note fails as
// surely as a missing one, and the notes must come in the order of their lines.
TEST_P(DosboxConfTest, MapsTheDrivesDosboxMounts) {
  testing::ScopedTempDir temp;
  const std::string dir = temp.path().string();
  // Set before the parse because "mount c ~/dos" takes its home from HOME; a home under the
  // temporary directory keeps the outcome apart from the account that runs the tests.
  testing::ScopedEnvironment home("HOME", (dir + "/home").c_str());
  testing::WriteFile(temp.path() / "dosbox.conf", Placed(GetParam().conf, dir));
  // These must exist before ParseDriveMap runs: a mount whose directory is missing is refused with
  // a note, and its drive would be lost from the map.
  for (const auto& [letter, directory] : GetParam().drives) {
    if (directory.starts_with("{dir}")) std::filesystem::create_directories(Placed(directory, dir));
  }
  for (const std::string& directory : GetParam().made) {
    std::filesystem::create_directories(Placed(directory, dir));
  }
  // beside begins with its own ";", so for EntriesBesideWin the value reads
  // "@DIR/dosbox.conf;C=DIR/mnt/c;z=DIR/srv/z;", and where beside is empty the @ entry stands
  // alone.
  const std::string value = "@" + dir + "/dosbox.conf" + Placed(GetParam().beside, dir);
  DriveMap map;
  std::string error;
  std::vector<std::string> notes = {};
  ASSERT_TRUE(ParseDriveMap(value.c_str(), HostDriveDefaults(), map, error, &notes)) << error;
  std::map<char, std::string> drives;
  // Slot 0 is A: and slot 25 is Z:. An empty slot gets no key, so that it matches a row that does
  // not name the drive.
  for (std::size_t drive = 0; drive < 26; ++drive) {
    if (map.directories[drive]) drives[static_cast<char>('A' + drive)] = *map.directories[drive];
  }
  // Z: is the root of the host unless a row gives its own, which then overwrites this value, as
  // EntriesBesideWin does with {dir}/srv/z.
  std::map<char, std::string> expected = {{'Z', "/"}};
  for (const auto& [letter, directory] : GetParam().drives)
    expected[letter] = Placed(directory, dir);
  EXPECT_EQ(drives, expected);
  std::vector<std::string> expected_notes;
  for (const std::string& note : GetParam().notes) {
    expected_notes.push_back(dir + "/dosbox.conf, line " + Placed(note, dir));
  }
  EXPECT_EQ(notes, expected_notes);
}

// In Quoted a missing closing quote takes the rest of the line, and the x after a closed one is
// dropped. Relative names start from the directory of dosbox.conf, so boards/../f is {dir}/f.
// -label may follow the directory, but before the letter it makes the mount a refused one. In
// UnmountAndExit "mount -u C" frees the letter for the later mount, and exit ends the reading
// before e. In MountsDosboxRefuses a bare "mount" and "mount -cd" give neither a drive nor a note.
INSTANTIATE_TEST_SUITE_P(
    Forms, DosboxConfTest,
    ::testing::Values(
        ConfCase{"Plain",
                 "[autoexec]\nmount c {dir}/srv/dos/c\nmount D {dir}/srv/dos/d/\n",
                 {{'C', "{dir}/srv/dos/c"}, {'D', "{dir}/srv/dos/d"}}},
        ConfCase{"CaseOfSectionAndCommandCrLfAndBlanks",
                 "[AutoExec]\r\n  MOUNT c {dir}/srv/c\r\n\tMount.COM d {dir}/srv/d\r\n",
                 {{'C', "{dir}/srv/c"}, {'D', "{dir}/srv/d"}}},
        ConfCase{"Quoted",
                 "[autoexec]\nmount c \"{dir}/srv/my bbs\"\nmount d \"{dir}/srv/no end\nmount "
                 "\"e\" \"{dir}/srv/e\"x\n",
                 {{'C', "{dir}/srv/my bbs"}, {'D', "{dir}/srv/no end"}, {'E', "{dir}/srv/e"}}},
        ConfCase{"HomeAndRelative",
                 "[autoexec]\nmount c ~/dos\nmount d ~\nmount e boards/e\nmount f boards/../f\n",
                 {{'C', "{dir}/home/dos"},
                  {'D', "{dir}/home"},
                  {'E', "{dir}/boards/e"},
                  {'F', "{dir}/f"}}},
        ConfCase{"OptionsThatKeepTheDirectory",
                 "[autoexec]\nmount -t dir c {dir}/srv/c -label BBS\n"
                 "mount -freesize 100 -size 512,127,16383,4031 d: {dir}/srv/d\n"
                 "mount e {dir}/srv/e -T dir -ioctl\n@mount f {dir}/srv/f > nul\nz:\\mount g "
                 "{dir}/srv/g\n"
                 "mount >nul h {dir}/srv/h\nZ:mount i {dir}/srv/i 2>nul\n",
                 {{'C', "{dir}/srv/c"},
                  {'D', "{dir}/srv/d"},
                  {'E', "{dir}/srv/e"},
                  {'F', "{dir}/srv/f"},
                  {'G', "{dir}/srv/g"},
                  {'H', "{dir}/srv/h"},
                  {'I', "{dir}/srv/i"}}},
        ConfCase{"DrivesNotUsed",
                 "[autoexec]\nmount c {dir}/srv/c\nmount d {dir}/media/cd -t cdrom\n"
                 "mount a {dir}/srv/a -t floppy\nimgmount e {dir}/srv/disk.img\nMOUNT C "
                 "{dir}/srv/other\n"
                 "mount z {dir}/srv/z\n",
                 {{'C', "{dir}/srv/c"}},
                 {"3: \"mount d {dir}/media/cd -t cdrom\" mounts a CD-ROM drive; ignored",
                  "4: \"mount a {dir}/srv/a -t floppy\" mounts a floppy drive; ignored",
                  "5: \"imgmount e {dir}/srv/disk.img\" mounts a disk image; ignored",
                  "6: \"MOUNT C {dir}/srv/other\" mounts drive C:, mounted already; ignored",
                  "7: \"mount z {dir}/srv/z\" mounts drive Z:, mounted already; ignored"},
                 {},
                 {"{dir}/media/cd", "{dir}/srv/a", "{dir}/srv/other", "{dir}/srv/z"}},
        ConfCase{
            "MountsDosboxRefuses",
            "[autoexec]\nmount c {dir}/srv/c\nmount -label x d {dir}/srv/d\nmount\te\t{dir}/srv/e\n"
            "mount f {dir}/srv/f -t DIR\nmount gg {dir}/srv/g\nmount h\nmount\nmount -cd\n",
            {{'C', "{dir}/srv/c"}},
            {"3: \"mount -label x d {dir}/srv/d\" is a mount DOSBox refuses; ignored",
             "4: \"mount\te\t{dir}/srv/e\" is a mount DOSBox refuses; ignored",
             "5: \"mount f {dir}/srv/f -t DIR\" is a mount DOSBox refuses; ignored",
             "6: \"mount gg {dir}/srv/g\" is a mount DOSBox refuses; ignored",
             "7: \"mount h\" is a mount DOSBox refuses; ignored"}},
        ConfCase{
            "CommentsAndOtherSections",
            "mount a {dir}/srv/a\n[dos]\nmount b {dir}/srv/b\n[autoexec]\n# mount c {dir}/srv/c\n"
            "% mount d {dir}/srv/d\nrem mount e {dir}/srv/e\nmount f {dir}/srv/f\n[cpu]\nmount g "
            "{dir}/srv/g\n"
            "[ autoexec ]\nmount h {dir}/srv/h\n[AUTOEXEC] more\nmount i {dir}/srv/i\n",
            {{'F', "{dir}/srv/f"}, {'I', "{dir}/srv/i"}}},
        // DOSBox knows no [bogus]: its lines go on with the section before.
        ConfCase{"UnknownSectionKeepsTheSectionBefore",
                 "[autoexec]\n[bogus]\nmount c {dir}/srv/c\n[autoexec\nmount d {dir}/srv/d\n",
                 {{'C', "{dir}/srv/c"}, {'D', "{dir}/srv/d"}}},
        ConfCase{"UnmountAndExit",
                 "[autoexec]\nmount c {dir}/srv/old\nmount d {dir}/srv/d\nmount -u C\nmount c "
                 "{dir}/srv/c\n"
                 "exit\nmount e {dir}/srv/e\n",
                 {{'C', "{dir}/srv/c"}, {'D', "{dir}/srv/d"}},
                 {},
                 {},
                 {"{dir}/srv/old"}},
        ConfCase{"EntriesBesideWin",
                 "[autoexec]\nmount c {dir}/srv/c\nmount d {dir}/srv/d\n",
                 {{'C', "{dir}/mnt/c"}, {'D', "{dir}/srv/d"}, {'Z', "{dir}/srv/z"}},
                 {},
                 ";C={dir}/mnt/c;z={dir}/srv/z;",
                 {"{dir}/srv/c"}},
        // A mount DOSBox refuses (no such directory, a file, a home of nobody, a quote
        // DOSBox keeps) leaves its letter to a later line.
        ConfCase{"RefusedMountsLeaveTheLetterFree",
                 "[autoexec]\nmount c {dir}/gone\nmount c {dir}/dosbox.conf\n"
                 "mount c ~nosuchuser/x\nmount c '{dir}/real'\nmount c {dir}/real\n",
                 {{'C', "{dir}/real"}},
                 {"2: \"mount c {dir}/gone\" is a mount DOSBox refuses ({dir}/gone is no "
                  "directory); ignored",
                  "3: \"mount c {dir}/dosbox.conf\" is a mount DOSBox refuses "
                  "({dir}/dosbox.conf is no directory); ignored",
                  "4: \"mount c ~nosuchuser/x\" is a mount DOSBox refuses "
                  "({dir}/~nosuchuser/x is no directory); ignored",
                  "5: \"mount c '{dir}/real'\" is a mount DOSBox refuses ({dir}/'{dir}/real' is "
                  "no directory); ignored"}},
        // A CD-ROM drive of a directory takes its letter as any mount does.
        ConfCase{
            "ACdromTakesItsLetter",
            "[autoexec]\nmount d {dir}/cd -t cdrom\nmount d {dir}/srv/d\nmount c {dir}/srv/c\n",
            {{'C', "{dir}/srv/c"}},
            {"2: \"mount d {dir}/cd -t cdrom\" mounts a CD-ROM drive; ignored",
             "3: \"mount d {dir}/srv/d\" mounts drive D:, mounted already; ignored"},
            {},
            {"{dir}/cd", "{dir}/srv/d"}},
        // Jumps, tests, calls and variables are not followed: a note for each such line
        // before or among the mounts, none after the last.
        ConfCase{"LinesNotFollowed",
                 "[autoexec]\nset BBS=%HOME%\nif exist x.bat goto skip\nmount c {dir}/srv/c\n"
                 "call other.bat\ngoto end\n:skip\nmount d {dir}/srv/d\n:end\ncall after.bat\n"
                 "echo 100%\n",
                 {{'C', "{dir}/srv/c"}, {'D', "{dir}/srv/d"}},
                 {"2: \"set BBS=%HOME%\" is a line natalgen does not follow (a %VARIABLE%): the "
                  "drives may differ from DOSBox's",
                  "3: \"if exist x.bat goto skip\" is a line natalgen does not follow (\"if\"): "
                  "the drives may differ from DOSBox's",
                  "5: \"call other.bat\" is a line natalgen does not follow (\"call\"): the "
                  "drives may differ from DOSBox's",
                  "6: \"goto end\" is a line natalgen does not follow (\"goto\"): the drives "
                  "may differ from DOSBox's"}}));

// With a null HOME, "~" has to come from the password entry of the real user. That directory must
// exist on the machine, as a mount of a missing one is refused.
TEST(DosboxConf, HomeWithoutHomeIsThePasswordEntrys) {
  testing::ScopedTempDir temp;
  testing::ScopedEnvironment home("HOME", nullptr);
  testing::WriteFile(temp.path() / "dosbox.conf", "[autoexec]\nmount c ~\n");
  const struct passwd* entry = getpwuid(getuid());
  // getpwuid gives null for a user id with no entry, and pw_dir below would then be read through a
  // null pointer.
  ASSERT_NE(entry, nullptr);
  const std::string value = "@" + temp.path().string() + "/dosbox.conf";
  DriveMap map;
  std::string error;
  ASSERT_TRUE(ParseDriveMap(value.c_str(), HostDriveDefaults(), map, error)) << error;
  // Slot 2 is C:. It is compared with the password entry's directory as AbsoluteHostDirectory
  // gives it, not with the raw spelling.
  EXPECT_EQ(map.directories[2], AbsoluteHostDirectory(entry->pw_dir));
}

// value is the whole setting and error the exact text expected, with "{dir}" allowed in both; conf
// is written as it stands, so a "{dir}" in it would not be replaced.
struct BadConfCase {
  const char* name;
  const char* conf;  // nullptr: no file
  std::string value;
  std::string error;
};

void PrintTo(const BadConfCase& c, std::ostream* out) { *out << c.name; }

class BadDosboxConfTest : public ::testing::TestWithParam<BadConfCase> {};

TEST_P(BadDosboxConfTest, SaysWhatIsWrong) {
  testing::ScopedTempDir temp;
  const std::string dir = temp.path().string();
  // With a null conf nothing is written, so Missing meets the open error; ADirectory and RootAlone
  // name a directory and need no file.
  if (GetParam().conf) testing::WriteFile(temp.path() / "dosbox.conf", GetParam().conf);
  DriveMap map;
  std::string error;
  EXPECT_FALSE(
      ParseDriveMap(Placed(GetParam().value, dir).c_str(), HostDriveDefaults(), map, error));
  EXPECT_EQ(error, Placed(GetParam().error, dir));
  // A failed parse hands out no drives, not even those of entries before the fault: in ADirectory
  // the entry C=/x comes first, yet the map must equal a new one.
  EXPECT_EQ(map.directories, DriveMap{}.directories);
}

// Entries are counted from 1 over the whole value, the @ entry among them: in "D=/d;@/" the second
// is at fault. The file's own name must be absolute, although directories inside it may be
// relative. A file whose only mount is a CD-ROM drive fails with the same words as one with no
// mount, since neither gives a directory to use.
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
