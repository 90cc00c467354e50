#pragma once
// The terminal's modes for the run: keys one at a time without echo, and the terminal
// handed back however the process ends.

#include <string_view>

namespace natalgen::host {

// For standard output, a terminal: when the process runs in its foreground, puts it in
// non-canonical mode without echo. From now until ReleaseTerminal, an exit of the process
// or an ending signal restores the modes and writes the hand-back bytes. A stop signal
// (SIGTSTP, SIGTTIN, SIGTTOU) does the same before the process stops; when it goes on in
// the foreground it takes the terminal again, and in the background only at a later
// SIGCONT in the foreground.
void TakeTerminal();
// True once after the process went on from a stop in the foreground: the terminal then
// shows what the shell left there, and the screen must be drawn afresh.
bool TerminalResumed();
// True once after the terminal changed its size (SIGWINCH): the screen is drawn afresh.
bool TerminalResized();
// Whether TerminalResumed or TerminalResized would be true now (neither is taken).
bool TerminalToBeDrawnAfresh();
// True while the terminal belongs to the shell after a stop (the run goes on in the
// background): nothing may be drawn.
bool TerminalHandedBack();
// The bytes that put the display back when the process ends before ReleaseTerminal
// (plain colours, the cursor shown and below the screen). At most 127 bytes.
void SetHandBack(std::string_view bytes);
// Restores the modes; nothing is written when the process ends later.
void ReleaseTerminal();
// Takes one whole key out of standard input when one is waiting; never reads a standard
// input that is not the terminal on standard output.
bool TakeKey();

}  // namespace natalgen::host
