#include "host/posix/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace natalgen::dos {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kMostCleanups = 4;

// Read by the signal handler, so kept in plain static storage.
void (*g_cleanups[kMostCleanups])() = {};
volatile sig_atomic_t g_cleanup_count = 0;
char g_file_to_remove[PATH_MAX + 1] = {};

// Only async-signal-safe calls here.
extern "C" void CleanUpAndEnd(int signal_number) {
  for (int i = 0; i < g_cleanup_count; ++i) g_cleanups[i]();
  if (g_file_to_remove[0] != '\0') unlink(g_file_to_remove);
  DefaultActionNow(signal_number);
}

void TakeEndingSignals() {
  static bool taken = false;
  if (taken) return;
  taken = true;
  for (int signal_number : kEndingSignals) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler != SIG_IGN) TakeSignal(signal_number, CleanUpAndEnd);
  }
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kEndingSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void OnEndingSignal(void (*cleanup)()) {
  EndingSignalsHeld held;
  for (int i = 0; i < g_cleanup_count; ++i) {
    if (g_cleanups[i] == cleanup) return;
  }
  const int count = g_cleanup_count;
  if (count == kMostCleanups) return;
  g_cleanups[count] = cleanup;
  g_cleanup_count = count + 1;
  TakeEndingSignals();
}

void RemoveFileOnEndingSignal(const std::string& host_path) {
  EndingSignalsHeld held;
  if (host_path.size() > PATH_MAX) return;
  std::memcpy(g_file_to_remove, host_path.c_str(), host_path.size() + 1);
  if (!host_path.empty()) TakeEndingSignals();
}

void TakeSignal(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // While one ending or stop is handled, the others wait.
  for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaction(signal_number, &action, nullptr);
}

void DefaultActionNow(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
}

}  // namespace natalgen::dos
