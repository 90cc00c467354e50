/*
 * InstallTerminalConsole has an empty body, so calling it changes nothing.
 */
#include "dos/terminal_console.h"

namespace natalgen::dos {

void InstallTerminalConsole() {}

}  // namespace natalgen::dos
