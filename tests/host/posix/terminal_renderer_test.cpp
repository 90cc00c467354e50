/*
 * Checks the bytes sent to a terminal for a DOS text screen, and the plain text the same kind of
 * screen gives. The drawing tests fill a TextScreen in PC colour numbers, render it against a
 * TerminalPicture and look at the bytes. The picture is the state that carries over: rendering
 * updates it, so the next call with it sends the differences. The plain text tests draw the
 * program's frame through ProgramState first and then read its screen back as lines.
 */
#include "host/posix/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "dos/cp437.h"
#include "screen/frame.h"
#include "screen/message_line.h"
#include "support/scripted_console.h"

namespace natalgen::host {
namespace {

const std::string kClear = "\x1b[0m\x1b[H\x1b[2J";

// Writes text at a place in the given colours.
void Put(dos::TextScreen& screen, int row, int column, const std::string& text, int foreground,
         int background) {
  screen.MoveTo(row, column);
  screen.SetColours(foreground, background);
  screen.Write(text);
}

// The text a terminal would print, with this renderer's own sequences (ESC [, then
// digits, ';' or '?', then a letter) taken out.
std::string WithoutSequences(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.compare(i, 2, "\x1b[") != 0) {
      text += bytes[i];
      continue;
    }
    // The inner loop stops on the final letter and the outer ++i steps over it: in ESC [0;93mA, i
    // goes from 0 to 2, stops at 6 on 'm' and goes on at 7 with 'A'.
    i += 2;
    while (i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) ||
                                bytes[i] == ';' || bytes[i] == '?')) {
      ++i;
    }
  }
  return text;
}

TEST(RenderScreenChanges, FirstDrawingClearsAndSendsTheCellsInTheirColours) {
  dos::TextScreen screen;
  screen.Reset(3);
  Put(screen, 1, 1, "\xC9", 11, 1);
  Put(screen, 1, 2, "Ab", 14, 1);
  Put(screen, 1, 4, "!", 30, 1);
  Put(screen, 2, 1, "plain", 7, 0);  // the terminal's own look: nothing to send
  Put(screen, 3, 80, "z", 7, 4);
  TerminalPicture shown;
  // Cells left as Reset made them send nothing, so text after a gap gets its own cursor move. Each
  // colour sequence opens with 0, which keeps the blink of "!" (30 is 16 + 14) off the text after
  // it.
  EXPECT_EQ(RenderScreenChanges(screen, TerminalLook{}, shown),
            kClear + "\x1b[1;1H\x1b[0;96;44m╔\x1b[0;93;44mAb\x1b[0;5;93;44m!" +
                "\x1b[2;1H\x1b[0mplain\x1b[3;80H\x1b[0;37;41mz");
}

TEST(RenderScreenChanges, SwapsThePcPaletteIntoTheTerminals) {
  struct Case {
    int pc;
    int foreground_code;
    int background_code;
  };
  for (const Case& c :
       {Case{0, 30, 40}, Case{1, 34, 44}, Case{2, 32, 42}, Case{3, 36, 46}, Case{4, 31, 41},
        Case{5, 35, 45}, Case{6, 33, 43}, Case{7, 37, 47}, Case{8, 90, 100}, Case{9, 94, 104},
        Case{10, 92, 102}, Case{11, 96, 106}, Case{12, 91, 101}, Case{13, 95, 105},
        Case{14, 93, 103}, Case{15, 97, 107}}) {
    dos::TextScreen screen;
    screen.Reset(1);
    // Each number is tried in both roles beside a fixed partner, 5 behind it (45) and 13 in front
    // (95). The PC has blue as 1 and red as 4, the terminal the reverse, so 1 gives 34 and 4 gives
    // 31.
    Put(screen, 1, 1, "f", c.pc, 5);
    Put(screen, 1, 2, "b", 13, c.pc);
    TerminalPicture shown;
    EXPECT_EQ(RenderScreenChanges(screen, TerminalLook{}, shown),
              kClear + "\x1b[1;1H\x1b[0;" + std::to_string(c.foreground_code) + ";45mf" +
                  "\x1b[0;95;" + std::to_string(c.background_code) + "mb")
        << c.pc;
  }
}

// The same cells on terminals of 256, 16, 8, 0 and 2 colours: light colours as bold base
// colours where only 8 exist, bold, reverse video and blink where none do.
TEST(RenderScreenChanges, DrawsTheCellsWithWhatTheTerminalsColoursAllow) {
  struct Case {
    int colours;
    std::string sent;
  };
  // With 0 or 2 colours a background other than black turns into reverse video, code 7, and a
  // light foreground into bold, so "k", 27 on 1, ends as 5;1;7 and "n", 1 on 3, as 7 alone.
  for (const Case& c : {
           Case{256, "\x1b[0;97;40mb\x1b[0;30;47mr\x1b[0;5;96;44mk\x1b[0mp\x1b[0;34;46mn"},
           Case{16, "\x1b[0;97;40mb\x1b[0;30;47mr\x1b[0;5;96;44mk\x1b[0mp\x1b[0;34;46mn"},
           Case{8, "\x1b[0;1;37;40mb\x1b[0;30;47mr\x1b[0;5;1;36;44mk\x1b[0mp\x1b[0;34;46mn"},
           Case{0, "\x1b[0;1mb\x1b[0;7mr\x1b[0;5;1;7mk\x1b[0mp\x1b[0;7mn"},
           Case{2, "\x1b[0;1mb\x1b[0;7mr\x1b[0;5;1;7mk\x1b[0mp\x1b[0;7mn"},
       }) {
    dos::TextScreen screen;
    screen.Reset(1);
    Put(screen, 1, 1, "b", 15, 0);
    Put(screen, 1, 2, "r", 0, 7);
    Put(screen, 1, 3, "k", 16 + 11, 1);  // blinking light cyan on blue
    Put(screen, 1, 4, "p", 7, 0);
    Put(screen, 1, 5, "n", 1, 3);
    TerminalPicture shown;
    TerminalLook look;
    look.colours = c.colours;
    EXPECT_EQ(RenderScreenChanges(screen, look, shown), kClear + "\x1b[1;1H" + c.sent)
        << c.colours << " colours";
  }
}

TEST(RenderScreenChanges, SendsOnlyTheCellsThatChanged) {
  dos::TextScreen screen;
  screen.Reset(25);
  Put(screen, 1, 1, std::string(80, 'x'), 11, 1);
  TerminalPicture shown;
  RenderScreenChanges(screen, TerminalLook{}, shown);
  EXPECT_EQ(RenderScreenChanges(screen, TerminalLook{}, shown), "");

  Put(screen, 12, 30, "12,345", 14, 1);
  Put(screen, 1, 1, "x", 11, 1);  // unchanged cell
  Put(screen, 1, 5, "y", 11, 1);
  EXPECT_EQ(RenderScreenChanges(screen, TerminalLook{}, shown),
            "\x1b[1;5H\x1b[0;96;44my\x1b[12;30H\x1b[0;93;44m12,345");
}

TEST(RenderScreenChanges, ANarrowOrShortTerminalGetsTheScreenClipped) {
  dos::TextScreen screen;
  screen.Reset(25);
  for (int row = 1; row <= 25; ++row) Put(screen, row, 1, std::string(80, 'x'), 14, 1);
  TerminalPicture shown;
  TerminalLook small;
  small.columns = 40;
  small.rows = 10;
  const std::string bytes = RenderScreenChanges(screen, small, shown);
  // The sequences hold no 'x', so this counts the cells sent: 400 of the 2000 on the screen.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), 40 * 10);
  // Every row starts with its own cursor move: nothing relies on the terminal wrapping.
  for (int row = 1; row <= 10; ++row) {
    EXPECT_NE(bytes.find("\x1b[" + std::to_string(row) + ";1H"), std::string::npos) << row;
  }
  Put(screen, 5, 60, "y", 14, 1);
  Put(screen, 20, 1, "y", 14, 1);
  EXPECT_EQ(RenderScreenChanges(screen, small, shown), "");
}

TEST(RenderScreenChanges, ANewTerminalSizeDrawsEverythingAgain) {
  dos::TextScreen screen;
  screen.Reset(2);
  Put(screen, 1, 1, "ab", 14, 1);
  TerminalPicture shown;
  TerminalLook look;
  RenderScreenChanges(screen, look, shown);
  look.columns = 100;
  // The picture was drawn for another width, so the two unchanged cells are sent again after a
  // clear.
  EXPECT_EQ(RenderScreenChanges(screen, look, shown), kClear + "\x1b[1;1H\x1b[0;93;44mab");
}

TEST(RenderScreenChanges, AScreenWithoutRowsSendsNothing) {
  dos::TextScreen screen;
  TerminalPicture shown;
  EXPECT_EQ(RenderScreenChanges(screen, TerminalLook{}, shown), "");
}

TEST(RenderScreenChanges, ControlBytesFromARecordCannotReachTheTerminal) {
  dos::TextScreen screen;
  screen.Reset(4);
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  // The 256 cells fill three rows of 80 and 16 columns of the fourth. Their blue background makes
  // even blanks such as 0x20 differ from the terminal's own look, so they are sent too.
  Put(screen, 1, 1, every_byte, 14, 1);
  std::string expected;
  for (bool utf8 : {true, false}) {
    TerminalPicture shown;
    TerminalLook look;
    look.utf8 = utf8;
    // In the data ESC is followed by 0x1C and not by '[', so a raw ESC would survive the stripping
    // and show up below.
    const std::string printed = WithoutSequences(RenderScreenChanges(screen, look, shown));
    std::string glyphs;
    for (int byte = 0; byte < 256; ++byte) {
      glyphs += dos::TerminalGlyph(static_cast<std::uint8_t>(byte), utf8);
    }
    EXPECT_EQ(printed, glyphs);
    for (char byte : printed) {
      // The comparison above would also accept a control byte that TerminalGlyph itself returned.
      // The cast keeps UTF-8 bytes from 0x80 up from counting as negative where char is signed.
      EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F)
          << "control byte " << static_cast<int>(byte) << " sent";
    }
  }
}

class PlainTextScreenTest : public ::testing::Test {
 protected:
  // The banner lines have to be set before DrawFrame puts them on the screen; the colours set
  // after it are for the messages the tests add.
  PlainTextScreenTest() {
    console->rows = 0;
    ClearScreen(s);
    s.Start.BannerLine1 = " NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x ";
    s.Start.BannerLine2 = " A birthday list ";
    DrawFrame(s);
    s.Display.TextForeground = 15;
    s.Display.TextBackground = 0;
    ApplyColours(s);
  }
  void ShowOn(int row, const std::string& text) {
    s.Display.Screen.MoveToRow(row);
    s.Display.MessageLine = text;
    ShowMessageLine(s);
  }
  testing::ScopedScriptedConsole console;
  ProgramState s;
};

TEST_F(PlainTextScreenTest, KeepsTheRowsWithTextWithoutTheFrame) {
  ShowOn(12, "File output is complete.");
  ShowOn(14, "Caf\x82 M\x81ller");
  // Row 13 is blank and leaves no empty line, and the blanks around the banner texts go as well.
  // Bytes 0x82 and 0x81 are é and ü in code page 437; without UTF-8 each becomes one '?'.
  EXPECT_EQ(PlainTextScreen(s.Display.Screen, true),
            "NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x\n"
            "A birthday list\n"
            "File output is complete.\n"
            "Café Müller\n");
  EXPECT_EQ(PlainTextScreen(s.Display.Screen, false),
            "NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x\n"
            "A birthday list\n"
            "File output is complete.\n"
            "Caf? M?ller\n");
}

TEST_F(PlainTextScreenTest, TextOverTheBorderAndBelowTheFrameIsKept) {
  s.Display.Screen.MoveTo(24, 1);
  s.Display.Screen.Write("Error has occurred in NATALGEN.");
  s.Display.Screen.LineBreak();  // the 24-row frame's last row: the window scrolls
  s.Display.Screen.MoveTo(25, 3);
  s.Display.Screen.Write("\x1b[2J");
  const std::string text = PlainTextScreen(s.Display.Screen, true);
  // Starting at "Error" leaves the banner out of the comparison. The ESC byte comes out as its
  // code page 437 glyph, an arrow, so the [2J behind it stays plain text.
  EXPECT_EQ(text.substr(text.find("Error")), "Error has occurred in NATALGEN.\n←[2J\n");
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST(PlainTextScreen, AnEmptyScreenGivesNoText) {
  dos::TextScreen screen;
  EXPECT_EQ(dos::PlainTextScreen(screen, true), "");
  screen.Reset(25);
  // Reset gives 25 blank rows, and they add no line ends.
  EXPECT_EQ(dos::PlainTextScreen(screen, true), "");
}

}  // namespace
}  // namespace natalgen::host
