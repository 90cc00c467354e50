#pragma once
// The console of a run that nobody watches (a scheduled task, cron, a pipe, a log file):
// nothing is drawn while the run lasts, and the final screen is written once as plain
// text.
// A host owes WritePlainText (src/host/<host>/plain_console.cpp); plain_console.cpp here
// defines PlainTextConsole.

#include <string>
#include <string_view>

#include "dos/console.h"

namespace natalgen::dos {

class PlainTextConsole final : public DetachedConsole {
 public:
  // utf8: code page 437 comes out as UTF-8, else as ASCII stand-ins; line_end ends each
  // row.
  PlainTextConsole(bool utf8, std::string_view line_end) : utf8_(utf8), line_end_(line_end) {}

  void Finish(const TextScreen& screen) override;

 private:
  bool utf8_;
  std::string line_end_;
};

// The host's write of the text to standard output. Throws std::runtime_error when it
// fails.
void WritePlainText(std::string_view text);

}  // namespace natalgen::dos
