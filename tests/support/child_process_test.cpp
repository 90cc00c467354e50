/*
 * Runs real children through ChildProcess and checks the ChildExit that comes back. One
 * parameterized test covers exit by status, death by signal and two failures to start; a second
 * test covers the time limit.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace natalgen::testing {
namespace {

using std::chrono::milliseconds;

struct EndCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string directory;  // empty: the test's own
  bool signalled;
  // Compared with the signal number when signalled is true, else with the exit status.
  int code_or_signal;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ChildEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(ChildEndTest, TellsHowTheChildEnded) {
  ScopedTempDir dir;
  ChildCommand command;
  // The environment stays empty, which is enough for a shell named by its path that uses only
  // built-in commands.
  command.arguments = GetParam().arguments;
  command.directory = GetParam().directory.empty() ? dir.path() : dir.path() / GetParam().directory;
  const ChildExit end = ChildProcess(command).Wait();
  EXPECT_FALSE(end.timed_out);
  EXPECT_EQ(end.signalled, GetParam().signalled);
  EXPECT_EQ(end.signalled ? end.signal : end.code, GetParam().code_or_signal);
  // What the benchmark reports as the run's peak memory.
  EXPECT_GT(end.usage.ru_maxrss, 0);
}

// The missing directory is never created, so chdir fails in the child and gives 127, the same
// status as a program that execve cannot start.
INSTANTIATE_TEST_SUITE_P(
    Ends, ChildEndTest,
    ::testing::Values(EndCase{"ExitStatus", {"/bin/sh", "-c", "exit 3"}, "", false, 3},
                      EndCase{"Signal", {"/bin/sh", "-c", "kill -TERM $$"}, "", true, SIGTERM},
                      EndCase{"NoProgram", {"/nonexistent/program"}, "", false, 127},
                      EndCase{"NoDirectory", {"/bin/sh", "-c", "exit 0"}, "missing", false, 127}),
    [](const ::testing::TestParamInfo<EndCase>& end_case) { return end_case.param.name; });

TEST(ChildTimeLimitTest, AChildPastTheLimitIsKilledAndSaysSo) {
  ScopedTempDir dir;
  ChildCommand command;
  // With exec, sleep takes the place of the shell, so the kill reaches sleep itself and leaves no
  // orphan behind.
  command.arguments = {"/bin/sh", "-c", "exec sleep 30"};
  command.environment = {"PATH=/usr/bin:/bin"};
  command.directory = dir.path();
  const auto start = std::chrono::steady_clock::now();
  const ChildExit end = ChildProcess(command).Wait(milliseconds(200));
  // Far below the 30 seconds of the sleep, so passing shows that the child was cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(end.timed_out);
  EXPECT_TRUE(end.signalled);
  EXPECT_EQ(end.signal, SIGKILL);
}

}  // namespace
}  // namespace natalgen::testing
