#pragma once
// What the benchmarks ask of the machine and the session: folders of their own for the programs
// they start, the cores this process may use and the load it ran beside.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sched.h>

namespace BenchMachine {

// Folders of their own under home for this process and the programs it starts (settings,
// stores, keys, single-copy guards), so that none meets the user's own programs.
inline bool UseHome(const QTemporaryDir& home)
{
    const QDir dir(home.path());
    for (const char* sub : {"config", "data", "cache", "runtime", "tmp"}) {
        if (!dir.mkpath(QLatin1String(sub)))
            return false;
    }
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
    return true;
}

// The cores this process may run on (its affinity mask).
inline int AllowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : QThread::idealThreadCount();
}

// The machine's load average over the last minute.
inline double LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

} // namespace BenchMachine
