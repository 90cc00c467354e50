// The extended attributes of an existing list, its POSIX ACL among them: the new list has
// them too, given to the renamed file, or, where this user cannot give them to a new file,
// kept by writing the list over in place.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> AttributesOf(const fs::path& path) {
  std::map<std::string, std::string> attributes;
  std::string names(65536, '\0');
  const ssize_t size = llistxattr(path.c_str(), names.data(), names.size());
  for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
    const std::string name(names.data() + at);
    std::string value(65536, '\0');
    const ssize_t length = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    attributes[name] = value;
    at += name.size() + 1;
  }
  return attributes;
}

bool SetAttribute(const fs::path& path, const std::string& name, const std::string& value) {
  return setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

ino_t InodeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_ino;
}

bool IsNewList(const fs::path& path) {
  return ReadBytes(path).rfind("B01081930 Synthetic User 1, from ", 0) == 0;
}

class ListAttributes : public ::testing::Test {
 protected:
  ListAttributes() : board_(20) {}
  fs::path List() const { return board_.out() / "TODAY.BIR"; }
  ChildEnd Run(bool check, bool unprivileged = false) {
    ChildOptions options = board_.Options();
    options.unprivileged = unprivileged;
    if (check) options.arguments.insert(options.arguments.begin(), "--check");
    return RunToEnd(NATALGEN_BINARY, options);
  }

  // Runs natalgen: the list must be a new file of mode 0640 with these attributes alone.
  void ExpectRenamedAs(ino_t old_inode, const std::map<std::string, std::string>& attributes) {
    const ChildEnd end = Run(/*check=*/false);
    EXPECT_EQ(end.code, 0) << end.standard_error;
    EXPECT_TRUE(IsNewList(List()));
    EXPECT_NE(InodeOf(List()), old_inode) << "not replaced by a rename";
    EXPECT_EQ(AttributesOf(List()), attributes);
    struct stat status {};
    ASSERT_EQ(stat(List().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
  }

  FaultBoard board_;
};

// A list of mode 0640 that the board's user may read through its ACL is still readable so
// after the run, and keeps its other attributes too.
TEST_F(ListAttributes, AreGivenToTheRenamedList) {
  chmod(List().c_str(), 0640);
  if (std::system(("setfacl -m u:nobody:r '" + List().string() + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no setfacl (the acl package), or this file system refuses ACLs";
  }
  if (!SetAttribute(List(), "user.natalgen", "kept")) {
    GTEST_SKIP() << "this file system refuses user attributes";
  }
  if (geteuid() == 0) {
    ASSERT_TRUE(SetAttribute(List(), "trusted.natalgen", "kept too"));
  }
  const std::map<std::string, std::string> before = AttributesOf(List());
  ASSERT_EQ(before.count("system.posix_acl_access"), 1u);
  const ino_t inode = InodeOf(List());

  const ChildEnd checked = Run(/*check=*/true);
  EXPECT_NE(checked.standard_output.find("a real run would replace it"), std::string::npos)
      << checked.standard_output;
  ExpectRenamedAs(inode, before);
  EXPECT_TRUE(board_.Leftovers().empty());
}

// An attribute that only a privileged user may give (security.) stays on the list by
// writing it in place, when the run is not privileged.
TEST_F(ListAttributes, OneTheRunCannotGiveIsKeptByWritingInPlace) {
  const uid_t user = UnprivilegedUser();
  if (user == static_cast<uid_t>(-1)) GTEST_SKIP() << "running as another user needs root";
  ASSERT_EQ(chown(List().c_str(), user, user), 0);
  if (!SetAttribute(List(), "security.natalgen", "kept")) {
    GTEST_SKIP() << "this file system refuses security attributes";
  }
  const std::map<std::string, std::string> before = AttributesOf(List());
  const ino_t inode = InodeOf(List());

  const ChildEnd checked = Run(/*check=*/true, /*unprivileged=*/true);
  EXPECT_NE(checked.standard_output.find(
                "a real run would write it over in place (its extended attributes could not be "
                "kept)"),
            std::string::npos)
      << checked.standard_output;
  const ChildEnd end = Run(/*check=*/false, /*unprivileged=*/true);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_TRUE(IsNewList(List()));
  EXPECT_EQ(InodeOf(List()), inode);
  EXPECT_EQ(AttributesOf(List()), before);
  EXPECT_TRUE(board_.Leftovers().empty());
}

// A default ACL on the directory giving another user rwx: a list that had no ACL gets none,
// though a new file there takes one, and nothing else of it changes.
TEST_F(ListAttributes, AnAclFromTheDirectoryIsNotGivenToTheRenamedList) {
  chmod(List().c_str(), 0640);
  if (std::system(
          ("setfacl -d -m u:nobody:rwx '" + board_.out().string() + "' 2>/dev/null").c_str()) !=
      0) {
    GTEST_SKIP() << "no setfacl (the acl package), or this file system refuses ACLs";
  }
  if (!SetAttribute(List(), "user.natalgen", "kept")) {
    GTEST_SKIP() << "this file system refuses user attributes";
  }
  const std::map<std::string, std::string> before = AttributesOf(List());
  ASSERT_EQ(before.count("system.posix_acl_access"), 0u);
  const std::string tree = TreeListing(board_.root(), {"OUT/TODAY.BIR"});
  const ino_t inode = InodeOf(List());

  ExpectRenamedAs(inode, before);
  EXPECT_EQ(TreeListing(board_.root(), {"OUT/TODAY.BIR"}), tree);
}

// Where no list was, the new one is what any new file there is: the directory's default
// ACL, with the permissions it gives a file made with 0666 (the umask does not count).
TEST_F(ListAttributes, ANewListGetsWhatTheDirectoryGivesAnyNewFile) {
  fs::remove(List());
  if (std::system(
          ("setfacl -d -m u:nobody:rwx,m::rwx,o::r '" + board_.out().string() + "' 2>/dev/null")
              .c_str()) != 0) {
    GTEST_SKIP() << "no setfacl (the acl package), or this file system refuses ACLs";
  }
  const mode_t umask_before = umask(022);
  const ChildEnd end = Run(/*check=*/false);
  const int any = open((board_.out() / "ANY.NEW").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  umask(umask_before);
  ASSERT_GE(any, 0);
  close(any);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_TRUE(IsNewList(List()));
  EXPECT_EQ(AttributesOf(List()), AttributesOf(board_.out() / "ANY.NEW"));
  struct stat list {};
  struct stat any_new {};
  ASSERT_EQ(stat(List().c_str(), &list), 0);
  ASSERT_EQ(stat((board_.out() / "ANY.NEW").c_str(), &any_new), 0);
  EXPECT_EQ(list.st_mode & 07777, any_new.st_mode & 07777);
}

}  // namespace
}  // namespace natalgen::testing
