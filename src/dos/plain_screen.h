#pragma once
// The final screen as plain text, for a run that nobody watches: the rows that hold text,
// without the frame.

#include <string>

#include "dos/text_screen.h"

namespace natalgen::dos {

// Every row that holds more than the frame, with the frame's characters taken out and
// the blanks at both ends trimmed, each ended by '\n'. Code page 437 comes out as UTF-8,
// or as ASCII stand-ins when utf8 is false.
std::string PlainTextScreen(const TextScreen& screen, bool utf8);

}  // namespace natalgen::dos
