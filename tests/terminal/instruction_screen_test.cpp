// The instruction screen (no output directory anywhere) in a real terminal: the frame, the
// banner and the instructions in their places and colours, the wait that a key cuts short,
// and the terminal as the run leaves it.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <string>

#include "support/temp_dir.h"
#include "terminal/pty_session.h"
#include "terminal/screen_checks.h"

namespace natalgen::testing {
namespace {

// Expected both when a key ends the wait and when there is no wait; only the runs ended by a
// signal go without it.
constexpr int kInstructionStatus = 64;

struct InstructionLine {
  int row;
  std::string_view text;
};
// Row 13 has no entry because it is the blank row between the two paragraphs. The order matters:
// `Start` waits for the last entry, and tests pick entries 0 and 2 by index.
constexpr std::array<InstructionLine, 5> kInstructions{{
    {10, "You MUST indicate the DRIVE and PATH for the"},
    {11, "TODAY.BIR file on the COMMAND LINE when starting"},
    {12, "NATALGEN -- example:    >NATALGEN C:\\TODAY\\"},
    {14, "or you may provide a configuration file for"},
    {15, "NATALGEN.  See the DOC file for details."},
}};

// The parameter is the terminal's height in rows, which is also the row of the frame's bottom
// edge.
class InstructionScreenInTerminal : public ::testing::TestWithParam<int> {
 protected:
  int Rows() const { return GetParam(); }

  // Runs natalgen without an argument in an empty directory; returns once the screen
  // shows the last instruction line and the frame's bottom right corner, which the
  // program may send in more than one piece.
  PtySession& Start(std::map<std::string, std::string> environment = {}) {
    PtyOptions options;
    options.directory = dir_.path();
    options.rows = Rows();
    options.environment = std::move(environment);
    // A second `Start` in the same test destroys the earlier session, so references taken from
    // that one must not be used any more. The loops below fetch theirs anew on each pass.
    session_.emplace(NATALGEN_BINARY, options);
    const EmulatedTerminal& screen = session_->Screen();
    // `EXPECT` is needed because `ASSERT` cannot be used in a function that returns a value. After
    // a timeout the test therefore goes on with whatever the screen shows.
    EXPECT_TRUE(session_->WaitUntil(
        [&] {
          return screen.FindRow(kInstructions.back().text) != 0 &&
                 screen.GlyphAt(Rows(), 79) != U' ';
        },
        milliseconds(5000)))
        << screen.ScreenText();
    return *session_;
  }

  // Declared before the session so that it is destroyed after it: the session is gone before its
  // working directory is removed.
  ScopedTempDir dir_;
  std::optional<PtySession> session_;
};

TEST_P(InstructionScreenInTerminal, ShowsFrameBannerAndInstructionsInTheirPlaces) {
  const EmulatedTerminal& screen = Start().Screen();
  EXPECT_TRUE(Frame(screen, 1, Rows()));
  // The first banner line is centred with its blanks: 57 characters from column 12.
  EXPECT_EQ(screen.FindInRow(2, kBannerLine1), 13) << screen.ScreenText();
  EXPECT_FALSE(BlankInside(screen, 3)) << "banner line 2";
  EXPECT_FALSE(BlankInside(screen, 4)) << "banner line 3";
  for (const auto& line : kInstructions) EXPECT_TRUE(CentredOn(screen, line.row, line.text));
  EXPECT_TRUE(BlankInside(screen, 13)) << screen.ScreenText();
}

TEST_P(InstructionScreenInTerminal, ColourTerminalShowsLightCyanFrameAndYellowTextOnBlue) {
  const EmulatedTerminal& screen = Start().Screen();
  // A sample of the frame: the top edge with its corners, the separator on row 5, the right side
  // and the bottom left corner. The first pair names its type so that the type of the list can be
  // deduced.
  for (auto [row, column] :
       {std::pair{1, 1}, {1, 40}, {1, 79}, {5, 1}, {5, 50}, {9, 79}, {Rows(), 1}})
    EXPECT_TRUE(ColoursAre(screen, row, column, 11, 1));
  EXPECT_TRUE(ColoursAre(screen, 2, 13, 11, 1)) << "banner";
  const auto& line = kInstructions[0];
  EXPECT_TRUE(ColoursAre(screen, line.row, CentredColumn(line.text.size()), 14, 1))
      << "instruction text";
  // No instruction stands on row 20, so this shows that the blue fills empty cells and not just
  // those behind text.
  EXPECT_EQ(screen.ColoursAt(20, 40).background, 1) << "the inside of the frame is blue";
  // The colour number alone cannot tell: bright cyan (index 14) and bold cyan (index 6 with bold)
  // both read as 11. The attribute shows which of the two was sent.
  EXPECT_FALSE(screen.ColoursAt(1, 1).bold)
      << "a terminal of 256 colours shows light cyan as it is";
}

// A light colour on a terminal of 8 colours: its base colour in bold, as curses does.
TEST_P(InstructionScreenInTerminal, EightColourTerminalShowsTheLightColoursAsBold) {
  PtySession& session = Start({{"TERM", "linux"}});
  const EmulatedTerminal& screen = session.Screen();
  EXPECT_TRUE(ColoursAre(screen, 1, 1, 11, 1));
  EXPECT_TRUE(screen.ColoursAt(1, 1).bold) << "light cyan as bold cyan";
  const auto& line = kInstructions[0];
  const int column = CentredColumn(line.text.size());
  EXPECT_TRUE(ColoursAre(screen, line.row, column, 14, 1)) << "instruction text";
  EXPECT_TRUE(screen.ColoursAt(line.row, column).bold) << "yellow as bold brown";
  // Light foregrounds have the codes 90 to 97, and this is how one begins right after a reset. The
  // raw bytes are searched because the emulator gives the same number for both ways of making a
  // colour light.
  EXPECT_EQ(session.Transcript().find("\x1b[0;9"), std::string::npos) << "a light colour code";
}

// NO_COLOR, and a terminal whose description has no colours.
TEST_P(InstructionScreenInTerminal, MonochromeShowsTheMonochromePairs) {
  for (const std::map<std::string, std::string>& environment :
       {std::map<std::string, std::string>{{"NO_COLOR", "1"}}, {{"TERM", "vt100"}}}) {
    // Each map holds a single variable, so its first entry names the whole case in the messages.
    const std::string name = environment.begin()->first + "=" + environment.begin()->second;
    const EmulatedTerminal& screen = Start(environment).Screen();
    EXPECT_TRUE(ColoursAre(screen, 1, 1, 7, 0)) << name;
    EXPECT_TRUE(ColoursAre(screen, 2, 13, 7, 0)) << name << ": banner";
    const auto& line = kInstructions[0];
    EXPECT_TRUE(ColoursAre(screen, line.row, CentredColumn(line.text.size()), 15, 0))
        << name << ": instruction text";
    for (int row = 1; row <= Rows(); ++row)
      for (int column = 1; column <= 80; ++column) {
        // Column 80, outside the frame, is checked too. Plain text reads as 7 and bold text as 15,
        // even in the terminal's default colours, so any other number means that a colour was
        // sent. `ASSERT` stops at the first such cell instead of reporting up to 2000 of them.
        TerminalColours c = screen.ColoursAt(row, column);
        ASSERT_TRUE(c.background == 0 && (c.foreground == 7 || c.foreground == 15))
            << name << ": a colour at row " << row << " column " << column << ": " << c.foreground
            << " on " << c.background;
      }
  }
}

TEST_P(InstructionScreenInTerminal, AKeyOneSecondIntoTheWaitEndsTheRunWithinThreeTenths) {
  PtySession& session = Start();
  // The condition never holds, so this simply lets one second pass.
  session.WaitUntil([] { return false; }, milliseconds(1000));
  // Without this check a run that had already ended would pass: its end would lie before `sent`,
  // and the negative difference is below 300.
  ASSERT_TRUE(session.Running()) << "the wait ended before the key";
  const auto sent = Clock::now();
  session.Send("x");
  auto end = session.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, kInstructionStatus) << *end;
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(end->at - sent).count(), 300);
}

TEST_P(InstructionScreenInTerminal, ExitLeavesTheFrameOnTheScreenWithTheCursorBelowIt) {
  PtySession& session = Start();
  // The key is sent at once, since only what is left after the exit matters here.
  session.Send("x");
  auto end = session.WaitForExit(milliseconds(5000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, kInstructionStatus) << *end;
  EmulatedTerminal& screen = session.Screen();
  EXPECT_FALSE(screen.AlternateScreen());
  // The line break below the frame's last row, and the line on standard error that says
  // why the run ended, scroll the screen up; the frame and the instructions go with it.
  const int bottom = BottomFrameRow(screen);
  // A bottom row of 0 means that no frame was found. It must also lie above the last row, or there
  // would be no room for the line that follows it.
  ASSERT_GT(bottom, 0) << screen.ScreenText();
  ASSERT_LT(bottom, Rows());
  // Negative, as the frame has moved up. With 25 rows and the frame's bottom now on row 23, the
  // shift is -2: the instruction from row 10 is looked for on row 8, and the top edge would be on
  // row -1, off the screen.
  const int shift = bottom - Rows();
  EXPECT_TRUE(Frame(screen, 1 + shift, bottom));
  for (const auto& line : kInstructions)
    EXPECT_TRUE(CentredOn(screen, line.row + shift, line.text));
  EXPECT_GT(screen.CursorRow(), bottom);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_NE(screen.FindRow("natalgen: no output directory"), 0) << screen.ScreenText();
  // What the shell writes next comes out in the terminal's own colours.
  const int prompt_row = screen.CursorRow();
  // Fed straight to the emulator, as no shell runs here; the character takes on any colour or
  // attribute that the program left switched on.
  screen.Feed("$");
  TerminalColours prompt = screen.ColoursAt(prompt_row, 1);
  EXPECT_TRUE(prompt.default_foreground && prompt.default_background && !prompt.bold &&
              !prompt.blink)
      << prompt.foreground << " on " << prompt.background;
}

TEST_P(InstructionScreenInTerminal, TerminalModesComeBackAfterANormalExit) {
  PtySession& session = Start();
  const termios during = session.Modes();
  // Shows that the modes really were changed during the wait; otherwise the comparison after the
  // exit would also hold for a program that never touched them.
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "keys are read one by one without echo";
  session.Send("x");
  ASSERT_TRUE(session.WaitForExit(milliseconds(5000)).has_value());
  EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
}

TEST_P(InstructionScreenInTerminal, TerminalModesComeBackWhenASignalEndsTheWait) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    PtySession& session = Start();
    session.Signal(signal);
    auto end = session.WaitForExit(milliseconds(5000));
    ASSERT_TRUE(end.has_value());
    // The process has to die of the signal itself, not exit with a status of its own after
    // handling it, so that its parent can see what happened. The modes must be restored before
    // that.
    EXPECT_TRUE(end->signalled) << *end;
    EXPECT_EQ(end->signal, signal);
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore())) << "after signal " << signal;
  }
}

TEST_P(InstructionScreenInTerminal, AnArrowKeyEndsTheWaitAndIsTakenWhole) {
  PtySession& session = Start();
  // An arrow key arrives as three bytes. A program that took only the first as its key would leave
  // `[A` behind, to turn up at the next prompt.
  session.Send("\x1b[A");
  auto end = session.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, kInstructionStatus) << *end;
  EXPECT_EQ(session.UnreadInput(), 0) << "the rest of the key is left for the shell";
}

TEST_P(InstructionScreenInTerminal, ANarrowTerminalGetsTheFrameClippedNotWrapped) {
  // `Start` cannot be used: it waits for a glyph in column 79, and on 60 columns `GlyphAt` gives a
  // blank there for ever.
  PtyOptions options;
  options.directory = dir_.path();
  options.rows = Rows();
  options.columns = 60;
  PtySession session(NATALGEN_BINARY, options);
  const EmulatedTerminal& screen = session.Screen();
  ASSERT_TRUE(session.WaitUntil([&] { return screen.GlyphAt(Rows(), 60) == kHorizontal; },
                                milliseconds(5000)))
      << screen.ScreenText();
  EXPECT_EQ(screen.GlyphAt(1, 1), kTopLeft);
  // The edge runs on to the last column with no corner, so the frame is cut off rather than drawn
  // narrower.
  EXPECT_EQ(screen.GlyphAt(1, 60), kHorizontal);
  EXPECT_EQ(screen.GlyphAt(2, 1), kVertical) << "row 1 ran on into row 2\n" << screen.ScreenText();
  EXPECT_EQ(screen.GlyphAt(5, 1), kSeparatorLeft);
  EXPECT_EQ(screen.GlyphAt(Rows(), 1), kBottomLeft);
  // Only the beginning of the line is searched for, because its end may be cut off. The column is
  // the same as on a wide terminal: the text is not centred anew for 60 columns.
  EXPECT_EQ(screen.FindInRow(10, "You MUST indicate the DRIVE"),
            CentredColumn(kInstructions[0].text.size()));
}

TEST_P(InstructionScreenInTerminal, PlainCharactersOutsideAUtf8Locale) {
  // `Start` works here too because it waits for any glyph in the corner, not for the line-drawing
  // one.
  const EmulatedTerminal& screen = Start({{"LANG", "C"}}).Screen();
  EXPECT_EQ(screen.GlyphAt(1, 1), U'+');
  EXPECT_EQ(screen.GlyphAt(1, 40), U'=');
  EXPECT_EQ(screen.GlyphAt(1, 79), U'+');
  EXPECT_EQ(screen.GlyphAt(8, 1), U'|');
  EXPECT_EQ(screen.GlyphAt(Rows(), 79), U'+');
  EXPECT_TRUE(CentredOn(screen, 12, kInstructions[2].text));
}

TEST_P(InstructionScreenInTerminal, ADumbTerminalGetsPlainTextAtTheEndAndNoWait) {
  for (const char* term : {"dumb", ""}) {
    // Started directly, since `Start` waits for a frame and none is drawn here. The checks read
    // the transcript, where the absence of any escape byte rules out both cursor movement and
    // colour.
    PtyOptions options;
    options.directory = dir_.path();
    options.rows = Rows();
    options.environment = {{"TERM", term}};
    PtySession session(NATALGEN_BINARY, options);
    const auto started = Clock::now();
    auto end = session.WaitForExit(milliseconds(5000));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, kInstructionStatus) << *end;
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(end->at - started).count(), 2000)
        << "TERM=" << term << ": nobody can read the screen, so nothing waits";
    EXPECT_EQ(session.Transcript().find('\x1b'), std::string::npos) << "TERM=" << term;
    EXPECT_NE(session.Transcript().find(std::string(kInstructions[2].text)), std::string::npos);
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
  }
}

// Every test runs at both heights: 25 rows as on a PC text screen, and 24 as on many terminals,
// where a frame of fixed height would not fit.
INSTANTIATE_TEST_SUITE_P(Rows, InstructionScreenInTerminal, ::testing::Values(25, 24),
                         [](const auto& case_info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ, which gives `25Rows` and `24Rows`.
                           return std::to_string(case_info.param) + "Rows";
                         });

}  // namespace
}  // namespace natalgen::testing
