#pragma once
// The advice screens: centred lines over the framed screen that say what is missing,
// shown for 3 seconds (or until a key), then the run ends. The caller sets ExitReason to
// the line for standard error first.

#include "state/program_state.h"

namespace natalgen {

// No output directory on the command line or in NATALGEN.CFG.
[[noreturn]] void InstructionScreen(ProgramState& s);
// Neither the 3.x user file nor USERFILE.DAT exists.
[[noreturn]] void MissingUserFileScreen(ProgramState& s);

}  // namespace natalgen
