// Many runs on one board at once: each finds the list another run has just renamed into
// place under it, looks again and ends with a whole list, never with a refusal.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

TEST(ConcurrentRuns, EachFindsItsListAndEndsWithAWholeOne) {
  constexpr int kRuns = 40;
  constexpr int kRounds = 3;
  FaultBoard board(300);
  ChildOptions options = board.Options();
  ASSERT_EQ(RunToEnd(NATALGEN_BINARY, options).code, 0);
  const std::string whole = ReadBytes(board.out() / "TODAY.BIR");
  const std::string before = TreeListing(board.root(), {"NATALGEN.ERR"});

  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<ChildRun>> runs;
    for (int i = 0; i < kRuns; ++i)
      runs.push_back(std::make_unique<ChildRun>(NATALGEN_BINARY, options));
    for (auto& run : runs) {
      const ChildEnd end = run->Wait();
      EXPECT_EQ(end.code, 0) << end.standard_error;
    }
  }
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), whole);
  EXPECT_EQ(TreeListing(board.root(), {"NATALGEN.ERR"}), before);
  EXPECT_TRUE(board.Leftovers().empty());
}

}  // namespace
}  // namespace natalgen::testing
