#include <Platform/Platform.h>
#include <Platform/PlatformHooks.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QElapsedTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>

namespace Platform {

namespace {

QString readFirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readLine()).trimmed();
}

// Executable name of a process: the target of /proc/<pid>/exe where readable (own processes),
// else argv[0] from cmdline, else the kernel's (15-character) comm.
QString processName(const QString& pidDir)
{
    const QString exe = QFileInfo(pidDir + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty()) {
        QString name = QFileInfo(exe).fileName();
        // A replaced binary shows as "name (deleted)".
        name.remove(QStringLiteral(" (deleted)"));
        return name;
    }
    QFile cmd(pidDir + QStringLiteral("/cmdline"));
    if (cmd.open(QIODevice::ReadOnly)) {
        const QByteArray all = cmd.read(4096);
        const QByteArray argv0 = all.left(all.indexOf('\0'));
        if (!argv0.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
    }
    return readFirstLine(pidDir + QStringLiteral("/comm"));
}

// A process that has ended but was not reaped yet (state Z or X in /proc/<pid>/stat) is not
// running: a program that checks for a running copy must not wait for a dead one.
bool hasEnded(const QString& pidDir)
{
    QFile stat(pidDir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.read(1024);
    // "pid (comm) S ...": the name may hold blanks and parentheses, so read after the last ")".
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

QMutex g_hookLock;
ProcessStarter g_starter;
ProcessLister g_lister;

ProcessStarter currentStarter()
{
    QMutexLocker lock(&g_hookLock);
    return g_starter;
}

ProcessLister currentLister()
{
    QMutexLocker lock(&g_hookLock);
    return g_lister;
}

QMutex g_registryLock;
QString g_registryFile;

QString registryGroup(const QString& path)
{
    QString g = path;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.contains(QStringLiteral("//")))
        g.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

bool processAlive(qint64 pid)
{
    // A detached child is re-parented, so it is no zombie of ours; a dead one leaves /proc.
    const QString stat = readFirstLine(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return false;
    const int close = stat.lastIndexOf(QLatin1Char(')'));
    const QChar state = close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : QChar();
    return state != QLatin1Char('Z') && state != QLatin1Char('X');
}

} // namespace

ProcessStarter SetProcessStarter(ProcessStarter starter)
{
    QMutexLocker lock(&g_hookLock);
    std::swap(g_starter, starter);
    return starter;
}

ProcessLister SetProcessLister(ProcessLister lister)
{
    QMutexLocker lock(&g_hookLock);
    std::swap(g_lister, lister);
    return lister;
}

QList<ProcessInfo> RunningProcesses()
{
    if (const ProcessLister hook = currentLister())
        return hook();
    QList<ProcessInfo> list;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok)
            continue;
        if (hasEnded(proc.filePath(e)))
            continue;
        ProcessInfo info;
        info.pid = pid;
        info.name = processName(proc.filePath(e));
        info.uid = QFileInfo(proc.filePath(e)).ownerId();
        if (!info.name.isEmpty())
            list.append(info);
    }
    std::sort(list.begin(), list.end(), [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return list;
}

namespace {

// Whether the process runs with this process's runtime folder. The programs keep their
// single-instance guards and command sockets there, so a copy started with another one (another
// login of the same user, a test run's private folders) is not the copy this one talks to. A
// process whose environment cannot be read counts as one of ours.
bool sameRuntimeFolder(qint64 pid)
{
    if (pid == qint64(::getpid()))
        return true;
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray environment = file.readAll();
    if (environment.isEmpty())
        return true;
    static const QByteArray key("XDG_RUNTIME_DIR=");
    QByteArray theirs;
    for (const QByteArray& entry : environment.split('\0')) {
        if (entry.startsWith(key)) {
            theirs = entry.mid(key.size());
            break;
        }
    }
    return theirs == qgetenv("XDG_RUNTIME_DIR");
}

} // namespace

bool IsProcessRunning(const QString& name)
{
    const QString wanted = QFileInfo(ExeName(name)).fileName();
    if (wanted.isEmpty())
        return false;
    // Another user's copy (a second desktop session) is not ours to count or to talk to, and
    // "SightEventsX" is no copy of "SightEvents".
    const qint64 self = qint64(::getuid());
    const bool listed = bool(currentLister());
    const QList<ProcessInfo> list = RunningProcesses();
    return std::any_of(list.begin(), list.end(), [&](const ProcessInfo& p) {
        return p.name == wanted && (p.uid < 0 || p.uid == self) && (listed || sameRuntimeFolder(p.pid));
    });
}

QString ExeName(const QString& name)
{
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

bool StartDetached(const QString& program, const QStringList& args, const QString& workDir, qint64* pid)
{
    if (pid)
        *pid = 0;
    if (program.isEmpty())
        return false;
    QString file = program;
    if (!QFileInfo::exists(file) && ExeName(file) != file)
        file = ExeName(file);
    qint64 started = 0;
    const ProcessStarter hook = currentStarter();
    const bool ok = hook ? hook(file, args, workDir, &started)
                         : QProcess::startDetached(file, args, workDir, &started);
    if (ok && pid)
        *pid = started;
    return ok;
}

QString SuiteConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/SightSuite");
}

QString RegistryFile()
{
    QMutexLocker lock(&g_registryLock);
    if (!g_registryFile.isEmpty())
        return g_registryFile;
    return SuiteConfigFolder() + QStringLiteral("/registry.ini");
}

void SetRegistryFile(const QString& path)
{
    QMutexLocker lock(&g_registryLock);
    g_registryFile = path;
}

QVariant RegistryValue(const QString& path, const QString& key, const QVariant& defaultValue)
{
    const QString file = RegistryFile();
    QMutexLocker lock(&g_registryLock);
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(registryGroup(path));
    return s.value(key, defaultValue);
}

bool SetRegistryValue(const QString& path, const QString& key, const QVariant& value)
{
    if (key.isEmpty())
        return false;
    const QString file = RegistryFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QMutexLocker lock(&g_registryLock);
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(registryGroup(path));
    s.setValue(key, value);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool RemoveRegistryValue(const QString& path, const QString& key)
{
    const QString file = RegistryFile();
    QMutexLocker lock(&g_registryLock);
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(registryGroup(path));
    const bool had = s.contains(key);
    s.remove(key);
    s.endGroup();
    s.sync();
    return had && s.status() == QSettings::NoError;
}

bool CanLoadLibrary(const QString& name)
{
    QString lib = name;
    if (lib.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        lib.chop(4);
    if (lib.isEmpty())
        return false;
    QLibrary probe(lib);
    if (!probe.load())
        return false;
    probe.unload();
    return true;
}

bool StartCrashReporter(const QString& handlerPath, const QString& databasePath,
                        const QString& metricsPath, int timeoutMs)
{
    const QFileInfo handler(handlerPath);
    if (handlerPath.isEmpty() || !handler.isFile() || !handler.isExecutable())
        return false;
    if (!databasePath.isEmpty())
        QDir().mkpath(databasePath);
    if (!metricsPath.isEmpty())
        QDir().mkpath(metricsPath);

    QStringList args;
    if (!databasePath.isEmpty())
        args << QStringLiteral("--reports=%1").arg(databasePath);
    if (!metricsPath.isEmpty())
        args << QStringLiteral("--metrics=%1").arg(metricsPath);
    args << QStringLiteral("--watch-pid=%1").arg(QCoreApplication::applicationPid());

    qint64 pid = 0;
    if (!QProcess::startDetached(handler.absoluteFilePath(), args, QString(), &pid) || pid <= 0)
        return false;

    // There is no readiness handshake: a handler that is still alive after a short settle time
    // counts as started, one that exits at once does not.
    const int settleMs = std::max(0, std::min(timeoutMs, 300));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < settleMs) {
        if (!processAlive(pid))
            return false;
        QThread::msleep(20);
    }
    return processAlive(pid);
}

bool IsAdministrator()
{
    return ::geteuid() == 0;
}

void TrimProcessMemory()
{
    ::malloc_trim(0);
}

} // namespace Platform
