#pragma once

// Background work (opening streams, playing and decoding them) runs below the UI thread, so
// that on a busy machine the UI thread gets a core first. Threads inherit the priority of the
// thread that starts them, so a thread started from the UI thread must lower itself.
//
// A lowered thread must share no lock with the UI thread that it may hold while it waits for a
// core; the allocator's are the ones every thread takes. The allocator gives each thread an
// arena of its own up to a limit (eight per core by default) and then hands out the existing
// ones, the main thread's among them: a lowered thread on the main thread's arena, preempted in
// a malloc, holds the UI thread for as long as it waits for a core (hundreds of milliseconds on
// a loaded machine). A program that links this library therefore raises that limit before its
// main() runs (unless MALLOC_ARENA_MAX or GLIBC_TUNABLES sets one), so the main thread's arena
// stays its own.

namespace KelThreadPriority {

// How far below the program's own priority background threads run (nice steps).
constexpr int BackgroundSteps = 5;

// The allocator arenas a program may have before threads share them (see above).
constexpr int ArenaLimit = 4096;

// Lowers the calling thread to BackgroundSteps below the program's main thread, unless it is
// that low already (a thread never rises again: an unprivileged process may not). Cheap to
// call again on the same thread.
void LowerToBackground();

} // namespace KelThreadPriority
