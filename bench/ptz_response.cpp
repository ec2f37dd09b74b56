// PTZ panel response on a simulated dome (360p25), printed beside its goal as a ratio to a baseline
// measured in the same run:
//   press to move   from the press of a direction key to the first presented picture whose
//                   stamp shows the new position, against the stream's own frame latency (the
//                   age of a presented picture's stamp), goal <= 1.5x;
//   stall           the worst lateness of a 1 ms UI-thread timer while the panel binds and its
//                   255 presets load, goal <= 16 ms.
// Usage: bench_ptz_response [presses]
#include "VideoPanelEngine.h"
#include "core/CVMSApplication.h"
#include "ptz/PTZDataModel.h"
#include "ptz/PTZWidget.h"
#include "ptz/PtzViewData.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reads the stamp drawn into the picture that the cell shows now. It works on a grab of the player
// window, so it sees what was presented rather than what was merely decoded. The result is that of
// FrameStamp::Decode; callers treat false as no readable stamp and try again or drop the sample.
bool StampOf(INFRA::VideoGrid* cell, FrameStamp::Stamp* s)
{
    QWidget* view = cell->GetPlayerWnd();
    // The grab has the size of the window, so it is brought back to the 640x360 of the dome's main
    // stream before decoding.
    const QImage img = view->grab().toImage().scaled(640, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    // RGB888 has three bytes a pixel, so the +1 starts at the green byte and the step of 3 stays
    // on green.
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: {10, 20, 30, 40} gives 30. Empty input gives 0, which the ratio printed
// at the end checks for.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Worst lateness of a 1 ms timer on the UI thread.
struct StallMeter
{
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    StallMeter()
    {
        timer.setInterval(1);
        // The lambda holds this, so the meter has to stay where it was built. A tick 20 ms after
        // the previous one counts as 19 ms late, because 1 ms is the interval asked for.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last - 1);
            last = now;
        });
    }
    // The first gap is measured from here, so work done on the UI thread before the first tick
    // counts too.
    void Start()
    {
        clock.start();
        last = 0;
        worst = 0;
        timer.start();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this has to come first. A
    // platform chosen by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    CVMSApplication app(argc, argv);
    // Text that is not a number becomes 0 in atoi and is raised to 1, so at least one press is
    // made.
    const int presses = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    DornTestStore store("ptz-bench-store-1");
    if (!store.ok()) {
        std::fprintf(stderr, "store: %d\n", store.rc);
        return 1;
    }
    CVMSApplication::GetInstance()->SetServerHandle(store.h);
    CVMSApplication::GetInstance()->SetCurrentUser(store.user.Get());

    KelWorldDevice dome;
    dome.name = QStringLiteral("Bench dome");
    dome.port = DeviceWorldTest::FreePort();
    dome.password = QStringLiteral("bench-dome-9911");
    dome.mainWidth = 640;
    dome.mainHeight = 360;
    dome.subWidth = 320;
    dome.subHeight = 180;
    dome.fps = 25;
    dome.channels << KelWorldChannel(QStringLiteral("Dome"));
    QJsonArray presets;
    for (int i = 1; i <= 254; ++i)
        presets.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("name"), QStringLiteral("P%1").arg(i)},
                                   {QStringLiteral("pan"), (i * 13) % 3600}});
    dome.channels[0].ptz = QJsonObject{{QStringLiteral("presetMax"), 255}, {QStringLiteral("presets"), presets}};
    if (DeviceWorldTest::AddDevice(dome) != 0) {
        std::fprintf(stderr, "simulator refused the dome\n");
        return 1;
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(dome.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(dome.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(dome.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    if (DornCreateData(store.h, VMSCategory::Device, dev.Get()) != 0 ||
        !DornTest::WaitDeviceState(store.h, dev->GetID(), 28, 0, 20000)) {
        std::fprintf(stderr, "the dome did not come online\n");
        return 1;
    }
    unsigned channelId = 0;
    // The list may still be empty when the device has just come online, so it is asked for anew on
    // each poll for up to 10 s. A channelId other than 0 doubles as the sign of success.
    const bool listed = QTest::qWaitFor([&] {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(store.h, dev->GetID(), list.Get());
        if (list->GetCount() > 0)
            channelId = list->GetDataByIndex(0)->GetID();
        return channelId != 0;
    }, 10000);
    if (!listed) {
        std::fprintf(stderr, "the dome has no channel\n");
        return 1;
    }
    DornGetDev(store.h, dev->GetID(), dev.Get());

    MediaHelper::InstallVideoPanelEngine();
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QHBoxLayout(&window);
    auto* cells = new INFRA::VideoPanel(&window);
    cells->SetGridLayout(1, 1);
    layout->addWidget(cells, 1);
    auto* panel = new PTZWidget(&window);
    panel->setFixedWidth(313);
    layout->addWidget(panel);
    window.show();
    INFRA::VideoGrid* cell = cells->GetIndexGrid(0, true);
    const QStringList urls = DeviceWorldTest::Simulator()->StreamUrls(QStringLiteral("127.0.0.1"), dome.port);
    // value(0) gives an empty string if the simulator returned no address; the wait for a readable
    // stamp below then ends the run.
    cell->PlayLive(urls.value(0).toUtf8());
    FrameStamp::Stamp s;
    if (!QTest::qWaitFor([&] { return StampOf(cell, &s); }, 30000)) {
        std::fprintf(stderr, "no picture\n");
        return 1;
    }

    auto view = KelRefPtr<IVMSDataPRE>::Adopt(IVMSDataPRE::CreateObject());
    IVMSDataPanelGrid grid;
    grid.SetDevID(int(dev->GetID()));
    grid.SetChanID(int(channelId));
    grid.SetChanIndex(1);
    grid.SetStreamURL(urls.value(0).toUtf8());
    view->AddGrid(grid);
    // Metering starts before the panel is bound, since OnSelectGridViewChanged runs on this thread
    // and any time it blocks shows up as a late tick.
    StallMeter stall;
    stall.Start();
    QElapsedTimer loadClock;
    loadClock.start();
    panel->OnSelectGridViewChanged(view.Get(), 0, cell, dev.Get());
    if (!QTest::qWaitFor([&] { return panel->PresetModel()->GetRowCount() == 255; }, 30000)) {
        std::fprintf(stderr, "the presets did not load\n");
        return 1;
    }
    const qint64 loadMs = loadClock.elapsed();
    // Lets the timer tick on after the last row has arrived, so that a stall at the very end is
    // still recorded before the timer stops.
    QTest::qWait(200);
    stall.timer.stop();

    // Baseline: the age of the stamp of a presented picture.
    std::vector<double> latency, response;
    // Takes three samples for each press. The 37 ms pause differs from the 40 ms between frames at
    // 25 fps, so the samples do not all fall at the same point of a frame. Grabs without a
    // readable stamp are left out.
    for (int i = 0; i < presses * 3; ++i) {
        if (StampOf(cell, &s))
            latency.push_back(double(QDateTime::currentMSecsSinceEpoch() - s.timeMs));
        QTest::qWait(37);
    }
    for (int i = 0; i < presses; ++i) {
        StampOf(cell, &s);
        const int before = s.pan;
        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(panel->m_btnPTZRight, Qt::LeftButton);
        bool moved = false;
        // Events are handled for up to 2 ms between grabs, so that the stream and the painting can
        // go on. The loop ends at the first readable stamp with another pan, or after 5 s.
        while (clock.elapsed() < 5000 && !moved) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            moved = StampOf(cell, &s) && s.pan != before;
        }
        // A press that timed out adds no sample; the count printed beside the median shows how
        // many did.
        if (moved)
            response.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The button is released after a timeout as well, and the 300 ms pause gives the movement
        // time to end before the next starting pan is read.
        QTest::mouseRelease(panel->m_btnPTZRight, Qt::LeftButton);
        QTest::qWait(300);
    }
    const double base = Median(latency), press = Median(response);
    std::printf("press to move %.0f ms (median of %d), frame latency %.0f ms, ratio %.2f (goal <= 1.5)\n", press,
                int(response.size()), base, base > 0 ? press / base : 0.0);
    std::printf("255 presets loaded in %lld ms, worst UI stall %lld ms (goal <= 16 ms)\n", static_cast<long long>(loadMs),
                static_cast<long long>(stall.worst));
    cell->StopPlay();
    // The store is destroyed before the application object, so the handle is taken back while the
    // store still exists.
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    return 0;
}
