#include "dos/text_screen.h"

#include <gtest/gtest.h>

namespace natalgen::dos {
namespace {

TEST(TextScreen, WritesWrapAndTheLastCellDoesNotScroll) {
  TextScreen screen;
  screen.Reset(3);
  screen.MoveTo(3, 79);
  screen.Write("ab");
  EXPECT_EQ(screen.At(3, 79).glyph, 'a');
  EXPECT_EQ(screen.At(3, 80).glyph, 'b');
  screen.MoveTo(1, 80);
  screen.Write("xy");
  EXPECT_EQ(screen.At(1, 80).glyph, 'x');
  EXPECT_EQ(screen.At(2, 1).glyph, 'y');
}

TEST(TextScreen, LineBreakOnTheWindowsLastRowScrollsOnlyTheWindow) {
  TextScreen screen;
  screen.Reset(4);
  screen.MoveTo(4, 1);
  screen.Write("outside");
  screen.SetWindow(1, 3);
  screen.MoveTo(2, 1);
  screen.Write("second");
  screen.MoveTo(3, 1);
  screen.Write("third");
  screen.LineBreak();
  EXPECT_EQ(screen.RowGlyphs(1).substr(0, 6), "second");
  EXPECT_EQ(screen.RowGlyphs(2).substr(0, 5), "third");
  EXPECT_EQ(screen.RowGlyphs(3), std::string(80, ' '));
  EXPECT_EQ(screen.RowGlyphs(4).substr(0, 7), "outside");
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST(TextScreen, AScreenThatWasNeverResetIgnoresWhatIsWrittenToIt) {
  TextScreen screen;
  screen.SetWindow(1, 24);
  screen.MoveTo(24, 1);
  screen.Write("Error has occurred in NATALGEN.");
  screen.LineBreak();
  screen.ClearWindow();
  EXPECT_EQ(screen.Rows(), 0);
}

TEST(TextScreen, ClearingTheWindowLeavesTheRowsOutsideIt) {
  TextScreen screen;
  screen.Reset(25);
  screen.MoveTo(25, 1);
  screen.Write("outside");
  screen.SetWindow(1, 24);
  screen.SetColours(11, 1);
  screen.ClearWindow();
  EXPECT_EQ(screen.At(24, 80), (Cell{' ', 11, 1}));
  EXPECT_EQ(screen.At(25, 1), (Cell{'o', 7, 0}));
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

}  // namespace
}  // namespace natalgen::dos
