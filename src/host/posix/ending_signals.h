#pragma once
// What must happen when a signal ends the process (SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGXCPU and the
// real-time signals): the terminal handed back, an unfinished TODAY.BIR removed, and one line on
// standard error. After the cleanups the signal has its default action, so the process
// ends as the signal asks; once TODAY.BIR is in place it ends with status 0 instead.
// The fault signals keep their default actions.

#include <signal.h>

#include <cerrno>
#include <string>

namespace natalgen::host {

// The ending signals, the real-time ones included.
sigset_t EndingSignalSet();

// The signals that stop the process and that it may catch: Ctrl-Z, and a read from, a
// write to or a change of the terminal from the background.
inline constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Takes the ending signals that are at their default action; one already ignored (as
// under nohup) or handled by someone else is left as it is. Done by the first call of the
// routines below as well.
void TakeEndingSignals();

// The terminal's hand-back (async-signal-safe), run first when an ending signal comes.
void HandBackTerminalOnEndingSignal(void (*hand_back)());

// The file to remove if an ending signal comes: name in the directory open as directory,
// which must stay open until the file is forgotten. An empty name forgets it.
void RemoveFileOnEndingSignal(int directory, const std::string& name);

// From now on an ending signal ends the process with status 0, saying that TODAY.BIR was
// written. Call it with the ending signals held, together with what put the list in place.
void ListWrittenOnEndingSignal();

// A new list is begun: until ListWrittenOnEndingSignal, an ending signal leaves TODAY.BIR as
// it was again.
void ListUnfinishedOnEndingSignal();

// Installs handler for the signal, with the ending and the stop signals held while it runs
// (so that a handler may still write to a terminal that stops background writers).
void TakeSignal(int signal_number, void (*handler)(int));

// Gives the signal its default action now (async-signal-safe): the process ends or stops.
void DefaultActionNow(int signal_number);

// Blocks the ending signals (and the stop signals too, when asked) for its lifetime, while
// what a handler reads changes.
class EndingSignalsHeld {
 public:
  enum class AlsoHeld { kNothing, kStops };
  explicit EndingSignalsHeld(AlsoHeld also_held = AlsoHeld::kNothing);
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Keeps errno for its lifetime, in a handler that returns: the code it interrupted may be
// about to read the errno of its own last call.
class ErrnoKept {
 public:
  ErrnoKept() : saved_(errno) {}
  ~ErrnoKept() { errno = saved_; }
  ErrnoKept(const ErrnoKept&) = delete;
  ErrnoKept& operator=(const ErrnoKept&) = delete;

 private:
  int saved_;
};

}  // namespace natalgen::host
