#include "host/windows/win32_console.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/host_clock.h"
#include "dos/plain_console.h"
#include "host/windows/console_control.h"
#include "host/windows/host_errors.h"

namespace natalgen::host {

namespace {

// What the console was like before the run, to hand it back as it was. Plain data: the
// console's ending handler restores it from a thread of its own, so it is only read or
// changed with the endings held.
struct SavedConsole {
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE input = INVALID_HANDLE_VALUE;
  WORD attributes = 7;
  CONSOLE_CURSOR_INFO cursor{};
  DWORD input_mode = 0;
  COORD last_row{0, 0};  // column 1 of the window's last row
  bool keyboard = false;
  bool taken = false;
};

SavedConsole g_saved;

void RestoreSavedConsole() {
  if (!g_saved.taken) return;
  g_saved.taken = false;
  SetConsoleTextAttribute(g_saved.output, g_saved.attributes);
  SetConsoleCursorInfo(g_saved.output, &g_saved.cursor);
  if (g_saved.keyboard) SetConsoleMode(g_saved.input, g_saved.input_mode);
}

// A run ended from the console: besides its modes, the console gets its cursor below the
// screen, as a prompt expects it.
void HandBackOnEnding() {
  if (!g_saved.taken) return;
  RestoreSavedConsole();
  SetConsoleCursorPosition(g_saved.output, g_saved.last_row);
  DWORD written = 0;
  WriteFile(g_saved.output, "\r\n", 2, &written, nullptr);
}

bool IsKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  // Shift, Ctrl, Alt and the lock keys alone are no key stroke on a PC either.
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return false;
    default:
      return true;
  }
}

WORD AttributeOf(const dos::Cell& cell) {
  // The PC's colour numbers are the console's own; the console has no blinking.
  return static_cast<WORD>((cell.foreground & 15) | ((cell.background & 15) << 4));
}

// Standard output is a console: the screen is drawn live, keys end the waits.
class LiveWin32Console final : public dos::PacedConsole {
 public:
  LiveWin32Console(HANDLE output, HANDLE input, const CONSOLE_SCREEN_BUFFER_INFO& info, bool colour)
      : output_(output),
        input_(input),
        colour_(colour),
        display_rows_(info.srWindow.Bottom - info.srWindow.Top + 1) {
    ConsoleEndingsHeld held;
    TakeWindow(info.srWindow);
    g_saved.output = output;
    g_saved.input = input;
    g_saved.attributes = info.wAttributes;
    GetConsoleCursorInfo(output, &g_saved.cursor);
    g_saved.keyboard = GetConsoleMode(input, &g_saved.input_mode) != 0;
    // Keys one at a time, without echo, and news of a new size; Ctrl-C still ends the run.
    keyboard_ = g_saved.keyboard &&
                SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT) != 0;
    g_saved.keyboard = keyboard_;
    g_saved.taken = true;
    RestoreConsoleOnEnding(HandBackOnEnding);
    CONSOLE_CURSOR_INFO hidden = g_saved.cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(output, &hidden);
  }

  int DisplayRows() override { return display_rows_; }
  bool ColourDisplay() override { return colour_; }
  // A console without a window (a scheduled task's, one made with CREATE_NO_WINDOW) has
  // nobody in front of it: nothing waits there, as on POSIX without a terminal.
  bool Attended() override { return GetConsoleWindow() != nullptr; }

  bool KeyStruck() override {
    if (!keyboard_) return false;
    // Waiting on the input, even for no time, has the console read what was typed.
    WaitForSingleObject(input_, 0);
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input_, &waiting) && waiting > 0) {
      INPUT_RECORD record{};
      DWORD read = 0;
      if (!ReadConsoleInputW(input_, &record, 1, &read) || read == 0) return false;
      NoteResize(record);
      if (IsKeyPress(record)) return true;
    }
    return false;
  }

  long HundredthsSinceMidnight() override { return dos::LocalHundredthsSinceMidnight(); }

  void Doze() override {
    if (!keyboard_) {
      dos::SleepUntilNextHundredth();
      return;
    }
    // Until the next hundredth, or until something is typed. What is not a key (a key
    // let go, the mouse, the focus) is dropped, so that it cannot cut the doze short.
    constexpr DWORD kHundredth = 10;
    if (WaitForSingleObject(input_, kHundredth) == WAIT_OBJECT_0) DropEventsBeforeKey();
    // Resized in the middle of a wait: drawn again at once.
    if (ShownScreen() != nullptr && TakeRedrawNews()) DrawChanges(*ShownScreen());
  }

  void Tone(int frequency, int ticks) override {
    const auto milliseconds = static_cast<DWORD>(dos::TicksToMilliseconds(ticks));
    if (frequency < 37 || frequency > 32767 || !Beep(static_cast<DWORD>(frequency), milliseconds)) {
      dos::SleepMilliseconds(static_cast<long>(milliseconds));
    }
  }

  void Finish(const dos::TextScreen& screen) override {
    DrawChanges(screen);
    // An ending now waits until the cursor is where the screen leaves it.
    ConsoleEndingsHeld held;
    RestoreSavedConsole();
    RestoreConsoleOnEnding(nullptr);
    if (!Drawn()) return;
    const int row = std::clamp(screen.CursorRow(), 1, rows_);
    const int column = std::clamp(screen.CursorColumn(), 1, window_columns_);
    SetConsoleCursorPosition(
        output_, COORD{static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + row - 1)});
  }

 private:
  void DropEventsBeforeKey() {
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input_, &waiting) && waiting > 0) {
      INPUT_RECORD record{};
      DWORD read = 0;
      if (!PeekConsoleInputW(input_, &record, 1, &read) || read == 0 || IsKeyPress(record)) {
        return;
      }
      NoteResize(record);
      ReadConsoleInputW(input_, &record, 1, &read);
    }
  }

  void NoteResize(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
  }

  // The window the screen is drawn in, and the row below which a prompt goes on.
  void TakeWindow(const SMALL_RECT& window) {
    top_ = window.Top;
    left_ = window.Left;
    rows_ = window.Bottom - window.Top + 1;
    window_columns_ = window.Right - window.Left + 1;
    columns_ = std::min(window_columns_, static_cast<int>(dos::TextScreen::kColumns));
    ConsoleEndingsHeld held;
    g_saved.last_row = COORD{static_cast<SHORT>(left_), static_cast<SHORT>(top_ + rows_ - 1)};
  }

  // The console told of a new size: the window is looked at again and the screen drawn
  // afresh in it, as on POSIX after SIGWINCH (the screen keeps its rows; a smaller window
  // shows its top part).
  bool TakeRedrawNews() override {
    if (!resized_) return false;
    resized_ = false;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info)) TakeWindow(info.srWindow);
    ForgetDrawing();
    return true;
  }

  bool RedrawNewsWaiting() override { return resized_; }

  // The whole window blanked in the colours the console had, the first time.
  void ClearWindow() {
    DWORD done = 0;
    for (int row = 0; row < rows_; ++row) {
      const COORD start{static_cast<SHORT>(left_), static_cast<SHORT>(top_ + row)};
      const auto width = static_cast<DWORD>(window_columns_);
      FillConsoleOutputCharacterW(output_, L' ', width, start, &done);
      FillConsoleOutputAttribute(output_, g_saved.attributes, width, start, &done);
    }
  }

  // Writes the rows that differ from what the console shows.
  void Draw(const dos::TextScreen& screen, bool first) override {
    if (first) {
      ClearWindow();
      shown_.assign(static_cast<std::size_t>(rows_) * dos::TextScreen::kColumns,
                    dos::Cell{0, 0, 0});
    }
    const int rows = std::min(screen.Rows(), rows_);
    std::vector<CHAR_INFO> line(static_cast<std::size_t>(columns_));
    for (int row = 1; row <= rows; ++row) {
      bool changed = false;
      for (int column = 1; column <= columns_; ++column) {
        const dos::Cell cell = screen.At(row, column);
        dos::Cell& old = shown_[static_cast<std::size_t>(row - 1) * dos::TextScreen::kColumns +
                                static_cast<std::size_t>(column - 1)];
        changed = changed || !(cell == old);
        old = cell;
        CHAR_INFO& out = line[static_cast<std::size_t>(column - 1)];
        out.Char.UnicodeChar = static_cast<WCHAR>(dos::Cp437Unicode(cell.glyph));
        out.Attributes = AttributeOf(cell);
      }
      if (!changed) continue;
      SMALL_RECT area{static_cast<SHORT>(left_), static_cast<SHORT>(top_ + row - 1),
                      static_cast<SHORT>(left_ + columns_ - 1), static_cast<SHORT>(top_ + row - 1)};
      if (!WriteConsoleOutputW(output_, line.data(), COORD{static_cast<SHORT>(columns_), 1},
                               COORD{0, 0}, &area)) {
        throw std::runtime_error("cannot write to the console: " + ReasonOf(GetLastError()));
      }
    }
  }

  HANDLE output_;
  HANDLE input_;
  bool colour_;
  bool keyboard_ = false;
  bool resized_ = false;  // a size event was read and not yet drawn for
  int display_rows_;      // the window's rows at the start, which the screen is laid out for
  int top_ = 0;
  int left_ = 0;
  int rows_ = 0;
  int columns_ = 0;         // of the screen's 80 that the window shows
  int window_columns_ = 0;  // the window's own width
  std::vector<dos::Cell> shown_;
};

}  // namespace

std::unique_ptr<dos::Console> Win32Console() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleMode(output, &mode) && GetConsoleScreenBufferInfo(output, &info)) {
    return std::make_unique<LiveWin32Console>(output, input, info,
                                              !dos::Given(std::getenv("NO_COLOR")));
  }
  return std::make_unique<dos::PlainTextConsole>(true, "\r\n");
}

}  // namespace natalgen::host
