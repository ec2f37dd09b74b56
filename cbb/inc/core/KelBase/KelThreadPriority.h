#pragma once

// Background work (opening streams, playing and decoding them) runs below the UI thread, so
// that on a busy machine the UI thread gets a core first. Threads inherit the priority of the
// thread that starts them, so a thread started from the UI thread must lower itself.

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace KelThreadPriority {

// How far below the program's own priority background threads run (nice steps).
constexpr int BackgroundSteps = 5;

// Lowers the calling thread to BackgroundSteps below the program's main thread, unless it is
// that low already (a thread never rises again: an unprivileged process may not). Cheap to
// call again on the same thread.
inline void LowerToBackground()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const pid_t self = pid_t(::syscall(SYS_gettid));
    if (self == ::getpid())
        return; // the main thread keeps its priority
    const int target = ::getpriority(PRIO_PROCESS, id_t(::getpid())) + BackgroundSteps;
    if (::getpriority(PRIO_PROCESS, id_t(self)) < target)
        ::setpriority(PRIO_PROCESS, id_t(self), target > 19 ? 19 : target);
}

} // namespace KelThreadPriority
