// Faults at the output directory while TODAY.BIR is written: each ends in the error trap,
// with the status of a list that could not be written to the end (74) or put in place
// (73), and leaves the earlier TODAY.BIR as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotCreateStatus = 73;
constexpr int kInputOutputStatus = 74;

TEST(OutputFaults, FileSizeLimitReachedMidFile) {
  FaultBoard board(3000);  // some 150 KB of lines
  ChildOptions options = board.Options();
  options.file_size_limit = 32 * 1024;
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_EQ(end.code, kInputOutputStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("natalgen: cannot write"), std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board.Leftovers().empty()) << board.Leftovers().front();
}

TEST(OutputFaults, SmallFileSystemFillsUpMidFile) {
  FaultBoard board(3000);
  const fs::path out = board.out();
  SmallFileSystem small(out, "0777");
  if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
  WriteBytes(out / "TODAY.BIR", kEarlierList);

  ChildEnd end = RunToEnd(NATALGEN_BINARY, board.Options());
  EXPECT_EQ(end.code, kInputOutputStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("No space left on device"), std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(out / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board.Leftovers().empty()) << board.Leftovers().front();
}

// A file system without a free inode (tmpfs counts them): the list's temporary file
// cannot be made, which is a full disk, not a list that may not be put there.
TEST(OutputFaults, NoFreeInodeIsAFullDisk) {
  // Mounted in a mount namespace of this test's own, which goes with the test.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no mount namespace of its own here";
  FaultBoard board(50);
  const fs::path out = board.out();
  fs::remove_all(out);
  fs::create_directory(out);
  if (mount("tmpfs", out.c_str(), "tmpfs", 0, "size=1m,nr_inodes=3,mode=0777") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  WriteBytes(out / "TODAY.BIR", kEarlierList);
  for (int i = 0;; ++i) {
    const int fd = open((out / ("FILL" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) {
      ASSERT_EQ(errno, ENOSPC);
      break;
    }
    close(fd);
  }
  const std::string before = TreeListing(board.root(), {"NATALGEN.ERR"});

  ChildEnd end = RunToEnd(NATALGEN_BINARY, board.Options());
  EXPECT_EQ(end.code, kInputOutputStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("No space left on device"), std::string::npos)
      << end.standard_error;
  EXPECT_EQ(TreeListing(board.root(), {"NATALGEN.ERR"}), before);
  umount2(out.c_str(), MNT_DETACH);
}

// A board whose run lasts: its users are followed by many empty records, so that the run
// can be held still once it has created its temporary file in OUT\.
class OutputDirectoryChanges : public ::testing::Test {
 protected:
  OutputDirectoryChanges() : board_(500) { board_.MakeRunsLong(400000); }

  // Starts the run and holds it at the creation of its temporary file.
  ChildRun& StartAndHold(bool unprivileged = false) {
    ChildOptions options = board_.Options();
    options.unprivileged = unprivileged;
    options.stop_on_create = board_.out();
    run_.emplace(NATALGEN_BINARY, options);
    return *run_;
  }

  FaultBoard board_;
  std::optional<ChildRun> run_;
};

TEST_F(OutputDirectoryChanges, RemovedDuringTheRun) {
  ChildRun& run = StartAndHold();
  ASSERT_TRUE(run.Stopped()) << "the run ended before OUT could be removed";
  fs::remove_all(board_.out());
  ChildEnd end = run.Wait();
  EXPECT_EQ(end.code, kCannotCreateStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("natalgen: "), std::string::npos);
  EXPECT_FALSE(fs::exists(board_.out())) << "the output directory came back";
}

// The list goes to the directory that was looked at when the run began, wherever that
// directory is by the end: nothing can swap it for another in between.
TEST_F(OutputDirectoryChanges, MovedAwayDuringTheRun) {
  ChildRun& run = StartAndHold();
  ASSERT_TRUE(run.Stopped()) << "the run ended before OUT could be moved";
  const fs::path moved = board_.root() / "MOVED";
  fs::rename(board_.out(), moved);
  fs::create_directory(board_.out());
  ChildEnd end = run.Wait();
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(moved / "TODAY.BIR").rfind("B01081930 Synthetic User 1, from ", 0), 0u);
  EXPECT_TRUE(fs::is_empty(board_.out()));
  EXPECT_EQ(std::distance(fs::directory_iterator(moved), fs::directory_iterator()), 1);
}

TEST_F(OutputDirectoryChanges, MadeReadOnlyDuringTheRun) {
  // The list is the running user's own, so that it is replaced by a rename.
  const uid_t user = UnprivilegedUser();
  if (user != static_cast<uid_t>(-1)) {
    ASSERT_EQ(chown((board_.out() / "TODAY.BIR").c_str(), user, user), 0);
  }
  ChildRun& run = StartAndHold(/*unprivileged=*/true);
  ASSERT_TRUE(run.Stopped()) << "the run ended before OUT could be made read-only";
  chmod(board_.out().c_str(), 0555);
  ChildEnd end = run.Wait();
  chmod(board_.out().c_str(), 0777);
  EXPECT_EQ(end.code, kCannotCreateStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("Permission denied"), std::string::npos) << end.standard_error;
  EXPECT_EQ(ReadBytes(board_.out() / "TODAY.BIR"), kEarlierList);
}

}  // namespace
}  // namespace natalgen::testing
