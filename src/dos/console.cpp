/*
 * Holds the installed console and the pacing of live displays: Show and DrawDue decide when to
 * draw, and DrawChanges calls the host's Draw and records the version drawn.
 */
#include "dos/console.h"

#include <cmath>

#include "dos/host_clock.h"

namespace natalgen::dos {

long TicksToMilliseconds(int ticks) {
  constexpr double kTicksPerSecond = 18.2;
  // Rounded to nearest: 1 tick gives 55 ms, 18 ticks give 989.
  return std::lround(ticks * 1000.0 / kTicksPerSecond);
}

long DetachedConsole::HundredthsSinceMidnight() { return LocalHundredthsSinceMidnight(); }

void DetachedConsole::Doze() { SleepUntilNextHundredth(); }

namespace {

// A live display is brought up to date at most this often.
constexpr long long kUpdateSpacingMilliseconds = 33;

}  // namespace

void PacedConsole::Show(const TextScreen& screen, bool now) {
  shown_ = &screen;
  if (Withheld()) return;
  // Must come before the version test: taking the news lets the host forget its drawing, so even
  // an unchanged screen is drawn again.
  if (TakeRedrawNews()) now = true;
  if (drawn_ && screen.Version() == drawn_version_) return;
  const long long time = SteadyMilliseconds();
  if (!now && drawn_ && time - drawn_at_ < kUpdateSpacingMilliseconds) return;
  DrawChanges(screen);
  drawn_at_ = time;
}

bool PacedConsole::DrawDue() {
  if (Withheld()) return false;
  return !drawn_ || RedrawNewsWaiting() ||
         SteadyMilliseconds() - drawn_at_ >= kUpdateSpacingMilliseconds;
}

void PacedConsole::DrawChanges(const TextScreen& screen) {
  // Leaves drawn_ as it is, so the first screen with rows still gets a full drawing.
  if (screen.Rows() == 0) return;
  Draw(screen, !drawn_);
  drawn_ = true;
  drawn_version_ = screen.Version();
}

namespace {

// A function-local static is built on first use, whatever the order of static initialisation.
std::unique_ptr<Console>& Installed() {
  static std::unique_ptr<Console> console = std::make_unique<DetachedConsole>();
  return console;
}

}  // namespace

Console& ActiveConsole() { return *Installed(); }

void InstallConsole(std::unique_ptr<Console> console) {
  Installed() = console ? std::move(console) : std::make_unique<DetachedConsole>();
}

}  // namespace natalgen::dos
