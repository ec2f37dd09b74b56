// The live page against the bare video panel, in the same run:
//  1. a 16-channel group dropped on 16 cells until each shows its first picture, as a ratio to
//     opening the same 16 URLs in a bare video panel (target <= 1.1);
//  2. re-applying unchanged preview data of 64 playing cells: streams reopened (target 0) and
//     the time the UI thread is held (target <= 16 ms).
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "preview/PagePreview.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <VideoPanelEngine.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Polls the condition about every 5 ms and runs the event loop in between, so timers, queued calls
// and painting go on during the wait. The condition is asked once more for the return value, so it
// must stand being repeated, and one that comes true during the last pause still counts.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(5);
    return done();
}

// Builds the JSON text that main hands to OnAddChannelIndex in place of a mouse drop. The group
// goes in twice, as the group ID and as the one entry of the ID list.
QString GroupMessage(unsigned group)
{
    KelRefPtr<PreviewDragDropMSg> msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg());
    msg->SetSourceType(PreviewDragDropMSg::SourceGroup);
    msg->SetGroupId(group);
    msg->SetIDs({group});
    return QString::fromStdString(msg->ToJsonString());
}

} // namespace

// Sets up one simulated device and its store, times the bare panel, then the page on the same
// channels, and last the re-apply. It returns 1 without a store, 2 when the device does not come
// up, and 0 otherwise: missed targets show only in the printed lines.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // before app.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication app(argc, argv);
    DornTestStore store("Bench-Live-Page1");
    if (!store.ok())
        return 1;
    app.SetServerHandle(store.h);
    app.SetCurrentUser(store.user.Get());
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    // Read, changed and written back, so the other engine settings keep their values.
    KelCoreSettings settings = KelCoreGetSettings();
    settings.openTimeoutMs = 30000;
    KelCoreSetSettings(settings);
    MediaHelper::InstallVideoPanelEngine();

    KelWorldDevice cam;
    cam.name = QStringLiteral("Bench camera");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QStringLiteral("bench-pass-77");
    // Main and sub pictures have the same size, so the picture size does not depend on which
    // stream gets opened.
    cam.mainWidth = cam.subWidth = 160;
    cam.mainHeight = cam.subHeight = 90;
    cam.fps = 10;
    for (int i = 1; i <= 16; ++i)
        cam.channels << KelWorldChannel(QStringLiteral("Bench %1").arg(i));
    DeviceWorldTest::AddDevice(cam);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    // Port and password must be those of the simulated camera, since this record is how the client
    // finds it and logs in.
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    DornCreateData(store.h, VMSCategory::Device, dev.Get());
    if (!DornTest::WaitDeviceState(store.h, dev->GetID(), 28, 0, 20000))
        return 2;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The list is emptied before each query, so a repeated query does not add to the channels of
    // the one before.
    WaitFor([&] { return list->Clear(), DornGetVideoChnList(store.h, dev->GetID(), list.Get()) == 16; }, 10000);
    QList<unsigned> groups;
    // All four groups hold the same channels, so the 64 cells of the second part show 16 different
    // channels, each in four cells.
    for (int k = 0; k < 4; ++k) {
        auto g = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        g->SetName(QStringLiteral("Bench %1").arg(k));
        for (int i = 0; i < list->GetCount(); ++i)
            g->InsertItem(dev.Get(), list->GetDataByIndex(i));
        DornAddGroup(store.h, g.Get());
        groups << g->GetID();
    }

    // Baseline: the same 16 URLs in a bare panel.
    QList<QByteArray> urls;
    // The URLs are worked out before the clock starts, so the baseline holds only the opening and
    // the wait for pictures.
    for (int i = 0; i < 16; ++i) {
        IVMSDataPanelGrid r;
        r.SetGroupID(int(groups[0]));
        r.SetChanID(int(list->GetDataByIndex(i)->GetID()));
        FillPanelGridData(&r, -1);
        urls << r.GetStreamURL();
    }
    qint64 bare = 0;
    {
        // The panel lives in its own block, so it is closed and destroyed before the page opens
        // the same streams; only its time is kept.
        INFRA::VideoDisplayPanel panel;
        panel.resize(1280, 720);
        panel.show();
        panel.SetGridLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(16));
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 16; ++i)
            panel.GetIndexGrid(i)->PlayLive(urls[i]);
        WaitFor([&] {
            for (int i = 0; i < 16; ++i)
                if (!panel.GetIndexGrid(i)->GetPlayView()->HaveVideo())
                    return false;
            return true;
        }, 60000);
        bare = t.elapsed();
        panel.ClosePanel();
    }
    QTest::qWait(500);

    auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    screen->SetName(QStringLiteral("Bench screen"));
    screen->SetUsrID(store.user->GetID());
    DornCreatePreviewScreen(store.h, screen.Get());
    // The page number is built from the screen's ID, so the screen is created in the store first;
    // a screen with ID 3 gives page 504.
    PagePreview page(int(501 + screen->GetID()));
    page.resize(1280, 720);
    app.LoadMeta();
    WaitFor([&] { return page.IsInitialised(); }, 10000);
    page.OnLoad();
    // The preview data must exist before the layout wait below, which dereferences it.
    WaitFor([&] { return page.PreviewData() != nullptr; }, 10000);
    page.show();
    page.OnSelectGridView(16);
    // Both the panel and the data must have reached 16 cells before the clock starts, so the
    // layout change is not counted in the drop.
    WaitFor([&] { return page.VideoPanel()->GridCount() == 16 && page.PreviewData()->GetLayoutID() == 16; }, 10000);
    QElapsedTimer t;
    t.start();
    page.OnAddChannelIndex(0, GroupMessage(groups[0]));
    WaitFor([&] {
        for (int i = 0; i < 16; ++i) {
            INFRA::VideoGrid* g = page.VideoPanel()->GetIndexGrid(i, false);
            if (!g || !g->GetPlayView()->HaveVideo())
                return false;
        }
        return true;
    }, 60000);
    const qint64 live = t.elapsed();
    std::printf("drop of 16 channels to 16 first pictures: page %lld ms, bare panel %lld ms, ratio %.2f (target <= 1.10)\n",
                static_cast<long long>(live), static_cast<long long>(bare), bare > 0 ? double(live) / double(bare) : 0.0);

    // 64 cells: four groups on a 64-cell layout, then the same data applied again.
    page.OnSelectGridView(64);
    WaitFor([&] { return page.VideoPanel()->GridCount() == 64; }, 10000);
    // Group 0 already fills cells 0 to 15, so the others start at cells 16, 32 and 48.
    for (int k = 1; k < 4; ++k)
        page.OnAddChannelIndex(16 * k, GroupMessage(groups[k]));
    WaitFor([&] {
        for (int i = 0; i < 64; ++i) {
            INFRA::VideoGrid* g = page.VideoPanel()->GetIndexGrid(i, false);
            if (!g || !g->IsPlaying())
                return false;
        }
        return true;
    }, 60000);
    // The player pointers serve as identities: a cell whose pointer differs after the re-apply has
    // had its stream reopened.
    QList<void*> players;
    int playing = 0;
    for (int i = 0; i < 64; ++i) {
        INFRA::VideoGrid* g = page.VideoPanel()->GetIndexGrid(i, false);
        players << (g ? g->GetPlayer() : nullptr);
        playing += g && g->IsPlaying() ? 1 : 0;
    }
    std::printf("64-cell page: %d cells playing, %d records\n", playing, page.PreviewData()->GetGridsCount());
    QElapsedTimer held;
    held.start();
    // Called directly, so the time is what this one call holds the UI thread; no events run before
    // the players are compared.
    page.OnMetaUpdated(nullptr);
    const qint64 ms = held.elapsed();
    int reopened = 0;
    for (int i = 0; i < 64; ++i) {
        INFRA::VideoGrid* g = page.VideoPanel()->GetIndexGrid(i, false);
        // A cell that lost its grid counts as reopened, while one that had no player beforehand is
        // left out.
        reopened += players[i] && (!g || g->GetPlayer() != players[i]) ? 1 : 0;
    }
    std::printf("re-apply of 64 playing cells: %d streams reopened (target 0), UI thread held %lld ms (target <= 16)\n",
                reopened, static_cast<long long>(ms));
    // The cells are closed while the server handle is still set and the simulated device still
    // runs; the handles are cleared after that, the device last.
    page.OnCloseAllWnd(false);
    DornTest::WaitIdle(store.h, 5000);
    DornAttachServer(store.h, nullptr);
    app.SetServerHandle(nullptr);
    app.SetCurrentUser(nullptr);
    DeviceWorldTest::Clear();
    return 0;
}
