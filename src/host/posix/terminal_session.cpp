#include "host/posix/terminal_session.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/posix/ending_signals.h"
#include "host/posix/terminal_keys.h"

namespace natalgen::dos {

namespace {

// Read by the signal handler, so kept in plain static storage.
volatile sig_atomic_t g_taken = 0;
volatile sig_atomic_t g_keyboard = 0;
termios g_saved_modes{};
termios g_key_modes{};
volatile sig_atomic_t g_resumed = 0;
char g_hand_back[128];
volatile sig_atomic_t g_hand_back_length = 0;

// How long the rest of an escape sequence may take to arrive.
constexpr int kKeyTailMilliseconds = 30;

// Only async-signal-safe calls from here to the handlers: they run in signal handlers.
void WriteHandBack() {
  const auto length = static_cast<std::size_t>(g_hand_back_length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = write(STDOUT_FILENO, g_hand_back + done, length - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
}

void HandBack() {
  if (g_taken == 0) return;
  g_taken = 0;
  if (g_keyboard != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  WriteHandBack();
}

// Ctrl-Z: the shell gets the terminal as it gave it while the run is stopped, and the run
// takes it again, to be drawn afresh, when it goes on.
extern "C" void HandBackAndStop(int signal_number) {
  const bool taken = g_taken != 0;
  if (taken) {
    if (g_keyboard != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
    WriteHandBack();
  }
  DefaultActionNow(signal_number);
  TakeSignal(signal_number, HandBackAndStop);
  if (taken) {
    if (g_keyboard != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_key_modes);
    g_resumed = 1;
  }
}

extern "C" void HandBackAtExit() { HandBack(); }

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(HandBackAtExit);
  OnEndingSignal(HandBack);
  // Ignored (under a shell without job control), it stays ignored.
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  if (current.sa_handler != SIG_IGN) TakeSignal(SIGTSTP, HandBackAndStop);
}

bool InputWaiting(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) == 1 && (input.revents & POLLIN) != 0;
}

}  // namespace

void TakeTerminal() {
  if (g_taken != 0) return;  // taken already: the modes saved then are the ones to restore
  InstallHandlers();
  g_keyboard = 0;
  // A run started in the background leaves the keyboard to the shell: changing the
  // terminal's modes from there would stop the process.
  if (isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp() &&
      tcgetattr(STDIN_FILENO, &g_saved_modes) == 0) {
    g_key_modes = g_saved_modes;
    // Signals from the keyboard stay on, so that Ctrl-C still ends the run.
    g_key_modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    g_key_modes.c_cc[VMIN] = 0;
    g_key_modes.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &g_key_modes) == 0) g_keyboard = 1;
  }
  g_taken = 1;
}

void SetHandBack(std::string_view bytes) {
  g_hand_back_length = 0;
  const std::size_t length = std::min(bytes.size(), sizeof g_hand_back - 1);
  std::copy_n(bytes.data(), length, g_hand_back);
  g_hand_back_length = static_cast<sig_atomic_t>(length);
}

void ReleaseTerminal() {
  g_hand_back_length = 0;
  HandBack();
}

bool TerminalResumed() {
  if (g_resumed == 0) return false;
  g_resumed = 0;
  return true;
}

bool TakeKey() {
  if (g_keyboard == 0 || !InputWaiting(0)) return false;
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

}  // namespace natalgen::dos
