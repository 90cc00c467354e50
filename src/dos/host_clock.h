#pragma once
// The host's clock for the consoles and the error log: the local time of day and date,
// and short sleeps.

#include <cstdint>

namespace natalgen::dos {

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Seconds since 1970-01-01 00:00 UTC, now.
std::int64_t SecondsSinceEpoch();
// The local date and time of that moment; false when the host cannot tell (a moment its
// calendar does not reach).
bool LocalDateTimeAt(std::int64_t seconds, LocalDateTime& local);

// Local time of day in hundredths of a second since midnight.
long LocalHundredthsSinceMidnight();
// Sleeps until the local clock's next hundredth of a second.
void SleepUntilNextHundredth();
void SleepMilliseconds(long milliseconds);
// A clock that only goes forward, for spacing screen updates.
long long SteadyMilliseconds();

}  // namespace natalgen::dos
