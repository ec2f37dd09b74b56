// Events at 1,000 a second on the whole path, with the programs as the README starts them from
// the build (build/bin): simulated devices (the DeviceSimulator program) -> SightEvents, which
// reads the devices' events -> SightServer, whose client connection carries the event feed ->
// a client logged in to SightServer over loopback, attached to the feed as SightClient is.
// Printed: the events the devices sent, those the client got (lost = the difference once the
// feed has drained, at most 30 s after the last), the backlog at the client (events sent and not
// yet received, sampled every 100 ms: worst and at the end of the sending), and the same for the
// baseline in the same run: a bare subscriber of the same devices in this process, which gets
// every event straight from the devices. A run where the baseline itself lost events or fell
// behind, or the machine was loaded past the cores this process may use, is marked not valid.
//
// With --service the event service alone, in this process on a port of its own, to two
// subscribed clients: 1,000 events a second raised by a management connection for a while, every
// one of them expected at both clients. Prints what was sent and received, the delay from the
// raise to each client (50th and 99th percentile), the same percentiles of a bare loopback echo
// measured in the same run at the same rate, and the ratio of the 99th percentiles. With
// --stalled a third client subscribes and stops reading after its first event: the two others
// must still get every event, the store must keep every one, and the stalled client is to be
// dropped by the service.
//
//   bench_event_service [-s SECONDS] [--service [--stalled]]   (default 60; 30 on the whole path)

#include "BenchMachine.h"
#include "BenchSimulator.h"
#include "PellSetup.h"

#include <DevSimPorts.h>
#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelDevice.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEService.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = 1000;

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sleeps until the n-th tick of the rate after start.
void Pace(qint64 startNs, qint64 n)
{
    const qint64 due = startNs + n * (1000000000LL / Rate);
    for (;;) {
        const qint64 left = due - NowNs();
        if (left <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::nanoseconds(left > 200000 ? left - 100000 : left));
    }
}

double Percentile(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())));
    return double(v[i]) / 1e6;
}

// A bare echo over loopback at the same rate: one line out, the same line back; the round trip.
std::vector<qint64> EchoRun(int seconds)
{
    std::vector<qint64> delays;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof in;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&in), &len) != 0)
        return delays;
    std::thread server([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            ::send(fd, buffer, size_t(n), MSG_NOSIGNAL);
        }
        ::close(fd);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) {
        const qint64 start = NowNs();
        const qint64 total = qint64(seconds) * Rate;
        char line[64];
        std::memset(line, 'x', sizeof line);
        line[sizeof line - 1] = '\n';
        for (qint64 i = 0; i < total; ++i) {
            Pace(start, i);
            const qint64 sent = NowNs();
            ::send(fd, line, sizeof line, MSG_NOSIGNAL);
            size_t got = 0;
            char back[64];
            while (got < sizeof line) {
                const ssize_t n = ::recv(fd, back, sizeof back - got, 0);
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            delays.push_back(NowNs() - sent);
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    server.join();
    ::close(listener);
    return delays;
}

struct Receiver
{
    std::mutex mutex;
    std::vector<qint64> delays;
    std::vector<char> seen;
    std::atomic<qint64> count{0};
    std::atomic<qint64> duplicates{0};
    void On(const QJsonObject& e)
    {
        const qint64 now = NowNs();
        const qint64 seq = e.value(QStringLiteral("benchseq")).toVariant().toLongLong();
        const qint64 sent = e.value(QStringLiteral("benchsent")).toVariant().toLongLong();
        std::lock_guard<std::mutex> lock(mutex);
        if (seq < 0 || seq >= qint64(seen.size()))
            return;
        if (seen[size_t(seq)]) {
            ++duplicates;
            return;
        }
        seen[size_t(seq)] = 1;
        delays.push_back(now - sent);
        ++count;
    }
};

} // namespace

int ServiceOnly(int seconds, bool stalled)
{
    const qint64 total = qint64(seconds) * Rate;

    std::printf("bare loopback echo: %d events/s for %d s\n", Rate, seconds);
    std::fflush(stdout);
    const std::vector<qint64> echo = EchoRun(seconds);

    QTemporaryDir dir;
    PellEInitialize(0);
    const QByteArray pic = (dir.path() + "/pic").toLocal8Bit();
    const QByteArray dbs = (dir.path() + "/dbs").toLocal8Bit();
    // Rows enough for the whole run: nothing is trimmed while measuring.
    PELLE_HANDLE service = PellEStart(0, 65535, 30, quint32(total + 1000), pic.constData(), dbs.constData());
    if (!service) {
        std::fprintf(stderr, "the event service did not start\n");
        return 1;
    }
    const quint16 port = quint16(PellEServicePort(service));
    PellEClient server;
    Receiver a, b;
    a.seen.assign(size_t(total), 0);
    b.seen.assign(size_t(total), 0);
    PellEClient clientA, clientB;
    if (!server.Connect("127.0.0.1", port) || !clientA.Connect("127.0.0.1", port) || !clientB.Connect("127.0.0.1", port))
        return 1;
    clientA.onEvent = [&a](const QJsonObject& e) { a.On(e); };
    clientB.onEvent = [&b](const QJsonObject& e) { b.On(e); };
    // The stalled client's reader waits in its first event until the run is over.
    PellEClient clientC;
    std::mutex stallMutex;
    std::condition_variable stallWake;
    bool released = false;
    std::atomic<qint64> stalledGot{0};
    if (stalled) {
        if (!clientC.Connect("127.0.0.1", port))
            return 1;
        clientC.onEvent = [&](const QJsonObject&) {
            ++stalledGot;
            std::unique_lock<std::mutex> lock(stallMutex);
            stallWake.wait(lock, [&] { return released; });
        };
        if (clientC.Subscribe("bench stalled") != 0)
            return 1;
    }
    const QJsonArray devices{QJsonObject{{"id", 1}, {"name", "bench"}, {"address", "127.0.0.1"}, {"port", 1}, {"type", 0}}};
    if (server.Call("login", QJsonObject{{"role", "server"}, {"devices", devices}}).value("rc").toInt(-1) != 0 ||
        clientA.Subscribe("bench a") != 0 || clientB.Subscribe("bench b") != 0) {
        std::fprintf(stderr, "the bench's connections were refused\n");
        return 1;
    }

    std::printf("event service: %d events/s for %d s to two clients\n", Rate, seconds);
    std::fflush(stdout);
    const qint64 start = NowNs();
    for (qint64 i = 0; i < total; ++i) {
        Pace(start, i);
        // Each event its own source, so that every one is a new row (no start/end pairing).
        QJsonObject e{{"devid", 1}, {"event", 0x3010002}, {"code", 0}, {"srcid", int(i % 64) + 1},
                      {"benchseq", i}, {"benchsent", NowNs()}};
        server.Post(QStringLiteral("raise"), QJsonObject{{"event", e}});
    }
    // What is still on its way: at most 30 s more.
    const qint64 waitUntil = NowNs() + 30LL * 1000000000LL;
    while ((a.count < total || b.count < total) && NowNs() < waitUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const qint64 stored = server.Call("count").value("count").toVariant().toLongLong();
    const double echo50 = Percentile(echo, 50), echo99 = Percentile(echo, 99);
    std::printf("sent %lld, stored %lld, client a %lld (lost %lld), client b %lld (lost %lld), duplicates %lld\n",
                static_cast<long long>(total), static_cast<long long>(stored), static_cast<long long>(a.count.load()),
                static_cast<long long>(total - a.count), static_cast<long long>(b.count.load()),
                static_cast<long long>(total - b.count), static_cast<long long>(a.duplicates + b.duplicates));
    std::vector<qint64> both = a.delays;
    both.insert(both.end(), b.delays.begin(), b.delays.end());
    const double p50 = Percentile(both, 50), p99 = Percentile(both, 99);
    std::printf("delay raise -> client: p50 %.3f ms, p99 %.3f ms\n", p50, p99);
    std::printf("bare loopback echo round trip: p50 %.3f ms, p99 %.3f ms\n", echo50, echo99);
    std::printf("p99 ratio (service / echo): %.1f\n", echo99 > 0 ? p99 / echo99 : 0.0);
    const bool none_lost = a.count == total && b.count == total;
    std::printf("%s\n", none_lost ? "none lost" : "EVENTS LOST");
    if (stalled) {
        {
            std::lock_guard<std::mutex> lock(stallMutex);
            released = true;
        }
        stallWake.notify_all();
        // Its reader reads what the service had sent before it dropped it, then the end.
        const qint64 dropUntil = NowNs() + 10LL * 1000000000LL;
        while (clientC.Connected() && NowNs() < dropUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool dropped = !clientC.Connected();
        // A short run's events may all fit in its queue and socket buffers: then it is kept.
        std::printf("stalled client: %s after %lld events; stored %s\n",
                    dropped ? "dropped" : "kept (this run's events fit in its queue)",
                    static_cast<long long>(stalledGot.load()), stored == total ? "kept pace" : "FELL BEHIND");
        clientC.Close();
    }
    clientA.Close();
    clientB.Close();
    server.Close();
    PellEStop(port);
    PellEInvalidate();
    return none_lost ? 0 : 2;
}

namespace {

constexpr char StorePassword[] = "bench-event-path-1";
constexpr int Devices = 4;

// A program of the build in a process group of its own that ends with this process; ready
// once it takes connections on its port.
class Program
{
public:
    ~Program() { Stop(); }
    bool Start(const QString& path, const QStringList& args, int port, QString* error)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(path, args);
        if (!m_process.waitForStarted(10000)) {
            *error = QStringLiteral("%1: %2").arg(path, m_process.errorString());
            return false;
        }
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 30000) {
            if (m_process.state() != QProcess::Running) {
                *error = QStringLiteral("%1 ended (code %2)").arg(path).arg(m_process.exitCode());
                return false;
            }
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            if (probe.waitForConnected(500))
                return true;
            m_process.waitForFinished(100);
        }
        *error = QStringLiteral("%1 did not listen on port %2").arg(path).arg(port);
        return false;
    }
    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const pid_t pid = pid_t(m_process.processId());
        ::kill(-pid, SIGTERM);
        if (!m_process.waitForFinished(15000)) {
            ::kill(-pid, SIGKILL);
            m_process.waitForFinished(5000);
        }
    }

private:
    class Child : public QProcess
    {
    protected:
        void setupChildProcess() override
        {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        }
    };
    Child m_process;
};

// The client's event feed: every event the feed hands over.
struct Feed
{
    std::atomic<qint64> count{0};
    static int On(void* context, unsigned, void*, void* object, void*)
    {
        if (object)
            ++static_cast<Feed*>(context)->count;
        return 0;
    }
};

// The baseline: one session per device in this process, subscribed to its events.
class BareSubscriber
{
public:
    ~BareSubscriber() { Stop(); }
    bool Start(const QList<KelWorldDevice>& devices)
    {
        for (const KelWorldDevice& d : devices) {
            KEL_DEVICE dev = nullptr;
            if (KelDeviceLoginTo(&dev, QStringLiteral("127.0.0.1"), d.port, QStringLiteral("admin"), d.password, false,
                                 nullptr) != 0 || KelDeviceSubscribe(dev) != 0) {
                KelDeviceClose(dev);
                return false;
            }
            m_threads.emplace_back([this, dev] {
                while (!m_stop) {
                    KelDeviceEvent e;
                    const int rc = KelDeviceWaitEvent(dev, 200, &e);
                    if (rc == 0)
                        ++count;
                    else if (rc != KelDeviceError::TimedOut)
                        break;
                }
                KelDeviceClose(dev);
            });
        }
        return true;
    }
    void Stop()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }
    std::atomic<qint64> count{0};

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// The store with the devices and the local SightEvents' row, as the client's event server page
// makes it: without that row the server hands SightEvents nothing and reads the devices itself.
bool FillStore(const QByteArray& file, const QList<KelWorldDevice>& devices, int eventsPort)
{
    DORN_HANDLE h = nullptr;
    if (DornCreateServer(file.constData(), &h) != DornResult::Ok || DornCreateFirstAdmin(h, StorePassword) != 0 ||
        DornUserLogin(h, "admin", StorePassword, nullptr) != 0)
        return false;
    auto local = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    local->SetName(QStringLiteral("Event Server"));
    local->SetAddress(QStringLiteral("127.0.0.1"));
    local->SetAddressMode(1);
    local->SetIPPort(eventsPort);
    local->SetUser(QStringLiteral("admin"));
    local->SetType(IVMSDataDEV::EventServer);
    local->SetProtocal(QStringLiteral("vesk"));
    local->SetProtocalVS(QStringLiteral("vesk"));
    local->SetGrouped(false);
    local->SetEnableDele(false);
    local->SetEnabled(true);
    local->UpdateDeviceURL();
    bool ok = DornCreateData(h, VMSCategory::Device, local.Get()) == 0;
    for (const KelWorldDevice& d : devices)
        ok = ok && StoreDevice(h, d) != 0;
    DornDeleteServer(h);
    return ok;
}

int WholePath(int seconds)
{
    const QString bin = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin"));
    std::printf("path: DeviceSimulator (%d devices) -> SightEvents -> SightServer -> a client logged in to SightServer, "
                "its event feed; programs from %s; %d events/s for %d s; baseline: a bare subscriber of the same devices "
                "in this process, same run\n",
                Devices, qPrintable(QDir(bin).canonicalPath()), Rate, seconds);
    std::fflush(stdout);
    QTemporaryDir home;
    if (!home.isValid() || !BenchMachine::UseHome(home)) {
        std::fprintf(stderr, "no home folder for the programs\n");
        return 1;
    }

    // The devices, on ports this process holds and hands over to the simulator program.
    QList<KelWorldDevice> devices;
    for (int d = 0; d < Devices; ++d) {
        KelWorldDevice dev;
        dev.name = QStringLiteral("events %1").arg(d + 1);
        dev.password = QStringLiteral("bench-pass-1");
        dev.mainWidth = 320;
        dev.mainHeight = 180;
        dev.subWidth = 160;
        dev.subHeight = 90;
        dev.fps = 5;
        dev.channels.append(KelWorldChannel(QStringLiteral("Door %1").arg(d + 1)));
        for (int* port : {&dev.port, &dev.httpPort, &dev.rtspPort}) {
            if (!(*port = DevSimPorts::Reserve())) {
                std::fprintf(stderr, "no free port\n");
                return 1;
            }
        }
        devices << dev;
    }
    QString error;
    SimulatorProcess simulator;
    if (!simulator.Start(QDir(bin).filePath(QStringLiteral("DeviceSimulator")), devices, 1, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }

    // The management server's store with the devices (assigned to no event server: the local
    // SightEvents reads them), and both programs' ports in their settings.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/SightServer");
    QDir().mkpath(data);
    const int serverPort = DevSimPorts::Reserve(), eventsPort = DevSimPorts::Reserve();
    if (!FillStore(QDir(data).filePath(QStringLiteral("dorn.db")).toUtf8(), devices, eventsPort)) {
        std::fprintf(stderr, "the store could not be filled\n");
        return 1;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/SightSuite");
    {
        QSettings server(config + QStringLiteral("/SightServer.ini"), QSettings::IniFormat);
        server.setValue(QStringLiteral("PgConfigData/port"), serverPort);
        server.setValue(QStringLiteral("info/mdev"), true);
        QSettings events(config + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
        events.setValue(QStringLiteral("port"), eventsPort);
    }
    // SightEvents takes the server's devices only once paired with it: the pairing file that
    // SightServer's configuration page exports, imported as SightEvents' first page imports it.
    PellPairing pairing;
    const QString pairingFile = QDir(home.path()).filePath(QStringLiteral("pairing.xml"));
    if (!PellLoadPairing(PellDefaultDataFolder(), &pairing) ||
        !PellWritePairingFile(pairingFile, pairing, QStringLiteral("127.0.0.1"), quint16(serverPort)) ||
        PellEImportSecurityFile(QFile::encodeName(pairingFile).constData()) != 0) {
        std::fprintf(stderr, "SightEvents could not be paired with SightServer\n");
        return 1;
    }
    Program server, events;
    if (!server.Start(QDir(bin).filePath(QStringLiteral("SightServer")), {QStringLiteral("-s")}, serverPort, &error) ||
        !events.Start(QDir(bin).filePath(QStringLiteral("SightEvents")), {}, eventsPort, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // The client, as SightClient logs in: login, synchronisation, the feed and the device events.
    DORN_HANDLE h = nullptr;
    const QByteArray address = "127.0.0.1:" + QByteArray::number(serverPort);
    Feed feed;
    IKelCallback holder(&feed, &Feed::On);
    if (DornCreateServer(address.constData(), &h) != DornResult::Ok || DornUserLogin(h, "admin", StorePassword, nullptr) != 0 ||
        DornSyncronizeData(h, -1, true) != 0 || DornEVTAttach(h, &holder) != 0 ||
        DornEStartDeviceEvents(DornEVTGetHandle(h)) != 0) {
        std::fprintf(stderr, "the client's login to SightServer failed\n");
        return 1;
    }
    const auto where = [&](const KelWorldDevice& d) { return "127.0.0.1:" + QByteArray::number(d.port); };
    // Until an event of each device has come through (SightEvents has the devices and reads them).
    QElapsedTimer ready;
    ready.start();
    bool live = false;
    while (!live && ready.elapsed() < 90000) {
        const qint64 before = feed.count;
        for (const KelWorldDevice& d : devices)
            simulator.Command("event " + where(d) + " alarm 1");
        const qint64 until = NowNs() + 1000000000LL;
        while (feed.count < before + Devices && NowNs() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        live = feed.count >= before + Devices;
    }
    if (!live) {
        std::fprintf(stderr, "no device event reached the client in 90 s\n");
        return 1;
    }
    BareSubscriber bare;
    if (!bare.Start(devices)) {
        std::fprintf(stderr, "the baseline's subscription failed\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::printf("ready after %.1f s (the first event of every device at the client)\n", ready.elapsed() / 1000.0);
    std::fflush(stdout);

    // What SightEvents hands on: a subscriber of its own, proved with the pairing key.
    PellEClient service;
    std::atomic<qint64> viaService{0};
    service.onEvent = [&viaService](const QJsonObject&) { ++viaService; };
    PellESetClientPairingKey(pairing.key);
    const bool watching = service.Connect(QStringLiteral("127.0.0.1"), quint16(eventsPort)) && service.Subscribe(QStringLiteral("bench")) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const qint64 total = qint64(Rate) * seconds;
    const qint64 feed0 = feed.count, bare0 = bare.count, service0 = viaService;
    const double loadBefore = BenchMachine::LoadAverage();
    const qint64 start = NowNs();
    for (const KelWorldDevice& d : devices) {
        const QByteArray answer = simulator.Command("events " + where(d) + " alarm 1 " + QByteArray::number(Rate / Devices) + " " +
                                                    QByteArray::number(seconds));
        if (!answer.startsWith("ok")) {
            std::fprintf(stderr, "simulator: %s\n", answer.constData());
            return 1;
        }
    }
    qint64 worstClient = 0, worstBare = 0, endClient = 0, endBare = 0;
    while (NowNs() - start < qint64(seconds) * 1000000000LL) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double elapsed = std::min(double(seconds), (NowNs() - start) / 1e9);
        const qint64 sent = std::min(total, qint64(elapsed * Rate));
        endClient = std::max<qint64>(0, sent - (feed.count - feed0));
        endBare = std::max<qint64>(0, sent - (bare.count - bare0));
        worstClient = std::max(worstClient, endClient);
        worstBare = std::max(worstBare, endBare);
    }
    const double load = std::max(loadBefore, BenchMachine::LoadAverage());
    const qint64 drainUntil = NowNs() + 30LL * 1000000000LL;
    while ((feed.count - feed0 < total || bare.count - bare0 < total || (watching && viaService - service0 < total)) &&
           NowNs() < drainUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double drained = (NowNs() - start) / 1e9 - seconds;
    const qint64 client = feed.count - feed0, baseline = bare.count - bare0;
    const qint64 handedOn = viaService - service0;
    service.Close();
    bare.Stop();
    DornEVTDetach(h, &holder);
    DornDeleteServer(h);
    events.Stop();
    server.Stop();
    simulator.Stop();

    std::printf("devices sent %lld events; SightEvents handed on %s of them\n", static_cast<long long>(total),
                watching ? qPrintable(QString::number(handedOn)) : "? (its subscription was refused)");
    std::printf("client via SightEvents and SightServer: got %lld, lost %lld; backlog at the client worst %lld events, "
                "%lld as the devices stopped\n",
                static_cast<long long>(client), static_cast<long long>(std::max<qint64>(0, total - client)),
                static_cast<long long>(worstClient), static_cast<long long>(endClient));
    std::printf("baseline, bare subscriber: got %lld, lost %lld; backlog worst %lld events, %lld as the devices stopped\n",
                static_cast<long long>(baseline), static_cast<long long>(std::max<qint64>(0, total - baseline)),
                static_cast<long long>(worstBare), static_cast<long long>(endBare));
    const int cores = BenchMachine::AllowedCores();
    const bool valid = baseline == total && load <= cores;
    std::printf("drained %.1f s after the devices stopped; load %.1f on %d cores%s\n", drained, load, cores,
                valid ? "" : baseline != total ? ": not valid (the baseline lost events)" : ": not valid (the machine was loaded past its cores)");
    std::printf("%s\n", client == total ? "none lost" : client > total ? "MORE THAN SENT" : "EVENTS LOST");
    return client == total ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 0;
    bool stalled = false, service = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--stalled") == 0)
            stalled = service = true;
        if (std::strcmp(argv[i], "--service") == 0)
            service = true;
    }
    if (service)
        return ServiceOnly(seconds > 0 ? seconds : 60, stalled);
    return WholePath(seconds > 0 ? seconds : 30);
}
