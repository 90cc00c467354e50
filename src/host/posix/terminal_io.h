#pragma once
// What the terminal host asks of the process's standard output and locale.

#include <string_view>

namespace natalgen::dos {

bool StandardOutputIsTerminal();
// The size of the terminal on standard output; 0 for what it cannot tell.
void TerminalSize(int& rows, int& columns);
// True when the locale of the environment (LC_ALL, LC_CTYPE, LANG) encodes in UTF-8. The
// program's own locale is left as it is.
bool LocaleUsesUtf8();
// Writes all of bytes to standard output; throws std::system_error when it cannot.
void WriteToStandardOutput(std::string_view bytes);

}  // namespace natalgen::dos
