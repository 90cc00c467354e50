#pragma once
// One run of a command, timed: wall time, processor time and peak memory of the child,
// with standard output either /dev/null or a pseudo-terminal that is read as fast as the
// child writes; optionally also the moment it first reads a given file.

#include <string>
#include <vector>

namespace natalgen::bench {

struct Command {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string directory;          // where it runs
  bool terminal = false;          // under an 80x25 pseudo-terminal
  // Variables set on top of the runs' own environment ("PATH=/a:/b" replaces PATH).
  std::vector<std::string> environment = {};
  // When set (for a run without a terminal), the time from the start to the child's first
  // read of this file is taken.
  std::string watched_file = {};
};

struct RunResult {
  double seconds = 0;              // wall time from the start to the end of its output
  double cpu_seconds = 0;          // user + system time of the child
  long peak_kib = 0;               // the child's peak resident set
  int status = -1;                 // exit status, or -1 when it did not exit normally
  long output_bytes = 0;           // what it wrote to the terminal
  double first_read_seconds = -1;  // to the first read of the watched file; -1: none
};

RunResult TimedRun(const Command& command);

}  // namespace natalgen::bench
