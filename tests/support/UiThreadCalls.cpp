// Built into every test program: what the device, CGI and server-connection layers report of
// their calls made on the GUI thread (builds with SIGHT_UI_THREAD_CHECK; KelBase/KelUiThreadCheck.h).
// The layers' warning goes to the debug log in any case; DORN_TEST_UI_THREAD chooses more:
//   trace  each call once per place it came from, with the test function and the stack, on stderr
//   fail   the running test function fails, naming the call

#include <test/UiThreadCallTest.h>

#include <QtTest>

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

const char* TestFunction()
{
    const char* f = QTest::currentTestFunction();
    return f ? f : "(outside a test function)";
}

void Trace(const char* call)
{
    void* frames[32];
    const int n = ::backtrace(frames, 32);
    std::string key = call;
    for (int i = 1; i < n && i < 8; ++i)
        key += ' ' + std::to_string(reinterpret_cast<quintptr>(frames[i]));
    static std::mutex mutex;
    static std::set<std::string> seen;
    std::lock_guard<std::mutex> lock(mutex);
    if (!seen.insert(key).second)
        return;
    std::fprintf(stderr, "UI-THREAD-CALL %s | %s | %s\n", call, QTest::currentAppName() ? QTest::currentAppName() : "",
                 TestFunction());
    std::fflush(stderr);
    ::backtrace_symbols_fd(frames + 1, n - 1, 2);
    std::fprintf(stderr, "UI-THREAD-CALL-END\n");
}

void Fail(const char* call)
{
    if (!QTest::currentTestFunction())
        return;
    QTest::qFail(qPrintable(QStringLiteral("%1 was called on the GUI thread").arg(QLatin1String(call))), __FILE__,
                 __LINE__);
}

struct Install
{
    Install()
    {
        const char* mode = std::getenv("DORN_TEST_UI_THREAD");
        if (mode && std::strcmp(mode, "trace") == 0)
            UiThreadCallTest::SetHook(&Trace);
        else if (mode && std::strcmp(mode, "fail") == 0)
            UiThreadCallTest::SetHook(&Fail);
    }
} g_install;

} // namespace
