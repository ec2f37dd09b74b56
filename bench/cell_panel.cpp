// Live cells of a cell panel at 16 and 64 cells, opened the way the live page opens channels:
// the devices stored in the client's store, their channel records made by the device link once it
// has logged in, and each cell opened from its channel record (PreviewCellPanel::OpenChannels:
// the cell's controller looks the record up, builds the address and opens the sub stream on an
// opening worker). Beside it, in the same run on the same streams, the baseline: bare video cells
// whose players open the sub stream's URL directly. Printed per panel and path:
//   open       from the open call until each cell painted its first picture (median and last);
//   presented  pictures the render views painted per second against the frames the engine passed
//              to the cells, as a ratio;
//   stall      the worst lateness of a 1 ms timer on the UI thread while the panel plays.
// The in-process simulator runs in bench mode (pre-encoded loops), so its encoders cost nothing
// while this measures. Goal: >= 99 % presented at 16 cells, >= 95 % at 64, no stall over 16 ms,
// the channel-record open no slower than 1.1 x the URL open. A run where a cell never played, or
// the machine was loaded past the cores this process may use, is marked not valid.
// Usage: bench_cell_panel [seconds per panel]
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "CellPanel.h"
#include "VideoCell.h"
#include "core/CVMSApplication.h"

#include "BenchLive.h"
#include "BenchMachine.h"
#include "BenchSimulator.h"
#include "BenchSpin.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/RenderView.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

using BenchSpin::RunUntil;

qint64 Presented(const VideoCell* cell)
{
    INFRA::RenderView* v = cell->GetRenderView(0);
    return v ? SightInfraTest::PresentedFrames(v) : 0;
}

// The baseline: a bare video cell whose player opens the stream's URL on a pool thread.
class UrlCell : public VideoCell
{
public:
    explicit UrlCell(QWidget* parent) : VideoCell(parent) {}
    ~UrlCell() override { Close(); }

    void Open(const QByteArray& url)
    {
        EnsureRenderViews(false);
        LayoutRenderViews();
        KelPlayerCreate(&player, KelPlayerWindow(GetRenderView(0)), nullptr);
        KelPlayerAttachStream(player, GetStreamCallback(), &IKelCallback::OnSignal);
        KEL_PLAYER p = player;
        opening = QtConcurrent::run([p, url] { return KelPlayerOpen(p, url.constData(), 1) == 0 && KelPlayerStart(p) == 0; });
    }
    void Close()
    {
        opening.waitForFinished();
        if (player) {
            KelPlayerDetachStream(player, GetStreamCallback(), &IKelCallback::OnSignal);
            KelPlayerDelete(player);
            player = nullptr;
        }
    }
    int OnStreamMessage(void*, unsigned code, void*) override
    {
        if (code == KelNotice::Frame)
            ++sent;
        return 0;
    }

    KEL_PLAYER player = nullptr;
    QFuture<bool> opening;
    std::atomic<qint64> sent{0};
};

class UrlPanel : public CellPanel
{
public:
    using CellPanel::CellPanel;
    UrlCell* At(int i) { return static_cast<UrlCell*>(GetCellByIndex(i)); }

protected:
    Cell* CreateCell() override { return new UrlCell(this); }
};

using BenchLive::Channel;
using BenchLive::Median;
using RecordPanel = BenchLive::CountingPanel;

struct Result
{
    int playing = 0;
    double medianFirstMs = 0, lastFirstMs = 0;
    double shownPerSecond = 0, sentPerSecond = 0, ratio = 0, stallMs = 0;
};

// Opens the panel's cells (open), then plays them for the given seconds and measures.
template <class Panel>
Result Measure(Panel* panel, int cells, int seconds, const std::function<void()>& open)
{
    Result r;
    QVector<double> first(cells, -1);
    QElapsedTimer opened;
    opened.start();
    open();
    RunUntil(
        [&] {
            for (int i = 0; i < cells; ++i) {
                if (first[i] < 0 && Presented(panel->At(i)) > 0) {
                    first[i] = opened.nsecsElapsed() / 1e6;
                    ++r.playing;
                }
            }
            return r.playing == cells;
        },
        60000);
    if (r.playing < cells)
        return r;
    r.medianFirstMs = Median(first);
    r.lastFirstMs = *std::max_element(first.begin(), first.end());
    BenchSpin::Idle(1000);

    QVector<qint64> sent0(cells), shown0(cells);
    for (int i = 0; i < cells; ++i) {
        sent0[i] = panel->At(i)->sent.load();
        shown0[i] = Presented(panel->At(i));
    }
    QElapsedTimer clock;
    qint64 lastTick = 0, worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - lastTick - 1000000);
        lastTick = now;
    });
    clock.start();
    tick.start();
    BenchSpin::Idle(seconds * 1000);
    tick.stop();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    qint64 sent = 0, shown = 0;
    for (int i = 0; i < cells; ++i) {
        sent += panel->At(i)->sent.load() - sent0.at(i);
        shown += Presented(panel->At(i)) - shown0.at(i);
    }
    r.shownPerSecond = shown / elapsed;
    r.sentPerSecond = sent / elapsed;
    r.ratio = sent > 0 ? double(shown) / double(sent) : 0;
    r.stallMs = worst / 1e6;
    return r;
}

void Print(const char* path, int cells, const Result& r)
{
    if (r.playing < cells) {
        std::printf("%2d cells %-15s only %d cells play after 60 s (not valid)\n", cells, path, r.playing);
        return;
    }
    std::printf("%2d cells %-15s open: median first picture %.0f ms, last %.0f ms; presented %.1f pictures/s of %.1f "
                "frames/s sent, ratio %.1f %% (goal >= %d %%); longest UI stall while playing %.1f ms (goal <= 16 ms)\n",
                cells, path, r.medianFirstMs, r.lastFirstMs, r.shownPerSecond, r.sentPerSecond, r.ratio * 100,
                cells == 16 ? 99 : 95, r.stallMs);
}

void Run(int cells, const QList<Channel>& channels, int seconds)
{
    const int side = cells == 16 ? 4 : 8;
    const double loadBefore = BenchMachine::LoadAverage();

    Result byUrl, byRecord;
    {
        auto panel = std::make_unique<UrlPanel>();
        panel->resize(1280, 720);
        panel->SetGridLayout(side, side, 1, cells);
        panel->show();
        BenchSpin::Idle(100);
        byUrl = Measure(panel.get(), cells, seconds, [&] {
            for (int i = 0; i < cells; ++i)
                panel->At(i)->Open(channels.at(i).subUrl.toLatin1());
        });
        for (int i = 0; i < cells; ++i)
            panel->At(i)->Close();
    }
    BenchSpin::Idle(500);
    {
        auto panel = std::make_unique<RecordPanel>();
        panel->resize(1280, 720);
        panel->SetGridLayout(side, side, 1, cells);
        panel->show();
        BenchSpin::Idle(100);
        PreviewCellInfos list;
        for (int i = 0; i < cells; ++i)
            list << PreviewCellInfo(0, channels.at(i).devId, channels.at(i).chnId, channels.at(i).index, 2, 2, 0, 1, 0);
        byRecord = Measure(panel.get(), cells, seconds, [&] { panel->OpenChannels(0, list); });
        panel->ResetCells();
        BenchSpin::Idle(300);
    }
    Print("channel records", cells, byRecord);
    Print("URLs (baseline)", cells, byUrl);
    const double load = std::max(loadBefore, BenchMachine::LoadAverage());
    const int cores = BenchMachine::AllowedCores();
    const bool valid = byUrl.playing == cells && byRecord.playing == cells && load <= cores;
    if (byUrl.playing == cells && byRecord.playing == cells)
        std::printf("%2d cells: channel records against URLs: last first picture x%.2f (goal <= 1.1), presented ratio %+.1f points; "
                    "load %.1f on %d cores%s\n",
                    cells, byUrl.lastFirstMs > 0 ? byRecord.lastFirstMs / byUrl.lastFirstMs : 0, (byRecord.ratio - byUrl.ratio) * 100,
                    load, cores, valid ? "" : ": not valid (the machine was loaded past its cores)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    BenchLive::UseOffscreenUnlessSet();
    CVMSApplication app(argc, argv);
    const int seconds = BenchLive::SetUp(argc, argv);
    std::printf("path: simulated devices (in this process, bench mode) -> the client's store and device link -> channel records -> "
                "live cell panel (PreviewCellPanel::OpenChannels, controllers, opening workers, sub streams); baseline: bare "
                "video cells opening the same sub stream URLs; %d s per panel\n",
                seconds);
    std::fflush(stdout);

    // Four devices of 16 channels in the simulator and in the store; the channel records are the
    // device link's, made when it logs in.
    DeviceSimulator sim;
    QList<KelWorldDevice> devices = BenchLive::Devices(4);
    if (!BenchLive::StartInProcess(sim, devices))
        return 1;
    DornTestStore store("bench-cell-panel-1");
    if (!store.ok()) {
        std::fprintf(stderr, "store: %d\n", store.rc);
        return 1;
    }
    CVMSApplication::GetInstance()->SetServerHandle(store.h);
    const QList<Channel> channels =
        BenchLive::StoredChannels(store.h, devices, [&sim](const KelWorldDevice& dev, Channel& c) {
            c.subUrl = sim.StreamUrls(dev.address, dev.port).value(2 * (c.index - 1) + 1);
        });
    if (channels.size() < 64) {
        std::fprintf(stderr, "only %d channel records\n", int(channels.size()));
        return 1;
    }
    // Every stream opened once before anything is measured: the first open of a stream pays
    // for the simulator's start of it, whichever path comes first.
    {
        auto panel = std::make_unique<UrlPanel>();
        panel->resize(1280, 720);
        panel->SetGridLayout(8, 8, 1, 64);
        panel->show();
        Measure(panel.get(), 64, 1, [&] {
            for (int i = 0; i < 64; ++i)
                panel->At(i)->Open(channels.at(i).subUrl.toLatin1());
        });
        for (int i = 0; i < 64; ++i)
            panel->At(i)->Close();
    }
    BenchSpin::Idle(500);
    Run(16, channels, seconds);
    Run(64, channels, seconds);
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    sim.Stop();
    return 0;
}
