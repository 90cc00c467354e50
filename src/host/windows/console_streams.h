#pragma once
// Standard output and error on a console are written with the console's own Unicode call:
// the run's texts are UTF-8, and a console shows bytes in its code page (437 as a rule), so
// "D:\BÜRO\" would show as "D:\BÃ£RO\". Through a file or a pipe the bytes stay as they
// are.

namespace natalgen::host {

// Has std::cout and std::cerr write through WriteConsoleW where their handle is a console.
// Called once, before anything is written.
void WriteConsolesInUnicode();

}  // namespace natalgen::host
