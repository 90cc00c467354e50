#pragma once
// A built program run in the current directory as most tests of the whole program run it:
// standard input /dev/null, standard output and error read back, no shell in between.

#include <string>
#include <vector>

namespace natalgen::testing {

struct ProgramRun {
  std::vector<std::string> arguments;  // after the program's name
  // NAME=VALUE: all the program gets (an empty PATH, so that nothing is found along it).
  std::vector<std::string> environment = {"PATH="};
  // Where standard output goes: read back when empty, else this file ("/dev/full"); or
  // closed, for a program started without it.
  std::string output_file = {};
  bool output_closed = false;
};

struct ProgramOutcome {
  int status = -1;  // the exit status; -1 when a signal ended it or it outlived a minute
  std::string out;
  std::string err;
};

ProgramOutcome RunProgram(const std::string& program, const ProgramRun& run);

}  // namespace natalgen::testing
