#pragma once
// Which user file the record stage reads, and in which layout: the 3.x ALLUSERS.DAT in the
// directory that the board's MAKEWILD.DAT names, else in the current directory, else the
// 2.x USERFILE.DAT in the current directory.

#include "state/program_state.h"

namespace natalgen {

// Looks for MAKEWILD.DAT in the current directory, then along the search path, and takes
// the user-file directory from it into UserFilePath. A missing or short MAKEWILD.DAT sets
// nothing; one that names no directory ends the run with the traceback.
void FindMakewild(ProgramState& s);

// Settles UserFilePath and UserFileVersion, or ends the run with the
// MissingUserFileScreen.
void ChooseUserFile(ProgramState& s);

}  // namespace natalgen
