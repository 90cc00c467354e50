/*
 * Runs the DOS directory queries (version, count of matching entries, current directory, search
 * along PATH) against real directory trees. The fixtures map drive letters onto a temporary tree,
 * move the process's current directory inside it, and compare what the queries write into their
 * by-reference arguments. Directory texts come back ended by a NUL in a buffer of 67 blanks, so
 * the part a query leaves alone still shows as blanks. Drive maps and environment values are
 * scoped objects that must be in place before the query they serve.
 */
#include "dos/directory_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "host/posix/temp_tree_test_base.h"
#include "support/scoped_drive_map.h"
#include "support/scoped_environment.h"

namespace natalgen::dos {
namespace {

using namespace std::string_literals;

std::string Blanks() { return std::string(67, ' '); }

// A directory text as the queries leave it in a buffer of 67 blanks.
std::string InBuffer(const std::string& text) {
  std::string buffer = Blanks();
  // Text and NUL overwrite as many blanks as they need: "node1" gives 5 characters, the NUL and 61
  // blanks. A text of 67 characters or more makes the buffer longer than 67.
  buffer.replace(0, text.size() + 1, text + '\0');
  return buffer;
}

TEST(DosVersionQuery, ReportsAVersionWithTheSharingModes) {
  std::int16_t version = 0;
  DosVersionQuery(version);
  EXPECT_GT(version, 299);
}

class FileFindCountTest : public testing::TempTreeTest,
                          public ::testing::WithParamInterface<std::pair<std::string, int>> {};

TEST_P(FileFindCountTest, CountsMatchingEntriesDirectoriesIncluded) {
  Make("USERFILE.DAT");
  Make("allusers.dat");
  MakeDirectory("SUB.DAT");
  Make("Data/x.bir");
  Make("Data/Y.BIR");
  Make("README");
  std::string name = GetParam().first + '\0';
  // Starts at -1 so that an expected count of 0 shows the query wrote it.
  std::int32_t count = -1;
  FileFindCount(name, count);
  EXPECT_EQ(count, GetParam().second) << GetParam().first;
}

// The tree's top level holds USERFILE.DAT, allusers.dat, SUB.DAT, Data and README. So *.* counts
// 5, *.DAT counts two files and the directory SUB.DAT, and a bare * counts just Data and README,
// which have no extension. A missing directory, or a file used as one, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileFindCountTest,
    ::testing::Values(std::pair{"USERFILE.DAT"s, 1}, std::pair{"userfile.dat"s, 1},
                      std::pair{"ALLUSERS.DAT"s, 1}, std::pair{"*.DAT"s, 3}, std::pair{"*.*"s, 5},
                      std::pair{"*"s, 2}, std::pair{"SUB.DAT"s, 1}, std::pair{"DATA\\*.BIR"s, 2},
                      std::pair{"data/?.bir"s, 2}, std::pair{"DATA\\"s, 0},
                      std::pair{"NODIR\\*.*"s, 0}, std::pair{"USERFILE.DAT\\X"s, 0},
                      std::pair{"Q:\\*.*"s, 0}, std::pair{""s, 0}));

class CurrentDirTest : public testing::TempTreeTest {
 protected:
  // Asks for the current directory of `drive`; the buffer is 67 blanks unless given.
  void Ask(std::int16_t drive, std::string buffer = Blanks()) {
    // The drive is both question and answer, and the buffer is overwritten too, so both are set
    // afresh for each call and kept in members for the test to read.
    drive_ = drive;
    buffer_ = std::move(buffer);
    CurrentDir(operation_, drive_, buffer_, ecode_);
  }

  std::int16_t operation_ = 1;
  std::int16_t drive_ = 0;
  std::string buffer_;
  std::int16_t ecode_ = -1;
};

TEST_F(CurrentDirTest, AtTheRootOfTheCurrentDrive) {
  testing::ScopedDriveMap drives("C=" + Under(""));
  // Drive 0 asks for the current drive; its number comes back counted from A: as 1, so C: is 3.
  Ask(0);
  EXPECT_EQ(ecode_, 0);
  EXPECT_EQ(drive_, 3);
  EXPECT_EQ(buffer_, InBuffer(""));
}

TEST_F(CurrentDirTest, BelowTheRootInTheHostsSpelling) {
  MakeDirectory("Wildcat/DATA");
  testing::ScopedDriveMap drives("C=" + Under(""));
  std::filesystem::current_path(Under("Wildcat/DATA"));
  Ask(0x0100);  // only the low byte is written
  EXPECT_EQ(ecode_, 0);
  EXPECT_EQ(drive_, 0x0103);
  // Twelve characters, the NUL and 54 blanks make up the 67.
  EXPECT_EQ(buffer_, "Wildcat\\DATA\0"s + std::string(54, ' '));
}

TEST_F(CurrentDirTest, OnAMappedDriveALongNameIsTheEmulatorsAlias) {
  // What the emulator's own "cd" shows there, and a name that finds the directory again.
  MakeDirectory("mylongboardname/WC30");
  Make("mylongboardname/WC30/MAKEWILD.DAT");
  testing::ScopedDriveMap drives("C=" + Under(""));
  std::filesystem::current_path(Under("mylongboardname/WC30"));
  Ask(0);
  EXPECT_EQ(ecode_, 0);
  EXPECT_EQ(buffer_, InBuffer("MYLONG~1\\WC30"));
  std::string name = "C:\\MYLONG~1\\WC30\\MAKEWILD.DAT"s + '\0';
  std::int32_t count = -1;
  FileFindCount(name, count);
  EXPECT_EQ(count, 1);
}

TEST_F(CurrentDirTest, LongestDirectoryPrefixChoosesTheDrive) {
  MakeDirectory("bbs/node1");
  MakeDirectory("bbsx");
  testing::ScopedDriveMap drives("C=" + Under("") + ";E=" + Under("bbs") + ";D=" + Under("bbs/"));
  std::filesystem::current_path(Under("bbs/node1"));
  Ask(0);
  EXPECT_EQ(drive_, 4);  // D: and E: are equal; the lower letter wins
  EXPECT_EQ(buffer_, InBuffer("node1"));
  Ask(3);  // C:, which holds the current directory further down
  EXPECT_EQ(ecode_, 0);
  // The number written back is that of the default drive, D:, although the text is for C:, the
  // drive asked about.
  EXPECT_EQ(drive_, 4);
  EXPECT_EQ(buffer_, InBuffer("bbs\\node1"));

  // The name bbsx begins with the letters of bbs but does not lie below it, so a prefix counts
  // only when it ends at a whole path component, and C: is chosen.
  std::filesystem::current_path(Under("bbsx"));
  Ask(0);
  EXPECT_EQ(drive_, 3);
  EXPECT_EQ(buffer_, InBuffer("bbsx"));
  Ask(5);  // E: does not hold the current directory: its root
  EXPECT_EQ(ecode_, 0);
  EXPECT_EQ(buffer_, InBuffer(""));
}

TEST_F(CurrentDirTest, FailuresStillReportTheDefaultDrive) {
  MakeDirectory("c");
  testing::ScopedDriveMap drives("C=" + Under("c") + ";Z=" + Under("c"));
  std::filesystem::current_path(Under("c"));
  Ask(17);  // Q: is not mapped
  EXPECT_EQ(ecode_, 271);
  EXPECT_EQ(drive_, 3);
  EXPECT_EQ(buffer_, Blanks());

  std::filesystem::current_path(Under(""));  // on no drive
  Ask(0);
  EXPECT_EQ(ecode_, 271);
  // With no drive holding the current directory there is no default drive to report, and 0 comes
  // back.
  EXPECT_EQ(drive_, 0);
}

TEST_F(CurrentDirTest, EmptyBufferAndOtherOperations) {
  testing::ScopedDriveMap drives("C=" + Under(""));
  // An empty buffer stays empty, without even the NUL, and the call still succeeds and reports the
  // drive.
  Ask(0, "");
  EXPECT_EQ(ecode_, 0);
  EXPECT_EQ(buffer_, "");
  EXPECT_EQ(drive_, 3);
  operation_ = 2;
  Ask(0);
  EXPECT_EQ(ecode_, 1);
  EXPECT_EQ(buffer_, Blanks());
}

class PathSearchTest : public testing::TempTreeTest {
 protected:
  // The current directory is one without the file, so a search can succeed only through PATH
  // unless a test puts a match into sub.
  void SetUp() override {
    MakeDirectory("DOS");
    Make("WILDCAT/NATALGEN.CFG");
    Make("Other/natalgen.cfg");
    MakeDirectory("sub");
    std::filesystem::current_path(Under("sub"));
  }

  // Searches for the name with PATH set to `path` (placeholders "{R}" for the tree).
  std::optional<std::string> Search(const char* path, std::string name = "NATALGEN.CFG",
                                    std::int16_t attribute = 0) {
    std::string value = path ? path : "";
    // "{R}DOS" must become a directory inside the tree, so this relies on Under("") ending with a
    // separator.
    for (std::size_t at; (at = value.find("{R}")) != std::string::npos;) {
      value.replace(at, 3, Under(""));
    }
    testing::ScopedEnvironment environment("PATH", path ? value.c_str() : nullptr);
    buffer_ = Blanks();
    name += '\0';
    PathSearch(name, attribute, buffer_, ecode_);
    // A failed search must give code 258 and leave the buffer untouched; this is checked here for
    // every caller, which then just sees nullopt.
    if (ecode_ != 0) {
      EXPECT_EQ(ecode_, 258);
      EXPECT_EQ(buffer_, Blanks());
      return std::nullopt;
    }
    std::string text = buffer_.substr(0, buffer_.find('\0'));
    EXPECT_EQ(buffer_, InBuffer(text));
    return text;
  }

  // Built before SetUp runs, so the temporary tree's path must be known once the base class is
  // constructed.
  testing::ScopedDriveMap drives_{"C=" + Under("")};
  std::string buffer_;
  std::int16_t ecode_ = -1;
};

TEST_F(PathSearchTest, ElementsInOrderUpToAnEmptyOne) {
  struct {
    const char* path;
    std::optional<std::string> text;
  } cases[] = {
      {"{R}DOS:{R}WILDCAT/", "C:\\WILDCAT\\"},  // the closing separator is kept
      {"{R}DOS:{R}WILDCAT", "C:\\WILDCAT"},
      {"{R}DOS::{R}WILDCAT", std::nullopt},  // an empty element ends the search
      {":{R}WILDCAT", std::nullopt},
      {"{R}DOS:", std::nullopt},
      {"", std::nullopt},
      {"{R}dos:{R}wildcat", "C:\\WILDCAT"},     // the host's spelling
      {"../Other/:{R}WILDCAT", "C:\\Other\\"},  // relative to the current directory
      {"{R}Missing:{R}Other", "C:\\Other"},
      {"{R}sub/../WILDCAT", "C:\\WILDCAT"},
      {"{R}DOS:{R}dos/:{R}WILDCAT", "C:\\WILDCAT"},  // one directory named twice
      {"{R}WILDCAT:{R}WILDCAT/", "C:\\WILDCAT"},     // the first of its names wins
  };
  for (const auto& c : cases) EXPECT_EQ(Search(c.path), c.text) << c.path;
}

TEST_F(PathSearchTest, CurrentDirectoryWins) {
  Make("sub/natalgen.cfg");
  // An empty text, unlike nullopt, means the file was found in the current directory.
  EXPECT_EQ(Search("{R}WILDCAT"), "");
  EXPECT_EQ(Search(nullptr), "");
}

TEST_F(PathSearchTest, OnlyTheVariableNamedPath) {
  // Both names end in PATH and both values lead to the file, so matching only the end of a
  // variable's name would wrongly find it.
  testing::ScopedEnvironment manpath("MANPATH", Under("WILDCAT").c_str());
  testing::ScopedEnvironment library_path("LD_LIBRARY_PATH", Under("WILDCAT").c_str());
  EXPECT_EQ(Search(nullptr), std::nullopt);
  EXPECT_EQ(Search("{R}DOS"), std::nullopt);
}

TEST_F(PathSearchTest, DirectoriesAreNotFoundWithAttributeZero) {
  MakeDirectory("sub/MAKEWILD.DAT");
  MakeDirectory("WILDCAT/MAKEWILD.DAT");
  EXPECT_EQ(Search("{R}WILDCAT", "MAKEWILD.DAT"), std::nullopt);
  // 0x10 is the DOS directory attribute: with it the directory in sub matches, and the current
  // directory wins as it does for a file.
  EXPECT_EQ(Search("{R}WILDCAT", "MAKEWILD.DAT", 0x10), "");
  std::string name = "MAKEWILD.DAT\0"s;
  std::int32_t count = 0;
  FileFindCount(name, count);
  EXPECT_EQ(count, 1);
}

TEST_F(PathSearchTest, EmptyNameIsNotFound) {
  EXPECT_EQ(Search("{R}WILDCAT", ""), std::nullopt);
  std::string empty;
  std::int16_t attribute = 0;
  PathSearch(empty, attribute, buffer_, ecode_);
  EXPECT_EQ(ecode_, 258);
}

TEST_F(PathSearchTest, ElementOnNoDriveIsPassedOver) {
  Make("d/bin/NATALGEN.CFG");
  Make("out/NATALGEN.CFG");
  // Neither out nor the current directory lies on D: or Z:, so the file in out is passed over
  // although it comes first in PATH.
  testing::ScopedDriveMap drives("D=" + Under("d") + ";Z=" + Under("d"));
  EXPECT_EQ(Search("{R}out:{R}d/bin"), "D:\\bin");
  EXPECT_EQ(Search("{R}out:{R}d"), std::nullopt);
}

TEST_F(PathSearchTest, DrivesRootAndLongDirectories) {
  const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e');
  Make(deep + "/MAKEWILD.DAT");
  Make("NATALGEN.CFG");
  EXPECT_EQ(Search("{R}"), "C:\\");
  const std::string path = "{R}" + deep;
  // On the drive mapped for the emulator, the names it shows those directories by.
  EXPECT_EQ(Search(path.c_str(), "makewild.dat"), "C:\\DDDDDD~1\\EEEEEE~1");
  // On the host's own drive, the long names, which the buffer grows to hold.
  testing::ScopedDriveMap host_drives("");
  std::string expected = "C:" + root_.string() + "/" + deep;
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(Search(path.c_str(), "makewild.dat"), expected);
  // The expected text alone is longer than 67 characters, so the buffer ends right at the NUL with
  // no blanks after it.
  EXPECT_EQ(buffer_, expected + '\0');
}

}  // namespace
}  // namespace natalgen::dos
