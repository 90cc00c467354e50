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

namespace natalgen::dos {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// The Linux console's own bell pitch and length.
constexpr const char* kDefaultBell = "\x1b[10]\x1b[11]";

// Standard output is a terminal: the screen is drawn live, keys end the waits.
class LiveTerminalConsole final : public Console {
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

  void Show(const TextScreen& screen, bool now) override {
    shown_screen_ = &screen;
    if (TerminalHandedBack()) return;
    if (DrawAfresh()) now = true;
    if (drawn_ && screen.Version() == drawn_version_) return;
    const long long time = SteadyMilliseconds();
    if (!now && drawn_ && !UpdateDue(drawn_at_, time)) return;
    WriteToStandardOutput(Changes(screen));
    drawn_at_ = time;
  }

  bool DrawDue() override {
    if (TerminalHandedBack()) return false;
    return !drawn_ || TerminalToBeDrawnAfresh() || UpdateDue(drawn_at_, SteadyMilliseconds());
  }

  bool KeyStruck() override { return TakeKey(); }
  long HundredthsSinceMidnight() override { return LocalHundredthsSinceMidnight(); }
  void Doze() override {
    // Back from a stop, or resized, in the middle of a wait: drawn again at once.
    if (shown_screen_ != nullptr && !TerminalHandedBack() && DrawAfresh()) {
      WriteToStandardOutput(Changes(*shown_screen_));
    }
    SleepUntilNextHundredth();
  }

  void Tone(int frequency, int ticks) override {
    const long milliseconds = TicksToMilliseconds(ticks);
    if (TerminalHandedBack()) {
      SleepMilliseconds(milliseconds);
    } else if (linux_console_ && frequency > 0) {
      // The Linux console sets the bell's pitch and length, then rings it.
      WriteToStandardOutput("\x1b[10;" + std::to_string(frequency) + "]\x1b[11;" +
                            std::to_string(milliseconds) + "]\a");
      SleepMilliseconds(milliseconds);
      WriteToStandardOutput(kDefaultBell);
    } else {
      WriteToStandardOutput("\a");
      SleepMilliseconds(milliseconds);
    }
  }

  void Finish(const TextScreen& screen) override {
    struct Release {
      ~Release() { ReleaseTerminal(); }
    } release;
    shown_screen_ = nullptr;
    // Gone on in the background after a stop: the shell keeps the terminal to the end.
    if (TerminalHandedBack()) return;
    DrawAfresh();
    std::string out = Changes(screen);
    if (!drawn_) return;  // never drawn: the terminal is left as it was
    int rows = 0, columns = 0;
    VisibleSize(screen, rows, columns);
    out += kPlainColours;
    out += CursorTo(std::clamp(screen.CursorRow(), 1, rows),
                    std::clamp(screen.CursorColumn(), 1, columns));
    out += kShowCursor;
    WriteToStandardOutput(out);
  }

 private:
  void VisibleSize(const TextScreen& screen, int& rows, int& columns) const {
    TerminalSize(rows, columns);
    if (rows <= 0) rows = screen.Rows();
    if (columns <= 0) columns = TextScreen::kColumns;
  }

  // True when the terminal shows something else (back from a stop in the foreground) or has
  // another size: the picture is forgotten, and the next drawing starts afresh.
  bool DrawAfresh() {
    const bool resumed = TerminalResumed();
    const bool resized = TerminalResized();
    if (resumed || resized) ForgetPicture();
    return resumed || resized;
  }

  void ForgetPicture() {
    picture_ = TerminalPicture{};
    drawn_ = false;
  }

  // The bytes that bring the terminal up to date; the first ones hide the cursor and
  // arrange for the terminal to be handed back below the screen.
  std::string Changes(const TextScreen& screen) {
    std::string out;
    if (screen.Rows() == 0) return out;
    TerminalLook look{utf8_, colours_, 0, 0};
    VisibleSize(screen, look.rows, look.columns);
    if (!drawn_) {
      out += kHideCursor;
      SetHandBack(std::string(kPlainColours) + CursorTo(look.rows, 1) + "\n" +
                  std::string(kShowCursor) + (linux_console_ ? kDefaultBell : ""));
    }
    out += RenderScreenChanges(screen, look, picture_);
    drawn_ = true;
    drawn_version_ = screen.Version();
    return out;
  }

  bool utf8_;
  int colours_;
  bool linux_console_;
  int rows_ = 0;
  TerminalPicture picture_;
  const TextScreen* shown_screen_ = nullptr;  // the screen of the last Show, for a wait
  bool drawn_ = false;
  std::uint64_t drawn_version_ = 0;
  long long drawn_at_ = 0;
};

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

void WritePlainText(std::string_view text) { WriteToStandardOutput(text); }

void InstallTerminalConsole() {
  const char* term = std::getenv("TERM");
  const bool utf8 = LocaleUsesUtf8();
  if (StandardOutputIsTerminal() && Set(term) && std::string_view(term) != "dumb") {
    const int colours = Set(std::getenv("NO_COLOR")) ? 0 : TerminalColourCount(term);
    InstallConsole(
        std::make_unique<LiveTerminalConsole>(utf8, colours, std::string_view(term) == "linux"));
  } else {
    InstallConsole(std::make_unique<PlainTextConsole>(utf8, "\n"));
  }
}

}  // namespace natalgen::dos
