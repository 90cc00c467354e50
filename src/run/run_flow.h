#pragma once
// The run flow: start-up, the stages in their order, and the single exit.

#include "state/program_state.h"

namespace natalgen {

// Runs a whole run over s (whose CommandTail the caller has set) with the active console,
// and returns the exit status. Every ending passes through ExitProgram.
int RunNatalgen(ProgramState& s);

}  // namespace natalgen
