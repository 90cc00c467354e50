#pragma once
// The console behind the text screen: the display, the keyboard, the clock and the
// speaker. The program talks to the one active console; each host installs its real one,
// tests install their own.

#include <cstdint>
#include <memory>

#include "dos/text_screen.h"

namespace natalgen::dos {

// Whether an environment variable's value is given and not empty (NO_COLOR, TERM).
inline bool Given(const char* value) { return value != nullptr && *value != '\0'; }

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
  // Whether Finish drew the final screen on the terminal that standard error writes to: a
  // line said there after it would push the screen up.
  virtual bool FinalScreenOnStandardError() { return false; }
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

// A display that a person watches, brought up to date with the screen model at most
// every 33 ms unless a caller asks for it now: a record loop asks for far more updates than
// a person can read. Each host's live console draws through it.
class PacedConsole : public Console {
 public:
  void Show(const TextScreen& screen, bool now) final;
  bool DrawDue() final;

 protected:
  // Draws what changed since the last drawing (all of it the first time, or after
  // ForgetDrawing); nothing for a screen of no rows.
  void DrawChanges(const TextScreen& screen);
  bool Drawn() const { return drawn_; }
  // The screen of the last Show, for a wait that must draw it again; none before one.
  const TextScreen* ShownScreen() const { return shown_; }
  // The display no longer shows the last drawing: the next one starts afresh.
  void ForgetDrawing() { drawn_ = false; }

 private:
  // The host's drawing of the changes; first tells whether it is the first since the
  // display was taken or forgotten.
  virtual void Draw(const TextScreen& screen, bool first) = 0;
  // Whether the display is not the program's to draw on now (handed back to the shell).
  virtual bool Withheld() { return false; }
  // Whether the display must be drawn afresh at once (back from a stop, resized); asking
  // takes the news, and the host forgets the drawing.
  virtual bool TakeRedrawNews() { return false; }
  // The same without taking it.
  virtual bool RedrawNewsWaiting() { return false; }

  const TextScreen* shown_ = nullptr;
  bool drawn_ = false;
  std::uint64_t drawn_version_ = 0;
  long long drawn_at_ = 0;
};

// The active console. Until one is installed it is a detached console that shows nothing,
// has no keyboard and reports no rows.
Console& ActiveConsole();
// Installs a console for the rest of the run (nullptr puts the detached one back).
void InstallConsole(std::unique_ptr<Console> console);

}  // namespace natalgen::dos
