// The management server as its own program (SightServer from the build) over a loopback
// connection, against the same work on the same store file in this process.
// 1. Login, synchronisation and fetch of a store of N devices with 10 channels each: a fresh
//    connection (key exchange), the login, the synchronisation, the fetch of every device and
//    of every channel, each round timed from the connect to the last object; beside it the
//    same calls on a handle of the store file in this process, the password key derivation
//    alone, and the device and channel rows read from the file with Qt Sql. Goals at 1,000 x 10:
//    at most 200 ms in all and at most 40 ms beside the key derivation; linear to 3,000 x 10.
// 2. One change notice to 16 clients attached to the program: from the create call of one
//    client until all 16 clients (the creator included) were told, median and worst of the
//    rounds.
// Usage: bench_server_sync [-n devices]... [-r rounds]   (default -n 1000 -n 3000, 9 rounds)
#include "BenchSimulator.h"
#include "BenchMachine.h"
#include "DornCrypto.h"

#include <DevSimPorts.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {

constexpr char Password[] = "bench-server-sync1";
constexpr int ChannelsPerDevice = 10;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

QString Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

bool Fill(const QByteArray& file, int count)
{
    DORN_HANDLE h = nullptr;
    if (DornCreateServer(file.constData(), &h) != DornResult::Ok || DornCreateFirstAdmin(h, Password) != 0 ||
        DornUserLogin(h, "admin", Password, nullptr) != 0)
        return false;
    DornSetDeviceLimit(h, 65536);
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < count; ++i) {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("device %1").arg(i));
        dev->SetAddress(QStringLiteral("10.%1.%2.1").arg(i / 250).arg(i % 250));
        dev->SetIPPort(37777);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("device-pass"));
        // Disabled: the server's device link leaves them alone.
        dev->SetEnabled(false);
        devices->Add(dev.Get());
    }
    bool ok = DornCreateData(h, 1, devices.Get()) == 0;
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; ok && i < devices->GetCount(); ++i) {
        for (int c = 0; c < ChannelsPerDevice; ++c) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(devices->GetDataByIndex(i)->GetID());
            chn->SetChnIndex(c);
            chn->SetChnName(QStringLiteral("channel %1-%2").arg(i).arg(c));
            channels->Add(chn.Get());
        }
    }
    ok = ok && DornBatchAddChn(h, channels.Get(), false) == 0;
    DornDeleteServer(h);
    return ok;
}

// The server program.
class ServerProgram
{
public:
    ~ServerProgram() { Stop(); }
    bool Start(int port, QString* error)
    {
        QSettings settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                               QStringLiteral("/SightSuite/SightServer.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("PgConfigData/port"), port);
        settings.setValue(QStringLiteral("info/mdev"), true);
        settings.sync();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        m_process.setProcessEnvironment(env);
        // Its warnings (an offscreen tray) are no figures; its debug log has what it did.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(SIGHT_SERVER_PROGRAM), QStringList{QStringLiteral("-s")});
        if (!m_process.waitForStarted(10000)) {
            *error = m_process.errorString();
            return false;
        }
        // Ready once it has written its key for this port and takes connections there.
        const QString pin = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/SightServer/server.pin");
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 30000) {
            if (m_process.state() != QProcess::Running) {
                *error = QStringLiteral("the program ended (code %1)").arg(m_process.exitCode());
                return false;
            }
            QFile f(pin);
            if (f.open(QIODevice::ReadOnly) &&
                QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("port")).toInt() == port) {
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
                if (probe.waitForConnected(1000))
                    return true;
            }
            m_process.waitForFinished(50);
        }
        *error = QStringLiteral("the program did not listen on port %1").arg(port);
        return false;
    }
    // Waits until the program has used under a tenth of a core for half a second (its device
    // link's first round over the store is done); how long that took, -1 if it never did.
    double Settle()
    {
        QElapsedTimer wait;
        wait.start();
        double last = CpuSeconds();
        while (wait.elapsed() < 60000 && m_process.state() == QProcess::Running) {
            QThread::msleep(500);
            const double now = CpuSeconds();
            if (now - last < 0.05)
                return Ms(wait);
            last = now;
        }
        return -1;
    }
    void Stop() { m_process.StopGroup(15000); }

private:
    double CpuSeconds() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        // utime and stime, the 14th and 15th fields, counted after the command's closing parenthesis.
        const QList<QByteArray> fields = f.readAll().split(')').last().trimmed().split(' ');
        return fields.size() > 12 ? (fields.at(11).toDouble() + fields.at(12).toDouble()) / ::sysconf(_SC_CLK_TCK) : 0;
    }
    BenchGroupProcess m_process;
};

struct Round
{
    double connect = 0, login = 0, sync = 0, devices = 0, channels = 0, total = 0;
    int found = 0;
};

// A fresh handle at `address` (the server's host:port, or the store file), the login, the
// synchronisation and the fetch of everything; false on a failure.
bool SyncRound(const QByteArray& address, Round* r)
{
    QElapsedTimer t;
    t.start();
    DORN_HANDLE h = nullptr;
    if (DornCreateServer(address.constData(), &h) != DornResult::Ok)
        return false;
    r->connect = Ms(t);
    bool ok = DornUserLogin(h, "admin", Password, nullptr) == 0;
    r->login = Ms(t) - r->connect;
    ok = ok && DornSyncronizeData(h, -1, true) == 0;
    r->sync = Ms(t) - r->connect - r->login;
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    ok = ok && DornBatchGetDev(h, devices.Get()) >= 0;
    r->devices = Ms(t) - r->connect - r->login - r->sync;
    ok = ok && DornGetVMSObjectAll(h, VMSType::Channel, channels.Get()) >= 0;
    r->total = Ms(t);
    r->channels = r->total - r->connect - r->login - r->sync - r->devices;
    r->found = devices->GetCount() + channels->GetCount();
    DornDeleteServer(h);
    return ok;
}

// The device and channel rows read from the SQLite file with Qt Sql and made into objects, as
// the store does when it loads them.
double RawRead(const QByteArray& file, int* found)
{
    QElapsedTimer t;
    t.start();
    int n = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-raw"));
        db.setDatabaseName(QString::fromUtf8(file));
        if (!db.open())
            return -1;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT type, id, json FROM objects WHERE type IN (%1, %2)")
                        .arg(VMSType::Device)
                        .arg(VMSType::Channel)))
            return -1;
        std::vector<KelRefPtr<IVMSData>> objects;
        while (q.next()) {
            KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(q.value(0).toInt()));
            if (!obj)
                continue;
            obj->FromJson(QJsonDocument::fromJson(q.value(2).toByteArray()).object());
            obj->SetID(q.value(1).toUInt());
            objects.push_back(obj);
        }
        n = int(objects.size());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-raw"));
    *found = n;
    return t.nsecsElapsed() / 1e6;
}

struct Figures
{
    int devices = 0;
    double total = 0, beside = 0;
};

void PrintRounds(const char* what, const std::vector<Round>& rounds, double kdf)
{
    auto median = [&](double Round::*field) {
        std::vector<double> v;
        for (const Round& r : rounds)
            v.push_back(r.*field);
        return Median(v);
    };
    std::printf("  %-34s %7.1f ms  (connect %.1f, login %.1f, sync %.1f, devices %.1f, channels %.1f; "
                "beside the key derivation %.1f ms)  %d objects\n",
                what, median(&Round::total), median(&Round::connect), median(&Round::login), median(&Round::sync),
                median(&Round::devices), median(&Round::channels), median(&Round::total) - kdf,
                rounds.empty() ? 0 : rounds.front().found);
}

struct Waiter
{
    Waiter() : holder(this, &Waiter::On) {}
    static int On(void* context, unsigned code, void*, void*, void*)
    {
        auto* self = static_cast<Waiter*>(context);
        if (code == VMSNotice::Code(VMSCategory::Device, VMSNotice::Added)) {
            std::lock_guard<std::mutex> lock(*self->mutex);
            ++*self->told;
            self->wake->notify_all();
        }
        return 0;
    }
    IKelCallback holder;
    std::mutex* mutex = nullptr;
    std::condition_variable* wake = nullptr;
    int* told = nullptr;
};

bool Notices(const QByteArray& address, int rounds)
{
    constexpr int Clients = 16;
    std::mutex mutex;
    std::condition_variable wake;
    int told = 0;
    std::vector<DORN_HANDLE> handles(Clients, nullptr);
    std::vector<Waiter> waiters(Clients);
    bool ok = true;
    for (int i = 0; ok && i < Clients; ++i) {
        waiters[i].mutex = &mutex;
        waiters[i].wake = &wake;
        waiters[i].told = &told;
        ok = DornCreateServer(address.constData(), &handles[i]) == 0 &&
             DornUserLogin(handles[i], "admin", Password, nullptr) == 0 &&
             DornAttachServer(handles[i], &waiters[i].holder) == 0;
        if (!ok)
            std::fprintf(stderr, "client %d could not attach\n", i);
    }
    std::vector<double> spans;
    for (int r = 0; ok && r < rounds; ++r) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            told = 0;
        }
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("noticed %1").arg(r));
        dev->SetAddress(QStringLiteral("10.200.%1.1").arg(r % 250));
        dev->SetEnabled(false);
        QElapsedTimer t;
        t.start();
        if (DornCreateData(handles[0], 1, dev.Get()) != 0) {
            std::fprintf(stderr, "the create failed\n");
            ok = false;
            break;
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (!wake.wait_for(lock, std::chrono::seconds(30), [&] { return told >= Clients; })) {
            std::fprintf(stderr, "only %d clients were told\n", told);
            ok = false;
            break;
        }
        spans.push_back(Ms(t));
    }
    if (ok)
        std::printf("one device notice to %d clients of the program (%d rounds): median %.1f ms, worst %.1f ms  "
                    "(load %s)\n",
                    Clients, rounds, Median(spans), *std::max_element(spans.begin(), spans.end()),
                    qPrintable(Load()));
    for (int i = 0; i < Clients; ++i) {
        if (!handles[i])
            continue;
        DornAttachServer(handles[i], nullptr);
        DornDeleteServer(handles[i]);
    }
    return ok;
}

// Part 1 for a store of `count` devices in a home of its own; with `notices`, part 2 too.
bool RunSize(int count, int rounds, bool notices, Figures* figures)
{
    QTemporaryDir home;
    if (!home.isValid() || !BenchMachine::UseHome(home)) {
        std::fprintf(stderr, "no home folder for the program\n");
        return false;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/SightServer");
    QDir().mkpath(folder);
    const QByteArray file = QDir(folder).filePath(QStringLiteral("dorn.db")).toUtf8();
    if (!Fill(file, count)) {
        std::fprintf(stderr, "the store could not be filled\n");
        return false;
    }
    const int port = DevSimPorts::Reserve();
    ServerProgram server;
    QString why;
    if (port <= 0 || !server.Start(port, &why)) {
        std::fprintf(stderr, "%s did not start: %s\n", SIGHT_SERVER_PROGRAM, qPrintable(why));
        return false;
    }
    const QByteArray address = "127.0.0.1:" + QByteArray::number(port);
    const double settled = server.Settle();

    std::vector<Round> remote, local;
    std::vector<double> raw, kdf;
    int rawFound = 0;
    const QByteArray salt(DornCrypto::SaltSize, '\x5a');
    // One round of each first, unmeasured: the program and the file are warm for every round.
    for (int r = -1; r < rounds; ++r) {
        Round over, here;
        if (!SyncRound(address, &over) || !SyncRound(file, &here)) {
            std::fprintf(stderr, "a login, sync or fetch failed\n");
            return false;
        }
        QElapsedTimer t;
        t.start();
        DornCrypto::HashPassword(Password, salt, DornCrypto::DefaultIterations);
        const double hash = Ms(t);
        const double read = RawRead(file, &rawFound);
        if (r < 0)
            continue;
        remote.push_back(over);
        local.push_back(here);
        kdf.push_back(hash);
        raw.push_back(read);
    }
    const double k = Median(kdf);
    std::printf("== %d devices x %d channels, median of %d rounds (load %s; the program was at rest %s)\n", count,
                ChannelsPerDevice, rounds, qPrintable(Load()),
                settled < 0 ? "never: NOT VALID" : qPrintable(QStringLiteral("%1 s after it listened").arg(settled / 1000, 0, 'f', 1)));
    std::printf("  %-34s %7.1f ms  (PBKDF2, %d iterations)\n", "password key derivation alone", k,
                DornCrypto::DefaultIterations);
    std::printf("  %-34s %7.1f ms  %d objects\n", "rows read from SQLite (Qt Sql)", Median(raw), rawFound);
    PrintRounds("store file in this process", local, k);
    PrintRounds("over the connection to SightServer", remote, k);
    std::vector<double> totals, localTotals;
    for (size_t i = 0; i < remote.size(); ++i) {
        totals.push_back(remote[i].total);
        localTotals.push_back(local[i].total);
    }
    figures->devices = count;
    figures->total = Median(totals);
    figures->beside = figures->total - k;
    std::printf("  over the connection: %.1f ms (goal <= 200), %.1f ms beside the key derivation (goal <= 40), "
                "%.2fx the store file in this process\n",
                figures->total, figures->beside, figures->total / std::max(0.001, Median(localTotals)));
    std::fflush(stdout);
    const bool ok = !notices || Notices(address, 20);
    server.Stop();
    DevSimPorts::Release(port);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 9;
    std::vector<int> sizes;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "-r")
            rounds = std::max(1, atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "-n")
            sizes.push_back(std::max(1, atoi(argv[++i])));
    }
    if (sizes.empty())
        sizes = {1000, 3000};
    DornInitialize();
    std::vector<Figures> figures;
    for (size_t i = 0; i < sizes.size(); ++i) {
        Figures f;
        if (!RunSize(sizes[i], rounds, i == 0, &f))
            return 1;
        figures.push_back(f);
    }
    for (size_t i = 1; i < figures.size(); ++i) {
        const double size = double(figures[i].devices) / figures[0].devices;
        std::printf("%d against %d devices: %.2fx the time for %.2fx the devices (beside the key derivation "
                    "%.2fx; linear: at most %.2fx)\n",
                    figures[i].devices, figures[0].devices, figures[i].total / figures[0].total, size,
                    figures[i].beside / std::max(0.001, figures[0].beside), size);
    }
    return 0;
}
