// Seek latency of the playback page's road: a seek posted to the page's seek thread runs the
// panel's SeekTime (and Resume) on that thread after its 1000 ms debounce; measured from that
// call to the first presented frame stamped with the target second, for 20 seeks to random
// recorded seconds, forward and backward, one cell alone and four in step. Printed as median and
// 95th percentile (goal <= 300 ms each) and as a ratio to the engine's start-to-first-frame of
// a cell opened on the same span in this run.
// Usage: bench_playback_seek [seeks]
#include "PlaybackBench.h"
#include "TimeSeekThread.h"
#include "core/CVMSApplication.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

using BenchSpin::Spin;
using BenchSpin::SpinUntil;
using PlaybackBench::At;
using PlaybackBench::Fps;
using PlaybackBench::OpenPanel;
using PlaybackBench::SpanFrom;
using PlaybackBench::SpanTo;
using PlaybackBench::Stamps;

// Milliseconds from the panel's seek call on the seek thread to the first frame of the target
// second in every cell; -1 when it did not come within 20 s.
std::vector<qint64> SeekLatencies(PlaybackCellPanel& panel, int n, bool allCells, int seeks)
{
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> calledAt{-1};
    TimeSeekThread thread([&](const SEEK_TIME& req, CKelTime& before, CKelTime& after) {
        panel.GetPlayerStatus(req.cell, before);
        calledAt = clock.elapsed();
        const int cell = req.allCells ? -1 : req.cell;
        const int r = panel.SeekTime(cell, req.time);
        panel.Resume(cell);
        if (r == 0)
            panel.GetPlayerStatus(req.cell, after);
        return r;
    });
    thread.Start();
    std::vector<qint64> out;
    QRandomGenerator rng(4711);
    int second = SpanFrom + 600;
    for (int i = 0; i < seeks; ++i) {
        // Alternately forward and backward, by 2 to 40 minutes, inside the span.
        const int step = 120 + int(rng.bounded(2280));
        second = (i % 2 == 0) ? std::min(SpanTo - 120, second + step) : std::max(SpanFrom + 60, second - step);
        calledAt = -1;
        thread.PostSeek(0, At(second), allCells);
        const qint64 at = At(second).GetTimeMS();
        qint64 seen = -1;
        SpinUntil([&] {
            const QVector<qint64> s = Stamps(panel, n);
            if (calledAt < 0 || s.isEmpty())
                return false;
            if (std::all_of(s.begin(), s.end(), [at](qint64 v) { return v >= at && v < at + 1000; })) {
                seen = clock.elapsed();
                return true;
            }
            return false;
        }, 20000);
        out.push_back(seen < 0 || calledAt < 0 ? -1 : seen - calledAt);
        Spin(300);
    }
    thread.Stop();
    thread.wait();
    return out;
}

void Print(const char* what, std::vector<qint64> v, qint64 baseline)
{
    const long missed = long(std::count(v.begin(), v.end(), -1));
    v.erase(std::remove(v.begin(), v.end(), -1), v.end());
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        std::printf("%s: no seek landed\n", what);
        return;
    }
    const qint64 median = v[v.size() / 2];
    const qint64 p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    std::printf("%s: median %lld ms, 95th percentile %lld ms (goal <= 300 ms); ratio to start-to-first-frame "
                "%lld ms: %.2f / %.2f; %ld missed\n",
                what, static_cast<long long>(median), static_cast<long long>(p95), static_cast<long long>(baseline),
                baseline > 0 ? double(median) / baseline : 0.0, baseline > 0 ? double(p95) / baseline : 0.0, missed);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    PlaybackBench::UseOffscreen();
    CVMSApplication app(argc, argv);
    const int seeks = argc > 1 ? std::max(2, atoi(argv[1])) : 20;
    PlaybackBench::Run run("Bench-Playback-Seek-1", 4);
    const unsigned devId = run.devId;
    if (!devId)
        return 1;

    std::printf("seek latency of recorded sub streams (320x180, %d fps), %d seeks each\n", Fps, seeks);
    // Baseline: a cell opened on the span, from the open to its first presented frame.
    qint64 firstFrame = -1;
    {
        QElapsedTimer t;
        t.start();
        auto single = OpenPanel(1, devId, 1);
        firstFrame = t.elapsed();
        Spin(500);
        Print("1 cell", SeekLatencies(*single, 1, false, seeks), firstFrame);
    }
    Spin(500);
    {
        auto panel = OpenPanel(2, devId, 1);
        CKelTime position;
        panel->GetPlayerStatus(0, position);
        if (panel->SetSyncPlay(&position, true) != 0)
            std::printf("sync could not be switched on\n");
        Print("4 cells in step", SeekLatencies(*panel, 4, true, seeks), firstFrame);
    }
    Spin(500);
    return 0;
}
