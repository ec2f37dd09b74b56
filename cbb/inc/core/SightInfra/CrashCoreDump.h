#pragma once

#include <QString>

// Fallback crash dump of the programs, used when the crash-report handler cannot start: on a
// fatal signal a short note (signal, time, program) is written into the user data folder's
// "crash" subfolder before the process ends. mode is kept for callers that pass 0.
// Returns true when the fallback is installed.
bool CrashCoreDump(int mode = 0);

// Folder the notes go to.
QString CrashCoreDumpFolder();
