#pragma once
// How NATALGEN.CFG and MAKEWILD.DAT are looked for: in the current directory, then along
// the search path, through the DOS queries. Results land in the shared state words
// (FoundCount, DriveNumber, DirectoryBuffer, ECode) as the queries leave them.

#include <string>

#include "state/program_state.h"

namespace natalgen {

// FileFindCount on name (a NUL is added), into FoundCount.
void CountMatchingFiles(ProgramState& s, const std::string& name);

// CurrentDir for the default drive, into a fresh DirectoryBuffer of 67 blanks; DriveNumber
// comes back as the current drive.
void AskCurrentDirectory(ProgramState& s);

// PathSearch for name (a NUL is added) among normal files, into a fresh DirectoryBuffer
// of 67 blanks; ECode 0 when found.
void SearchAlongPath(ProgramState& s, const std::string& name);

// After a count or search that found nothing: ends the run when a directory it looked in
// could not be listed for a reason other than its permissions, since name may be there
// all the same. Status 74 ends on the ECode error screen, any other in the error trap.
void RefuseUnlistedSearch(ProgramState& s, const std::string& name, int status);

// After a count or search that found nothing: "; /srv/bbs could not be listed (Permission
// denied), ..." when a directory it looked in may be searched but not read, else "".
std::string UnlistedNote();

// True when the last search left DirectoryBuffer as it was given: only blanks.
bool DirectoryBufferIsBlank(const ProgramState& s);

// The directory text in DirectoryBuffer as a directory name with a drive letter (the
// current drive, DriveNumber, when the text has none) and one closing backslash, in
// capitals: "WILDCAT" on drive 3 gives "C:\WILDCAT\", the root gives "C:\".
std::string CompletedDirectory(const ProgramState& s);

}  // namespace natalgen
