#pragma once
// What a screen's state does, seen on a copy of it: the colours the next text is written
// in, and the rows its window clears.

#include <utility>

#include "dos/text_screen.h"

namespace natalgen::testing {

// The foreground and background that writing at the cursor gives a cell.
inline std::pair<int, int> CurrentColours(dos::TextScreen screen) {
  const int row = screen.CursorRow();
  const int column = screen.CursorColumn();
  screen.Write(" ");
  const dos::Cell cell = screen.At(row, column);
  return {cell.foreground, cell.background};
}

// The first and last row of the window: every row marked, the window cleared, and the rows
// whose mark went are the window's.
inline std::pair<int, int> WindowRows(dos::TextScreen screen) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    screen.MoveTo(row, 1);
    screen.Write("#");
  }
  screen.ClearWindow();
  int last = screen.CursorRow();
  while (last < screen.Rows() && screen.At(last + 1, 1).glyph == ' ') ++last;
  return {screen.CursorRow(), last};
}

}  // namespace natalgen::testing
