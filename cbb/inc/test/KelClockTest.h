#pragma once

// Test-only entry of the base library's clock: replaces the clock behind KelSleepMS and
// CKelTimeout by one that moves only when the test advances it, so that waits of seconds are
// checked exactly and at once, whatever the machine's load. Product code never calls these.
//
// While installed, KelSleepMS blocks until the test has advanced the clock past the sleeper's
// deadline, and time-outs read the advanced time. The clock starts at the real monotonic time of
// Install, so time-outs set up before go on from where they stood. Condition-variable waits of
// other classes (CKelThread::KelGetMessage, CKelEvent) stay on real time.

#include <cstdint>

namespace KelClockTest {

// Installs the stopped clock (again from the real time when one is installed already).
void Install();
// Back to the real clock; every sleeper wakes at once.
void Uninstall();
bool IsInstalled();
// Moves the clock on; sleepers whose deadline has come wake.
void Advance(int64_t ms);
// The installed clock's time in milliseconds (the real monotonic time when none is installed).
int64_t NowMs();
// Threads that sleep in KelSleepMS on the installed clock now.
int Sleepers();
// Waits (real time, at most timeoutMs) until at least n threads sleep on the installed clock.
bool WaitForSleepers(int n, int timeoutMs = 10000);
// Advances ms in steps of step ms, giving the woken threads a little real time after each step
// (they run until they sleep again or block elsewhere).
void Run(int64_t ms, int64_t step = 10);

} // namespace KelClockTest
