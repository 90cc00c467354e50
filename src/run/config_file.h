#pragma once
// NATALGEN.CFG: where it is found and what its lines set.

#include <string>

#include "state/program_state.h"

namespace natalgen {

// Looks for NATALGEN.CFG in the current directory, then along the search path. True when
// it is there; ConfigFilePath is then the name it was found under.
bool FindConfigFile(ProgramState& s);

// When NATALGEN.CFG is not in the current directory, which could not be listed: what to
// say of it ("; /srv/bbs could not be listed ..."); else "".
std::string ConfigFileUnlistedNote(ProgramState& s);

// Reads ConfigFilePath line by line (through ConfigFile) and applies each line; a line
// meant as a setting but not taken as one gets a warning that names it. A file that cannot
// be opened or read ends the run in the error trap with status 78.
void ReadConfigFile(ProgramState& s);

// One line as read from the file: in capitals, a PATH=, EXCLUDE= or ALIAS= line with a
// value sets OutputDirectory, adds to ExcludedProfiles or sets AliasMode; any other line
// is ignored. Profiles past the 20 there is room for are left out with a warning.
void ApplyConfigLine(ProgramState& s, std::string line);

}  // namespace natalgen
