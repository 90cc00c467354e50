#pragma once
// The double-line frame with its banner, the colour mapping, and blanking rows inside
// the frame.

#include <cstdint>

#include "run/program_state.h"

namespace natalgen {

// The start-up clear: the whole screen blank in 7 on 0, as many rows as the display
// shows (25 when it cannot tell), the whole screen the window, the cursor at the top left.
void ClearScreen(ProgramState& s);
// Draws the frame over rows 1 to VideoRows with the three banner lines and the separator.
void DrawFrame(ProgramState& s);
// Maps TextForeground/TextBackground for the display in use, rewrites them in place and
// makes them the current colours.
void ApplyColours(ProgramState& s);
// Blanks columns 2 to 78 of rows ClearFromRow to ClearToRow in the current colours.
void ClearRows(ProgramState& s);
// Makes 7 on 0, the plain colours the screen is handed back in, TextForeground and
// TextBackground and the current colours.
void SetPlainColours(ProgramState& s);

// A display that cannot tell its rows: the PC's 25 for the screen itself, and 24 as the
// last row the frame and the exit work with.
inline constexpr std::int16_t kUnknownDisplayRows = 25;
inline constexpr std::int16_t kUnknownLastRow = 24;
// The video query's rows and colour flag; rows is unknown_rows when the display cannot tell.
void QueryDisplay(std::int16_t& rows, std::int16_t& flags, std::int16_t unknown_rows);

}  // namespace natalgen
