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

#include "support/child_process.h"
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
  long file_size_limit = -1;         // RLIMIT_FSIZE in bytes for the child, SIGXFSZ ignored
  bool input_from_dev_null = false;  // standard input is /dev/null, as with </dev/null
  // The program runs as a job of a small shell that holds the terminal's session, as an
  // interactive shell does: started in the foreground or (with &) in the background, stopped
  // by Ctrl-Z, and sent on by Foreground() (fg) or Background() (bg).
  bool as_job = false;
  bool job_in_background = false;
  bool stop_background_output = false;  // stty tostop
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
  // The program's process (the job, when it runs as one).
  pid_t Pid() const { return job_ > 0 ? job_ : child_->Pid(); }

  // Reads what the program wrote until the predicate holds or the time runs out (the
  // program may end meanwhile; what it wrote before is still read). True when it held.
  bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout);
  bool WaitForText(const std::string& utf8, milliseconds timeout);

  void Send(const std::string& bytes);
  void Signal(int signal);
  // For a job: true when it stopped (the shell then took the terminal back) within the time.
  bool WaitForJobStop(milliseconds timeout);
  void Foreground();  // fg: the job gets the terminal and goes on
  void Background();  // bg: the job goes on, the shell keeps the terminal
  // Changes the terminal's size as a terminal window does (the program gets SIGWINCH); the
  // emulated screen keeps its size.
  void Resize(int rows, int columns);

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
  // The program, or the shell of its job.
  std::optional<ChildProcess> child_;
  pid_t job_ = -1;
  int job_commands_ = -1;  // to the shell: 'f' or 'b'
  int job_reports_ = -1;   // from the shell: the job's pid, then 'S' at each stop
  termios modes_before_{};
  std::optional<ProcessEnd> end_;
  std::string transcript_;
};

}  // namespace natalgen::testing
