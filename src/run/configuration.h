#pragma once
// The configuration stage: the output directory from NATALGEN.CFG or the command line,
// the excluded profiles and the alias mode from NATALGEN.CFG.

#include "state/program_state.h"

namespace natalgen {

// Sets OutputDirectory, OutputFilePath, ExcludedProfiles, ExcludedCount and AliasMode,
// or ends the run with the InstructionScreen when no output directory is given.
void ReadConfiguration(ProgramState& s);

// OutputDirectory closed by one separator, and OutputFilePath behind it.
void SetOutputName(ProgramState& s);

}  // namespace natalgen
