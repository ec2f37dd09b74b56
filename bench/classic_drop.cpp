// The classic playback page from a drop to the first frame, against the sub streams of a
// simulated recorder. Printed:
//   baseline  the engine's start to first frame: the page's manager opening a window on the
//             searched files at 09:30 (no page), median of the runs;
//   drop      a channel dropped on window 0 to its first picture, searched by the page's record
//             search panel through its search manager (a device worker with its fixed 1500 ms
//             pause); goal <= 300 ms beyond the pause, that share also as a ratio to the
//             baseline;
//   group     a group of nine dropped on window 0 (the layout grows to nine, one worker per
//             window) to the first picture of every window; goal <= 1 s beyond the pause;
//   tick      UI time of one 1000 ms tick with nine windows playing; goal <= 2 ms.
// Usage: bench_classic_drop [-s SECONDS]   (seconds of runs per figure, 10 by default)
#include "BenchSpin.h"
#include "CDisplayManager.h"
#include "PagePlayback.h"
#include "SearchObject.h"
#include "VMSDataPBGrid.h"
#include "VideoPanelPlayback.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <KelCore/KelVideoSurface.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QDateEdit>

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

const int Channels = 9;
const char* const Password = "bench-classic-1";
qint64 g_day = 0;
int g_port = 0;

using BenchSpin::Spin;
using BenchSpin::SpinUntil;

CKelTime At(int hour, int minute = 0)
{
    CKelTime t;
    t.SetTimeMS((g_day + hour * 3600 + minute * 60) * 1000);
    return t;
}

CKelFileDescList* SearchChannel(int channel)
{
    const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(g_port).toUtf8();
    IKelFSSearchParam param(1);
    param.SetMediaType(1);
    param.SetRecordType(0xFFFF);
    param.AddChannel(0, channel);
    param.SetStreamType(1);
    param.SetTimeS(At(0));
    param.SetTimeE(At(23, 59));
    auto* list = new CKelFileDescList(true);
    if (KelMediaSearch(url.constData(), &param, list, 0, "admin", Password) != 0) {
        delete list;
        return nullptr;
    }
    return list;
}

bool Shows(VideoPanelPlayback* panel, int window)
{
    QWidget* view = panel->GetPlayerWnd(window);
    return view && KelVideoSurface::PresentedCount(view) > 0;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString DragJson(int source, unsigned id, unsigned group)
{
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    msg->SetSourceType(source);
    msg->SetIDs({id});
    msg->SetGroupId(group);
    return QString::fromStdString(msg->ToJsonString());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    av_log_set_level(AV_LOG_FATAL);
    int seconds = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            seconds = std::max(1, atoi(argv[++i]));

    DornTestStore store("bench-classic-store1");
    if (!store.ok()) {
        std::fprintf(stderr, "no store\n");
        return 1;
    }
    app.SetServerHandle(store.h);
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    DeviceWorldTest::Clear();
    g_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
    KelWorldDevice cam;
    cam.name = QStringLiteral("bench classic recorder");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QString::fromLatin1(Password);
    cam.subWidth = 320;
    cam.subHeight = 180;
    cam.fps = 25;
    for (int c = 1; c <= Channels; ++c) {
        KelWorldChannel ch(QStringLiteral("Bench %1").arg(c));
        ch.recordings = {{g_day + 9 * 3600, g_day + 11 * 3600, KelWorldRecordType::Schedule}};
        cam.channels << ch;
    }
    if (DeviceWorldTest::AddDevice(cam) != 0) {
        std::fprintf(stderr, "simulator refused the device\n");
        return 1;
    }
    g_port = cam.port;

    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QString::fromLatin1(Password));
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    if (DornCreateData(store.h, VMSCategory::Device, dev.Get()) != 0)
        return 1;
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Bench nine"));
    for (int c = 1; c <= Channels; ++c) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(c);
        chn->SetChnName(QStringLiteral("Bench %1").arg(c));
        DornCreateData(store.h, VMSCategory::Channel, chn.Get());
        group->InsertItem(dev.Get(), chn.Get());
    }
    if (DornCreateData(store.h, VMSCategory::Group, group.Get()) != 0)
        return 1;
    auto stored = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    DornGetGroup(store.h, group->GetID(), stored.Get());
    const unsigned firstItem = stored->GetVideoItemByIndex(0)->GetID();

    std::printf("classic playback, recorded sub streams 320x180 at 25 fps, %d s of runs per figure\n", seconds);
    // The panel's device searches take the recorder's address from its login.
    const unsigned devId = dev->GetID();
    SpinUntil(
        [&] {
            auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            return DornGetDev(store.h, devId, d.Get()) == 0 && d->GetOnline() == 1 && !d->GetDeviceURL().isEmpty();
        },
        30000);

    // Baseline: the manager alone opens a window on the searched files.
    std::vector<double> base;
    QElapsedTimer budget;
    budget.start();
    while (budget.elapsed() < seconds * 1000 || base.size() < 3) {
        VideoPanelPlayback panel;
        panel.resize(640, 360);
        panel.SetGridLayout(1, 1);
        panel.show();
        CDisplayManager m(1);
        m.SetPanel(&panel);
        m.SetWindowChannel(0, 1, 1, int(dev->GetID()), 1);
        m.SetWindowFiles(0, SearchChannel(1));
        CKelTime t = At(9, 30);
        QElapsedTimer clock;
        clock.start();
        m.OpenRecord(0, &t, false, false, nullptr);
        if (SpinUntil([&] { return Shows(&panel, 0); }, 10000))
            base.push_back(clock.nsecsElapsed() / 1e6);
        if (base.size() >= 50)
            break;
    }
    const double baseline = Median(base);

    // Drop of one channel on window 0, and of the group.
    std::vector<double> drops, groups, ticks;
    budget.restart();
    while (budget.elapsed() < 2 * seconds * 1000 || drops.size() < 3) {
        PagePlayback page(104);
        page.resize(1280, 720);
        page.show();
        const QDate day = QDate::currentDate().addDays(-1);
        if (auto* date = page.findChild<QDateEdit*>(QStringLiteral("m_dateEdit")))
            date->setDate(day);
        QElapsedTimer clock;
        clock.start();
        page.onAddChannel(0, DragJson(PreviewDragDropMSg::SourceGroupChannels, firstItem, stored->GetID()));
        if (SpinUntil([&] { return Shows(page.VideoPanel(), 0); }, 10000))
            drops.push_back(clock.nsecsElapsed() / 1e6);
        page.OnCloseAll();
        Spin(200);
        clock.restart();
        page.onAddChannel(0, DragJson(PreviewDragDropMSg::SourceGroup, stored->GetID(), 0));
        const bool all = SpinUntil(
            [&] {
                for (int w = 0; w < Channels; ++w)
                    if (!Shows(page.VideoPanel(), w))
                        return false;
                return true;
            },
            20000);
        if (all)
            groups.push_back(clock.nsecsElapsed() / 1e6);
        // The tick with nine windows playing.
        for (int i = 0; i < 5 && all; ++i) {
            Spin(100);
            QElapsedTimer tick;
            tick.start();
            page.OnTimer();
            ticks.push_back(tick.nsecsElapsed() / 1e6);
        }
        if (drops.size() >= 20)
            break;
    }
    const double drop = Median(drops), nine = Median(groups), tick = Median(ticks);
    std::printf("baseline start to first frame: %.0f ms (median of %zu)\n", baseline, base.size());
    const double pause = SearchObject::PauseMs;
    std::printf("drop to first frame: %.0f ms (median of %zu), %.0f ms beyond the %.0f ms pause (goal <= 300), "
                "%.2f x the baseline\n",
                drop, drops.size(), drop - pause, pause, baseline > 0 ? (drop - pause) / baseline : 0.0);
    std::printf("group of nine to every first frame: %.0f ms (median of %zu), %.0f ms beyond the pause (goal <= 1000), "
                "%.2f x the baseline\n",
                nine, groups.size(), nine - pause, baseline > 0 ? (nine - pause) / baseline : 0.0);
    std::printf("1000 ms tick with nine playing: %.2f ms of UI time (median of %zu; goal <= 2)\n", tick, ticks.size());
    app.SetServerHandle(nullptr);
    DeviceWorldTest::Clear();
    return 0;
}
