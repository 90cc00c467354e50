#include "host/posix/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace natalgen::host {

namespace {

struct NamedSignal {
  int number;
  const char* name;
};

// The real-time signals are added to these at run time: their numbers are the C library's.
constexpr NamedSignal kEndingSignals[] = {
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"},
    {SIGALRM, "SIGALRM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"}, {SIGPOLL, "SIGPOLL"}, {SIGPWR, "SIGPWR"},   {SIGXCPU, "SIGXCPU"},
};
// Read by the signal handler, so kept in plain static storage.
void (*g_terminal_hand_back)() = nullptr;
// By the directory's descriptor, so that a directory moved meanwhile, or a path too long
// for one call, does not matter.
int g_directory_to_remove_from = -1;
char g_file_to_remove[NAME_MAX + 1] = {};
volatile sig_atomic_t g_list_written = 0;

// The program's own action for a signal: the handler, with the others held meanwhile.
struct sigaction ActionOf(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // A handler that returns (a stop, a resize) must not make a read or write fail.
  action.sa_flags = SA_RESTART;
  // While one ending or stop is handled, the others wait.
  action.sa_mask = EndingSignalSet();
  for (const int stop : kStopSignals) sigaddset(&action.sa_mask, stop);
  return action;
}

// Only async-signal-safe calls from here to the handler.
void Append(char*& out, const char* end, const char* text) {
  while (*text != '\0' && out < end) *out++ = *text++;
}

void AppendNumber(char*& out, const char* end, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < 12);
  while (count > 0 && out < end) *out++ = digits[--count];
}

void AppendSignalName(char*& out, const char* end, int signal_number) {
  for (const NamedSignal& named : kEndingSignals) {
    if (named.number == signal_number) {
      Append(out, end, named.name);
      return;
    }
  }
  if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX) {
    Append(out, end, "SIGRTMIN+");
    AppendNumber(out, end, signal_number - SIGRTMIN);
  } else {
    Append(out, end, "signal ");
    AppendNumber(out, end, signal_number);
  }
}

// "natalgen: ended by SIGTERM" and the ending, in one write.
void SayEnding(int signal_number, const char* ending) {
  char line[128];
  char* out = line;
  const char* end = line + sizeof line;
  Append(out, end, "natalgen: ended by ");
  AppendSignalName(out, end, signal_number);
  Append(out, end, ending);
  const ssize_t ignored = write(STDERR_FILENO, line, static_cast<std::size_t>(out - line));
  static_cast<void>(ignored);
}

// It never returns (the process ends), so it need not keep errno.
extern "C" void CleanUpAndEnd(int signal_number) {
  if (g_terminal_hand_back != nullptr) g_terminal_hand_back();
  if (g_list_written != 0) {
    SayEnding(signal_number, " after TODAY.BIR was written\n");
    _exit(0);
  }
  if (g_file_to_remove[0] != '\0') unlinkat(g_directory_to_remove_from, g_file_to_remove, 0);
  SayEnding(signal_number, "; TODAY.BIR left as it was\n");
  DefaultActionNow(signal_number);
}

}  // namespace

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const NamedSignal& named : kEndingSignals) sigaddset(&set, named.number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
  return set;
}

void TakeEndingSignals() {
  static bool taken = false;
  if (taken) return;
  taken = true;
  const sigset_t ending = EndingSignalSet();
  const struct sigaction ours = ActionOf(CleanUpAndEnd);
  // Each signal is taken and, where it was someone else's, given back in one held spell:
  // one call a signal, and none arrives meanwhile (one that waits for an ignore given
  // back is dropped by the host, as it would have been).
  EndingSignalsHeld held;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&ending, signal_number) != 1) continue;
    // A signal that is not at its default action belongs to someone else: ignored by
    // nohup or the shell, or handled by a process that runs the program inside itself
    // (the fuzz targets: libFuzzer times its inputs with SIGALRM). Leave it so.
    struct sigaction previous {};
    if (sigaction(signal_number, &ours, &previous) != 0) continue;
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) {
      sigaction(signal_number, &previous, nullptr);
    }
  }
}

EndingSignalsHeld::EndingSignalsHeld(AlsoHeld also_held) {
  sigset_t held = EndingSignalSet();
  if (also_held == AlsoHeld::kStops) {
    for (const int stop : kStopSignals) sigaddset(&held, stop);
  }
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void HandBackTerminalOnEndingSignal(void (*hand_back)()) {
  TakeEndingSignals();
  EndingSignalsHeld held;
  g_terminal_hand_back = hand_back;
}

void RemoveFileOnEndingSignal(int directory, const std::string& name) {
  TakeEndingSignals();
  EndingSignalsHeld held;
  if (name.size() > NAME_MAX) return;
  g_directory_to_remove_from = directory;
  std::memcpy(g_file_to_remove, name.c_str(), name.size() + 1);
}

void ListUnfinishedOnEndingSignal() {
  EndingSignalsHeld held;
  g_list_written = 0;
}

void ListWrittenOnEndingSignal() {
  TakeEndingSignals();
  EndingSignalsHeld held;
  g_file_to_remove[0] = '\0';
  g_list_written = 1;
}

void TakeSignal(int signal_number, void (*handler)(int)) {
  const struct sigaction action = ActionOf(handler);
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

}  // namespace natalgen::host
