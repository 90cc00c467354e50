#pragma once
// One run of a command, timed: wall time, processor time and peak memory of the child,
// with standard output either /dev/null or a pseudo-terminal that is read as fast as the
// child writes.

#include <string>
#include <vector>

namespace natalgen::bench {

struct Command {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string directory;          // where it runs
  bool terminal = false;          // under an 80x25 pseudo-terminal
};

struct RunResult {
  double seconds = 0;      // wall time from the start to the end of its output
  double cpu_seconds = 0;  // user + system time of the child
  long peak_kib = 0;       // the child's peak resident set
  int status = -1;         // exit status, or -1 when it did not exit normally
  long output_bytes = 0;   // what it wrote to the terminal
};

RunResult TimedRun(const Command& command);

}  // namespace natalgen::bench
