#pragma once
// The program folder of the build a test program belongs to: DORN_TEST_PROGRAM_DIR as CTest sets
// it, else, for a program run by hand, the folder beside its own (tests/bin/ -> bin/).

#include <QCoreApplication>
#include <QDir>
#include <QString>

inline QString ProgramDir()
{
    const QString set = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR");
    if (!set.isEmpty())
        return set;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin")).absolutePath();
}
