#pragma once
// What a stage has noted for the screen but not yet written into it: the progress display
// notes its values for every record and leaves them to be written when they can be seen.

#include "state/program_state.h"

namespace natalgen {

// Writes the pending notes into the screen: before the screen is drawn and before anything
// writes over the rows or changes the colours they were noted under.
inline void TakeScreenNotes(ProgramState& s) {
  if (s.Display.PutNotesOnScreen != nullptr) s.Display.PutNotesOnScreen(s);
}

}  // namespace natalgen
