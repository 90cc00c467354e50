// The whole program on boards where TODAY.BIR is not a plain file in a directory the run
// may write: links planted by someone else, files the list is shared with, directories the
// run may not write, and a disk too small for the new list.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotCreateStatus = 73;
constexpr int kInputOutputStatus = 74;
const std::string kFirstNewLine = "B01081930 Synthetic User 1, from Springfield, IL\r\n";

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

bool IsNewList(const std::string& bytes) { return bytes.rfind(kFirstNewLine, 0) == 0; }

class ListPlacement : public ::testing::Test {
 protected:
  ListPlacement() : board_(20) {}

  fs::path List() const { return board_.out() / "TODAY.BIR"; }

  // Runs that switch to an unprivileged user need the tests to run as root.
  bool CanSwitchUser() const { return UnprivilegedUser() != static_cast<uid_t>(-1); }

  ChildEnd Run(bool unprivileged = false) {
    ChildOptions options = board_.Options();
    options.unprivileged = unprivileged;
    return RunToEnd(NATALGEN_BINARY, options);
  }

  FaultBoard board_;
};

// A link at TODAY.BIR that the board's user planted is not followed by another user's run:
// the run names the link and its owner and touches nothing.
TEST_F(ListPlacement, ALinkOfAnotherUserIsNotFollowed) {
  if (!CanSwitchUser()) GTEST_SKIP() << "giving a link to another user needs root";
  const fs::path precious = board_.root() / "PRECIOUS";
  WriteBytes(precious, "precious\n");
  fs::remove(List());
  fs::create_symlink(precious, List());
  ASSERT_EQ(lchown(List().c_str(), UnprivilegedUser(), UnprivilegedUser()), 0);

  ChildEnd end = Run();
  EXPECT_EQ(end.code, kCannotCreateStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("natalgen: cannot replace " + List().string() +
                                    ": a symbolic link owned by nobody"),
            std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(precious), "precious\n");
  EXPECT_TRUE(fs::is_symlink(List()));
  EXPECT_TRUE(board_.Leftovers().empty());
}

// An unprivileged run follows its own links and root's, and refuses a third user's link to
// what that user does not own.
TEST_F(ListPlacement, AnUnprivilegedRunFollowsItsOwnLinksAndRoots) {
  if (!CanSwitchUser()) GTEST_SKIP() << "running as another user needs root";
  constexpr uid_t kThirdUser = 1;  // daemon: neither root nor the run's user
  const fs::path lists = board_.root() / "LISTS";
  fs::create_directory(lists);
  ASSERT_EQ(chown(lists.c_str(), UnprivilegedUser(), UnprivilegedUser()), 0);
  fs::remove(List());
  fs::create_symlink(lists / "today.bir", List());
  ASSERT_EQ(lchown(List().c_str(), kThirdUser, kThirdUser), 0);

  ChildEnd refused = Run(/*unprivileged=*/true);
  EXPECT_EQ(refused.code, kCannotCreateStatus) << refused.standard_error;
  EXPECT_NE(refused.standard_error.find("a symbolic link owned by daemon (uid 1)"),
            std::string::npos)
      << refused.standard_error;
  EXPECT_TRUE(fs::is_empty(lists));

  for (const uid_t owner : {UnprivilegedUser(), uid_t{0}}) {
    SCOPED_TRACE(owner);
    fs::remove(lists / "today.bir");
    ASSERT_EQ(lchown(List().c_str(), owner, owner), 0);
    ChildEnd followed = Run(/*unprivileged=*/true);
    EXPECT_EQ(followed.code, 0) << followed.standard_error;
    EXPECT_TRUE(IsNewList(ReadBytes(lists / "today.bir")));
    EXPECT_TRUE(fs::is_symlink(List()));
  }
}

// Whatever a link leads to, only a regular file is replaced.
TEST_F(ListPlacement, ALinkToAFifoIsRefusedAndTheFifoStays) {
  const fs::path pipe = board_.root() / "PIPE";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  fs::remove(List());
  fs::create_symlink(pipe, List());
  ChildEnd end = Run();
  EXPECT_EQ(end.code, kCannotCreateStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find(pipe.string() + ": a FIFO, not a regular file"),
            std::string::npos)
      << end.standard_error;
  EXPECT_TRUE(S_ISFIFO(StatusOf(pipe).st_mode));
}

// A board that keeps the list under a second name as well sees the new list under both.
TEST_F(ListPlacement, AHardLinkedListIsNewUnderBothNames) {
  const fs::path also = board_.root() / "ALSO.BIR";
  fs::create_hard_link(List(), also);
  ChildEnd end = Run();
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_TRUE(IsNewList(ReadBytes(also)));
  EXPECT_EQ(StatusOf(also).st_ino, StatusOf(List()).st_ino);
  EXPECT_TRUE(board_.Leftovers().empty());
}

// A user who may write the list but not its directory still gets the list written, into
// the same file.
TEST_F(ListPlacement, AWritableListInADirectoryThatIsNotIsWrittenInPlace) {
  if (!CanSwitchUser()) GTEST_SKIP() << "permissions do not bind the superuser";
  const ino_t inode = StatusOf(List()).st_ino;
  chmod(board_.out().c_str(), 0755);
  ChildEnd end = Run(/*unprivileged=*/true);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_TRUE(IsNewList(ReadBytes(List())));
  EXPECT_EQ(StatusOf(List()).st_ino, inode);
  EXPECT_TRUE(board_.Leftovers().empty());
}

// A list of another owner keeps its owner, which a rename by this user could not.
TEST_F(ListPlacement, AListOfAnotherOwnerKeepsItsOwner) {
  if (!CanSwitchUser()) GTEST_SKIP() << "running as another user needs root";
  const struct stat before = StatusOf(List());
  ChildEnd end = Run(/*unprivileged=*/true);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_TRUE(IsNewList(ReadBytes(List())));
  const struct stat after = StatusOf(List());
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

// Written in place, the list is built in TMPDIR first, and a disk without room for it
// fails before the old list is touched.
TEST_F(ListPlacement, AFullDiskFailsBeforeTheOldListIsWrittenOver) {
  if (!CanSwitchUser()) GTEST_SKIP() << "mounting a small file system needs root";
  FaultBoard board(3000);  // some 150 KB of lines
  const fs::path out = board.out();
  SmallFileSystem small(out, "0755");
  if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
  WriteBytes(out / "TODAY.BIR", kEarlierList);
  chmod((out / "TODAY.BIR").c_str(), 0666);
  const fs::path temporary = board.root() / "TMP";
  fs::create_directory(temporary);
  chmod(temporary.c_str(), 0777);

  ChildOptions options = board.Options();
  options.unprivileged = true;
  options.environment["TMPDIR"] = temporary.string();
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_EQ(end.code, kInputOutputStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("No space left on device"), std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(out / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(fs::is_empty(temporary));
  EXPECT_TRUE(board.Leftovers().empty());
}

}  // namespace
}  // namespace natalgen::testing
