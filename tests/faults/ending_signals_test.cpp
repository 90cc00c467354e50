// Signals that end a run, sent to the built program while it writes TODAY.BIR: each one
// removes the unfinished list, says so in one line and ends the process as the signal
// asks; after the list is in place the run ends with status 0.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// A board whose run lasts: many empty records follow the users, so that the run can be held
// still once it has made its temporary file in OUT\.
class LongRun : public ::testing::Test {
 protected:
  LongRun() : board_(500) { board_.MakeRunsLong(400000); }

  ChildRun& StartAndHold(ChildOptions options) {
    options.stop_on_create = board_.out();
    run_.emplace(NATALGEN_BINARY, options);
    return *run_;
  }
  ChildRun& StartAndHold() { return StartAndHold(board_.Options()); }

  FaultBoard board_;
  std::optional<ChildRun> run_;
};

struct EndingSignal {
  int number;
  std::string name;
};
void PrintTo(const EndingSignal& c, std::ostream* out) { *out << c.name; }

class EndingSignalDuringTheRun : public LongRun,
                                 public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(EndingSignalDuringTheRun, RemovesTheUnfinishedListSaysSoAndEndsByTheSignal) {
  ChildRun& run = StartAndHold();
  ASSERT_TRUE(run.Stopped()) << "the run ended before its temporary file was made";
  run.Signal(GetParam().number);
  ChildEnd end = run.Wait();
  EXPECT_TRUE(end.signalled && end.signal == GetParam().number)
      << "code " << end.code << ", signal " << end.signal;
  EXPECT_EQ(end.standard_error,
            "natalgen: ended by " + GetParam().name + "; TODAY.BIR left as it was\n");
  EXPECT_EQ(ReadBytes(board_.out() / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board_.Leftovers().empty()) << board_.Leftovers().front();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignalDuringTheRun,
    ::testing::Values(EndingSignal{SIGHUP, "SIGHUP"}, EndingSignal{SIGINT, "SIGINT"},
                      EndingSignal{SIGQUIT, "SIGQUIT"}, EndingSignal{SIGTERM, "SIGTERM"},
                      EndingSignal{SIGALRM, "SIGALRM"}, EndingSignal{SIGUSR1, "SIGUSR1"},
                      EndingSignal{SIGUSR2, "SIGUSR2"}, EndingSignal{SIGVTALRM, "SIGVTALRM"},
                      EndingSignal{SIGPROF, "SIGPROF"}, EndingSignal{SIGPOLL, "SIGPOLL"},
                      EndingSignal{SIGPWR, "SIGPWR"}, EndingSignal{SIGXCPU, "SIGXCPU"},
                      EndingSignal{SIGRTMIN, "SIGRTMIN+0"},
                      EndingSignal{SIGRTMIN + 3, "SIGRTMIN+3"},
                      EndingSignal{SIGRTMAX, "SIGRTMIN+" + std::to_string(SIGRTMAX - SIGRTMIN)}),
    [](const auto& case_info) {
      std::string name = case_info.param.name;
      std::erase(name, '+');
      return name;
    });

// Where files without a name cannot be made, the list is built under a temporary name,
// which an ending signal removes through the directory, wherever that has been moved.
TEST_F(LongRun, ANamedTemporaryFileIsRemovedFromItsDirectoryMovedMeanwhile) {
  ChildOptions options = board_.Options();
  options.refused_calls.nameless_files = true;
  ChildRun& run = StartAndHold(options);
  ASSERT_TRUE(run.Stopped()) << "the run ended before its temporary file was made";
  ASSERT_EQ(board_.Leftovers().size(), 1u);
  const fs::path moved = board_.root() / "MOVED";
  fs::rename(board_.out(), moved);
  run.Signal(SIGTERM);
  ChildEnd end = run.Wait();
  EXPECT_TRUE(end.signalled && end.signal == SIGTERM)
      << "code " << end.code << ", signal " << end.signal;
  EXPECT_EQ(ReadBytes(moved / "TODAY.BIR"), kEarlierList);
  EXPECT_EQ(std::distance(fs::directory_iterator(moved), fs::directory_iterator()), 1);
}

TEST_F(LongRun, ASignalIgnoredAtTheStartStaysIgnored) {
  ChildOptions options = board_.Options();
  options.ignored_signals = {SIGUSR1, SIGHUP};
  ChildRun& run = StartAndHold(options);
  ASSERT_TRUE(run.Stopped());
  run.Signal(SIGUSR1);
  run.Signal(SIGHUP);
  ChildEnd end = run.Wait();
  EXPECT_FALSE(end.signalled) << end.signal;
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_NE(ReadBytes(board_.out() / "TODAY.BIR"), kEarlierList);
}

// A file size limit ends the writing, not the process: the run fails as for a full disk.
TEST(FileSizeLimit, FailsTheWriteInsteadOfEndingTheProcess) {
  FaultBoard board(3000);
  ChildOptions options = board.Options();
  options.file_size_limit = 32 * 1024;
  options.file_size_signal_ignored = false;
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_FALSE(end.signalled) << end.signal;
  EXPECT_EQ(end.code, 74) << end.standard_error;
  EXPECT_NE(end.standard_error.find("natalgen: cannot write"), std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board.Leftovers().empty()) << board.Leftovers().front();
}

// The run is held at its final screen (standard output is a full pipe) after TODAY.BIR is
// in place.
TEST(EndingSignalAfterTheList, EndsWithStatus0AndSaysTheListWasWritten) {
  FaultBoard board(50);
  ChildOptions options = board.Options();
  options.output_to_full_pipe = true;
  ChildRun run(NATALGEN_BINARY, options);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadBytes(board.out() / "TODAY.BIR") == kEarlierList &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList) << "the list was not written";
  run.Signal(SIGTERM);
  ChildEnd end = run.Wait();
  EXPECT_FALSE(end.signalled) << end.signal;
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.standard_error, "natalgen: ended by SIGTERM after TODAY.BIR was written\n");
}

}  // namespace
}  // namespace natalgen::testing
