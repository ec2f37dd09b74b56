#pragma once

#include <QString>

#include <functional>

class OrvoRecordServer;

// SightRecorder's start-up after the application object exists, with the steps a test replaces
// behind hooks. The defaults are the real ones.
struct RecorderStartupHooks
{
    // The warning of a second copy (text); the default shows a message box without parent.
    std::function<void(const QString& text)> warn;
    // Runs the event loop; the default is QApplication::exec.
    std::function<int(OrvoRecordServer& window)> exec;
};

// The program's data folder: the recording service's store and its default disk folders.
QString RecorderDataFolder();
// Hands the recording service its settings: the store in the data folder, and for a store
// without disks the two default disk folders of 1024 MiB, the first formatted.
void ApplyRecorderServiceSettings();

int RunSightRecorder(int argc, char** argv, RecorderStartupHooks hooks = RecorderStartupHooks());
