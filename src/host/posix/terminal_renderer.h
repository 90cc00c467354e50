#pragma once
// Turning the screen model into what a terminal is sent: the changed cells with cursor
// addressing and colour sequences while the program runs, or the final screen as plain
// text when nobody watches.

#include <string>
#include <string_view>
#include <vector>

#include "dos/plain_screen.h"
#include "dos/text_screen.h"

namespace natalgen::host {

// The sequence that gives the terminal its own plain colours back.
inline constexpr std::string_view kPlainColours = "\x1b[0m";
// The sequence that puts the cursor on a row and column, both counted from 1.
std::string CursorTo(int row, int column);

// A terminal needs this many colours for the screen to be drawn in colour.
constexpr int kFewestColours = 8;

struct TerminalLook {
  bool utf8 = true;  // code page 437 as Unicode, else ASCII stand-ins
  // How many colours the terminal shows: 16 or more, the PC's 16 as they are; 8, the
  // light ones as bold with the 8 base colours; fewer, bold, reverse video and blink.
  int colours = 16;
  int rows = 25;  // the terminal's size; what lies beyond it is not drawn
  int columns = 80;
};

// What the terminal shows of the screen, as far as the program has drawn it.
struct TerminalPicture {
  std::vector<dos::Cell> cells;  // empty until the first drawing
  int screen_rows = 0;
  int rows = 0;
  int columns = 0;
};

// The bytes that bring a terminal showing `shown` up to date with `screen`: only cells
// that differ are sent; the first drawing, or one after the terminal changed size, clears
// the terminal first. `shown` then holds the new picture. The sequences leave the
// terminal's colours undefined; a screen without rows sends nothing.
std::string RenderScreenChanges(const dos::TextScreen& screen, const TerminalLook& look,
                                TerminalPicture& shown);

}  // namespace natalgen::host
