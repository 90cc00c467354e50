/*
 * Turns the final screen into text, puts line_end_ for each '\n' and writes it in one call.
 */
#include "dos/plain_console.h"

#include "dos/plain_screen.h"

namespace natalgen::dos {

void PlainTextConsole::Finish(const TextScreen& screen) {
  std::string text;
  for (char c : PlainTextScreen(screen, utf8_)) {
    if (c == '\n') {
      text += line_end_;
    } else {
      text += c;
    }
  }
  WritePlainText(text);
}

}  // namespace natalgen::dos
