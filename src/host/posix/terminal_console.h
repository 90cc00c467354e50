#pragma once
// The POSIX terminal host of the console.

#include <memory>

#include "dos/console.h"

namespace natalgen::host {

// The console that fits this process's standard output: a terminal that shows the screen
// live, or, when standard output is not a terminal, one that writes the final screen once
// as plain text at the exit.
std::unique_ptr<dos::Console> TerminalConsole();

}  // namespace natalgen::host
