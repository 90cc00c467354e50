#pragma once
// The built program run under a pseudo-terminal of a chosen size, its output fed to an
// emulated terminal as it comes. Tests wait for what the screen shows by polling it, send
// keys and signals, and read the terminal's modes.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/emulated_terminal.h"

namespace natalgen::testing {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct PtyOptions {
  std::vector<std::string> arguments;              // after the program's name
  std::filesystem::path directory;                 // where it runs
  std::map<std::string, std::string> environment;  // on top of TERM, LANG and an empty PATH
  int rows = 25;
  int columns = 80;
  long file_size_limit = -1;  // RLIMIT_FSIZE in bytes for the child, SIGXFSZ ignored
};

struct ProcessEnd {
  bool signalled = false;
  int code = -1;   // exit status when not signalled
  int signal = 0;  // the signal that ended it
  Clock::time_point at;
};

// "exited with status N" or "ended by signal N (name)", for the failure messages.
std::ostream& operator<<(std::ostream& out, const ProcessEnd& end);

class PtySession {
 public:
  PtySession(const std::filesystem::path& program, const PtyOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  EmulatedTerminal& Screen() { return terminal_; }
  pid_t Pid() const { return pid_; }

  // Reads what the program wrote until the predicate holds or the time runs out (the
  // program may end meanwhile; what it wrote before is still read). True when it held.
  bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout);
  bool WaitForText(const std::string& utf8, milliseconds timeout);

  void Send(const std::string& bytes);
  void Signal(int signal);

  // Waits for the program to end, reading its output to the last byte.
  std::optional<ProcessEnd> WaitForExit(milliseconds timeout);
  bool Running() const { return !end_.has_value(); }

  // The terminal modes now, as the program set or left them, and as they were before it.
  termios Modes() const;
  const termios& ModesBefore() const { return modes_before_; }
  // Bytes typed at the terminal that nobody has read yet.
  int UnreadInput() const;
  // Everything the program wrote, as raw bytes.
  const std::string& Transcript() const { return transcript_; }

 private:
  void Pump(milliseconds slice);
  void Drain();
  void Reap();

  EmulatedTerminal terminal_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the modes can be read after the program ends
  int pidfd_ = -1;
  pid_t pid_ = -1;
  termios modes_before_{};
  std::optional<ProcessEnd> end_;
  std::string transcript_;
};

}  // namespace natalgen::testing
