// The management server over its loopback connection against the store read in this process.
// 1. Synchronisation of a store of 1,000 devices and 10,000 channels: a fresh handle fetches
//    every device and channel, over the connection to an in-process server, and beside it the
//    same fetch on a handle that reads the rows from the SQLite store itself (same run, same
//    file). Goal: the connection at most 200 ms and 3x the local read.
// 2. One change notice to 16 attached clients: from the create call of one client until all 16
//    clients (the creator included) were told, median and worst of the rounds.
// Usage: bench_server_sync [-r rounds]
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellServer/PellServer.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

constexpr char Password[] = "bench-server-sync1";
constexpr int Devices = 1000;
constexpr int ChannelsPerDevice = 10;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool Fill(const QByteArray& file)
{
    DORN_HANDLE h = nullptr;
    if (DornCreateServer(file.constData(), &h) != DornResult::Ok || DornCreateFirstAdmin(h, Password) != 0 ||
        DornUserLogin(h, "admin", Password, nullptr) != 0)
        return false;
    DornSetDeviceLimit(h, 65536);
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < Devices; ++i) {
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

// Login, then the timed fetch of every device and channel; -1 on failure.
double Sync(const QByteArray& address, int* found)
{
    DORN_HANDLE h = nullptr;
    if (DornCreateServer(address.constData(), &h) != DornResult::Ok ||
        DornUserLogin(h, "admin", Password, nullptr) != 0)
        return -1;
    QElapsedTimer t;
    t.start();
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornSyncronizeData(h, -1, true);
    const int d = DornBatchGetDev(h, devices.Get());
    const int c = DornGetVMSObjectAll(h, VMSType::Channel, channels.Get());
    const double ms = t.nsecsElapsed() / 1e6;
    *found = devices->GetCount() + channels->GetCount();
    DornDeleteServer(h);
    return d >= 0 && c >= 0 ? ms : -1;
}

// The plain baseline: the device and channel rows read from the SQLite file with Qt Sql and
// made into objects, as the store does when it loads them.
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "-r")
            rounds = std::max(1, atoi(argv[i + 1]));
    }
    QTemporaryDir dir;
    const QByteArray file = QDir(dir.path()).filePath(QStringLiteral("dorn.db")).toUtf8();
    DornInitialize();
    PellInitialize();
    if (!Fill(file)) {
        std::fprintf(stderr, "the store could not be filled\n");
        return 1;
    }
    PellSetDataFolder(dir.path().toUtf8().constData());
    PellSetSupportManyDevices(true);
    PELL_HANDLE server = PellCreateServer(0);
    if (PellStartServer(server) < 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const QByteArray address = "127.0.0.1:" + QByteArray::number(PellServerPort(server));

    std::vector<double> raw, local, remote;
    int rawFound = 0, localFound = 0, remoteFound = 0;
    for (int r = 0; r < 5; ++r) {
        raw.push_back(RawRead(file, &rawFound));
        local.push_back(Sync(file, &localFound));
        remote.push_back(Sync(address, &remoteFound));
    }
    const double b = Median(raw), l = Median(local), m = Median(remote);
    std::printf("sync of %d devices and %d channels (median of 5)\n", Devices, Devices * ChannelsPerDevice);
    std::printf("  rows read from SQLite into objects (Qt Sql)   %8.1f ms  (%d objects)\n", b, rawFound);
    std::printf("  store handle in this process (after login)    %8.1f ms  (%d objects)\n", l, localFound);
    std::printf("  over the connection (after login)             %8.1f ms  (%d objects)  %.2fx the rows read, "
                "goal <= 200 ms, <= 3x\n",
                m, remoteFound, b > 0 ? m / b : 0.0);

    // One notice to 16 clients.
    constexpr int Clients = 16;
    std::mutex mutex;
    std::condition_variable wake;
    int told = 0;
    std::vector<DORN_HANDLE> handles(Clients, nullptr);
    std::vector<Waiter> waiters(Clients);
    for (int i = 0; i < Clients; ++i) {
        waiters[i].mutex = &mutex;
        waiters[i].wake = &wake;
        waiters[i].told = &told;
        if (DornCreateServer(address.constData(), &handles[i]) != 0 ||
            DornUserLogin(handles[i], "admin", Password, nullptr) != 0 ||
            DornAttachServer(handles[i], &waiters[i].holder) != 0) {
            std::fprintf(stderr, "client %d could not attach\n", i);
            return 1;
        }
    }
    std::vector<double> spans;
    for (int r = 0; r < rounds; ++r) {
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
            return 1;
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (!wake.wait_for(lock, std::chrono::seconds(30), [&] { return told >= Clients; })) {
            std::fprintf(stderr, "only %d clients were told\n", told);
            return 1;
        }
        spans.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("one device notice to %d clients (%d rounds): median %.1f ms, worst %.1f ms\n", Clients, rounds,
                Median(spans), *std::max_element(spans.begin(), spans.end()));
    for (int i = 0; i < Clients; ++i) {
        DornAttachServer(handles[i], nullptr);
        DornDeleteServer(handles[i]);
    }
    PellStopServer(server);
    PellReleaseServer(server);
    PellInvalidate();
    return 0;
}
