#include "host/posix/terminal_console.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "dos/host_clock.h"
#include "dos/plain_console.h"
#include "host/posix/terminal_description.h"
#include "host/posix/terminal_io.h"
#include "host/posix/terminal_renderer.h"
#include "host/posix/terminal_session.h"

namespace natalgen::host {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// The Linux console's own bell pitch and length.
constexpr const char* kDefaultBell = "\x1b[10]\x1b[11]";

// Standard output is a terminal: the screen is drawn live, keys end the waits.
class LiveTerminalConsole final : public dos::PacedConsole {
 public:
  LiveTerminalConsole(bool utf8, int colours, bool linux_console)
      : utf8_(utf8), colours_(colours), linux_console_(linux_console) {
    int columns = 0;
    TerminalSize(rows_, columns);
    TakeTerminal();
  }

  int DisplayRows() override { return rows_; }
  bool ColourDisplay() override { return colours_ >= kFewestColours; }
  bool Attended() override { return true; }

  bool KeyStruck() override { return TakeKey(); }
  long HundredthsSinceMidnight() override { return dos::LocalHundredthsSinceMidnight(); }
  void Doze() override {
    // Back from a stop, or resized, in the middle of a wait: drawn again at once.
    if (ShownScreen() != nullptr && !Withheld() && TakeRedrawNews()) DrawChanges(*ShownScreen());
    dos::SleepUntilNextHundredth();
  }

  void Tone(int frequency, int ticks) override {
    const long milliseconds = dos::TicksToMilliseconds(ticks);
    if (TerminalHandedBack()) {
      dos::SleepMilliseconds(milliseconds);
    } else if (linux_console_ && frequency > 0) {
      // The Linux console sets the bell's pitch and length, then rings it.
      WriteToStandardOutput("\x1b[10;" + std::to_string(frequency) + "]\x1b[11;" +
                            std::to_string(milliseconds) + "]\a");
      dos::SleepMilliseconds(milliseconds);
      WriteToStandardOutput(kDefaultBell);
    } else {
      WriteToStandardOutput("\a");
      dos::SleepMilliseconds(milliseconds);
    }
  }

  void Finish(const dos::TextScreen& screen) override {
    struct Release {
      ~Release() { ReleaseTerminal(); }
    } release;
    // Gone on in the background after a stop: the shell keeps the terminal to the end.
    if (Withheld()) return;
    TakeRedrawNews();
    DrawChanges(screen);
    if (!Drawn()) return;  // never drawn: the terminal is left as it was
    int rows = 0, columns = 0;
    VisibleSize(screen, rows, columns);
    std::string out(kPlainColours);
    out += CursorTo(std::clamp(screen.CursorRow(), 1, rows),
                    std::clamp(screen.CursorColumn(), 1, columns));
    out += kShowCursor;
    WriteToStandardOutput(out);
    final_screen_on_standard_error_ = StandardErrorIsTheSameTerminal();
  }

  bool FinalScreenOnStandardError() override { return final_screen_on_standard_error_; }

 private:
  void VisibleSize(const dos::TextScreen& screen, int& rows, int& columns) const {
    TerminalSize(rows, columns);
    if (rows <= 0) rows = screen.Rows();
    if (columns <= 0) columns = dos::TextScreen::kColumns;
  }

  bool Withheld() override { return TerminalHandedBack(); }

  // The terminal shows something else (back from a stop in the foreground) or has another
  // size: the picture is forgotten, and the next drawing starts afresh.
  bool TakeRedrawNews() override {
    const bool resumed = TerminalResumed();
    const bool resized = TerminalResized();
    if (resumed || resized) {
      picture_ = TerminalPicture{};
      ForgetDrawing();
    }
    return resumed || resized;
  }

  bool RedrawNewsWaiting() override { return TerminalToBeDrawnAfresh(); }

  // Writes the bytes that bring the terminal up to date; the first ones hide the cursor and
  // arrange for the terminal to be handed back below the screen.
  void Draw(const dos::TextScreen& screen, bool first) override {
    std::string out;
    TerminalLook look{utf8_, colours_, 0, 0};
    VisibleSize(screen, look.rows, look.columns);
    if (first) {
      out += kHideCursor;
      SetHandBack(std::string(kPlainColours) + CursorTo(look.rows, 1) + "\n" +
                  std::string(kShowCursor) + (linux_console_ ? kDefaultBell : ""));
    }
    out += RenderScreenChanges(screen, look, picture_);
    WriteToStandardOutput(out);
  }

  bool utf8_;
  int colours_;
  bool linux_console_;
  int rows_ = 0;
  TerminalPicture picture_;
  bool final_screen_on_standard_error_ = false;
};

}  // namespace

std::unique_ptr<dos::Console> TerminalConsole() {
  const char* term = std::getenv("TERM");
  const bool utf8 = dos::LocaleUsesUtf8();
  if (StandardOutputIsTerminal() && dos::Given(term) && std::string_view(term) != "dumb") {
    const int colours = dos::Given(std::getenv("NO_COLOR")) ? 0 : TerminalColourCount(term);
    return std::make_unique<LiveTerminalConsole>(utf8, colours, std::string_view(term) == "linux");
  }
  return std::make_unique<dos::PlainTextConsole>(utf8, "\n");
}

}  // namespace natalgen::host
