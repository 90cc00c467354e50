#pragma once
// A console that a test controls: a fixed display, a clock that moves only when the wait
// dozes, and keys that arrive at chosen clock readings.

#include <deque>
#include <memory>
#include <vector>

#include "dos/console.h"

namespace natalgen::testing {

class ScriptedConsole final : public dos::Console {
 public:
  int rows = 25;
  bool colour = true;
  bool attended = true;
  long now = 12 * 360000L;     // hundredths since midnight; noon
  long doze_step = 1;          // hundredths the clock moves per Doze
  std::deque<long> key_times;  // a key is struck once the clock reaches each of these
  int shows = 0;
  int dozes = 0;
  std::vector<std::pair<int, int>> tones;
  bool finished = false;

  int DisplayRows() override { return rows; }
  bool ColourDisplay() override { return colour; }
  bool Attended() override { return attended; }
  void Show(const dos::TextScreen&, bool) override { ++shows; }
  bool KeyStruck() override {
    if (key_times.empty() || key_times.front() > now) return false;
    key_times.pop_front();
    return true;
  }
  long HundredthsSinceMidnight() override { return now; }
  void Doze() override {
    ++dozes;
    now = (now + doze_step) % (24 * 360000L);
  }
  void Tone(int frequency, int ticks) override { tones.emplace_back(frequency, ticks); }
  void Finish(const dos::TextScreen&) override { finished = true; }
};

// Installs a ScriptedConsole for the life of the object, then puts the detached one back.
class ScopedScriptedConsole {
 public:
  ScopedScriptedConsole() {
    auto console = std::make_unique<ScriptedConsole>();
    console_ = console.get();
    dos::InstallConsole(std::move(console));
  }
  ~ScopedScriptedConsole() { dos::InstallConsole(nullptr); }
  ScopedScriptedConsole(const ScopedScriptedConsole&) = delete;
  ScopedScriptedConsole& operator=(const ScopedScriptedConsole&) = delete;

  ScriptedConsole& operator*() { return *console_; }
  ScriptedConsole* operator->() { return console_; }

 private:
  ScriptedConsole* console_;
};

}  // namespace natalgen::testing
