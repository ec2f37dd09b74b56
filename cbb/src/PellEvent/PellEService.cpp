// The event service: a listener on 127.0.0.1 and every connection served by one thread (none
// per connection), two workers for the requests, one thread that owns
// the store's connection (every statement runs there, so the SQLite connection never changes
// threads), one that reads the devices' own events over their sessions, and the notice thread
// of the attached holders. Every value reaches SQL as a bound parameter.

#include <PellEvent/PellEService.h>

#include "PellELines.h"
#include "PellELink.h"
#include "PellEPairing.h"
#include "PellEStore.h"

#include <KelBase/KelCrypto.h>
#include <KelCore/KelDeviceEventText.h>
#include <KelCore/KelDevice.h>
#include <Platform/Platform.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

Q_LOGGING_CATEGORY(lcPellE, "pell.events", QtWarningMsg)

namespace {

// The most events WriteLoop puts into one StoreEvents call. A backlog of 1200 takes three calls,
// of 500, 500 and 200.
const size_t kBatch = 500;
// With this many events waiting for the writer, Raise refuses further ones with -5 instead of
// letting the queue grow.
const size_t kMaxPending = 200000;

std::mutex g_mutex; // the library state and the list of services
bool g_initialized = false;
// Holds the bytes that PellEGetWorkPath returns a pointer into.
QByteArray g_workPath;

using PellEPairing::DataFolder;
using PellEPairing::MakeOwnFolders;
using PellEPairing::WorkFolder;

// What a device session gives, as the event the service raises.
QJsonObject FromDeviceEvent(unsigned devId, const KelDeviceEvent& in, QByteArray* jpeg)
{
    KelDeviceEventFields f;
    // An event that cannot be read becomes an empty object, which DeviceLoop takes as nothing to
    // raise.
    if (!KelReadDeviceEvent(in, &f, jpeg))
        return QJsonObject();
    QJsonObject e{{QStringLiteral("devid"), qint64(devId)},
                  {QStringLiteral("event"), qint64(f.code)},
                  {QStringLiteral("code"), f.state},
                  {QStringLiteral("srcid"), f.sourceId},
                  {QStringLiteral("chnid"), f.channelId}};
    // State 1 puts the time under times, any other state under timee; an event never carries both.
    e.insert(f.state == 1 ? QStringLiteral("times") : QStringLiteral("timee"), f.ms);
    // When this service read it, kept with it: a management server that read the device itself
    // meanwhile tells by it which of its own events this one can be.
    e.insert(QStringLiteral("readAt"), QDateTime::currentMSecsSinceEpoch());
    return e;
}

// Limits of the services started from now on.
std::mutex g_limitsMutex;
PellELimits g_limits;

// The longest line of a connection that has not proved itself yet (a hello or an auth is far
// shorter).
constexpr int kUnprovenLine = 4096;
// Requests of one connection waiting for a worker, beyond which it is not read further.
constexpr size_t kInboxBound = 64;
// A connection is held by one worker at a time, so a long request of one connection leaves the
// other worker free for the rest.
constexpr int kWorkers = 2;

// Milliseconds of the steady clock, so that setting the system time neither stretches nor cuts a
// time-out. The values compare only with each other, not with the wall-clock times in events or in
// DeviceLoop.
qint64 Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// JSON escapes a line break inside a string and the compact form adds none, so the '\n' put here
// is the only one and the reader at the other end splits in the right place.
QByteArray Line(const QJsonObject& object)
{
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line.append('\n');
    return line;
}

// One connection. Its socket (non-blocking) is read, written and closed by the service's
// connection thread only; workers and the writer only queue what it is to send.
struct Connection
{
    int fd = -1;
    quint64 serial = 0;

    // The connection thread's own.
    enum Stage { Fresh, Challenged, Proven } stage = Fresh;
    PellELineReader lines;
    QByteArray clientNonce;
    QByteArray serviceNonce;
    // The link key chosen at the hello. Login compares it with the pairing of that moment, which
    // may have changed since.
    QByteArray link;
    qint64 acceptedAt = 0;
    // Starts as the time of the accept and moves with each request after the proof; the exchange
    // itself does not move it.
    qint64 lastRequestAt = 0;

    // Set before the first request reaches a worker, read-only after.
    QByteArray seal;
    bool pairedLink = false;

    // Set by a worker, cleared by the writer or the connection thread, hence atomic.
    std::atomic<bool> subscribed{false};
    // Lets the writer ask for an end without touching the socket: Deliver sets it, and the
    // connection thread closes on its next round.
    std::atomic<bool> closing{false};

    // Guards the queues and counters below and the closing of fd. It is held for short steps only,
    // never while a request is handled.
    std::mutex mutex;
    std::deque<QByteArray> out; // what is to be sent, in order
    int outOffset = 0;          // of out.front(), already sent
    // Counts what is still unsent, partly sent lines included: a line of 100 bytes of which 30
    // went out counts 70.
    qint64 outBytes = 0;
    std::deque<QJsonObject> inbox; // requests for a worker
    // Set by Read when it hands the connection to the workers, cleared by the worker that finds
    // the inbox empty. So a connection stands in m_work at most once and its requests run one
    // after another.
    bool busy = false;             // a worker holds the connection

    // Queues a line and sends what the socket takes now, without waiting; false (nothing queued)
    // when the queue would pass bound.
    bool Queue(const QByteArray& line, qint64 bound = std::numeric_limits<qint64>::max())
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A line that fills the bound exactly still fits: with a bound of 1000 and 900 waiting,
        // 100 bytes are taken and 101 refused.
        if (outBytes + line.size() > bound)
            return false;
        out.push_back(line);
        outBytes += line.size();
        // The result is not needed here: a lost connection shows again at the connection thread's
        // next Flush, and that thread does the closing.
        SendLocked();
        return true;
    }
    // Sends what it can without waiting; false when the connection is lost.
    bool Flush()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return SendLocked();
    }
    qint64 PendingBytes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return outBytes;
    }
    // The socket is closed under the lock, so that no sender writes to a number reused since.
    void CloseSocket()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    // Needs the mutex held. True means that all went out or the socket is full for now; false
    // means that it is closed or broken. A line sent in part stays at the front with outOffset
    // past the sent bytes, so the next call goes on in the middle of it and no other line gets in
    // between.
    bool SendLocked()
    {
        if (fd < 0)
            return false;
        while (!out.empty()) {
            const QByteArray& front = out.front();
            // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE and could end the
            // whole process; so it is an ordinary error.
            const ssize_t n = ::send(fd, front.constData() + outOffset, size_t(front.size() - outOffset),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
            outOffset += int(n);
            outBytes -= n;
            if (outOffset == front.size()) {
                out.pop_front();
                outOffset = 0;
            }
        }
        return true;
    }
};

} // namespace

// Ties the threads together through queues. A request goes from the connection thread into its
// connection's inbox and, by m_work, to a worker. An event goes from a worker or the device thread
// through m_intake to the writer, which stores it and then queues it for the subscribers. Notices
// go through m_notices to a thread of their own. Start and Stop run once for an object: m_stop
// stays set, so it cannot be started again.
class PellEServiceImpl
{
public:
    // A zero or an empty path stands for a default: 65535 devices, 100000 rows, 30 days and the
    // work folder.
    PellEServiceImpl(quint16 port, quint16 maxDevices, quint16 days, quint32 rows, const QString& pathPic,
                     const QString& pathDbs)
        : m_requestedPort(port), m_maxDevices(maxDevices ? maxDevices : 65535),
          m_store(pathDbs.isEmpty() ? WorkFolder() : pathDbs, pathPic.isEmpty() ? WorkFolder() : pathPic,
                  rows ? rows : 100000, days ? days : 30)
    {
        std::lock_guard<std::mutex> lock(g_limitsMutex);
        // The service keeps this copy, so its threads read the limits without a lock and a later
        // PellESetLimits does not reach it.
        m_limits = g_limits;
    }
    ~PellEServiceImpl() { Stop(); }

    bool Start();
    void Stop();
    quint16 RequestedPort() const { return m_requestedPort; }
    quint16 Port() const { return m_port; }

    void Attach(IKelCallback* holder, KelCallbackFn fn)
    {
        // NoticeLoop holds this mutex while it calls the holders, so attaching or detaching from
        // another thread waits until the running notice is through.
        std::lock_guard<std::recursive_mutex> lock(m_holderMutex);
        m_holders.push_back({holder, fn});
    }
    int Detach(IKelCallback* holder, KelCallbackFn fn)
    {
        std::lock_guard<std::recursive_mutex> lock(m_holderMutex);
        for (auto it = m_holders.begin(); it != m_holders.end(); ++it) {
            if (it->first == holder && it->second == fn) {
                // Takes away one entry only: a pair attached twice has to be detached twice.
                m_holders.erase(it);
                return 0;
            }
        }
        return -1;
    }
    std::vector<EventDeviceRecord> Devices();

private:
    void IoLoop();
    void Accept();
    // Reads what arrived; false when the connection is to be closed.
    bool Read(const std::shared_ptr<Connection>& c, qint64 now);
    // The exchange before a connection has proved itself; false: close it, answering nothing.
    bool Handshake(Connection& c, const QJsonObject& request);
    void Reply(Connection& c, const QJsonObject& request, QJsonObject reply);
    void Wake();
    void WorkLoop();
    QJsonObject Handle(Connection& c, const QJsonObject& request);
    QJsonObject Login(Connection& c, const QJsonObject& request);
    int Raise(QJsonObject event, const QByteArray& picture, qint64* id);
    void WriteLoop();
    void Deliver(const std::vector<QJsonObject>& events, const std::vector<QByteArray>& pictures);
    void DeviceLoop();
    void NoticeLoop();
    void Notice(unsigned code, const QString& text);

    const quint16 m_requestedPort;
    const quint16 m_maxDevices;
    PellELimits m_limits;
    quint16 m_port = 0;
    PellEStore m_store;
    int m_listenFd = -1;
    // A pipe that gets the connection thread out of its poll: Wake writes to the second end,
    // IoLoop polls and empties the first.
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    // The connections end after the devices' sessions (see Stop).
    std::atomic<bool> m_ioStop{false};
    // The writer ends once nothing raises events any more and the queue is stored.
    bool m_writeStop = false; // under m_intakeMutex
    std::thread m_io;

    // The connections (the list is the connection thread's; the writer reads it under the lock).
    std::mutex m_connMutex;
    std::list<std::shared_ptr<Connection>> m_connections;
    quint64 m_serial = 0;
    qint64 m_refusedLoggedAt = 0;
    // Kept by the connection thread alone: Read adds what a chunk changed, and IoLoop takes a
    // closed connection's share off again.
    qint64 m_pendingLines = 0; // unfinished lines of all connections, in bytes

    // Connections with requests for the workers.
    std::mutex m_workMutex;
    std::condition_variable m_workWake;
    std::deque<std::shared_ptr<Connection>> m_work;
    bool m_workStop = false;
    std::vector<std::thread> m_workers;

    // Events waiting for the writer.
    struct Pending
    {
        QJsonObject event;
        QByteArray picture;
    };
    std::mutex m_intakeMutex;
    std::condition_variable m_intakeWake;
    std::deque<Pending> m_intake;
    std::thread m_writer;

    // Device sessions.
    std::mutex m_devMutex;
    std::condition_variable m_devWake;
    // The ids of the devices with an open session. DeviceLoop replaces the set as a whole and
    // Devices copies it, both under m_devMutex.
    std::set<unsigned> m_online;
    // Set by Login once the store has the new list, so that DeviceLoop scans at once instead of at
    // its next turn.
    std::atomic<bool> m_devicesChanged{true};
    std::thread m_deviceReader;

    // Notices.
    std::recursive_mutex m_holderMutex;
    std::list<std::pair<IKelCallback*, KelCallbackFn>> m_holders;
    std::mutex m_noticeMutex;
    std::condition_variable m_noticeWake;
    std::deque<std::pair<unsigned, QByteArray>> m_notices;
    std::thread m_noticeThread;
};

// What can fail here (the store, the key, the socket, the pipe) comes before the first thread, so
// a false return leaves no thread to join. The connection thread starts last, when those it passes
// work to are there.
bool PellEServiceImpl::Start()
{
    if (!m_store.Open())
        return false;
    // The key an unpaired service proves itself with; made now, so that its clients find it.
    if (PellELink::InstallationKey(true).isEmpty()) {
        qCWarning(lcPellE) << "the installation key can be neither read nor made; the event service does not start";
        m_store.Close();
        return false;
    }
    // Non-blocking, because Accept calls accept4 until nothing is waiting; on a blocking socket
    // that last call would hold up every connection.
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return false;
    // Lets a restarted service bind its port again while connections of the last run still linger
    // in the system.
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(m_requestedPort);
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof in;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(m_listenFd, 64) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&in), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPellE) << "the event service cannot listen on port" << m_requestedPort << strerror(errno);
        ::close(m_listenFd);
        m_listenFd = -1;
        m_store.Close();
        return false;
    }
    // Port 0 lets the system choose, so the real number is read back from the socket;
    // m_requestedPort stays 0 then, and PellEStop accepts either.
    m_port = ntohs(in.sin_port);
    m_noticeThread = std::thread([this] { NoticeLoop(); });
    m_writer = std::thread([this] { WriteLoop(); });
    m_deviceReader = std::thread([this] { DeviceLoop(); });
    for (int i = 0; i < kWorkers; ++i)
        m_workers.emplace_back([this] { WorkLoop(); });
    m_io = std::thread([this] { IoLoop(); });
    qCInfo(lcPellE) << "event service listening on 127.0.0.1:" << m_port;
    return true;
}

void PellEServiceImpl::Stop()
{
    // Only the first call does the work, so the destructor may follow PellEStop. A second caller
    // returns at once, even while the first is still joining threads.
    if (m_stop.exchange(true))
        return;
    // The devices first, then the writer (it stores what they sent and hands it to the
    // subscribers), then the connections once they sent that: a subscriber that reads the devices
    // itself when its connection closes has every event before it does.
    m_devWake.notify_all();
    if (m_deviceReader.joinable())
        m_deviceReader.join();
    {
        // Set under the mutex the writer tests it with, so the writer cannot miss it between its
        // test and its sleep.
        std::lock_guard<std::mutex> lock(m_intakeMutex);
        m_writeStop = true;
    }
    m_intakeWake.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    m_ioStop = true;
    Wake();
    if (m_io.joinable())
        m_io.join();
    {
        // The workers end after the connection thread, since Read is what hands them connections.
        // Those still in m_work are not served any more.
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_workStop = true;
    }
    m_workWake.notify_all();
    for (std::thread& t : m_workers) {
        if (t.joinable())
            t.join();
    }
    m_workers.clear();
    m_noticeWake.notify_all();
    if (m_noticeThread.joinable())
        m_noticeThread.join();
    // The descriptors are closed after the threads that use them have ended; closed earlier, their
    // numbers could already belong to something else in the process.
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    m_listenFd = -1;
    m_store.Close();
}

// May be called from any thread of the service. The result is dropped on purpose: if the pipe is
// full, the bytes in it wake the poll anyway.
void PellEServiceImpl::Wake()
{
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "x", 1);
}

// One thread serves every connection: it accepts, reads, answers the exchange that comes first,
// hands requests to the workers and sends what is queued, never waiting on one peer. A connection
// is closed when it has not proved itself within the time-out, idles past the idle time-out (a
// subscriber does not idle: it receives), sends a line that is too long or would take the
// unfinished lines of all connections past their bound.
void PellEServiceImpl::IoLoop()
{
    std::vector<pollfd> polled;
    // Holds the connections in the order of their poll entries: order[i] belongs to polled[i + 2],
    // after the listening socket and the pipe. It also keeps them alive for the round. One
    // accepted in this round is not in it and is first read in the next.
    std::vector<std::shared_ptr<Connection>> order;
    while (!m_ioStop) {
        const qint64 now = Now();
        polled.clear();
        order.clear();
        polled.push_back({m_listenFd, POLLIN, 0});
        polled.push_back({m_wake[0], POLLIN, 0});
        qint64 due = now + 1000;
        {
            std::lock_guard<std::mutex> lock(m_connMutex);
            for (const auto& c : m_connections) {
                short events = 0;
                {
                    std::lock_guard<std::mutex> cl(c->mutex);
                    // A connection with a full inbox or too many unsent bytes is not polled for
                    // reading. Its data stays in the kernel, and TCP slows the peer down until a
                    // worker or the socket has caught up.
                    if (c->inbox.size() < kInboxBound && c->outBytes < m_limits.subscriberQueueBytes)
                        events |= POLLIN;
                    if (c->outBytes > 0)
                        events |= POLLOUT;
                }
                polled.push_back({c->fd, events, 0});
                order.push_back(c);
                due = std::min(due, c->stage == Connection::Proven ? c->lastRequestAt + m_limits.idleTimeoutMs
                                                                   : c->acceptedAt + m_limits.authTimeoutMs);
            }
        }
        const int wait = int(qBound<qint64>(0, due - now, 1000));
        // A signal is no reason to end: the revents are still the zeros set above, and the round
        // goes on to the time-outs.
        if (::poll(polled.data(), nfds_t(polled.size()), wait) < 0 && errno != EINTR)
            break;
        // Emptied completely, so that many calls of Wake cost one round and not one each.
        if (polled[1].revents) {
            char drain[256];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (m_ioStop)
            break;
        if (polled[0].revents & POLLIN)
            Accept();
        // Read again because the poll may have waited up to a second since now was taken.
        const qint64 after = Now();
        for (size_t i = 0; i < order.size(); ++i) {
            const std::shared_ptr<Connection>& c = order[i];
            const short got = polled[i + 2].revents;
            bool keep = !c->closing;
            // A hang-up or an error goes through Read as well: recv then gives the rest of the
            // data, the end or the error, and the closing stays in one place.
            if (keep && (got & (POLLIN | POLLHUP | POLLERR)))
                keep = Read(c, after);
            // Tried without waiting for POLLOUT, since a worker or the writer may have queued
            // lines after the poll entries were made.
            if (keep)
                keep = c->Flush();
            if (keep && c->stage != Connection::Proven && after - c->acceptedAt >= m_limits.authTimeoutMs) {
                qCWarning(lcPellE) << "a connection that did not prove itself in time was closed";
                keep = false;
            }
            // A connection whose request is still waiting or running is not idle, however long
            // that takes; busy and inbox are looked at together under the mutex.
            if (keep && c->stage == Connection::Proven && !c->subscribed && after - c->lastRequestAt >= m_limits.idleTimeoutMs) {
                std::lock_guard<std::mutex> cl(c->mutex);
                if (!c->busy && c->inbox.empty()) {
                    qCInfo(lcPellE) << "an idle connection was closed";
                    keep = false;
                }
            }
            if (!keep) {
                // Before the reader is replaced: the new one has nothing pending, and the old
                // share would stay in the total for good.
                m_pendingLines -= c->lines.Pending();
                c->lines = PellELineReader();
                // Set before the socket is closed. A worker or the writer may still hold the
                // connection, and by this mark the worker drops the remaining requests.
                c->closing = true;
                c->subscribed = false;
                std::lock_guard<std::mutex> lock(m_connMutex);
                // The reference in order keeps the object alive beyond its removal from the list.
                m_connections.remove(c);
                c->CloseSocket();
            }
        }
    }
    std::lock_guard<std::mutex> lock(m_connMutex);
    // What the subscribers were handed goes out first (a second at most).
    const qint64 until = Now() + 1000;
    // Each turn sends what the sockets take and waits up to 50 ms for those with more to send. It
    // ends when no queue has anything left or the second is over; a lost connection fails its
    // Flush and is not waited for.
    for (bool waiting = true; waiting && Now() < until;) {
        waiting = false;
        std::vector<pollfd> out;
        for (const auto& c : m_connections) {
            if (c->subscribed && !c->closing && c->Flush() && c->PendingBytes() > 0)
                out.push_back({c->fd, POLLOUT, 0});
        }
        if (!out.empty()) {
            waiting = true;
            ::poll(out.data(), nfds_t(out.size()), 50);
        }
    }
    for (const auto& c : m_connections) {
        c->closing = true;
        c->subscribed = false;
        c->CloseSocket();
    }
    m_connections.clear();
}

// Takes all connections that are waiting, then returns on the first failing accept4; whatever is
// still there makes the next poll report the socket again.
void PellEServiceImpl::Accept()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> lock(m_connMutex);
        // One too many is accepted and closed. Left waiting, it would keep the listening socket
        // readable, and the poll would return at once over and over.
        if (int(m_connections.size()) >= m_limits.maxConnections) {
            ::close(fd);
            const qint64 now = Now();
            // At most one line a second, so that a rush of refused connections does not fill the
            // log.
            if (now - m_refusedLoggedAt >= 1000) {
                m_refusedLoggedAt = now;
                qCWarning(lcPellE) << "a connection was refused: already" << m_limits.maxConnections << "connections";
            }
            continue;
        }
        // Replies are short lines; with this they go out at once and are not held back to be
        // joined with later data.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->serial = ++m_serial;
        c->acceptedAt = c->lastRequestAt = Now();
        m_connections.push_back(c);
    }
}

// Splits what arrived into lines. Until the connection is proved they go to Handshake on this
// thread; after that they go into the inbox for a worker, so a slow request never holds up the
// reading of others.
bool PellEServiceImpl::Read(const std::shared_ptr<Connection>& c, qint64 now)
{
    // Four chunks make 262144 bytes at most for one turn. What is left keeps the socket readable,
    // and the next poll reports it at once.
    char chunk[65536];
    // A bounded share per round, so that one busy connection does not hold up the others.
    for (int round = 0; round < 4; ++round) {
        const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0)
            return false;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        const int before = c->lines.Pending();
        bool keep = true;
        // The limit is chosen by the stage before this chunk: the change to the longer one counts
        // from the next chunk, even if an auth in this one succeeds.
        const bool fits = c->lines.Feed(
            chunk, int(n),
            [&](const QByteArray& line) {
                // The reader hands over every whole line of the chunk, so those after a failed
                // exchange have to be skipped here.
                if (!keep || c->closing)
                    return;
                // A line that is no JSON object becomes an empty one without an op: Handshake
                // refuses it, and a worker answers it with -2.
                const QJsonObject request = QJsonDocument::fromJson(line).object();
                if (c->stage != Connection::Proven) {
                    keep = Handshake(*c, request);
                    return;
                }
                c->lastRequestAt = now;
                bool schedule = false;
                {
                    std::lock_guard<std::mutex> lock(c->mutex);
                    c->inbox.push_back(request);
                    // If a worker has the connection already, it finds the new request in the
                    // inbox itself; queued a second time, two workers could run its requests side
                    // by side.
                    if (!c->busy) {
                        c->busy = true;
                        schedule = true;
                    }
                }
                if (schedule) {
                    {
                        // Taken after the connection's own mutex was released. No thread holds
                        // both, so their order cannot lock two threads against each other.
                        std::lock_guard<std::mutex> lock(m_workMutex);
                        m_work.push_back(c);
                    }
                    m_workWake.notify_one();
                }
            },
            c->stage == Connection::Proven ? kPellEMaxLine : kUnprovenLine);
        // Adds the change, not the size: a line with 100 bytes pending before and 30 after lowers
        // the total by 70.
        m_pendingLines += c->lines.Pending() - before;
        if (!keep)
            return false;
        if (!fits) {
            qCWarning(lcPellE) << "a connection sent a line too long; closed";
            return false;
        }
        if (m_pendingLines > m_limits.pendingLineBytes) {
            qCWarning(lcPellE) << "the unfinished lines of all connections passed" << m_limits.pendingLineBytes
                               << "bytes; the connection that grew it was closed";
            return false;
        }
        // A chunk that is not full means that the socket was empty for now, which saves a recv
        // that would only say so.
        if (size_t(n) < sizeof chunk)
            return true;
    }
    return true;
}

// Leads from Fresh by hello to Challenged and by auth to Proven. A ping is answered at each of
// these stages and changes none, nor does it prolong the time-out, which counts from the accept. A
// second hello, an auth without one and any other op end in the last lines and close the
// connection.
bool PellEServiceImpl::Handshake(Connection& c, const QJsonObject& request)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("ping")) {
        Reply(c, request, QJsonObject{{QStringLiteral("rc"), 0}});
        return true;
    }
    if (op == QLatin1String("hello") && c.stage == Connection::Fresh) {
        c.clientNonce = QByteArray::fromBase64(request.value(QStringLiteral("nonce")).toString().toLatin1());
        if (c.clientNonce.size() != PellELink::NonceSize)
            return false;
        // Loaded for each hello, so a pairing imported while the service runs counts for the next
        // connection.
        const PellEPairing::Pairing pairing = PellEPairing::Load();
        c.pairedLink = !pairing.serverId.isEmpty();
        c.link = PellELink::LinkKey(c.pairedLink ? pairing.key : PellELink::InstallationKey(false));
        c.serviceNonce = PellELink::Nonce();
        // Without a key or a nonce there is nothing to prove, so the connection ends here instead
        // of going on with an empty one.
        if (c.link.isEmpty() || c.serviceNonce.isEmpty())
            return false;
        c.stage = Connection::Challenged;
        Reply(c, request,
              QJsonObject{{QStringLiteral("rc"), 0},
                          {QStringLiteral("paired"), c.pairedLink},
                          {QStringLiteral("nonce"), QString::fromLatin1(c.serviceNonce.toBase64())},
                          {QStringLiteral("proof"), QString::fromLatin1(PellELink::ServiceProof(c.link, c.clientNonce, c.serviceNonce).toBase64())}});
        return true;
    }
    if (op == QLatin1String("auth") && c.stage == Connection::Challenged) {
        const QByteArray proof = QByteArray::fromBase64(request.value(QStringLiteral("proof")).toString().toLatin1());
        // The client's proof has its own label and the nonces in the other order, so the service's
        // proof sent back does not pass for it.
        if (!PellELink::Same(proof, PellELink::ClientProof(c.link, c.clientNonce, c.serviceNonce))) {
            qCWarning(lcPellE) << "a connection gave a wrong proof; closed";
            return false;
        }
        // Set before the stage changes and so before any request reaches a worker; from then on
        // workers read it without a lock.
        c.seal = PellELink::SealKey(c.link, c.clientNonce, c.serviceNonce);
        c.stage = Connection::Proven;
        Reply(c, request, QJsonObject{{QStringLiteral("rc"), 0}});
        return true;
    }
    // The text comes from the peer and is cut to 32 characters for the log.
    qCWarning(lcPellE) << "a connection that has not proved itself asked for" << op.left(32) << "; closed";
    return false;
}

// Called by the connection thread during the exchange and by workers afterwards. The request's seq
// goes back unchanged, so a client can tell which request is answered; without one the reply has
// none either. Replies are queued without a bound, and IoLoop stops reading from a connection that
// has too much unsent.
void PellEServiceImpl::Reply(Connection& c, const QJsonObject& request, QJsonObject reply)
{
    reply.insert(QStringLiteral("op"), QStringLiteral("reply"));
    if (request.contains(QStringLiteral("seq")))
        reply.insert(QStringLiteral("seq"), request.value(QStringLiteral("seq")));
    c.Queue(Line(reply));
}

void PellEServiceImpl::WorkLoop()
{
    for (;;) {
        std::shared_ptr<Connection> c;
        {
            std::unique_lock<std::mutex> lock(m_workMutex);
            m_workWake.wait(lock, [this] { return m_workStop || !m_work.empty(); });
            // Tested before the queue, so a stop leaves the waiting connections where they are.
            if (m_workStop)
                return;
            c = std::move(m_work.front());
            m_work.pop_front();
        }
        // The connection's requests in order, until none is left.
        for (;;) {
            QJsonObject request;
            {
                std::lock_guard<std::mutex> lock(c->mutex);
                // busy is cleared in the same locked step that finds the inbox empty. With a gap
                // between the two, Read could add a request, see busy still set and queue nothing,
                // and the request would lie there until another came.
                if (c->inbox.empty() || c->closing) {
                    c->inbox.clear();
                    c->busy = false;
                    break;
                }
                request = std::move(c->inbox.front());
                c->inbox.pop_front();
            }
            QJsonObject reply = Handle(*c, request);
            // An empty reply means that the request wants none, as a raise without a seq.
            if (!reply.isEmpty()) {
                Reply(*c, request, std::move(reply));
                // Queue has sent what the socket took. For the rest the connection thread has to
                // poll anew, as the running poll may not watch for room to write.
                Wake();
            }
        }
        // The inbox is empty now, so a connection that was not read because of a full one can be
        // polled for reading again.
        Wake();
    }
}

// Runs on a worker, for one request of a connection at a time. rc 0 is success, and an op not
// known here gives -2; the store's own codes are passed on as they are.
QJsonObject PellEServiceImpl::Handle(Connection& c, const QJsonObject& request)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    const auto rc = [](int code) { return QJsonObject{{QStringLiteral("rc"), code}}; };
    if (op == QLatin1String("login"))
        return Login(c, request);
    if (op == QLatin1String("subscribe")) {
        // Takes effect before the reply is queued, so the client may get an event line ahead of
        // the answer to its subscribe.
        c.subscribed = true;
        Notice(3, request.value(QStringLiteral("client")).toString());
        return rc(0);
    }
    if (op == QLatin1String("raise")) {
        qint64 id = 0;
        const QByteArray picture = QByteArray::fromBase64(request.value(QStringLiteral("picture")).toString().toLatin1());
        // Only this service says when it read an event from a device: a raised one was not.
        QJsonObject event = request.value(QStringLiteral("event")).toObject();
        event.remove(QStringLiteral("readAt"));
        const int code = Raise(event, picture, &id);
        // A raise without a sequence number wants no reply.
        if (!request.contains(QStringLiteral("seq")))
            return QJsonObject();
        QJsonObject reply = rc(code);
        reply.insert(QStringLiteral("id"), id);
        return reply;
    }
    if (op == QLatin1String("note")) {
        // Read through a QVariant, so that an id counts whether it comes as a number or as text
        // and is not cut to the range of an int.
        return rc(m_store.AddNote(request.value(QStringLiteral("event")).toVariant().toLongLong(),
                                  request.value(QStringLiteral("user")).toString(),
                                  request.value(QStringLiteral("note")).toString()));
    }
    if (op == QLatin1String("notes")) {
        QJsonArray notes;
        const int code = m_store.Notes(request.value(QStringLiteral("event")).toVariant().toLongLong(), &notes);
        QJsonObject reply = rc(code);
        reply.insert(QStringLiteral("notes"), notes);
        return reply;
    }
    if (op == QLatin1String("events")) {
        QJsonArray events;
        // A missing or unusable limit gives 100, 0 gives 1 and 500 gives 200.
        const int limit = qBound(1, request.value(QStringLiteral("limit")).toInt(100), 200);
        const int code = m_store.EventsAfter(request.value(QStringLiteral("after")).toVariant().toLongLong(), limit, &events);
        QJsonObject reply = rc(code);
        reply.insert(QStringLiteral("events"), events);
        // Those above it were read from the devices since this service started.
        reply.insert(QStringLiteral("runAfter"), m_store.RunAfter());
        return reply;
    }
    if (op == QLatin1String("count")) {
        QJsonObject reply = rc(0);
        reply.insert(QStringLiteral("count"), m_store.EventCount());
        return reply;
    }
    if (op == QLatin1String("ping"))
        return rc(0);
    return rc(-2);
}

// All checks come before ReplaceDevices, so a login refused by them leaves the device list
// untouched. The codes are -2 for another role, -3 for a server that is not the paired one, -4 for
// too many devices, -6 for a plain password and -1 when the store fails.
QJsonObject PellEServiceImpl::Login(Connection& c, const QJsonObject& request)
{
    const auto rc = [](int code) { return QJsonObject{{QStringLiteral("rc"), code}}; };
    if (request.value(QStringLiteral("role")).toString() != QLatin1String("server"))
        return rc(-2);
    // Paired, only the paired server logs in, on a connection proved with its key; a connection
    // proved with the installation key before the pairing no longer does.
    const PellEPairing::Pairing pairing = PellEPairing::Load();
    const bool paired = !pairing.serverId.isEmpty();
    // An example: a connection proved with the installation key has pairedLink false; once a
    // pairing is imported, paired is true and the login is refused. If the pairing was replaced,
    // both are true, but the id or the link key no longer fits. With no pairing the id is not
    // looked at.
    if (paired != c.pairedLink || (paired && (request.value(QStringLiteral("id")).toString() != pairing.serverId ||
                                              !PellELink::Same(PellELink::LinkKey(pairing.key), c.link)))) {
        qCWarning(lcPellE) << "a management server that is not the paired one was refused";
        return rc(-3);
    }
    const QJsonArray devices = request.value(QStringLiteral("devices")).toArray();
    if (devices.size() > m_maxDevices)
        return rc(-4);
    // Passwords travel sealed with this connection's key only.
    for (const QJsonValue& d : devices) {
        if (!d.toObject().value(QStringLiteral("password")).toString().isEmpty())
            return rc(-6);
    }
    // The list goes with this connection's seal key. The key comes from the nonces of both sides,
    // so it differs from that of every other connection and fits only passwords sealed for this
    // one.
    if (m_store.ReplaceDevices(devices, c.seal) != 0)
        return rc(-1);
    // After the store has the new list, so that the scan it sets off does not read the old one.
    m_devicesChanged = true;
    m_devWake.notify_all();
    Notice(2, request.value(QStringLiteral("address")).toString());
    // The same notice goes out from DeviceLoop when a session opens or closes.
    Notice(1, QString());
    return rc(0);
}

// Called by the workers and the device thread. 0 means queued, not stored: the writer does that
// later, so *id is 0 and not the event's id. 1 means that the device is not in the list, -5 that
// the queue is full; in both cases *id is left alone.
int PellEServiceImpl::Raise(QJsonObject event, const QByteArray& picture, qint64* id)
{
    const unsigned devId = event.value(QStringLiteral("devid")).toVariant().toUInt();
    // Asked before the intake mutex is taken, so that a wait for the store does not hold up the
    // writer or others who raise.
    if (!m_store.HasDevice(devId))
        return 1;
    {
        std::lock_guard<std::mutex> lock(m_intakeMutex);
        if (m_intake.size() >= kMaxPending)
            return -5;
        m_intake.push_back({event, picture});
    }
    m_intakeWake.notify_one();
    *id = 0;
    return 0;
}

// The single taker of m_intake, so events are stored and delivered in the order they were queued.
void PellEServiceImpl::WriteLoop()
{
    for (;;) {
        std::vector<Pending> batch;
        {
            std::unique_lock<std::mutex> lock(m_intakeMutex);
            m_intakeWake.wait(lock, [this] { return m_writeStop || !m_intake.empty(); });
            // A stop alone does not end the loop: batches are taken until the queue is empty.
            if (m_intake.empty() && m_writeStop)
                break;
            while (!m_intake.empty() && batch.size() < kBatch) {
                batch.push_back(std::move(m_intake.front()));
                m_intake.pop_front();
            }
        }
        // Both lists keep the same index: pictures[i] belongs to events[i], with an empty array
        // where there is none. Deliver relies on it.
        std::vector<QJsonObject> events;
        std::vector<QByteArray> pictures;
        for (Pending& p : batch) {
            events.push_back(std::move(p.event));
            pictures.push_back(std::move(p.picture));
        }
        // A refused batch is dropped as a whole and not tried again. It is not delivered either,
        // so subscribers get only events the store has taken.
        if (m_store.StoreEvents(events, pictures) != 0) {
            qCWarning(lcPellE) << "the event store refused" << events.size() << "events";
            continue;
        }
        Deliver(events, pictures);
    }
}

// Each subscriber gets what its socket takes now; the rest waits in its own queue for the
// connection thread. One whose queue would pass its bound does not read them and is dropped, and
// nothing here waits for any of them.
void PellEServiceImpl::Deliver(const std::vector<QJsonObject>& events, const std::vector<QByteArray>& pictures)
{
    // The connections are copied under the lock and served without it, so the connection thread
    // can go on accepting and closing. The shared pointers keep one alive that is closed
    // meanwhile.
    std::vector<std::shared_ptr<Connection>> to;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        for (auto& c : m_connections) {
            if (c->subscribed && !c->closing)
                to.push_back(c);
        }
    }
    if (to.empty())
        return;
    for (size_t i = 0; i < events.size(); ++i) {
        QJsonObject e = events[i];
        // The picture travels with the event (Base64), not in the stored row.
        if (!pictures[i].isEmpty())
            e.insert(QStringLiteral("picture"), QString::fromLatin1(pictures[i].toBase64()));
        // Built once for each event. The queues share its bytes, as QByteArray copies only on a
        // change, so a large picture is not held once for each subscriber.
        const QByteArray line = Line(QJsonObject{{QStringLiteral("op"), QStringLiteral("event")}, {QStringLiteral("event"), e}});
        for (auto& c : to) {
            // One dropped earlier in this batch gets no more of it; otherwise a smaller later
            // event could still fit and leave a gap in what it received.
            if (!c->subscribed)
                continue;
            if (!c->Queue(line, m_limits.subscriberQueueBytes)) {
                qCWarning(lcPellE) << "a subscriber that does not keep up was dropped:" << m_limits.subscriberQueueBytes
                                   << "bytes of events wait for it";
                c->subscribed = false;
                c->closing = true;
            }
        }
    }
    // The connection thread now polls for room where lines are left over and closes those that
    // were dropped.
    Wake();
}

// Owns the sessions alone, so they need no lock. Each round compares them with the device list
// when that is due, reads what the open ones have, and publishes who is online if that changed. At
// a stop it reads the sessions empty before it closes them.
void PellEServiceImpl::DeviceLoop()
{
    struct Session
    {
        KEL_DEVICE dev = nullptr;
        // Address, port and user as of the login. If one of them differs in the list, the session
        // is closed and opened anew.
        QString key;
        // Wall-clock milliseconds before which no new login is tried.
        qint64 retryAt = 0;
    };
    std::map<unsigned, Session> sessions;
    qint64 nextScan = 0;
    while (!m_stop) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        bool changed = false;
        // Due every two seconds or after a login. If the time is up, the flag is not looked at and
        // stays set, which only costs one more scan in the next round.
        if (now >= nextScan || m_devicesChanged.exchange(false)) {
            nextScan = now + 2000;
            // The ids that should have a session; any other session is closed after the scan, be
            // its device removed, disabled or of a type without events.
            std::set<unsigned> seen;
            for (const PellEStore::Device& d : m_store.DeviceList()) {
                // Recording and event services raise no device events; a disabled device is not
                // logged in to (its session, if any, closes).
                if (d.type == 50 || d.type == 51 || d.address.isEmpty() || !d.enabled)
                    continue;
                seen.insert(d.id);
                const QString key = QStringLiteral("%1:%2:%3").arg(d.address).arg(d.port).arg(d.user);
                Session& s = sessions[d.id];
                if (s.dev && s.key != key) {
                    KelDeviceClose(s.dev);
                    s.dev = nullptr;
                    changed = true;
                }
                if (s.dev || now < s.retryAt)
                    continue;
                KEL_DEVICE opened = nullptr;
                QByteArray secret = m_store.Secret(d.id);
                // A session that cannot subscribe would bring no events, so it counts as a failed
                // login: it is closed and tried again after five seconds at the earliest.
                if (KelDeviceLoginTo(&opened, d.address, d.port, d.user, QString::fromUtf8(secret), false, nullptr) == 0
                    && KelDeviceSubscribe(opened) == 0) {
                    s.dev = opened;
                    s.key = key;
                    changed = true;
                } else {
                    KelDeviceClose(opened);
                    s.retryAt = now + 5000;
                }
                secret.fill('\0');
            }
            for (auto it = sessions.begin(); it != sessions.end();) {
                if (!seen.count(it->first)) {
                    if (it->second.dev)
                        changed = true;
                    KelDeviceClose(it->second.dev);
                    it = sessions.erase(it);
                } else {
                    ++it;
                }
            }
        }
        bool any = false;
        for (auto& entry : sessions) {
            Session& s = entry.second;
            if (!s.dev)
                continue;
            any = true;
            // At most 256 events before the next device has its turn, so that a busy one does not
            // starve the others.
            for (int n = 0; n < 256; ++n) {
                KelDeviceEvent in;
                const int rc = KelDeviceWaitEvent(s.dev, 5, &in);
                if (rc == KelDeviceError::TimedOut)
                    break;
                if (rc != 0) {
                    KelDeviceClose(s.dev);
                    s.dev = nullptr;
                    // The next login comes with the first scan after this time. With scans at
                    // 10000 and 12000, a session lost at 10500 may return from 12500 on: the scan
                    // at 12000 skips it and the one at 14000 opens it.
                    s.retryAt = QDateTime::currentMSecsSinceEpoch() + 2000;
                    changed = true;
                    break;
                }
                QByteArray jpeg;
                const QJsonObject e = FromDeviceEvent(entry.first, in, &jpeg);
                qint64 id = 0;
                if (!e.isEmpty())
                    Raise(e, jpeg, &id);
            }
        }
        // The set is replaced before the notice is queued, so a holder that asks for the device
        // table on the notice sees the new state.
        if (changed) {
            std::set<unsigned> online;
            for (const auto& entry : sessions) {
                if (entry.second.dev)
                    online.insert(entry.first);
            }
            {
                std::lock_guard<std::mutex> lock(m_devMutex);
                m_online = online;
            }
            Notice(1, QString());
        }
        // With an open session the waits for events pace the loop; without one it sleeps here, 200
        // ms at most, and a login or a stop wakes it earlier.
        if (!any) {
            std::unique_lock<std::mutex> lock(m_devMutex);
            m_devWake.wait_for(lock, std::chrono::milliseconds(200),
                               [this] { return m_stop.load() || m_devicesChanged.load(); });
        }
    }
    // What the devices sent before the sessions close is kept: each sent it to this service.
    for (auto& entry : sessions) {
        // Ends at the first wait that brings nothing, and after 100000 events at the latest, so a
        // device that never falls silent cannot hold up the stop. Raise still works here, as Stop
        // ends the writer only after this thread.
        for (int n = 0; entry.second.dev && n < 100000; ++n) {
            KelDeviceEvent in;
            if (KelDeviceWaitEvent(entry.second.dev, 1, &in) != 0)
                break;
            QByteArray jpeg;
            const QJsonObject e = FromDeviceEvent(entry.first, in, &jpeg);
            qint64 id = 0;
            if (!e.isEmpty())
                Raise(e, jpeg, &id);
        }
        KelDeviceClose(entry.second.dev);
    }
}

// Copies the online ids first, so that m_devMutex is not held while the store is asked. A device
// is online when DeviceLoop had a session open to it at its last change.
std::vector<EventDeviceRecord> PellEServiceImpl::Devices()
{
    std::set<unsigned> online;
    {
        std::lock_guard<std::mutex> lock(m_devMutex);
        online = m_online;
    }
    std::vector<EventDeviceRecord> out;
    for (const PellEStore::Device& d : m_store.DeviceList()) {
        EventDeviceRecord r;
        r.name = d.name.toUtf8().toStdString();
        r.address = d.address.toUtf8().toStdString();
        r.type = d.type;
        r.online = online.count(d.id) ? 1 : 0;
        out.push_back(std::move(r));
    }
    return out;
}

// Only queues, so that a slow holder never holds up a worker or the device thread.
void PellEServiceImpl::Notice(unsigned code, const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_noticeMutex);
        m_notices.emplace_back(code, text.toUtf8());
    }
    m_noticeWake.notify_one();
}

void PellEServiceImpl::NoticeLoop()
{
    for (;;) {
        std::pair<unsigned, QByteArray> notice;
        {
            std::unique_lock<std::mutex> lock(m_noticeMutex);
            m_noticeWake.wait(lock, [this] { return m_stop || !m_notices.empty(); });
            // Empty here means that the service is stopping; notices still queued at that point
            // have been passed on.
            if (m_notices.empty())
                break;
            notice = std::move(m_notices.front());
            m_notices.pop_front();
        }
        // Built on bytes that live for this turn of the loop only.
        PellENotice record{0, notice.second.constData()};
        // Held over all calls, so that once Detach has returned on another thread, the entry it
        // removed is not called any more.
        std::lock_guard<std::recursive_mutex> lock(m_holderMutex);
        for (const auto& holder : m_holders)
            holder.second(holder.first, notice.first, nullptr, &record, nullptr);
    }
}

namespace {

// The list of running services, which it owns. Every caller holds g_mutex.
std::list<std::unique_ptr<PellEServiceImpl>>& Services()
{
    static std::list<std::unique_ptr<PellEServiceImpl>> services;
    return services;
}

// The handle is only compared with the services in the list and never followed, so one that is not
// there gives nullptr. Needs g_mutex.
PellEServiceImpl* Find(PELLE_HANDLE handle)
{
    for (auto& s : Services()) {
        if (s.get() == handle)
            return s.get();
    }
    return nullptr;
}

// A null path becomes an empty one, for which the service takes its work folder.
QString FromLocal(const char* text)
{
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

// Has to come before PellEStart. Calls are not counted: one PellEInvalidate undoes any number of
// them.
int PellEInitialize(int)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_initialized = true;
    return 0;
}

int PellEInvalidate()
{
    std::list<std::unique_ptr<PellEServiceImpl>> services;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Taken out under the lock but ended after it. Ending a service waits for its threads, and
        // a holder called by one of them may itself call a function here that needs g_mutex.
        services.swap(Services());
        g_initialized = false;
    }
    services.clear();
    return 0;
}

// Gives nullptr without a PellEInitialize before it or when the service cannot start. The handle
// belongs to the list and holds until PellEStop or PellEInvalidate; the caller does not free it.
PELLE_HANDLE PellEStart(uint16_t port, uint16_t maxDevices, uint16_t maxPicDays, uint32_t maxEventRows,
                        const char* pathPic, const char* pathDbs)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_initialized)
        return nullptr;
    MakeOwnFolders();
    auto service = std::make_unique<PellEServiceImpl>(port, maxDevices, maxPicDays, maxEventRows, FromLocal(pathPic),
                                                       FromLocal(pathDbs));
    if (!service->Start())
        return nullptr;
    Services().push_back(std::move(service));
    return Services().back().get();
}

// Each value below 1 is replaced by its default on its own: maxConnections 0 with idleTimeoutMs
// 5000 gives the default number of connections and keeps the 5000. Services already running keep
// the limits they started with.
void PellESetLimits(const PellELimits& limits)
{
    PellELimits checked = limits;
    const PellELimits defaults;
    if (checked.maxConnections < 1)
        checked.maxConnections = defaults.maxConnections;
    if (checked.authTimeoutMs < 1)
        checked.authTimeoutMs = defaults.authTimeoutMs;
    if (checked.idleTimeoutMs < 1)
        checked.idleTimeoutMs = defaults.idleTimeoutMs;
    if (checked.subscriberQueueBytes < 1)
        checked.subscriberQueueBytes = defaults.subscriberQueueBytes;
    if (checked.pendingLineBytes < 1)
        checked.pendingLineBytes = defaults.pendingLineBytes;
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_limits = checked;
}

PellELimits PellEGetLimits()
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_limits;
}

int PellEStop(uint16_t port)
{
    std::unique_ptr<PellEServiceImpl> stopped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto it = Services().begin(); it != Services().end(); ++it) {
            // A service started with port 0 is found by 0 as well as by the port the system gave
            // it. The first one that fits is stopped, no further one.
            if ((*it)->RequestedPort() == port || (*it)->Port() == port) {
                stopped = std::move(*it);
                Services().erase(it);
                break;
            }
        }
    }
    if (!stopped)
        return -1;
    // Outside g_mutex, for the same reason as in PellEInvalidate: it waits for threads whose
    // holders may need that lock.
    stopped->Stop();
    return 0;
}

int PellEServicePort(PELLE_HANDLE service)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    PellEServiceImpl* s = Find(service);
    return s ? s->Port() : -1;
}

int PellAttachEventServer(PELLE_HANDLE service, IKelCallback* holder, KelCallbackFn fn)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    PellEServiceImpl* s = Find(service);
    // A null function is refused here because NoticeLoop calls the holders without a test.
    if (!s || !holder || !fn)
        return -1;
    s->Attach(holder, fn);
    return 0;
}

int PellDetachEventServer(PELLE_HANDLE service, IKelCallback* holder, KelCallbackFn fn)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    PellEServiceImpl* s = Find(service);
    return s ? s->Detach(holder, fn) : -1;
}

int PellGetDeviceTable(PELLE_HANDLE service, std::vector<EventDeviceRecord>& devices)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    PellEServiceImpl* s = Find(service);
    if (!s)
        return -1;
    // Replaces what the caller's vector held; for an unknown service it is left as it was.
    devices = s->Devices();
    return 0;
}

const char* PellEGetWorkPath()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const QString folder = WorkFolder();
    MakeOwnFolders();
    // Kept in a global so that the returned pointer outlives the call; the next call replaces the
    // bytes, so a caller that needs them longer has to copy them.
    g_workPath = QDir::toNativeSeparators(folder).toLocal8Bit();
    return g_workPath.constData();
}
