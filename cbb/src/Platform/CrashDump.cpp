#include <Platform/Platform.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

// Everything the handler needs is prepared here, before any crash: it may use only
// async-signal-safe calls (open, write, close, getpid, time, raise) and no heap.
char g_folder[1024];

const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Appends text to buf (bounded); returns the new length.
size_t append(char* buf, size_t len, size_t cap, const char* text)
{
    while (*text && len + 1 < cap)
        buf[len++] = *text++;
    buf[len] = '\0';
    return len;
}

size_t appendNumber(char* buf, size_t len, size_t cap, long long value)
{
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < int(sizeof digits) - 1);
    if (negative)
        digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return append(buf, len, cap, out);
}

size_t buildNoteName(char* buf, size_t cap, long long pid, long long when)
{
    size_t len = append(buf, 0, cap, "crash-");
    len = appendNumber(buf, len, cap, pid);
    len = append(buf, len, cap, "-");
    len = appendNumber(buf, len, cap, when);
    return append(buf, len, cap, ".txt");
}

void onCrashSignal(int sig)
{
    const long long pid = ::getpid();
    const long long when = ::time(nullptr);

    char path[1400];
    size_t len = append(path, 0, sizeof path, g_folder);
    len = append(path, len, sizeof path, "/");
    char name[96];
    buildNoteName(name, sizeof name, pid, when);
    append(path, len, sizeof path, name);

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char note[256];
        size_t n = append(note, 0, sizeof note, "signal=");
        n = appendNumber(note, n, sizeof note, sig);
        n = append(note, n, sizeof note, "\npid=");
        n = appendNumber(note, n, sizeof note, pid);
        n = append(note, n, sizeof note, "\ntime=");
        n = appendNumber(note, n, sizeof note, when);
        n = append(note, n, sizeof note, "\n");
        ssize_t ignored = ::write(fd, note, n);
        (void)ignored;
        ::close(fd);
    }
    // The handler was installed with SA_RESETHAND, so the default action is back in place; the
    // signal stays blocked until we return and then ends the process as it would have.
    ::raise(sig);
}

} // namespace

QString CrashNoteFileName(qint64 pid, qint64 unixTime)
{
    char name[96];
    buildNoteName(name, sizeof name, pid, unixTime);
    return QString::fromLatin1(name);
}

bool InstallFallbackCrashDump(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QByteArray encoded = QFile::encodeName(QDir(folder).absolutePath());
    if (size_t(encoded.size()) >= sizeof g_folder)
        return false;

    // Block the signals while the folder text changes, so a crash never sees half of it.
    sigset_t set, old;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old);
    std::memcpy(g_folder, encoded.constData(), size_t(encoded.size()) + 1);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onCrashSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    bool ok = true;
    for (int s : kSignals)
        ok = ::sigaction(s, &sa, nullptr) == 0 && ok;
    return ok;
}

} // namespace Platform
