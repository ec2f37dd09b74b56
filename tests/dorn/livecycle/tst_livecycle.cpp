// The live page over its life: the event feed on from load to unload, the remote-configuration
// entry across full screen, automatic streams following the cells' size, instant playback that
// runs out of recording, and the embeddable panel's face-device tree.
#include "../livepage/LivePageTestKit.h"
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "core/MessageCenter.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DornDeviceTreeView.h"
#include "preview/GroupPanelWidget.h"
#include "preview/InstantPlaybackControlBar.h"
#include "preview/PagePreview.h"
#include "preview/PagePreviewForm.h"
#include "preview/PanelGridControl.h"
#include "preview/PreviewWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/DevTreeDragMsg.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <VideoPanelEngine.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/SightInfraTest.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using namespace LivePageTest;

struct Store : AppStore
{
    Store() : AppStore("Live-Cycle-Phrase1") {}
};

} // namespace

class TestLiveCycle : public QObject
{
    Q_OBJECT
    std::unique_ptr<Store> m_store;
    QTemporaryDir m_dir;
    unsigned m_screen = 0;

    DORN_HANDLE h() { return m_store->h; }

    unsigned addScreen() { return AddScreen(*m_store); }
    std::unique_ptr<PagePreview> openPage()
    {
        auto page = OpenPage(m_screen);
        [&] { QVERIFY(waitRecords(page.get(), 0)); }();
        return page;
    }
    bool waitRecords(PagePreview* page, int records) { return WaitRecords(h(), page, records); }
    static INFRA::VideoGrid* cell(PagePreview* page, int i) { return page->VideoPanel()->GetIndexGrid(i, false); }

    // A store device with channels 1..n (no simulator behind it) in one group: (device, group,
    // channel ids).
    struct Site
    {
        unsigned dev = 0, group = 0;
        QList<unsigned> channels;
    };
    Site addStoreSite(int channels, bool face)
    {
        Site site;
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(face ? QStringLiteral("Face camera") : QStringLiteral("NVR"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(face ? 39302 : 39301);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("dev-secret"));
        dev->SetManualDisc(true);
        if (face)
            dev->SetAblity(quint64(1) << 25);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        site.dev = dev->GetID();
        for (int i = 1; i <= channels; ++i) {
            auto chn = Make<IVMSDataCHN>();
            chn->SetDeviceId(site.dev);
            chn->SetChnIndex(i);
            chn->SetChnStatus(2);
            chn->SetChnName(QStringLiteral("%1 %2").arg(face ? "Face" : "Cam").arg(i));
            chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1:1/ch%1/main").arg(i), QStringLiteral("rtsp://127.0.0.1:1/ch%1/sub").arg(i)});
            DornCreateData(h(), VMSCategory::Channel, chn.Get());
            site.channels << chn->GetID();
        }
        auto g = Make<IVMSDataGRP>();
        g->SetName(face ? QStringLiteral("Faces") : QStringLiteral("Site"));
        auto stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, site.dev));
        for (unsigned id : site.channels) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(stored.Get()), chn.Get());
        }
        DornAddGroup(h(), g.Get());
        site.group = g->GetID();
        return site;
    }

    // A simulated camera whose channels the store knows, in one group.
    struct WorldSite
    {
        KelWorldDevice cam;
        unsigned dev = 0, group = 0;
    };
    bool addWorldSite(WorldSite* site)
    {
        KelWorldDevice& cam = site->cam;
        cam.port = DeviceWorldTest::FreePort();
        cam.mainWidth = cam.subWidth = 320;
        cam.mainHeight = cam.subHeight = 180;
        cam.fps = 10;
        if (DeviceWorldTest::AddDevice(cam) != 0)
            return false;
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0 || !DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, 20000))
            return false;
        site->dev = dev->GetID();
        auto list = Make<IVMSList>();
        QElapsedTimer t;
        t.start();
        while ((list->Clear(), DornGetVideoChnList(h(), dev->GetID(), list.Get()) != cam.channels.size()) && t.elapsed() < 10000)
            QTest::qWait(20);
        if (list->GetCount() != cam.channels.size())
            return false;
        auto g = Make<IVMSDataGRP>();
        g->SetName(cam.name);
        for (int i = 0; i < list->GetCount(); ++i)
            g->InsertItem(dev.Get(), list->GetDataByIndex(i));
        if (DornAddGroup(h(), g.Get()) != 0)
            return false;
        site->group = g->GetID();
        return true;
    }
    // The page shown at 1280 x 720 with the world site's channels from cell 0 on layout `layout`,
    // every cell playing.
    std::unique_ptr<PagePreview> playWorldSite(const WorldSite& site, unsigned layout)
    {
        auto page = openPage();
        page->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(page.get())); }();
        page->OnSelectGridView(layout);
        [&] { QTRY_COMPARE(page->VideoPanel()->GetGridLayout().GetLayoutID(), int(layout)); }();
        page->OnAddChannelIndex(0, DragMessage(0, site.group, {site.group}));
        const int n = site.cam.channels.size();
        [&] { QVERIFY(waitRecords(page.get(), n)); }();
        for (int i = 0; i < n; ++i)
            [&] { QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), i)->IsPlaying() && cell(page.get(), i)->GetPlayView()->HaveVideo(), 30000); }();
        return page;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        SightInfraTest::SetCustomizationFile(m_dir.filePath(QStringLiteral("custom.ini")));
        QSettings s(m_dir.filePath(QStringLiteral("custom.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Feature/EventTriggerWndFlash"), 1);
        s.sync();
        KelCoreSettings settings = KelCoreGetSettings();
        settings.openTimeoutMs = 30000;
        KelCoreSetSettings(settings);
        MediaHelper::InstallVideoPanelEngine();
        INFRA::MessageBox::SetAutoCloseMs(1);
    }
    void cleanupTestCase() { SightInfraTest::SetCustomizationFile(QString()); }
    void init()
    {
        PagePreview::SetRemoteConfigOpener(nullptr);
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_screen = addScreen();
    }
    void cleanup()
    {
        m_store.reset();
        QSettings(ClientCfg::FilePath(), QSettings::IniFormat).remove(QStringLiteral("restore/preview"));
        DeviceWorldTest::Clear();
    }

    void eventFeedFollowsLoad();
    void fullScreenHidesRemoteConfig_data();
    void fullScreenHidesRemoteConfig();
    void autoStreamFollowsCellSize();
    void autoStreamKeptWhenDeviceReturns();
    void instantPlaybackEndReturnsToLive();
    void embeddedFaceDeviceTree();
};

// Events of the feed reach the page's cells in batches while the page is loaded; what comes
// between unload and the next load is dropped, not held back for later.
void TestLiveCycle::eventFeedFollowsLoad()
{
    const Site site = addStoreSite(2, false);
    auto page = openPage();
    page->OnAddChannelIndex(0, DragMessage(1, site.group, site.channels));
    QVERIFY(waitRecords(page.get(), 2));
    MessageCenter* feed = page->GetMessageCenter();
    QVERIFY(feed);
    QVERIFY(feed->IsBatchMode());
    QVERIFY(feed->IsEnabled());

    // One more than a batch holds, so the batch leaves at once rather than after its age.
    auto raise = [&](int channelIndex) {
        for (int i = 0; i <= MessageCenter::BatchLimit; ++i) {
            auto e = Make<IVMSEvent>();
            e->SetDevID(site.dev);
            e->SetChnID(channelIndex);
            e->SetEventMode(3);
            QCOMPARE(DornTest::PostEvent(h(), 0, e.Get()), 0);
        }
        QVERIFY(DornTest::WaitIdle(h(), 10000));
    };
    raise(2);
    QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), 1)->IsAlarming(), 10000);
    QVERIFY(!cell(page.get(), 0)->IsAlarming());
    cell(page.get(), 1)->StopAlarm();

    page->OnUnload();
    QVERIFY(!feed->IsEnabled());
    raise(1);
    page->OnLoad();
    QVERIFY(waitRecords(page.get(), 2));
    QVERIFY(feed->IsEnabled());
    raise(2);
    QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), 1)->IsAlarming(), 10000);
    QTest::qWait(50);
    QVERIFY(!cell(page.get(), 0)->IsAlarming());
}

void TestLiveCycle::fullScreenHidesRemoteConfig_data()
{
    QTest::addColumn<bool>("byPanel");
    QTest::newRow("the page leaves full screen") << false;
    QTest::newRow("the panel leaves by itself") << true;
}

// Full screen takes the remote-configuration entry out of the cell menu (its dialog cannot show
// over the panel); leaving full screen either way brings it back.
void TestLiveCycle::fullScreenHidesRemoteConfig()
{
    QFETCH(bool, byPanel);
    const Site site = addStoreSite(1, false);
    auto page = openPage();
    page->OnAddChannelIndex(0, DragMessage(1, site.group, site.channels));
    QVERIFY(waitRecords(page.get(), 1));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QAction* remote = page->CellAction("K0033_RemoteConfig");
    QVERIFY(remote);
    QVERIFY(remote->isVisible());

    page->OnFullScreen();
    QVERIFY(page->VideoPanel()->IsFullScreen());
    page->OnSlotPopupMenu(cell(page.get(), 0));
    QVERIFY(!remote->isVisible());

    if (byPanel)
        page->VideoPanel()->ExitFullScreen();
    else
        page->ExitFullScreen();
    QVERIFY(!page->VideoPanel()->IsFullScreen());
    QVERIFY(remote->isVisible());
    page->OnSlotPopupMenu(cell(page.get(), 0));
    QVERIFY(remote->isVisible());
}

// An automatic cell plays the sub stream while it is small and the main one when it is large,
// switching as the layout changes; the page then puts listening back on the new stream.
void TestLiveCycle::autoStreamFollowsCellSize()
{
    WorldSite site;
    site.cam.name = QStringLiteral("Auto camera");
    site.cam.password = QStringLiteral("auto-pass-3");
    site.cam.channels << KelWorldChannel(QStringLiteral("Hall"));
    site.cam.channels[0].audio = QStringLiteral("pcma");
    QVERIFY(addWorldSite(&site));
    const QString at = QStringLiteral("127.0.0.1");
    const int port = site.cam.port;

    // One cell over the whole video area: the main stream.
    auto page = playWorldSite(site, 1);
    INFRA::VideoGrid* c = cell(page.get(), 0);
    QCOMPARE(c->GetGridData()->GetStream(), 0);
    QVERIFY(c->width() >= INFRA::VideoGrid::AutoMainSize.width() && c->height() >= INFRA::VideoGrid::AutoMainSize.height());
    QVERIFY2(c->GetUrl().endsWith("ids=1"), c->GetUrl().constData());
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, port, 1, 0), 1, 20000);
    QCOMPARE(DeviceWorldTest::StreamSessions(at, port, 1, 1), 0);
    QCOMPARE(page->GetGridControl()->SetListen(c, true), 0);
    QVERIFY(c->GetGridData()->GetListening());
    void* const mainPlayer = c->GetPlayer();

    // Sixteen cells: the cell is small, the sub stream takes over and listening follows it.
    QSignalSpy changed(page->VideoPanel(), &INFRA::VideoPanel::SignalAutoStreamChanged);
    page->OnSelectGridView(16);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 30000);
    QCOMPARE(changed.first().at(0).toInt(), 0);
    QVERIFY(c->width() < INFRA::VideoGrid::AutoMainSize.width());
    QVERIFY2(c->GetUrl().endsWith("ids=2"), c->GetUrl().constData());
    QCOMPARE(c->GetStream(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(c->IsPlaying() && c->GetPlayView()->HaveVideo(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, port, 1, 1), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, port, 1, 0), 0, 20000);
    QVERIFY(c->GetPlayer() != mainPlayer);
    QVERIFY(c->GetGridData()->GetListening());
    QVERIFY(c->GetGridData()->GetRealStream() == 2);
    // The stored record stays automatic.
    IVMSDataPanelGrid stored;
    QVERIFY(page->PreviewData()->GetGridByIndex(0, &stored));
    QCOMPARE(stored.GetStream(), 0);

    // Back to one cell: the main stream again.
    page->OnSelectGridView(1);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 30000);
    QVERIFY2(c->GetUrl().endsWith("ids=1"), c->GetUrl().constData());
    QTRY_VERIFY_WITH_TIMEOUT(c->IsPlaying() && c->GetPlayView()->HaveVideo(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, port, 1, 1), 0, 20000);
    QCOMPARE(DeviceWorldTest::StreamSessions(at, port, 1, 0), 1);

    // A cell on a chosen stream stays on it, whatever its size.
    page->OnSwitchStreamChannel(int(site.group), unsigned(c->GetGridData()->GetChanID()), 1, 0);
    QVERIFY(waitRecords(page.get(), 1));
    QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), 0)->IsPlaying(), 30000);
    c = cell(page.get(), 0);
    QCOMPARE(c->GetGridData()->GetStream(), 1);
    page->OnSelectGridView(16);
    QTRY_VERIFY(c->width() < INFRA::VideoGrid::AutoMainSize.width());
    QTest::qWait(600);
    QCOMPARE(changed.count(), 2);
    QVERIFY(c->GetUrl().endsWith("ids=1"));
    page->GetGridControl()->SetListen(c, false);
    page->OnCloseAllWnd();
    QVERIFY(waitRecords(page.get(), 0));
}

// A small cell on the automatic stream plays the sub stream again when its device comes back: the
// page's replay of the returning device's cells rebuilt their address for the main stream, so
// after every drop more cells of a busy page played (and the device encoded) the full picture.
void TestLiveCycle::autoStreamKeptWhenDeviceReturns()
{
    WorldSite site;
    site.cam.name = QStringLiteral("Returning camera");
    site.cam.password = QStringLiteral("back-pass-7");
    site.cam.channels << KelWorldChannel(QStringLiteral("Porch"));
    QVERIFY(addWorldSite(&site));
    const QString at = QStringLiteral("127.0.0.1");
    const int port = site.cam.port;

    auto page = playWorldSite(site, 16);
    INFRA::VideoGrid* c = cell(page.get(), 0);
    QCOMPARE(c->GetGridData()->GetStream(), 0);
    QVERIFY(c->width() < INFRA::VideoGrid::AutoMainSize.width());
    QVERIFY2(c->GetUrl().endsWith("ids=2"), c->GetUrl().constData());
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, port, 1, 1), 1, 20000);

    // Twice: what the page put in the cell's record at one return is what it opens at the next
    // (the cell may play again before or after the page hears that the device is back).
    for (int drop = 1; drop <= 2; ++drop) {
        QSignalSpy played(c, &INFRA::VideoGrid::signalPlayLiveResult);
        QVERIFY(DeviceWorldTest::SetOnline(at, port, false));
        QTRY_VERIFY_WITH_TIMEOUT(
            KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(DornGetVMSObject(h(), VMSType::Device, site.dev)))->IsOnline() != 1,
            30000);
        QTRY_VERIFY_WITH_TIMEOUT(!c->GetPlayView()->HaveVideo(), 30000);
        QVERIFY(DeviceWorldTest::SetOnline(at, port, true));
        QVERIFY(DornTest::WaitDeviceState(h(), site.dev, 28, 0, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(!played.isEmpty() && played.last().at(2).toInt() == 0, 30000);
        for (const QList<QVariant>& r : qAsConst(played))
            QVERIFY2(r.at(1).toByteArray().endsWith("ids=2"), qPrintable(QStringLiteral("drop %1: %2").arg(drop).arg(r.at(1).toString())));
        QVERIFY2(c->GetGridData()->GetStreamURL().endsWith("ids=2"), c->GetGridData()->GetStreamURL().constData());
        QCOMPARE(c->GetGridData()->GetStream(), 0);
        QCOMPARE(c->GetStream(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(c->IsPlaying() && c->GetPlayView()->HaveVideo(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, port, 1, 1), 1, 20000);
        QCOMPARE(DeviceWorldTest::StreamSessions(at, port, 1, 0), 0);
    }
    page->OnCloseAllWnd();
    QVERIFY(waitRecords(page.get(), 0));
}

// Instant playback that reaches the end of the recording it found gives the cell back to live
// video by itself.
void TestLiveCycle::instantPlaybackEndReturnsToLive()
{
    WorldSite site;
    site.cam.name = QStringLiteral("Recording camera");
    site.cam.password = QStringLiteral("rec-pass-5");
    site.cam.channels << KelWorldChannel(QStringLiteral("Yard"));
    // The recording stopped 40 s ago: "1min" finds its last seconds (20 less the time the set-up
    // below takes).
    KelWorldSpan span;
    span.start = QDateTime::currentSecsSinceEpoch() - 3600;
    span.end = QDateTime::currentSecsSinceEpoch() - 40;
    site.cam.channels[0].recordings << span;
    QVERIFY(addWorldSite(&site));
    const QString at = QStringLiteral("127.0.0.1");

    auto page = playWorldSite(site, 4);
    INFRA::VideoGrid* c = cell(page.get(), 0);
    page->VideoPanel()->SetCurrentGrid(0);
    QAction* minute = nullptr;
    for (QAction* a : page->InstantMenu()->actions())
        if (a->text() == QLatin1String("1min"))
            minute = a;
    QVERIFY(minute);
    page->onInstantMenuTriggeredPanel(minute);
    QTRY_VERIFY_WITH_TIMEOUT(c->IsPlayback(), 30000);
    auto* instant = qobject_cast<InstantPlaybackControlBar*>(c->GetInstantBar());
    QVERIFY(instant);
    QTRY_VERIFY_WITH_TIMEOUT(instant->IsPolling() && !instant->isHidden(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, site.cam.port, 1, 2), 1, 20000);

    // Nobody touches the bar: the end of the recording closes it and live video returns.
    QTRY_VERIFY_WITH_TIMEOUT(!c->IsPlayback(), 90000);
    QVERIFY(instant->isHidden());
    QVERIFY(!instant->GetPlayer());
    QTRY_VERIFY_WITH_TIMEOUT(c->IsPlaying() && c->GetPlayView()->HaveVideo(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(at, site.cam.port, 1, 2), 0, 20000);
    page->OnCloseAllWnd();
    QVERIFY(waitRecords(page.get(), 0));
}

// In device-tree mode the embeddable panel lists the face-analysis devices in its side column
// instead of the group tree and the PTZ area; a double-clicked channel is offered to the
// current cell like a drop.
void TestLiveCycle::embeddedFaceDeviceTree()
{
    addStoreSite(2, false);
    addStoreSite(1, true); // offline: listed, its channel is not offered
    WorldSite faces;
    faces.cam.name = QStringLiteral("Face gate");
    faces.cam.password = QStringLiteral("face-pass-9");
    faces.cam.abilities = {25};
    faces.cam.channels << KelWorldChannel(QStringLiteral("Entry")) << KelWorldChannel(QStringLiteral("Exit"));
    QVERIFY(addWorldSite(&faces));
    PreviewWidget panel(118);
    panel.resize(1280, 720);
    if (!panel.IsInitialised())
        app()->LoadMeta();
    QTRY_VERIFY(panel.IsInitialised());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(!panel.findChild<DeviceChanWidget*>());

    panel.SetDeviceTreeMode(7);
    QVERIFY(!panel.IsDeviceTreeMode());
    QVERIFY(panel.Form()->wLeftCtrlBox->isVisible());
    QVERIFY(!panel.findChild<DeviceChanWidget*>());

    panel.SetDeviceTreeMode(118);
    QVERIFY(panel.IsDeviceTreeMode());
    auto* tree = panel.findChild<DeviceChanWidget*>();
    QVERIFY(tree);
    QVERIFY(!panel.Form()->wLeftCtrlBox->isVisible());
    QVERIFY(!panel.Form()->widget_ptz->isVisible());
    QVERIFY(tree->isVisible());
    QCOMPARE(tree->width(), 276);
    // It stands where the tool box stood, beside the video panel.
    QVERIFY(tree->geometry().right() < panel.Form()->wGraphicsViewCtrl->mapTo(&panel, QPoint(0, 0)).x());
    QVERIFY(tree->height() > 600);

    // The tree fills in once the device data is ready: the face camera only.
    QAbstractItemModel* model = tree->GetTreeView()->model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, 10000);
    QStringList names;
    QModelIndex device;
    for (int r = 0; r < model->rowCount(); ++r) {
        names << model->index(r, 0).data().toString();
        if (names.last() == faces.cam.name)
            device = model->index(r, 0);
    }
    names.sort();
    QCOMPARE(names, (QStringList{"Face camera", "Face gate"}));
    QCOMPARE(model->rowCount(device), 2);

    panel.VideoPanel()->SetCurrentGrid(5);
    QSignalSpy dropped(&panel, &GroupPanelWidget::SignalDataDroped);
    tree->treeViewDoubleClicked(model->index(1, 0, device));
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().at(0).toInt(), 5);
    KelRefPtr<DevTreeDragMsg> message = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg);
    QCOMPARE(message->LoadJsonString(dropped.first().at(1).toString().toStdString()), 0);
    QCOMPARE(message->GetDevId(), faces.dev);
    QCOMPARE(QString::fromStdString(message->GetChnName()), QStringLiteral("Exit"));
    QCOMPARE(int(message->GetChnIndex()), 2);

    // The side-panel button hides and shows the device tree, not the tool box.
    panel.OnSidePanelButton();
    QVERIFY(!tree->isVisible());
    QVERIFY(!panel.Form()->wLeftCtrlBox->isVisible());
    panel.OnSidePanelButton();
    QVERIFY(tree->isVisible());
    QVERIFY(!panel.Form()->wLeftCtrlBox->isVisible());
    // Asking again builds no second tree.
    panel.SetDeviceTreeMode(118);
    QCOMPARE(panel.findChildren<DeviceChanWidget*>().size(), 1);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestLiveCycle test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livecycle.moc"
