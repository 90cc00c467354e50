#pragma once
// A program started as a child process, for the tests and the benchmark: its arguments,
// environment, directory and standard streams given, with what the child sets up for
// itself before the program starts (a session on a terminal, signals, limits, another
// user, descriptors closed); then waited for, with a limit or not, and how it ended.

#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace natalgen::testing {

struct ResourceLimit {
  decltype(RLIMIT_FSIZE) resource;
  rlim_t value;  // both the soft and the hard limit
};

struct ChildCommand {
  std::vector<std::string> arguments;    // arguments[0] is the program's path
  std::vector<std::string> environment;  // NAME=VALUE: all the program gets
  // Where it runs (empty: where the parent is); a name longer than the host takes in one
  // call is entered one component at a time.
  std::filesystem::path directory;
  // The parent's descriptors (above 2) that the child has as 0, 1 and 2; -1 leaves the
  // parent's own. The parent keeps its copies.
  std::array<int, 3> streams{-1, -1, -1};
  // When set, the child starts a session with this terminal (a pseudo-terminal's slave)
  // as its controlling terminal.
  int controlling_terminal = -1;
  // Closed in the child once its streams are in place: the parent's other descriptors it
  // must not keep, or some of 0, 1 and 2 for a program started without them.
  std::vector<int> closed_descriptors;
  // The program starts with no signal blocked and no signal ignored but these: what the
  // test process inherited (nohup's SIGHUP) does not reach it.
  std::vector<int> ignored_signals;
  std::vector<ResourceLimit> limits;
  // When set (the tests run as root), the child takes this user and group id.
  std::optional<uid_t> user;
  // Run in the child last of all, before the program starts; it must do only what is safe
  // in a forked child (no allocation). It may end the process itself instead of returning.
  std::function<void()> before_exec;
  // Instead of a program (no arguments): run in the child after all of the above, which
  // then ends with status 0 unless body ends it otherwise. Only for a parent of one
  // thread, since it may allocate as a program's own code does.
  std::function<void()> body;
};

// How the child ended. A child that cannot be set up ends with status 127 (126 when it
// cannot take the user), as one whose program cannot be started.
struct ChildExit {
  bool signalled = false;
  int code = -1;           // exit status when not signalled
  int signal = 0;          // the signal that ended it
  bool timed_out = false;  // killed when it outlived the limit
  rusage usage{};          // its processor time and peak resident set
};

// A descriptor opened close-on-exec for a child's stream, closed with the object.
// Unblocks every signal and gives each ignored one its default action (async-signal-safe),
// as ctest starts a test program: an exec keeps only what is ignored, and a body run in the
// child keeps the program's own handlers, as its run would have them.
void DefaultEverySignal();

class StreamFile {
 public:
  // Throws when the file cannot be opened.
  StreamFile(const std::filesystem::path& path, int flags, mode_t mode = 0600);
  explicit StreamFile(int descriptor) : descriptor_(descriptor) {}
  ~StreamFile();
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

class ChildProcess {
 public:
  // Starts the child; throws when it cannot be forked.
  explicit ChildProcess(const ChildCommand& command);
  // A child still running is killed and reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Set once the child has been reaped.
  const std::optional<ChildExit>& Exit() const { return exit_; }
  // A descriptor that polls readable once the child has ended, or -1 when the host has
  // none; the object keeps it.
  int EndDescriptor() const { return end_descriptor_; }

  // Sends a signal, only while the child is not reaped: after, its number may be another
  // process's.
  void Signal(int signal_number);
  // Stops the child (SIGSTOP) and waits until it is: false when it ended first.
  bool Stop();
  // Reaps the child when it has ended, without waiting.
  std::optional<ChildExit> TryWait();
  ChildExit Wait();
  // Kills the child (timed_out) when it is still going after the limit.
  ChildExit Wait(std::chrono::milliseconds limit);

 private:
  // wait4 with these options; true once the child has ended (and Exit() is set).
  bool Reap(int options);

  pid_t pid_ = -1;
  int end_descriptor_ = -1;
  std::optional<ChildExit> exit_;
};

}  // namespace natalgen::testing
