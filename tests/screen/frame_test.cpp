/*
 * Checks DrawFrame, ApplyColours and ClearRows on an in-memory screen, under a console whose row
 * count and colour flag the tests choose. StartScreen puts those two settings in place, clears the
 * screen and fills three banner lines; a test then adjusts fields of ProgramState, makes its call
 * and reads back cells, colours, cursor and Display fields. Input and result travel through the
 * same ProgramState, so fields must be set before the call that uses them. Rows and columns count
 * from 1, but RowGlyphs gives a string indexed from 0, so column 12 is index 11 there.
 */
#include "screen/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_probe.h"
#include "support/scripted_console.h"

namespace natalgen {
namespace {

using testing::CurrentColours;
using testing::WindowRows;

using testing::ScopedScriptedConsole;

constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr std::uint8_t kHorizontal = 205, kVertical = 186, kSeparatorLeft = 204,
                       kSeparatorRight = 185;

// With its outer spaces this is 57 characters, a length the position check in FrameRowsTest relies
// on.
const std::string kBanner1 = " NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x ";

class FrameTest : public ::testing::Test {
 protected:
  // The console is set first so that ClearScreen already runs under the requested rows and colour.
  // A test that wants a banner line empty must clear it after this call and before DrawFrame.
  void StartScreen(int display_rows, bool colour) {
    console->rows = display_rows;
    console->colour = colour;
    ClearScreen(s);
    s.Start.BannerLine1 = kBanner1;
    s.Start.BannerLine2 = " A birthday list for the board ";
    s.Start.BannerLine3 = " Free to use ";
  }
  std::uint8_t Glyph(int row, int column) const { return s.Display.Screen.At(row, column).glyph; }

  // Declared before s, so the scripted console is in place when s is built and goes away after it.
  ScopedScriptedConsole console;
  ProgramState s;
};

// The row count the console reports, and the height the frame must then have; reports of 0 and 1
// both lead to 24.
struct FrameRowsCase {
  int display_rows;
  int frame_rows;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type.
void PrintTo(const FrameRowsCase& c, std::ostream* out) {
  *out << c.display_rows << " display rows";
}

// FrameTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FrameRowsTest : public FrameTest, public ::testing::WithParamInterface<FrameRowsCase> {};

TEST_P(FrameRowsTest, FrameLinesBannerAndSeparatorSitWhereTheyBelong) {
  const int rows = GetParam().frame_rows;
  StartScreen(GetParam().display_rows, true);
  DrawFrame(s);

  EXPECT_EQ(s.Display.VideoRows, rows);
  EXPECT_EQ(WindowRows(s.Display.Screen), std::make_pair(1, rows));
  EXPECT_EQ(Glyph(1, 1), kTopLeft);
  EXPECT_EQ(Glyph(1, 79), kTopRight);
  EXPECT_EQ(Glyph(rows, 1), kBottomLeft);
  EXPECT_EQ(Glyph(rows, 79), kBottomRight);
  EXPECT_EQ(Glyph(5, 1), kSeparatorLeft);
  EXPECT_EQ(Glyph(5, 79), kSeparatorRight);
  // ASSERT ends the test at the first wrong cell, so a misplaced line gives one failure naming its
  // column instead of dozens.
  for (int column = 2; column <= 78; ++column) {
    ASSERT_EQ(Glyph(1, column), kHorizontal) << column;
    ASSERT_EQ(Glyph(5, column), kHorizontal) << column;
    ASSERT_EQ(Glyph(rows, column), kHorizontal) << column;
  }
  // Row 5 is left out because the separator's own end pieces replace the vertical sides there.
  for (int row = 2; row < rows; ++row) {
    if (row == 5) continue;
    ASSERT_EQ(Glyph(row, 1), kVertical) << row;
    ASSERT_EQ(Glyph(row, 79), kVertical) << row;
  }
  // The frame is 79 columns wide, so column 80 must stay blank on each of its rows.
  for (int row = 1; row <= rows; ++row) ASSERT_EQ(Glyph(row, 80), ' ') << row;

  // The banner starts at column 40 - 57 / 2 = 12, which is index 11, and ends at column 68.
  EXPECT_EQ(s.Display.Screen.RowGlyphs(2).substr(11, 57), kBanner1);
  EXPECT_EQ(Glyph(2, 11), ' ');
  EXPECT_EQ(s.Display.SeparatorRow, 5);
}

INSTANTIATE_TEST_SUITE_P(DisplayRows, FrameRowsTest,
                         ::testing::Values(FrameRowsCase{25, 25}, FrameRowsCase{0, 24},
                                           FrameRowsCase{1, 24}, FrameRowsCase{50, 50}),
                         [](const auto& case_info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, so the display rows must differ between
                           // cases.
                           return "display_" + std::to_string(case_info.param.display_rows);
                         });

TEST_F(FrameTest, WithoutRowInformationRow25StaysOutsideTheFrame) {
  StartScreen(0, true);
  // Written before the frame is drawn, so that finding it afterwards shows that DrawFrame neither
  // cleared nor scrolled row 25.
  s.Display.Screen.MoveTo(25, 1);
  s.Display.Screen.Write("below");
  DrawFrame(s);
  EXPECT_EQ(s.Display.Screen.Rows(), 25);
  EXPECT_EQ(s.Display.Screen.RowGlyphs(25).substr(0, 5), "below");
  // Background 0 here means that the window's blue fill stopped at row 24.
  EXPECT_EQ(s.Display.Screen.At(25, 10).background, 0);
  EXPECT_EQ(Glyph(1, 1), kTopLeft) << "the bottom line must not scroll the frame";
}

TEST_F(FrameTest, ColourDisplayTurnsTheWindowBlueAndTheFrameLightCyan) {
  StartScreen(25, true);
  DrawFrame(s);
  for (int row : {1, 3, 25}) {
    // Column 80 lies outside the frame but inside the window, so it turns blue as well.
    for (int column : {1, 40, 79, 80}) {
      EXPECT_EQ(s.Display.Screen.At(row, column).background, 1) << row << "," << column;
    }
  }
  EXPECT_EQ(s.Display.Screen.At(1, 1).foreground, 11);
  EXPECT_EQ(s.Display.Screen.At(2, 12).foreground, 11);
  // The pair also stays current after drawing, for whatever is written next.
  EXPECT_EQ(CurrentColours(s.Display.Screen), std::make_pair(11, 1));
}

TEST_F(FrameTest, MonochromeDisplayKeepsLightGreyOnBlack) {
  StartScreen(25, false);
  DrawFrame(s);
  EXPECT_EQ(s.Display.Screen.At(1, 1), (dos::Cell{kTopLeft, 7, 0}));
  EXPECT_EQ(s.Display.Screen.At(12, 40), (dos::Cell{' ', 7, 0}));
}

TEST_F(FrameTest, EmptyBannerLinesLeaveTheirRowsBlank) {
  StartScreen(25, true);
  s.Start.BannerLine2.clear();
  s.Start.BannerLine3.clear();
  DrawFrame(s);
  // Only one banner line is left, on row 2, so the separator moves up from row 5 to row 3.
  EXPECT_EQ(s.Display.SeparatorRow, 3);
  EXPECT_EQ(Glyph(3, 1), kSeparatorLeft);
  EXPECT_EQ(Glyph(4, 1), kVertical);
  EXPECT_EQ(s.Display.Screen.RowGlyphs(4).substr(1, 77), std::string(77, ' '));

  // A state with no banner text at all: SeparatorRow stays 0 and rows 2 and 5 carry plain sides,
  // so no separator is drawn.
  ProgramState bare;
  bare.Display.Screen.Reset(25);
  DrawFrame(bare);
  EXPECT_EQ(bare.Display.SeparatorRow, 0);
  EXPECT_EQ(bare.Display.Screen.At(2, 1).glyph, kVertical);
  EXPECT_EQ(bare.Display.Screen.At(5, 1).glyph, kVertical);
}

TEST_F(FrameTest, DrawsOnAScreenThatWasNeverCleared) {
  // StartScreen is skipped on purpose: DrawFrame itself has to give the screen its 30 rows.
  console->rows = 30;
  DrawFrame(s);
  EXPECT_EQ(s.Display.Screen.Rows(), 30);
  EXPECT_EQ(Glyph(30, 1), kBottomLeft);
}

struct ColourCase {
  bool colour;
  int foreground, background;
  int mapped_foreground, mapped_background;
};
void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << (c.colour ? "colour " : "monochrome ") << c.foreground << " on " << c.background;
}

class ApplyColoursTest : public FrameTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ApplyColoursTest, MapsThePairForTheDisplay) {
  const ColourCase& c = GetParam();
  StartScreen(25, c.colour);
  // ApplyColours overwrites the two fields it reads, so the request goes in here and the mapped
  // pair is read back from the same place.
  s.Display.TextForeground = static_cast<std::int16_t>(c.foreground);
  s.Display.TextBackground = static_cast<std::int16_t>(c.background);
  ApplyColours(s);
  EXPECT_EQ(s.Display.TextForeground, c.mapped_foreground);
  EXPECT_EQ(s.Display.TextBackground, c.mapped_background);
  EXPECT_EQ(CurrentColours(s.Display.Screen),
            std::make_pair(c.mapped_foreground, c.mapped_background));
}

// In colour the two halves map independently: 7 on 7 gives 11 on 7, and 23 on 0 gives 23 on 1. In
// monochrome the background decides first: 2 on 9 becomes 0 on 7, whereas 3 on 6 becomes 7 on 0.
INSTANTIATE_TEST_SUITE_P(Pairs, ApplyColoursTest,
                         ::testing::Values(
                             // colour: each rule at most once; 11 and 14 are no rule's input
                             ColourCase{true, 7, 0, 11, 1}, ColourCase{true, 15, 0, 14, 1},
                             ColourCase{true, 31, 0, 30, 1}, ColourCase{true, 3, 4, 3, 4},
                             ColourCase{true, 11, 1, 11, 1}, ColourCase{true, 14, 1, 14, 1},
                             ColourCase{true, 7, 7, 11, 7}, ColourCase{true, 23, 0, 23, 1},
                             // monochrome: 7 or 15 on black, or black on light grey
                             ColourCase{false, 7, 0, 7, 0}, ColourCase{false, 15, 0, 15, 0},
                             ColourCase{false, 9, 0, 15, 0}, ColourCase{false, 3, 6, 7, 0},
                             ColourCase{false, 15, 7, 0, 7}, ColourCase{false, 31, 0, 15, 0},
                             ColourCase{false, 2, 9, 0, 7}),
                         [](const auto& case_info) {
                           return std::string(case_info.param.colour ? "colour_" : "monochrome_") +
                                  std::to_string(case_info.param.foreground) + "_on_" +
                                  std::to_string(case_info.param.background);
                         });

TEST_F(FrameTest, ApplyingTheProgramsPairsTwiceChangesNothing) {
  for (bool colour : {true, false}) {
    for (int foreground : {7, 15}) {
      StartScreen(25, colour);
      s.Display.TextForeground = static_cast<std::int16_t>(foreground);
      s.Display.TextBackground = 0;
      ApplyColours(s);
      // Saved because the second call maps the already mapped pair: in colour 7 on 0 has become 11
      // on 1 and must stay so.
      const std::int16_t once_fg = s.Display.TextForeground, once_bg = s.Display.TextBackground;
      ApplyColours(s);
      EXPECT_EQ(s.Display.TextForeground, once_fg);
      EXPECT_EQ(s.Display.TextBackground, once_bg);
    }
  }
}

TEST_F(FrameTest, ApplyColoursReadsTheRowsWithTheFallback) {
  StartScreen(0, true);
  ApplyColours(s);
  EXPECT_EQ(s.Display.VideoRows, 24);
  EXPECT_EQ(s.Display.VideoFlags & 0x80, 0x80);
  // The console changes between two calls on the same state, which shows that rows and the colour
  // bit are read afresh and that the bit is cleared as well as set.
  console->rows = 43;
  console->colour = false;
  ApplyColours(s);
  EXPECT_EQ(s.Display.VideoRows, 43);
  EXPECT_EQ(s.Display.VideoFlags & 0x80, 0);
}

TEST_F(FrameTest, ClearRowsBlanksColumns2To78OfTheRowsInTheCurrentColours) {
  StartScreen(25, true);
  for (int row = 1; row <= 25; ++row) {
    s.Display.Screen.MoveTo(row, 1);
    s.Display.Screen.Write(std::string(80, 'x'));
  }
  // Set after the fill, so that the blanks can be told by their colours as well as their glyph.
  s.Display.Screen.SetColours(14, 1);
  s.Display.ClearFromRow = 22;
  s.Display.ClearToRow = 23;
  ClearRows(s);
  for (int row = 21; row <= 24; ++row) {
    // Column 1, 77 blanks, then columns 79 and 80 make up the 80: the columns that hold a frame's
    // sides survive. Rows 21 and 24 guard against clearing one row too many.
    const std::string expected =
        row == 22 || row == 23 ? "x" + std::string(77, ' ') + "xx" : std::string(80, 'x');
    EXPECT_EQ(s.Display.Screen.RowGlyphs(row), expected) << row;
  }
  EXPECT_EQ(s.Display.Screen.At(22, 2), (dos::Cell{' ', 14, 1}));
  EXPECT_EQ(s.Display.Screen.CursorRow(), 23);
}

TEST_F(FrameTest, ClearRowsWithTheRowsReversedWritesNothing) {
  StartScreen(25, true);
  DrawFrame(s);
  // Inside the frame these rows are blank already, so comparing glyphs would not reveal a clear;
  // the version does.
  const auto version = s.Display.Screen.Version();
  s.Display.ClearFromRow = 23;
  s.Display.ClearToRow = 22;
  ClearRows(s);
  EXPECT_EQ(s.Display.Screen.Version(), version);
}

}  // namespace
}  // namespace natalgen
