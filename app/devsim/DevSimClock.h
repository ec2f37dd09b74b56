#pragma once

// The clock the simulated PTZ motion runs on (moves, tours, scans, patterns): the real time,
// unless a test stops it and steps it itself, so that where a camera looks after a given time
// does not depend on how loaded the machine is. Frame times and recordings keep the real time.

#include <QtGlobal>

namespace DevSimClock {

// Milliseconds since the epoch on the PTZ clock.
qint64 NowMs();
// Test entry: the clock stands still from now on, until advanced or released.
void Freeze();
// Moves a stopped clock on by ms (>= 0); nothing while it runs.
void Advance(qint64 ms);
// Runs again from where it stood (never back in time).
void Release();
bool IsFrozen();

} // namespace DevSimClock
