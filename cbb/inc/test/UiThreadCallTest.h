#pragma once

// Test-only entry of the GUI-thread report of the device, CGI and server-connection layers
// (KelBase/KelUiThreadCheck.h): a test program sets a hook that sees each call made on the GUI
// thread. Only builds with the report built in (SIGHT_UI_THREAD_CHECK) call it.

#include <KelBase/KelUiThreadCheck.h>

namespace UiThreadCallTest {

inline void SetHook(KelUiThread::Hook hook)
{
    KelUiThread::HookSlot().store(hook);
}

} // namespace UiThreadCallTest
