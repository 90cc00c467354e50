// Inputs that another process holds with a write lease, which refuses the run's open for as
// long as it lasts: the run tries again for a bounded time, then ends as for that file being
// unusable with a line saying another process holds it; a lease let go within the limit
// costs only the wait.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/file_lease.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::steady_clock;

constexpr seconds kLimit{10};

struct HeldInput {
  const char* name;
  const char* file;  // in the board's directory
  int status;        // when it is held past the limit
  const char* said;  // then, on standard error
};
void PrintTo(const HeldInput& c, std::ostream* out) { *out << c.name; }

// A board with every input a run reads: MAKEWILD.DAT naming the board's own directory, a
// NATALGEN.CFG and a DOSBox configuration that mounts the board as C:.
class HeldInputs : public ::testing::TestWithParam<HeldInput> {
 protected:
  HeldInputs() : board_(20) {
    std::string makewild(256, '\0');
    makewild[163] = 3;
    makewild.replace(164, 3, "C:\\");
    WriteBytes(board_.root() / "MAKEWILD.DAT", makewild);
    WriteBytes(board_.root() / "NATALGEN.CFG", "ALIAS=BOTH\r\n");
    WriteBytes(board_.root() / "dosbox.conf",
               "[autoexec]\r\nmount c " + board_.root().string() + "\r\n");
  }
  ChildOptions Options() const {
    ChildOptions options = board_.Options();
    options.environment = {{"NATALGEN_DRIVES", "@" + (board_.root() / "dosbox.conf").string()}};
    options.time_limit = 3 * kLimit;
    return options;
  }
  fs::path File() const { return board_.root() / GetParam().file; }

  FaultBoard board_;
};

TEST_P(HeldInputs, EndTheRunAfterTheLimitAndTouchNothing) {
  // Looked at only while no lease is held, since reading a held file waits for it.
  const std::string before = TreeListing(board_.root());
  FileLease lease(F_WRLCK);
  if (!lease.Hold(File(), 2 * kLimit)) GTEST_SKIP() << "cannot hold a lease on the file here";
  const auto start = steady_clock::now();
  ChildEnd end = RunToEnd(NATALGEN_BINARY, Options());
  const auto waited = steady_clock::now() - start;
  EXPECT_FALSE(end.timed_out);
  EXPECT_EQ(end.code, GetParam().status) << end.standard_error;
  EXPECT_NE(end.standard_error.find(GetParam().said), std::string::npos) << end.standard_error;
  EXPECT_GE(waited, kLimit);
  EXPECT_LT(waited, 2 * kLimit);
  lease.LetGo();
  EXPECT_EQ(TreeListing(board_.root()), before);
}

TEST_P(HeldInputs, AreReadOnceLetGoWithinTheLimit) {
  FileLease lease(F_WRLCK);
  if (!lease.Hold(File(), 2 * kLimit)) GTEST_SKIP() << "cannot hold a lease on the file here";
  ChildRun run(NATALGEN_BINARY, Options());
  std::this_thread::sleep_for(seconds(1));
  lease.LetGo();
  ChildEnd end = run.Wait();
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(board_.out() / "TODAY.BIR").rfind("B01081930 Synthetic User 1, from ", 0),
            0u);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HeldInputs,
    ::testing::Values(
        HeldInput{"UserFile", "ALLUSERS.DAT", 74,
                  "ALLUSERS.DAT): another process holds it (10 s waited) (ECode 288)"},
        HeldInput{"Makewild", "MAKEWILD.DAT", 74,
                  "MAKEWILD.DAT): another process holds it (10 s waited) (ECode 288)"},
        HeldInput{"Configuration", "NATALGEN.CFG", 78,
                  "NATALGEN.CFG: another process holds it (10 s waited)"},
        HeldInput{"DosboxConfiguration", "dosbox.conf", 78,
                  "dosbox.conf: another process holds it (10 s waited)"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
