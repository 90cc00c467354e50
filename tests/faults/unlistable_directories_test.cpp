// Directories that cannot be listed: one that may be searched but not read still holds
// the names a board gives as written or in capitals, and where a name is not found the
// line says the directory could not be listed and why; a listing that fails for another
// reason ends the run with that reason, never as a file that is not there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// The board's directory may be searched but not read by the user the run works as.
constexpr const char* kUnlisted =
    "could not be listed (Permission denied), so names were looked "
    "for there only as written and in capitals";

struct UnreadableBoard {
  const char* name;
  const char* user_file;  // the user file's name in the board's directory
  const char* config;     // NATALGEN.CFG's name and text, none when empty
  const char* config_text;
  const char* argument;  // the directory on the command line, none when empty
  int status;
  const char* said;  // part of the line on standard error
};
void PrintTo(const UnreadableBoard& c, std::ostream* out) { *out << c.name; }

class UnreadableBoards : public ::testing::TestWithParam<UnreadableBoard> {};

TEST_P(UnreadableBoards, AreLookedUpByName) {
  const UnreadableBoard& board_case = GetParam();
  FaultBoard board(5);
  fs::rename(board.user_file(), board.root() / board_case.user_file);
  if (*board_case.config != '\0')
    WriteBytes(board.root() / board_case.config, board_case.config_text);
  ChildOptions options = board.Options();
  options.unprivileged = true;
  options.arguments.clear();
  if (*board_case.argument != '\0') options.arguments.push_back(board_case.argument);
  const auto before = TreeListing(board.root(), {"NATALGEN.ERR", "OUT/TODAY.BIR"});

  // Searched but not read by the run's user: its owner, where the tests cannot switch users.
  const bool other_user = UnprivilegedUser() != static_cast<uid_t>(-1);
  ASSERT_EQ(chmod(board.root().c_str(), other_user ? 0711 : 0311), 0);
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  ASSERT_EQ(chmod(board.root().c_str(), 0755), 0);

  EXPECT_EQ(end.code, board_case.status) << end.standard_error;
  EXPECT_NE(end.standard_error.find(board_case.said), std::string::npos) << end.standard_error;
  EXPECT_EQ(TreeListing(board.root(), {"NATALGEN.ERR", "OUT/TODAY.BIR"}), before);
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR") == kEarlierList, board_case.status != 0);
  EXPECT_TRUE(board.Leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, UnreadableBoards,
    ::testing::Values(UnreadableBoard{"NamesAsWritten", "ALLUSERS.DAT", "", "", "C:\\OUT\\", 0,
                                      " listed 5 of 5 slots in "},
                      UnreadableBoard{"DirectoryInCapitals", "ALLUSERS.DAT", "", "", "C:\\out\\", 0,
                                      " listed 5 of 5 slots in "},
                      UnreadableBoard{"ConfigurationAsWritten", "ALLUSERS.DAT", "NATALGEN.CFG",
                                      "PATH=C:\\OUT\\\r\n", "", 0, " listed 5 of 5 slots in "},
                      UnreadableBoard{"UserFileInSmallLetters", "allusers.dat", "", "", "C:\\OUT\\",
                                      66, kUnlisted},
                      UnreadableBoard{"ConfigurationInSmallLetters", "ALLUSERS.DAT", "natalgen.cfg",
                                      "PATH=C:\\OUT\\\r\n", "", 64, kUnlisted},
                      UnreadableBoard{"OutputDirectoryNotThere", "ALLUSERS.DAT", "", "",
                                      "C:\\today\\", 73, kUnlisted}),
    [](const ::testing::TestParamInfo<UnreadableBoard>& board) { return board.param.name; });

// A disk that fails to list a directory: MAKEWILD.DAT may be there all the same, so the
// run ends with the reason instead of going on without it.
TEST(FailingListings, EndTheRunWithTheirReason) {
  FaultBoard board(5);
  ChildOptions options = board.Options();
  options.refused_calls.listings = true;
  const auto before = TreeListing(board.root(), {"NATALGEN.ERR"});
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  if (end.code == kNoFilterStatus) GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(end.code, 74) << end.standard_error;
  EXPECT_NE(end.standard_error.find("cannot look for MAKEWILD.DAT: " + board.root().string() +
                                    " could not be listed (Input/output error)"),
            std::string::npos)
      << end.standard_error;
  EXPECT_EQ(TreeListing(board.root(), {"NATALGEN.ERR"}), before);
}

}  // namespace
}  // namespace natalgen::testing
