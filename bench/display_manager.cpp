// Sixteen windows of the classic playback page's synchronised-playback manager: a 4 x 4
// playback panel, the recorded sub streams of sixteen simulated channels opened at once and put
// in step, at 1x and at 8x. Printed per speed:
//   spread     the largest difference between the recorded times the windows show at one moment
//              (stamps decoded from the panel's picture every 100 ms), against sixteen windows
//              opened alike without sync (the baseline of this run); goal <= one frame period at
//              1x (40 ms at 25 fps);
//   shown      pictures the engine presented to the windows against the recorded frames due
//              (frame rate x speed x seconds x windows), counted after the sampled seconds over
//              as long again without samples (beside it the figure while sampled); goal >= 95 %
//              on 8 cores;
//   speed      recorded seconds the slowest window advanced per second (the speed reached);
//   stall      the longest lateness of a 1 ms UI-thread timer (the 100 ms samples themselves not
//              counted); goal <= 16 ms.
// Usage: bench_display_manager [-s SECONDS]   (seconds per speed, 20 by default)
#include "BenchSpin.h"
#include "CDisplayManager.h"
#include "VideoPanelPlayback.h"
#include "core/CVMSApplication.h"

#include <KelCore/KelCore.h>
#include <KelCore/KelSearch.h>
#include <KelCore/KelVideoSurface.h>
#include <KelFSBase/KelFSBase.h>
#include <test/DeviceWorldTest.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

extern "C" {
#include <libavutil/log.h>
}

namespace {

const int Windows = 16;
const int Fps = 25;
const char* const Password = "bench-dm-pass-1";
qint64 g_day = 0;

CKelTime At(int hour, int minute = 0, int second = 0)
{
    CKelTime t;
    t.SetTimeMS((g_day + hour * 3600 + minute * 60 + second) * 1000);
    return t;
}

using BenchSpin::Spin;
using BenchSpin::SpinUntil;

// Worst lateness of a 1 ms timer on the UI thread; Skip forgets the time up to now (the
// benchmark's own sampling).
class StallMeter
{
public:
    StallMeter()
    {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last - 1000000);
            last = now;
        });
        clock.start();
        tick.start();
    }
    void Skip() { last = clock.nsecsElapsed(); }
    double WorstMs() const { return worst / 1e6; }

private:
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
};

// Recorded milliseconds each window shows, decoded from one grab of the panel; empty unless
// every window shows a recorded picture of its channel.
QVector<qint64> Shown(VideoPanelPlayback& panel)
{
    const QImage shot = panel.grab().toImage();
    QVector<qint64> out;
    for (int i = 0; i < Windows; ++i) {
        QWidget* view = panel.GetPlayerWnd(i);
        if (!view)
            return {};
        const QRect r(view->mapTo(&panel, QPoint(0, 0)), view->size());
        const QImage part = shot.copy(r).scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
        FrameStamp::Stamp s;
        if (!FrameStamp::Decode(part.constBits() + 1, part.width(), part.height(), part.bytesPerLine(), 3, &s) || !s.recorded || s.channel != i + 1)
            return {};
        out.append(s.timeMs);
    }
    return out;
}

qint64 Spread(const QVector<qint64>& t)
{
    return t.isEmpty() ? -1 : *std::max_element(t.begin(), t.end()) - *std::min_element(t.begin(), t.end());
}

qint64 Presented(VideoPanelPlayback& panel)
{
    qint64 n = 0;
    for (int i = 0; i < Windows; ++i)
        if (QWidget* view = panel.GetPlayerWnd(i))
            n += KelVideoSurface::PresentedCount(view);
    return n;
}

struct Figures
{
    double spreadMs = -1, shownRatio = 0, sampledShownRatio = 0, stallMs = 0;
    // Recorded seconds the slowest window advanced per second (the speed reached).
    double rate = 0;
    int samples = 0, missed = 0;
};

// Opens the sixteen windows at 10:00:00, in step or each on its own, plays them at 2^level for
// the given seconds and measures.
Figures Run(const QList<std::shared_ptr<CKelFileDescList>>& files, bool sync, int level, int seconds)
{
    Figures f;
    VideoPanelPlayback panel;
    panel.resize(1280, 720);
    panel.SetGridLayout(4, 4);
    panel.show();
    Spin(200);
    CDisplayManager m(Windows);
    m.SetPanel(&panel);
    for (int i = 0; i < Windows; ++i) {
        m.SetWindowChannel(i, 100 + i, 1, 1, i + 1);
        m.SetWindowFiles(i, new CKelFileDescList(*files[i]));
        CKelTime t = At(10);
        if (m.OpenRecord(i, &t, false, false, nullptr) != 0)
            std::printf("window %d did not open\n", i);
    }
    if (sync) {
        CKelTime t = At(10);
        if (m.SetSync(&t, true) != 0)
            std::printf("sync could not be switched on\n");
        m.SetSpeed(-1, level);
    } else {
        for (int i = 0; i < Windows; ++i) {
            m.SetSelectedWindow(i);
            m.SetSpeed(i, level);
        }
    }
    if (!SpinUntil([&] { return !Shown(panel).isEmpty(); }, 60000))
        std::printf("not every window shows a picture after 60 s\n");
    Spin(1500); // settle

    StallMeter stall;
    const qint64 presentedFrom = Presented(panel);
    QElapsedTimer clock;
    clock.start();
    qint64 worst = 0, firstMin = -1, lastMin = -1;
    QElapsedTimer firstAt;
    qint64 lastAtNs = 0;
    QTimer sampler;
    sampler.setInterval(100);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QVector<qint64> s = Shown(panel);
        ++f.samples;
        if (s.isEmpty()) {
            ++f.missed;
        } else {
            worst = std::max(worst, Spread(s));
            const qint64 low = *std::min_element(s.begin(), s.end());
            if (firstMin < 0) {
                firstMin = low;
                firstAt.start();
            }
            lastMin = low;
            lastAtNs = firstAt.nsecsElapsed();
        }
        stall.Skip();
    });
    sampler.start();
    Spin(seconds * 1000);
    sampler.stop();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const double due = double(Fps) * double(1 << level) * elapsed * Windows;
    f.sampledShownRatio = due > 0 ? 100.0 * double(Presented(panel) - presentedFrom) / due : 0;
    // The pictures shown, counted over as long again without samples: a grab of the panel holds
    // the UI thread for milliseconds, and at 8x the pictures that come for a window meanwhile
    // replace each other unpainted.
    const qint64 quietFrom = Presented(panel);
    clock.restart();
    Spin(seconds * 1000);
    const double quiet = clock.nsecsElapsed() / 1e9;
    const double quietDue = double(Fps) * double(1 << level) * quiet * Windows;
    f.shownRatio = quietDue > 0 ? 100.0 * double(Presented(panel) - quietFrom) / quietDue : 0;
    f.spreadMs = double(worst);
    f.stallMs = stall.WorstMs();
    f.rate = lastAtNs > 0 ? double(lastMin - firstMin) / (lastAtNs / 1e6) : 0;
    for (int i = 0; i < Windows; ++i)
        m.CloseWindow(i, true);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    av_log_set_level(AV_LOG_FATAL);
    int seconds = 20;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            seconds = std::max(1, atoi(argv[++i]));

    DeviceWorldTest::Clear();
    g_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
    KelWorldDevice cam;
    cam.name = QStringLiteral("bench recorder");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QString::fromLatin1(Password);
    cam.subWidth = 320;
    cam.subHeight = 180;
    cam.fps = Fps;
    for (int c = 1; c <= Windows; ++c) {
        KelWorldChannel ch(QStringLiteral("Lane %1").arg(c));
        ch.recordings = {{g_day + 9 * 3600, g_day + 11 * 3600, KelWorldRecordType::Schedule}};
        cam.channels << ch;
    }
    if (DeviceWorldTest::AddDevice(cam) != 0) {
        std::fprintf(stderr, "simulator refused the device\n");
        return 1;
    }
    const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(cam.port).toUtf8();
    QList<std::shared_ptr<CKelFileDescList>> files;
    for (int c = 1; c <= Windows; ++c) {
        IKelFSSearchParam param(1);
        param.SetMediaType(1);
        param.SetRecordType(0xFFFF);
        param.AddChannel(0, c);
        param.SetStreamType(1);
        param.SetTimeS(At(0));
        param.SetTimeE(At(23, 59, 59));
        auto list = std::make_shared<CKelFileDescList>(true);
        if (KelMediaSearch(url.constData(), &param, list.get(), 0, "admin", Password) != 0) {
            std::fprintf(stderr, "record search of channel %d failed\n", c);
            return 1;
        }
        files << list;
    }

    std::printf("16 windows of recorded sub streams (320x180, %d fps), %d s per speed\n", Fps, seconds);
    for (int level : {0, 3}) {
        const Figures alone = Run(files, false, level, seconds);
        Spin(500);
        const Figures step = Run(files, true, level, seconds);
        Spin(500);
        const double period = 1000.0 / Fps;
        std::printf("%dx in step: spread %.0f ms = %.2f frame periods (goal <= 1 at 1x), %.2f x the %.0f ms of 16 windows without sync; "
                    "shown %.1f %% of the frames due (goal >= 95 %%; %.1f %% while sampled); speed reached %.2fx; longest UI stall %.1f ms (goal <= 16); %d of %d samples unread\n",
                    1 << level, step.spreadMs, step.spreadMs / period, alone.spreadMs > 0 ? step.spreadMs / alone.spreadMs : 0.0,
                    alone.spreadMs, step.shownRatio, step.sampledShownRatio, step.rate, step.stallMs, step.missed, step.samples);
        std::printf("%dx without sync: spread %.0f ms, shown %.1f %%, speed reached by the slowest %.2fx, longest UI stall %.1f ms\n",
                    1 << level, alone.spreadMs, alone.shownRatio, alone.rate, alone.stallMs);
        std::fflush(stdout);
    }
    DeviceWorldTest::Clear();
    return 0;
}
