// The event service: a listener on 127.0.0.1, one thread per connection, one thread that owns
// the store's connection (every statement runs there, so the SQLite connection never changes
// threads), one that reads the devices' own events over their sessions, and the notice thread
// of the attached holders. Every value reaches SQL as a bound parameter.

#include <PellEvent/PellEService.h>

#include "PellELines.h"
#include "PellEStore.h"

#include <KelBase/KelCrypto.h>
#include <KelCore/KelDeviceEventText.h>
#include <KelCore/KelDevice.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

Q_LOGGING_CATEGORY(lcPellE, "pell.events", QtWarningMsg)

namespace {

const size_t kBatch = 500;
const size_t kMaxPending = 200000;

std::mutex g_mutex; // the library state and the list of services
bool g_initialized = false;
QByteArray g_workPath;

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/SightEvents");
}

QString WorkFolder()
{
    return DataFolder() + QStringLiteral("/work");
}

// The pairing: the id and key of the one management server that may log in, the key sealed with
// the installation's own key.
struct Pairing
{
    QString serverId;
    QByteArray key;
};

QByteArray InstallationKey(bool create)
{
    return PellEInstallationKey(create);
}

Pairing LoadPairing()
{
    Pairing p;
    QSettings ini(DataFolder() + QStringLiteral("/pairing.ini"), QSettings::IniFormat);
    const QString id = ini.value(QStringLiteral("Pairing/ServerId")).toString();
    const QByteArray sealed = QByteArray::fromBase64(ini.value(QStringLiteral("Pairing/Key")).toByteArray());
    const QByteArray key = InstallationKey(false);
    QByteArray plain;
    if (!id.isEmpty() && !key.isEmpty() && KelAES256GCMUnseal(key, sealed, &plain) && plain.size() == 32) {
        p.serverId = id;
        p.key = plain;
    }
    return p;
}

bool SamePairingKey(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// What a device session gives, as the event the service raises.
QJsonObject FromDeviceEvent(unsigned devId, const KelDeviceEvent& in, QByteArray* jpeg)
{
    KelDeviceEventFields f;
    if (!KelReadDeviceEvent(in, &f, jpeg))
        return QJsonObject();
    QJsonObject e{{QStringLiteral("devid"), qint64(devId)},
                  {QStringLiteral("event"), qint64(f.code)},
                  {QStringLiteral("code"), f.state},
                  {QStringLiteral("srcid"), f.sourceId},
                  {QStringLiteral("chnid"), f.channelId}};
    e.insert(f.state == 1 ? QStringLiteral("times") : QStringLiteral("timee"), f.ms);
    return e;
}

struct Connection
{
    int fd = -1;
    std::thread thread;
    std::mutex sendMutex;
    std::atomic<bool> subscribed{false};
    std::atomic<bool> done{false};

    bool Send(const QJsonObject& object)
    {
        QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
        line.append('\n');
        std::lock_guard<std::mutex> lock(sendMutex);
        const char* data = line.constData();
        qint64 left = line.size();
        while (left > 0) {
            const ssize_t n = ::send(fd, data, size_t(left), MSG_NOSIGNAL);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return false;
            }
            data += n;
            left -= n;
        }
        return true;
    }
};

} // namespace

class PellEServiceImpl
{
public:
    PellEServiceImpl(quint16 port, quint16 maxDevices, quint16 days, quint32 rows, const QString& pathPic,
                     const QString& pathDbs)
        : m_requestedPort(port), m_maxDevices(maxDevices ? maxDevices : 65535),
          m_store(pathDbs.isEmpty() ? WorkFolder() : pathDbs, pathPic.isEmpty() ? WorkFolder() : pathPic,
                  rows ? rows : 100000, days ? days : 30)
    {
    }
    ~PellEServiceImpl() { Stop(); }

    bool Start();
    void Stop();
    quint16 RequestedPort() const { return m_requestedPort; }
    quint16 Port() const { return m_port; }

    void Attach(IKelCallback* holder, KelCallbackFn fn)
    {
        std::lock_guard<std::recursive_mutex> lock(m_holderMutex);
        m_holders.push_back({holder, fn});
    }
    int Detach(IKelCallback* holder, KelCallbackFn fn)
    {
        std::lock_guard<std::recursive_mutex> lock(m_holderMutex);
        for (auto it = m_holders.begin(); it != m_holders.end(); ++it) {
            if (it->first == holder && it->second == fn) {
                m_holders.erase(it);
                return 0;
            }
        }
        return -1;
    }
    std::vector<EventDeviceRecord> Devices();

private:
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> c);
    QJsonObject Handle(Connection& c, const QJsonObject& request);
    QJsonObject Login(const QJsonObject& request);
    int Raise(QJsonObject event, const QByteArray& picture, qint64* id);
    void WriteLoop();
    void DeviceLoop();
    void NoticeLoop();
    void Notice(unsigned code, const QString& text);
    void Reap();

    const quint16 m_requestedPort;
    const quint16 m_maxDevices;
    quint16 m_port = 0;
    PellEStore m_store;
    int m_listenFd = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_accept;

    std::mutex m_connMutex;
    std::list<std::shared_ptr<Connection>> m_connections;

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
    std::set<unsigned> m_online;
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

bool PellEServiceImpl::Start()
{
    if (!m_store.Open())
        return false;
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(m_requestedPort);
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof in;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(m_listenFd, 64) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&in), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        qCWarning(lcPellE) << "the event service cannot listen on port" << m_requestedPort << strerror(errno);
        ::close(m_listenFd);
        m_listenFd = -1;
        m_store.Close();
        return false;
    }
    m_port = ntohs(in.sin_port);
    m_noticeThread = std::thread([this] { NoticeLoop(); });
    m_writer = std::thread([this] { WriteLoop(); });
    m_deviceReader = std::thread([this] { DeviceLoop(); });
    m_accept = std::thread([this] { AcceptLoop(); });
    qCInfo(lcPellE) << "event service listening on 127.0.0.1:" << m_port;
    return true;
}

void PellEServiceImpl::Stop()
{
    if (m_stop.exchange(true))
        return;
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "x", 1);
    if (m_accept.joinable())
        m_accept.join();
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        for (auto& c : m_connections)
            ::shutdown(c->fd, SHUT_RDWR);
    }
    for (;;) {
        std::shared_ptr<Connection> c;
        {
            std::lock_guard<std::mutex> lock(m_connMutex);
            if (m_connections.empty())
                break;
            c = m_connections.front();
            m_connections.pop_front();
        }
        if (c->thread.joinable())
            c->thread.join();
        ::close(c->fd);
    }
    m_devWake.notify_all();
    if (m_deviceReader.joinable())
        m_deviceReader.join();
    // The writer stores what is queued before it ends.
    m_intakeWake.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    m_noticeWake.notify_all();
    if (m_noticeThread.joinable())
        m_noticeThread.join();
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

void PellEServiceImpl::Reap()
{
    std::list<std::shared_ptr<Connection>> gone;
    {
        std::lock_guard<std::mutex> lock(m_connMutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->done) {
                gone.push_back(*it);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : gone) {
        if (c->thread.joinable())
            c->thread.join();
        ::close(c->fd);
    }
}

void PellEServiceImpl::AcceptLoop()
{
    while (!m_stop) {
        pollfd p[2] = {{m_listenFd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, 1000) < 0 && errno != EINTR)
            break;
        Reap();
        if (p[1].revents)
            break;
        if (!(p[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        std::lock_guard<std::mutex> lock(m_connMutex);
        m_connections.push_back(c);
        c->thread = std::thread([this, c] { Serve(c); });
    }
}

void PellEServiceImpl::Serve(std::shared_ptr<Connection> c)
{
    PellELineReader lines;
    char chunk[65536];
    while (!m_stop) {
        const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        const bool fits = lines.Feed(chunk, int(n), [&](const QByteArray& line) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            QJsonObject reply = Handle(*c, request);
            if (reply.isEmpty())
                return;
            reply.insert(QStringLiteral("op"), QStringLiteral("reply"));
            if (request.contains(QStringLiteral("seq")))
                reply.insert(QStringLiteral("seq"), request.value(QStringLiteral("seq")));
            c->Send(reply);
        });
        if (!fits) {
            qCWarning(lcPellE) << "a connection sent a line longer than" << kPellEMaxLine << "bytes; closed";
            break;
        }
    }
    c->subscribed = false;
    c->done = true;
}

QJsonObject PellEServiceImpl::Handle(Connection& c, const QJsonObject& request)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    const auto rc = [](int code) { return QJsonObject{{QStringLiteral("rc"), code}}; };
    if (op == QLatin1String("login"))
        return Login(request);
    if (op == QLatin1String("subscribe")) {
        c.subscribed = true;
        Notice(3, request.value(QStringLiteral("client")).toString());
        return rc(0);
    }
    if (op == QLatin1String("raise")) {
        qint64 id = 0;
        const QByteArray picture = QByteArray::fromBase64(request.value(QStringLiteral("picture")).toString().toLatin1());
        const int code = Raise(request.value(QStringLiteral("event")).toObject(), picture, &id);
        // A raise without a sequence number wants no reply.
        if (!request.contains(QStringLiteral("seq")))
            return QJsonObject();
        QJsonObject reply = rc(code);
        reply.insert(QStringLiteral("id"), id);
        return reply;
    }
    if (op == QLatin1String("note")) {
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
        const int limit = qBound(1, request.value(QStringLiteral("limit")).toInt(100), 200);
        const int code = m_store.EventsAfter(request.value(QStringLiteral("after")).toVariant().toLongLong(), limit, &events);
        QJsonObject reply = rc(code);
        reply.insert(QStringLiteral("events"), events);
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

QJsonObject PellEServiceImpl::Login(const QJsonObject& request)
{
    const auto rc = [](int code) { return QJsonObject{{QStringLiteral("rc"), code}}; };
    if (request.value(QStringLiteral("role")).toString() != QLatin1String("server"))
        return rc(-2);
    const Pairing pairing = LoadPairing();
    if (!pairing.serverId.isEmpty()) {
        const QByteArray key = QByteArray::fromBase64(request.value(QStringLiteral("key")).toString().toLatin1());
        if (request.value(QStringLiteral("id")).toString() != pairing.serverId || !SamePairingKey(key, pairing.key)) {
            qCWarning(lcPellE) << "a management server that is not the paired one was refused";
            return rc(-3);
        }
    }
    const QJsonArray devices = request.value(QStringLiteral("devices")).toArray();
    if (devices.size() > m_maxDevices)
        return rc(-4);
    // Sealed passwords open only with a pairing: without one the server sends them as they are.
    if (pairing.serverId.isEmpty()) {
        for (const QJsonValue& d : devices) {
            if (d.toObject().contains(QStringLiteral("sealedPassword")))
                return rc(-6);
        }
    }
    if (m_store.ReplaceDevices(devices, pairing.key) != 0)
        return rc(-1);
    m_devicesChanged = true;
    m_devWake.notify_all();
    Notice(2, request.value(QStringLiteral("address")).toString());
    Notice(1, QString());
    return rc(0);
}

int PellEServiceImpl::Raise(QJsonObject event, const QByteArray& picture, qint64* id)
{
    const unsigned devId = event.value(QStringLiteral("devid")).toVariant().toUInt();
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

void PellEServiceImpl::WriteLoop()
{
    for (;;) {
        std::vector<Pending> batch;
        {
            std::unique_lock<std::mutex> lock(m_intakeMutex);
            m_intakeWake.wait(lock, [this] { return m_stop || !m_intake.empty(); });
            if (m_intake.empty() && m_stop)
                break;
            while (!m_intake.empty() && batch.size() < kBatch) {
                batch.push_back(std::move(m_intake.front()));
                m_intake.pop_front();
            }
        }
        std::vector<QJsonObject> events;
        std::vector<QByteArray> pictures;
        for (Pending& p : batch) {
            events.push_back(std::move(p.event));
            pictures.push_back(std::move(p.picture));
        }
        if (m_store.StoreEvents(events, pictures) != 0) {
            qCWarning(lcPellE) << "the event store refused" << events.size() << "events";
            continue;
        }
        std::vector<std::shared_ptr<Connection>> to;
        {
            std::lock_guard<std::mutex> lock(m_connMutex);
            for (auto& c : m_connections) {
                if (c->subscribed && !c->done)
                    to.push_back(c);
            }
        }
        for (size_t i = 0; i < events.size(); ++i) {
            QJsonObject e = events[i];
            // The picture travels with the event (Base64), not in the stored row.
            if (!pictures[i].isEmpty())
                e.insert(QStringLiteral("picture"), QString::fromLatin1(pictures[i].toBase64()));
            const QJsonObject push{{QStringLiteral("op"), QStringLiteral("event")}, {QStringLiteral("event"), e}};
            for (auto& c : to) {
                // A client that cannot take more is dropped; the others go on receiving.
                if (!c->Send(push)) {
                    c->subscribed = false;
                    ::shutdown(c->fd, SHUT_RDWR);
                }
            }
        }
    }
}

void PellEServiceImpl::DeviceLoop()
{
    struct Session
    {
        KEL_DEVICE dev = nullptr;
        QString key;
        qint64 retryAt = 0;
    };
    std::map<unsigned, Session> sessions;
    qint64 nextScan = 0;
    while (!m_stop) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        bool changed = false;
        if (now >= nextScan || m_devicesChanged.exchange(false)) {
            nextScan = now + 2000;
            std::set<unsigned> seen;
            for (const PellEStore::Device& d : m_store.DeviceList()) {
                // Recording and event services raise no device events.
                if (d.type == 50 || d.type == 51 || d.address.isEmpty())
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
            for (int n = 0; n < 256; ++n) {
                KelDeviceEvent in;
                const int rc = KelDeviceWaitEvent(s.dev, 5, &in);
                if (rc == KelDeviceError::TimedOut)
                    break;
                if (rc != 0) {
                    KelDeviceClose(s.dev);
                    s.dev = nullptr;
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
        if (!any) {
            std::unique_lock<std::mutex> lock(m_devMutex);
            m_devWake.wait_for(lock, std::chrono::milliseconds(200),
                               [this] { return m_stop.load() || m_devicesChanged.load(); });
        }
    }
    for (auto& entry : sessions)
        KelDeviceClose(entry.second.dev);
}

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
            if (m_notices.empty())
                break;
            notice = std::move(m_notices.front());
            m_notices.pop_front();
        }
        PellENotice record{0, notice.second.constData()};
        std::lock_guard<std::recursive_mutex> lock(m_holderMutex);
        for (const auto& holder : m_holders)
            holder.second(holder.first, notice.first, nullptr, &record, nullptr);
    }
}

namespace {

std::list<std::unique_ptr<PellEServiceImpl>>& Services()
{
    static std::list<std::unique_ptr<PellEServiceImpl>> services;
    return services;
}

PellEServiceImpl* Find(PELLE_HANDLE handle)
{
    for (auto& s : Services()) {
        if (s.get() == handle)
            return s.get();
    }
    return nullptr;
}

QString FromLocal(const char* text)
{
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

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
        services.swap(Services());
        g_initialized = false;
    }
    services.clear();
    return 0;
}

PELLE_HANDLE PellEStart(uint16_t port, uint16_t maxDevices, uint16_t maxPicDays, uint32_t maxEventRows,
                        const char* pathPic, const char* pathDbs)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_initialized)
        return nullptr;
    auto service = std::make_unique<PellEServiceImpl>(port, maxDevices, maxPicDays, maxEventRows, FromLocal(pathPic),
                                                       FromLocal(pathDbs));
    if (!service->Start())
        return nullptr;
    Services().push_back(std::move(service));
    return Services().back().get();
}

int PellEStop(uint16_t port)
{
    std::unique_ptr<PellEServiceImpl> stopped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto it = Services().begin(); it != Services().end(); ++it) {
            if ((*it)->RequestedPort() == port || (*it)->Port() == port) {
                stopped = std::move(*it);
                Services().erase(it);
                break;
            }
        }
    }
    if (!stopped)
        return -1;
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
    devices = s->Devices();
    return 0;
}

const char* PellEGetWorkPath()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const QString folder = WorkFolder();
    QDir().mkpath(folder);
    g_workPath = QDir::toNativeSeparators(folder).toLocal8Bit();
    return g_workPath.constData();
}

int PellEImportSecurityFile(const char* path)
{
    QFile file(FromLocal(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return -1;
    QXmlStreamReader xml(&file);
    QString id;
    QByteArray key;
    bool root = false;
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        if (!root) {
            if (xml.name() != QLatin1String("ServerPairing"))
                return -1;
            root = true;
        } else if (xml.name() == QLatin1String("ServerId")) {
            id = xml.readElementText().trimmed();
        } else if (xml.name() == QLatin1String("PairingKey")) {
            key = QByteArray::fromBase64(xml.readElementText().trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        }
    }
    if (xml.hasError() || !root || id.isEmpty() || id.size() > 64 || key.size() != 32)
        return -1;
    QDir().mkpath(DataFolder());
    const QByteArray installation = InstallationKey(true);
    const QByteArray sealed = KelAES256GCMSeal(installation, key);
    key.fill('\0');
    if (sealed.isEmpty())
        return -2;
    const QString iniPath = DataFolder() + QStringLiteral("/pairing.ini");
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Pairing/ServerId"), id);
        ini.setValue(QStringLiteral("Pairing/Key"), QString::fromLatin1(sealed.toBase64()));
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return -2;
    }
    QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return 0;
}

std::string PellEPairedServerId()
{
    return LoadPairing().serverId.toStdString();
}
