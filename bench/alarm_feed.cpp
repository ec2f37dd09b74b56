// Events through the feed into the real-time store, the alarm centre's table (filter text set)
// and a dock-mode page, with the linkage services running. Prints the backlog at the end, the
// rows kept, the longest UI stall, and the UI time per event as a ratio to the bare feed hop
// (the same feed into one counting receiver) measured in the same run.
//
//   bench_alarm_feed [seconds = 60] [events per second = 1000]
//
// With ALARM_FEED_SLICES=1 it also lists, for the longest stalls of the whole path, which
// top-level events of the UI thread filled them (receiver class, event type, count, time), and
// for each kind of UI event its count, mean and longest time over the run.

#include "core/AppStartup.h"
#include "core/CVMSApplication.h"
#include "core/MessageCenter.h"
#include "BenchAlarm.h"
#include "eventcenter/AlarmSoundPlayer.h"
#include "eventcenter/EventCenterModule.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/PageEventRealtime.h"
#include "eventcenter/RealtimeEventStore.h"
#include "eventcenter/VMSFacility.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>
#include <SightInfra/Customization.h>
#include <SightInfra/VMSUtility.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QResource>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>
#include <string>
#include <vector>
#include <cstdio>
#include <functional>
#include <thread>
#include <tuple>

namespace {

// Times every top-level event that the UI thread delivers, so that a stall can be taken apart.
class SliceApp : public CVMSApplication
{
public:
    using CVMSApplication::CVMSApplication;

    struct Slice
    {
        qint64 startNs;
        qint64 durNs;
        const char* receiver;
        int type;
    };
    bool recording = false;
    std::vector<Slice> slices;
    QElapsedTimer clock;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!recording || m_depth > 0 || QThread::currentThread() != thread())
            return CVMSApplication::notify(receiver, event);
        ++m_depth;
        const qint64 start = clock.nsecsElapsed();
        const char* name = receiver ? receiver->metaObject()->className() : "-";
        const int type = int(event->type());
        const bool r = CVMSApplication::notify(receiver, event);
        slices.push_back({start, clock.nsecsElapsed() - start, name, type});
        --m_depth;
        return r;
    }

private:
    int m_depth = 0;
};

// The stalls of one run, each with the span it covered, for the breakdown by SliceApp.
struct StallLog
{
    struct Stall
    {
        qint64 fromNs;
        qint64 toNs;
    };
    std::vector<Stall> stalls;

    void Print(const std::vector<SliceApp::Slice>& slices, size_t worst) const
    {
        std::vector<Stall> sorted = stalls;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Stall& a, const Stall& b) { return a.toNs - a.fromNs > b.toNs - b.fromNs; });
        if (sorted.size() > worst)
            sorted.resize(worst);
        for (const Stall& st : sorted) {
            std::fprintf(stdout, "stall %.1f ms:\n", double(st.toNs - st.fromNs - 5000000) / 1e6);
            std::map<std::string, std::pair<int, qint64>> byKind;
            qint64 longest = 0;
            std::string longestKind;
            for (const SliceApp::Slice& s : slices) {
                if (s.startNs + s.durNs < st.fromNs || s.startNs > st.toNs)
                    continue;
                const std::string kind = std::string(s.receiver) + " type " + std::to_string(s.type);
                auto& k = byKind[kind];
                ++k.first;
                k.second += s.durNs;
                if (s.durNs > longest) {
                    longest = s.durNs;
                    longestKind = kind;
                }
            }
            std::vector<std::pair<std::string, std::pair<int, qint64>>> rows(byKind.begin(), byKind.end());
            std::sort(rows.begin(), rows.end(),
                      [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
            for (size_t i = 0; i < rows.size() && i < 8; ++i)
                std::fprintf(stdout, "  %-48s x%-5d %.2f ms\n", rows[i].first.c_str(), rows[i].second.first,
                             double(rows[i].second.second) / 1e6);
            std::fprintf(stdout, "  longest single: %s %.2f ms\n", longestKind.c_str(), double(longest) / 1e6);
        }
    }
};

// UI time is the UI thread's own CPU time (the feed and the services run on other threads); a
// stall is how late a 5 ms timer of the UI thread comes.
struct LoopClock
{
    qint64 cpuStart = 0;
    qint64 longestNs = 0;
    QElapsedTimer tick;
    QTimer timer;
    // When set, stalls over 8 ms are logged against this clock.
    QElapsedTimer* sliceClock = nullptr;
    StallLog log;

    static qint64 ThreadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    void Attach()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 gap = tick.nsecsElapsed();
            longestNs = qMax(longestNs, gap - 5000000);
            if (sliceClock && gap - 5000000 > 8000000) {
                const qint64 now = sliceClock->nsecsElapsed();
                log.stalls.push_back({now - gap, now});
            }
            tick.restart();
        });
    }
    void Start()
    {
        cpuStart = ThreadCpuNs();
        longestNs = 0;
        tick.start();
        timer.start();
    }
    qint64 BusyNs() const { return ThreadCpuNs() - cpuStart; }
};

KelRefPtr<IVMSEvent> Event(unsigned id)
{
    auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    e->SetID(id);
    e->SetEvent(id % 3 ? 0x3010002 : 0x3030008);
    e->SetCode(1);
    e->SetPriority(int(id % 3));
    e->SetDeviceType(0);
    e->SetDevID(1);
    e->SetChnID(1);
    e->SetSrcID(1);
    e->SetTimeS(1700000000000LL + id);
    e->SetDeviceName(QStringLiteral("bench gate"));
    e->SetChannelName(QStringLiteral("cam %1").arg(id % 16));
    e->GetEventACT().sound = id % 7 == 0 ? 1 : 0;
    return e;
}

// Posts rate events a second for seconds from a worker; counts what was posted.
void Feed(DORN_HANDLE h, int seconds, int rate, unsigned firstId, std::atomic<int>* posted)
{
    QElapsedTimer t;
    t.start();
    const qint64 total = qint64(seconds) * rate;
    for (qint64 i = 0; i < total; ++i) {
        const qint64 due = i * 1000 / rate;
        while (t.elapsed() < due)
            QThread::usleep(200);
        KelRefPtr<IVMSEvent> e = Event(firstId + unsigned(i));
        DornTest::PostEvent(h, e->GetEvent(), e.Get());
        ++*posted;
    }
}

using BenchAlarm::RunUntil;
using BenchAlarm::SilentPlayer;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    RegisterEventCenterModule();
    SliceApp app(argc, argv);
    // The program's look: its font, style sheet, palette, texts and picture pack, so the tables
    // paint as they do for an operator.
    SightInfraTest::SetCustomizationFile(QStringLiteral(DORN_PROGRAM_DIR "/custom.ini"));
    QApplication::setFont(INFRA::Customization().GetFont());
    app.setStyleSheet(BuildProgramStyleSheet(QStringLiteral(DORN_PROGRAM_DIR)));
    ApplyAppPalette();
    if (!VMSUtility::InitLanguageByFile(QStringLiteral(DORN_PROGRAM_DIR "/res/translations/sight_en.qm")))
        std::fprintf(stderr, "no English texts in %s\n", DORN_PROGRAM_DIR);
    if (!QResource::registerResource(QStringLiteral(DORN_PROGRAM_DIR "/vmsres.xdll")))
        std::fprintf(stderr, "no picture pack in %s\n", DORN_PROGRAM_DIR);
    const bool slices = qgetenv("ALARM_FEED_SLICES") == "1";
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 60;
    const int rate = argc > 2 ? qMax(1, atoi(argv[2])) : 1000;
    DornTestStore store;
    if (!store.ok()) {
        std::fprintf(stderr, "no store\n");
        return 1;
    }
    app.SetServerHandle(store.h);
    INFRA::VMSPermWidget::SetCurrentRights({1, 4}, 1);
    AlarmSoundPlayer::SetFactory([](const QString&) { return std::make_unique<SilentPlayer>(); });
    LoopClock clock;
    clock.Attach();

    // Baseline: the bare hop of the feed to one counting receiver on the UI thread.
    std::atomic<int> posted{0};
    int received = 0;
    qint64 baseBusy = 0;
    {
        MessageCenter bare(false);
        QObject::connect(&bare, &MessageCenter::OnMessage, &app, [&](void* data) {
            static_cast<IVMSData*>(data)->Release();
            ++received;
        });
        clock.Start();
        std::thread feeder(Feed, store.h, seconds, rate, 1u, &posted);
        RunUntil([&] { return received >= seconds * rate; }, qint64(seconds) * 1000 + 30000);
        std::fprintf(stderr, "bare hop: %d of %d received\n", received, seconds * rate);
        feeder.join();
        baseBusy = clock.BusyNs();
    }

    // The whole path: store, the alarm centre's table with a filter text, a dock page, linkage.
    auto* facility = qobject_cast<VMSFacility*>(app.GetFacility());
    if (facility)
        facility->Start();
    RealtimeEventStore* realtime = RealtimeEventStore::Instance();
    PageEventCenter centre(107);
    centre.resize(1280, 720);
    centre.show();
    auto* page = qobject_cast<PageEventRealtime*>(centre.GetTabPage(0));
    page->findChild<QLineEdit*>(QStringLiteral("m_EventFilter"))->setText(QStringLiteral("cam 1"));
    // The dock's copy of the list, made as the event dock makes it, at the dock's expanded height.
    PageEventRealtime dock(nullptr, true);
    dock.SetCompactLayout();
    dock.SetDockMode(true);
    dock.ShowDetailArea(false);
    dock.ShowFilterBar(false);
    dock.ShowNavigator(false);
    dock.resize(1280, 320);
    dock.show();
    int stored = 0;
    int maxRows = 0;
    QObject::connect(realtime, &RealtimeEventStore::EventInserted, &app, [&](IVMSEvent*) {
        ++stored;
        maxRows = qMax(maxRows, realtime->GetModel()->GetRowCount());
    });
    posted = 0;
    if (slices) {
        app.clock.start();
        app.slices.reserve(4000000);
        app.recording = true;
        clock.sliceClock = &app.clock;
    }
    clock.Start();
    const unsigned firstId = unsigned(seconds * rate + 10);
    std::thread feeder(Feed, store.h, seconds, rate, firstId, &posted);
    QElapsedTimer fedAt;
    bool fed = false;
    RunUntil([&] {
        if (!fed && posted.load() >= seconds * rate) {
            fed = true;
            fedAt.start();
        }
        return stored >= seconds * rate || (fed && fedAt.elapsed() > 30000);
    }, qint64(seconds) * 1000 + 60000);
    const qint64 backlogMs = fed ? fedAt.elapsed() : 0;
    feeder.join();
    const qint64 fullBusy = clock.BusyNs();
    const double perEventBase = double(baseBusy) / double(seconds * rate);
    const double perEventFull = double(fullBusy) / double(qMax(1, stored));
    std::fprintf(stdout, "events: %d posted, %d in the store (%d kept, at most %d)\n", seconds * rate, stored,
                realtime->GetModel()->GetRowCount(), maxRows);
    std::fprintf(stdout, "backlog after the last post: %lld ms (%.2f s of events)\n", (long long)backlogMs,
                double(backlogMs) / 1000.0);
    std::fprintf(stdout, "longest UI stall: %.1f ms\n", double(clock.longestNs) / 1e6);
    std::fprintf(stdout, "UI time per event: %.1f us, bare feed hop %.1f us, ratio %.2f\n", perEventFull / 1000.0,
                perEventBase / 1000.0, perEventFull / qMax(1.0, perEventBase));
    if (slices) {
        app.recording = false;
        std::fprintf(stdout, "%zu stalls over 8 ms\n", clock.log.stalls.size());
        std::map<std::string, std::tuple<int, qint64, qint64>> kinds;
        for (const SliceApp::Slice& sl : app.slices) {
            auto& k = kinds[std::string(sl.receiver) + " type " + std::to_string(sl.type)];
            ++std::get<0>(k);
            std::get<1>(k) += sl.durNs;
            std::get<2>(k) = qMax(std::get<2>(k), sl.durNs);
        }
        std::vector<std::pair<std::string, std::tuple<int, qint64, qint64>>> byTotal(kinds.begin(), kinds.end());
        std::sort(byTotal.begin(), byTotal.end(),
                  [](const auto& a, const auto& b) { return std::get<1>(a.second) > std::get<1>(b.second); });
        for (size_t i = 0; i < byTotal.size() && i < 8; ++i)
            std::fprintf(stdout, "UI event %-44s x%-6d mean %.2f ms, longest %.2f ms\n", byTotal[i].first.c_str(),
                         std::get<0>(byTotal[i].second),
                         double(std::get<1>(byTotal[i].second)) / 1e6 / std::get<0>(byTotal[i].second),
                         double(std::get<2>(byTotal[i].second)) / 1e6);
        clock.log.Print(app.slices, 6);
    }
    std::fflush(stdout);
    if (facility)
        facility->Stop();
    // The store deletes its connection itself; the application must not delete it again.
    app.SetServerHandle(nullptr);
    return 0;
}
