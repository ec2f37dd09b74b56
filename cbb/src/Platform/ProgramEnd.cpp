#include <Platform/PlatformHooks.h>

#include <QDeadlineTimer>
#include <QDir>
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
        if (exe.isEmpty() || !wanted.contains(exe))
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
