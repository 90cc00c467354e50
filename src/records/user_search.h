#pragma once
// The dry run's --user: whether the slot just read is one the sysop is looking for.

#include "state/program_state.h"

namespace natalgen {

// True when UserFilter is empty, or the slot's name or (3.x) alias holds it without
// regard to case: ASCII letters and the code page 437 letters of two forms in either case,
// and those letters also as their plain ones (MÜLLER is found by "müller" and "muller").
bool SlotIsLookedFor(const ProgramState& s);

}  // namespace natalgen
