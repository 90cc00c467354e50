#pragma once
// What the terminal's own description in the terminfo database says about it.

namespace natalgen::host {

// How many colours the terminal of that name shows: its "colors" capability, 0 when the
// description has none. A name without a description counts as 8, which the base
// colour sequences give on nearly every colour terminal.
int TerminalColourCount(const char* term);

}  // namespace natalgen::host
