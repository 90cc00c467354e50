#pragma once
// The Win32 console host of the console.

#include <memory>

#include "dos/console.h"

namespace natalgen::host {

// The console that fits this process's standard output: the Win32 console that shows the
// screen live, or, when standard output is a file or a pipe, one that writes the final
// screen once as plain text at the exit.
std::unique_ptr<dos::Console> Win32Console();

}  // namespace natalgen::host
