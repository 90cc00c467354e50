#include "dos/console.h"

#include "dos/host_clock.h"

namespace natalgen::dos {

namespace {

class DetachedConsole final : public Console {
 public:
  int DisplayRows() override { return 0; }
  bool ColourDisplay() override { return false; }
  bool Attended() override { return false; }
  void Show(const TextScreen&, bool) override {}
  bool KeyStruck() override { return false; }
  long HundredthsSinceMidnight() override { return LocalHundredthsSinceMidnight(); }
  void Doze() override { SleepUntilNextHundredth(); }
  void Tone(int, int) override {}
  void Finish(const TextScreen&) override {}
};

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
