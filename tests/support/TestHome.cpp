// Built into every test program: before main runs (and so before Qt or the suite reads where the
// user's files are), the process gets folders of its own under the system's temporary folder:
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR (where local
// sockets, lock files and temporary files go). Two copies of a test program, even of the same
// build, never meet on a settings file, a store, a lock or a socket name. Programs a test starts
// inherit them, test programs too (DORN_TEST_HOME names the folder: a child keeps its parent's and
// leaves it in place). The folder goes when the program that made it ends; DORN_TEST_KEEP_HOME=1 keeps it (its path
// is then printed) for a look after a failure. The stacks a crash or a hang prints are
// CrashStack.cpp's, built into the same programs and into the benchmarks.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <filesystem>

namespace {

class TestHome
{
public:
    TestHome()
    {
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
