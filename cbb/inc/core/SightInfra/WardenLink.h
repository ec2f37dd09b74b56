#pragma once

#include <QList>
#include <QString>

// The watchdog's list of the suite's running server panels: each panel registers its program and
// process id at start and leaves at its orderly end, so a panel found in the list whose process
// is gone ended abnormally. The list is one small file of this user's (RegistryFile()).
class WardenLink
{
public:
    struct Entry
    {
        qint64 pid = 0;
        QString program;
    };

    // Registers program (argv[0] as the process got it) under pid; a later Init of the same pid
    // replaces the entry. False when the list cannot be written.
    bool Init(const QString& program, qint64 pid);
    // Removes pid's entry; false when the list cannot be written (no entry is not an error).
    bool TearDown(qint64 pid);

    // The entries of the list, ascending by pid.
    static QList<Entry> Registered();
    // The list file: WardenLink.ini in the suite's settings folder.
    static QString RegistryFile();
};
