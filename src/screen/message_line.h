#pragma once
// The centred message line, the timed wait and the tone.

#include "state/program_state.h"

namespace natalgen {

// Shows MessageLine (cut to 76 characters) centred on the cursor's row.
void ShowMessageLine(ProgramState& s);
// Waits about WaitSeconds seconds, or until a key is struck; leaves 0 in WaitSeconds.
// Returns at once when nobody is at the console.
void TimedWait(ProgramState& s);
// Sounds ToneFrequency for two clock ticks (not when nobody is at the console).
void PlayTone(ProgramState& s);
// Brings the display up to date with the screen model and its pending notes, when the
// console is due to draw (it draws a few times a second at most).
void RefreshScreen(ProgramState& s);
// The same at once, for a screen that is to stand for a while.
void RefreshScreenNow(ProgramState& s);

// The wait's clock: the time of day in tenths of a second, rounded to the nearest
// (ties to even), modulo 1000.
int TenthCount(long hundredths_since_midnight);

}  // namespace natalgen
