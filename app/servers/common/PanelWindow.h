#pragma once

// What the frameless server panels' windows share: the title bar and its buttons, minimise and
// maximise, the tray icon with its two actions, and the start-up's check for a second copy and
// its run of the window. Texts come translated from the panel, in the panel's own context.

#include "TerminateSignals.h"

#include <QApplication>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

class QAction;
class QPushButton;
class QWidget;
class SingleApp;

namespace PanelWindow {

struct TitleBar
{
    QWidget* title = nullptr;
    QPushButton* close = nullptr;
    QPushButton* maximize = nullptr;
    QPushButton* minimize = nullptr;
};

// The title bar: the window follows a drag and a double click on the title maximises. Without a
// tray a hidden standalone window could not come back: a standalone panel keeps its close
// button hidden, an owned one its minimise button; both run onMinimize.
void InitTitleBar(QWidget* window, const TitleBar& bar, bool standalone, const std::function<void()>& onMinimize,
                  const std::function<void()>& onMaximize);
// Hides the window, or minimises it where a standalone window without a tray could not come back.
void Minimize(QWidget* window, bool standalone);
// Toggles between maximised and normal and restyles the button by its "MaximizeState".
void ToggleMaximized(QWidget* window, QPushButton* maximize, bool& maximised);
// A click or double click on the tray icon shows the window.
void ShowOnActivation(QWidget* window, QSystemTrayIcon::ActivationReason reason);

struct Tray
{
    QSystemTrayIcon* icon = nullptr;
    QAction* config = nullptr;
    QAction* exit = nullptr;
};
// The tray icon and its menu, children of window: the first action shows the window, the second
// runs onExit; an activation runs onActivated.
Tray CreateTray(QWidget* window, const QString& configText, const QString& exitText, const QString& iconPath,
                const QString& toolTip, const std::function<void()>& onExit,
                const std::function<void(QSystemTrayIcon::ActivationReason)>& onActivated);

// True when another copy of the program holds the guard; then it has warned (with warn, or with
// a message box without parent when warn is empty).
bool AnotherCopyRuns(SingleApp& guard, const std::function<void(const QString& text)>& warn);

// Runs the panel as the program's window: the warden learns the program, a termination signal
// exits without a question, the program outlives its hidden window, and a standalone panel
// without a tray is shown (nothing else could show it). The loop runs with exec (the default
// QApplication::exec); the window is deleted after it and the loop's code returned.
template <class Window>
int RunWindow(Window* window, int argc, char** argv, const std::function<int(Window&)>& exec)
{
    window->Warden().Init(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), QCoreApplication::applicationPid());
    QApplication::setQuitOnLastWindowClosed(false);
    TerminateSignals::Connect(window, [window] { window->ExitWithoutQuestion(); });
    if (window->IsStandalone() && !QSystemTrayIcon::isSystemTrayAvailable())
        window->show();
    const int code = exec ? exec(*window) : QApplication::exec();
    delete window;
    return code;
}

} // namespace PanelWindow
