#include "screen/frame.h"

#include <cstdint>
#include <string>

#include "dos/frame_glyphs.h"
#include "dos/video_query.h"
#include "screen/message_line.h"
#include "screen/screen_notes.h"

namespace natalgen {

namespace {

constexpr int kFrameRightColumn = 79;

// A display that cannot tell its rows: the PC's 25 for the screen itself, and 24 as the
// last row the frame and the exit work with.
constexpr std::int16_t kUnknownDisplayRows = 25;
constexpr std::int16_t kUnknownLastRow = 24;

// The video query's rows and colour flag; rows is unknown_rows when the display cannot tell.
void QueryDisplay(std::int16_t& rows, std::int16_t& flags, std::int16_t unknown_rows) {
  std::int16_t unused = 0;
  dos::VideoQuery(unused, unused, rows, unused, flags);
  if (rows < 2) rows = unknown_rows;
}

// One frame line of 79 characters: its two ends with the double line between them.
std::string FrameLine(char left, char right) {
  std::string line(kFrameRightColumn, dos::kFrameHorizontal);
  line.front() = left;
  line.back() = right;
  return line;
}

}  // namespace

void QueryFrameDisplay(ProgramState& s) {
  QueryDisplay(s.Display.VideoRows, s.Display.VideoFlags, kUnknownLastRow);
}

void ClearScreen(ProgramState& s) {
  std::int16_t rows = 0;
  std::int16_t flags = 0;
  QueryDisplay(rows, flags, kUnknownDisplayRows);
  s.Display.Screen.Reset(rows);
}

void SetPlainColours(ProgramState& s) {
  s.Display.TextForeground = 7;
  s.Display.TextBackground = 0;
  s.Display.Screen.SetColours(s.Display.TextForeground, s.Display.TextBackground);
}

void ApplyColours(ProgramState& s) {
  TakeScreenNotes(s);  // the values noted keep the colours they were noted under
  QueryFrameDisplay(s);
  std::int16_t& foreground = s.Display.TextForeground;
  std::int16_t& background = s.Display.TextBackground;
  if ((s.Display.VideoFlags & 0x80) != 0) {
    // No rule's result is the input of a later one, so each colour changes at most once.
    if (foreground == 31) {
      foreground = 30;
    } else if (foreground == 15) {
      foreground = 14;
    } else if (foreground == 7) {
      foreground = 11;
    }
    if (background == 0) background = 1;
  } else {
    foreground = foreground < 8 ? 7 : 15;
    if (background < 7) {
      background = 0;
    } else {
      background = 7;
      foreground = 0;
    }
  }
  s.Display.Screen.SetColours(foreground, background);
}

void DrawFrame(ProgramState& s) {
  // A screen that was never cleared at start-up is cleared now, so the frame fits.
  QueryFrameDisplay(s);
  if (s.Display.Screen.Rows() < s.Display.VideoRows) ClearScreen(s);

  SetPlainColours(s);
  ApplyColours(s);
  QueryFrameDisplay(s);

  dos::TextScreen& screen = s.Display.Screen;
  screen.SetWindow(1, s.Display.VideoRows);
  screen.ClearWindow();
  screen.MoveTo(1, 1);
  screen.Write(FrameLine(dos::kFrameTopLeft, dos::kFrameTopRight));
  screen.MoveTo(s.Display.VideoRows, 1);
  screen.Write(FrameLine(dos::kFrameBottomLeft, dos::kFrameBottomRight));
  for (int row = 2; row < s.Display.VideoRows; ++row) {
    screen.MoveTo(row, 1);
    screen.Write(std::string(1, dos::kFrameVertical));
    screen.MoveTo(row, kFrameRightColumn);
    screen.Write(std::string(1, dos::kFrameVertical));
  }

  const std::string* banner[] = {&s.Start.BannerLine1, &s.Start.BannerLine2, &s.Start.BannerLine3};
  for (int k = 1; k <= 3; ++k) {
    const std::string& line = *banner[k - 1];
    if (line.empty()) continue;
    screen.MoveToRow(k + 1);
    s.Display.MessageLine = line;
    ShowMessageLine(s);
    s.Display.SeparatorRow = static_cast<std::int16_t>(k + 2);
  }
  if (s.Display.SeparatorRow != 0) {
    screen.MoveTo(s.Display.SeparatorRow, 1);
    screen.Write(FrameLine(dos::kFrameSeparatorLeft, dos::kFrameSeparatorRight));
  }
}

void ClearRows(ProgramState& s) {
  TakeScreenNotes(s);  // the blanks go over them, as if each had been written at once
  const std::string blanks(77, ' ');
  for (int row = s.Display.ClearFromRow; row <= s.Display.ClearToRow; ++row) {
    s.Display.Screen.MoveTo(row, 2);
    s.Display.Screen.Write(blanks);
  }
}

}  // namespace natalgen
