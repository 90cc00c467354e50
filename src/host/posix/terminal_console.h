#pragma once
// The POSIX terminal host of the console.

namespace natalgen::dos {

// Installs the console that fits this process's standard input and output: a terminal
// that shows the screen live, or, when standard output is not a terminal, one that writes
// the final screen once as plain text at the exit.
void InstallTerminalConsole();

}  // namespace natalgen::dos
