#pragma once

#include <functional>

class BriskApplication;
class QString;

// SightEvents' start-up after the application object exists, with the steps a test replaces
// behind hooks. The defaults are the real ones.
struct EventsStartupHooks
{
    // The warning of a second copy (text); the default shows a message box without parent.
    std::function<void(const QString& text)> warn;
    // Runs the event loop; the default is QApplication::exec.
    std::function<int(BriskApplication& window)> exec;
    // Starts the new copy after a loop that ended with the restart code; the default starts this
    // program detached, without arguments.
    std::function<void()> restart;
};

// Runs the program: -1 when another copy runs, the restart code after a new copy was started,
// else the event loop's code.
int RunSightEvents(int argc, char** argv, EventsStartupHooks hooks = EventsStartupHooks());
