// The UI thread through the operator's heaviest moments: the client's live panel in this process
// (offscreen, or under Xvfb with QT_QPA_PLATFORM=xcb), the device simulator as programs of their
// own, and scenarios one after the other. Each prints the UI thread's longest gap (the lateness
// of a 1 ms timer), the 99th percentile of the gaps, how much of the longest gap the UI thread
// itself ran, how long it waited for a core and how long it slept (on a lock, or in a call; from
// /proc/self/task/<tid>/schedstat), and the machine's load beside it. The debug log
// (bench.ui_stall) gives where the longest gap lies on CLOCK_MONOTONIC, to find it in a profile.
// Goals at ordinary load (load average under half the cores): longest gap <= 16 ms in every
// scenario, the UI thread's own share <= 8 ms; with --hog (a spinning process on every core)
// the own share still <= 8 ms.
//   idle            the same meter with nothing to do: the machine's floor, the baseline
//   open 64         the 64 cells of a group opened at once on sub streams, until all play
//   64 playing      the 64 cells playing on
//   switch 64       another group opened over the 64 playing cells (each cell another channel),
//                   until all play
//   close 64        the 64 playing cells closed at once (the panel reset), and half a second on
//   16 main         16 cells playing main streams
//   frozen device   a device stopped (SIGSTOP of its simulator) while 16 of its cells play, PTZ
//                   pressed, the mouse leaving and the focus lost in its cells, until the
//                   device's answers are all in
// Cell paints are reported for the open: the first paint of each cell against its later repaints.
// Where the layers report calls made on the GUI thread (SIGHT_UI_THREAD_CHECK), each scenario
// also lists the device, CGI and server calls its UI thread made.
// A figure is marked "not valid" when the load average stood at half the cores or more (without
// --hog), or when the cells did not all play.
// Usage: bench_ui_stall [seconds per playing scenario] [--hog]
#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "PtzCommandQueue.h"
#include "core/CVMSApplication.h"

#include "BenchSimulator.h"
#include "BenchSpin.h"

#include <DevSimPorts.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/RenderView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>
#include <test/UiThreadCallTest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLoggingCategory>
#include <QMap>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <csignal>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

Q_LOGGING_CATEGORY(lcStall, "bench.ui_stall", QtWarningMsg)

using BenchSpin::RunUntil;

// Nanoseconds the thread ran and waited for a core, from the scheduler's own account. Read
// without allocating: the meter must not take the allocator's locks on the thread it measures.
struct SchedStat
{
    qint64 ran = 0, waited = 0;
};
SchedStat Sched(int fd)
{
    char text[96];
    const ssize_t n = fd >= 0 ? ::pread(fd, text, sizeof text - 1, 0) : -1;
    if (n <= 0)
        return {};
    text[n] = 0;
    char* end = nullptr;
    SchedStat st;
    st.ran = std::strtoll(text, &end, 10);
    st.waited = std::strtoll(end, nullptr, 10);
    return st;
}

qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

// The gaps of a 1 ms timer on the UI thread: each tick's lateness, and of the longest, the time
// the thread ran, waited for a core and slept (on a lock, or in a call). The tick allocates
// nothing: its gaps are kept in room made before the scenario.
class GapMeter
{
public:
    GapMeter() : m_tid(int(::syscall(SYS_gettid)))
    {
        m_fd = ::open(QStringLiteral("/proc/self/task/%1/schedstat").arg(m_tid).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const SchedStat st = Sched(m_fd);
            const qint64 gap = std::max<qint64>(0, now - m_last - 1000000);
            if (m_gaps.size() < m_gaps.capacity())
                m_gaps.push_back(gap);
            if (gap > m_worst) {
                m_worst = gap;
                m_worstRan = st.ran - m_lastStat.ran;
                m_worstWaited = st.waited - m_lastStat.waited;
                m_worstEnd = MonotonicNs();
            }
            m_last = now;
            m_lastStat = st;
        });
    }
    ~GapMeter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void Start()
    {
        m_gaps.clear();
        m_gaps.reserve(size_t(10) * 60 * 1000); // ten minutes of ticks
        m_worst = m_worstRan = m_worstWaited = 0;
        m_load0 = LoadAverage();
        m_clock.start();
        m_last = 0;
        m_lastStat = Sched(m_fd);
        m_tick.start();
    }
    void Stop()
    {
        m_tick.stop();
        m_load1 = LoadAverage();
        // Where the longest gap lies on CLOCK_MONOTONIC, to find it in a profile of the run
        // (perf record -k CLOCK_MONOTONIC).
        qCDebug(lcStall, "longest gap %.3f ms, CLOCK_MONOTONIC %.6f to %.6f s", m_worst / 1e6,
                (m_worstEnd - m_worst - 1000000) / 1e9, m_worstEnd / 1e9);
    }
    double WorstMs() const { return m_worst / 1e6; }
    double WorstRanMs() const { return m_worstRan / 1e6; }
    // Of the longest gap, the time the UI thread was runnable and waited for a core.
    double WorstWaitedMs() const { return m_worstWaited / 1e6; }
    // Of the longest gap (and the tick's own millisecond), the time the UI thread neither ran
    // nor waited for a core: it slept, on a lock or in a call.
    double WorstSleptMs() const { return std::max<qint64>(0, m_worst + 1000000 - m_worstRan - m_worstWaited) / 1e6; }
    double P99Ms() const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<qint64> g = m_gaps;
        const size_t at = std::min(g.size() - 1, size_t(g.size() * 0.99));
        std::nth_element(g.begin(), g.begin() + long(at), g.end());
        return g[at] / 1e6;
    }
    double Load() const { return std::max(m_load0, m_load1); }

private:
    int m_tid;
    int m_fd = -1;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_worst = 0, m_worstRan = 0, m_worstWaited = 0, m_worstEnd = 0;
    SchedStat m_lastStat;
    std::vector<qint64> m_gaps;
    double m_load0 = 0, m_load1 = 0;
};

bool g_hog = false;

// Device, CGI and server calls the UI thread made during a scenario (counted where the layers
// report them: builds with SIGHT_UI_THREAD_CHECK).
std::mutex g_callsMutex;
QMap<QByteArray, int> g_calls;

void CountCall(const char* call)
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    ++g_calls[QByteArray(call)];
}

void PrintCalls()
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    if (g_calls.isEmpty())
        return;
    std::printf("   calls on the UI thread:");
    for (auto it = g_calls.constBegin(); it != g_calls.constEnd(); ++it)
        std::printf(" [%s] %d", it.key().constData(), it.value());
    std::printf("\n");
    g_calls.clear();
}

void Report(const char* scenario, const GapMeter& m, bool played = true)
{
    const int cores = QThread::idealThreadCount();
    const bool loaded = !g_hog && m.Load() >= cores / 2.0;
    std::printf("%-15s longest gap %6.1f ms (goal <= 16), p99 %5.1f ms, the UI thread ran %5.1f ms of it (goal <= 8), "
                "waited %5.1f ms for a core and slept %5.1f ms; load %.1f of %d cores%s%s\n",
                scenario, m.WorstMs(), m.P99Ms(), m.WorstRanMs(), m.WorstWaitedMs(), m.WorstSleptMs(), m.Load(), cores,
                g_hog ? ", CPU hog on every core" : "",
                !played ? " -- not valid: the cells did not all play" : loaded ? " -- not valid: load at half the cores or more" : "");
    PrintCalls();
    std::fflush(stdout);
}

// The cells' paints during a scenario: each cell's first paint against its later ones.
class PaintProfile : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && qobject_cast<PreviewCell*>(o)) {
            m_open = o;
            m_clock.start();
            m_cpu = ThreadCpuNs();
        }
        return false;
    }
    // Called once the paint is done (from the cell's own paint end, see below).
    void Done(QObject* o)
    {
        if (o != m_open)
            return;
        const qint64 ns = m_clock.nsecsElapsed();
        const qint64 cpu = ThreadCpuNs() - m_cpu;
        m_open = nullptr;
        if (!m_seen.contains(o)) {
            m_seen.insert(o);
            m_first.push_back(ns);
            m_firstCpu.push_back(cpu);
        } else {
            m_later.push_back(ns);
            m_laterCpu.push_back(cpu);
        }
    }
    void Print() const
    {
        auto median = [](std::vector<qint64> v) {
            if (v.empty())
                return 0.0;
            std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
            return v[v.size() / 2] / 1e3;
        };
        auto sum = [](const std::vector<qint64>& v) {
            qint64 total = 0;
            for (qint64 ns : v)
                total += ns;
            return total / 1e6;
        };
        auto worst = [](const std::vector<qint64>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()) / 1e6; };
        std::printf("   cell paints: %d first paints took %.1f ms (the UI thread ran %.1f ms), worst %.2f ms (ran %.2f ms), "
                    "median %.0f us (ran %.0f us); %d later repaints: median %.0f us (ran %.0f us), worst ran %.2f ms\n",
                    int(m_first.size()), sum(m_first), sum(m_firstCpu), worst(m_first), worst(m_firstCpu), median(m_first),
                    median(m_firstCpu), int(m_later.size()), median(m_later), median(m_laterCpu), worst(m_laterCpu));
    }

private:
    QObject* m_open = nullptr;
    QElapsedTimer m_clock;
    QSet<QObject*> m_seen;
    qint64 m_cpu = 0;
    std::vector<qint64> m_first, m_later, m_firstCpu, m_laterCpu;
};

PaintProfile* g_paints = nullptr;

// A live cell that tells the paint profile when its paint ended.
class MeteredCell : public PreviewCell
{
public:
    using PreviewCell::PreviewCell;
    qint64 Presented() const
    {
        INFRA::RenderView* v = GetRenderView(0);
        return v ? SightInfraTest::PresentedFrames(v) : 0;
    }
    // The player the cell plays with now, and the view it shows in.
    KEL_PLAYER Player() const { return Ctrl()->Player(); }
    const void* View() const { return GetRenderView(0); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        PreviewCell::paintEvent(e);
        if (g_paints)
            g_paints->Done(this);
    }
};

class MeteredPanel : public PreviewCellPanel
{
public:
    using PreviewCellPanel::PreviewCellPanel;
    MeteredCell* At(int i) { return static_cast<MeteredCell*>(GetCellByIndex(i)); }

protected:
    Cell* CreateCell() override { return new MeteredCell(this); }
};

struct Channel
{
    unsigned devId = 0, chnId = 0;
    int index = 0;
};

// stream: 1 main, 2 sub.
PreviewCellInfos Infos(const QList<Channel>& channels, int first, int count, int stream)
{
    PreviewCellInfos list;
    for (int i = first; i < first + count; ++i)
        list << PreviewCellInfo(0, channels.at(i).devId, channels.at(i).chnId, channels.at(i).index, stream, stream, 0, 1, 0);
    return list;
}

// Opens the cells and waits until each has shown a picture of its new player; whether all did
// within 60 s.
bool OpenAndPlay(MeteredPanel* panel, const PreviewCellInfos& list)
{
    // A cell playing before (another group opened over it; its old player is gone when the open
    // returns) counts once it has shown a picture more than its view had, or one in a new view.
    QVector<KEL_PLAYER> before(list.size());
    QVector<const void*> views(list.size());
    QVector<qint64> shown(list.size());
    for (int i = 0; i < list.size(); ++i) {
        MeteredCell* cell = panel->At(i);
        before[i] = cell ? cell->Player() : nullptr;
        views[i] = cell ? cell->View() : nullptr;
        shown[i] = cell ? cell->Presented() : 0;
    }
    panel->OpenChannels(0, list);
    int playing = 0;
    const bool all = RunUntil(
        [&] {
            playing = 0;
            for (int i = 0; i < list.size(); ++i) {
                MeteredCell* cell = panel->At(i);
                const qint64 had = before[i] && cell->View() == views[i] ? shown[i] : 0;
                playing += cell->Player() && cell->Presented() > had ? 1 : 0;
            }
            return playing == list.size();
        },
        60000);
    if (!all)
        std::printf("   only %d of %d cells play after 60 s\n", playing, int(list.size()));
    return all;
}

std::unique_ptr<MeteredPanel> NewPanel(int side)
{
    auto panel = std::make_unique<MeteredPanel>();
    panel->resize(1280, 720);
    panel->SetGridLayout(side, side, 1, side * side);
    panel->show();
    BenchSpin::Idle(200);
    return panel;
}

KelWorldDevice BenchDevice(int n)
{
    KelWorldDevice dev;
    dev.name = QStringLiteral("stall %1").arg(n);
    dev.password = QStringLiteral("stall-pass-1");
    dev.mainWidth = 1920;
    dev.mainHeight = 1080;
    dev.subWidth = 640;
    dev.subHeight = 360;
    dev.fps = 25;
    for (int c = 1; c <= 16; ++c)
        dev.channels.append(KelWorldChannel(QStringLiteral("Cam %1").arg(c)));
    for (int* port : {&dev.port, &dev.httpPort, &dev.rtspPort})
        *port = DevSimPorts::Reserve();
    return dev;
}

// The channels of a stored device once it is online; empty when it did not come online.
QList<Channel> OnlineChannels(DORN_HANDLE h, unsigned id, int count)
{
    QList<Channel> out;
    if (!id || !DornTest::WaitDeviceState(h, id, 28, 0, 30000))
        return out;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    RunUntil(
        [&] {
            list->Clear();
            return DornGetVideoChnList(h, id, list.Get()) >= count;
        },
        20000);
    for (int i = 0; i < list->GetCount(); ++i) {
        if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
            out << Channel{id, chn->GetID(), chn->GetChnIndex()};
    }
    std::sort(out.begin(), out.end(), [](const Channel& a, const Channel& b) { return a.index < b.index; });
    return out;
}

void SendMouse(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, p, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A spinning process per core for the length of the bench (--hog); ended with the bench.
class CpuHog
{
public:
    void Start()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (volatile unsigned long n = 0;; n = n + 1) {
                }
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    ~CpuHog()
    {
        for (pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> m_pids;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    av_log_set_level(AV_LOG_FATAL);
    int seconds = 5;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--hog")
            g_hog = true;
        else
            seconds = std::max(1, atoi(argv[i]));
    }
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);

    // Four devices of 16 channels for the panels, and one more in a simulator of its own that
    // is stopped in the last scenario.
    QList<KelWorldDevice> devices;
    for (int d = 0; d < 4; ++d)
        devices << BenchDevice(d + 1);
    const KelWorldDevice frozen = BenchDevice(5);
    SimulatorProcess sim, frozenSim;
    QString error;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/DeviceSimulator"));
    if (!sim.Start(program, devices, 4, &error) || !frozenSim.Start(program, {frozen}, 4, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    DornTestStore store("ui-stall-phrase1");
    if (!store.ok()) {
        std::fprintf(stderr, "store: %d\n", store.rc);
        return 1;
    }
    CVMSApplication::GetInstance()->SetServerHandle(store.h);
    QList<Channel> channels;
    for (const KelWorldDevice& dev : devices)
        channels << OnlineChannels(store.h, StoreDevice(store.h, dev), 16);
    const unsigned frozenId = StoreDevice(store.h, frozen);
    const QList<Channel> frozenChannels = OnlineChannels(store.h, frozenId, 16);
    if (channels.size() < 64 || frozenChannels.size() < 16) {
        std::fprintf(stderr, "only %d + %d channels came online\n", int(channels.size()), int(frozenChannels.size()));
        return 1;
    }
    CpuHog hog;
    if (g_hog)
        hog.Start();
    std::printf("UI thread gaps, 1080p25 simulated channels (640 x 360 sub streams), %d s per playing scenario, %s\n",
                seconds, qgetenv("QT_QPA_PLATFORM").constData());

    UiThreadCallTest::SetHook(&CountCall);
    {
        std::lock_guard<std::mutex> lock(g_callsMutex);
        g_calls.clear(); // the setup's
    }
    GapMeter meter;
    meter.Start();
    BenchSpin::Idle(2000);
    meter.Stop();
    Report("idle", meter);

    {
        auto panel = NewPanel(8);
        PaintProfile paints;
        g_paints = &paints;
        qApp->installEventFilter(&paints);
        meter.Start();
        const bool played = OpenAndPlay(panel.get(), Infos(channels, 0, 64, 2));
        meter.Stop();
        qApp->removeEventFilter(&paints);
        g_paints = nullptr;
        Report("open 64", meter, played);
        paints.Print();

        meter.Start();
        BenchSpin::Idle(seconds * 1000);
        meter.Stop();
        Report("64 playing", meter, played);
        // Another group: every cell another channel (the same 64, each moved on by one).
        QList<Channel> moved = channels.mid(0, 64);
        std::rotate(moved.begin(), moved.begin() + 1, moved.end());
        meter.Start();
        const bool switched = OpenAndPlay(panel.get(), Infos(moved, 0, 64, 2));
        meter.Stop();
        Report("switch 64", meter, played && switched);
        meter.Start();
        panel->ResetCells();
        BenchSpin::Idle(500);
        meter.Stop();
        Report("close 64", meter, played);
    }
    {
        auto panel = NewPanel(4);
        const bool played = OpenAndPlay(panel.get(), Infos(channels, 0, 16, 1));
        meter.Start();
        BenchSpin::Idle(seconds * 1000);
        meter.Stop();
        Report("16 main", meter, played);
        panel->ResetCells();
        BenchSpin::Idle(500);
    }
    {
        auto panel = NewPanel(4);
        const bool played = OpenAndPlay(panel.get(), Infos(frozenChannels, 0, 16, 2));
        for (int i = 0; i < 16; ++i)
            panel->At(i)->Ctrl()->ShowPtzPanel(true);
        ::kill(pid_t(frozenSim.Pid()), SIGSTOP);
        meter.Start();
        // PTZ pressed in four cells; the mouse leaves one, the focus leaves another, the others
        // are let go.
        for (int i = 0; i < 4; ++i) {
            MeteredCell* cell = panel->At(i);
            const QPoint corner(4, 4);
            SendMouse(cell, QEvent::MouseMove, corner, Qt::NoButton);
            SendMouse(cell, QEvent::MouseButtonPress, corner, Qt::LeftButton);
            BenchSpin::Idle(100);
            if (i == 0) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(cell, &leave);
            } else if (i == 1) {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(cell, &out);
            } else {
                SendMouse(cell, QEvent::MouseButtonRelease, corner, Qt::NoButton);
            }
        }
        const bool answered = RunUntil([&] { return PtzCommandQueue::Instance()->Pending() == 0; }, 60000);
        BenchSpin::Idle(1000);
        meter.Stop();
        ::kill(pid_t(frozenSim.Pid()), SIGCONT);
        Report("frozen device", meter, played && answered);
        panel->ResetCells();
        BenchSpin::Idle(500);
    }
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    const bool served = frozenSim.Stop();
    return sim.Stop() && served ? 0 : 1;
}
