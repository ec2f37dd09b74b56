#pragma once

// The playback benchmarks' shared set-up: a run's store with a simulated recorder whose channels
// hold yesterday's 09:00 to 11:00, a playback panel opened on that span, and the presented-frame
// stamps of its cells.

#include "BenchSpin.h"
#include "PlaybackCell.h"
#include "PlaybackCellPanel.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QDateTime>
#include <QVector>

#include <cstdio>
#include <memory>

extern "C" {
#include <libavutil/log.h>
}

namespace PlaybackBench {

const int Fps = 10;
const int SpanFrom = 9 * 3600; // 09:00
const int SpanTo = 11 * 3600;  // 11:00

inline QDateTime Day()
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0));
}

inline CKelTime At(int second)
{
    return CKelTime(Day().addSecs(second));
}

// The presented-frame times of the first n cells; empty while one has none.
inline QVector<qint64> Stamps(PlaybackCellPanel& panel, int n)
{
    QVector<qint64> out;
    for (int i = 0; i < n; ++i) {
        CKelTime t;
        KEL_PLAYER p = panel.PlaybackCellAt(i)->Controller()->Player();
        if (!p || KelPlayerGetPlaybackTime(p, &t) != 0 || t.IsEmpty())
            return {};
        out.append(t.GetTimeMS());
    }
    return out;
}

// A side x side panel playing the sub streams of channels first.. over the span, once every
// cell shows a picture (or after 60 s, said on the output).
inline std::unique_ptr<PlaybackCellPanel> OpenPanel(int side, unsigned devId, int first)
{
    auto panel = std::make_unique<PlaybackCellPanel>(uint(side * side));
    panel->resize(1280, 720);
    panel->SetGridLayout(side, side, 1, side * side);
    panel->show();
    PlaybackRequests requests(side * side);
    for (int i = 0; i < requests.size(); ++i) {
        requests[i].deviceId = devId;
        requests[i].channelIndex = unsigned(first + i);
        requests[i].stream = 2;
        requests[i].start = At(SpanFrom);
        requests[i].end = At(SpanTo);
    }
    panel->OpenPlayback(requests);
    const int n = side * side;
    if (!BenchSpin::SpinUntil([&] { return panel->GetWorkingCellCount() == n && !Stamps(*panel, n).isEmpty(); }, 60000))
        std::printf("only %d of %d cells play after 60 s\n", panel->GetWorkingCellCount(), n);
    return panel;
}

// Adds a simulated recorder of that many channels (sub streams 320x180 at Fps, each recorded
// over the span) and its device to the store, and waits until the store lists its channels.
// The device's id, or 0 when the simulator refused it (said on stderr).
inline unsigned AddRecorder(DORN_HANDLE store, int channelCount)
{
    DeviceWorldTest::Clear();
    KelWorldDevice cam;
    cam.name = QStringLiteral("bench recorder");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QStringLiteral("bench-pass-1");
    cam.subWidth = 320;
    cam.subHeight = 180;
    cam.fps = Fps;
    const qint64 day = Day().toSecsSinceEpoch();
    for (int c = 1; c <= channelCount; ++c) {
        KelWorldChannel ch(QStringLiteral("Lane %1").arg(c));
        ch.recordings = {{day + SpanFrom, day + SpanTo, KelWorldRecordType::Schedule}};
        cam.channels << ch;
    }
    if (DeviceWorldTest::AddDevice(cam) != 0) {
        std::fprintf(stderr, "simulator refused the device\n");
        return 0;
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    DornCreateData(store, VMSCategory::Device, dev.Get());
    const unsigned devId = dev->GetID();
    DornTest::WaitDeviceState(store, devId, 28, 0, 20000);
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    BenchSpin::SpinUntil([&] { return DornGetVideoChnList(store, devId, channels.Get()) >= channelCount; }, 20000);
    return devId;
}

// The offscreen platform, unless the caller names one; before the application is made.
inline void UseOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// One run, made after the application: the engine quiet and its cells' memory trim off, a store
// of that name as the application's server, and a recorder of that many channels in it. devId is
// 0 when the store or the simulator failed (said on stderr). The server and the simulated world
// are cleared when the run ends.
class Run
{
public:
    Run(const char* storeName, int channelCount) : store(storeName)
    {
        av_log_set_level(AV_LOG_FATAL);
        PlaybackCell::SetMemoryTrim([] {});
        if (!store.ok()) {
            std::fprintf(stderr, "store failed\n");
            return;
        }
        CVMSApplication::GetInstance()->SetServerHandle(store.h);
        devId = AddRecorder(store.h, channelCount);
    }
    ~Run()
    {
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        DeviceWorldTest::Clear();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    DornTestStore store;
    unsigned devId = 0;
};

} // namespace PlaybackBench
