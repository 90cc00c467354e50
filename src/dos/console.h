#pragma once
// The console behind the text screen: the display, the keyboard, the clock and the
// speaker. The program talks to the one active console; each host installs its real one,
// tests install their own.

#include <memory>

#include "dos/text_screen.h"

namespace natalgen::dos {

// A live display is brought up to date at most this often: a record loop asks for far
// more updates than a person can read.
inline constexpr long long kUpdateSpacingMilliseconds = 33;

// Whether an update that may wait is due, the display having last drawn at drawn_at.
inline bool UpdateDue(long long drawn_at_milliseconds, long long now_milliseconds) {
  return now_milliseconds - drawn_at_milliseconds >= kUpdateSpacingMilliseconds;
}

// The length of a tone's ticks (18.2 to a second, the PC's timer).
long TicksToMilliseconds(int ticks);

class Console {
 public:
  virtual ~Console() = default;

  // Text rows of the display, or 0 when it cannot tell.
  virtual int DisplayRows() = 0;
  // True for a colour display.
  virtual bool ColourDisplay() = 0;
  // False when nobody can see the screen (standard output is no terminal): waits then
  // return at once and no tone sounds.
  virtual bool Attended() = 0;

  // Brings the display up to date with the screen model. Unless now is set, the host may
  // skip the update when the last one is too recent; it must draw before a wait, a tone
  // and the exit (callers pass now = true there).
  virtual void Show(const TextScreen& screen, bool now) = 0;
  // Whether a Show with now unset would draw at this moment: a record loop puts its
  // progress into the screen only then. A console that cannot tell says true.
  virtual bool DrawDue() { return true; }

  // Takes one struck key out of the keyboard buffer without waiting; false when none.
  virtual bool KeyStruck() = 0;
  // Local time of day in hundredths of a second since midnight.
  virtual long HundredthsSinceMidnight() = 0;
  // Sleeps between clock readings of a wait, until the clock's next hundredth of a
  // second: short enough to see each tenth change, long enough to cost nothing.
  virtual void Doze() = 0;

  // Sounds a tone and returns when its ticks (1/18.2 s each) have passed.
  virtual void Tone(int frequency, int ticks) = 0;

  // Hands the display back at the exit, showing the final screen.
  virtual void Finish(const TextScreen& screen) = 0;
};

// A console nobody watches: it shows nothing, has no keyboard, no speaker and no rows,
// and keeps the host's time.
class DetachedConsole : public Console {
 public:
  int DisplayRows() override { return 0; }
  bool ColourDisplay() override { return false; }
  bool Attended() override { return false; }
  void Show(const TextScreen&, bool) override {}
  bool DrawDue() override { return false; }
  bool KeyStruck() override { return false; }
  long HundredthsSinceMidnight() override;
  void Doze() override;
  void Tone(int, int) override {}
  void Finish(const TextScreen&) override {}
};

// The active console. Until one is installed it is a detached console that shows nothing,
// has no keyboard and reports no rows.
Console& ActiveConsole();
// Installs a console for the rest of the run (nullptr puts the detached one back).
void InstallConsole(std::unique_ptr<Console> console);

}  // namespace natalgen::dos
