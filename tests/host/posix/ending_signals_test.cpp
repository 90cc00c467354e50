// Which signals the program takes for its ending, seen in a process of its own (the
// signals are taken once per process).
#include "host/posix/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace natalgen::host {
namespace {

void SomeoneElsesHandler(int) {}

bool HandledBy(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler == handler;
}

// Returns 0 when the ending signals were taken as they should be, else which was not.
int TakesTheEndingSignals() {
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_IGN);
  signal(SIGALRM, SomeoneElsesHandler);
  TakeEndingSignals();
  if (HandledBy(SIGTERM, SIG_DFL) || HandledBy(SIGTERM, SIG_IGN)) return 1;
  if (!HandledBy(SIGHUP, SIG_IGN)) return 2;
  if (!HandledBy(SIGALRM, SomeoneElsesHandler)) return 3;
  return 0;
}

TEST(TakeEndingSignals, TakesThoseAtTheirDefaultAndLeavesIgnoredAndHandledOnesAlone) {
  // The test program started again for this test alone: a fork of this process would
  // inherit the signals taken already by the runs of earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(TakesTheEndingSignals()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace natalgen::host
