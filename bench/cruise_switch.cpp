// Cruise switching on the UI thread: the longest stall of a tick that switches every window of a
// 16- and a 64-window cruise, against closing and opening the same channels directly in the same
// panel. Prints both and their ratio (goal: at most 1.2, and at most 16 ms at 16 windows).
// A stall is the longer of the switching call itself and the worst lateness of a 1 ms timer on
// the UI thread in the 400 ms after it (the opens' results and first pictures arrive then).

#include "core/CVMSApplication.h"
#include "ptz/CruiseManager.h"
#include "ptz/ICruiseOwner.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VideoPanel.h>
#include <VideoPanelEngine.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Receives the manager's request to close a window and carries it out on the same panel that the
// direct measurement uses, with the same CloseGrid arguments. The panel is not owned and must
// outlive this object.
class Owner : public ICruiseOwner
{
public:
    explicit Owner(INFRA::VideoPanel* p) : panel(p) {}
    void CloseVideoGrid(INFRA::VideoGrid* cell) override
    {
        if (cell)
            panel->CloseGrid(cell->Index(), true);
    }
    INFRA::VideoPanel* panel;
};

// Runs the event loop for at least ms; a handler that is still busy at the deadline makes it
// longer. processEvents returns once nothing is pending, so the loop polls without sleeping and
// due timers fire promptly.
void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Worst lateness of a 1 ms timer on this thread while it runs.
class StallProbe
{
public:
    StallProbe()
    {
        // Qt's default coarse timers may shift a timeout, which would be counted here as lateness.
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            // Times are in nanoseconds and the expected 1 ms period is taken off: ticks 6 ms apart
            // count as 5 ms late. An early tick gives a negative value and leaves worst alone.
            worst = std::max(worst, now - last - 1000000);
            last = now;
        });
    }
    void Start()
    {
        clock.start();
        // The clock has just restarted, so the first tick is measured from this call.
        last = 0;
        worst = 0;
        tick.start();
    }
    double WorstMs()
    {
        tick.stop();
        return worst / 1e6;
    }

private:
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
};

// The stall of one switch: the call, then what it left for the UI thread. BENCH_DETAIL=1 prints
// both parts of every switch.
template <typename Fn>
double MeasureSwitch(const char* what, Fn fn)
{
    StallProbe probe;
    QElapsedTimer t;
    t.start();
    fn();
    const double call = t.nsecsElapsed() / 1e6;
    // Started only after fn has returned, so the time of the call is not counted again as
    // lateness.
    probe.Start();
    Pump(400);
    const double after = probe.WorstMs();
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::printf("   %s: the call %.2f ms, the worst lateness after it %.2f ms\n", what, call, after);
    // The two parts are alternatives, not a sum: a 3 ms call followed by 7 ms of lateness gives 7
    // ms.
    return std::max(call, after);
}

struct Result
{
    // Both figures are the worst of their rounds in milliseconds, not a mean or median.
    double cruiseMs = 0;
    double directMs = 0;
};

// Measures the cruise first, empties the panel, then measures the direct switches in it. The keys
// of chn and urls must run from 1 to chn.size() without gaps, because channel indexes are computed
// from that size.
Result Run(DORN_HANDLE h, unsigned devId, const QHash<int, unsigned>& chn, const QHash<int, QByteArray>& urls, int side)
{
    const int windows = side * side;
    INFRA::VideoPanel panel;
    panel.resize(1280, 720);
    panel.SetGridLayout(side, side);
    for (int i = 0; i < windows; ++i)
        panel.GetIndexGrid(i, true);
    panel.show();
    Owner owner(&panel);
    CruiseManager mgr;
    mgr.SetOwner(&owner);
    mgr.SetVideoPanel(&panel);
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    unsigned id = 1;
    for (int w = 0; w < windows; ++w) {
        for (int k = 0; k < 2; ++k) {
            // Two neighbouring channels per window: window 3 gets 7 and 8. With 32 channels, 16
            // windows use each one once; with 64 windows the numbering wraps, so window 16 starts
            // again at 1.
            const int index = (w * 2 + k) % chn.size() + 1;
            auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
            c->SetID(id++);
            c->SetChnIndex(unsigned(index));
            c->SetChnID(chn.value(index));
            c->SetDevID(devId);
            c->SetGridNumber(unsigned(w));
            c->SetTimeInterval(0);
            c->SetStreamType(2);
            task->InsertChannel(c.Get());
        }
    }
    mgr.SetTask(task.Get());
    mgr.State().running = 1;
    mgr.State().mode = 3;
    mgr.OnExecuteTask();
    // From here on a switch happens only when the measurement calls CruiseGridTimeOut; a tick of
    // the manager's own timer inside Pump would add an unmeasured one.
    mgr.GetTimer()->stop();
    // Lets the work of the first opens drain before the first measured round.
    Pump(1100);
    Result r;
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round)
        r.cruiseMs = std::max(r.cruiseMs, MeasureSwitch("cruise tick", [&] { mgr.CruiseGridTimeOut(); }));
    mgr.CloseAllCruise();
    panel.ClosePanel();
    // Gives the closes time to finish, so that their events do not count against the direct
    // rounds.
    Pump(300);
    for (int round = 0; round < rounds; ++round) {
        r.directMs = std::max(r.directMs, MeasureSwitch("direct", [&] {
            for (int w = 0; w < windows; ++w) {
                // Same pairs as in the cruise task. The rounds alternate, so window 3 opens 7,
                // then 8, then 7, and each round really changes the channel.
                const int index = (w * 2 + round % 2) % chn.size() + 1;
                panel.CloseGrid(w, true);
                panel.GetIndexGrid(w, false)->PlayLive(urls.value(index));
            }
        }));
    }
    panel.ClosePanel();
    Pump(300);
    (void)h;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, since Qt picks its platform plugin when that is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    CVMSApplication app(argc, argv);
    DornTestStore store("Cruise-Bench-Phrase9");
    if (!store.ok())
        return 1;
    app.SetServerHandle(store.h);
    KelWorldDevice cam;
    cam.name = QStringLiteral("Bench recorder");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QStringLiteral("bench-pass-1");
    cam.mainWidth = cam.subWidth = 320;
    cam.mainHeight = cam.subHeight = 180;
    cam.fps = 5;
    // 32 channels are exactly two for each of 16 windows.
    for (int i = 1; i <= 32; ++i)
        cam.channels << KelWorldChannel(QStringLiteral("Cam %1").arg(i));
    if (DeviceWorldTest::AddDevice(cam) != 0)
        return 1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    if (DornCreateData(store.h, VMSCategory::Device, dev.Get()) != 0)
        return 1;
    if (!DornTest::WaitDeviceState(store.h, dev->GetID(), 28, 0, 20000))
        return 1;
    QHash<int, unsigned> chn;
    QHash<int, QByteArray> urls;
    // Asks up to 100 times, 100 ms apart, until all 32 channels are listed. Both hashes are keyed
    // by channel index, so a repeated answer overwrites entries instead of adding to them.
    for (int tries = 0; tries < 100 && chn.size() < 32; ++tries) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(store.h, dev->GetID(), list.Get());
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* c = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i));
            chn.insert(c->GetChnIndex(), c->GetID());
            CKelUrl url(c->GetStreamURL(1).toUtf8().constData());
            // PlayLive is given nothing but the URL, so the login has to be part of it.
            url.SetUser("admin", cam.password.toUtf8().constData());
            urls.insert(c->GetChnIndex(), QByteArray(url.GetURLFull().GetBuffer()));
        }
        QThread::msleep(100);
    }
    // Installed before Run creates its first panel.
    MediaHelper::InstallVideoPanelEngine();
    std::printf("%d channels ready\n", int(chn.size()));
    // Sides of 4 and 8 give 16 and 64 windows; the 16 ms goal is printed for the smaller layout
    // only.
    for (int side : {4, 8}) {
        const Result r = Run(store.h, dev->GetID(), chn, urls, side);
        std::printf("cruise tick, %d windows: longest UI stall %.2f ms%s; direct open in the same panel %.2f ms; "
                    "ratio %.2f (goal <= 1.2)\n",
                    side * side, r.cruiseMs, side == 4 ? " (goal <= 16 ms)" : "", r.directMs,
                    r.directMs > 0 ? r.cruiseMs / r.directMs : 0.0);
    }
    // The application drops the handle while the store still exists; the store is destroyed on
    // return.
    app.SetServerHandle(nullptr);
    return 0;
}
