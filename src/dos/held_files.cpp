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

HeldWait::HeldWait() : deadline_(SteadyMilliseconds() + LimitMilliseconds()) {}

bool HeldWait::TryAgain() {
  if (SteadyMilliseconds() >= deadline_) return false;
  SleepMilliseconds(kPauseMilliseconds);
  return true;
}

}  // namespace natalgen::dos
