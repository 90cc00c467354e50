// A run as root in a board user's directory works with that user's rights, and takes the
// places that NATALGEN.CFG, MAKEWILD.DAT or a DOSBox configuration name only from files of
// root's or of that user's: what the board user writes there can reach no further than he
// could himself. Real root runs against nobody, daemon and a user id that the user database
// does not know, each checked against a listing of the whole tree before and after.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/rights_tree.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

class BoardOwners : public ::testing::TestWithParam<Owner> {};

TEST_P(BoardOwners, ARootRunWritesTheListAsTheBoardsUser) {
  SKIP_UNLESS_ROOT();
  const User owner = UserOf(GetParam());
  ASSERT_NE(owner.uid, 0U);
  const RightsTree tree(owner);
  const auto before = TreeListing(tree.root());

  const ChildEnd end = tree.Run({"C:\\BBS\\OUT\\"});
  EXPECT_EQ(end.code, 0) << end.standard_error;
  struct stat list {};
  ASSERT_EQ(stat((tree.out() / "TODAY.BIR").c_str(), &list), 0);
  EXPECT_EQ(list.st_uid, owner.uid);
  EXPECT_EQ(list.st_gid, owner.gid);
  EXPECT_TRUE(Has(ReadBytes(tree.out() / "TODAY.BIR"), "Board Member"));
  EXPECT_EQ(TreeListing(tree.root()), before);

  // The dry run says whom a real run would work as, in both of its forms.
  const ChildEnd check = tree.Run({"--check", "C:\\BBS\\OUT\\"});
  EXPECT_EQ(check.code, 0) << check.standard_error;
  EXPECT_TRUE(Has(check.standard_output, "\nworks as: " + owner.shown + "\n"))
      << check.standard_output;
  const ChildEnd json = tree.Run({"--check", "--json", "C:\\BBS\\OUT\\"});
  EXPECT_TRUE(Has(json.standard_output, "\"works_as_uid\":" + std::to_string(owner.uid) + ","))
      << json.standard_output;
  // Both fields as the man page's schema has them.
  const fs::path report = tree.root() / "report.jsonl";
  WriteBytes(report, json.standard_output);
  const std::string validate = "python3 '" NATALGEN_SOURCE_DIR
                               "/tests/records/json_schema_check.py' '" NATALGEN_SOURCE_DIR
                               "/doc/natalgen.1' '" +
                               report.string() + "' >'" + report.string() + ".out' 2>&1";
  ASSERT_NE(std::system(validate.c_str()), -1);
  EXPECT_EQ(ReadBytes(report.string() + ".out"), "valid\n");
  fs::remove(report);
  fs::remove(report.string() + ".out");
  EXPECT_EQ(TreeListing(tree.root()), before);
}

TEST_P(BoardOwners, PlacesNamedByTheBoardsFilesGetOnlyTheBoardUsersRights) {
  SKIP_UNLESS_ROOT();
  const User owner = UserOf(GetParam());
  const RightsTree tree(owner);
  const User other = UserOf(GetParam() == Owner::kDaemon ? Owner::kNobody : Owner::kDaemon);
  tree.OthersDirectory("OTHERS", other, 0755);
  tree.OthersDirectory("ROOTONLY", kRoot, 0700);
  // A private board of another user's, with a member the board user may not see.
  const fs::path hidden = tree.OthersDirectory("HIDDEN", other, 0700);
  WriteBytes(hidden / "ALLUSERS.DAT", UserFileOf("PRIVATE MEMBER"));
  Own(hidden / "ALLUSERS.DAT", other, 0600);

  struct Case {
    const char* config;  // NATALGEN.CFG of the board user's
    const char* makewild;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"PATH=C:\\OTHERS\\\r\n", nullptr, 73, "cannot replace "},
      {"PATH=C:\\ROOTONLY\\\r\n", nullptr, 73, "cannot "},
      {"PATH=C:\\BBS\\OUT\\\r\n", "C:\\HIDDEN\\", 66, "C:\\HIDDEN\\ALLUSERS.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    tree.Put("NATALGEN.CFG", c.config, owner);
    if (c.makewild) tree.Put("MAKEWILD.DAT", MakewildNaming(c.makewild), owner);
    const auto before = TreeListing(tree.root());
    const ChildEnd end = tree.Run({});
    EXPECT_EQ(end.code, c.status) << end.standard_error;
    EXPECT_TRUE(Has(end.standard_error, c.said)) << end.standard_error;
    if (c.status == 73) {
      EXPECT_TRUE(Has(end.standard_error, "the run works as " + owner.shown +
                                              ", who owns the board's directory " +
                                              tree.board().string() + ", not as root"))
          << end.standard_error;
    }
    EXPECT_EQ(TreeListing(tree.root()), before);
    for (const char* directory : {"OTHERS", "HIDDEN", "BBS/OUT"}) {
      EXPECT_EQ(ReadBytes(tree.root() / directory / "TODAY.BIR"), kEarlierList) << directory;
    }
    EXPECT_EQ(ReadBytes(tree.root() / "ROOTONLY" / "TODAY.BIR"), kEarlierList);
  }
}

TEST_P(BoardOwners, FilesOfAThirdUserThatNamePlacesEndTheRunUntouched) {
  SKIP_UNLESS_ROOT();
  const User owner = UserOf(GetParam());
  const RightsTree tree(owner);
  const User third = UserOf(GetParam() == Owner::kDaemon ? Owner::kNobody : Owner::kDaemon);
  const std::string conf = (tree.root() / "dosbox.conf").string();
  WriteBytes(conf, "[autoexec]\nmount c " + tree.root().string() + "\n");

  struct Case {
    const char* file;
    std::string bytes;
    std::string drives;
    std::string shown;
  };
  const Case cases[] = {
      {"NATALGEN.CFG", "PATH=C:\\BBS\\OUT\\\r\n", "", "NATALGEN.CFG"},
      {"MAKEWILD.DAT", MakewildNaming("C:\\BBS\\"), "", "MAKEWILD.DAT"},
      {nullptr, "", "@" + conf, conf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    if (c.file) {
      tree.Put(c.file, c.bytes, third);
    } else {
      Own(conf, third, 0644);
    }
    const auto before = TreeListing(tree.root());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"C:\\BBS\\OUT\\"},
          std::vector<std::string>{"--check", "C:\\BBS\\OUT\\"}}) {
      const ChildEnd end = tree.Run(arguments, c.drives);
      EXPECT_EQ(end.code, 77) << end.standard_error;
      EXPECT_TRUE(Has(end.standard_error, c.shown)) << end.standard_error;
      EXPECT_TRUE(Has(end.standard_error, "it belongs to " + third.shown + ", not to root or to " +
                                              owner.shown + ", who owns the board's directory " +
                                              tree.board().string()))
          << end.standard_error;
      EXPECT_EQ(TreeListing(tree.root()), before);
      EXPECT_EQ(ReadBytes(tree.out() / "TODAY.BIR"), kEarlierList);
      EXPECT_FALSE(fs::exists(tree.board() / "NATALGEN.ERR"));
    }
    // Root's own file may say where the run goes.
    if (c.file) {
      Own(tree.board() / c.file, kRoot, 0644);
    } else {
      Own(conf, kRoot, 0644);
    }
    EXPECT_EQ(tree.Run({"C:\\BBS\\OUT\\"}, c.drives).code, 0);
    if (c.file) fs::remove(tree.board() / c.file);
    WriteBytes(tree.out() / "TODAY.BIR", kEarlierList);
  }
}

TEST_P(BoardOwners, ListsAndLogsThatEarlierRootRunsLeftAreNamedWithWhatToDo) {
  SKIP_UNLESS_ROOT();
  const User owner = UserOf(GetParam());
  const RightsTree tree(owner);
  Own(tree.out() / "TODAY.BIR", kRoot, 0644);
  const auto before = TreeListing(tree.root());
  const ChildEnd end = tree.Run({"C:\\BBS\\OUT\\"});
  EXPECT_EQ(end.code, 73) << end.standard_error;
  EXPECT_TRUE(
      Has(end.standard_error, "Permission denied; it belongs to root (uid 0): chown it to " +
                                  owner.shown + " or remove it; the run works as " + owner.shown))
      << end.standard_error;
  EXPECT_EQ(ReadBytes(tree.out() / "TODAY.BIR"), kEarlierList);
  EXPECT_EQ(TreeListing(tree.root()), before);

  // A log of root's: the error is not logged, and standard error says why.
  tree.Put("NATALGEN.ERR", "", kRoot);
  tree.Put("MAKEWILD.DAT", std::string(256, '\0'), owner);
  const ChildEnd unlogged = tree.Run({"C:\\BBS\\OUT\\"});
  EXPECT_EQ(unlogged.code, 65) << unlogged.standard_error;
  EXPECT_TRUE(Has(unlogged.standard_error,
                  "NATALGEN.ERR: Permission denied; the run works as " + owner.shown))
      << unlogged.standard_error;
  EXPECT_EQ(ReadBytes(tree.board() / "NATALGEN.ERR"), "");
}

INSTANTIATE_TEST_SUITE_P(Owners, BoardOwners,
                         ::testing::Values(Owner::kNobody, Owner::kDaemon, Owner::kNoEntry));

TEST(BoardRights, ABoardOfRootsKeepsRootAndRefusesAnotherUsersConfiguration) {
  SKIP_UNLESS_ROOT();
  // A shared board root:bbs 2775, whose NATALGEN.CFG a member of the group wrote.
  const RightsTree tree(kRoot);
  const User member = UserOf(Owner::kNobody);
  chmod(tree.board().c_str(), 02775);
  tree.Put("NATALGEN.CFG", "PATH=C:\\BBS\\OUT\\\r\n", member);
  const auto before = TreeListing(tree.root());
  const ChildEnd end = tree.Run({});
  EXPECT_EQ(end.code, 77) << end.standard_error;
  EXPECT_TRUE(Has(end.standard_error, "it belongs to " + member.shown +
                                          ", not to root, who owns the board's directory"))
      << end.standard_error;
  EXPECT_EQ(TreeListing(tree.root()), before);

  // With the file root's, the run is root's and says nothing of whom it works as.
  Own(tree.board() / "NATALGEN.CFG", kRoot, 0644);
  const ChildEnd check = tree.Run({"--check"});
  EXPECT_EQ(check.code, 0) << check.standard_error;
  EXPECT_FALSE(Has(check.standard_output, "works as:")) << check.standard_output;
  EXPECT_EQ(tree.Run({}).code, 0);
}

TEST(BoardRights, TheDosboxConfigurationIsReadAsTheBoardsUser) {
  SKIP_UNLESS_ROOT();
  const User daemon = UserOf(Owner::kDaemon);
  const RightsTree tree(daemon);
  // One that only root may reach, and one whose "~" is the board user's home.
  const fs::path private_dir = tree.root() / "private";
  fs::create_directory(private_dir);
  chmod(private_dir.c_str(), 0700);
  const fs::path hidden_conf = private_dir / "dosbox.conf";
  WriteBytes(hidden_conf, "[autoexec]\nmount c " + tree.root().string() + "\n");
  const ChildEnd hidden = tree.Run({"C:\\BBS\\OUT\\"}, "@" + hidden_conf.string());
  EXPECT_EQ(hidden.code, 78) << hidden.standard_error;
  EXPECT_EQ(ReadBytes(tree.out() / "TODAY.BIR"), kEarlierList);

  const fs::path home_conf = tree.board() / "dosbox.conf";
  WriteBytes(home_conf, "[autoexec]\nmount c ~\n");
  Own(home_conf, daemon, 0644);
  const ChildEnd home = tree.Run({"--check", "C:\\OUT\\"}, "@" + home_conf.string());
  const std::string daemon_home = getpwnam("daemon")->pw_dir;
  EXPECT_TRUE(Has(home.standard_output, "TODAY.BIR: C:\\OUT\\TODAY.BIR (" + daemon_home + "/OUT/"))
      << home.standard_error << home.standard_output;
}

TEST(BoardRights, ARunThatCannotTakeTheBoardUsersRightsEnds77Untouched) {
  SKIP_UNLESS_ROOT();
  const RightsTree tree(UserOf(Owner::kDaemon));
  const auto before = TreeListing(tree.root());
  struct Wrapper {
    const char* program;
    std::vector<std::string> options;
    const char* said;
  };
  const Wrapper wrappers[] = {
      // Without the capability to change its user id (or its groups), as in a container
      // that took it away.
      {"/usr/bin/setpriv", {"--bounding-set=-setuid"}, "cannot work as daemon (uid 1)"},
      {"/usr/bin/setpriv", {"--bounding-set=-setuid,-setgid"}, "cannot work as daemon (uid 1)"},
      // Root of a user namespace that maps no other user: the board's owner is not mapped
      // (and shows as nobody there).
      {"/usr/bin/unshare", {"--user", "--map-root-user"}, "cannot work as nobody"},
  };
  for (const Wrapper& wrapper : wrappers) {
    SCOPED_TRACE(wrapper.options.back());
    ChildOptions options;
    options.directory = tree.board();
    options.arguments = wrapper.options;
    options.arguments.insert(options.arguments.end(), {NATALGEN_BINARY, "C:\\BBS\\OUT\\"});
    options.environment = {{"NATALGEN_DRIVES", "C=" + tree.root().string()}};
    options.time_limit = std::chrono::seconds(20);
    const ChildEnd end = RunToEnd(wrapper.program, options);
    if (end.code != 77 && !Has(end.standard_error, "natalgen:")) {
      std::cout << "not here: " << end.standard_error;
      continue;
    }
    EXPECT_EQ(end.code, 77) << end.standard_error;
    EXPECT_TRUE(Has(end.standard_error, wrapper.said)) << end.standard_error;
    EXPECT_TRUE(Has(end.standard_error, " failed: ")) << end.standard_error;
    EXPECT_EQ(TreeListing(tree.root()), before);
    EXPECT_EQ(ReadBytes(tree.out() / "TODAY.BIR"), kEarlierList);
  }
}

}  // namespace
}  // namespace natalgen::testing
