#include "host/posix/terminal_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/posix/ending_signals.h"
#include "host/posix/terminal_keys.h"

namespace natalgen::host {

namespace {

// Job control and the modes follow the terminal the screen is drawn on; standard input
// gives the keys only when it is that same terminal.
constexpr int kScreen = STDOUT_FILENO;

// Read by the signal handlers, so kept in plain static storage.
volatile sig_atomic_t g_taken = 0;        // from TakeTerminal to the end of the run
volatile sig_atomic_t g_own_modes = 0;    // the key modes were set by TakeTerminal
volatile sig_atomic_t g_modes_set = 0;    // the key modes are set now
volatile sig_atomic_t g_keys_read = 0;    // standard input is the screen's terminal
volatile sig_atomic_t g_handed_back = 0;  // stopped and not yet in the foreground again
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_resized = 0;
termios g_saved_modes{};
termios g_key_modes{};
char g_hand_back[128];
volatile sig_atomic_t g_hand_back_length = 0;

// How long the rest of an escape sequence may take to arrive.
constexpr int kKeyTailMilliseconds = 30;

// Only async-signal-safe calls from here to the handlers: they run in signal handlers.
bool InForeground() { return tcgetpgrp(kScreen) == getpgrp(); }

void WriteHandBack() {
  const auto length = static_cast<std::size_t>(g_hand_back_length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = write(kScreen, g_hand_back + done, length - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
}

void RestoreModes() {
  if (g_modes_set == 0) return;
  g_modes_set = 0;
  tcsetattr(kScreen, TCSANOW, &g_saved_modes);
}

void HandBack() {
  if (g_taken == 0) return;
  g_taken = 0;
  RestoreModes();
  // Handed back at a stop already, and nothing drawn since.
  if (g_handed_back == 0) WriteHandBack();
}

// Ctrl-Z (or a stop for the terminal's sake): the shell gets the terminal as it gave it
// while the run is stopped.
extern "C" void HandBackAndStop(int signal_number) {
  const ErrnoKept kept;
  if (g_taken != 0 && g_handed_back == 0 && InForeground()) {
    RestoreModes();
    WriteHandBack();
    g_handed_back = 1;
  }
  DefaultActionNow(signal_number);
  TakeSignal(signal_number, HandBackAndStop);
}

// The run goes on: in the foreground (fg) it takes the terminal again and draws afresh; in
// the background (bg) it leaves the terminal to the shell, drawing nothing, until a later
// fg sends SIGCONT again. Setting the modes from the background would stop the run again.
extern "C" void TakeBackInForeground(int) {
  const ErrnoKept kept;
  if (g_taken == 0 || g_handed_back == 0 || !InForeground()) return;
  if (g_own_modes != 0 && tcsetattr(kScreen, TCSANOW, &g_key_modes) == 0) g_modes_set = 1;
  g_handed_back = 0;
  g_resumed = 1;
}

extern "C" void NoteResize(int) { g_resized = 1; }

extern "C" void HandBackAtExit() { HandBack(); }

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(HandBackAtExit);
  HandBackTerminalOnEndingSignal(HandBack);
  // Ignored (under a shell without job control), a stop signal stays ignored.
  for (const int stop : kStopSignals) {
    struct sigaction current {};
    sigaction(stop, nullptr, &current);
    if (current.sa_handler != SIG_IGN) TakeSignal(stop, HandBackAndStop);
  }
  TakeSignal(SIGCONT, TakeBackInForeground);
  TakeSignal(SIGWINCH, NoteResize);
}

// The same terminal, not merely a terminal: the key modes are set on the screen's, and a
// read from another one the run is not in the foreground of would stop it.
bool InputIsTheScreensTerminal() {
  struct stat input {};
  struct stat screen {};
  return isatty(STDIN_FILENO) == 1 && fstat(STDIN_FILENO, &input) == 0 &&
         fstat(kScreen, &screen) == 0 && input.st_rdev == screen.st_rdev;
}

bool InputWaiting(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) == 1 && (input.revents & POLLIN) != 0;
}

bool TakeOnce(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

void TakeTerminal() {
  if (g_taken != 0) return;  // taken already: the modes saved then are the ones to restore
  InstallHandlers();
  g_own_modes = 0;
  g_modes_set = 0;
  g_keys_read = InputIsTheScreensTerminal() ? 1 : 0;
  // A run started in the background leaves the terminal's modes to the shell: changing
  // them from there would stop the process. Without echo also when the keys are not read,
  // so that what is typed does not land in the frame.
  if (InForeground() && tcgetattr(kScreen, &g_saved_modes) == 0) {
    g_key_modes = g_saved_modes;
    // Signals from the keyboard stay on, so that Ctrl-C still ends the run.
    g_key_modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    g_key_modes.c_cc[VMIN] = 0;
    g_key_modes.c_cc[VTIME] = 0;
    if (tcsetattr(kScreen, TCSANOW, &g_key_modes) == 0) {
      g_own_modes = 1;
      g_modes_set = 1;
    }
  }
  g_taken = 1;
}

// The handlers that read the hand-back bytes (the ending signals' and the stops') are held
// while the bytes change.
void SetHandBack(std::string_view bytes) {
  EndingSignalsHeld held(EndingSignalsHeld::AlsoHeld::kStops);
  const std::size_t length = std::min(bytes.size(), sizeof g_hand_back - 1);
  std::copy_n(bytes.data(), length, g_hand_back);
  g_hand_back_length = static_cast<sig_atomic_t>(length);
}

void ReleaseTerminal() {
  {
    EndingSignalsHeld held(EndingSignalsHeld::AlsoHeld::kStops);
    g_hand_back_length = 0;
  }
  HandBack();
}

bool TerminalResumed() { return TakeOnce(g_resumed); }

bool TerminalResized() { return TakeOnce(g_resized); }

bool TerminalToBeDrawnAfresh() { return g_resumed != 0 || g_resized != 0; }

bool TerminalHandedBack() { return g_handed_back != 0; }

bool TakeKey() {
  if (g_keys_read == 0 || g_modes_set == 0 || !InputWaiting(0)) return false;
  // One byte at a time, so that nothing after the key is taken from the terminal.
  std::string key;
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1) {
    key += byte;
    if (KeyLength(key) != 0 || key.size() >= kLongestKey) break;
    if (!InputWaiting(kKeyTailMilliseconds)) break;
  }
  return !key.empty();
}

}  // namespace natalgen::host
