#pragma once
// The record stage: every active user of the chosen user file becomes one line of
// TODAY.BIR. Reads and writes only the shared program state.

#include "state/program_state.h"

namespace natalgen {

// Opens the user file and the birthday list, walks the records to the end and finishes
// the list; with CheckOnly it reports every slot instead and ends with the summary. Does
// not return: it ends in ExitProgram or an error screen.
[[noreturn]] void RunRecordLoop(ProgramState& s);

}  // namespace natalgen
