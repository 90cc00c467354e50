#pragma once
// A stored birthday day count as the text MM/DD/YY, and the century of its year.

#include "state/program_state.h"

namespace natalgen {

// Fills MonthLengths, January to December. The decoding works from its own tables; the
// design keeps MonthLengths as the shared month lengths, February set for the last year.
void LoadMonthLengths(ProgramState::CurrentRecord& record);

// Decodes BirthdayValue for UserFileVersion into BirthdayText and BirthdayCentury
// ("19", or "20" from 1 January 2000 on); a value out of range gives "00/00/00" and "19".
// Leaves MonthLengths(2) set for the decoded year.
void DecodeBirthday(ProgramState& s);

}  // namespace natalgen
