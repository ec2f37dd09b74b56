// Reads of a client logged in to a management server, answered from the objects its session
// keeps, against the same reads sent to the server (the way every read went before), in one run:
// the login, single devices, a device's channels, all devices and all channels of a store of
// 1,000 devices of 10 channels. The server runs in this process on a loopback port.
#include <PellServer/PellServer.h>

#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include "BenchMachine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Starts a server on an empty data folder, fills it through one writer session, then runs the same
// series of reads through fresh sessions with kept objects switched off and on. Measure does one
// such session from login to delete and checks each answer's result code or count. The ids
// gathered while filling the store are what its single reads pick from, so the store must be
// complete before the first Measure. The table sets the two sets of figures side by side, and a
// wrong answer on either side makes the run invalid.
constexpr char Password[] = "bench-kept-only1";
constexpr int Devices = 1000;
constexpr int ChannelsPerDevice = 10;

// Login is one call's time; the other times are averages per call, in the unit the name ends with.
// ok starts true and is cleared by the first read that fails or returns a wrong count.
struct Figures
{
    double loginMs = 0;
    double getDevUs = 0;
    double channelsUs = 0;
    double allDevicesMs = 0;
    double allChannelsMs = 0;
    bool ok = true;
};

// One session's reads; keep: whether its login keeps the session's objects.
Figures Measure(const QByteArray& address, const QVector<unsigned>& ids, bool keep)
{
    Figures f;
    // Set before the login, since that is where a session takes the setting up. It is
    // process-wide, so it is put back to true once the session is deleted.
    DornTest::SetKeepObjects(keep);
    DORN_HANDLE h = nullptr;
    if (DornCreateServer(address.constData(), &h) != DornResult::Ok) {
        f.ok = false;
        return f;
    }
    QElapsedTimer t;
    t.start();
    f.ok = DornUserLogin(h, "admin", Password, nullptr) == DornResult::Ok;
    f.loginMs = t.nsecsElapsed() / 1e6;
    // The same seed in each call makes both ways ask for the same devices in the same order.
    QRandomGenerator random(7);
    constexpr int Singles = 5000;
    t.restart();
    for (int i = 0; i < Singles; ++i) {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // Once ok is false the && skips the remaining calls, so the times after a failure mean
        // nothing; main reports such a run as not valid.
        f.ok = f.ok && DornGetDev(h, ids.at(int(random.bounded(ids.size()))), dev.Get()) == DornResult::Ok;
    }
    // Nanoseconds to microseconds, then per call: 5,000 reads in 50 ms give 50,000 us, or 10 us
    // each.
    f.getDevUs = t.nsecsElapsed() / 1e3 / Singles;
    constexpr int Lists = 1000;
    t.restart();
    for (int i = 0; i < Lists; ++i) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The list calls return a count, so a short or overfull list fails here as well as an
        // error.
        f.ok = f.ok && DornGetVideoChnList(h, ids.at(int(random.bounded(ids.size()))), list.Get()) == ChannelsPerDevice;
    }
    f.channelsUs = t.nsecsElapsed() / 1e3 / Lists;
    constexpr int Wholes = 10;
    t.restart();
    for (int i = 0; i < Wholes; ++i) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        f.ok = f.ok && DornBatchGetDev(h, list.Get()) == Devices;
    }
    f.allDevicesMs = t.nsecsElapsed() / 1e6 / Wholes;
    t.restart();
    for (int i = 0; i < Wholes; ++i) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        f.ok = f.ok && DornGetVMSObjectAll(h, VMSType::Channel, list.Get()) == Devices * ChannelsPerDevice;
    }
    f.allChannelsMs = t.nsecsElapsed() / 1e6 / Wholes;
    DornDeleteServer(h);
    DornTest::SetKeepObjects(true);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Done before the application object and the libraries are set up, so that they start with the
    // temporary home.
    if (!home.isValid() || !BenchMachine::UseHome(home))
        return 1;
    QCoreApplication app(argc, argv);
    PellInitialize();
    DornInitialize();
    QTemporaryDir data;
    PellSetDataFolder(data.path().toUtf8().constData());
    // The server's first user gets this password, and the sessions log in with it, so it has to be
    // set before the server is created and started.
    PellSetDefaultPassword(Password);
    PellSetAutoCreateSupperUser(true);
    PELL_HANDLE server = PellCreateServer(0);
    if (!server || PellStartServer(server) < 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    PellSetDefaultPassword("");
    // The server was created with port 0, so the real port is known only by asking once it runs.
    const QByteArray address = "127.0.0.1:" + QByteArray::number(PellServerPort(server));

    // The store: devices on loopback ports nothing listens on (the device link finds them
    // offline once and leaves them so), each with its channels.
    QVector<unsigned> ids;
    {
        DORN_HANDLE writer = nullptr;
        if (DornCreateServer(address.constData(), &writer) != DornResult::Ok ||
            DornUserLogin(writer, "admin", Password, nullptr) != DornResult::Ok) {
            std::fprintf(stderr, "no session on the server\n");
            return 1;
        }
        auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = 0; i < Devices; ++i) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(QStringLiteral("Device %1").arg(i));
            // Spreads the devices 250 to a group, so that no two share an address. The last two
            // parts are 1 and 1 for device 0, 1 and 250 for device 249, 2 and 1 for device 250,
            // and 4 and 250 for device 999.
            dev->SetAddress(QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250));
            dev->SetIPPort(9);
            devices->Add(dev.Get());
        }
        if (DornCreateData(writer, VMSCategory::Device, devices.Get()) != DornResult::Ok) {
            std::fprintf(stderr, "the devices were not stored\n");
            return 1;
        }
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The ids are read back from the objects just stored, so this loop has to follow
        // DornCreateData. Channel numbers start at 1.
        for (IVMSData* d : devices->GetTable()) {
            ids.append(d->GetID());
            for (int c = 1; c <= ChannelsPerDevice; ++c) {
                auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
                chn->SetDeviceId(d->GetID());
                chn->SetChnIndex(c);
                chn->SetChnName(QStringLiteral("Channel %1").arg(c));
                channels->Add(chn.Get());
            }
        }
        if (DornBatchAddChn(writer, channels.Get(), false) != DornResult::Ok) {
            std::fprintf(stderr, "the channels were not stored\n");
            return 1;
        }
        // The writer's session ends here, before any measuring, so it takes no part in the
        // figures.
        DornDeleteServer(writer);
    }

    const double loadBefore = BenchMachine::LoadAverage();
    // Each way twice, interleaved, so that both see the same machine; the second run counts.
    Figures kept, sent;
    // Each pass overwrites both results, which leaves the first as a warm-up.
    for (int round = 0; round < 2; ++round) {
        sent = Measure(address, ids, false);
        kept = Measure(address, ids, true);
    }
    const double loadAfter = BenchMachine::LoadAverage();
    const int cores = BenchMachine::AllowedCores();

    std::printf("kept reads: %d devices of %d channels, a server on loopback in this process\n", Devices,
                ChannelsPerDevice);
    std::printf("%-28s %12s %12s %8s\n", "", "kept", "to server", "ratio");
    auto row = [](const char* what, double k, double s, const char* unit) {
        // Below 1 means the kept read was faster: 2 ms against 40 ms prints 0.050. A zero time on
        // the server side, as after a failed DornCreateServer, prints 0 rather than dividing by
        // it.
        std::printf("%-28s %9.1f %-2s %9.1f %-2s %8.3f\n", what, k, unit, s, unit, s > 0 ? k / s : 0.0);
    };
    row("login", kept.loginMs, sent.loginMs, "ms");
    row("DornGetDev", kept.getDevUs, sent.getDevUs, "us");
    row("DornGetVideoChnList", kept.channelsUs, sent.channelsUs, "us");
    row("DornBatchGetDev (all)", kept.allDevicesMs, sent.allDevicesMs, "ms");
    row("DornGetVMSObjectAll (chn)", kept.allChannelsMs, sent.allChannelsMs, "ms");
    std::printf("load average %.1f before, %.1f after, %d cores\n", loadBefore, loadAfter, cores);
    // Only wrong reads change the exit code. High load just adds a note: with 8 cores, an average
    // above 4.0 before or after the rounds is enough.
    if (!kept.ok || !sent.ok)
        std::printf("NOT VALID: a read did not give what the store holds\n");
    else if (std::max(loadBefore, loadAfter) > cores / 2.0)
        std::printf("NOT VALID as a figure of an ordinary machine: load over half the cores\n");
    // Stopped before it is released, and while its data folder still exists: data is removed only
    // when main returns.
    PellStopServer(server);
    PellReleaseServer(server);
    return kept.ok && sent.ok ? 0 : 1;
}
