/*
 * Pins the grid of character cells that the program draws on: wrapping, scrolling and clearing
 * inside a window of rows, and writes of whole fields. Rows and columns count from 1, and a screen
 * has no rows until Reset gives it some. The field writes are tested by running one list of steps
 * on two screens, one using WriteField and the other plain cursor moves and writes, and comparing
 * cells and cursor after each step.
 */
#include "dos/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace natalgen::dos {
namespace {

TEST(TextScreen, WritesWrapAndTheLastCellDoesNotScroll) {
  TextScreen screen;
  screen.Reset(3);
  screen.MoveTo(3, 79);
  screen.Write("ab");
  // Had filling the last cell scrolled the screen, this 'a' would have moved up to row 2.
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
  // The cursor is on row 3, the last of the window, so rows 2 and 3 move up, the old row 1 is lost
  // and row 3 becomes blank. Row 4 lies outside the window and keeps its text.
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
  // With no rows there is no cell to look at, so the test is that the calls above return and leave
  // the screen empty.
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
  // Cleared cells take the colours set just before, while the cell below the window keeps the 7 on
  // 0 it was written with.
  EXPECT_EQ(screen.At(24, 80), (Cell{' ', 11, 1}));
  EXPECT_EQ(screen.At(25, 1), (Cell{'o', 7, 0}));
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

// The same field write done the plain way: the cursor moved, then text and blanks written
// as far as the last column.
void PlainFieldWrite(TextScreen& screen, int row, int column, int last, std::string_view text,
                     std::size_t blanks) {
  screen.MoveTo(row, column);
  // The last column is part of the field: column 23 to 78 leaves 56 cells. A start behind the last
  // column gives zero; without the max a negative number would turn into a huge unsigned one.
  const auto room = static_cast<std::size_t>(std::max(0, last - screen.CursorColumn() + 1));
  text = text.substr(0, std::min(text.size(), room));
  screen.Write(text);
  // The text was cut to the room first, so this subtraction cannot go below zero. "edge" at column
  // 70 with last column 80 has 11 cells, so 7 of its 40 blanks are written.
  screen.Write(std::string(std::min(blanks, room - text.size()), ' '));
}

// A failed ASSERT here leaves only this helper, so the calling loop still goes on to the next
// step. The row texts are compared first because they make a more readable message than a single
// cell; the cells then add the colours.
void ExpectSameScreens(const TextScreen& fields, const TextScreen& plain, int step) {
  for (int row = 1; row <= plain.Rows(); ++row) {
    ASSERT_EQ(fields.RowGlyphs(row), plain.RowGlyphs(row)) << "step " << step << " row " << row;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      ASSERT_EQ(fields.At(row, column), plain.At(row, column))
          << "step " << step << " at " << row << "," << column;
    }
  }
  EXPECT_EQ(fields.CursorRow(), plain.CursorRow()) << "step " << step;
  EXPECT_EQ(fields.CursorColumn(), plain.CursorColumn()) << "step " << step;
}

// Field writes leave every cell, colour and the cursor as writing them the plain way
// would, whatever comes between them: shorter rewrites that leave the end of a longer one,
// other writes on the same row, new colours, clearing, scrolling, and many fields.
TEST(TextScreen, FieldWritesReadAsIfWrittenPlainly) {
  // For kColours the row and column hold the two arguments of SetColours, and last is read only
  // for kField.
  struct Step {
    enum Kind { kField, kWrite, kColours, kClear, kLineBreak } kind;
    int row = 0, column = 0, last = 78;
    std::string text;
    std::size_t blanks = 0;
  };
  // The order matters, since each step works on what the earlier ones left. Column 23 to 78 holds
  // 56 characters, so the 62 of the long name are cut and none of its 5 blanks fit.
  std::vector<Step> steps = {
      {Step::kField, 10, 23, 78, "Springfield, IL.", 21},
      {Step::kField, 10, 23, 78, "Albany, NY", 0},
      {Step::kField, 10, 23, 78, "", 3},
      {Step::kField, 10, 23, 78, "ab", 20},
      {Step::kField, 10, 23, 78, "Springfield", 40},
      {Step::kField, 10, 23, 78, "Nyc", 2},
      {Step::kField, 10, 23, 78, "Al", 60},
      {Step::kField, 12, 23, 78, "a name far too long to fit into the frame's inside edge at all",
       5},
      {Step::kField, 12, 70, 80, "edge", 40},
      {Step::kWrite, 10, 30, 0, "plain", 0},
      {Step::kField, 10, 23, 78, "Town", 2},
      {Step::kColours, 14, 2, 78, "", 0},
      {Step::kField, 10, 23, 78, "X", 0},
      {Step::kField, 10, 40, 78, "second field on the row", 0},
      {Step::kField, 10, 23, 78, "back to the first", 1},
  };
  for (int row = 1; row <= 9; ++row) steps.push_back({Step::kField, row, 5, 78, "nine", 2});
  steps.push_back({Step::kLineBreak, 25, 1, 78, "", 0});
  steps.push_back({Step::kField, 3, 1, 80, "after the scroll", 0});
  steps.push_back({Step::kClear, 0, 0, 78, "", 0});
  // The field starts behind its last column, so nothing may be written, yet the cursor must still
  // end where the plain way leaves it.
  steps.push_back({Step::kField, 5, 79, 78, "past the last column", 9});

  TextScreen fields, plain;
  fields.Reset(25);
  plain.Reset(25);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    for (TextScreen* screen : {&fields, &plain}) {
      switch (step.kind) {
        case Step::kField:
          if (screen == &fields) {
            screen->WriteField(step.row, step.column, step.last, step.text, step.blanks);
          } else {
            PlainFieldWrite(*screen, step.row, step.column, step.last, step.text, step.blanks);
          }
          break;
        case Step::kWrite:
          screen->MoveTo(step.row, step.column);
          screen->Write(step.text);
          break;
        case Step::kColours:
          screen->SetColours(step.row, step.column);
          break;
        case Step::kClear:
          screen->ClearWindow();
          break;
        case Step::kLineBreak:
          screen->MoveTo(step.row, step.column);
          screen->LineBreak();
          break;
      }
    }
    // Comparing after every step makes the reported index the first step where the two screens
    // part.
    ExpectSameScreens(fields, plain, static_cast<int>(i));
  }
}

// A field write is a change, so a console that draws only changed screens draws it.
TEST(TextScreen, AFieldWriteChangesTheVersion) {
  TextScreen screen;
  screen.Reset(25);
  const std::uint64_t before = screen.Version();
  screen.WriteField(10, 23, 78, "1", 0);
  // Only a difference is asked for, not a particular next number.
  EXPECT_NE(screen.Version(), before);
}

}  // namespace
}  // namespace natalgen::dos
