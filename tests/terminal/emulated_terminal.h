#pragma once
// A terminal emulator (libvterm) that a test feeds with what the program wrote, then reads
// back cell by cell: glyphs, colours in PC palette numbers, the cursor. Rows and columns
// count from 1, as on the program's screen.

#include <cstddef>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace natalgen::testing {

struct TerminalColours {
  int foreground = 7;  // PC palette 0-15 (1 blue, 4 red, 14 yellow), bold counted as bright
  int background = 0;
  bool default_foreground = true;  // the terminal's own colour, never set by the program
  bool default_background = true;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal answers to queries (cursor position, device attributes): the test
  // sends it back to the program.
  std::string TakeReplies();

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // The character shown at one cell (U+0020 for an empty one).
  char32_t GlyphAt(int row, int column) const;
  // One row as UTF-8, every cell one character, trailing blanks kept.
  std::string RowText(int row) const;
  // The whole screen, rows joined by '\n', for failure messages.
  std::string ScreenText() const;
  // Row and column of the first cell where text begins on a row, or 0 when it does not.
  int FindInRow(int row, std::string_view utf8) const;
  // The first row holding the text anywhere, or 0.
  int FindRow(std::string_view utf8) const;

  TerminalColours ColoursAt(int row, int column) const;

  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursor_visible_; }

  bool AlternateScreen() const { return alternate_screen_; }
  const std::string& Title() const { return title_; }
  int Bells() const { return bells_; }

 private:
  static int SetTermProp(int prop, void* value, void* user);
  static int Bell(void* user);
  static void Output(const char* bytes, std::size_t length, void* user);

  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  std::string replies_;
  std::string title_;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  int bells_ = 0;
};

// The UTF-8 form of one character.
std::string Utf8(char32_t c);

}  // namespace natalgen::testing
