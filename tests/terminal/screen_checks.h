#pragma once
// What the terminal tests look for on the emulated screen: the frame, centred lines, the
// program's colour pairs, and the terminal modes a run must hand back.

#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "terminal/emulated_terminal.h"

namespace natalgen::testing {

// The double-line frame glyphs of code page 437.
inline constexpr char32_t kTopLeft = U'\u2554', kTopRight = U'\u2557', kBottomLeft = U'\u255A',
                          kBottomRight = U'\u255D', kHorizontal = U'\u2550', kVertical = U'\u2551',
                          kSeparatorLeft = U'\u2560', kSeparatorRight = U'\u2563';

inline constexpr std::string_view kBannerLine1 =
    "NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x";

// The column where the message line starts a text of this many characters.
inline int CentredColumn(std::size_t length) { return 40 - static_cast<int>(length) / 2; }

// One frame line on a row: left glyph, 77 times the middle one, right glyph, in columns 1-79.
inline ::testing::AssertionResult FrameLine(const EmulatedTerminal& t, int row, char32_t left,
                                            char32_t middle, char32_t right) {
  bool ok = t.GlyphAt(row, 1) == left && t.GlyphAt(row, 79) == right;
  for (int column = 2; column <= 78; ++column) ok = ok && t.GlyphAt(row, column) == middle;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " is \"" << t.RowText(row) << "\"\n"
                                       << t.ScreenText();
}

// The whole frame with its separator below the banner, its top line on row `top` and its
// bottom line on row `bottom` (rows above 1 have scrolled away).
inline ::testing::AssertionResult Frame(const EmulatedTerminal& t, int top, int bottom) {
  if (top >= 1) {
    if (auto r = FrameLine(t, top, kTopLeft, kHorizontal, kTopRight); !r) return r;
  }
  if (top + 4 >= 1) {
    if (auto r = FrameLine(t, top + 4, kSeparatorLeft, kHorizontal, kSeparatorRight); !r) return r;
  }
  if (auto r = FrameLine(t, bottom, kBottomLeft, kHorizontal, kBottomRight); !r) return r;
  for (int row = std::max(top + 1, 1); row < bottom; ++row) {
    if (row == top + 4) continue;
    if (t.GlyphAt(row, 1) != kVertical || t.GlyphAt(row, 79) != kVertical)
      return ::testing::AssertionFailure() << "no side borders on row " << row << "\n"
                                           << t.ScreenText();
  }
  for (int row = std::max(top, 1); row <= bottom; ++row) {
    if (t.GlyphAt(row, 80) != U' ')
      return ::testing::AssertionFailure() << "column 80 written on row " << row << "\n"
                                           << t.ScreenText();
  }
  return ::testing::AssertionSuccess();
}

// The row of the frame's bottom line, or 0 when none shows.
inline int BottomFrameRow(const EmulatedTerminal& t) {
  for (int row = t.Rows(); row >= 1; --row)
    if (t.GlyphAt(row, 1) == kBottomLeft) return row;
  return 0;
}

// A text starting in the column that centres it on a row.
inline ::testing::AssertionResult CentredOn(const EmulatedTerminal& t, int row,
                                            std::string_view text) {
  int expected = CentredColumn(text.size());
  int found = t.FindInRow(row, text);
  if (found == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" expected at column " << expected
                                       << " of row " << row << ", found at " << found << "\n"
                                       << t.ScreenText();
}

// What a row shows inside the frame, columns 2 to 78.
inline std::string InsideText(const EmulatedTerminal& t, int row) {
  std::string text;
  for (int column = 2; column <= 78; ++column) text += Utf8(t.GlyphAt(row, column));
  return text;
}

inline bool BlankInside(const EmulatedTerminal& t, int row) {
  return InsideText(t, row).find_first_not_of(' ') == std::string::npos;
}

// Colours of a cell as PC palette numbers.
inline ::testing::AssertionResult ColoursAre(const EmulatedTerminal& t, int row, int column,
                                             int foreground, int background) {
  TerminalColours c = t.ColoursAt(row, column);
  if (c.foreground == foreground && c.background == background && !c.blink && !c.reverse)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << " column " << column << " is " << c.foreground << " on "
         << c.background << (c.bold ? " bold" : "") << (c.blink ? " blinking" : "")
         << (c.reverse ? " reversed" : "") << ", expected " << foreground << " on " << background;
}

// The modes that matter to whoever uses the terminal after the program.
inline ::testing::AssertionResult SameModes(const termios& now, const termios& before) {
  const tcflag_t local = ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN;
  if ((now.c_lflag & local) == (before.c_lflag & local) && now.c_iflag == before.c_iflag &&
      now.c_oflag == before.c_oflag && now.c_cc[VMIN] == before.c_cc[VMIN] &&
      now.c_cc[VTIME] == before.c_cc[VTIME])
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "lflag " << now.c_lflag << " (was " << before.c_lflag << "), iflag "
         << now.c_iflag << " (was " << before.c_iflag << "), oflag " << now.c_oflag << " (was "
         << before.c_oflag << ")";
}

}  // namespace natalgen::testing
