#pragma once
// The centred message line, the timed wait and the tone.

#include "run/program_state.h"

namespace natalgen {

// Shows MessageLine (cut to 76 characters) centred on the cursor's row.
void ShowMessageLine(ProgramState& s);
// Waits about WaitSeconds seconds, or until a key is struck; leaves 0 in WaitSeconds.
void TimedWait(ProgramState& s);
// Sounds ToneFrequency for two clock ticks.
void PlayTone(ProgramState& s);
// Brings the display up to date with the screen model (throttled by the console).
void RefreshScreen(ProgramState& s);

}  // namespace natalgen
