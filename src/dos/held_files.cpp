#include "dos/held_files.h"

#include <chrono>

#include "dos/host_clock.h"
#include "dos/lock_limit.h"

namespace natalgen::dos {

namespace {

// Between two tries: short against the limit, long enough not to busy the processor.
constexpr long kPauseMilliseconds = 50;

long long LimitMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(kListLockLimit).count();
}

}  // namespace

std::string HeldText() {
  return "another process holds it (" + std::to_string(kListLockLimit.count()) + " s waited)";
}

bool HeldWait::TryAgain() {
  // The clock is read only once a file is found held: every read of a record passes here.
  const long long now = SteadyMilliseconds();
  if (deadline_ < 0) deadline_ = now + LimitMilliseconds();
  if (now >= deadline_) return false;
  SleepMilliseconds(kPauseMilliseconds);
  return true;
}

}  // namespace natalgen::dos
