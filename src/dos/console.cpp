#include "dos/console.h"

#include <cmath>

#include "dos/host_clock.h"

namespace natalgen::dos {

long TicksToMilliseconds(int ticks) {
  constexpr double kTicksPerSecond = 18.2;
  return std::lround(ticks * 1000.0 / kTicksPerSecond);
}

long DetachedConsole::HundredthsSinceMidnight() { return LocalHundredthsSinceMidnight(); }

void DetachedConsole::Doze() { SleepUntilNextHundredth(); }

namespace {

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
