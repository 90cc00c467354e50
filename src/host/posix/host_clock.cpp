// The POSIX clock behind the consoles and the error log.
#include "dos/host_clock.h"

#include <time.h>

#include <cerrno>

namespace natalgen::dos {

namespace {

constexpr long kNanosecondsPerHundredth = 10'000'000;

// nanosleep writes the time left back into interval, so a sleep broken by a signal goes on for the
// rest only.
void SleepFor(timespec interval) {
  while (nanosleep(&interval, &interval) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::int64_t SecondsSinceEpoch() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

bool LocalDateTimeAt(std::int64_t seconds, LocalDateTime& local) {
  const time_t moment = static_cast<time_t>(seconds);
  tm parts{};
  // On failure local keeps its old value.
  if (localtime_r(&moment, &parts) == nullptr) return false;
  local = LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                        parts.tm_hour,        parts.tm_min,     parts.tm_sec};
  return true;
}

long LocalHundredthsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // At 01:02:03.456 this is 3723 * 100 + 45 = 372345.
  return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
         now.tv_nsec / kNanosecondsPerHundredth;
}

void SleepUntilNextHundredth() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // With 123'000'000 ns on the clock, 3'000'000 are past the last hundredth and 7'000'000 are
  // slept. Exactly on a boundary it sleeps a whole hundredth, never zero.
  SleepFor(timespec{0, kNanosecondsPerHundredth - now.tv_nsec % kNanosecondsPerHundredth});
}

void SleepMilliseconds(long milliseconds) {
  // Split because nanosleep refuses a nanosecond part of a full second or more: 1500 becomes 1 s
  // and 500'000'000 ns.
  SleepFor(timespec{milliseconds / 1000, milliseconds % 1000 * 1'000'000});
}

long long SteadyMilliseconds() {
  // The coarse clock (a few milliseconds apart) does for spacing and limits, and costs a
  // fraction of the fine one: under a live display the record loop asks it once a record.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

}  // namespace natalgen::dos
