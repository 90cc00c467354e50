#include "dos/host_clock.h"

#include <windows.h>

namespace natalgen::dos {

long LocalHundredthsSinceMidnight() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return ((now.wHour * 60L + now.wMinute) * 60L + now.wSecond) * 100L + now.wMilliseconds / 10;
}

void SleepUntilNextHundredth() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  Sleep(static_cast<DWORD>(10 - now.wMilliseconds % 10));
}

void SleepMilliseconds(long milliseconds) {
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

long long SteadyMilliseconds() { return static_cast<long long>(GetTickCount64()); }

}  // namespace natalgen::dos
