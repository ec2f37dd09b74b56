#pragma once
// Where a test program saves its screenshots: the folder DORN_SCREENSHOT_DIR names when the
// runner hands one, else the program's own temporary folder (tests/support/TestHome.cpp makes
// one per run), never the build or source tree. DORN_TEST_KEEP_HOME=1 keeps the latter.

#include <QDir>
#include <QString>

inline QString ShotDir()
{
    const QString dir = qEnvironmentVariableIsEmpty("DORN_SCREENSHOT_DIR") ? QDir::tempPath() : qEnvironmentVariable("DORN_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    return dir;
}

// The path of a screenshot named name in that folder.
inline QString ShotPath(const QString& name)
{
    return QDir(ShotDir()).filePath(name);
}
