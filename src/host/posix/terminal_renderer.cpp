#include "host/posix/terminal_renderer.h"

#include <algorithm>
#include <string_view>

#include "dos/cp437.h"

namespace natalgen::host {

namespace {

// The PC palette runs blue-green-red from bit 0, the terminal's red-green-blue.
int TerminalColour(int pc_colour) {
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

// The select-graphic-rendition sequence for a cell, set from scratch each time.
std::string Appearance(const dos::Cell& cell, int colours) {
  const int foreground = cell.foreground & 15;
  const bool blink = cell.foreground >= 16;
  // Light grey on black is the terminal's own plain look, the one its prompt uses.
  if (foreground == 7 && cell.background == 0 && !blink) return std::string(kPlainColours);
  std::string sequence = "\x1b[0";
  if (blink) sequence += ";5";
  const int background = cell.background & 15;
  if (colours >= 16) {
    sequence += ';' + std::to_string(foreground < 8 ? 30 + TerminalColour(foreground)
                                                    : 90 + TerminalColour(foreground - 8));
    sequence += ';' + std::to_string(background < 8 ? 40 + TerminalColour(background)
                                                    : 100 + TerminalColour(background - 8));
  } else if (colours >= kFewestColours) {
    // As curses programs do on such terminals: a light colour is its base colour in bold.
    if (foreground >= 8) sequence += ";1";
    sequence += ';' + std::to_string(30 + TerminalColour(foreground & 7));
    sequence += ';' + std::to_string(40 + TerminalColour(background & 7));
  } else {
    if (foreground >= 8) sequence += ";1";
    if (cell.background != 0) sequence += ";7";
  }
  return sequence + 'm';
}

}  // namespace

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

std::string RenderScreenChanges(const dos::TextScreen& screen, const TerminalLook& look,
                                TerminalPicture& shown) {
  std::string out;
  const int screen_rows = screen.Rows();
  if (screen_rows == 0) return out;
  const std::size_t cell_count = static_cast<std::size_t>(screen_rows) * dos::TextScreen::kColumns;
  if (shown.cells.size() != cell_count || shown.screen_rows != screen_rows ||
      shown.rows != look.rows || shown.columns != look.columns) {
    out += kPlainColours;
    out += "\x1b[H\x1b[2J";
    shown =
        TerminalPicture{std::vector<dos::Cell>(cell_count), screen_rows, look.rows, look.columns};
  }

  const int rows = std::clamp(look.rows, 0, screen_rows);
  const int columns = std::clamp(look.columns, 0, static_cast<int>(dos::TextScreen::kColumns));
  std::string current_appearance;
  int cursor_row = 0;
  int cursor_column = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const dos::Cell& cell = screen.At(row, column);
      dos::Cell& old = shown.cells[static_cast<std::size_t>(row - 1) * dos::TextScreen::kColumns +
                                   static_cast<std::size_t>(column - 1)];
      if (cell == old) continue;
      if (row != cursor_row || column != cursor_column) out += CursorTo(row, column);
      std::string appearance = Appearance(cell, look.colours);
      if (appearance != current_appearance) {
        out += appearance;
        current_appearance = std::move(appearance);
      }
      out += dos::TerminalGlyph(cell.glyph, look.utf8);
      old = cell;
      cursor_row = row;
      // On the terminal's last column the cursor waits to wrap; the next cell moves it.
      cursor_column = column < look.columns ? column + 1 : 0;
    }
  }
  return out;
}

}  // namespace natalgen::host
