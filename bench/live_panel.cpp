// Live cell panels (the panel of live cells with its channel records, controllers and tasks) at
// 16 (4 x 4) and 64 (8 x 8) cells on 1080p25 simulated channels, the sub stream in the grid.
// Printed, each beside its goal or as a ratio to a baseline taken in the same run:
//   presented    pictures the render views painted against the frames the engine passed to
//                the cells (goal >= 99 % at 16, >= 98 % at 64);
//   stall        the worst lateness of a 1 ms UI-thread timer while the cells open and while they
//                play (goal <= 16 ms each); the UI thread runs its event loop throughout, asleep
//                while nothing is due, as the program's does;
//   first frame  of one cell opened alone, against a bare engine player on the same stream in
//                the same run (goal <= 300 ms);
//   64 at once   each cell's first picture after the panel opened all 64, five runs: of sub
//                streams the last <= 1 s and the median <= 300 ms in every run, of main streams
//                the last <= 2 s; beside each run, 64 bare engine players opened at once on the
//                same streams (each its own thread, as the panel's pool does);
//   CPU          this process's CPU time over wall time, in cores and per cent of the machine
//                (the simulator's own is not counted unless it runs in-process).
// The simulator runs in bench mode (pre-encoded loops), so its encoders cost nothing here, as
// its own program (build/bin/DeviceSimulator) so that its threads do not share this process's
// cores; BENCH_IN_PROCESS=1 runs it inside the bench instead.
// Usage: bench_live_panel [seconds per panel]
#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "core/CVMSApplication.h"

#include "BenchLive.h"
#include "BenchSimulator.h"
#include "BenchSpin.h"

#include <DevSimPorts.h>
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

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QMap>
#include <QPixmap>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <csignal>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using BenchLive::Channel;
using BenchLive::Median;
using BenchPanel = BenchLive::CountingPanel;

// The stream a run opens: 2 sub, 1 main.
struct StreamKind
{
    int stream = 2;
    const char* name = "sub";
    double lastGoalMs = 1000;
    const QString& Url(const Channel& c) const { return stream == 1 ? c.mainUrl : c.subUrl; }
};

// Worst lateness of a 1 ms timer on this thread while it runs, and how much of it the thread
// spent on the CPU (the rest it waited: for a lock, or for a core on a loaded machine).
class StallMeter
{
public:
    StallMeter()
    {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = ThreadCpuNs();
            if (now - last - 1000000 > worst) {
                worst = now - last - 1000000;
                worstAt = last;
                worstCpu = cpu - lastCpu;
            }
            last = now;
            lastCpu = cpu;
        });
        clock.start();
        lastCpu = ThreadCpuNs();
        tick.start();
    }
    double WorstMs() const { return worst / 1e6; }
    // Of the worst stall, the time the UI thread ran.
    double WorstCpuMs() const { return worstCpu / 1e6; }
    // When the worst stall began, in ms after the meter started.
    double WorstAtMs() const { return worstAt / 1e6; }

private:
    static qint64 ThreadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0, worstAt = 0, lastCpu = 0, worstCpu = 0;
};

// While the UI thread's timer is late by more than 8 ms, what the thread is doing, sampled from
// /proc every 2 ms (BENCH_DETAIL=1): R runnable but without a core, S in a system call (its
// number: 202 futex, a lock; 7 poll), counted over the run; while it waits for a core, how many
// of the process's other threads are runnable, by thread name (the engine's players are
// "KelPlayer", the opens run on "Thread (pooled)", the in-process simulator's threads have names
// of their own).
class StallSampler
{
public:
    explicit StallSampler(std::atomic<qint64>* beat) : m_beat(beat)
    {
        m_tid = int(syscall(SYS_gettid));
        m_thread = std::thread([this] {
            QElapsedTimer c;
            c.start();
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const qint64 late = QDateTime::currentMSecsSinceEpoch() - m_beat->load();
                if (late < 8)
                    continue;
                QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(m_tid));
                QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(m_tid));
                QByteArray state = "?", number = "-";
                if (stat.open(QIODevice::ReadOnly)) {
                    const QByteArray t = stat.readAll();
                    const int at = t.lastIndexOf(')');
                    if (at > 0)
                        state = t.mid(at + 2, 1);
                }
                if (call.open(QIODevice::ReadOnly))
                    number = call.readAll().split(' ').value(0).trimmed();
                // Waiting for a core: which of the process's threads are runnable meanwhile.
                QMap<QByteArray, int> others;
                if (state == "R") {
                    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                    for (const QString& task : tasks) {
                        if (task.toInt() == m_tid || task.toInt() == int(syscall(SYS_gettid)))
                            continue;
                        QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(task));
                        if (!f.open(QIODevice::ReadOnly))
                            continue;
                        const QByteArray t = f.readAll();
                        const int open = t.indexOf('('), close = t.lastIndexOf(')');
                        if (open > 0 && close > open && t.mid(close + 2, 1) == "R")
                            ++others[t.mid(open + 1, close - open - 1)];
                    }
                }
                std::lock_guard<std::mutex> l(m_mutex);
                ++m_counts[state + (state == "R" ? QByteArray() : " " + number)];
                for (auto it = others.begin(); it != others.end(); ++it)
                    m_runnable[it.key()] += it.value();
            }
        });
    }
    ~StallSampler()
    {
        m_stop = true;
        m_thread.join();
    }
    void Print()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        std::printf("   UI thread while late (samples):");
        for (auto it = m_counts.begin(); it != m_counts.end(); ++it)
            std::printf(" [%s] %d", it.key().constData(), it.value());
        std::printf("\n");
        const int waiting = m_counts.value("R");
        if (waiting > 0 && !m_runnable.isEmpty()) {
            std::printf("   the process's other threads runnable meanwhile (on average):");
            for (auto it = m_runnable.begin(); it != m_runnable.end(); ++it)
                std::printf(" [%s] %.1f", it.key().constData(), double(it.value()) / waiting);
            std::printf("\n");
        }
    }

private:
    std::atomic<qint64>* m_beat;
    int m_tid = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    QMap<QByteArray, int> m_counts;
    QMap<QByteArray, int> m_runnable; // thread name: runnable in the samples the UI thread waited for a core
};

// Where the UI thread's time goes: each event's delivery, by receiver class and event type
// (BENCH_EVENTS=1), the worst single deliveries printed at the end of a panel's run.
class EventProfile : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const qint64 now = clock.nsecsElapsed();
        if (!lastKey.isEmpty()) {
            const qint64 d = now - last;
            total[lastKey] += d;
            if (d > worst.value(lastKey))
                worst[lastKey] = d;
        }
        lastKey = QByteArray(o->metaObject()->className()) + "/" + QByteArray::number(int(e->type()));
        last = now;
        if (timeline.size() < 200000)
            timeline.append({now, lastKey});
        return false;
    }
    // The events that began within [from, to] ms of the clock.
    void PrintSpan(double from, double to)
    {
        for (int i = 0; i < timeline.size(); ++i) {
            const double at = timeline[i].first / 1e6;
            if (at < from - 2 || at > to)
                continue;
            // A run of one key, summed.
            int j = i;
            while (j + 1 < timeline.size() && timeline[j + 1].second == timeline[i].second)
                ++j;
            const double next = j + 1 < timeline.size() ? timeline[j + 1].first / 1e6 : at;
            std::printf("   %8.2f ms  %-45s x%-4d %6.2f ms to the next\n", at, timeline[i].second.constData(), j - i + 1,
                        next - at);
            i = j;
        }
    }
    QVector<QPair<qint64, QByteArray>> timeline;
    void Print()
    {
        QList<QPair<qint64, QByteArray>> rows;
        for (auto it = total.begin(); it != total.end(); ++it)
            rows.append({it.value(), it.key()});
        std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (int i = 0; i < std::min(12, int(rows.size())); ++i)
            std::printf("   %-50s total %8.1f ms, worst %6.1f ms\n", rows[i].second.constData(), rows[i].first / 1e6,
                        worst.value(rows[i].second) / 1e6);
    }
    QElapsedTimer clock;
    qint64 last = 0;
    QByteArray lastKey;
    QHash<QByteArray, qint64> total, worst;
};

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

using BenchSpin::RunUntil;

void Spin(int ms)
{
    BenchSpin::Idle(ms);
}

PreviewCellInfo Info(const Channel& c, int stream = 2)
{
    return PreviewCellInfo(0, c.devId, c.chnId, c.index, stream, stream, 0, 1, 0);
}

// Milliseconds to the first picture of a bare engine player on the URL (-1: none in 10 s).
double BareFirstFrame(const QString& url)
{
    INFRA::RenderView view;
    view.resize(320, 180);
    view.show();
    KEL_PLAYER player = nullptr;
    QElapsedTimer t;
    t.start();
    KelPlayerCreate(&player, KelPlayerWindow(&view), nullptr);
    double ms = -1;
    if (KelPlayerOpen(player, url.toUtf8().constData(), 0) == 0 && KelPlayerStart(player) == 0) {
        if (RunUntil([&] { return SightInfraTest::PresentedFrames(&view) > 0; }, 10000))
            ms = t.nsecsElapsed() / 1e6;
    }
    KelPlayerDelete(player);
    return ms;
}

// Milliseconds to the first picture of one live cell opened alone (-1: none in 10 s).
double CellFirstFrame(const Channel& c)
{
    BenchPanel panel;
    panel.resize(320, 180);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    Spin(50);
    QElapsedTimer t;
    t.start();
    panel.OpenChannels(0, PreviewCellInfos{Info(c)});
    const double ms = RunUntil([&] { return panel.At(0)->Presented() > 0; }, 10000) ? t.nsecsElapsed() / 1e6 : -1;
    panel.ResetCells();
    return ms;
}

struct OpenRun
{
    QVector<double> first; // each cell's first picture after the open, ms
    double openCallMs = 0;
    double stallMs = 0; // longest UI stall from the open until every cell plays
    double stallCpuMs = 0; // of which the UI thread ran
};

// Opens the panel's cells on the channels and waits for every first picture.
OpenRun OpenAll(BenchPanel* panel, int cells, const QList<Channel>& channels, int stream, EventProfile* profile)
{
    PreviewCellInfos list;
    for (int i = 0; i < cells; ++i)
        list << Info(channels.at(i), stream);
    OpenRun run;
    std::atomic<qint64> beat{QDateTime::currentMSecsSinceEpoch()};
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    heart.setInterval(1);
    QObject::connect(&heart, &QTimer::timeout, [&beat] { beat = QDateTime::currentMSecsSinceEpoch(); });
    heart.start();
    std::unique_ptr<StallSampler> sampler;
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        sampler = std::make_unique<StallSampler>(&beat);
    if (profile)
        profile->timeline.clear(); // this open's events only
    auto stall = std::make_unique<StallMeter>();
    const double offset = profile ? profile->clock.nsecsElapsed() / 1e6 : 0;
    QElapsedTimer opened;
    opened.start();
    panel->OpenChannels(0, list);
    run.openCallMs = opened.nsecsElapsed() / 1e6;
    run.first = QVector<double>(cells, -1);
    int playing = 0;
    RunUntil(
        [&] {
            for (int i = 0; i < cells; ++i) {
                if (run.first[i] < 0 && panel->At(i)->Presented() > 0) {
                    run.first[i] = opened.nsecsElapsed() / 1e6;
                    ++playing;
                }
            }
            return playing == cells;
        },
        60000);
    run.stallMs = stall->WorstMs();
    run.stallCpuMs = stall->WorstCpuMs();
    if (sampler)
        sampler->Print();
    if (profile && qEnvironmentVariableIsSet("BENCH_EVENTS")) {
        std::printf("   open call at %.2f ms; the longest stall while opening:\n", offset);
        profile->PrintSpan(offset + stall->WorstAtMs(), offset + stall->WorstAtMs() + stall->WorstMs() + 1);
    }
    return run;
}

// The machine's load average over the last minute (-1: unknown).
double Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double v = f.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? v : -1;
}

// Each bare engine player's first picture after all of them were opened at once on the
// streams, ms (-1: none in 60 s); the players sit in a grid window of the panel's size.
QVector<double> BareAllAtOnce(int cells, const QList<Channel>& channels, const StreamKind& kind)
{
    const int side = cells <= 16 ? 4 : 8;
    QWidget window;
    window.resize(1280, 720);
    QVector<INFRA::RenderView*> views;
    QVector<KEL_PLAYER> players(cells, nullptr);
    for (int i = 0; i < cells; ++i) {
        auto* v = new INFRA::RenderView(&window);
        v->setGeometry((i % side) * 1280 / side, (i / side) * 720 / side, 1280 / side, 720 / side);
        views << v;
        KelPlayerCreate(&players[i], KelPlayerWindow(v), nullptr);
    }
    window.show();
    Spin(100);
    QVector<double> first(cells, -1);
    std::vector<std::thread> openers;
    QElapsedTimer opened;
    opened.start();
    for (int i = 0; i < cells; ++i) {
        const QByteArray url = kind.Url(channels.at(i)).toUtf8();
        KEL_PLAYER p = players[i];
        openers.emplace_back([p, url] {
            if (KelPlayerOpen(p, url.constData(), 0) == 0)
                KelPlayerStart(p);
        });
    }
    int playing = 0;
    RunUntil(
        [&] {
            for (int i = 0; i < cells; ++i) {
                if (first[i] < 0 && SightInfraTest::PresentedFrames(views[i]) > 0) {
                    first[i] = opened.nsecsElapsed() / 1e6;
                    ++playing;
                }
            }
            return playing == cells;
        },
        60000);
    for (std::thread& t : openers)
        t.join();
    for (KEL_PLAYER p : players)
        KelPlayerDelete(p);
    return first;
}

// runs: how many times the cells are opened (the panel cleared between), each beside bare
// engine players opened at once on the same streams; the last run plays on for the given
// seconds (none: the panel is not played on).
void RunPanel(int cells, const QList<Channel>& channels, int seconds, int runs, const StreamKind& kind = StreamKind())
{
    const int side = cells == 16 ? 4 : 8;
    auto panel = std::make_unique<BenchPanel>();
    panel->resize(1280, 720);
    panel->SetGridLayout(side, side, 1, cells);
    panel->show();
    Spin(100);

    std::unique_ptr<EventProfile> profile;
    if (qEnvironmentVariableIsSet("BENCH_EVENTS")) {
        profile = std::make_unique<EventProfile>();
        profile->clock.start();
        qApp->installEventFilter(profile.get());
    }
    double worstLast = 0, worstOpenStall = 0, worstBareLast = 0, worstBareMedian = 0;
    QVector<double> medians;
    bool allPlayed = true;
    int met = 0;
    for (int r = 0; r < runs; ++r) {
        QVector<double> bare = BareAllAtOnce(cells, channels, kind);
        std::sort(bare.begin(), bare.end());
        Spin(300);
        const OpenRun run = OpenAll(panel.get(), cells, channels, kind.stream, profile.get());
        QVector<double> sorted = run.first;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.first() < 0 || bare.first() < 0) {
            allPlayed = false;
            std::printf("%2d cells (%s), run %d: only %d cells and %d bare players play after 60 s\n", cells, kind.name, r + 1,
                        int(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v >= 0; })),
                        int(std::count_if(bare.begin(), bare.end(), [](double v) { return v >= 0; })));
        } else {
            std::printf("%2d cells (%s), run %d: the open call %.1f ms; first pictures: first %.0f ms, median %.0f ms, last %.0f ms "
                        "(bare players at once: median %.0f ms, last %.0f ms); longest UI stall while opening %.1f ms "
                        "(the UI thread ran %.1f ms of it)\n",
                        cells, kind.name, r + 1, run.openCallMs, sorted.first(), Median(sorted), sorted.last(), Median(bare),
                        bare.last(), run.stallMs, run.stallCpuMs);
            if (sorted.last() <= kind.lastGoalMs && (kind.stream == 1 || Median(sorted) <= 300))
                ++met;
        }
        worstLast = std::max(worstLast, sorted.last());
        worstBareLast = std::max(worstBareLast, bare.last());
        worstBareMedian = std::max(worstBareMedian, Median(bare));
        worstOpenStall = std::max(worstOpenStall, run.stallMs);
        medians << Median(sorted);
        std::fflush(stdout);
        if (r + 1 < runs) {
            panel->ResetCells();
            Spin(500);
        }
    }
    if (allPlayed)
        std::printf("%2d cells (%s), %d runs: the last first picture at worst %.0f ms (goal <= %.0f ms), the median first picture "
                    "at worst %.0f ms (goal %s), goals met in %d of %d runs; bare players at once: last at worst %.0f ms, "
                    "median at worst %.0f ms; longest UI stall while opening %.1f ms (goal <= 16 ms); load %.1f on %d cores\n",
                    cells, kind.name, runs, worstLast, kind.lastGoalMs, *std::max_element(medians.begin(), medians.end()),
                    kind.stream == 1 ? "none" : "<= 300 ms", met, runs, worstBareLast, worstBareMedian, worstOpenStall, Load(),
                    QThread::idealThreadCount());
    if (seconds <= 0) {
        panel->ResetCells();
        Spin(500);
        return;
    }
    Spin(1000);

    auto stall = std::make_unique<StallMeter>();
    QVector<qint64> sent0(cells), shown0(cells);
    for (int i = 0; i < cells; ++i) {
        sent0[i] = panel->At(i)->sent.load();
        shown0[i] = panel->At(i)->Presented();
    }
    const double cpu0 = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds() - cpu0;
    qint64 sent = 0, shown = 0;
    for (int i = 0; i < cells; ++i) {
        sent += panel->At(i)->sent.load() - sent0[i];
        shown += panel->At(i)->Presented() - shown0[i];
    }
    const double ratio = sent > 0 ? double(shown) / double(sent) : 0;
    const int cores = QThread::idealThreadCount();
    std::printf("%2d cells playing: presented %.1f pictures/s of %.1f frames/s sent, ratio %.1f %% (goal >= %d %%); "
                "longest UI stall while playing %.1f ms (goal <= 16 ms; the UI thread ran %.1f ms of it); CPU %.2f cores = %.0f %% of %d\n",
                cells, shown / elapsed, sent / elapsed, ratio * 100, cells == 16 ? 99 : 98, stall->WorstMs(), stall->WorstCpuMs(), cpu / elapsed,
                100.0 * cpu / elapsed / cores, cores);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::printf("   the longest stall while playing began %.0f ms after the play phase began\n", stall->WorstAtMs());
    if (profile) {
        qApp->removeEventFilter(profile.get());
        profile->Print();
        // One cell's paint on its own (its overlay and render view), as the first paint after
        // an open does it for every cell.
        QPixmap pm(panel->At(0)->size());
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 200; ++i)
            panel->At(0)->render(&pm);
        std::printf("   one cell paints in %.0f us\n", t.nsecsElapsed() / 1e3 / 200);
    }
    std::fflush(stdout);
    stall.reset();
    panel->ResetCells();
    Spin(200);
}

} // namespace

int main(int argc, char** argv)
{
    BenchLive::UseOffscreenUnlessSet();
    CVMSApplication app(argc, argv);
    const int seconds = BenchLive::SetUp(argc, argv);

    // The four devices' ports are held here and handed over to the simulator program, which binds
    // them over the holding sockets.
    QList<KelWorldDevice> devices = BenchLive::Devices(4);
    for (KelWorldDevice& dev : devices) {
        dev.mainWidth = 1920;
        dev.mainHeight = 1080;
        dev.subWidth = 640;
        dev.subHeight = 360;
        dev.fps = 25;
    }
    QString error;
    DeviceSimulator sim;
    SimulatorProcess external;
    const bool inProcess = qEnvironmentVariableIsSet("BENCH_IN_PROCESS");
    if (inProcess) {
        if (!BenchLive::StartInProcess(sim, devices))
            return 1;
    } else {
        for (KelWorldDevice& dev : devices) {
            for (int* port : {&dev.port, &dev.httpPort, &dev.rtspPort}) {
                if (!(*port = DevSimPorts::Reserve())) {
                    std::fprintf(stderr, "simulator: no free port\n");
                    return 1;
                }
            }
        }
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/DeviceSimulator"));
        if (!external.Start(program, devices, 4, &error)) {
            std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
            return 1;
        }
    }
    DornTestStore store("bench-store-phrase1");
    if (!store.ok()) {
        std::fprintf(stderr, "store: %d\n", store.rc);
        return 1;
    }
    CVMSApplication::GetInstance()->SetServerHandle(store.h);

    // Four devices of 16 channels, 1080p25 with a 640 x 360 sub stream.
    const QList<Channel> channels = BenchLive::StoredChannels(store.h, devices, [](const KelWorldDevice& dev, Channel& c) {
        c.subUrl = QStringLiteral("rtsp://127.0.0.1:%1/ch%2/sub").arg(dev.rtspPort).arg(c.index);
        c.mainUrl = QStringLiteral("rtsp://127.0.0.1:%1/ch%2/main").arg(dev.rtspPort).arg(c.index);
    });
    if (channels.size() < 64) {
        std::fprintf(stderr, "only %d channels\n", int(channels.size()));
        return 1;
    }
    std::printf("live cell panels on 1080p25 simulated channels, sub streams, %d s per panel; the simulator runs %s\n", seconds,
                inProcess ? "in this process" : "as its own program");

    // One cell alone against a bare player on the same stream (each the best of three).
    double bare = 1e9, cell = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double b = BareFirstFrame(channels.at(round).subUrl);
        const double c = CellFirstFrame(channels.at(round + 3));
        if (b > 0)
            bare = std::min(bare, b);
        if (c > 0)
            cell = std::min(cell, c);
    }
    std::printf("first picture of one cell opened alone %.0f ms (goal <= 300 ms), a bare engine player %.0f ms, ratio %.2f\n",
                cell, bare, bare > 0 ? cell / bare : 0);
    std::fflush(stdout);

    RunPanel(16, channels, seconds, 1);
    RunPanel(64, channels, seconds, 5);
    StreamKind main;
    main.stream = 1;
    main.name = "main";
    main.lastGoalMs = 2000;
    RunPanel(64, channels, 0, 5, main);
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    if (inProcess)
        sim.Stop();
    return external.Stop() ? 0 : 1;
}
