// What a hostile board user can plant on the way to each file a root run opens: a symbolic
// link of theirs to a file they do not own, at an input or on the output path. The run
// refuses it, names the link and its owner, and touches nothing; a link whose owner owns
// what it leads to is followed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// A file of root's that only root may read: what the link would give away or spoil.
const std::string kSecret = "root's own\n";

struct PlantedLink {
  const char* name;
  // Plants the link (given to nobody) in the board; returns where it leads.
  std::function<fs::path(const FaultBoard&)> plant;
  int status;
  const char* said;  // part of the line on standard error, after the board's path
  const char* output = "C:\\OUT\\";
};
void PrintTo(const PlantedLink& c, std::ostream* out) { *out << c.name; }

fs::path SecretFile(const FaultBoard& board, const std::string& bytes = kSecret) {
  const fs::path secret = board.root() / "SECRET";
  WriteBytes(secret, bytes);
  chmod(secret.c_str(), 0600);
  return secret;
}

void LinkOfNobody(const fs::path& to, const fs::path& at) {
  fs::remove_all(at);
  fs::create_symlink(to, at);
  ASSERT_EQ(lchown(at.c_str(), UnprivilegedUser(), UnprivilegedUser()), 0);
}

// A MAKEWILD.DAT record whose user-file directory is C:\WC30\.
std::string MakewildNaming(const std::string& directory) {
  std::string record(256, '\0');
  record[163] = static_cast<char>(directory.size());
  record.replace(164, directory.size(), directory);
  return record;
}

class PlantedLinks : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(PlantedLinks, AreRefusedAndNothingIsTouched) {
  if (UnprivilegedUser() == static_cast<uid_t>(-1)) {
    GTEST_SKIP() << "giving a link to another user needs root";
  }
  const PlantedLink& link = GetParam();
  FaultBoard board(20);
  const fs::path secret = link.plant(board);
  const std::string secret_bytes = ReadBytes(secret);

  ChildOptions options = board.Options();
  options.arguments = {link.output};
  options.time_limit = std::chrono::seconds(20);
  const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  ASSERT_FALSE(end.timed_out);
  EXPECT_EQ(end.code, link.status) << end.standard_error;
  EXPECT_NE(end.standard_error.find(link.said), std::string::npos) << end.standard_error;
  EXPECT_NE(end.standard_error.find("a symbolic link owned by nobody (uid " +
                                    std::to_string(UnprivilegedUser()) + "); a run as root"),
            std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(secret), secret_bytes);
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board.Leftovers().empty());
  for (const auto& entry : fs::directory_iterator(secret.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().rfind(".TODAY.BIR", 0), std::string::npos);
  }
}

// A link whose owner also owns what it leads to is followed: a board user's own directory.
TEST(OwnersLink, IsFollowed) {
  if (UnprivilegedUser() == static_cast<uid_t>(-1)) {
    GTEST_SKIP() << "giving a link to another user needs root";
  }
  FaultBoard board(20);
  const fs::path theirs = board.root() / "THEIRS";
  fs::create_directory(theirs);
  ASSERT_EQ(chown(theirs.c_str(), UnprivilegedUser(), UnprivilegedUser()), 0);
  LinkOfNobody(theirs, board.root() / "LINKED");
  ChildOptions options = board.Options();
  options.arguments = {"C:\\LINKED\\"};
  const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_NE(ReadBytes(theirs / "TODAY.BIR").find(", from "), std::string::npos);
}

// The dry run's --diff reads the list there now as a run would find it: a planted link to
// a file its owner does not own is not read, and the report says why.
TEST(PlantedList, IsNotReadByTheDiff) {
  if (UnprivilegedUser() == static_cast<uid_t>(-1)) {
    GTEST_SKIP() << "giving a link to another user needs root";
  }
  FaultBoard board(20);
  const fs::path secret = SecretFile(board, "B01011960 Secret Line, from Root\r\n");
  LinkOfNobody(secret, board.out() / "TODAY.BIR");
  ChildOptions options = board.Options();
  options.arguments = {"--check", "--diff", "C:\\OUT\\"};
  const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_EQ(end.code, 73) << end.standard_error;
  EXPECT_EQ(end.standard_output.find("Secret Line"), std::string::npos) << end.standard_output;
  EXPECT_NE(end.standard_output.find("\ndiff: not shown: "), std::string::npos)
      << end.standard_output;
  EXPECT_NE(end.standard_output.rfind("a symbolic link owned by nobody"), std::string::npos)
      << end.standard_output;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PlantedLinks,
    ::testing::Values(PlantedLink{"UserFile",
                                  [](const FaultBoard& board) {
                                    const fs::path secret = SecretFile(board, SyntheticUserFile(3));
                                    LinkOfNobody(secret, board.user_file());
                                    return secret;
                                  },
                                  74, "ALLUSERS.DAT): a symbolic link owned by nobody"},
                      PlantedLink{"OldUserFile",
                                  [](const FaultBoard& board) {
                                    fs::remove(board.user_file());
                                    const fs::path secret =
                                        SecretFile(board, std::string(258 * 3, 'x'));
                                    LinkOfNobody(secret, board.root() / "USERFILE.DAT");
                                    return secret;
                                  },
                                  74, "USERFILE.DAT): a symbolic link owned by nobody"},
                      PlantedLink{"Makewild",
                                  [](const FaultBoard& board) {
                                    const fs::path secret =
                                        SecretFile(board, MakewildNaming("C:\\"));
                                    LinkOfNobody(secret, board.root() / "MAKEWILD.DAT");
                                    return secret;
                                  },
                                  74, "MAKEWILD.DAT): a symbolic link owned by nobody"},
                      PlantedLink{"Configuration",
                                  [](const FaultBoard& board) {
                                    const fs::path secret =
                                        SecretFile(board, "PATH=C:\\ELSEWHERE\\\r\n");
                                    LinkOfNobody(secret, board.root() / "NATALGEN.CFG");
                                    return secret;
                                  },
                                  78, "NATALGEN.CFG: a symbolic link owned by nobody"},
                      // The output directory a link to a directory of root's.
                      PlantedLink{"OutputDirectory",
                                  [](const FaultBoard& board) {
                                    const fs::path roots = board.root() / "ROOTS";
                                    fs::create_directory(roots);
                                    WriteBytes(roots / "TODAY.BIR", kSecret);
                                    LinkOfNobody(roots, board.root() / "LINKED");
                                    return roots / "TODAY.BIR";
                                  },
                                  73, "LINKED: a symbolic link owned by nobody", "C:\\LINKED\\"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
