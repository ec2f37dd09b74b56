// Sixteen playback cells in step: a 4 x 4 playback panel plays the recorded sub streams of
// sixteen simulated channels on its one synchronised play task, at 1x and at 4x. Printed:
//   presented  pictures the cells painted (a paint that shows a newer picture than the cell's
//              last one) against the recorded frames that the span played holds (frame rate x
//              speed x seconds x cells), as a ratio; goal >= 95 %;
//   spread     the largest difference between the cells' presented-frame stamps, sampled every
//              50 ms, in frame periods; goal <= 2;
//   seek       time from a synchronised seek until all sixteen cells show the asked second,
//              as a ratio to the same seek of one cell alone measured in this run; goal <= 500 ms.
// BENCH_DETAIL=1 also prints when each cell reached the second.
// Usage: bench_playback_sync [seconds per speed]
#include "PlaybackBench.h"
#include "core/CVMSApplication.h"

#include <SightInfra/RenderView.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const int Cells = 16;
using BenchSpin::Spin;
using BenchSpin::SpinUntil;
using PlaybackBench::At;
using PlaybackBench::Fps;
using PlaybackBench::OpenPanel;
using PlaybackBench::SpanFrom;
using PlaybackBench::Stamps;

// Counts the paints of each cell's picture that show a newer picture.
class PaintCounter : public QObject
{
public:
    struct Watch
    {
        KEL_PLAYER player = nullptr;
        qint64 lastShown = -1;
        qint64 presented = 0;
    };
    QHash<QObject*, Watch> views;

    void Add(QObject* view, KEL_PLAYER player)
    {
        views.insert(view, Watch{player, -1, 0});
        view->installEventFilter(this);
    }
    qint64 Total() const
    {
        qint64 n = 0;
        for (const Watch& w : views)
            n += w.presented;
        return n;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto it = views.find(watched);
            CKelTime t;
            if (it != views.end() && KelPlayerGetPlaybackTime(it->player, &t) == 0 && t.GetTimeMS() != it->lastShown) {
                it->lastShown = t.GetTimeMS();
                ++it->presented;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Milliseconds from the seek until every cell shows the asked second.
qint64 TimeSeek(PlaybackCellPanel& panel, int n, int second, int speed = 1)
{
    // "The second" passes faster at a higher speed.
    const qint64 at = At(second).GetTimeMS(), window = 1000LL * std::max(1, speed);
    QElapsedTimer t;
    t.start();
    panel.SeekTime(0, At(second));
    QVector<qint64> firstAt(n, -1);
    const bool ok = SpinUntil([&] {
        const QVector<qint64> s = Stamps(panel, n);
        if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
            for (int i = 0; i < s.size(); ++i)
                if (firstAt[i] < 0 && s[i] >= at && s[i] < at + window)
                    firstAt[i] = t.elapsed();
        return !s.isEmpty() && std::all_of(s.begin(), s.end(), [at, window](qint64 v) { return v >= at && v < at + window; });
    }, 20000);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        for (int i = 0; i < n; ++i)
            std::printf("  cell %d at the second after %lld ms\n", i, static_cast<long long>(firstAt[i]));
    return ok ? t.elapsed() : -1;
}

void Measure(PlaybackCellPanel& panel, int speed, int seconds, int seekSecond, qint64 oneCellSeekMs)
{
    panel.SetSpeed(0, speed);
    const qint64 seekMs = TimeSeek(panel, Cells, seekSecond, speed);
    Spin(1000); // settle after the seek

    PaintCounter counter;
    for (int i = 0; i < Cells; ++i) {
        PlaybackCell* cell = panel.PlaybackCellAt(i);
        counter.Add(cell->GetRenderView(0), cell->Controller()->Player());
    }
    qint64 worstSpread = 0;
    QTimer sampler;
    sampler.setInterval(50);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QVector<qint64> s = Stamps(panel, Cells);
        if (!s.isEmpty())
            worstSpread = std::max(worstSpread, *std::max_element(s.begin(), s.end()) - *std::min_element(s.begin(), s.end()));
    });
    QElapsedTimer clock;
    clock.start();
    sampler.start();
    Spin(seconds * 1000);
    sampler.stop();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const double recorded = double(Fps) * speed * elapsed * Cells;
    const qint64 shown = counter.Total();
    const double period = 1000.0 / Fps;
    std::printf("%dx: presented %lld of %.0f recorded frames, ratio %.1f %% (goal >= 95 %%); largest spread %.1f frame "
                "periods (goal <= 2); sync seek %lld ms, %.2f x one cell's %lld ms (goal <= 500 ms)\n",
                speed, static_cast<long long>(shown), recorded, recorded > 0 ? 100.0 * shown / recorded : 0.0,
                worstSpread / period, static_cast<long long>(seekMs),
                oneCellSeekMs > 0 ? double(seekMs) / double(oneCellSeekMs) : 0.0, static_cast<long long>(oneCellSeekMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    PlaybackBench::UseOffscreen();
    CVMSApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    PlaybackBench::Run run("Bench-Playback-Sync-1", Cells);
    const unsigned devId = run.devId;
    if (!devId)
        return 1;

    std::printf("16 synchronised playback cells of recorded sub streams (320x180, %d fps), %d s per speed\n", Fps, seconds);
    // The baseline: one cell alone seeks to a second of its span.
    qint64 oneCell = -1;
    {
        auto single = OpenPanel(1, devId, 1);
        Spin(500);
        oneCell = TimeSeek(*single, 1, SpanFrom + 1800);
    }
    Spin(500);
    auto panel = OpenPanel(4, devId, 1);
    CKelTime position;
    panel->GetPlayerStatus(0, position);
    if (panel->SetSyncPlay(&position, true) != 0)
        std::printf("sync could not be switched on\n");
    Measure(*panel, 1, seconds, SpanFrom + 1200, oneCell);
    Measure(*panel, 4, seconds, SpanFrom + 2400, oneCell);
    panel.reset();
    Spin(500);
    return 0;
}
