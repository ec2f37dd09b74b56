// The management server: a listener on the listen address and its door (PellDoor.h), each
// logged-in connection served by a handle of the store the server owns (DornClient's embedded
// store, opened in the server's data folder), and the notice thread of the attached holders.
// One device link serves every connection: it runs on the server's own handle of the store,
// and what it writes and finds is handed on to the connections' handles like their changes.
#include <PellRecord/PellRecord.h>
#include <PellServer/PellServer.h>

#include <DornClient/DornStoreConfig.h>

#include "DornServer.h"

#include "PellConnection.h"
#include "PellDoor.h"
#include "PellNotices.h"
#include "PellSetup.h"

#include <DornClient/DornClient.h>
#include <DornClient/DornProtocol.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>
#include <test/PellServerTest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QXmlStreamWriter>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcPell, "pell.server", QtWarningMsg)

namespace {

std::mutex g_mutex; // guards g_initialized and the switches
bool g_initialized = false;
PellSwitches g_switches;

} // namespace

PellSwitches PellCurrentSwitches()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_switches;
}

class PellServerImpl : public PellHost
{
public:
    explicit PellServerImpl(quint16 port) : m_port(port), m_switches(PellCurrentSwitches()) {}
    ~PellServerImpl() override
    {
        Stop();
        PellWipe(m_identity);
    }

    int Start();
    void Stop();
    bool Running() const { return m_running.load(); }
    quint16 Port() const { return m_boundPort; }
    PellNotices& Notices() { return m_notices; }
    int Export(const QString& path);
    int Online(std::list<PellDTOClient>& clients);

    void SetDeviceLimits(int devices, int eventServerDevices);

    // PellHost
    int OpenStore(DORN_HANDLE* h) const override
    {
        const QByteArray path = m_storePath.toUtf8();
        DORN_HANDLE opened = nullptr;
        const int rc = m_storeConfig.IsServer() ? DornCreateServerOn(m_storeConfig, path.constData(), &opened)
                                                : DornCreateServer(path.constData(), &opened);
        // The server's own handle (opened first) hosts the device link the others use.
        if (rc == DornResult::Ok && opened && m_store)
            opened->UseDeviceLinkOf(m_store);
        *h = opened;
        return rc;
    }
    DORN_HANDLE HostHandle() const override { return m_store; }
    bool TakeStoreSlot() override
    {
        int held = m_storeSlots.load();
        while (held < m_limits.maxSessions) {
            if (m_storeSlots.compare_exchange_weak(held, held + 1))
                return true;
        }
        return false;
    }
    void GiveStoreSlot() override { --m_storeSlots; }
    int DeviceLimit() const override { return m_deviceLimit.load(); }
    int EventServerDeviceLimit() const override { return m_eventServerDeviceLimit.load(); }
    PellThrottle& Throttle() override { return m_throttle; }
    QByteArray Identity() const override { return m_identity; }
    void SessionsChanged() override { m_notices.Post(2, QString()); }
    void SessionEnded() override
    {
        if (m_door)
            m_door->Wake();
    }
    void Log(const QString& line) override { m_notices.Post(1, line); }
    void PeerChange(PellConnection* from, unsigned code, IVMSData* now, IKelRef* before) override;
    bool WaitFanned(int ms) override;

private:
    bool Listen();
    void FanOut();

    // What the device link found (linkState), or a change stored through a connection (from) or
    // by the device link (from null).
    struct Fan
    {
        PellConnection* from = nullptr;
        bool linkState = false;
        unsigned code = 0;
        KelRefPtr<IVMSData> now;
        KelRefPtr<IKelRef> before;
    };
    void Enqueue(Fan fan);
    std::mutex m_fanMutex;
    std::condition_variable m_fanWake;
    std::condition_variable m_fanIdle;
    std::deque<Fan> m_fanQueue;
    bool m_fanBusy = false;
    bool m_fanStop = false;
    std::thread m_fanThread;

    const quint16 m_port;
    const PellSwitches m_switches;
    quint16 m_boundPort = 0;
    QString m_storePath;
    DornStoreConfig m_storeConfig;
    QString m_listenHost;
    PellPairing m_pairing;
    QByteArray m_identity; // the long-term key of the key exchange
    DORN_HANDLE m_store = nullptr; // keeps the store open and seeded while the server runs
    int m_listenFd = -1;
    std::atomic<bool> m_running{false};
    PellLimits m_limits;
    PellThrottle m_throttle;
    std::atomic<int> m_storeSlots{0};
    std::atomic<int> m_deviceLimit{DornDefaultDeviceLimit};
    std::atomic<int> m_eventServerDeviceLimit{65535};
    std::unique_ptr<PellDoor> m_door;
    PellNotices m_notices;
};

int PellServerImpl::Start()
{
    if (m_running)
        return 0;
    const QString folder = m_switches.dataFolder.isEmpty() ? PellDefaultDataFolder() : m_switches.dataFolder;
    if (!QDir().mkpath(folder)) {
        Log(QStringLiteral("the data folder %1 cannot be made").arg(folder));
        return -1;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_storePath = QDir(folder).filePath(QStringLiteral("dorn.db"));
    const QString takenOver = PellTakeOverFormerStore(m_storePath);
    if (!takenOver.isEmpty())
        Log(QStringLiteral("took over the former store %1").arg(takenOver));
    if (!PellLoadPairing(folder, &m_pairing) || !PellLoadIdentity(folder, &m_identity)) {
        Log(QStringLiteral("the pairing data cannot be kept in %1").arg(folder));
        return -1;
    }
    // The recording services paired with this server take its plans from its pairing only.
    PellRecSetManagementPairing(m_pairing.serverId, m_pairing.key);
    m_limits = PellLimits::Read(m_switches.storeSettings);
    m_deviceLimit = m_switches.manyDevices ? PellManyDevicesLimit : int(DornDefaultDeviceLimit);
    if (!m_switches.storeSettings.isEmpty()) {
        QString why;
        m_storeConfig = DornStoreConfig::Read(m_switches.storeSettings, &why);
        if (!m_storeConfig.IsValid(&why)) {
            Log(QStringLiteral("the store settings of %1 are not usable: %2").arg(m_switches.storeSettings, why));
            return -1;
        }
    }
    if (OpenStore(&m_store) != DornResult::Ok || !m_store) {
        Log(QStringLiteral("the store %1 does not open").arg(m_storePath));
        m_store = nullptr;
        return -1;
    }
    // With auto-create on, an empty store gets its first account from the default password;
    // without one the first login chooses it.
    if (m_switches.autoCreate && !m_switches.defaultPassword.isEmpty() && DornNeedsFirstAdmin(m_store) == 1) {
        if (DornCreateFirstAdmin(m_store, m_switches.defaultPassword.constData()) == DornResult::Ok)
            Log(QStringLiteral("created the account admin"));
    }
    m_store->deviceLimit = m_deviceLimit.load();
    if (!Listen()) {
        DornDeleteServer(m_store);
        m_store = nullptr;
        return -1;
    }
    // Clients of this machine hold the server on this port to its key.
    if (!PellWritePin(folder, DornProtocol::IdentityPublicKey(m_identity), m_boundPort))
        Log(QStringLiteral("the key of this server cannot be kept in %1 for its clients").arg(folder));
    // The local SightEvents takes this server's devices only with its pairing.
    DornSetEventServicePairing(m_pairing.serverId.toUtf8().constData(), m_pairing.key,
                               QStringLiteral("%1:%2").arg(m_listenHost).arg(m_boundPort).toUtf8().constData());
    m_running = true;
    m_fanStop = false;
    {
        std::lock_guard<std::mutex> lock(m_store->mutex);
        m_store->peerNotice = [this](unsigned code, IVMSData* now, IKelRef* before) {
            PeerChange(nullptr, code, now, before);
        };
        m_store->linkNotice = [this](unsigned code, IVMSData* events) {
            Enqueue(Fan{nullptr, true, code, KelRefPtr<IVMSData>::Retain(events), nullptr});
        };
    }
    m_door = std::make_unique<PellDoor>(this, m_limits);
    m_fanThread = std::thread([this] { FanOut(); });
    m_store->HostDeviceLink();
    if (!m_door->Start(m_listenFd)) {
        Log(QStringLiteral("the server cannot serve its port"));
        Stop();
        return -1;
    }
    Log(QStringLiteral("listening on %1:%2").arg(m_listenHost).arg(m_boundPort));
    return 0;
}

bool PellServerImpl::Listen()
{
    m_listenHost = m_switches.listenAddress.isEmpty() ? QStringLiteral("127.0.0.1") : m_switches.listenAddress;
    QHostAddress address;
    if (!address.setAddress(m_listenHost)) {
        Log(QStringLiteral("the listen address %1 is no address").arg(m_listenHost));
        return false;
    }
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(m_port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(m_port);
        const Q_IPV6ADDR a = address.toIPv6Address();
        memcpy(&in6->sin6_addr, &a, 16);
        length = sizeof(sockaddr_in6);
    }
    m_listenFd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    // A copy killed a moment ago leaves its connections in TIME_WAIT; they must not keep the
    // next start off its port. Address reuse only, never port sharing: a port another program
    // listens on still fails the bind.
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(m_listenFd, 128) != 0) {
        Log(QStringLiteral("port %1 cannot be used: %2").arg(m_port).arg(QString::fromLocal8Bit(strerror(errno))));
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    m_boundPort = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                                   : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    return true;
}

void PellServerImpl::Stop()
{
    if (!m_running.exchange(false))
        return;
    // The device link ends first: nothing it finds is handed on to connections that are going.
    m_store->StopDeviceSide();
    const bool hadSessions = m_door && m_door->Stop();
    ::close(m_listenFd);
    m_listenFd = -1;
    {
        std::lock_guard<std::mutex> lock(m_fanMutex);
        m_fanStop = true;
    }
    m_fanWake.notify_all();
    if (m_fanThread.joinable())
        m_fanThread.join();
    m_fanQueue.clear();
    m_door.reset();
    if (hadSessions)
        SessionsChanged();
    if (m_store) {
        DornDeleteServer(m_store);
        m_store = nullptr;
    }
    Log(QStringLiteral("stopped"));
}

void PellServerImpl::PeerChange(PellConnection* from, unsigned code, IVMSData* now, IKelRef* before)
{
    // Called with the storing handle's lock held: the other connections' handles are reached
    // from the fan-out thread, which holds no handle lock while it takes theirs. The server's
    // own handle follows a client's change at once, so that its device link never writes a
    // device back as it was before the change (that handle's lock comes after a connection's,
    // and its holders take no connection's lock).
    if (from) {
        std::lock_guard<std::mutex> storeLock(m_store->mutex);
        m_store->ApplyPeerChange(code, now, dynamic_cast<IVMSData*>(before));
    }
    Enqueue(Fan{from, false, code, KelRefPtr<IVMSData>::Retain(now), KelRefPtr<IKelRef>::Retain(before)});
}

void PellServerImpl::Enqueue(Fan fan)
{
    {
        std::lock_guard<std::mutex> lock(m_fanMutex);
        m_fanQueue.push_back(std::move(fan));
    }
    m_fanWake.notify_one();
}

bool PellServerImpl::WaitFanned(int ms)
{
    std::unique_lock<std::mutex> lock(m_fanMutex);
    return m_fanIdle.wait_for(lock, std::chrono::milliseconds(qMax(0, ms)),
                              [&] { return m_fanStop || (m_fanQueue.empty() && !m_fanBusy); });
}

void PellServerImpl::FanOut()
{
    std::unique_lock<std::mutex> lock(m_fanMutex);
    for (;;) {
        m_fanWake.wait(lock, [&] { return m_fanStop || !m_fanQueue.empty(); });
        if (m_fanQueue.empty() && m_fanStop)
            break;
        Fan fan = std::move(m_fanQueue.front());
        m_fanQueue.pop_front();
        m_fanBusy = true;
        lock.unlock();
        // Without the door's lock: a handle busy for long holds up no accept or login.
        for (const auto& c : m_door ? m_door->Connections() : std::vector<std::shared_ptr<PellConnection>>()) {
            if (fan.linkState)
                c->ApplyLinkNotice(fan.code, fan.now.Get());
            else if (c.get() != fan.from)
                c->ApplyPeerChange(fan.code, fan.now.Get(), fan.before.Get());
        }
        lock.lock();
        m_fanBusy = false;
        if (m_fanQueue.empty())
            m_fanIdle.notify_all();
    }
    m_fanIdle.notify_all();
}

int PellServerImpl::Export(const QString& path)
{
    if (!m_running || path.isEmpty())
        return -1;
    QString address = m_listenHost;
    if (QHostAddress(address).isEqual(QHostAddress::AnyIPv4) || QHostAddress(address).isEqual(QHostAddress::AnyIPv6))
        address = QStringLiteral("127.0.0.1");
    return PellWritePairingFile(path, m_pairing, address, m_boundPort) ? 0 : -1;
}

int PellServerImpl::Online(std::list<PellDTOClient>& clients)
{
    clients.clear();
    if (m_door) {
        m_door->ForEach([&](PellConnection& c) {
            PellDTOClient row;
            if (c.Session(&row))
                clients.push_back(row);
        });
    }
    return int(clients.size());
}

void PellServerImpl::SetDeviceLimits(int devices, int eventServerDevices)
{
    m_deviceLimit = qMax(0, devices);
    m_eventServerDeviceLimit = qMax(0, eventServerDevices);
    if (m_store) {
        m_store->deviceLimit = m_deviceLimit.load();
        m_store->eventServerDeviceLimit = m_eventServerDeviceLimit.load();
    }
    if (m_door) {
        for (const auto& c : m_door->Connections())
            c->ApplyLimits(m_deviceLimit, m_eventServerDeviceLimit);
    }
}

// --- The C calls --------------------------------------------------------------------------------

namespace {

PellServerImpl* Server(PELL_HANDLE h)
{
    return static_cast<PellServerImpl*>(h);
}

} // namespace

int PellInitialize()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_initialized)
        DornInitialize();
    g_initialized = true;
    return 0;
}

int PellInvalidate()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_initialized = false;
    return 0;
}

int PellSetDefaultPassword(const char* password)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    PellWipe(g_switches.defaultPassword);
    g_switches.defaultPassword = password ? QByteArray(password) : QByteArray();
    return 0;
}

int PellSetSupportManyDevices(bool many)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_switches.manyDevices = many;
    return 0;
}

int PellSetAutoCreateSupperUser(bool create)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_switches.autoCreate = create;
    return 0;
}

int PellSetAwsEnable(int enable)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_switches.awsEnable = enable;
    return 0;
}

int PellSetShowPlate(int show)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_switches.showPlate = show;
    return 0;
}

int PellSetListenAddress(const char* address)
{
    const QString text = address ? QString::fromUtf8(address).trimmed() : QString();
    if (!text.isEmpty() && QHostAddress(text).isNull())
        return -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_switches.listenAddress = text;
    return 0;
}

int PellSetDataFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_switches.dataFolder = folder ? QString::fromUtf8(folder) : QString();
    return 0;
}

int PellSetStoreSettings(const char* iniPath)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_switches.storeSettings = iniPath ? QString::fromLocal8Bit(iniPath) : QString();
    return 0;
}

PELL_HANDLE PellCreateServer(uint16_t port)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_initialized)
            return nullptr;
    }
    return new PellServerImpl(port);
}

int PellStartServer(PELL_HANDLE server)
{
    return server ? Server(server)->Start() : -1;
}

int PellAttachServer(PELL_HANDLE server, IKelCallback* holder, KelCallbackFn fn)
{
    if (!server || !fn)
        return -1;
    Server(server)->Notices().Attach(holder, fn);
    return 0;
}

int PellDetachServer(PELL_HANDLE server, IKelCallback* holder, KelCallbackFn fn)
{
    if (!server)
        return -1;
    return Server(server)->Notices().Detach(holder, fn) ? 0 : -1;
}

int PellStopServer(PELL_HANDLE server)
{
    if (!server)
        return -1;
    Server(server)->Stop();
    return 0;
}

int PellReleaseServer(PELL_HANDLE server)
{
    delete Server(server);
    return 0;
}

int PellServerPort(PELL_HANDLE server)
{
    return server && Server(server)->Running() ? Server(server)->Port() : -1;
}

int PellExportCertification(PELL_HANDLE server, const char* path)
{
    if (!server || !path)
        return -1;
    return Server(server)->Export(QString::fromLocal8Bit(path));
}

int PellOnlineClients(PELL_HANDLE server, std::list<PellDTOClient>& clients)
{
    if (!server || !Server(server)->Running())
        return 0;
    return Server(server)->Online(clients);
}

int PellTestSetDeviceLimits(PELL_HANDLE server, int devices, int eventServerDevices)
{
    if (!server)
        return -1;
    Server(server)->SetDeviceLimits(devices, eventServerDevices);
    return 0;
}
