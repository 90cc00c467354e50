#pragma once
// The single exit of every run.

#include "run/program_state.h"

namespace natalgen {

// Thrown by ExitProgram; the entry catches it and ends the process with the status.
struct ProgramExit {
  int status;
};

// Closes every open file, hands the screen back in 7 on 0 with the cursor below the frame,
// writes ExitReason to standard error when there is one, and ends the run with ExitStatus
// (by throwing ProgramExit). Does not return.
[[noreturn]] void ExitProgram(ProgramState& s);

}  // namespace natalgen
