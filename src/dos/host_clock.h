#pragma once
// The host's clock for the consoles: the local time of day, and short sleeps.

namespace natalgen::dos {

// Local time of day in hundredths of a second since midnight.
long LocalHundredthsSinceMidnight();
// Sleeps until the local clock's next hundredth of a second.
void SleepUntilNextHundredth();
void SleepMilliseconds(long milliseconds);
// A clock that only goes forward, for spacing screen updates.
long long SteadyMilliseconds();

}  // namespace natalgen::dos
