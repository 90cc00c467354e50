// What a board user can leave for a run that stays root's: a link in a directory of his, a
// link that a directory others may write holds, a link whose text ends in "/", a list on a
// pseudo file system, and a second name for one of root's files where the kernel does not
// protect hard links. Root's files stay as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/rights_tree.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSecret = "root's own\n";

struct LinkCase {
  const char* name;
  // Makes the list's directory (the board's OUT/, root's) and plants TODAY.BIR there;
  // returns the file of root's it must not change.
  std::function<fs::path(const RightsTree&)> plant;
  int status;
  const char* said;
};
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

fs::path SecretOfRoot(const RightsTree& tree) {
  const fs::path secret = tree.root() / "SECRET";
  WriteBytes(secret, kSecret);
  chmod(secret.c_str(), 0600);
  return secret;
}

void LinkAs(const fs::path& to, const fs::path& at, const User& owner) {
  fs::remove_all(at);
  fs::create_symlink(to, at);
  Own(at, owner, 0);
}

class RootLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(RootLinks, AreRefusedWithRootsFilesUntouched) {
  SKIP_UNLESS_ROOT();
  const LinkCase& c = GetParam();
  const RightsTree tree(kRoot);
  const fs::path secret = c.plant(tree);
  const auto before = TreeListing(tree.root());
  const ChildEnd end = tree.Run({"C:\\BBS\\OUT\\"});
  EXPECT_EQ(end.code, c.status) << end.standard_error;
  EXPECT_NE(end.standard_error.find(c.said), std::string::npos) << end.standard_error;
  EXPECT_EQ(ReadBytes(secret), kSecret);
  EXPECT_EQ(TreeListing(tree.root()), before);
}

const User& Nobody() {
  static const User nobody = UserOf(Owner::kNobody);
  return nobody;
}

INSTANTIATE_TEST_SUITE_P(
    Planted, RootLinks,
    ::testing::Values(
        // Root's own link, moved by the board user into his TODAY directory.
        LinkCase{"RootsLinkInTheBoardUsersDirectory",
                 [](const RightsTree& tree) {
                   const fs::path secret = SecretOfRoot(tree);
                   Own(tree.out(), Nobody(), 0755);
                   LinkAs(secret, tree.out() / "TODAY.BIR", kRoot);
                   return secret;
                 },
                 73, "in a directory of nobody"},
        // One of root's links that leads to nothing: a list would be made where he chose.
        LinkCase{"RootsLinkToNothingInTheBoardUsersDirectory",
                 [](const RightsTree& tree) {
                   Own(tree.out(), Nobody(), 0755);
                   LinkAs(tree.root() / "NEW", tree.out() / "TODAY.BIR", kRoot);
                   return SecretOfRoot(tree);
                 },
                 73, "in a directory of nobody"},
        // A directory of root's that others may write, through its mode or an ACL: a link
        // of his to a file of his is no longer enough.
        LinkCase{"HisLinkInRootsWorldWritableDirectory",
                 [](const RightsTree& tree) {
                   chmod(tree.out().c_str(), 0777);
                   const fs::path his = tree.root() / "HIS";
                   WriteBytes(his, kSecret);
                   Own(his, Nobody(), 0644);
                   LinkAs(his, tree.out() / "TODAY.BIR", Nobody());
                   return his;
                 },
                 73, "in a directory of root (uid 0) that others may write"},
        LinkCase{"HisLinkInADirectoryAnAclLetsHimWrite",
                 [](const RightsTree& tree) {
                   const fs::path his = tree.root() / "HIS";
                   WriteBytes(his, kSecret);
                   Own(his, Nobody(), 0644);
                   LinkAs(his, tree.out() / "TODAY.BIR", Nobody());
                   const std::string command =
                       "setfacl -m u:nobody:rwx '" + tree.out().string() + "'";
                   EXPECT_EQ(std::system(command.c_str()), 0);
                   return his;
                 },
                 73, "in a directory of root (uid 0) that others may write"},
        // A link text ending in "/" leads only to a directory, whoever owns it.
        LinkCase{"ALinkEndingInASlashToAFile",
                 [](const RightsTree& tree) {
                   const fs::path secret = SecretOfRoot(tree);
                   LinkAs(secret.string() + "/", tree.out() / "TODAY.BIR", kRoot);
                   return secret;
                 },
                 73, "whose text ends in \"/\""},
        // The kernel's own files are no place for a list.
        LinkCase{"AListOnAPseudoFileSystem",
                 [](const RightsTree& tree) {
                   LinkAs("/proc/self/comm", tree.out() / "TODAY.BIR", kRoot);
                   return SecretOfRoot(tree);
                 },
                 73, "on proc, a pseudo file system"}));

// The same layouts with the link and what it leads to the directory's owner's: followed.
TEST(RootLinks, AreFollowedWhereTheyAndWhatTheyLeadToAreTheDirectoryOwners) {
  SKIP_UNLESS_ROOT();
  const RightsTree tree(kRoot);
  Own(tree.out(), Nobody(), 0755);
  const fs::path his = tree.out() / "HIS.BIR";
  WriteBytes(his, kEarlierList);
  Own(his, Nobody(), 0644);
  LinkAs("HIS.BIR", tree.out() / "TODAY.BIR", Nobody());
  const ChildEnd end = tree.Run({"C:\\BBS\\OUT\\"});
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_NE(ReadBytes(his).find("Board Member"), std::string::npos);
}

// A run in a private mount namespace where fs.protected_hardlinks reads 0, as the kernel
// has it by default: the argument list of /usr/bin/unshare around the program's.
std::vector<std::string> WhereHardLinksAreUnprotected(const fs::path& zero,
                                                      const std::vector<std::string>& run) {
  std::string command = "/bin/mount --bind '" + zero.string() +
                        "' /proc/sys/fs/protected_hardlinks && exec \"$0\" \"$@\"";
  std::vector<std::string> arguments = {"--mount", "/bin/sh", "-c", command, NATALGEN_BINARY};
  arguments.insert(arguments.end(), run.begin(), run.end());
  return arguments;
}

TEST(RootLinks, AFileOfSeveralNamesIsReplacedOnlyByARename) {
  SKIP_UNLESS_ROOT();
  const RightsTree tree(kRoot);
  const fs::path zero = tree.root() / "zero";
  WriteBytes(zero, "0\n");
  const fs::path secret = SecretOfRoot(tree);
  fs::remove(tree.out() / "TODAY.BIR");
  fs::create_hard_link(secret, tree.out() / "TODAY.BIR");

  ChildOptions options;
  options.directory = tree.board();
  options.environment = {{"NATALGEN_DRIVES", "C=" + tree.root().string()}};
  options.time_limit = std::chrono::seconds(20);
  options.arguments = {"--mount", "/bin/sh", "-c",
                       "/bin/mount --bind '" + zero.string() +
                           "' /proc/sys/fs/protected_hardlinks && /bin/cat "
                           "/proc/sys/fs/protected_hardlinks"};
  const ChildEnd probe = RunToEnd("/usr/bin/unshare", options);
  if (probe.code != 0 || probe.standard_output != "0\n") {
    GTEST_SKIP() << "no private mount namespace here: " << probe.standard_error;
  }

  options.arguments = WhereHardLinksAreUnprotected(zero, {"C:\\BBS\\OUT\\"});
  const ChildEnd end = RunToEnd("/usr/bin/unshare", options);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(secret), kSecret);
  EXPECT_NE(ReadBytes(tree.out() / "TODAY.BIR").find("Board Member"), std::string::npos);
  EXPECT_NE(end.standard_error.find("had 2 names: it was replaced by a new file, and its other "
                                    "name keeps the old list"),
            std::string::npos)
      << end.standard_error;

  // Where no rename can replace it (an append-only directory), nothing is written.
  fs::remove(tree.out() / "TODAY.BIR");
  fs::create_hard_link(secret, tree.out() / "TODAY.BIR");
  const std::string out = tree.out().string();
  if (std::system(("chattr +a '" + out + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no append-only directories on this file system";
  }
  const auto before = TreeListing(tree.root());
  const ChildEnd refused = RunToEnd("/usr/bin/unshare", options);
  EXPECT_EQ(std::system(("chattr -a '" + out + "'").c_str()), 0);
  EXPECT_EQ(refused.code, 73) << refused.standard_error;
  EXPECT_NE(refused.standard_error.find("it has 2 names where the kernel does not protect hard "
                                        "links"),
            std::string::npos)
      << refused.standard_error;
  EXPECT_EQ(ReadBytes(secret), kSecret);
  EXPECT_EQ(TreeListing(tree.root()), before);
}

}  // namespace
}  // namespace natalgen::testing
