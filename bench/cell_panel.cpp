// Live cells of a cell panel at 16 and 64 cells: each video cell plays the sub stream of one
// simulated channel into its render view, as a live cell does. Printed per panel:
//   presented  pictures the cells painted per second (a paint that shows a newer picture than
//              the cell's last one), against the frames the simulator sent them (the frame
//              notices the engine passed to the cells' stream callbacks), as a ratio;
//   stall      the worst lateness of a 1 ms timer on the UI thread while the panel plays.
// The in-process simulator runs in bench mode (pre-encoded loops), so its encoders cost nothing
// while this measures. Goal: >= 99 % presented at 16 cells, >= 95 % at 64, no stall over 16 ms.
// Usage: bench_cell_panel [seconds per panel]
#include "CellPanel.h"
#include "VideoCell.h"

#include <DeviceSimulator.h>
#include <KelBase/CKelTime.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelCore.h>
#include <SightInfra/RenderView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

extern "C" {
#include <libavutil/log.h>
}

namespace {

class BenchCell : public VideoCell
{
public:
    explicit BenchCell(QWidget* parent) : VideoCell(parent) {}
    ~BenchCell() override { Close(); }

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
    qint64 presented = 0;
    int64_t lastShown = -1;

protected:
    void SetupRenderView(INFRA::RenderView* view) override { view->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == GetRenderView(0) && player) {
            CKelTime t;
            if (KelPlayerGetPlaybackTime(player, &t) == 0 && t.GetTimeMS() != lastShown) {
                lastShown = t.GetTimeMS();
                ++presented;
            }
        }
        return VideoCell::eventFilter(watched, event);
    }
};

class BenchPanel : public CellPanel
{
public:
    using CellPanel::CellPanel;
    BenchCell* At(int i) { return static_cast<BenchCell*>(GetCellByIndex(i)); }

protected:
    Cell* CreateCell() override { return new BenchCell(this); }
};

void Run(int cells, const QStringList& subUrls, int seconds)
{
    const int side = cells == 16 ? 4 : 8;
    auto panel = std::make_unique<BenchPanel>();
    panel->resize(1280, 720);
    panel->SetGridLayout(side, side, 1, cells);
    panel->show();
    for (int i = 0; i < cells; ++i)
        panel->At(i)->Open(subUrls.at(i).toLatin1());

    // Until every cell shows pictures (not measured).
    QElapsedTimer warm;
    warm.start();
    auto allPlaying = [&] {
        for (int i = 0; i < cells; ++i) {
            if (panel->At(i)->presented < 3)
                return false;
        }
        return true;
    };
    while (!allPlaying() && warm.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!allPlaying()) {
        int playing = 0;
        for (int i = 0; i < cells; ++i)
            playing += panel->At(i)->presented >= 3 ? 1 : 0;
        std::printf("%2d cells: only %d cells play after 60 s\n", cells, playing);
    }

    QList<qint64> sent0, shown0;
    for (int i = 0; i < cells; ++i) {
        sent0 << panel->At(i)->sent.load();
        shown0 << panel->At(i)->presented;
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
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    tick.stop();
    const double elapsed = clock.nsecsElapsed() / 1e9;

    qint64 sent = 0, shown = 0;
    for (int i = 0; i < cells; ++i) {
        sent += panel->At(i)->sent.load() - sent0.at(i);
        shown += panel->At(i)->presented - shown0.at(i);
    }
    const double ratio = sent > 0 ? double(shown) / double(sent) : 0;
    std::printf("%2d cells: presented %.1f pictures/s, simulator sent %.1f frames/s, ratio %.1f %% (goal >= %d %%); "
                "longest UI stall %.1f ms (goal <= 16 ms)\n",
                cells, shown / elapsed, sent / elapsed, ratio * 100, cells == 16 ? 99 : 95, worst / 1e6);
    std::fflush(stdout);
    for (int i = 0; i < cells; ++i)
        panel->At(i)->Close();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_FATAL);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    DeviceSimulator sim;
    DeviceSimulatorOptions options;
    options.probePort = options.relayPort = options.controlPort = -1;
    options.video.preEncodedSeconds = 4;
    QString error;
    if (!sim.Start(options, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    // Four devices of 16 channels; the sub stream of each channel.
    QStringList subUrls;
    for (int d = 0; d < 4; ++d) {
        KelWorldDevice dev;
        dev.name = QStringLiteral("bench %1").arg(d + 1);
        dev.password = QStringLiteral("bench-pass-1");
        for (int c = 1; c <= 16; ++c)
            dev.channels.append(KelWorldChannel(QStringLiteral("Cam %1").arg(c)));
        if (!sim.AddDevice(dev, &error)) {
            std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
            return 1;
        }
        const QStringList urls = sim.StreamUrls(dev.address, dev.port);
        for (int c = 0; c < 16; ++c)
            subUrls << urls.value(2 * c + 1);
    }
    std::printf("sub streams of simulated channels, %d s per panel\n", seconds);
    Run(16, subUrls, seconds);
    Run(64, subUrls, seconds);
    sim.Stop();
    return 0;
}
