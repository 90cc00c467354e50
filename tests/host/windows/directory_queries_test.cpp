/*
 * Checks the DOS directory calls, which count files, give the current directory and search PATH,
 * against real files on a Windows drive. Each test builds its tree in a fresh directory that the
 * base class maps to C:, so files are made under Windows names while the answers are compared in
 * DOS form. PATH and the current directory belong to the whole process, so the tests that depend
 * on them set them before the call.
 */
#include "dos/directory_queries.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/windows/board_test_base.h"

namespace natalgen::dos {
namespace {

class DirectoryQueriesTest : public testing::BoardTest {
 protected:
  std::int32_t Count(std::string spec) {
    // The NUL ends the name for the call, and the -1 below cannot be mistaken for a count if
    // nothing is stored.
    spec += '\0';
    std::int32_t count = -1;
    FileFindCount(spec, count);
    return count;
  }

  // The directory text up to its NUL, or "258" when the search failed.
  std::string Search(const std::string& path, std::string name, std::int16_t attribute = 0) {
    SetEnvironmentVariableA("PATH", path.c_str());
    name += '\0';
    std::string buffer(67, ' ');
    std::int16_t ecode = -1;
    PathSearch(name, attribute, buffer, ecode);
    // A failure comes back as its number in text, which no directory in these tests looks like,
    // while "" means found in the current directory.
    if (ecode != 0) return std::to_string(ecode);
    return buffer.substr(0, buffer.find('\0'));
  }

  std::string Root() const { return root().string(); }
};

TEST_F(DirectoryQueriesTest, FileFindCountMatchesTheLongNamesByTheDosRules) {
  Make("BBS\\ALLUSERS.DAT");
  Make("BBS\\users.dat");
  Make("BBS\\NOTES.TXT");
  Make("BBS\\README");
  MakeDirectory("BBS\\OLD.DAT");
  EXPECT_EQ(Count("C:\\BBS\\*.DAT"), 3);  // the directory counts too
  // A ? also matches no character at the end of the name, so OLD fits as well as users, while the
  // eight letters of ALLUSERS do not.
  EXPECT_EQ(Count("C:\\BBS\\?????.DAT"), 2);
  EXPECT_EQ(Count("C:\\BBS\\*"), 1);  // no "." in the pattern: only README
  EXPECT_EQ(Count("C:\\BBS\\*.*"), 5);
  EXPECT_EQ(Count("c:\\bbs\\allusers.dat"), 1);
  EXPECT_EQ(Count("C:\\BBS\\NOSUCH.DAT"), 0);
  EXPECT_EQ(Count("C:\\NOSUCH\\*.*"), 0);
  EXPECT_EQ(Count("C:\\BBS\\"), 0);
}

TEST_F(DirectoryQueriesTest, TheShortFormOfALongNameIsNotFound) {
  Make("BBS\\ALLUSERSFILE.DAT");
  // The Windows drive's own short names are none of a DOS name's; on the drive mapped for
  // DOSBox the name is the alias DOSBox shows.
  EXPECT_EQ(Count(Root() + "\\BBS\\ALLUSE~1.DAT"), 0);
  EXPECT_EQ(Count("C:\\BBS\\ALLUSE~1.DAT"), 1);
}

TEST_F(DirectoryQueriesTest, CurrentDirGivesTheDirectoryBelowTheDrive) {
  std::filesystem::current_path(MakeDirectory("WC30\\DATA"));
  std::int16_t operation = 1, drive = 0, ecode = -1;
  std::string buffer(67, ' ');
  CurrentDir(operation, drive, buffer, ecode);
  EXPECT_EQ(ecode, 0);
  EXPECT_EQ(drive, 3);
  // The 9 characters, the NUL and 57 untouched blanks make up the buffer's 67. The drive is left
  // out of the text and comes back as 3, counted from A: as 1.
  EXPECT_EQ(buffer, "WC30\\DATA" + std::string(1, '\0') + std::string(57, ' '));

  std::filesystem::current_path(root());
  buffer.assign(67, ' ');
  drive = 0;
  CurrentDir(operation, drive, buffer, ecode);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(drive, 3);
}

TEST_F(DirectoryQueriesTest, PathSearchTakesTheWindowsSearchPathAndGivesDosDirectories) {
  Make("WC30\\MAKEWILD.DAT");
  MakeDirectory("DOS");
  MakeDirectory("BBS");
  std::filesystem::current_path(root() / "BBS");
  // The element comes back as it is written on the path, with or without its closing backslash.
  EXPECT_EQ(Search(Root() + "\\DOS;" + Root() + "\\WC30\\", "MAKEWILD.DAT"), "C:\\WC30\\");
  EXPECT_EQ(Search(Root() + "\\DOS;" + Root() + "\\WC30", "MAKEWILD.DAT"), "C:\\WC30");
  EXPECT_EQ(Search("..\\DOS;..\\WC30", "MAKEWILD.DAT"), "C:\\WC30");
  // An empty element ends the search.
  EXPECT_EQ(Search(Root() + "\\DOS;;" + Root() + "\\WC30", "MAKEWILD.DAT"), "258");
  Make("BBS\\MAKEWILD.DAT");
  // The current directory comes before PATH: its own file wins over the one in WC30, and the
  // answer is an empty directory.
  EXPECT_EQ(Search(Root() + "\\WC30", "MAKEWILD.DAT"), "");
}

// A directory named again, in another case or by its short name, is looked at again and
// answers the same; a file or a missing directory on the path is passed over.
TEST_F(DirectoryQueriesTest, PathSearchPassesOverWhatIsNoDirectoryAndLooksAgainAtARepeatedOne) {
  Make("WC30\\MAKEWILD.DAT");
  Make("DOS\\TOOL.EXE");
  const std::filesystem::path long_name = MakeDirectory("LONG DIRECTORY NAME");
  MakeDirectory("BBS");
  std::filesystem::current_path(root() / "BBS");
  const std::string dos = Root() + "\\DOS";
  const std::string wc30 = Root() + "\\WC30";
  wchar_t short_name[MAX_PATH] = {};
  // Where Windows gives no short name, another case serves as the second spelling.
  const std::string other_spelling =
      GetShortPathNameW(long_name.wstring().c_str(), short_name, MAX_PATH) > 0
          ? std::filesystem::path(short_name).string()
          : Root() + "\\long directory name";
  const struct {
    std::string path;
    std::string found;
  } cases[] = {
      {dos + ";" + dos + ";" + wc30, "C:\\WC30"},
      {dos + ";" + Root() + "\\dos;" + wc30 + "\\", "C:\\WC30\\"},
      {dos + "\\TOOL.EXE;" + Root() + "\\NOSUCH;" + wc30, "C:\\WC30"},
      {long_name.string() + ";" + other_spelling + ";" + wc30, "C:\\WC30"},
      {dos + ";" + Root() + "\\Dos", "258"},
  };
  for (const auto& c : cases) EXPECT_EQ(Search(c.path, "MAKEWILD.DAT"), c.found) << c.path;
}

TEST_F(DirectoryQueriesTest, PathSearchWithAttributeZeroFindsOnlyOrdinaryFiles) {
  MakeDirectory("BBS");
  MakeDirectory("WC30\\MAKEWILD.DAT");
  const std::filesystem::path hidden = Make("ETC\\MAKEWILD.DAT");
  SetFileAttributesW(hidden.wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
  std::filesystem::current_path(root() / "BBS");
  EXPECT_EQ(Search(Root() + "\\WC30;" + Root() + "\\ETC", "MAKEWILD.DAT"), "258");
  // 0x10 is the DOS directory attribute, so the directory named MAKEWILD.DAT that attribute 0
  // passed over is now found.
  EXPECT_EQ(Search(Root() + "\\WC30", "MAKEWILD.DAT", 0x10), "C:\\WC30");
  SetFileAttributesW(hidden.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace natalgen::dos
