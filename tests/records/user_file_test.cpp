/*
 * Checks how a user file is opened, how its record length is found and where reading stops, mostly
 * by running the whole record stage on real files and otherwise by calling the reader directly. A
 * 2.x file has slots of 258 bytes, while a 3.x file names its record length in its header; in
 * both, slot 0 is no user and record n starts at n times the length. Several tests put an old
 * TODAY.BIR in place first and then check that a failed run left it unchanged and alone in its
 * directory.
 */
#include "records/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/file_services.h"
#include "records/record_stage.h"
#include "state/exit_status.h"

namespace natalgen::testing {
namespace {

using fixtures::UserFile;
using fixtures::UserRecord;

// Gives these tests a suite name of their own, apart from the RecordStageTest tests in other
// files.
class UserFileTest : public RecordStageTest {};

// A file without users counts as an input error and not as an empty list, since writing that list
// would wipe out the old one.
TEST_F(UserFileTest, ATwoXFileOfOnlyItsFirstSlotEndsOnTheECodeScreenAndKeepsTheOldList) {
  WriteFile(OutputFile(), "B01011950 Old List, from Anytown\r\n");
  UserFile file = FileOf(2, {});
  ASSERT_EQ(fixtures::UserFileBytes(file).size(), 258u);
  EXPECT_EQ(Run(file), kStatusInputOutput);
  // The same number must reach the state and row 22 of the error screen. 269 also stands for a
  // record length that is too small and for a header cut short; the exit reason tells them apart.
  EXPECT_EQ(s.ECode, 269);
  EXPECT_NE(s.Display.Screen.RowGlyphs(22).find("ECode error: 269, Element: 0"), std::string::npos);
  EXPECT_NE(s.End.ExitReason.find("it holds no complete user record (records of 258 bytes)"),
            std::string::npos)
      << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()), "B01011950 Old List, from Anytown\r\n");
  // A work file left beside the list would show up as a second entry.
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

TEST_F(UserFileTest, SlotZeroIsNeverAUserRecord) {
  // A 2.x first slot that holds a whole active user is skipped unread.
  UserFile file = FileOf(2, {User("SECOND", "OMAHA NE", 2)});
  std::string bytes = fixtures::UserFileBytes(file);
  // The encoded record has to be as long as the slot it replaces, or SECOND would no longer start
  // at offset 258.
  bytes.replace(0, 258, fixtures::EncodeRecord(file, User("FIRST", "RENO NV", 2)));
  WriteFile(dir.path() / "USERFILE.DAT", bytes);
  // RunOn takes the edited file as it is, where Run would write a new one from the UserFile.
  EXPECT_EQ(RunOn((dir.path() / "USERFILE.DAT").string(), 2), kStatusListWritten);
  EXPECT_EQ(Lines(), std::vector<std::string>{"B07041962 Second, from Omaha, NE"});
}

TEST_F(UserFileTest, ThreeXRecordsStartAtTheHeadersRecordLength) {
  UserFile file = FileOf(3, {User("ONE", "ALBANY"), User("TWO", "AUSTIN")});
  file.record_length = 1024;
  // The header fills a slot of its own, so the two users start at offsets 1024 and 2048.
  ASSERT_EQ(fixtures::UserFileBytes(file).size(), 3u * 1024);
  EXPECT_EQ(Run(file), kStatusListWritten);
  EXPECT_EQ(s.Access.RecordLength, 1024);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"B07041962 One, from Albany", "B07041962 Two, from Austin"}));
}

TEST_F(UserFileTest, ATailShorterThanARecordEndsTheReading) {
  UserFile file = FileOf(3, {User("ONE", "ALBANY"), User("TWO", "AUSTIN")});
  // 100 bytes of a third record that would be listed if it were whole.
  file.trailing = fixtures::EncodeRecord(file, User("THREE", "DENVER")).substr(0, 100);
  // A partial record ends the reading as the end of the file does, without an error, so the users
  // before it are still listed.
  EXPECT_EQ(Run(file), kStatusListWritten);
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(UserFileTest, ReadHeaderWordIsUnsignedLittleEndian) {
  s.Access.RecordBuffer = std::string("\x01\x02\xFF\xFF", 4);
  // Positions count from 1. The bytes 01 02 give 1 + 2 * 256 = 513, and FF FF at position 3 gives
  // 65535, which a signed word would turn into -1.
  EXPECT_EQ(ReadHeaderWord(s, 1), 0x0201);
  EXPECT_EQ(ReadHeaderWord(s, 3), 65535);
}

// Calls the reader without the stage, so that the flags can be seen after a single read. 0 sets
// neither flag, 1 sets EndMarkFlag and the other values, negative ones included, set LeadWordFlag;
// a set flag is -1.
TEST_F(UserFileTest, LeadWordsSetTheFlagsOfTheRead) {
  struct Case {
    std::int32_t lead_word;
    std::int16_t end_mark;
    std::int16_t lead_word_flag;
  } cases[] = {{0, 0, 0}, {1, -1, 0}, {7, 0, -1}, {-1, 0, -1}, {-5, 0, -1}, {INT32_MIN, 0, -1}};
  for (const Case& c : cases) {
    UserRecord record = User("PAT", "ALBANY");
    record.lead_word = c.lead_word;
    UserFile file = FileOf(3, {record});
    fixtures::WriteUserFile(file, (dir.path() / "ALLUSERS.DAT").string());
    // A new state for each case keeps the flags of one read from passing for those of the next.
    ProgramState state;
    state.Install.UserFilePath = (dir.path() / "ALLUSERS.DAT").string();
    state.Install.UserFileVersion = 3;
    OpenUserFile(state);
    state.Access.RecordNumber = 1;
    ReadUserRecord(state);
    EXPECT_EQ(state.Access.TransferCount, 1024) << c.lead_word;
    EXPECT_EQ(state.Access.EndMarkFlag, c.end_mark) << c.lead_word;
    EXPECT_EQ(state.Access.LeadWordFlag, c.lead_word_flag) << c.lead_word;
    // The file ends after record 1. Nothing is transferred, and EndMarkFlag is set just as a lead
    // word of 1 sets it, so only TransferCount tells the two apart.
    state.Access.RecordNumber = 2;
    ReadUserRecord(state);
    EXPECT_EQ(state.Access.TransferCount, 0);
    EXPECT_EQ(state.Access.EndMarkFlag, -1);
    // Outside the stage the caller has to close what OpenUserFile opened, or each case would leave
    // one more handle open.
    dos::FileClose(state.FileHandle, state.RC);  // a DOS handle, no host descriptor
    EXPECT_EQ(state.RC, 0);
  }
}

TEST_F(UserFileTest, TheUserFileIsOpenedForReadingOnly) {
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "ALBANY")})), kStatusListWritten);
  // In a DOS open mode the low bits are the access, 0 for reading, and 0x40 in the sharing bits
  // denies nothing to other programs that have the file open.
  EXPECT_EQ(s.AccessMode, 0x40);

  ProgramState before_dos3;
  // DOS before 3.0 has no sharing modes, so those bits must stay clear. The file opened here is
  // the one the run above wrote.
  before_dos3.Start.ShareMode = 2;
  before_dos3.Install.UserFilePath = (dir.path() / "ALLUSERS.DAT").string();
  before_dos3.Install.UserFileVersion = 3;
  OpenUserFile(before_dos3);
  EXPECT_EQ(before_dos3.AccessMode, 0x00);
  dos::FileClose(before_dos3.FileHandle, before_dos3.RC);
  EXPECT_EQ(before_dos3.RC, 0);
}

TEST_F(UserFileTest, AUserFileThatCannotBeWrittenIsRead) {
  const std::filesystem::path path = dir.path() / "USERFILE.DAT";
  fixtures::WriteUserFile(FileOf(2, {User("PAT", "OMAHA NE", 2)}), path.string());
  chmod(path.c_str(), 0444);
  // Finds out whether the mode bits bind this user. Root may open a 0444 file for writing, and
  // then reading it would prove nothing.
  const int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) {
    EXPECT_EQ(RunOn(path.string(), 2), kStatusListWritten) << s.End.ExitReason;
    EXPECT_EQ(ReadFile(OutputFile()), "B07041962 Pat, from Omaha, NE\r\n");
    return;
  }
  close(fd);
  // Permissions do not bind this user: take a file the system never opens for writing. It
  // is read, and is too short to hold a user record.
  const std::string unwritable = "/sys/kernel/uevent_seqnum";
  const int sysfs = open(unwritable.c_str(), O_RDWR);
  if (sysfs >= 0) close(sysfs);
  // The fallback file is of use only if it can be read but not opened for writing; on a system
  // where that does not hold, the test is skipped.
  if (sysfs >= 0 || access(unwritable.c_str(), R_OK) != 0) GTEST_SKIP() << "no unwritable file";
  EXPECT_EQ(RunOn(unwritable, 2), kStatusInputOutput);
  // This reason is given only after the file was opened and read. A file that cannot be opened
  // gives "cannot open" instead, as the test with a missing file shows.
  EXPECT_NE(s.End.ExitReason.find("it holds no complete user record"), std::string::npos)
      << s.End.ExitReason;
}

TEST_F(UserFileTest, MoreThan32767RecordsAreReadToTheEnd) {
  UserFile file = FileOf(2, std::vector<UserRecord>(33000));  // nameless users are skipped
  // Index 32766 is record 32767, the largest signed 16-bit number. The three named users are the
  // last record within that range, the first beyond it and the last in the file.
  file.records[32766] = User("AT 32767", "RENO NV", 2);
  file.records[32767] = User("AT 32768", "RENO NV", 2);
  file.records[32999] = User("AT 33000", "RENO NV", 2);
  EXPECT_EQ(Run(file), kStatusListWritten);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"B07041962 At 32767, from Reno, NV",
                                               "B07041962 At 32768, from Reno, NV",
                                               "B07041962 At 33000, from Reno, NV"}));
  // One more than the number of users, because it is the read of record 33001 that finds the end.
  EXPECT_EQ(s.Access.RecordNumber, 33001);
}

TEST_F(UserFileTest, RecordLengthsPast32767AreReadAsTheyAre) {
  UserFile file = FileOf(3, {User("ONE", "ALBANY"), User("TWO", "AUSTIN")});
  // Fits the header's unsigned word, but as a signed one it would be -25536.
  file.record_length = 40000;
  EXPECT_EQ(Run(file), kStatusListWritten);
  EXPECT_EQ(Lines().size(), 2u);
}

class DamagedHeaderTest : public RecordStageTest, public ::testing::WithParamInterface<int> {};

// The length is refused before the output is opened, so the old list survives. The reason quotes
// the number found in the header.
TEST_P(DamagedHeaderTest, ARecordLengthBelow813EndsOnTheECodeScreenBeforeTodayBirIsTouched) {
  WriteFile(OutputFile(), "B01011950 Old List, from Anytown\r\n");
  UserFile file = FileOf(3, {});
  file.header_record_length = static_cast<std::uint16_t>(GetParam());
  EXPECT_EQ(Run(file), kStatusInputOutput);
  EXPECT_EQ(s.ECode, 269);
  EXPECT_NE(s.Display.Screen.RowGlyphs(22).find("ECode error: 269, Element: 0"), std::string::npos);
  EXPECT_NE(s.End.ExitReason.find("record length of " + std::to_string(GetParam()) + ", below 813"),
            std::string::npos)
      << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()), "B01011950 Old List, from Anytown\r\n");
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

// 812 is the largest length refused; 813 has a test of its own below. 258 is a whole 2.x record
// but too short for a 3.x one.
INSTANTIATE_TEST_SUITE_P(Lengths, DamagedHeaderTest, ::testing::Values(0, 16, 258, 812));

// An empty ALLUSERS.DAT, or one cut inside its header, gives no record length: read as the
// blanks the header was filled with, it would replace a good list with an empty one.
class ShortHeaderTest : public RecordStageTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortHeaderTest, EndsOnTheECodeScreenAndKeepsTheOldList) {
  WriteFile(OutputFile(), "B01011950 Old List, from Anytown\r\n");
  const std::string user_file = (dir.path() / "ALLUSERS.DAT").string();
  WriteFile(user_file, std::string(static_cast<std::size_t>(GetParam()), '\x03'));
  EXPECT_EQ(RunOn(user_file, 3), kStatusInputOutput);
  EXPECT_EQ(s.ECode, 269);
  EXPECT_NE(s.Display.Screen.RowGlyphs(22).find("ECode error: 269, Element: 0"), std::string::npos);
  EXPECT_NE(s.End.ExitReason.find("its header is " + std::to_string(GetParam()) + " bytes long"),
            std::string::npos)
      << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()), "B01011950 Old List, from Anytown\r\n");
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

// The record length lies at offsets 12 and 13, so a header needs 14 bytes to give it. At 13 bytes
// only its low half is there.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortHeaderTest, ::testing::Values(0, 10, 13));

TEST_F(UserFileTest, AHeaderThatEndsAfterTheRecordLengthGivesIt) {
  std::string header(14, '\0');
  header[12] = '\x00';
  header[13] = '\x04';  // 1,024
  const std::string user_file = (dir.path() / "ALLUSERS.DAT").string();
  WriteFile(user_file, header);
  EXPECT_EQ(RunOn(user_file, 3), kStatusInputOutput);
  // The length is stored although the run fails, which shows that the header itself was accepted.
  EXPECT_EQ(s.Access.RecordLength, 1024);
  // The header is whole; only the records are missing.
  EXPECT_NE(s.End.ExitReason.find("it holds no complete user record (records of 1024 bytes)"),
            std::string::npos)
      << s.End.ExitReason;
  // There was no old list here, and a failed run must not create one.
  EXPECT_FALSE(std::filesystem::exists(OutputFile()));
}

TEST_F(UserFileTest, TheSmallestWholeThreeXRecordIsRead) {
  UserFile file = FileOf(3, {User("PAT", "ALBANY")});
  // The lower limit itself is accepted; DamagedHeaderTest covers 812.
  file.record_length = 813;
  EXPECT_EQ(Run(file), kStatusListWritten);
  EXPECT_EQ(Lines(), std::vector<std::string>{"B07041962 Pat, from Albany"});
}

TEST_F(UserFileTest, AMissingUserFileEndsOnTheECodeScreenBeforeTodayBirIsTouched) {
  WriteFile(OutputFile(), "old\r\n");
  EXPECT_EQ(RunOn((dir.path() / "ALLUSERS.DAT").string(), 3), kStatusInputOutput);
  // A failed open has a number of its own, unlike the 269 of a file that opens but holds nothing
  // usable.
  EXPECT_EQ(s.ECode, 258);
  EXPECT_NE(s.End.ExitReason.find("cannot open " + (dir.path() / "ALLUSERS.DAT").string()),
            std::string::npos)
      << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()), "old\r\n");
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

TEST_F(UserFileTest, AReadThatFailsPartWayLeavesTodayBirAsItWas) {
  WriteFile(OutputFile(), "B01011950 Old List, from Anytown\r\n");
  // An unusual mode, so that the check at the end can also notice an old list that was replaced by
  // a new file with the same text.
  chmod(OutputFile().c_str(), 0640);
  UserFile file;
  file.version = 3;
  file.synthetic_records = 1200;  // more than two batches of lines before the failure
  fixtures::WriteUserFile(file, (dir.path() / "ALLUSERS.DAT").string());
  FailReadsPast(1100 * 1024, EACCES);  // at about record 1100 of 1024 bytes: access denied
  // Lines were already produced when the read fails, so this holds only if they are kept out of
  // TODAY.BIR until the reading is complete.
  EXPECT_EQ(RunOn((dir.path() / "ALLUSERS.DAT").string(), 3), kStatusInputOutput);
  EXPECT_EQ(s.ECode, 261);
  EXPECT_NE(s.End.ExitReason.find("cannot read record "), std::string::npos) << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()), "B01011950 Old List, from Anytown\r\n");
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
  struct stat status {};
  ASSERT_EQ(stat(OutputFile().c_str(), &status), 0);
  // The mask drops the file type from st_mode and leaves the permission bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace natalgen::testing
