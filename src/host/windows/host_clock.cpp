// The Windows clock behind the consoles and the error log.
#include "dos/host_clock.h"

#include <windows.h>

namespace natalgen::dos {

namespace {

// FILETIME counts tenths of a microsecond since 1601-01-01.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// The ticks from 1601-01-01 to 1970-01-01, which are 11,644,473,600 seconds.
constexpr std::int64_t kEpochInTicks = 116'444'736'000'000'000;

}  // namespace

std::int64_t SecondsSinceEpoch() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  return (ticks - kEpochInTicks) / kTicksPerSecond;
}

bool LocalDateTimeAt(std::int64_t seconds, LocalDateTime& local) {
  if (seconds < 0) return false;
  const auto ticks = static_cast<std::uint64_t>(seconds * kTicksPerSecond + kEpochInTicks);
  const FILETIME moment{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME here{};
  // The null zone means the system's current one; local is written only once both conversions
  // succeed.
  if (!FileTimeToSystemTime(&moment, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &here)) {
    return false;
  }
  local = LocalDateTime{here.wYear, here.wMonth, here.wDay, here.wHour, here.wMinute, here.wSecond};
  return true;
}

long LocalHundredthsSinceMidnight() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // 01:02:03.456 gives 372345; the range is 0 to 8639999, and it starts again at midnight.
  return ((now.wHour * 60L + now.wMinute) * 60L + now.wSecond) * 100L + now.wMilliseconds / 10;
}

void SleepUntilNextHundredth() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // At .237 s this waits 3 ms, and at .240 s a full 10, so the wait is never zero.
  Sleep(static_cast<DWORD>(10 - now.wMilliseconds % 10));
}

void SleepMilliseconds(long milliseconds) {
  // Cast to DWORD, a negative count would become a wait of weeks, and -1 would be INFINITE.
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

// Counts from system start, so setting the clock doesn't move it; only differences mean anything.
long long SteadyMilliseconds() { return static_cast<long long>(GetTickCount64()); }

}  // namespace natalgen::dos
