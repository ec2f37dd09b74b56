// Decode throughput: frames per second the engine decodes and converts from N players on one
// local 1080p30 H.264 file into cells of a 4 x 4 grid (480 x 270), against `ffmpeg -threads 1 -f null` on the same file times the
// cores; and whether 32 players at normal speed keep full rate. Prints figures and ratios.

#include "TestVideo.h"

#include <KelBase/CKelTime.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr int kFrames = 300;

// Players draw into cells of a 4 x 4 grid of a 1080p screen.
std::vector<std::unique_ptr<QWidget>> g_cells;

KEL_PLAYER OpenPlayer(const QString& file)
{
    g_cells.emplace_back(new QWidget);
    g_cells.back()->resize(480, 270);
    CKelFileDescList list(true);
    auto* d = new CKelFileDesc;
    d->SetUri(CKelString(QStringLiteral("filer://local/type=rec&format=mp4&filename=%1").arg(file)));
    list.Add(d);
    KelRecordGetFileDesc(&list);
    KEL_PLAYER p = nullptr;
    KelPlayerCreate(&p, KelPlayerWindow(g_cells.back().get()), nullptr);
    if (KelPlayerOpenFile(p, &list) != 0) {
        KelPlayerDelete(p);
        return nullptr;
    }
    return p;
}

// Frames per second of n players decoding the whole file as fast as they can.
double EngineFps(const QString& file, int n, int threadsPerDecoder)
{
    KelCoreSettings s = KelCoreGetSettings();
    s.unpacedFiles = true;
    s.decodeThreads = threadsPerDecoder;
    KelCoreSetSettings(s);
    std::vector<KEL_PLAYER> players;
    for (int i = 0; i < n; ++i)
        players.push_back(OpenPlayer(file));
    QElapsedTimer t;
    t.start();
    for (KEL_PLAYER p : players)
        KelPlayerStart(p);
    for (;;) {
        int done = 0;
        for (KEL_PLAYER p : players) {
            unsigned st = 0;
            KelPlayerGetState(p, &st);
            done += (st & 0x20) ? 1 : 0;
        }
        if (done == n)
            break;
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    const double secs = t.elapsed() / 1000.0;
    for (KEL_PLAYER p : players)
        KelPlayerDelete(p);
    g_cells.clear();
    s.unpacedFiles = false;
    s.decodeThreads = 0;
    KelCoreSetSettings(s);
    return n * kFrames / secs;
}

// Fraction of real time that the slowest of n players at normal speed keeps over a few seconds.
double FullRateShare(const QString& file, int n)
{
    std::vector<KEL_PLAYER> players;
    for (int i = 0; i < n; ++i)
        players.push_back(OpenPlayer(file));
    for (KEL_PLAYER p : players)
        KelPlayerStart(p);
    QThread::msleep(1500);
    std::vector<int64_t> first;
    for (KEL_PLAYER p : players) {
        CKelTime t;
        KelPlayerGetPlaybackTime(p, &t);
        first.push_back(t.GetTimeMS());
    }
    QElapsedTimer w;
    w.start();
    QThread::msleep(4000);
    double worst = 1e9;
    for (size_t i = 0; i < players.size(); ++i) {
        CKelTime t;
        KelPlayerGetPlaybackTime(players[i], &t);
        worst = std::min(worst, (t.GetTimeMS() - first[i]) / double(w.elapsed()));
    }
    for (KEL_PLAYER p : players)
        KelPlayerDelete(p);
    g_cells.clear();
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench1080.mp4"));
    TestVideoSpec spec;
    spec.path = file;
    spec.codec = H264OrFallback();
    spec.width = 1920;
    spec.height = 1080;
    spec.fps = 30;
    spec.frames = kFrames;
    spec.gop = 30;
    if (WriteTestVideo(spec) != 0) {
        std::printf("could not write the 1080p test file\n");
        return 1;
    }
    const int cores = QThread::idealThreadCount();
    std::printf("file: 1920x1080 %d frames %s, cores: %d\n", kFrames, qPrintable(spec.codec), cores);

    const double engineOne = EngineFps(file, 1, 1);
    const double engineAll = EngineFps(file, cores, 1);
    std::printf("engine (decode + convert to RGB): 1 player %.0f fps, %d players %.0f fps\n", engineOne, cores, engineAll);

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::printf("ffmpeg program not available: no baseline, engine figures only\n");
    } else {
        // Best of three runs: the program's start-up is part of each.
        double base = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            QProcess::execute(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"), QStringLiteral("1"),
                                       QStringLiteral("-i"), file, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
            base = std::max(base, kFrames / (t.elapsed() / 1000.0));
        }
        std::printf("ffmpeg -threads 1 -f null: %.0f fps, x %d cores = %.0f fps limit\n", base, cores, base * cores);
        std::printf("ratio engine / limit: one player %.2f, all cores %.2f (goal >= 0.60)\n", engineOne / base,
                    engineAll / (base * cores));
        std::printf("1080p30 streams the limit allows: %.0f; the engine: %.0f\n", base * cores / 30, engineAll / 30);
        // The same decoders side by side: what this machine gives when every core decodes.
        std::vector<std::unique_ptr<QProcess>> procs;
        QElapsedTimer p;
        p.start();
        for (int i = 0; i < cores; ++i) {
            procs.emplace_back(new QProcess);
            procs.back()->start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"), QStringLiteral("1"),
                                         QStringLiteral("-i"), file, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        }
        for (auto& proc : procs)
            proc->waitForFinished(-1);
        const double parallel = cores * kFrames / (p.elapsed() / 1000.0);
        std::printf("%d ffmpeg -threads 1 at once: %.0f fps; engine / that: %.2f\n", cores, parallel, engineAll / parallel);
    }
    // From start to the first picture of a local file, best of five.
    double firstMs = 1e9;
    for (int i = 0; i < 5; ++i) {
        KEL_PLAYER p = OpenPlayer(file);
        QElapsedTimer t;
        t.start();
        KelPlayerStart(p);
        CKelTime shown;
        while (KelPlayerGetPlaybackTime(p, &shown) != 0 && t.elapsed() < 5000)
            QThread::usleep(200);
        firstMs = std::min(firstMs, double(t.nsecsElapsed()) / 1e6);
        KelPlayerDelete(p);
        g_cells.clear();
    }
    std::printf("start to first picture (local 1080p file): %.1f ms\n", firstMs);
    const double share = FullRateShare(file, 32);
    std::printf("32 players at normal speed: the slowest keeps %.2f of real time (goal 1.00)\n", share);
    return 0;
}
