#include "dos/text_screen.h"

#include <algorithm>

namespace natalgen::dos {

namespace {
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }
}  // namespace

void TextScreen::Reset(int rows) {
  rows_ = std::max(rows, 1);
  cells_.assign(static_cast<std::size_t>(rows_) * kColumns, Cell{});
  window_top_ = 1;
  window_bottom_ = rows_;
  cursor_row_ = 1;
  cursor_column_ = 1;
  foreground_ = 7;
  background_ = 0;
  ++version_;
}

void TextScreen::SetWindow(int top, int bottom) {
  if (rows_ == 0) return;
  window_top_ = Clamp(top, 1, rows_);
  window_bottom_ = Clamp(bottom, window_top_, rows_);
  cursor_row_ = Clamp(cursor_row_, window_top_, window_bottom_);
}

void TextScreen::LiftWindow() { SetWindow(1, rows_); }

void TextScreen::ClearWindow() {
  for (int row = window_top_; row <= window_bottom_; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      CellAt(row, column) =
          Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    }
  }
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
  foreground_ = foreground & 31;
  background_ = background & 15;
}

void TextScreen::Write(std::string_view text) {
  if (rows_ == 0) return;
  // Nearly every write stays on its row (the progress display writes a few per record):
  // those fill their cells in one pass.
  if (cursor_column_ + static_cast<int>(text.size()) <= kColumns + 1) {
    Cell* cell = &CellAt(cursor_row_, cursor_column_);
    const auto foreground = static_cast<std::uint8_t>(foreground_);
    const auto background = static_cast<std::uint8_t>(background_);
    for (char byte : text) *cell++ = Cell{static_cast<std::uint8_t>(byte), foreground, background};
    cursor_column_ += static_cast<int>(text.size());
    if (!text.empty()) ++version_;
    return;
  }
  for (char byte : text) {
    if (cursor_column_ > kColumns) LineBreak();
    CellAt(cursor_row_, cursor_column_) =
        Cell{static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>(foreground_),
             static_cast<std::uint8_t>(background_)};
    ++cursor_column_;
  }
  // A write that ends on column 80 leaves the cursor just past it: the next byte, not
  // this write, moves on, so the last cell of the last row can be written without a scroll.
  if (!text.empty()) ++version_;
}

void TextScreen::LineBreak() {
  cursor_column_ = 1;
  if (cursor_row_ == window_bottom_) {
    ScrollWindow();
  } else if (cursor_row_ < rows_) {
    ++cursor_row_;
  }
}

void TextScreen::ScrollWindow() {
  auto row_start = [this](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(row - 1) * kColumns;
  };
  std::copy(row_start(window_top_ + 1), row_start(window_bottom_ + 1), row_start(window_top_));
  std::fill(
      row_start(window_bottom_), row_start(window_bottom_ + 1),
      Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
  ++version_;
}

const Cell& TextScreen::At(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1) * kColumns +
                static_cast<std::size_t>(column - 1)];
}

Cell& TextScreen::CellAt(int row, int column) {
  return cells_[static_cast<std::size_t>(row - 1) * kColumns +
                static_cast<std::size_t>(column - 1)];
}

std::string TextScreen::RowGlyphs(int row) const {
  std::string glyphs(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) {
    glyphs[static_cast<std::size_t>(column - 1)] = static_cast<char>(At(row, column).glyph);
  }
  return glyphs;
}

}  // namespace natalgen::dos
