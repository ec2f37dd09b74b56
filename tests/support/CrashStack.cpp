// Built into every test program and every benchmark: a crash, an abort (a failed check, "stack
// smashing detected") or a hang leaves the stacks of the program on stderr before it ends, from
// before main runs. DORN_NO_CRASH_STACK=1 leaves the signals alone.

#include <execinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <thread>

namespace {

// A crash, often one at the program's end that no single run repeats, leaves the stacks in the
// test's output: every thread's through gdb when it is installed, else the crashing thread's
// (addresses are then resolved with addr2line against the binary). A program that is still
// running shortly before the test runner's time limit prints every thread's stack too, so a hang
// says where it hangs before the runner kills it (DORN_TEST_STACK_AFTER, in seconds).
char g_gdb[256];
char g_pid[24];

void FindGdb()
{
    std::snprintf(g_pid, sizeof g_pid, "%d", int(::getpid()));
    for (const char* gdb : {"/usr/bin/gdb", "/usr/local/bin/gdb"}) {
        if (::access(gdb, X_OK) == 0) {
            std::snprintf(g_gdb, sizeof g_gdb, "%s", gdb);
            break;
        }
    }
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0); // where the kernel limits who may attach
}

// Every thread's stack through gdb, on stderr; false when gdb is not there or did not attach.
bool PrintAllStacks()
{
    if (!g_gdb[0])
        return false;
    // vfork: no fork handlers run, so a corrupt heap or a held allocator lock cannot stop it.
    const pid_t child = ::vfork();
    if (child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        char* const argv[] = {g_gdb, const_cast<char*>("-p"), g_pid, const_cast<char*>("-batch"),
                              const_cast<char*>("-nx"), const_cast<char*>("-ex"),
                              const_cast<char*>("thread apply all bt 40"), nullptr};
        ::execv(g_gdb, argv);
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) // they print their own reports
void PrintStackAndDie(int sig)
{
    static const char head[] = "\n*** program crashed; stacks follow\n";
    (void)!::write(STDERR_FILENO, head, sizeof head - 1);
    if (!PrintAllStacks()) {
        void* frames[64];
        const int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void InstallCrashStack()
{
    void* warm[1];
    ::backtrace(warm, 1); // loads the unwinder now, not inside the handler
    struct sigaction sa{};
    sa.sa_handler = &PrintStackAndDie;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(sig, &sa, nullptr);
}
#endif

// Sleeps on its own thread for the given time, then prints the stacks once and lets the program
// go on. Detached: a program that ends before never waits for it.
void StartHangWatch(unsigned seconds)
{
    std::thread([seconds] {
        struct timespec left{time_t(seconds), 0};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
        char head[96];
        const int n = std::snprintf(head, sizeof head, "\n*** program still running after %u s; stacks follow\n", seconds);
        (void)!::write(STDERR_FILENO, head, size_t(n));
        PrintAllStacks();
    }).detach();
}

struct CrashStack
{
    CrashStack()
    {
        FindGdb();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) // they print their own reports
        if (!std::getenv("DORN_NO_CRASH_STACK"))
            InstallCrashStack();
#endif
        if (const char* after = std::getenv("DORN_TEST_STACK_AFTER")) {
            const long seconds = std::strtol(after, nullptr, 10);
            if (seconds > 0)
                StartHangWatch(unsigned(seconds));
        }
    }
};

// Before any other static object of the program (init_priority), so that a crash in one of
// their constructors shows its stack too.
CrashStack g_crashStack __attribute__((init_priority(101)));

} // namespace
