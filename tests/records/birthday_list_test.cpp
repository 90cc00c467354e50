/*
 * Drives the record stage over user files built in memory and checks what it leaves behind: the
 * bytes, mode and owner of TODAY.BIR, the other entries of the output directory, the exit status
 * and the final screen. A test first puts in place whatever earlier list, link or forced failure
 * it needs, then runs the stage once. The fixture's state s carries settings into the run and the
 * exit reason and screen out of it, so changes to s must come before Run and checks after it.
 */
#include "records/birthday_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "records/record_stage.h"
#include "state/exit_status.h"
#include "support/placement_calls.h"
#include "support/screen_probe.h"

namespace natalgen::testing {
namespace {

using fixtures::UserRecord;

// The digits keep the names distinct, so a lost, doubled or swapped line shows in the comparison.
// NameOf(7) gives "USER 7", which LineOf(7) expects recased as "User 7".
std::string NameOf(int i) { return "USER " + std::to_string(i); }
std::string LineOf(int i) { return "B07041962 User " + std::to_string(i) + ", from Anytown, NY"; }

class BatchTest : public RecordStageTest, public ::testing::WithParamInterface<int> {};

TEST_P(BatchTest, EveryListedUserIsOneLineInFileOrder) {
  // An unused slot first: a list of none comes from a file of whole records too.
  std::vector<UserRecord> records{UserRecord{}};
  std::vector<std::string> expected;
  // For n users the file holds 1 + n + n / 3 slots: 500 users make 667, of which 167 are unused.
  for (int i = 1; i <= GetParam(); ++i) {
    records.push_back(User(NameOf(i), "ANYTOWN NY"));
    if (i % 3 == 0) records.push_back(UserRecord{});  // a skipped slot between them
    expected.push_back(LineOf(i));
  }
  EXPECT_EQ(Run(FileOf(3, records)), kStatusListWritten);
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

// With 0 the file holds a single unused slot, and the run must still report a written list and
// leave an empty TODAY.BIR.
INSTANTIATE_TEST_SUITE_P(ListedUsers, BatchTest, ::testing::Values(0, 1, 499, 500, 998, 1200));

TEST_F(RecordStageTest, TheLineHasItsExactBytes) {
  UserRecord user = User("PAT SAMPLE", "ANYTOWN");
  // The state goes in its own field here, while other tests end the town with it, as in "RENO NV".
  // Both forms must come out as "Town, ST".
  user.state = "NY";
  EXPECT_EQ(Run(FileOf(3, {user})), kStatusListWritten);
  EXPECT_EQ(ReadFile(OutputFile()), "B07041962 Pat Sample, from Anytown, NY\r\n");
}

TEST_F(RecordStageTest, ReplacesAnExistingListKeepingItsPermissions) {
  WriteFile(OutputFile(), "old\r\n");
  // chmod sets the mode exactly, whatever the umask. 0604 lets others read but not the group,
  // which a newly created file would hardly get by chance, so finding it again means it was
  // carried over.
  chmod(OutputFile().c_str(), 0604);
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusListWritten);
  EXPECT_EQ(ReadFile(OutputFile()), "B07041962 Pat, from Reno, NV\r\n");
  struct stat status {};
  ASSERT_EQ(stat(OutputFile().c_str(), &status), 0);
  // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0604u);
}

TEST_F(RecordStageTest, ReplacesAnExistingListKeepingItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  WriteFile(OutputFile(), "old\r\n");
  // The two numbers differ so that an exchange of user and group would show. Numeric ids need no
  // matching account.
  ASSERT_EQ(chown(OutputFile().c_str(), 4321, 4322), 0);
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusListWritten);
  struct stat status {};
  ASSERT_EQ(stat(OutputFile().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 4322u);
}

TEST_F(RecordStageTest, ANewListGetsTheModeOfAnOrdinaryNewFile) {
  // An ordinary new file starts from 0666, and 0666 & ~027 is 0640. The umask belongs to the whole
  // process, so it is put back right after the run, before an assertion can leave the test early.
  const mode_t previous = umask(027);
  const int status_code = Run(FileOf(3, {User("PAT", "RENO NV")}));
  umask(previous);
  EXPECT_EQ(status_code, kStatusListWritten);
  struct stat status {};
  ASSERT_EQ(stat(OutputFile().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(RecordStageTest, AnExistingListIsReplacedUnderItsOwnSpelling) {
  WriteFile(OutputDirectory() / "today.bir", "old\r\n");
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusListWritten);
  // On a case-sensitive file system TODAY.BIR could appear beside today.bir, so the entries are
  // checked as well as the content.
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"today.bir"});
  EXPECT_EQ(ReadFile(OutputDirectory() / "today.bir"), "B07041962 Pat, from Reno, NV\r\n");
}

TEST_F(RecordStageTest, ALinkedListIsReplacedWhereTheLinkPoints) {
  WriteFile(dir.path() / "real.bir", "old\r\n");
  std::filesystem::create_symlink(dir.path() / "real.bir", OutputFile());
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusListWritten);
  // A rename onto the link's own name would turn it into a regular file and leave real.bir old, so
  // both the link and its target are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(OutputFile()));
  EXPECT_EQ(ReadFile(dir.path() / "real.bir"), "B07041962 Pat, from Reno, NV\r\n");
}

TEST_F(RecordStageTest, AMissingOutputDirectoryEndsInTheErrorTrapAfterTheUserFileIsOpened) {
  s.Config.OutputFilePath = (dir.path() / "missing" / "TODAY.BIR").string();
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusCannotCreateList);
  // A handle other than 0 shows that the user file was opened before the list could not be
  // created.
  EXPECT_NE(s.FileHandle, 0);
  EXPECT_EQ(s.End.ExitReason, "cannot create " + (dir.path() / "missing" / "TODAY.BIR").string() +
                                  ": No such file or directory");
  EXPECT_NE(s.Display.Screen.RowGlyphs(24).find("Error has occurred in NATALGEN."),
            std::string::npos);
}

TEST_F(RecordStageTest, AListThatIsADirectoryEndsInTheErrorTrap) {
  std::filesystem::create_directory(OutputFile());
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusCannotCreateList);
  EXPECT_EQ(s.End.ExitReason,
            "cannot replace " + OutputFile().string() + ": a directory, not a regular file");
  // The directory is still there, and no temporary file has been left beside it.
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

TEST_F(RecordStageTest, AReadOnlyListIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteFile(OutputFile(), "old\r\n");
  // A rename needs write permission on the directory, not on the file it replaces, so mode 0444
  // would not by itself stop the replacement.
  chmod(OutputFile().c_str(), 0444);
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusCannotCreateList);
  EXPECT_EQ(ReadFile(OutputFile()), "old\r\n");
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

TEST_F(RecordStageTest, TheEndShowsTheCompletionMessageAlone) {
  // Stale text inside the rows checked below, so that the test fails if the end of the run does
  // not clear it.
  s.Display.Screen.MoveTo(10, 12);
  s.Display.Screen.Write("left over");
  EXPECT_EQ(Run(FileOf(3, {User("PAT", "RENO NV")})), kStatusListWritten);
  for (int row = 6; row <= 23; ++row) {
    const std::string expected =
        row == 12 ? std::string(26, ' ') + "File output is complete." : std::string();
    // Each comparison skips the first glyph and takes the next 77. On row 12 that is 26 blanks,
    // the 24 characters of the message and 27 blanks.
    EXPECT_EQ(s.Display.Screen.RowGlyphs(row).substr(1, 77),
              expected + std::string(77 - expected.size(), ' '))
        << "row " << row;
  }
  EXPECT_EQ(CurrentColours(s.Display.Screen), std::make_pair(7, 0));
  EXPECT_TRUE(s.End.ExitReason.empty());
}

// Once the list is in place the run has done its work: a directory that cannot be synced
// after the rename is told on standard error, and the run ends as every written run does.
TEST_F(RecordStageTest, ADirectoryThatCannotBeSyncedAfterTheRenameIsToldAndTheRunSucceeds) {
  WriteFile(OutputFile(), "old\r\n");
  FailDirectorySyncs(EIO);
  ::testing::internal::CaptureStderr();
  const int status = Run(FileOf(3, {User("PAT", "RENO NV")}));
  const std::string told = ::testing::internal::GetCapturedStderr();
  // Cleared before the expectations, so that the forced failure does not reach the reads and later
  // tests.
  FailDirectorySyncs(0);
  EXPECT_EQ(status, kStatusListWritten);
  // Index 27 is the skipped first glyph plus the 26 blanks before the message.
  EXPECT_EQ(s.Display.Screen.RowGlyphs(12).substr(27, 24), "File output is complete.");
  EXPECT_EQ(s.Display.Screen.RowGlyphs(24).find("Error"), std::string::npos);
  EXPECT_EQ(told,
            "natalgen: TODAY.BIR is in place, but syncing its directory failed: Input/output "
            "error\n");
  EXPECT_EQ(Lines(), std::vector<std::string>{"B07041962 Pat, from Reno, NV"});
  EXPECT_EQ(OutputDirectoryEntries(), std::vector<std::string>{"TODAY.BIR"});
}

// A failed run whose named temporary file cannot be removed says which file is left.
TEST_F(RecordStageTest, ATemporaryFileLeftBehindIsNamedWithTheFailure) {
  WriteFile(OutputFile(), "old\r\n");
  // A nameless temporary file would leave no directory entry to find, so the run is made to use a
  // named one.
  RefuseNamelessFiles(true);
  FailRemovals(EIO);
  // The read has to fail partway, after the temporary file exists. The limit is 614400 bytes, so
  // the 1000 records reach it only if each takes more than 614 bytes.
  FailReadsPast(600 * 1024, EACCES);
  fixtures::UserFile file;
  file.version = 3;
  file.synthetic_records = 1000;
  fixtures::WriteUserFile(file, (dir.path() / "ALLUSERS.DAT").string());
  const int status = RunOn((dir.path() / "ALLUSERS.DAT").string(), 3);
  FailRemovals(0);
  RefuseNamelessFiles(false);
  EXPECT_EQ(status, kStatusInputOutput);
  const std::vector<std::string> entries = OutputDirectoryEntries();
  // The old list and the leftover file. entries[0] is taken to be the leftover, so its name has to
  // come before TODAY.BIR in the order the helper returns.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(
      s.End.ExitReason.find("; the temporary file " + (OutputDirectory() / entries[0]).string() +
                            " could not be removed: Input/output error"),
      std::string::npos)
      << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()), "old\r\n");
}

}  // namespace
}  // namespace natalgen::testing
