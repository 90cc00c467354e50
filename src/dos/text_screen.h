#pragma once
// The PC text screen as a model in memory: rows x 80 cells, each a code page 437 byte
// with a foreground (0-31, 16 and up blinking) and a background colour, a cursor, and a
// text window of rows that clearing and scrolling keep to. Rows and columns count from 1.
// A console host shows the model to the person; tests read it directly. Until the first
// Reset the screen has no rows and ignores what is written to it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace natalgen::dos {

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;

  // All cells blank in 7 on 0, the whole screen the window, the cursor at 1,1.
  void Reset(int rows);
  int Rows() const { return rows_; }

  void SetWindow(int top, int bottom);
  void LiftWindow();

  // Blanks the window in the current colours and puts the cursor at its top left.
  void ClearWindow();

  void MoveTo(int row, int column);
  void MoveToRow(int row);  // the column stays
  void MoveToColumn(int column);
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }

  void SetColours(int foreground, int background);

  // Writes at the cursor in the current colours without a line break; past column 80
  // the text goes on at column 1 of the next row.
  void Write(std::string_view text);
  // Cursor to column 1 of the next row; on the window's last row the window scrolls up.
  void LineBreak();
  // What MoveTo(row, column) and writing text and then `blanks` blanks do, but nothing
  // past last_column (at most 80): a field of a display such as the progress display.
  void WriteField(int row, int column, int last_column, std::string_view text, std::size_t blanks);

  Cell At(int row, int column) const;
  // The glyphs of one row, 80 bytes: the tests' window on the screen (the hosts draw cells).
  std::string RowGlyphs(int row) const;

  // Grows on every change, so that a host can tell an unchanged screen at a glance.
  std::uint64_t Version() const { return version_; }

 private:
  void ScrollWindow();
  std::size_t IndexOf(int row, int column) const;
  // Blanks count cells from index in the current colours.
  void Blank(std::size_t index, std::size_t count);

  int rows_ = 0;
  int window_top_ = 1;
  int window_bottom_ = 0;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  // One plane per part of a cell, so that a run of cells is written with a copy and two
  // fills: the progress display rewrites a good part of a row at every update.
  std::vector<std::uint8_t> glyphs_;
  std::vector<std::uint8_t> foregrounds_;
  std::vector<std::uint8_t> backgrounds_;
  std::uint64_t version_ = 0;
};

}  // namespace natalgen::dos
