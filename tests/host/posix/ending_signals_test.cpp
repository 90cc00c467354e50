// Which signals the program takes for its ending, seen in a child process of its own
// (the signals are taken once per process).
#include "host/posix/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace natalgen::dos {
namespace {

void SomeoneElsesHandler(int) {}

bool HandledBy(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler == handler;
}

// Runs `check` in a child and returns its exit status.
int InChild(int (*check)()) {
  const pid_t child = fork();
  if (child == 0) _exit(check());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TakeEndingSignals, TakesThoseAtTheirDefaultAndLeavesIgnoredAndHandledOnesAlone) {
  EXPECT_EQ(InChild([] {
              signal(SIGTERM, SIG_DFL);
              signal(SIGHUP, SIG_IGN);
              signal(SIGALRM, SomeoneElsesHandler);
              TakeEndingSignals();
              if (HandledBy(SIGTERM, SIG_DFL) || HandledBy(SIGTERM, SIG_IGN)) return 1;
              if (!HandledBy(SIGHUP, SIG_IGN)) return 2;
              if (!HandledBy(SIGALRM, SomeoneElsesHandler)) return 3;
              return 0;
            }),
            0);
}

}  // namespace
}  // namespace natalgen::dos
