#pragma once
// The terminal's modes for the run: keys one at a time without echo, and the terminal
// handed back however the process ends.

#include <string_view>

namespace natalgen::dos {

// When standard input is a terminal and the process runs in its foreground, puts it in
// non-canonical mode without echo. From now until ReleaseTerminal, an exit of the process
// or SIGINT, SIGTERM, SIGHUP or SIGQUIT restores the input modes and writes the hand-back
// bytes; a signal then ends the process by its default action. SIGTSTP does the same
// before the process stops, and takes the terminal again when it goes on.
void TakeTerminal();
// True once after the process went on from a stop: the terminal then shows what the shell
// left there, and the screen must be drawn afresh.
bool TerminalResumed();
// The bytes that put the display back when the process ends before ReleaseTerminal
// (plain colours, the cursor shown and below the screen). At most 127 bytes.
void SetHandBack(std::string_view bytes);
// Restores the input modes; nothing is written when the process ends later.
void ReleaseTerminal();
// Takes one whole key out of standard input when one is waiting; never reads a standard
// input that is not a terminal.
bool TakeKey();

}  // namespace natalgen::dos
