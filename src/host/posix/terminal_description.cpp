#include "host/posix/terminal_description.h"

#include <unistd.h>

// The two calls of ncurses' terminfo library (libtinfo) that are needed, declared as
// X/Open Curses gives them: <term.h> would also define macros named like ordinary words
// (lines, columns), and comes only with the library's development package.
extern "C" {
int setupterm(const char* term, int file_descriptor, int* error);
int tigetnum(const char* capability);
}

namespace natalgen::host {

namespace {

constexpr int kColoursOfAnUnknownTerminal = 8;

}  // namespace

int TerminalColourCount(const char* term) {
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != 0) return kColoursOfAnUnknownTerminal;
  const int colours = tigetnum("colors");
  return colours > 0 ? colours : 0;  // -1: no such capability, -2: not a number
}

}  // namespace natalgen::host
