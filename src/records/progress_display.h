#pragma once
// The progress display inside the frame: labels in column 12, values in column 23, every
// value cut at the frame's inside edge (column 78).

#include "state/program_state.h"

namespace natalgen {

// The labels, the alias label only when AliasMode is not 0, and UserFilePath behind
// "Reading data from ".
void ShowProgressLabels(ProgramState& s);

// The values are noted for every record and go into the screen only when it is about
// to be drawn or written over (screen/screen_notes.h): every screen drawn or left at the
// end shows them as if each had been written at once. The record number goes in as
// "##,###" ("123,456" when wider).
void NoteRecordNumber(ProgramState& s);
void NoteUserName(ProgramState& s);
void NoteUserTown(ProgramState& s);
void NoteUserAlias(ProgramState& s);
void NoteBirthday(ProgramState& s);

}  // namespace natalgen
