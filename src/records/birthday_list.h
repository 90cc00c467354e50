#pragma once
// TODAY.BIR: one line per listed user, collected 499 at a time and written in batches to
// a replacement file that takes the place of TODAY.BIR only when the list is complete.

#include <string>
#include <string_view>

#include "state/program_state.h"

namespace natalgen {

// Begins the replacement of OutputFilePath; LineIndex := 1. A directory that cannot take
// the file throws TextFileError (the error trap).
void OpenBirthdayList(ProgramState& s);

// Appends the line of the current record to lines: "B" MMDD CCYY " " UserName ", from "
// UserTown, with a control byte (0 to 31, 127) in the name or town as a blank, then
// line_end.
void AppendBirthdayLine(const ProgramState& s, std::string& lines, std::string_view line_end = {});

// Buffers the line of the current record; a full buffer is written out.
void AddBirthdayLine(ProgramState& s);

// Writes the buffered lines in order and empties the buffer.
void FlushBirthdayLines(ProgramState& s);

// Writes the rest, puts the finished list in place of TODAY.BIR, notes for standard error
// what was listed (and a warning when an empty list replaced one that was not), shows
// "File output is complete." and ends the run with status 0.
[[noreturn]] void FinishBirthdayList(ProgramState& s);

}  // namespace natalgen
