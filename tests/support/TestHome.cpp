// Built into every test program: before main runs (and so before Qt or the suite reads where the
// user's files are), the process gets folders of its own under the system's temporary folder:
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR (where local
// sockets, lock files and temporary files go). Two copies of a test program, even of the same
// build, never meet on a settings file, a store, a lock or a socket name. Programs a test starts
// inherit them, test programs too (DORN_TEST_HOME names the folder: a child keeps its parent's and
// leaves it in place). The folder goes when the program that made it ends; DORN_TEST_KEEP_HOME=1 keeps it (its path
// is then printed) for a look after a failure.

#include <execinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <filesystem>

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
    static const char head[] = "\n*** test program crashed; stacks follow\n";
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
        const int n = std::snprintf(head, sizeof head, "\n*** test program still running after %u s; stacks follow\n", seconds);
        (void)!::write(STDERR_FILENO, head, size_t(n));
        PrintAllStacks();
    }).detach();
}

class TestHome
{
public:
    TestHome()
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
        if (const char* parent = std::getenv("DORN_TEST_HOME")) {
            struct stat st{};
            if (*parent && ::stat(parent, &st) == 0 && S_ISDIR(st.st_mode)) {
                m_keep = true; // the parent's
                return;
            }
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string base = (tmp && *tmp) ? tmp : "/tmp";
        std::string name = "sight-test";
        if (const char* test = std::getenv("DORN_TEST_NAME"))
            name += std::string("-") + test;
        std::string pattern = base + "/" + name + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("test home");
            std::abort();
        }
        m_root = pattern;
        for (const char* sub : {"config", "data", "cache", "run", "tmp"})
            ::mkdir((m_root + "/" + sub).c_str(), 0700);
        ::setenv("HOME", m_root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_root + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (m_root + "/run").c_str(), 1);
        ::setenv("TMPDIR", (m_root + "/tmp").c_str(), 1);
        ::setenv("DORN_TEST_HOME", m_root.c_str(), 1);
        const char* keep = std::getenv("DORN_TEST_KEEP_HOME");
        m_keep = keep && *keep && std::string(keep) != "0";
        if (m_keep)
            std::fprintf(stderr, "test home: %s\n", m_root.c_str());
    }

    ~TestHome()
    {
        if (m_keep)
            return;
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

private:
    std::string m_root;
    bool m_keep = false;
};

// Constructed before any other static object of the program (init_priority), destroyed after
// them all.
TestHome g_home __attribute__((init_priority(101)));

} // namespace
