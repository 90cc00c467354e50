// The standard streams as a scheduler or a shell may leave them: full, a closed pipe,
// closed altogether. Once TODAY.BIR is in place the run has done its work, whatever
// becomes of its screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

struct ScreenFailure {
  const char* name;
  bool full_device;
  bool closed_pipe;
  const char* reason;
};
void PrintTo(const ScreenFailure& c, std::ostream* out) { *out << c.name; }

// The line a finished list of the fault board gets on standard error, the time in it left open.
std::string ListedLinePattern(const FaultBoard& board) {
  return "natalgen: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4} listed 45 "
         "of 50 slots in [0-9]+\\.[0-9][0-9] s: " +
         std::regex_replace((board.out() / "TODAY.BIR").string(),
                            std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
         "\n";
}

class FinalScreenFails : public ::testing::TestWithParam<ScreenFailure> {};

TEST_P(FinalScreenFails, TheWrittenListEndsWithStatus0AndTheFailureIsNamed) {
  FaultBoard board(50);
  ChildOptions options = board.Options();
  options.output_to_full_device = GetParam().full_device;
  options.output_to_closed_pipe = GetParam().closed_pipe;
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_FALSE(end.signalled) << "ended by signal " << end.signal;
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_TRUE(std::regex_match(
      end.standard_error,
      std::regex(std::string("natalgen: TODAY\\.BIR was written, but the screen could not be "
                             "shown: cannot write to standard output: ") +
                 GetParam().reason + "\n" + ListedLinePattern(board))))
      << end.standard_error;
  EXPECT_NE(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board.Leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Outputs, FinalScreenFails,
                         ::testing::Values(ScreenFailure{"FullDevice", true, false,
                                                         "No space left on device"},
                                           ScreenFailure{"ClosedPipe", false, true, "Broken pipe"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ClosedStandardOutput, TheListIsWrittenAndOnlyWhatWasListedIsSaid) {
  FaultBoard board(50);
  ChildOptions options = board.Options();
  options.closed_descriptors = {STDOUT_FILENO};
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_TRUE(std::regex_match(end.standard_error, std::regex(ListedLinePattern(board))))
      << end.standard_error;
  EXPECT_NE(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
}

// With 0, 1 and 2 closed the run's own files would take their numbers, and its screen and
// messages would go into them.
TEST(ClosedStandardDescriptors, AreOpenedOnDevNullBeforeAnyFile) {
  FaultBoard board(500);
  // Long enough a run that it is still going when the parent stops it.
  board.MakeRunsLong(400000);
  ChildOptions options = board.Options();
  options.closed_descriptors = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  options.stop_on_create = board.out();
  ChildRun run(NATALGEN_BINARY, options);
  ASSERT_TRUE(run.Stopped()) << "the run ended before its temporary file was made";
  for (int descriptor : {0, 1, 2}) {
    const fs::path link =
        "/proc/" + std::to_string(run.Pid()) + "/fd/" + std::to_string(descriptor);
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(link, error), "/dev/null") << descriptor << " " << error.message();
  }
  ChildEnd end = run.Wait();
  EXPECT_EQ(end.code, 0);
  const std::string list = ReadBytes(board.out() / "TODAY.BIR");
  EXPECT_NE(list, kEarlierList);
  EXPECT_EQ(list.find("natalgen"), std::string::npos);
}

}  // namespace
}  // namespace natalgen::testing
