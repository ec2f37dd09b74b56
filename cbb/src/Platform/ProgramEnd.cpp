#include <Platform/PlatformHooks.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

QMutex g_enderLock;
ProgramEnder g_ender;

ProgramEnder currentEnder()
{
    QMutexLocker lock(&g_enderLock);
    return g_ender;
}

bool alive(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

QByteArray readProc(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
}

// The value of one variable in a process's environment; null when it has none.
QByteArray environValue(const QByteArray& environ, const QByteArray& name)
{
    const QByteArray key = name + '=';
    for (const QByteArray& entry : environ.split('\0'))
        if (entry.startsWith(key))
            return entry.mid(key.size());
    return QByteArray();
}

// The kernel's login session of a process; empty where the system keeps none.
QByteArray loginSession(const QString& procDir)
{
    const QByteArray id = readProc(procDir + QStringLiteral("/sessionid")).trimmed();
    return id == "4294967295" ? QByteArray() : id;
}

// A process of this user is of this session when it uses the same runtime folder (each desktop
// session, and each test run, has its own) and, where the kernel counts login sessions, the
// same login session. A process whose environment cannot be read is not ours to end.
struct Session
{
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray login = loginSession(QStringLiteral("/proc/self"));

    bool Holds(const QString& procDir) const
    {
        QFile f(procDir + QStringLiteral("/environ"));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray environ = f.read(1 << 20);
        if (environValue(environ, "XDG_RUNTIME_DIR") != runtime)
            return false;
        const QByteArray theirs = loginSession(procDir);
        return login.isEmpty() || theirs.isEmpty() || theirs == login;
    }
};

} // namespace

ProgramEnder SetProgramEnder(ProgramEnder ender)
{
    QMutexLocker lock(&g_enderLock);
    std::swap(g_ender, ender);
    return ender;
}

int EndPrograms(const QString& programFolder, const QStringList& names, int waitMs)
{
    if (const ProgramEnder hook = currentEnder())
        return hook(programFolder, names);
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        return 0;
    QStringList wanted;
    for (const QString& name : names) {
        const QString file = ExeName(name);
        // Only plain file names: a name never reaches outside the program folder.
        if (!file.isEmpty() && !file.contains(QLatin1Char('/')) && file != QLatin1String("..") && file != QLatin1String("."))
            wanted << QDir(folder).filePath(file);
    }
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    const Session session;
    QList<pid_t> asked;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const pid_t pid = pid_t(e.toLongLong(&ok));
        if (!ok || pid == self)
            continue;
        const QString dir = QStringLiteral("/proc/") + e;
        struct stat st{};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != me)
            continue;
        QString exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
        exe.remove(QStringLiteral(" (deleted)"));
        if (exe.isEmpty() || !wanted.contains(exe) || !session.Holds(dir))
            continue;
        if (::kill(pid, SIGTERM) == 0)
            asked << pid;
    }
    QDeadlineTimer deadline(qMax(0, waitMs));
    for (pid_t pid : asked) {
        while (alive(pid) && !deadline.hasExpired())
            QThread::msleep(20);
        if (alive(pid))
            ::kill(pid, SIGKILL);
    }
    return asked.size();
}

} // namespace Platform
