#pragma once
// What must happen when the process is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT: the
// terminal handed back, an unfinished TODAY.BIR removed. After the cleanups the signal
// has its default action, so the process ends as the signal asks.

#include <signal.h>

#include <string>

namespace natalgen::dos {

// Adds an async-signal-safe cleanup and, the first time, takes the ending signals (those
// already ignored, as under nohup, stay ignored). Cleanups run in the order added.
void OnEndingSignal(void (*cleanup)());

// The file to remove if an ending signal comes; an empty path forgets it.
void RemoveFileOnEndingSignal(const std::string& host_path);

// Installs handler for the signal, with the ending signals and SIGTSTP held while it runs.
void TakeSignal(int signal_number, void (*handler)(int));

// Holds the ending signals back while it lives: for the handler's own data, and for work
// that a signal must not cut in two.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Gives the signal its default action now (async-signal-safe): the process ends or stops.
void DefaultActionNow(int signal_number);

}  // namespace natalgen::dos
