/*
 * Reads the figures of a soak run from outside the programs: process and load text under /proc,
 * event rows in SQLite files, folder sizes, the recorder's file list and a TCP control port. The
 * SoakProbe functions keep nothing between calls and report what they can't read as zero, false or
 * a channel left out, so a worker can call them at any time. SoakControl does hold state, one
 * socket that Command opens when needed under its mutex and closes on a failure; Streams is a
 * parser on top of Command.
 */
#include "SoakProbe.h"
#include "SoakSite.h"

#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace SoakProbe {

SoakProgramSample Sample(qint64 pid)
{
    SoakProgramSample s;
    if (pid <= 0)
        return s;
    const QString base = QStringLiteral("/proc/%1/").arg(pid);
    QFile status(base + QStringLiteral("status"));
    if (!status.open(QIODevice::ReadOnly))
        return s;
    // A zombie's State line returns before running is set, so a process that has ended but was not
    // yet waited for counts as gone.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmRSS:   20480 kB" loses its six-character label, is trimmed to "20480 kB" and gives
        // 20480.
        if (line.startsWith("VmRSS:"))
            s.rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        else if (line.startsWith("RssAnon:"))
            s.anonKb = line.mid(8).trimmed().split(' ').value(0).toLongLong();
        else if (line.startsWith("Threads:"))
            s.threads = line.mid(8).trimmed().toInt();
        else if (line.startsWith("State:") && line.contains("(zombie)"))
            return s;
    }
    QFile stat(base + QStringLiteral("stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // The command may itself hold spaces or a ')', so the split starts after the last one.
        // Index 0 is then field 3, which puts utime and stime at 11 and 12; 250 and 50 ticks at
        // 100 a second make 3.0 s.
        const QByteArray all = stat.readAll();
        // The fields after the command's closing parenthesis: state is the third, utime the 14th.
        const QList<QByteArray> f = all.mid(all.lastIndexOf(')') + 2).split(' ');
        const double tick = double(::sysconf(_SC_CLK_TCK));
        if (f.size() > 12 && tick > 0)
            s.cpuSeconds = double(f[11].toLongLong() + f[12].toLongLong()) / tick;
    }
    // Many descriptors are links to sockets or pipes that name no file on disk. Qt lists such
    // links only with QDir::System; without it they would be missing from the count.
    s.fds = int(QDir(base + QStringLiteral("fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
    s.running = true;
    return s;
}

// out is cleared only once the query has succeeded, so a failed read leaves the caller's counts as
// they were.
bool CountEvents(const QString& file, QHash<QString, qint64>* out)
{
    // SQLite would create an empty database for a missing file, so the file must be there before
    // the open.
    if (!QFileInfo(file).isFile())
        return false;
    bool ok = false;
    // Connection names are global to the process; a fresh one lets calls on two threads run side
    // by side.
    const QString name = QStringLiteral("soak-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The connection and its query live in this inner block because removeDatabase must find
        // no object still using the name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // A writer may hold the lock; SQLite then retries for up to 5 s before the query fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT addr, chnid, COUNT(*) FROM events GROUP BY addr, chnid"))) {
                out->clear();
                while (q.next())
                    out->insert(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(), q.value(2).toLongLong());
                ok = true;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

double Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

void CountFiles(const QString& folder, int* files, qint64* bytes)
{
    *files = 0;
    *bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++*files;
        *bytes += it.fileInfo().size();
    }
}

} // namespace SoakProbe

// Searches each channel on its own and walks its files in time order. A channel whose search fails
// or finds nothing is left out of channels, which is how the caller notices it.
SoakProbe::Recordings SoakProbe::CountRecordings(const QByteArray& url, const QVector<RecordedChannel>& channels, qint64 fromMs,
                                                 qint64 gapMs)
{
    Recordings out;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const RecordedChannel& c : channels) {
        IKelFSSearchParam param(1);
        param.AddCUID(c.cuid.toUtf8().constData());
        param.SetStreamType(1);
        CKelTime s, e;
        s.SetTimeMS(fromMs);
        // The range ends a minute past this machine's clock, so that a file ending about now lies
        // inside it.
        e.SetTimeMS(now + 60000);
        param.SetTimeS(s);
        param.SetTimeE(e);
        CKelFileDescList files;
        if (PellRecSearchFiles(url.constData(), &param, &files, nullptr, 10000) != 0 || files.IsEmpty())
            continue;
        ++out.channels;
        QVector<QPair<qint64, qint64>> spans;
        for (int i = 0; i < files.GetCount(); ++i) {
            const CKelFileDesc* f = files.GetAt(i);
            spans.append({f->GetTimeS().GetTimeMS(), f->GetTimeE().GetTimeMS()});
            out.bytes += qint64(f->GetLength());
        }
        out.files += spans.size();
        std::sort(spans.begin(), spans.end());
        // A file that starts before the run's first second counts from there.
        qint64 covered = qMax(spans.first().second, fromMs);
        // covered is the latest end so far, not the previous file's, so a short file within a
        // longer one opens no gap. With gapMs 5000, the files 0-60000, 10000-20000 and 67000-90000
        // give one gap of 7 s.
        for (int i = 1; i < spans.size(); ++i) {
            const qint64 from = covered, to = spans[i].first;
            covered = qMax(covered, spans[i].second);
            if (to - from <= gapMs)
                continue;
            // One away span that overlaps the gap explains all of it, however much longer the gap
            // is.
            bool explained = false;
            for (const auto& a : c.away)
                explained = explained || (from < a.second && to > a.first);
            if (!explained) {
                ++out.gaps;
                out.gapSeconds += double(to - from) / 1000.0;
            }
        }
    }
    return out;
}

SoakControl::~SoakControl()
{
    Close();
}

// Command calls this with m_mutex held. A failure leaves m_fd at -1, so the next command tries
// again.
bool SoakControl::Connect()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // These limits bound how long a command can hold its caller and the mutex: a silent simulator
    // fails the call after 5 s.
    timeval tv{5, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(m_port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        Close();
        return false;
    }
    return true;
}

void SoakControl::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString SoakControl::Command(const QString& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0 && !Connect())
        return QString();
    const QByteArray out = line.toUtf8() + '\n';
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
    // process. A partial send also closes the socket, or the next command would be glued to the
    // half line.
    if (::send(m_fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) != out.size()) {
        Close();
        return QString();
    }
    // The answer may hold several lines ("list"); its first ends at the first newline, and an
    // answer is read whole before the next command.
    QByteArray in;
    char buf[4096];
    while (!in.contains('\n')) {
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        // Closing on a timeout keeps a late answer from being taken for the answer to the next
        // command.
        if (n <= 0) {
            Close();
            return QString();
        }
        in.append(buf, int(n));
    }
    return QString::fromUtf8(in.left(in.indexOf('\n')));
}

bool SoakControl::Streams(int* main, int* sub, int* pipelines)
{
    // "ok 4 main 9 sub 3 recorded 2 pipelines" gives 4, 9 and 2. Without a match the caller's
    // variables stay untouched.
    static const QRegularExpression answer(QStringLiteral("^ok (\\d+) main (\\d+) sub \\d+ recorded (\\d+) pipelines"));
    const QRegularExpressionMatch m = answer.match(Command(QStringLiteral("streams")));
    if (!m.hasMatch())
        return false;
    *main = m.captured(1).toInt();
    *sub = m.captured(2).toInt();
    *pipelines = m.captured(3).toInt();
    return true;
}
