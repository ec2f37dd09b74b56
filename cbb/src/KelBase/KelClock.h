#pragma once

#include <cstdint>

// The monotonic clock of the base library in nanoseconds: the real one, or the test clock while
// one is installed (test/KelClockTest.h).
int64_t KelClockNowNs();
// Sleeps ms on that clock.
void KelClockSleepMs(unsigned ms);
