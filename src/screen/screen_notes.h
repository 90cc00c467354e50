#pragma once
// The values of the progress display that a stage has noted but that are not yet in the
// screen: far more records go by than a display can show, so the screen writes them only
// when it is drawn or written over, as if each had been written at once.

#include <array>

#include "state/program_state.h"
#include "state/progress_note.h"

namespace natalgen {

// Where the values stand: a row each, from column 23 to the frame's inside edge.
inline constexpr int kProgressValueColumn = 23;
inline constexpr int kProgressInsideEdge = 78;
inline constexpr std::array<int, kProgressFields> kProgressRows = {10, 12, 14, 16, 18};

// Writes one field's noted value into the screen now.
void PutProgressNote(ProgramState& s, ProgressField field);

// Writes every pending note into the screen, the field given last last, where it leaves the
// cursor. Every routine of the screen stage that draws the screen, writes into it or
// changes its colours calls it first.
void TakeScreenNotes(ProgramState& s);

}  // namespace natalgen
