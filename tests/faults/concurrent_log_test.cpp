// Many runs failing at the same moment in one board all append to its NATALGEN.ERR: every
// entry must stay whole, five lines together.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "support/temp_dir.h"

namespace natalgen::testing {
namespace {

TEST(ConcurrentLog, EntriesOfRunsFailingAtOnceStayWhole) {
  constexpr int kRuns = 40;
  ScopedTempDir board;
  // A MAKEWILD.DAT whose user-file directory is empty: the traceback and its log entry.
  WriteBytes(board.path() / "MAKEWILD.DAT", std::string(256, '\0'));
  ChildOptions options;
  options.directory = board.path();
  options.arguments = {"C:\\OUT\\"};
  options.environment = {{"NATALGEN_DRIVES", "C=" + board.path().string()}};

  std::vector<std::unique_ptr<ChildRun>> runs;
  for (int i = 0; i < kRuns; ++i)
    runs.push_back(std::make_unique<ChildRun>(NATALGEN_BINARY, options));
  for (auto& run : runs) EXPECT_EQ(run->Wait().code, 65);

  const std::string entry =
      "\r\n-{23}\r\nError occurred at: [0-9]{2}:[0-9]{2}:[0-9]{2} on [0-9]{2}-[0-9]{2}-[0-9]{4}\r\n"
      "Unable to find MAKEWILD\\.DAT in DOS path\\.\r\n-{23}\r\n";
  const std::string log = ReadBytes(board.path() / "NATALGEN.ERR");
  EXPECT_TRUE(std::regex_match(log, std::regex("(" + entry + "){" + std::to_string(kRuns) + "}")))
      << log;
}

}  // namespace
}  // namespace natalgen::testing
