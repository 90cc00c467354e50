#include "dos/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "dos/text_file.h"
#include "support/placement_calls.h"
#include "support/temp_dir.h"

namespace natalgen::dos {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// The iterator leaves out "." and ".." but counts hidden names, so a directory with only the
// target gives 1 and a dot-named temporary file beside it gives 2.
std::size_t EntryCount(const std::filesystem::path& directory) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory),
                                                std::filesystem::directory_iterator()));
}

TEST(ReplacementFile, TheTargetChangesOnlyAtCommit) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "TODAY.BIR";
  WriteFile(target, "old\r\n");
  ReplacementFile file;
  file.Begin(target.string());
  EXPECT_TRUE(file.IsOpen());
  // These lines come to 228,890 bytes, far more than a few-kilobyte stream buffer. A writer
  // working directly on the target would already have changed it at the check below.
  for (int i = 0; i < 20000; ++i) file.WriteLines("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(ReadFile(target), "old\r\n");
  // The list being built has no name yet.
  EXPECT_EQ(EntryCount(dir.path()), 1u);
  file.Commit();
  EXPECT_FALSE(file.IsOpen());
  const std::string written = ReadFile(target);
  EXPECT_EQ(written.substr(0, 16), "line 0\r\nline 1\r\n");
  // The last line is 12 bytes long: "line " is 5, "19999" is 5 and the line end 2. With the first
  // 16 bytes this shows that neither end of the list was lost.
  EXPECT_EQ(written.substr(written.size() - 12), "line 19999\r\n");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
  file.Abandon();  // nothing left to abandon
  // An Abandon after a Commit must not touch the file that is now in place.
  EXPECT_EQ(ReadFile(target), written);
}

TEST(ReplacementFile, AbandoningLeavesTheTargetAndNoTemporaryFile) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "TODAY.BIR";
  WriteFile(target, "old\r\n");
  {
    ReplacementFile abandoned;
    abandoned.Begin(target.string());
    abandoned.WriteLines("new\r\n");
    abandoned.Abandon();
    EXPECT_FALSE(abandoned.IsOpen());
  }
  {
    // The block ends with the file still open, so here the destructor has to do what Abandon did
    // above.
    ReplacementFile destroyed;
    destroyed.Begin(target.string());
    destroyed.WriteLines("new\r\n");
  }
  EXPECT_EQ(ReadFile(target), "old\r\n");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(ReplacementFile, ADirectoryThatIsNotThereCannotBeBegun) {
  ScopedTempDir dir;
  const std::string target = (dir.path() / "none" / "TODAY.BIR").string();
  ReplacementFile file;
  try {
    file.Begin(target);
    FAIL() << "Begin succeeded";
  } catch (const TextFileError& error) {
    // The whole text is compared, since it has to carry both the path and the system's reason.
    EXPECT_EQ(std::string(error.what()), "cannot create " + target + ": No such file or directory");
  }
  EXPECT_FALSE(file.IsOpen());
}

TEST(ReplacementFile, ACommitThatCannotReplaceTheTargetFailsAndLeavesNoTemporaryFile) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "TODAY.BIR";
  ReplacementFile file;
  file.Begin(target.string());
  file.WriteLines("new\r\n");
  // Something else takes the name while the list is written.
  std::filesystem::create_directory(target);
  // With an entry inside, the directory cannot be replaced by a rename, nor cleared away as an
  // empty one.
  WriteFile(target / "inside", "");
  try {
    file.Commit();
    FAIL() << "Commit succeeded";
  } catch (const TextFileError& error) {
    // Searching backwards from position 0 makes this a test of the beginning only. The system's
    // reason after the colon is left open.
    EXPECT_EQ(std::string(error.what()).rfind("cannot replace " + target.string() + ": ", 0), 0u)
        << error.what();
  }
  file.Abandon();
  // The one entry is the directory that took the name; the count does not go down into it.
  EXPECT_EQ(EntryCount(dir.path()), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(target));
}

// A run killed part-way (a schedule's time limit, Ctrl-C, a hang-up) leaves the old list
// and no temporary file behind, and still dies of the signal.
TEST(ReplacementFile, AnEndingSignalRemovesTheUnfinishedFile) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    ScopedTempDir dir;
    const std::filesystem::path target = dir.path() / "TODAY.BIR";
    WriteFile(target, "old\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ReplacementFile file;
      file.Begin(target.string());
      file.WriteLines("new\r\n");
      // The signal is delivered before raise returns, so _exit(0) is reached only if it did not
      // end the process. The parent then sees a normal exit and the check fails. No destructor
      // runs on either way out, so the clean-up cannot come from there.
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(ReadFile(target), "old\r\n");
    EXPECT_EQ(EntryCount(dir.path()), 1u) << signal_number;
  }
}

// A list written earlier in the same process does not make a later, unfinished one count
// as written.
TEST(ReplacementFile, AnEndingSignalAfterAnEarlierListStillRemovesTheNewOne) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "TODAY.BIR";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplacementFile earlier;
    earlier.Begin(target.string());
    earlier.WriteLines("first\r\n");
    // This Commit creates the target, so the parent must find the first list whole and nothing of
    // the second.
    earlier.Commit();
    ReplacementFile later;
    later.Begin(target.string());
    later.WriteLines("second\r\n");
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadFile(target), "first\r\n");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

// A set, because the order in which a directory is read is not specified.
std::set<std::string> Entries(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Temporary files that runs of this user left behind, and that no live run holds, go with
// the next run; another user's, a live run's and other names stay.
TEST(ReplacementFile, ARunRemovesTheStaleTemporaryFilesOfItsUser) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "TODAY.BIR";
  WriteFile(target, "old\r\n");
  // Each name differs from a stale temporary file in one point: Held01 is locked below, long123
  // has seven characters at the end and abc three instead of six, OTHER.BIR is another target, and
  // the last one has no leading dot.
  std::set<std::string> staying = {"TODAY.BIR",      ".TODAY.BIR.Held01", ".TODAY.BIR.long123",
                                   ".TODAY.BIR.abc", ".OTHER.BIR.Stale2", "TODAY.BIR.Stale3"};
  for (const std::string& name : staying) {
    if (name != "TODAY.BIR") WriteFile(dir.path() / name, "");
  }
  WriteFile(dir.path() / ".TODAY.BIR.Stale1", "");
  WriteFile(dir.path() / ".TODAY.BIR.0ther9", "");
  // flock belongs to the open file, not to the process, so this lock also stands against a second
  // open from this same process, as a live run's would.
  const int live_run = open((dir.path() / ".TODAY.BIR.Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(live_run, LOCK_EX), 0);
  // Giving a file to another user takes root's rights, so the other user's file is tried only
  // then.
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    const uid_t other = nobody != nullptr ? nobody->pw_uid : 65534;
    WriteFile(dir.path() / ".TODAY.BIR.Nobody", "");
    ASSERT_EQ(chown((dir.path() / ".TODAY.BIR.Nobody").c_str(), other, other), 0);
    staying.insert(".TODAY.BIR.Nobody");
  }

  ReplacementFile file;
  file.Begin(target.string());
  file.WriteLines("new\r\n");
  EXPECT_EQ(file.Commit(), "");
  // The lock is held until after Commit, so the file counts as in use through the whole run.
  close(live_run);
  EXPECT_EQ(Entries(dir.path()), staying);
  EXPECT_EQ(ReadFile(target), "new\r\n");
}

// Replaces the list at target (the one file of dir) while fail makes a call fail (fail(0)
// lets it succeed again): the old file must be written over in place.
void ExpectWrittenInPlaceWhileFailing(const ScopedTempDir& dir, const std::filesystem::path& target,
                                      void (*fail)(int)) {
  struct stat before {};
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  fail(EPERM);
  ReplacementFile file;
  file.Begin(target.string());
  fail(0);
  file.WriteLines("new\r\n");
  EXPECT_EQ(file.Commit(), "");
  struct stat after {};
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(target), "new\r\n");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"TODAY.BIR"});
}

// An attribute that the new file turns out not to take (the privilege, or a file system
// that refuses it) is kept by writing the old file over in place.
TEST(ReplacementFile, AnAttributeTheNewFileRefusesIsKeptByWritingInPlace) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "TODAY.BIR";
  WriteFile(target, "old\r\n");
  if (setxattr(target.c_str(), "user.natalgen", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system refuses user attributes";
  }
  ExpectWrittenInPlaceWhileFailing(dir, target, testing::FailAttributeWrites);
  char value[8] = {};
  EXPECT_EQ(getxattr(target.c_str(), "user.natalgen", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "kept");
}

// An ACL that the new file took from its directory's default ACL and cannot be rid of
// (taking it away fails) would let others read the list: the old file is written over in
// place instead, and keeps having none.
TEST(ReplacementFile, AnInheritedAclThatCannotBeTakenAwayIsAvoidedByWritingInPlace) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "TODAY.BIR";
  WriteFile(target, "old\r\n");
  if (std::system(
          ("setfacl -d -m u:nobody:rwx '" + dir.path().string() + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no setfacl (the acl package), or this file system refuses ACLs";
  }
  ExpectWrittenInPlaceWhileFailing(dir, target, testing::FailAttributeRemovals);
  EXPECT_LT(getxattr(target.c_str(), "system.posix_acl_access", nullptr, 0), 0);
}

// The destructor resets both switches even when a test stops early, so the next test starts with
// normal calls. Its body runs before dir_ is destroyed, so removals work again by then.
class NamedTemporary : public ::testing::Test {
 protected:
  NamedTemporary() { testing::RefuseNamelessFiles(true); }
  ~NamedTemporary() override {
    testing::FailRemovals(0);
    testing::RefuseNamelessFiles(false);
  }
  ScopedTempDir dir_;
};

// Where files without a name cannot be made, the list is built under a temporary name,
// which goes at the end as before.
TEST_F(NamedTemporary, IsRenamedAtCommitAndRemovedWhenAbandoned) {
  const std::filesystem::path target = dir_.path() / "TODAY.BIR";
  WriteFile(target, "old\r\n");
  {
    ReplacementFile abandoned;
    abandoned.Begin(target.string());
    abandoned.WriteLines("abandoned\r\n");
    EXPECT_EQ(EntryCount(dir_.path()), 2u);
    EXPECT_EQ(abandoned.Abandon(), "");
  }
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"TODAY.BIR"});
  ReplacementFile file;
  file.Begin(target.string());
  file.WriteLines("new\r\n");
  EXPECT_EQ(file.Commit(), "");
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"TODAY.BIR"});
  EXPECT_EQ(ReadFile(target), "new\r\n");
}

// A temporary file that cannot be removed is named, for standard error.
TEST_F(NamedTemporary, ThatCannotBeRemovedIsNamed) {
  const std::filesystem::path target = dir_.path() / "TODAY.BIR";
  ReplacementFile file;
  file.Begin(target.string());
  file.WriteLines("new\r\n");
  // Switched on after the writing, so that only the removal in Abandon is hit.
  testing::FailRemovals(EIO);
  const std::string told = file.Abandon();
  testing::FailRemovals(0);
  std::set<std::string> left = Entries(dir_.path());
  // No target was created in this test, so the single name left is the temporary file's, whatever
  // its random ending.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(told, "the temporary file " + (dir_.path() / *left.begin()).string() +
                      " could not be removed: Input/output error");
  EXPECT_EQ(file.Abandon(), "");  // told once
}

}  // namespace
}  // namespace natalgen::dos
