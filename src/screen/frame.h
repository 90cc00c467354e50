#pragma once
// The double-line frame with its banner, the colour mapping, and blanking rows inside
// the frame.

#include "state/program_state.h"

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

// VideoRows and VideoFlags from the video query, as the frame and the exit work with them:
// 24 rows when the display cannot tell.
void QueryFrameDisplay(ProgramState& s);

}  // namespace natalgen
