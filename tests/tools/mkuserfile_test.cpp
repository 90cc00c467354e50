// The user-file builder of the tests and its command, mkuserfile.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/temp_dir.h"
#include "user_file_builder.h"
#include "user_list.h"

namespace natalgen::fixtures {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Runs the command line through the shell, so callers can put redirections such as "2> error.txt"
// among the arguments. File names are taken relative to the current directory, and the tests read
// them back under dir.path(), so the two have to be the same directory. Gives -1 when the command
// did not exit normally.
int RunMkuserfile(const std::string& arguments) {
  const int status = std::system((std::string(MKUSERFILE_BINARY) + " " + arguments).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UserList, GivesTheFieldsOfEachUser) {
  std::istringstream list(
      "# a board\n"
      "version\t3\n"
      "record-length\t900\n"
      "\n"
      "user\tPAT SAMPLE\tANYTOWN\tNY\tZorro\tTWIT\t1962-07-04\t8\t1\tRENO\n"
      "patch\t812\t\\x00\n"
      "user\tLEE\\tTAB\r\n"
      "synthetic\t5\n"
      "trailing\tab\\\\c\n");
  const UserFile file = ReadUserList(list);
  EXPECT_EQ(file.version, 3);
  EXPECT_EQ(file.record_length, 900);
  ASSERT_EQ(file.records.size(), 2u);
  const UserRecord& pat = file.records[0];
  EXPECT_EQ(pat.name, "PAT SAMPLE");
  EXPECT_EQ(pat.town, "ANYTOWN");
  EXPECT_EQ(pat.state, "NY");
  EXPECT_EQ(pat.alias, "Zorro");
  EXPECT_EQ(pat.profile, "TWIT");
  // 62 years of 365 days and 15 leap days reach 1 January 1962 at 22645; 4 July is 184 days later.
  EXPECT_EQ(pat.birthday, 22829);
  EXPECT_EQ(pat.flags, 8);
  EXPECT_EQ(pat.lead_word, 1);
  EXPECT_EQ(pat.alternative_town, "RENO");
  ASSERT_EQ(pat.patches.size(), 1u);
  EXPECT_EQ(pat.patches[0].offset, 812u);
  EXPECT_EQ(pat.patches[0].bytes, std::string(1, '\0'));
  // The list holds a backslash and a t here, not a TAB: the line is split into columns first and
  // unescaped afterwards. The "\r" at the end of that line must not reach the name.
  EXPECT_EQ(file.records[1].name, "LEE\tTAB");
  EXPECT_EQ(file.records[1].birthday, 0);
  EXPECT_EQ(file.synthetic_records, 5);
  EXPECT_EQ(file.trailing, "ab\\c");
  // Eight slots of 900 bytes: the header, two listed users and five synthetic ones. The trailing
  // text adds four bytes after unescaping.
  EXPECT_EQ(UserFileBytes(file).size(), 900u * 8 + 4);
}

TEST(UserList, SaysWhichLineIsWrong) {
  // The messages are compared whole, so a change of wording in the reader or the builder has to be
  // made here too. The fourth case starts with a blank line to show that skipped lines still
  // count.
  const std::pair<const char*, const char*> cases[] = {
      {"version\t4\n", "line 1: version is 2 or 3"},
      {"version\t2\nuser\tPAT\tRENO\tNV\n", "line 2: state is a 3.x field"},
      {"user\tPAT\t\t\t\t\tsoon\n", "line 1: not a number: \"soon\""},
      {"\nuser\tPAT\nversion\t2\n", "line 3: version comes before the first user"},
      {"frobnicate\n", "line 1: unknown entry \"frobnicate\""},
      {"user\tPAT\t\t\t\t\t1900-02-30\n", "line 1: not a date"},
  };
  for (const auto& [text, message] : cases) {
    std::istringstream list(text);
    try {
      ReadUserList(list);
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST(UserFileBuilder, RefusesFieldsThatRunIntoEachOther) {
  UserFile file;
  UserRecord record;
  record.town = std::string(40, 'T');
  // With its length byte the town fills offsets 228 to 268, past the state's offset 259. That is
  // accepted while the state is empty, because an empty text claims no bytes.
  EXPECT_NO_THROW(EncodeRecord(file, record));
  record.state = "NY";
  EXPECT_THROW(EncodeRecord(file, record), std::invalid_argument);
  file.version = 2;
  // The state has to be emptied first, or the 2.x record would be refused for having a 3.x field
  // instead of for its town.
  record.state.clear();
  record.town = std::string(255, 'T');
  // The town needs 256 bytes from offset 42 and would end at 298 in a 258-byte slot, so it is
  // refused when it is placed, before the birthday is compared with it.
  EXPECT_THROW(EncodeRecord(file, record), std::invalid_argument);
}

TEST(UserFileBuilder, PutsTheFieldsAtTheirOffsets) {
  UserFile file;
  UserRecord record;
  record.name = "PAT";
  record.birthday = 0xFFFF;
  record.flags = 8;
  const std::string three = EncodeRecord(file, record);
  EXPECT_EQ(three.size(), 1024u);
  EXPECT_EQ(three.substr(4, 4), "\x03PAT");
  // Two birthday bytes at 810 are followed directly by the flags byte at 812.
  EXPECT_EQ(three.substr(810, 3), "\xFF\xFF\x08");
  // 1024 is 0x0400, low byte first. The explicit length 2 is needed because the literal begins
  // with a zero byte.
  EXPECT_EQ(EncodeHeader(file).substr(12, 2), std::string("\x00\x04", 2));

  file.version = 2;
  record.birthday = -1;
  record.flags = 1;
  const std::string two = EncodeRecord(file, record);
  EXPECT_EQ(two.size(), 258u);
  EXPECT_EQ(two.substr(224, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(two[256], '\x01');
}

TEST(Mkuserfile, WritesTheFileItsListDescribes) {
  ScopedTempDir dir;
  // The empty columns between the town and the date keep the date in the birthday's place.
  WriteFile(dir.path() / "board.txt", "version\t2\nuser\tPAT\tRENO NV\t\t\t\t1962-07-04\n");
  ASSERT_EQ(RunMkuserfile("board.txt USERFILE.DAT"), 0);
  std::istringstream list("version\t2\nuser\tPAT\tRENO NV\t\t\t\t1962-07-04\n");
  EXPECT_EQ(ReadFile(dir.path() / "USERFILE.DAT"), UserFileBytes(ReadUserList(list)));
  EXPECT_EQ(ReadFile(dir.path() / "USERFILE.DAT").size(), 2u * 258);
}

TEST(Mkuserfile, HelpsAndRefusesBadLists) {
  ScopedTempDir dir;
  EXPECT_EQ(RunMkuserfile("--help > help.txt"), 0);
  EXPECT_NE(ReadFile(dir.path() / "help.txt").find("usage: mkuserfile LIST OUTPUT"),
            std::string::npos);
  WriteFile(dir.path() / "bad.txt", "version\t9\n");
  EXPECT_EQ(RunMkuserfile("bad.txt OUT.DAT 2> error.txt"), 1);
  EXPECT_EQ(ReadFile(dir.path() / "error.txt"), "mkuserfile: line 1: version is 2 or 3\n");
  // With no arguments the usage error gives 2, distinct from the 1 of a bad list.
  EXPECT_EQ(RunMkuserfile("2> usage.txt"), 2);
}

}  // namespace
}  // namespace natalgen::fixtures
