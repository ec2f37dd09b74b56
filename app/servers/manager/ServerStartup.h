#pragma once

#include <QStringList>

#include <functional>

class SightServer;

// SightServer's start-up after the application object exists, with the steps a test replaces
// behind hooks. The defaults are the real ones.
struct ServerStartupHooks
{
    // The warning of a second copy (text); the default shows a message box without parent.
    std::function<void(const QString& text)> warn;
    // Runs the event loop; the default is QApplication::exec.
    std::function<int(SightServer& window)> exec;
};

// True when a second copy stays silent: "-s" or "--silent" is the one argument (argv[0] aside).
bool IsSilentStart(const QStringList& arguments);

// The folder of the crash notes when the crash reporter does not run: the user's data folder.
QString ServerCrashNoteFolder();

// Reads "pwd" (sealed) and "mdev" of SightServer's settings and hands them to the server
// library; the plain password lives only in a buffer that is wiped after the call. The suite's
// client options for devices and cloud platforms go to the libraries the server's store and
// device link use.
void ApplyServerSettings();
// The three switches of "custom.ini": ShowPwdProtection, AwsEnable, ShowPlate.
void ApplyCustomSwitches();

int RunSightServer(int argc, char** argv, ServerStartupHooks hooks = ServerStartupHooks());
