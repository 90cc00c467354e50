#pragma once
// The progress display inside the frame: labels in column 12, values in column 23, every
// value cut at the frame's inside edge (column 78).

#include <cstdint>
#include <string>

#include "run/program_state.h"

namespace natalgen {

// The labels, the alias label only when AliasMode is not 0, and UserFilePath behind
// "Reading data from ".
void ShowProgressLabels(ProgramState& s);

// A record number (1 or more) as "##,###": right-aligned in 6 columns, a comma between thousands;
// wider numbers in full ("123,456").
std::string RecordNumberText(std::int64_t number);

// The values are noted for every record and go into the screen only when it is about
// to be drawn (RefreshProgress) or the record stage ends (PutProgressOnScreen): every
// screen drawn or left at the end shows them as if each had been written at once.
void ShowRecordNumber(ProgramState& s);
void ShowUserName(ProgramState& s);
void ShowUserTown(ProgramState& s);
void ShowUserAlias(ProgramState& s);
void ShowBirthday(ProgramState& s);

// Puts the noted values into the screen: called before anything ends the record stage.
void PutProgressOnScreen(ProgramState& s);
// Brings the display up to date when the console is about to draw it.
void RefreshProgress(ProgramState& s);

}  // namespace natalgen
