#pragma once
// Input files that another process holds: a lease on POSIX, a sharing mode or a lock on
// Windows. They are tried again for at most kListLockLimit, as TODAY.BIR's lock is: a board
// that holds a file for a moment must not stop the run, and a user who holds one for ever
// must not hold the run.

#include <cstdint>
#include <string>

#include "dos/dos_errors.h"
#include "dos/lock_limit.h"

namespace natalgen::dos {

// What a run says of a file still held at the limit: "another process holds it (10 s
// waited)".
std::string HeldText();

// Whether an ECode is the refusal of a file that another process holds.
constexpr bool IsHeld(std::int16_t ecode) {
  return ecode == ECodeOf(kSharingViolation) || ecode == ECodeOf(kLockViolation);
}

// A wait for a held file: it ends kListLockLimit after the first refusal.
class HeldWait {
 public:
  // Whether there is time to try again; if so, it first pauses a little.
  bool TryAgain();

 private:
  long long deadline_ = -1;  // none until the first refusal
};

// Calls attempt() until it returns true (done, or failed otherwise than by finding the file
// held) or kListLockLimit has passed: false when it was still held at the limit. held, when
// given, is told as the wait begins and when it ends before the limit.
template <typename Attempt>
bool WaitWhileHeld(Attempt attempt, const HeldNotice& held = {}) {
  HeldWait wait;
  bool waited = false;
  while (!attempt()) {
    if (!wait.TryAgain()) return false;
    if (!waited && held) held(true);
    waited = true;
  }
  if (waited && held) held(false);
  return true;
}

}  // namespace natalgen::dos
