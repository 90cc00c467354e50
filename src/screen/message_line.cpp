#include "screen/message_line.h"

#include "dos/console.h"
#include "screen/screen_notes.h"

namespace natalgen {

namespace {
constexpr std::size_t kLongestMessage = 76;
constexpr int kToneTicks = 2;

// Draws the screen with every pending note in it at once, as a wait and a tone need it.
void ShowScreenNow(ProgramState& s, dos::Console& console) {
  TakeScreenNotes(s);
  console.Show(s.Display.Screen, true);
}

}  // namespace

void ShowMessageLine(ProgramState& s) {
  TakeScreenNotes(s);  // a message over the progress display goes over its values
  if (s.Display.MessageLine.size() > kLongestMessage) s.Display.MessageLine.resize(kLongestMessage);
  s.Display.Screen.MoveToColumn(40 - static_cast<int>(s.Display.MessageLine.size()) / 2);
  s.Display.Screen.Write(s.Display.MessageLine);
}

int TenthCount(long hundredths_since_midnight) {
  long tenths = hundredths_since_midnight / 10;
  const long rest = hundredths_since_midnight % 10;
  if (rest > 5 || (rest == 5 && tenths % 2 == 1)) ++tenths;
  return static_cast<int>(tenths % 1000);
}

void TimedWait(ProgramState& s) {
  s.Display.WaitSeconds = static_cast<std::int16_t>(s.Display.WaitSeconds * 10);
  if (s.Display.WaitSeconds < 1) {
    s.Display.WaitSeconds = 0;
    return;
  }
  dos::Console& console = dos::ActiveConsole();
  ShowScreenNow(s, console);
  if (!console.Attended()) {
    s.Display.WaitSeconds = 0;
    return;
  }
  while (s.Display.WaitSeconds > 0) {
    // A step ends at any change of the count, so the wraps at 999 and at midnight end
    // a step like every other tenth.
    const int start = TenthCount(console.HundredthsSinceMidnight());
    while (TenthCount(console.HundredthsSinceMidnight()) == start) console.Doze();
    --s.Display.WaitSeconds;
    if (console.KeyStruck()) s.Display.WaitSeconds = 0;
  }
}

void PlayTone(ProgramState& s) {
  dos::Console& console = dos::ActiveConsole();
  if (!console.Attended()) return;
  ShowScreenNow(s, console);
  console.Tone(s.Display.ToneFrequency, kToneTicks);
}

void RefreshScreenNow(ProgramState& s) { ShowScreenNow(s, dos::ActiveConsole()); }

void RefreshScreen(ProgramState& s) {
  // The notes are written only for a drawing that will happen.
  dos::Console& console = dos::ActiveConsole();
  if (!console.DrawDue()) return;
  TakeScreenNotes(s);
  console.Show(s.Display.Screen, false);
}

}  // namespace natalgen
