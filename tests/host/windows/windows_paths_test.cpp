/*
 * Checks how text becomes a Windows path, in three layers that build on each other. Parsing and
 * joining are tested on plain strings, then the drive map is built from its setting's text, and
 * last DOS names are resolved through an active map against real directories. The board tests
 * share a root() that drive C: is mapped to, and several change the process's current directory
 * first, because relative names resolve from there.
 */
#include "host/windows/windows_paths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dos/dos_names.h"
#include "dos/host_start.h"
#include "host/windows/board_test_base.h"
#include "host/windows/wide_text.h"

namespace natalgen::dos {
namespace {

struct ParseCase {
  std::wstring text;
  // When false, the parser must return no value, and joined is not looked at.
  bool absolute;
  std::wstring joined;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << host::Utf8FromWide(c.text); }

class ParseWindowsPathTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWindowsPathTest, GivesTheRootAndTheComponents) {
  const std::optional<host::WindowsPath> path = host::ParseWindowsPath(GetParam().text);
  // A wrong verdict stops the test here, so the comparison below runs just for paths that were
  // expected to parse.
  ASSERT_EQ(path.has_value(), GetParam().absolute);
  if (path) {
    EXPECT_EQ(host::JoinWindowsPath(*path), GetParam().joined);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWindowsPathTest,
    ::testing::Values(ParseCase{L"C:\\WC30\\DATA", true, L"C:\\WC30\\DATA"},
                      ParseCase{L"d:/dosbox/./c/../c/", true, L"D:\\dosbox\\c"},
                      ParseCase{L"E:", true, L"E:\\"}, ParseCase{L"E:\\..\\..", true, L"E:\\"},
                      ParseCase{L"\\\\server\\share\\bbs", true, L"\\\\server\\share\\bbs"},
                      ParseCase{L"//server/share", true, L"\\\\server\\share\\"},
                      ParseCase{L"\\\\server", false, L""}, ParseCase{L"dosbox\\c", false, L""},
                      ParseCase{L"\\dosbox", false, L""}, ParseCase{L"C:dosbox", false, L""},
                      ParseCase{L"", false, L""},
                      ParseCase{L"\\\\?\\C:\\WC30\\DATA", true, L"C:\\WC30\\DATA"},
                      ParseCase{L"\\\\?\\c:\\", true, L"C:\\"},
                      ParseCase{L"\\\\?\\UNC\\server\\share\\bbs", true, L"\\\\server\\share\\bbs"},
                      ParseCase{L"\\\\?\\Volume{1}\\bbs", false, L""},
                      ParseCase{L"\\\\?\\", false, L""}));

TEST(WindowsDriveMap, UnsetEveryLetterIsTheWindowsDriveOfThatLetter) {
  DriveMap map;
  std::string error;
  // A null text means no setting at all; directories is indexed by letter from A = 0, so 2 is C:
  // and 25 is Z:.
  ASSERT_TRUE(ParseDriveMap(nullptr, HostDriveDefaults(), map, error));
  EXPECT_EQ(map.directories[0], "A:\\");
  EXPECT_EQ(map.directories[2], "C:\\");
  EXPECT_EQ(map.directories[25], "Z:\\");
}

TEST(WindowsDriveMap, NamedLettersGoToTheirDirectoriesAndTheOthersStay) {
  DriveMap map;
  std::string error;
  // The lower-case e counts as E:, and its directory loses the final backslash. D: stays itself
  // although C: now leads into it.
  ASSERT_TRUE(ParseDriveMap("C=D:\\dosbox\\c;e=\\\\srv\\bbs\\e\\", HostDriveDefaults(), map, error))
      << error;
  EXPECT_EQ(map.directories[2], "D:\\dosbox\\c");
  EXPECT_EQ(map.directories[3], "D:\\");
  EXPECT_EQ(map.directories[4], "\\\\srv\\bbs\\e");
  EXPECT_EQ(map.directories[5], "F:\\");
}

TEST(WindowsDriveMap, MalformedEntriesAreNamed) {
  const std::vector<std::pair<const char*, std::string>> cases{
      {"C=dosbox\\c", "entry 1 \"C=dosbox\\c\" needs an absolute directory"},
      {"C=/srv/dosbox", "entry 1 \"C=/srv/dosbox\" needs an absolute directory"},
      {"C=D:\\a;c=D:\\b", "entry 2 \"c=D:\\b\" names drive C: a second time"},
      {"CD=D:\\a", "entry 1 \"CD=D:\\a\" does not start with one drive letter"},
  };
  // Entries are counted from 1 and quoted as typed, while the drive in the duplicate message is in
  // upper case. /srv/dosbox fails because it names no drive.
  for (const auto& [value, message] : cases) {
    DriveMap map;
    std::string error;
    EXPECT_FALSE(ParseDriveMap(value, HostDriveDefaults(), map, error)) << value;
    EXPECT_EQ(error, message);
  }
}

class WindowsPathOfTest : public testing::BoardTest {};

TEST_F(WindowsPathOfTest, ADosPathGoesThroughTheMap) {
  MakeDirectory("WC30");
  EXPECT_EQ(HostPathOf("C:\\WC30\\ALLUSERS.DAT"), root().string() + "\\WC30\\ALLUSERS.DAT");
  // A letter that the map does not name is the Windows drive of that letter.
  EXPECT_EQ(HostPathOf("Q:\\BBS\\TODAY.BIR"), "Q:\\BBS\\TODAY.BIR");
}

TEST_F(WindowsPathOfTest, ExistingPartsKeepTheirSpellingAndTheRestIsAsGiven) {
  MakeDirectory("Board\\Data");
  // BOARD and DATA match without regard to case and take the disk's spelling; NoSuch matches
  // nothing, so it and what follows pass through unchanged.
  EXPECT_EQ(HostPathOf("C:\\BOARD\\DATA\\NoSuch\\TODAY.BIR"),
            root().string() + "\\Board\\Data\\NoSuch\\TODAY.BIR");
}

TEST_F(WindowsPathOfTest, ParentsClimbNoHigherThanTheDriveRoot) {
  std::filesystem::current_path(MakeDirectory("BBS"));
  // From BBS the first step up reaches the root of C: and the other two have no effect.
  EXPECT_EQ(HostPathOf("..\\..\\..\\TODAY\\X"), root().string() + "\\TODAY\\X");
  EXPECT_EQ(HostPathOf("\\TODAY\\X"), root().string() + "\\TODAY\\X");
  // Without a backslash after the colon, the name starts at the drive's current directory, BBS.
  EXPECT_EQ(HostPathOf("C:X"), root().string() + "\\BBS\\X");
}

// On a drive the map names, the emulator's aliases name the long names, in the listing's
// order; on a Windows drive of its own letter, the volume's own short names hold instead.
TEST_F(WindowsPathOfTest, EmulatorAliasesHoldOnMappedDrivesOnly) {
  MakeDirectory("Wildcat Users");
  EXPECT_EQ(HostPathOf("C:\\WILDCA~1\\ALLUSERS.DAT"),
            root().string() + "\\Wildcat Users\\ALLUSERS.DAT");
  const std::wstring unmapped = root().wstring();
  ASSERT_GE(unmapped.size(), 3u);
  const std::string letter(1, static_cast<char>(unmapped[0]));
  // Clearing bit 0x20 makes the letter upper case, so z and Z both give index 25. The rest of the
  // test means something only if this drive is not an emulated one.
  ASSERT_FALSE(dos::ActiveDriveMap().emulated[static_cast<std::size_t>((letter[0] & ~0x20) - 'A')]);
  std::wstring short_name(MAX_PATH, L'\0');
  const std::wstring long_name = unmapped + L"\\Wildcat Users";
  const DWORD length = GetShortPathNameW(long_name.c_str(), short_name.data(),
                                         static_cast<DWORD>(short_name.size()));
  // The call gives 0 on failure and the size it needs when the buffer is too small, so neither can
  // serve as a length.
  if (length == 0 || length >= short_name.size()) GTEST_SKIP() << "no short names here";
  short_name.resize(length);
  // Through the Windows drive's own letter the volume's short name reaches the directory.
  const std::string through_volume = HostPathOf(host::Utf8FromWide(short_name));
  const DWORD found = GetFileAttributesW(host::WideFromUtf8(through_volume).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
  // first. Asking for attributes instead of comparing texts lets either spelling of the directory
  // pass.
  EXPECT_TRUE(found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY) != 0)
      << through_volume;
}

TEST_F(WindowsPathOfTest, CodePage437NamesReachTheirUnicodeNames) {
  // 0x81 is u with a diaeresis, 0xE1 sharp s: the file a DOS program would open on the
  // Windows drive itself (DOSBox refuses both letters in a name on a drive it maps).
  Make(L"M\u00FCller\u00DF.DAT", "x");
  const std::string name = root().string() + "\\M\x81LLER\xE1.DAT";
  // The result is UTF-8 in the disk's spelling: 0x81 becomes C3 BC, 0xE1 becomes C3 9F, and LLER
  // comes back as ller.
  EXPECT_EQ(HostPathOf(name), root().string() + "\\M\xC3\xBCller\xC3\x9F.DAT");
  std::optional<host::WindowsPath> path = host::WindowsPathOf(name);
  ASSERT_TRUE(path);
  EXPECT_NE(GetFileAttributesW(host::ApiPath(*path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WindowsPathOfTest, TheCurrentDirectoryLiesOnTheDriveThatHoldsItMostClosely) {
  std::filesystem::current_path(MakeDirectory("WC30\\DATA"));
  std::optional<host::WindowsPath> current = host::CurrentWindowsDirectory();
  ASSERT_TRUE(current);
  std::optional<DosLocation> location = LocateHostDirectory(host::HostPathOfWindows(*current));
  ASSERT_TRUE(location);
  // The directory also lies on the unmapped drive that holds root(), but C: is closer, so the
  // answer is index 2 with just the two components below root().
  EXPECT_EQ(location->drive, 2);
  EXPECT_EQ(location->rest, (PathComponents{"WC30", "DATA"}));
}

}  // namespace
}  // namespace natalgen::dos
