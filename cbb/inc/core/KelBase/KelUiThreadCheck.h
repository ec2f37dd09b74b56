#pragma once

// The UI thread never waits for a device, the network or the server. In debug and sanitizer
// builds (SIGHT_UI_THREAD_CHECK) the device, CGI and server-connection layers report each such
// call made on the GUI thread: a warning in the debug log (category "kel.uithread") with the
// call's name, and the hook a test sets (test/UiThreadCallTest.h). Elsewhere the report compiles
// to nothing.

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>

namespace KelUiThread {

using Hook = void (*)(const char* call);

inline std::atomic<Hook>& HookSlot()
{
    static std::atomic<Hook> hook{nullptr};
    return hook;
}

inline const QLoggingCategory& Category()
{
    static const QLoggingCategory category("kel.uithread");
    return category;
}

// The calling thread is the one of a GUI application's event loop.
inline bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication") && QThread::currentThread() == app->thread();
}

inline void Report(const char* call)
{
    if (!OnGuiThread())
        return;
    qCWarning(Category(), "%s called on the GUI thread", call);
    if (const Hook hook = HookSlot().load())
        hook(call);
}

} // namespace KelUiThread

#ifdef SIGHT_UI_THREAD_CHECK
#define KEL_UI_THREAD_CALL(name) KelUiThread::Report(name)
#else
#define KEL_UI_THREAD_CALL(name) ((void)0)
#endif
