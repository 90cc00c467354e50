#pragma once
// The Win32 console host of the console.

namespace natalgen::dos {

// Installs the console that fits this process's standard output: the Win32 console that
// shows the screen live, or, when standard output is a file or a pipe, one that writes
// the final screen once as plain text at the exit.
void InstallWin32Console();

}  // namespace natalgen::dos
