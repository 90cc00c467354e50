/*
 * Keeps the screen as three parallel byte planes, indexed row by row from one cell index that
 * IndexOf works out. Reset sizes the planes and must come first; the calls that touch cells return
 * early while there are no rows. Write and WriteField put bytes at the cursor, and LineBreak and
 * ScrollWindow move the text up inside the window. Changes to cells raise version_; moving the
 * cursor or choosing colours does not.
 */
#include "dos/text_screen.h"

#include <algorithm>
#include <cstring>

namespace natalgen::dos {

namespace {
// The low bound wins when the bounds cross: before the first Reset, Clamp(5, 1, 0) gives 1, so the
// cursor stays at 1 or more.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }
}  // namespace

void TextScreen::Reset(int rows) {
  rows_ = std::max(rows, 1);
  const std::size_t cells = static_cast<std::size_t>(rows_) * kColumns;
  glyphs_.assign(cells, ' ');
  foregrounds_.assign(cells, 7);
  backgrounds_.assign(cells, 0);
  window_top_ = 1;
  window_bottom_ = rows_;
  cursor_row_ = 1;
  cursor_column_ = 1;
  foreground_ = 7;
  background_ = 0;
  // Counted on, not set back to 0, so a host that remembers the last number sees the new screen as
  // a change.
  ++version_;
}

void TextScreen::SetWindow(int top, int bottom) {
  if (rows_ == 0) return;
  window_top_ = Clamp(top, 1, rows_);
  // Clamped against the new top, so the window holds at least one row: on 25 rows, SetWindow(30,
  // 10) gives 25 to 25.
  window_bottom_ = Clamp(bottom, window_top_, rows_);
  cursor_row_ = Clamp(cursor_row_, window_top_, window_bottom_);
}

void TextScreen::LiftWindow() { SetWindow(1, rows_); }

void TextScreen::ClearWindow() {
  if (rows_ == 0) return;
  Blank(IndexOf(window_top_, 1),
        static_cast<std::size_t>(window_bottom_ - window_top_ + 1) * kColumns);
  cursor_row_ = window_top_;
  cursor_column_ = 1;
  ++version_;
}

void TextScreen::MoveTo(int row, int column) {
  cursor_row_ = Clamp(row, 1, rows_);
  cursor_column_ = Clamp(column, 1, kColumns);
}

void TextScreen::MoveToRow(int row) { cursor_row_ = Clamp(row, 1, rows_); }

void TextScreen::MoveToColumn(int column) { cursor_column_ = Clamp(column, 1, kColumns); }

void TextScreen::SetColours(int foreground, int background) {
  // Masked to the ranges a cell can hold: foreground 33 becomes 1, background 16 becomes 0. Cells
  // already written keep their colours.
  foreground_ = foreground & 31;
  background_ = background & 15;
}

void TextScreen::Write(std::string_view text) {
  if (rows_ == 0 || text.empty()) return;
  while (!text.empty()) {
    // From column 79, five bytes put two in columns 79 and 80 and leave the cursor at 81; this
    // break then takes the other three to columns 1 to 3 of the next row.
    if (cursor_column_ > kColumns) LineBreak();
    // The part that fits on the cursor's row.
    const std::size_t room = static_cast<std::size_t>(kColumns - cursor_column_ + 1);
    const std::size_t count = std::min(room, text.size());
    const std::size_t index = IndexOf(cursor_row_, cursor_column_);
    std::memcpy(glyphs_.data() + index, text.data(), count);
    std::memset(foregrounds_.data() + index, foreground_, count);
    std::memset(backgrounds_.data() + index, background_, count);
    cursor_column_ += static_cast<int>(count);
    text.remove_prefix(count);
  }
  // A write that ends on column 80 leaves the cursor just past it: the next byte, not
  // this write, moves on, so the last cell of the last row can be written without a scroll.
  ++version_;
}

void TextScreen::LineBreak() {
  cursor_column_ = 1;
  if (cursor_row_ == window_bottom_) {
    ScrollWindow();
  } else if (cursor_row_ < rows_) {
    // MoveTo is not held to the window, so the cursor may be below it: there it steps down without
    // scrolling and stops on the screen's last row.
    ++cursor_row_;
  }
}

void TextScreen::WriteField(int row, int column, int last_column, std::string_view text,
                            std::size_t blanks) {
  MoveTo(row, column);
  if (rows_ == 0) return;
  const int last = std::min(last_column, kColumns);
  const std::size_t room = static_cast<std::size_t>(std::max(0, last - cursor_column_ + 1));
  text = text.substr(0, std::min(text.size(), room));
  // With column 70, last_column 75, four bytes of text and ten blanks, the room is 6 and the fill
  // 2.
  const std::size_t fill = std::min(blanks, room - text.size());
  // Cut to the room, the text stays on the cursor's row.
  Write(text);
  if (fill == 0) return;
  // A fill above 0 means the text ended before the last column, so the cursor is still on this
  // row.
  Blank(IndexOf(cursor_row_, cursor_column_), fill);
  cursor_column_ += static_cast<int>(fill);
  ++version_;
}

void TextScreen::ScrollWindow() {
  const std::size_t top = IndexOf(window_top_, 1);
  const std::size_t moved = static_cast<std::size_t>(window_bottom_ - window_top_) * kColumns;
  for (std::vector<std::uint8_t>* plane : {&glyphs_, &foregrounds_, &backgrounds_}) {
    // Source and target overlap by all but one row, hence memmove; a window of one row moves
    // nothing and is only blanked.
    std::memmove(plane->data() + top, plane->data() + top + kColumns, moved);
  }
  Blank(IndexOf(window_bottom_, 1), kColumns);
  ++version_;
}

// Neither number is checked: row must be 1 to Rows() and column 1 to 80.
Cell TextScreen::At(int row, int column) const {
  const std::size_t index = IndexOf(row, column);
  return Cell{glyphs_[index], foregrounds_[index], backgrounds_[index]};
}

std::size_t TextScreen::IndexOf(int row, int column) const {
  return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
}

void TextScreen::Blank(std::size_t index, std::size_t count) {
  std::memset(glyphs_.data() + index, ' ', count);
  std::memset(foregrounds_.data() + index, foreground_, count);
  std::memset(backgrounds_.data() + index, background_, count);
}

std::string TextScreen::RowGlyphs(int row) const {
  const auto* start = glyphs_.data() + IndexOf(row, 1);
  return std::string(reinterpret_cast<const char*>(start), kColumns);
}

}  // namespace natalgen::dos
