// A client handle on the management server keeps the objects its session reads: reads answer
// from memory while the server is silent, follow the handle's own writes and other sessions'
// changes by their notices, and nothing is kept after a logout.
#include <PellServer/PellServer.h>

#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <test/UiThreadCallTest.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataTypes.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

constexpr char Password[] = "kept-test-only1";
constexpr int WaitMs = 30000; // what a wait for an event allows at most

// A started server in its own data folder, on a port the system chose.
struct Server
{
    Server()
    {
        PellSetDataFolder(dir.path().toUtf8().constData());
        PellSetDefaultPassword(Password);
        PellSetAutoCreateSupperUser(true);
        h = PellCreateServer(0);
        started = h ? PellStartServer(h) : -1;
        PellSetDefaultPassword("");
    }
    ~Server()
    {
        if (h) {
            PellStopServer(h);
            PellReleaseServer(h);
        }
    }
    int Port() const { return PellServerPort(h); }

    QTemporaryDir dir;
    PELL_HANDLE h = nullptr;
    int started = -1;
};

// A relay on its own thread between the clients and the server. Frozen, it passes nothing
// either way, as a server process that was stopped: the connection stays, no answer comes.
class Relay
{
public:
    explicit Relay(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
            ::pipe2(m_wake, O_CLOEXEC) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~Relay()
    {
        m_stop = true;
        Wake();
        if (m_thread.joinable())
            m_thread.join();
        for (const Pair& p : m_pairs) {
            ::close(p.client);
            ::close(p.server);
        }
        for (int fd : {m_listen, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    int Port() const { return m_port; }
    QByteArray Address() const { return QByteArray("127.0.0.1:") + QByteArray::number(m_port); }
    void SetFrozen(bool frozen)
    {
        m_frozen = frozen;
        Wake();
    }

private:
    struct Pair
    {
        int client;
        int server;
    };
    void Wake()
    {
        const char c = 1;
        if (m_wake[1] >= 0)
            (void)::write(m_wake[1], &c, 1);
    }
    int ConnectServer() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(m_serverPort));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Passes what one side has to the other; false when either side ended.
    static bool Pass(int from, int to)
    {
        char buffer[65536];
        const ssize_t n = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0)
            return false;
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t k = ::send(to, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
            if (k <= 0)
                return false;
            sent += k;
        }
        return true;
    }
    void Run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            const bool frozen = m_frozen;
            // The pairs polled this round (a connection accepted below waits for the next).
            const size_t polled = frozen ? 0 : m_pairs.size();
            if (!frozen) {
                for (const Pair& p : m_pairs) {
                    fds.push_back({p.client, POLLIN, 0});
                    fds.push_back({p.server, POLLIN, 0});
                }
            }
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
                continue;
            if (fds[1].revents) {
                char c[64];
                (void)::read(m_wake[0], c, sizeof c);
            }
            if (fds[0].revents & POLLIN) {
                const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = client >= 0 ? ConnectServer() : -1;
                if (server >= 0)
                    m_pairs.push_back({client, server});
                else if (client >= 0)
                    ::close(client);
            }
            if (frozen)
                continue;
            for (size_t i = 0; i < polled; ++i) {
                const short c = fds[2 + 2 * i].revents, s = fds[3 + 2 * i].revents;
                bool open = true;
                if (c)
                    open = Pass(m_pairs[i].client, m_pairs[i].server);
                if (open && s)
                    open = Pass(m_pairs[i].server, m_pairs[i].client);
                if (!open) {
                    ::close(m_pairs[i].client);
                    ::close(m_pairs[i].server);
                    m_pairs[i] = {-1, -1};
                }
            }
            m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(), [](const Pair& p) { return p.client < 0; }),
                          m_pairs.end());
        }
    }

    const int m_serverPort;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_stop{false};
    std::vector<Pair> m_pairs; // the relay thread's own
    std::thread m_thread;
};

// The change notices one handle's callback received: code, object type and id, the object.
class Notices
{
public:
    Notices() : holder(this, &Notices::On) {}
    // Waits for a notice of that code about that object (and, when given, one the test
    // accepts); its object (a copy), or null.
    KelRefPtr<IVMSData> WaitFor(unsigned code, int type, unsigned id,
                                const std::function<bool(const IVMSData*)>& accept = nullptr)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        KelRefPtr<IVMSData> found;
        m_changed.wait_for(lock, std::chrono::milliseconds(WaitMs), [&] {
            for (const Seen& s : m_seen) {
                if (s.code == code && s.type == type && s.id == id && (!accept || accept(s.object.Get()))) {
                    found = s.object;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    IKelCallback holder;

private:
    struct Seen
    {
        unsigned code;
        int type;
        unsigned id;
        KelRefPtr<IVMSData> object;
    };
    static int On(void* context, unsigned code, void*, void* p2, void*)
    {
        auto* self = static_cast<Notices*>(context);
        auto* obj = static_cast<IVMSData*>(p2);
        if (!obj)
            return 0;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_seen.push_back(
            Seen{code, obj->GetObjectID(), obj->GetID(), KelRefPtr<IVMSData>::Adopt(obj->Duplicate())});
        self->m_changed.notify_all();
        return 0;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Seen> m_seen;
};

// The GUI-thread reports of the connection layer during a test function.
std::mutex g_reportMutex;
QStringList g_reports;
void RecordReport(const char* call)
{
    std::lock_guard<std::mutex> lock(g_reportMutex);
    g_reports.append(QString::fromLatin1(call));
}
QStringList TakeReports()
{
    std::lock_guard<std::mutex> lock(g_reportMutex);
    QStringList taken;
    taken.swap(g_reports);
    return taken;
}

// A client handle through the relay, logged in as admin, with every kept type filled.
struct Client
{
    explicit Client(const Relay& relay)
    {
        rc = DornCreateServer(relay.Address().constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", Password, nullptr);
        // The login returns with every kept type filled.
        if (rc == DornResult::Ok && !DornTest::WaitKeptObjects(h, 0))
            rc = DornResult::Failed;
        if (rc == DornResult::Ok)
            rc = DornAttachServer(h, &notices.holder);
    }
    ~Client()
    {
        if (h) {
            DornAttachServer(h, nullptr);
            DornDeleteServer(h);
        }
    }
    DORN_HANDLE h = nullptr;
    int rc = DornResult::Failed;
    Notices notices;
};

KelRefPtr<IVMSDataDEV> NewDevice(const QString& name, const QString& ip)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(name);
    dev->SetAddress(ip);
    dev->SetIPPort(37777);
    return dev;
}

KelRefPtr<IVMSDataCHN> NewChannel(unsigned devId, int index, const QString& name)
{
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    chn->SetDeviceId(devId);
    chn->SetChnIndex(index);
    chn->SetChnName(name);
    return chn;
}

// The device's name as a read of each kind gives it ("" where it found none).
struct DeviceReads
{
    QString single, typed, all, batch;
};

DeviceReads ReadDevice(DORN_HANDLE h, unsigned id)
{
    DeviceReads r;
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h, VMSType::Device, id));
    if (const auto* dev = VMSDataCast<IVMSDataDEV>(obj.Get()))
        r.single = dev->GetName();
    auto typed = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(h, id, typed.Get()) == DornResult::Ok)
        r.typed = typed->GetName();
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, VMSType::Device, all.Get());
    for (IVMSData* d : all->GetTable())
        if (d->GetID() == id)
            r.all = static_cast<IVMSDataDEV*>(d)->GetName();
    auto batch = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, batch.Get());
    for (IVMSData* d : batch->GetTable())
        if (d->GetID() == id)
            r.batch = static_cast<IVMSDataDEV*>(d)->GetName();
    return r;
}

} // namespace

class TestPellKeptObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(PellInitialize(), 0);
        QCOMPARE(DornInitialize(), 0);
        // Long enough that a frozen relay never ends a connection within a test function.
        DornSetHeartbeat(60000);
        UiThreadCallTest::SetHook(&RecordReport);
    }
    void cleanupTestCase() { UiThreadCallTest::SetHook(nullptr); }

    void readsAnswerWhileTheServerIsSilent()
    {
        Server server;
        QCOMPARE(server.started, 0);
        Relay relay(server.Port());
        QVERIFY(relay.Port() > 0);
        unsigned devId = 0, chnId = 0;
        {
            Client writer(relay);
            QCOMPARE(writer.rc, int(DornResult::Ok));
            auto dev = NewDevice(QStringLiteral("Gate"), QStringLiteral("127.0.0.10"));
            QCOMPARE(DornCreateData(writer.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
            devId = dev->GetID();
            auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            channels->Add(NewChannel(devId, 1, QStringLiteral("Gate 1")).Get());
            channels->Add(NewChannel(devId, 2, QStringLiteral("Gate 2")).Get());
            QCOMPARE(DornBatchAddChn(writer.h, channels.Get(), false), int(DornResult::Ok));
            chnId = channels->GetDataByIndex(1)->GetID();
            // A live page's tour of the account (its objects relate to the account).
            auto tour = KelRefPtr<IVMSVirtualCruiseTask>::Adopt(IVMSVirtualCruiseTask::CreateObject());
            tour->SetName(QStringLiteral("Tour"));
            tour->SetUser(1);
            QCOMPARE(DornCreateData(writer.h, VMSCategory::Cruise, tour.Get()), int(DornResult::Ok));
        }
        // A session that logs in to a store that holds them: the server falls silent as soon as
        // the login returned.
        Client client(relay);
        QCOMPARE(client.rc, int(DornResult::Ok));
        DORN_HANDLE h = client.h;
        relay.SetFrozen(true);
        TakeReports();
        QElapsedTimer timer;
        timer.start();
        const DeviceReads reads = ReadDevice(h, devId);
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        const int chnRc = DornGetChn(h, chnId, chn.Get());
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int listed = DornGetVideoChnList(h, devId, list.Get());
        IVMSDataCHN* byIndex = nullptr;
        const int indexRc = DornQueryChanByIDX(h, devId, 2, &byIndex);
        auto owned = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int ownedCount = DornQueryDataByObj(h, VMSType::Channel, owned.Get(), VMSType::Device, devId, false);
        auto keyed = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int keyedCount = DornQueryDataByKey(h, VMSType::Device, keyed.Get(), DornKey::Ip, " 127.0.0.10 ", false);
        auto tours = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int tourCount =
            DornQueryDataByObj(h, VMSType::VirtualCruiseTask, tours.Get(), VMSType::User, VMSQueryKey{1, false});
        auto otherTours = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int otherCount =
            DornQueryDataByObj(h, VMSType::VirtualCruiseTask, otherTours.Get(), VMSType::User, VMSQueryKey{2, false});
        auto missing = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h, VMSType::Device, devId + 1000));
        const qint64 ms = timer.elapsed();
        auto indexed = KelRefPtr<IVMSDataCHN>::Adopt(byIndex);
        relay.SetFrozen(false);

        // The whole set of reads, on the GUI thread, in well under one round trip's wait.
        QVERIFY2(ms < 100, qPrintable(QStringLiteral("the reads took %1 ms").arg(ms)));
        QCOMPARE(reads.single, QStringLiteral("Gate"));
        QCOMPARE(reads.typed, QStringLiteral("Gate"));
        QCOMPARE(reads.all, QStringLiteral("Gate"));
        QCOMPARE(reads.batch, QStringLiteral("Gate"));
        QCOMPARE(chnRc, int(DornResult::Ok));
        QCOMPARE(chn->GetChnName(), QStringLiteral("Gate 2"));
        QCOMPARE(listed, 2);
        QCOMPARE(ownedCount, 2);
        QCOMPARE(indexRc, int(DornResult::Ok));
        QVERIFY(indexed);
        QCOMPARE(indexed->GetID(), chnId);
        QCOMPARE(keyedCount, 1);
        QCOMPARE(tourCount, 1);
        QCOMPARE(otherCount, 0);
        QVERIFY(!missing);
        // No read went to the connection (reported in builds with the GUI-thread check).
        QCOMPARE(TakeReports(), QStringList());
        // A call that still goes to the server is reported (in builds with the check) as before.
        QCOMPARE(DornQueryDeviceStatus(h, QVector<unsigned>{devId}), int(DornResult::Ok));
        const QStringList reported = TakeReports();
#ifdef SIGHT_UI_THREAD_CHECK
        QCOMPARE(reported, QStringList{QStringLiteral("DornClient server call DornQueryDeviceStatus")});
#else
        QCOMPARE(reported, QStringList());
#endif
    }

    // The handle's own write: the read that follows the call finds what the server stored,
    // also where the server kept fields of its own (the device's state is not the caller's).
    void readsFollowTheHandlesOwnWrites()
    {
        Server server;
        QCOMPARE(server.started, 0);
        Relay relay(server.Port());
        Client client(relay);
        QCOMPARE(client.rc, int(DornResult::Ok));
        DORN_HANDLE h = client.h;

        for (int round = 0; round < 20; ++round) {
            auto dev = NewDevice(QStringLiteral("Door %1").arg(round), QStringLiteral("127.0.0.%1").arg(20 + round));
            QCOMPARE(DornCreateData(h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
            const unsigned id = dev->GetID();
            dev->SetName(QStringLiteral("Door %1 renamed").arg(round));
            QCOMPARE(DornUpdateDev(h, dev.Get()), int(DornResult::Ok));
            relay.SetFrozen(true);
            const DeviceReads afterUpdate = ReadDevice(h, id);
            relay.SetFrozen(false);
            QCOMPARE(afterUpdate.single, QStringLiteral("Door %1 renamed").arg(round));
            QCOMPARE(afterUpdate.all, QStringLiteral("Door %1 renamed").arg(round));

            QCOMPARE(DornDeleteDev(h, id), int(DornResult::Ok));
            relay.SetFrozen(true);
            const DeviceReads afterDelete = ReadDevice(h, id);
            relay.SetFrozen(false);
            QCOMPARE(afterDelete.single, QString());
            QCOMPARE(afterDelete.all, QString());
        }
    }

    // Another session's create, update and delete reach this one's reads with their notices.
    void readsFollowAnotherSessionsChanges()
    {
        Server server;
        QCOMPARE(server.started, 0);
        Relay relay(server.Port());
        Client first(relay);
        QCOMPARE(first.rc, int(DornResult::Ok));
        Client second(relay);
        QCOMPARE(second.rc, int(DornResult::Ok));

        auto dev = NewDevice(QStringLiteral("Yard"), QStringLiteral("127.0.0.50"));
        QCOMPARE(DornCreateData(second.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
        const unsigned devId = dev->GetID();
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        channels->Add(NewChannel(devId, 1, QStringLiteral("Yard 1")).Get());
        QCOMPARE(DornBatchAddChn(second.h, channels.Get(), false), int(DornResult::Ok));
        const unsigned chnId = channels->GetDataByIndex(0)->GetID();
        QVERIFY(first.notices.WaitFor(VMSNotice::Code(VMSCategory::Channel, VMSNotice::Added), VMSType::Channel, chnId));
        relay.SetFrozen(true);
        QCOMPARE(ReadDevice(first.h, devId).single, QStringLiteral("Yard"));
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornGetVideoChnList(first.h, devId, list.Get()), 1);
        relay.SetFrozen(false);

        dev->SetName(QStringLiteral("Back yard"));
        QCOMPARE(DornUpdateDev(second.h, dev.Get()), int(DornResult::Ok));
        const unsigned changed = VMSNotice::Code(VMSCategory::Device, VMSNotice::Changed);
        // The device link writes its state too: the notice that carries the new name.
        QVERIFY(first.notices.WaitFor(changed, VMSType::Device, devId, [](const IVMSData* d) {
            return static_cast<const IVMSDataDEV*>(d)->GetName() == QStringLiteral("Back yard");
        }));
        relay.SetFrozen(true);
        const DeviceReads renamed = ReadDevice(first.h, devId);
        relay.SetFrozen(false);
        QCOMPARE(renamed.single, QStringLiteral("Back yard"));
        QCOMPARE(renamed.typed, QStringLiteral("Back yard"));
        QCOMPARE(renamed.all, QStringLiteral("Back yard"));

        // Deleting the device takes its channels with it, each with its notice.
        QCOMPARE(DornDeleteDev(second.h, devId), int(DornResult::Ok));
        QVERIFY(first.notices.WaitFor(VMSNotice::Code(VMSCategory::Channel, VMSNotice::Removed), VMSType::Channel, chnId));
        QVERIFY(first.notices.WaitFor(VMSNotice::Code(VMSCategory::Device, VMSNotice::Removed), VMSType::Device, devId));
        relay.SetFrozen(true);
        const DeviceReads gone = ReadDevice(first.h, devId);
        auto none = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int left = DornGetVideoChnList(first.h, devId, none.Get());
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        const int chnRc = DornGetChn(first.h, chnId, chn.Get());
        relay.SetFrozen(false);
        QCOMPARE(gone.single, QString());
        QCOMPARE(gone.all, QString());
        QCOMPARE(left, 0);
        QCOMPARE(chnRc, int(DornResult::NotFound));
    }

    // Reads on several threads while another session's changes arrive: each read sees one
    // whole state of the object, and once the last notice is in, every thread reads the last.
    void readsOnManyThreadsWhileChangesArrive()
    {
        Server server;
        QCOMPARE(server.started, 0);
        Relay relay(server.Port());
        Client reader(relay);
        QCOMPARE(reader.rc, int(DornResult::Ok));
        Client writer(relay);
        QCOMPARE(writer.rc, int(DornResult::Ok));

        auto dev = NewDevice(QStringLiteral("Round 0"), QStringLiteral("127.0.0.80"));
        QCOMPARE(DornCreateData(writer.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
        const unsigned devId = dev->GetID();
        QVERIFY(reader.notices.WaitFor(VMSNotice::Code(VMSCategory::Device, VMSNotice::Added), VMSType::Device, devId));

        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::atomic<int> reads{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                while (!stop) {
                    auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                    if (DornGetDev(reader.h, devId, d.Get()) == DornResult::Ok &&
                        !d->GetName().startsWith(QLatin1String("Round ")))
                        ++torn;
                    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
                    DornBatchGetDev(reader.h, all.Get());
                    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
                    DornGetVideoChnList(reader.h, devId, channels.Get());
                    ++reads;
                }
            });
        }
        constexpr int Rounds = 30;
        for (int round = 1; round <= Rounds; ++round) {
            dev->SetName(QStringLiteral("Round %1").arg(round));
            QCOMPARE(DornUpdateDev(writer.h, dev.Get()), int(DornResult::Ok));
            auto chn = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            chn->Add(NewChannel(devId, round, QStringLiteral("C %1").arg(round)).Get());
            QCOMPARE(DornBatchAddChn(writer.h, chn.Get(), false), int(DornResult::Ok));
        }
        const QString last = QStringLiteral("Round %1").arg(Rounds);
        QVERIFY(reader.notices.WaitFor(VMSNotice::Code(VMSCategory::Device, VMSNotice::Changed), VMSType::Device, devId,
                                       [&](const IVMSData* d) {
                                           return static_cast<const IVMSDataDEV*>(d)->GetName() == last;
                                       }));
        // The last channel's notice follows the last rename: wait for it as well.
        QVERIFY(DornTest::WaitIdle(writer.h, WaitMs));
        QVERIFY(DornTest::WaitIdle(reader.h, WaitMs));
        stop = true;
        for (std::thread& t : threads)
            t.join();
        QVERIFY(reads > 0);
        QCOMPARE(torn.load(), 0);
        relay.SetFrozen(true);
        const DeviceReads now = ReadDevice(reader.h, devId);
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int count = DornGetVideoChnList(reader.h, devId, channels.Get());
        relay.SetFrozen(false);
        QCOMPARE(now.single, last);
        QCOMPARE(now.all, last);
        QCOMPARE(count, Rounds);
    }

    // Groups are read from what is kept too, their items filled from the kept devices and
    // channels as the server fills them; another session's new group arrives with its notice.
    void groupReadsAnswerFromKeptObjects()
    {
        Server server;
        QCOMPARE(server.started, 0);
        Relay relay(server.Port());
        Client first(relay);
        QCOMPARE(first.rc, int(DornResult::Ok));
        Client second(relay);
        QCOMPARE(second.rc, int(DornResult::Ok));

        auto dev = NewDevice(QStringLiteral("Dock"), QStringLiteral("127.0.0.70"));
        QCOMPARE(DornCreateData(second.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        channels->Add(NewChannel(dev->GetID(), 1, QStringLiteral("Dock 1")).Get());
        QCOMPARE(DornBatchAddChn(second.h, channels.Get(), false), int(DornResult::Ok));
        IVMSData* chn = channels->GetDataByIndex(0);
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Loading"));
        QVERIFY(group->InsertItem(dev.Get(), chn));
        QCOMPARE(DornAddGroup(second.h, group.Get()), int(DornResult::Ok));
        QVERIFY(first.notices.WaitFor(VMSNotice::Code(VMSCategory::Group, VMSNotice::Added), VMSType::Group,
                                      group->GetID()));

        relay.SetFrozen(true);
        QElapsedTimer timer;
        timer.start();
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int listed = DornGetGroupList(first.h, list.Get(), 0);
        auto one = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        const int oneRc = DornGetGroup(first.h, group->GetID(), one.Get());
        const qint64 ms = timer.elapsed();
        relay.SetFrozen(false);

        QVERIFY2(ms < 100, qPrintable(QStringLiteral("the reads took %1 ms").arg(ms)));
        // The default group and the new one, the default first.
        QCOMPARE(listed, 2);
        QCOMPARE(list->GetDataByIndex(0)->GetID(), IVMSDataGRP::DefaultGroupId);
        QCOMPARE(list->GetDataByIndex(1)->GetID(), group->GetID());
        QCOMPARE(oneRc, int(DornResult::Ok));
        QCOMPARE(one->GetName(), QStringLiteral("Loading"));
        QCOMPARE(one->GetVideoItemCount(), 1);
        QCOMPARE(one->GetVideoItemByIndex(0)->GetGroupId(), group->GetID());
        QCOMPARE(one->GetVideoItemByIndex(0)->GetDevId(), dev->GetID());

        QCOMPARE(one->GetVideoItemByIndex(0)->GetDevIP(), QStringLiteral("127.0.0.70"));

        // The items take the device's details as they are now: a device change alone (no
        // change of the group) shows in the group read once its notice is in.
        dev->SetAddress(QStringLiteral("127.0.0.71"));
        QCOMPARE(DornUpdateDev(second.h, dev.Get()), int(DornResult::Ok));
        QVERIFY(first.notices.WaitFor(VMSNotice::Code(VMSCategory::Device, VMSNotice::Changed), VMSType::Device,
                                      dev->GetID(), [](const IVMSData* d) {
                                          return static_cast<const IVMSDataDEV*>(d)->GetAddress() ==
                                                 QStringLiteral("127.0.0.71");
                                      }));
        relay.SetFrozen(true);
        auto again = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        const int againRc = DornGetGroup(first.h, group->GetID(), again.Get());
        relay.SetFrozen(false);
        QCOMPARE(againRc, int(DornResult::Ok));
        QCOMPARE(again->GetVideoItemCount(), 1);
        QCOMPARE(again->GetVideoItemByIndex(0)->GetDevIP(), QStringLiteral("127.0.0.71"));
    }

    void nothingIsKeptAfterTheLogout()
    {
        Server server;
        QCOMPARE(server.started, 0);
        Relay relay(server.Port());
        Client client(relay);
        QCOMPARE(client.rc, int(DornResult::Ok));
        auto dev = NewDevice(QStringLiteral("Hall"), QStringLiteral("127.0.0.60"));
        QCOMPARE(DornCreateData(client.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
        QVERIFY(DornTest::KeptObjectCount(client.h) > 0);

        QCOMPARE(DornUserLogout(client.h, "admin", Password), int(DornResult::Ok));
        QCOMPARE(DornTest::KeptObjectCount(client.h), 0);
        // Reads go to the server again, which holds no session for the handle.
        QVERIFY(!KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(client.h, VMSType::Device, dev->GetID())));
        auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornBatchGetDev(client.h, all.Get()), int(DornResult::NotLoggedIn));

        // A new login keeps the objects of its own session again.
        QCOMPARE(DornUserLogin(client.h, "admin", Password, nullptr), int(DornResult::Ok));
        QVERIFY(DornTest::WaitKeptObjects(client.h, WaitMs));
        QCOMPARE(ReadDevice(client.h, dev->GetID()).single, QStringLiteral("Hall"));
    }
};

QTEST_MAIN(TestPellKeptObjects)
#include "tst_PellKeptObjects.moc"
