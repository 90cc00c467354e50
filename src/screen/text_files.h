#pragma once
// Closing the program's own text files on the way out.

#include "state/program_state.h"

namespace natalgen {

// Closes every open text file. An unfinished TODAY.BIR is abandoned, so the one that
// was there before stays as it was.
void CloseTextFiles(ProgramState& s);

}  // namespace natalgen
