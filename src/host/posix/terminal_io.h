#pragma once
// What the terminal host asks of the process's standard output and locale.

#include <string_view>

#include "dos/text_locale.h"

namespace natalgen::host {

bool StandardOutputIsTerminal();
// Whether standard error writes to the same terminal as standard output.
bool StandardErrorIsTheSameTerminal();
// The size of the terminal on standard output; 0 for what it cannot tell.
void TerminalSize(int& rows, int& columns);
// Writes all of bytes to standard output; throws std::system_error when it cannot.
void WriteToStandardOutput(std::string_view bytes);

}  // namespace natalgen::host
