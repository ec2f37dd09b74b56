#include <KelBase/KelThreadPriority.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Runs before main(), while the program has one thread: the allocator fixes its arena limit
// once a few arenas exist.
const bool g_ownArenas = [] {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MALLOC_ARENA_MAX") || (tunables && std::strstr(tunables, "arena_max")))
        return false; // the operator's choice stands
#ifdef M_ARENA_MAX
    return ::mallopt(M_ARENA_MAX, KelThreadPriority::ArenaLimit) == 1;
#else
    return false;
#endif
}();

} // namespace

namespace KelThreadPriority {

void LowerToBackground()
{
    (void)g_ownArenas;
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
