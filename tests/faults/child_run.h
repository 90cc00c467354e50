#pragma once
// The built program run as a child process without a terminal, for fault tests: its
// output captured, an optional file-size limit, an optional unprivileged user (so that
// directory permissions hold when the tests run as root), and a way to hold it still once
// it has made its temporary file in a watched directory.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "faults/system_call_filter.h"
#include "support/child_process.h"

namespace natalgen::testing {

struct ChildOptions {
  std::vector<std::string> arguments;
  std::filesystem::path directory;
  std::map<std::string, std::string> environment;  // on top of an empty PATH
  long file_size_limit = -1;                       // RLIMIT_FSIZE in bytes
  bool file_size_signal_ignored = true;            // with it, SIGXFSZ ignored at the start
  long address_space_limit = -1;                   // RLIMIT_AS in bytes
  // Standard output on /dev/full, or on a pipe whose reading end is closed, not in a file.
  bool output_to_full_device = false;
  bool output_to_closed_pipe = false;
  // Standard output on a pipe already full, whose reading end the test holds without reading:
  // the run is held at its first write there.
  bool output_to_full_pipe = false;
  std::vector<int> closed_descriptors;  // of 0, 1 and 2: closed when the run starts
  std::vector<int> ignored_signals;     // ignored when the run starts, as nohup leaves SIGHUP
  bool unprivileged = false;            // run as nobody when the tests run as root
  // Calls that fail as on a file system without them; a run whose filter cannot be
  // installed ends at once with status kNoFilterStatus.
  RefusedCalls refused_calls;
  // When set, the child is stopped (SIGSTOP) as soon as it holds a temporary file in this
  // directory (one named ".NAME.XXXXXX", or one without a name), and the constructor
  // returns with it stopped.
  std::optional<std::filesystem::path> stop_on_create;
  // When not 0, a run still going after this long is killed (ChildEnd::timed_out).
  std::chrono::milliseconds time_limit{0};
};

inline constexpr int kNoFilterStatus = 125;

struct ChildEnd {
  bool signalled = false;
  int code = -1;
  int signal = 0;
  bool timed_out = false;
  std::string standard_output;
  std::string standard_error;
};

class ChildRun {
 public:
  explicit ChildRun(const std::filesystem::path& program, const ChildOptions& options);
  ~ChildRun();
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;

  // True when the child was stopped at its temporary file; false when it ended first.
  bool Stopped() const { return stopped_; }
  // Bytes the child has read so far (from /proc), -1 when unknown.
  long BytesRead() const;
  pid_t Pid() const { return process_->Pid(); }
  // Sends a signal; a stopped child takes it when it goes on.
  void Signal(int signal_number);
  void Continue();
  ChildEnd Wait();

 private:
  std::optional<ChildProcess> process_;
  bool stopped_ = false;
  int held_pipe_ = -1;  // the reading end of a full standard output pipe
  std::chrono::milliseconds time_limit_;
  std::filesystem::path output_dir_;
};

// Runs the program to its end.
ChildEnd RunToEnd(const std::filesystem::path& program, const ChildOptions& options);

// The user id the unprivileged children run as (nobody), or -1 when the tests do not run
// as root and children keep the tests' own user.
uid_t UnprivilegedUser();

}  // namespace natalgen::testing
