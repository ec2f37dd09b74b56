#include <SightCore/VMSDebug.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace {

// A log file larger than this is moved to "<file>.1" before the next line.
constexpr qint64 kMaxLogSize = 16 * 1024 * 1024;

struct LogState
{
    std::atomic<unsigned> moduleMask{VMSDBG_MODULE_ALL};
    std::atomic<int> maxLevel{1};
    QMutex mutex;
    QString path; // empty: the default file
    QString openPath; // the file open in file
    QFile file;
};

LogState& TheLog()
{
    // Never destroyed: other static destructors may still log at exit.
    static LogState* state = new LogState();
    return *state;
}

QString DefaultLogFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/log/vms_debug.log");
}

// Key names whose values are secrets: anything that contains pwd, passwd, password, token,
// secret, an access/stream/api key or an access URL (a cloud device's URL names its cloud id),
// and "pass" as a whole word.
const QString kKey = QStringLiteral(
    "(?:[A-Za-z0-9_.\\-]*(?:pwd|passw(?:or)?d|token|secret|access_?key|access_?url|stream_?key|api_?key|"
    "credential)[A-Za-z0-9_.\\-]*|(?<![A-Za-z0-9])pass(?![A-Za-z0-9]))");

struct MaskRule
{
    QRegularExpression re;
    QString replacement;
};

const std::vector<MaskRule>& MaskRules()
{
    static const QRegularExpression::PatternOptions ci = QRegularExpression::CaseInsensitiveOption;
    static const std::vector<MaskRule> rules = {
        // scheme://user:password@host
        {QRegularExpression(QStringLiteral("([a-z][a-z0-9+.\\-]*://[^/\\s:@\"'<>]*):[^\\s/\"'<>]*@"), ci),
         QStringLiteral("\\1:*****@")},
        // JSON inside a JSON string: \"pwd\":\"value\"
        {QRegularExpression(QStringLiteral("(\\\\\"(?:%1)\\\\\"\\s*:\\s*\\\\\").*?(\\\\\")").arg(kKey), ci),
         QStringLiteral("\\1*****\\2")},
        // JSON: "pwd":"value"
        {QRegularExpression(QStringLiteral("(\"(?:%1)\"\\s*:\\s*\")(?:[^\"\\\\]|\\\\.)*(\")").arg(kKey), ci),
         QStringLiteral("\\1*****\\2")},
        // JSON: "pwd":1234
        {QRegularExpression(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(?![\"{\\[]|null\\b|true\\b|false\\b)[^\\s,}\\]]+").arg(kKey), ci),
         QStringLiteral("\\1*****")},
        // pwd=value, pwd = "value"
        {QRegularExpression(QStringLiteral("(%1)(\\s*=\\s*)(?:\"[^\"]*\"|'[^']*'|[^\\s&,;\"'<>]+)").arg(kKey), ci),
         QStringLiteral("\\1\\2*****")},
        // pwd: value
        {QRegularExpression(QStringLiteral("(%1)(\\s*:\\s*)(?:\"[^\"]*\"|'[^']*'|[^\\s,;&\"'<>}\\]]+)").arg(kKey), ci),
         QStringLiteral("\\1\\2*****")},
    };
    return rules;
}

long CurrentThreadNumber()
{
#if defined(__linux__)
    return static_cast<long>(::syscall(SYS_gettid));
#else
    return static_cast<long>(reinterpret_cast<quintptr>(QThread::currentThreadId()));
#endif
}

std::string FormatV(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

// Opens (or re-opens after a change of file or a size overflow) the log file; mutex held. The
// log may show addresses, user names and what the operator did: the file is readable by its
// owner only from its first byte, in a folder of the owner only when the log made it (the
// default folder always, like the store's and the settings file's).
bool EnsureOpen(LogState& log)
{
    const QString path = log.path.isEmpty() ? DefaultLogFile() : log.path;
    if (log.file.isOpen() && log.openPath == path && log.file.size() < kMaxLogSize)
        return true;
    log.file.close();
    log.openPath.clear();
    if (QFileInfo(path).size() >= kMaxLogSize) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    const QString dir = QFileInfo(path).absolutePath();
    const QByteArray nativeDir = QFile::encodeName(dir);
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        ::mkdir(nativeDir.constData(), 0700);
    } else if (log.path.isEmpty()) {
        ::chmod(nativeDir.constData(), 0700);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A file of an older run may have been made readable by others.
    ::fchmod(fd, 0600);
    if (!log.file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    log.openPath = path;
    return true;
}

} // namespace

void VMSDBG_SetLevelMask(unsigned moduleMask, int maxLevel)
{
    LogState& log = TheLog();
    log.moduleMask = moduleMask;
    log.maxLevel = maxLevel;
}

bool VMSDBG_IsEnabled(unsigned module, int level)
{
    const LogState& log = TheLog();
    return (module & log.moduleMask.load()) != 0 && level <= log.maxLevel.load();
}

void VMSDBG_Printf_f(unsigned module, int level, const char* tag, const char* fmt, ...)
{
    if (!fmt || !VMSDBG_IsEnabled(module, level))
        return;
    va_list args;
    va_start(args, fmt);
    const std::string text = FormatV(fmt, args);
    va_end(args);

    const QString prefix = QStringLiteral("%1 [%2] [%3] [%4] [%5] ")
                               .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                               .arg(CurrentThreadNumber())
                               .arg(module, 4, 16, QLatin1Char('0'))
                               .arg(level)
                               .arg(VMSDBG_MaskSecrets(QString::fromUtf8(tag ? tag : "")));
    // A message of several lines gives several log lines, each with the prefix.
    const QString message = VMSDBG_MaskSecrets(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    QByteArray out;
    for (const QString& line : message.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out += (prefix + line).toUtf8() + '\n';
    if (out.isEmpty())
        out = prefix.toUtf8() + '\n';

    LogState& log = TheLog();
    QMutexLocker locker(&log.mutex);
    if (!EnsureOpen(log))
        return;
    log.file.write(out);
    log.file.flush();
}

namespace {

QtMessageHandler g_terminalHandler = nullptr;
std::atomic<bool> g_terminalDebug{false};

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const char* category = context.category ? context.category : "default";
    const bool detail = type == QtDebugMsg || type == QtInfoMsg;
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, detail ? 1 : 0, category, "%s", message.toUtf8().constData());
    if ((!detail || g_terminalDebug.load()) && g_terminalHandler)
        g_terminalHandler(type, context, message);
}

} // namespace

void VMSDBG_InstallMessageHandler(bool showDebug)
{
    g_terminalDebug = showDebug;
    QtMessageHandler previous = qInstallMessageHandler(RouteMessage);
    if (previous != RouteMessage)
        g_terminalHandler = previous;
    // Qt's own handler is the default one when none was installed before.
    if (!g_terminalHandler)
        g_terminalHandler = [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            const QString line = qFormatLogMessage(type, context, message);
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        };
}

void VMSDBG_SetLogFile(const char* path)
{
    VMSDBG_SetLogFile(path ? QString::fromUtf8(path) : QString());
}

void VMSDBG_SetLogFile(const QString& path)
{
    LogState& log = TheLog();
    QMutexLocker locker(&log.mutex);
    log.file.close();
    log.openPath.clear();
    log.path = path;
}

QString VMSDBG_GetLogFile()
{
    LogState& log = TheLog();
    QMutexLocker locker(&log.mutex);
    return log.path.isEmpty() ? DefaultLogFile() : log.path;
}

QString VMSDBG_MaskSecrets(const QString& text)
{
    QString out = text;
    for (const MaskRule& rule : MaskRules())
        out.replace(rule.re, rule.replacement);
    return out;
}

std::string VMSDBG_MaskSecrets(const std::string& text)
{
    return VMSDBG_MaskSecrets(QString::fromStdString(text)).toStdString();
}
