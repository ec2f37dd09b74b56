#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;

// The player's start-up after the application object exists, with the platform steps behind
// hooks so that tests can run every path. The defaults are the real ones.
struct PlayerStartupHooks
{
    enum RestartResult { Restarted = 0, Declined = 1, Failed = -1 };

    // Whether the process may run the player as it is. This platform needs no elevation for any
    // step the player runs (disk repair is never run), so the default is always true.
    std::function<bool()> isElevated = [] { return true; };
    // Starts the program again with elevation, passing args on. The default runs nothing.
    std::function<RestartResult(const QString& program, const QStringList& args)> restartElevated;
    // Whether a shared library loads (the Direct3D probe).
    std::function<bool(const QString& name)> canLoadLibrary;
    // The warning of a second start (title, text); the default shows a message box.
    std::function<void(const QString& title, const QString& text)> warn;
    // Called as each step is reached, with its name ("gl-context", "opengl-software", "window",
    // "open-file", "show", "skin", "exec"), for tests that check the order.
    std::function<void(const QString& step)> trace;
    // Runs the event loop; the default is QApplication::exec.
    std::function<int(MainWindow& window)> exec;
};

// Steps 3 to 21 of the player's start-up: the arguments as the process received them.
int RunPlayer(int argc, char** argv, PlayerStartupHooks hooks = PlayerStartupHooks());
