#pragma once
// The single exit of every run.

#include <string_view>

#include "state/program_state.h"

namespace natalgen {

// How a failure after TODAY.BIR was put in place begins on standard error.
inline constexpr std::string_view kListWrittenBut =
    "TODAY.BIR was written, but the screen could not be shown: ";

// Thrown by ExitProgram; the entry catches it and ends the process with the status.
struct ProgramExit {
  int status;
};

// Closes every open file, hands the screen back in 7 on 0 with the cursor below the frame,
// writes ExitReason to standard error when there is one, and ends the run with ExitStatus
// (by throwing ProgramExit). A failure to show the screen once ListInPlace is set is told
// on standard error and leaves the status 0. Does not return.
[[noreturn]] void ExitProgram(ProgramState& s);

}  // namespace natalgen
