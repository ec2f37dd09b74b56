// The live page's cell side over a temporary store: the cell tool bar, workers and stitching bar
// wired into the page, the cell menu's entries and actions, stream choice, talk, instant playback
// searches, and how cells follow device, group, channel and event changes.
#include "../livepage/LivePageTestKit.h"
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "preview/InstantPlaybackControlBar.h"
#include "preview/LiveWorkers.h"
#include "preview/PagePreview.h"
#include "preview/PagePreviewForm.h"
#include "preview/PanelGridControl.h"
#include "preview/PreviewWidgetInteli.h"
#include "preview/StitchingWidget.h"
#include "preview/SubWinToolbar.h"
#include "ptz/CoaxialCtrl.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>
#include <VideoPanelEngine.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/KelAudioTest.h>
#include <test/SightInfraTest.h>

#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"
#include "support/ShotDir.h"

#include <QAction>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

using namespace LivePageTest;

struct Store : AppStore
{
    Store() : AppStore("Live-Wire-Phrase1") {}
};

QString Tr(const char* key)
{
    return QCoreApplication::translate("PagePreview", key);
}

// The instant playback entry of the cell menu that replays the last `seconds`, whatever its text.
QAction* InstantSpan(PagePreview* page, int seconds)
{
    for (QAction* a : page->InstantMenu()->actions())
        if (a->data().toInt() == seconds)
            return a;
    return nullptr;
}

// What the recording-service search was asked last (channel masks and CUIDs).
struct RecorderSearch
{
    int calls = 0;
    uint64_t masks[4] = {0, 0, 0, 0};
    QStringList cuids;
    int answer = -3;
};
RecorderSearch g_recorder;

int FakeRecorderSearch(void*, const char*, IKelFSSearchParam* param, CKelFileDescList* out, const char*, const char*)
{
    ++g_recorder.calls;
    for (int i = 0; i < 4; ++i)
        g_recorder.masks[i] = param->GetChannelMask(i);
    g_recorder.cuids.clear();
    for (const CKelString& c : param->GetCUIDs())
        g_recorder.cuids << c.ToQString();
    if (g_recorder.answer == 0) {
        auto* f = new CKelFileDesc;
        f->SetTimeS(param->GetTimeS());
        f->SetTimeE(param->GetTimeE());
        f->SetUri(CKelString("kelfs://127.0.0.1:1/file"));
        out->Add(f);
    }
    return g_recorder.answer;
}

} // namespace

class TestLiveWire : public QObject
{
    Q_OBJECT
    std::unique_ptr<Store> m_store;
    QTemporaryDir m_dir;
    unsigned m_dev = 0;
    QList<unsigned> m_chn;
    unsigned m_group = 0;
    unsigned m_screen = 0;

    DORN_HANDLE h() { return m_store->h; }

    unsigned addScreen() { return AddScreen(*m_store); }
    std::unique_ptr<PagePreview> openPage(unsigned screen, unsigned meta) { return OpenPage(screen, meta); }
    bool waitRecords(PagePreview* page, int records) { return WaitRecords(h(), page, records); }
    // A page with the group's first `cells` channels in cells 0.. of a 16 layout.
    std::unique_ptr<PagePreview> pageWithGroup(int cells)
    {
        auto page = openPage(m_screen, 0);
        [&] { QVERIFY(waitRecords(page.get(), 0)); }();
        QList<unsigned> ids = m_chn.mid(0, cells);
        page->OnAddChannelIndex(0, DragMessage(1, m_group, ids));
        [&] { QVERIFY(waitRecords(page.get(), cells)); }();
        return page;
    }
    INFRA::VideoGrid* cell(PagePreview* page, int i) { return page->VideoPanel()->GetIndexGrid(i, false); }
    // The page shown at 1280 x 720, a 4 layout, the world site's channels in cells 0.., each
    // showing its channel.
    std::unique_ptr<PagePreview> playWorld(const WorldSite& site)
    {
        auto page = openPage(m_screen, 0);
        [&] { QVERIFY(waitRecords(page.get(), 0)); }();
        page->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(page.get())); }();
        page->OnSelectGridView(4);
        [&] { QTRY_COMPARE(page->VideoPanel()->GetGridLayout().GetLayoutID(), 4); }();
        page->OnAddChannelIndex(0, DragMessage(0, site.group, {site.group}));
        [&] { QVERIFY(waitRecords(page.get(), site.channels.size())); }();
        for (int i = 0; i < site.channels.size(); ++i)
            [&] { QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(cell(page.get(), i), site, i + 1), 30000); }();
        return page;
    }
    void setDevice(const std::function<void(IVMSDataDEV*)>& change, unsigned id = 0)
    {
        auto dev = Make<IVMSDataDEV>();
        QCOMPARE(DornGetDev(h(), id ? id : m_dev, dev.Get()), 0);
        change(dev.Get());
        QCOMPARE(DornUpdateData(h(), VMSCategory::Device, dev.Get()), 0);
        DornTest::WaitIdle(h(), 5000);
    }
    void writeCustom(int flash)
    {
        QSettings s(m_dir.filePath(QStringLiteral("custom.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Feature/EventTriggerWndFlash"), flash);
        s.sync();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        SightInfraTest::SetCustomizationFile(m_dir.filePath(QStringLiteral("custom.ini")));
        KelCoreSettings settings = KelCoreGetSettings();
        settings.openTimeoutMs = 30000;
        KelCoreSetSettings(settings);
        MediaHelper::InstallVideoPanelEngine();
        INFRA::MessageBox::SetAutoCloseMs(1);
        KelCoreSetRecorderSearch(&FakeRecorderSearch, nullptr);
        // The talks capture a tone of the test's: no microphone here.
        KelAudioTest::UseTone(440);
    }
    void cleanupTestCase()
    {
        KelCoreSetRecorderSearch(nullptr, nullptr);
        SightInfraTest::SetCustomizationFile(QString());
    }
    void init()
    {
        // No test opens the real, modal dialogs.
        PagePreview::SetDeviceEditor(nullptr);
        PagePreview::SetRemoteConfigOpener(nullptr);
        notices()->ResetLast();
        g_recorder = RecorderSearch();
        VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("NVR"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(39201);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("dev-secret"));
        dev->SetManualDisc(true);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        m_dev = dev->GetID();
        m_chn.clear();
        // Channels 1-4 and 70 (a channel of the second block of 64).
        for (int i : {1, 2, 3, 4, 70}) {
            auto chn = Make<IVMSDataCHN>();
            chn->SetDeviceId(m_dev);
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("Cam %1").arg(i));
            chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1:1/ch%1/main").arg(i),
                                QStringLiteral("rtsp://127.0.0.1:1/ch%1/sub").arg(i)});
            DornCreateData(h(), VMSCategory::Channel, chn.Get());
            m_chn << chn->GetID();
        }
        auto g = Make<IVMSDataGRP>();
        g->SetName(QStringLiteral("Site"));
        auto stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_dev));
        for (unsigned id : m_chn) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(stored.Get()), chn.Get());
        }
        DornAddGroup(h(), g.Get());
        m_group = g->GetID();
        m_screen = addScreen();
        writeCustom(1);
    }
    void cleanup()
    {
        PagePreview::SetDeviceEditor(nullptr);
        PagePreview::SetRemoteConfigOpener(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
        QSettings(ClientCfg::FilePath(), QSettings::IniFormat).remove(QStringLiteral("restore/preview"));
    }

    void toolsWiredIntoPage();
    void toolBarCloseRemovesRecord();
    void closingEndsInstantPlaybackAndTalk();
    void answersForAnotherCellDropped();
    void actionMemory();
    void menuEntries_data();
    void menuEntries();
    void menuNeedsViewRight();
    void talkRefusedWhileListening();
    void instantSearchMask_data();
    void instantSearchMask();
    void streamChoice();
    void groupItemRemoved();
    void deviceChanges_data();
    void deviceChanges();
    void eventFlash_data();
    void eventFlash();
    void reLoginNeedsDeviceRight();
    void channelStatesFromAnotherThread();
    void embeddedStreamEntries_data();
    void embeddedStreamEntries();
    void embeddedFollowsDevice();
    void worldDevice();
};

// One tool bar, hub and stitching bar per page; the panel moves the bar to the cell under the
// mouse and the page answers its questions for that cell.
void TestLiveWire::toolsWiredIntoPage()
{
    auto page = pageWithGroup(2);
    SubWinToolbar* bar = page->GetGridToolBar();
    QVERIFY(bar);
    QCOMPARE(page->VideoPanel()->GetToolBar(), static_cast<INFRA::GridToolBar*>(bar));
    QVERIFY(page->Workers());
    QVERIFY(page->GetGridControl());
    QCOMPARE(PagePreview::LivePages(), QList<PagePreview*>{page.get()});
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(cell(page.get(), 1), &enter);
    QCOMPARE(bar->Grid(), cell(page.get(), 1));
    QVERIFY(bar->isVisible());
    // The permission hook was answered for the hovered cell (super user: both allowed).
    QVERIFY(bar->m_btnCapture->isVisibleTo(bar));
    QVERIFY(bar->m_btnRecord->isVisibleTo(bar));

    // The stitching bar opens on the cell it was asked for, and closes again.
    emit bar->SingalStitching(cell(page.get(), 1), true);
    StitchingWidget* stitching = page->GetStitchingWidget();
    QVERIFY(stitching);
    QCOMPARE(stitching->parentWidget(), static_cast<QWidget*>(cell(page.get(), 1)));
    QCOMPARE(cell(page.get(), 1)->getSitichingWidget(), static_cast<QWidget*>(stitching));
    QVERIFY(stitching->isVisible());
    emit bar->SingalStitching(cell(page.get(), 1), false);
    QVERIFY(!stitching->isVisible());

    // Closing the page gives the lent widgets back before the cells go.
    page.reset();
    QVERIFY(PagePreview::LivePages().isEmpty());
}

// The tool bar's close ends the cell and takes its record out of the stored preview data.
void TestLiveWire::toolBarCloseRemovesRecord()
{
    auto page = pageWithGroup(3);
    SubWinToolbar* bar = page->GetGridToolBar();
    bar->Attach(cell(page.get(), 1));
    bar->on_btnClose_clicked();
    QVERIFY(waitRecords(page.get(), 2));
    IVMSDataPanelGrid r;
    QVERIFY(!page->PreviewData()->GetGridByIndex(1, &r));
    QVERIFY(!cell(page.get(), 1)->GetGridData());
    auto stored = Make<IVMSDataPRE>();
    QCOMPARE(DornGetPreviewMeta(h(), unsigned(page->GetMetaId()), stored.Get()), 0);
    QCOMPARE(stored->GetGridsCount(), 2);
}

// Closing a cell ends its instant playback and, as the last cell of the talk, the talk.
void TestLiveWire::closingEndsInstantPlaybackAndTalk()
{
    auto page = pageWithGroup(2);
    INFRA::VideoGrid* c = cell(page.get(), 0);
    IVMSDataPanelGrid* r = c->GetGridData();
    QVERIFY(r);
    r->SetTalkURLDev("talk://127.0.0.1:1/dev");
    VMSUtility::SetTalkUrl(qMakePair(QByteArray("talk://127.0.0.1:1/dev"), QStringLiteral("Cam 1")));
    auto* instant = new InstantPlaybackControlBar(c);
    c->SetInstantBar(instant);
    c->SetIsPlayback(true);
    c->ShowInstantBar(true);
    QVERIFY(!instant->isHidden());
    page->CloseVideoGrid(c);
    QVERIFY(instant->isHidden());
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    QVERIFY(!c->GetGridData());

    // A talk of another device stays.
    VMSUtility::SetTalkUrl(qMakePair(QByteArray("talk://127.0.0.1:2/other"), QString()));
    page->CloseVideoGrid(cell(page.get(), 1));
    QCOMPARE(VMSUtility::GetTalkUrl().first, QByteArray("talk://127.0.0.1:2/other"));
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
}

// A worker answer for a cell that no longer holds the tool bar changes nothing; the bar's own
// cell takes it.
void TestLiveWire::answersForAnotherCellDropped()
{
    auto page = pageWithGroup(2);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    SubWinToolbar* bar = page->GetGridToolBar();
    bar->Attach(cell(page.get(), 0));
    bar->SetStitchingSupport(false);
    bar->SetAlarmOutSupport(false);
    page->OnStitchingSupport(cell(page.get(), 1), true);
    page->OnSetAlarmOutSupport(cell(page.get(), 1), true);
    QVERIFY(!bar->m_supportStitching);
    QVERIFY(!bar->m_supportAlarmOut);
    page->OnStitchingSupport(cell(page.get(), 0), true);
    page->OnSetAlarmOutSupport(cell(page.get(), 0), true);
    QVERIFY(bar->m_supportStitching);
    QVERIFY(bar->m_supportAlarmOut);
    // The alarm-output tip shows whatever the tool bar.
    page->OnTipAlarmOut(false);
    QCOMPARE(notices()->LastNotice().text, Tr("K6404_OperationFail"));
    QCOMPARE(notices()->LastNotice().kind, 1);
}

// The tool bar remembers per device, channel and stream what a cell had on, in the setting
// "restore/preview"; a close forgets it.
void TestLiveWire::actionMemory()
{
    auto page = pageWithGroup(2);
    SubWinToolbar* bar = page->GetGridToolBar();
    INFRA::VideoGrid* c = cell(page.get(), 1);
    bar->Attach(c);
    IVMSDataPanelGrid* r = c->GetGridData();
    r->SetListening(true);
    r->SetRecordStatus(1);
    r->SetSmartLight(true);
    bar->SaveActions(2, c);
    {
        QSettings s(ClientCfg::FilePath(), QSettings::IniFormat);
        const QByteArray text = s.value(QStringLiteral("restore/preview")).toString().toUtf8();
        QVERIFY2(text.contains("\"listen\":true"), text.constData());
        QVERIFY(!text.contains("secret"));
    }
    r->SetListening(false);
    r->SetRecordStatus(0);
    QVERIFY(bar->QueryAction(2, true));
    QVERIFY(bar->QueryAction(0, true));
    QVERIFY(!bar->QueryAction(2, false));
    const IVMSDataPreAction* a = bar->FindAction();
    QVERIFY(a);
    QCOMPARE(a->devId, m_dev);
    QCOMPARE(a->chanIndex, 2);
    QVERIFY(a->smartLight);
    // Another cell has no memory.
    bar->Attach(cell(page.get(), 0));
    QVERIFY(!bar->FindAction());
    // Saving the same cell again updates its one entry; a close deletes it.
    bar->SaveActions(0, c);
    bar->Attach(c);
    QCOMPARE(bar->Actions().size(), 1);
    QVERIFY(!bar->QueryAction(2, true));
    bar->SaveActions(6, c);
    QVERIFY(!bar->FindAction());
    QVERIFY(bar->Actions().isEmpty());
}

void TestLiveWire::menuEntries_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<quint64>("ability");
    QTest::addColumn<int>("analog");
    QTest::addColumn<bool>("remoteEnabled");
    QTest::addColumn<bool>("talkDevEnabled");
    QTest::addColumn<bool>("thirdEnabled");
    QTest::addColumn<bool>("talkChannelVisible");
    QTest::addColumn<bool>("coaxialVisible");
    const quint64 talk = quint64(1) << 15, chnTalk = quint64(1) << 9, coax = quint64(1) << 6;
    QTest::newRow("device protocol, talk") << "vesk" << talk << 0 << true << true << true << false << false;
    QTest::newRow("device protocol, no talk") << "vesk" << quint64(0) << 0 << true << false << true << false << false;
    QTest::newRow("rtsp") << "rtsp" << talk << 0 << false << false << true << false << false;
    QTest::newRow("onvif") << "onvif" << quint64(0) << 0 << true << false << false << false << false;
    QTest::newRow("channel talk") << "vesk" << chnTalk << 0 << true << false << true << true << false;
    QTest::newRow("analog recorder") << "vesk" << coax << 4 << true << false << true << false << true;
}

// The cell menu shows its entries by the device's abilities and protocol.
void TestLiveWire::menuEntries()
{
    QFETCH(QString, protocol);
    QFETCH(quint64, ability);
    QFETCH(int, analog);
    setDevice([&](IVMSDataDEV* d) {
        d->SetProtocal(protocol);
        d->SetAblity(ability);
        d->SetAnalogChanNumber(analog);
        d->SetChanNumber(8);
    });
    auto page = pageWithGroup(2);
    page->OnSlotPopupMenu(cell(page.get(), 1));
    QFETCH(bool, remoteEnabled);
    QFETCH(bool, talkDevEnabled);
    QFETCH(bool, thirdEnabled);
    QFETCH(bool, talkChannelVisible);
    QFETCH(bool, coaxialVisible);
    QCOMPARE(page->CellAction("K0033_RemoteConfig")->isEnabled(), remoteEnabled);
    QCOMPARE(page->CellAction("K6914_TalkDev")->isEnabled(), talkDevEnabled);
    QCOMPARE(page->StreamActions().at(3)->isEnabled(), thirdEnabled);
    QCOMPARE(page->CellAction("K6949_TalkChannel")->isVisible(), talkChannelVisible);
    QCOMPARE(page->CellAction("K0871_CoaxialCtrl")->isVisible(), coaxialVisible);
    // The entry of the record's stream is checked; audio waits for the listen answer.
    const int stream = cell(page.get(), 1)->GetGridData()->GetStream();
    QVERIFY(page->StreamActions().at(qBound(0, stream, 3))->isChecked());
    QVERIFY(!page->CellAction("K9533_InstantPlayback_Stop")->isVisible());
    QVERIFY(page->InstantMenu()->menuAction()->isVisible());

    // In instant playback: stop shown, the submenu, stream and talk entries not.
    cell(page.get(), 1)->SetIsPlayback(true);
    page->OnSlotPopupMenu(cell(page.get(), 1));
    QVERIFY(page->CellAction("K9533_InstantPlayback_Stop")->isVisible());
    QVERIFY(!page->InstantMenu()->menuAction()->isVisible());
    QVERIFY(!page->StreamMenu()->isEnabled());
    QVERIFY(!page->CellAction("K0843_LocalRecord")->isEnabled());
    cell(page.get(), 1)->SetIsPlayback(false);
    if (coaxialVisible) {
        // The coaxial entry opens the coaxial panel on the cell's device and channel.
        page->VideoPanel()->SetCurrentGrid(1);
        page->onMenuTriggeredPanel(page->CellAction("K0871_CoaxialCtrl"));
        QVERIFY(page->CoaxialPanel()->isVisible());
        QCOMPARE(page->CoaxialPanel()->GetSelectedChannel(), 1);
        page->CoaxialPanel()->hide();
    }
}

// Every entry but remote configuration needs the live-view right of the cell's channel;
// snapshots and local recording need their own rights to be shown.
void TestLiveWire::menuNeedsViewRight()
{
    auto page = pageWithGroup(2);
    INFRA::VMSPermWidget::SetCurrentRights({UA_MainView}, 0);
    page->OnSlotPopupMenu(cell(page.get(), 0));
    QVERIFY(!page->CellAction("K3540_Snapshot")->isVisible());
    QVERIFY(!page->CellAction("K9383_FR_Snapshot")->isVisible());
    QVERIFY(!page->CellAction("K0843_LocalRecord")->isVisible());
    INFRA::VMSPermWidget::SetCurrentRights({UA_Snapshot}, 0);
    notices()->ResetLast();
    page->VideoPanel()->SetCurrentGrid(0);
    page->onMenuTriggeredPanel(page->CellAction("K0841_CloseWindow"));
    QCOMPARE(notices()->LastNotice().text, Tr("K4755_ErrNoPri"));
    QVERIFY(cell(page.get(), 0)->GetGridData());
    notices()->ResetLast();
    page->onMenuTriggeredPanel(page->CellAction("K0033_RemoteConfig"));
    QCOMPARE(notices()->LastNotice().text, Tr("K4755_ErrNoPri"));
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    unsigned opened = 0;
    PagePreview::SetRemoteConfigOpener([&](QWidget*, unsigned dev) { opened = dev; });
    page->onMenuTriggeredPanel(page->CellAction("K0033_RemoteConfig"));
    QCOMPARE(opened, m_dev);
    page->onMenuTriggeredPanel(page->CellAction("K0841_CloseWindow"));
    QVERIFY(waitRecords(page.get(), 1));
}

// Talk and listening exclude each other over every live page.
void TestLiveWire::talkRefusedWhileListening()
{
    auto page = pageWithGroup(2);
    cell(page.get(), 1)->GetGridData()->SetListening(true);
    QVERIFY(PagePreview::AnyCellListening());
    INFRA::VideoGrid* c = cell(page.get(), 0);
    c->GetGridData()->SetTalkURLDev("talk://127.0.0.1:1/dev");
    const int shown = INFRA::MessageBox::ShownCount();
    page->OnSubToolTalk(c, true, 3);
    QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
    QCOMPARE(INFRA::MessageBox::LastText(), Tr("K6874_OpenTalkFail"));
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    cell(page.get(), 1)->GetGridData()->SetListening(false);
}

void TestLiveWire::instantSearchMask_data()
{
    QTest::addColumn<int>("cellIndex");
    QTest::addColumn<int>("word");
    QTest::addColumn<quint64>("mask");
    QTest::newRow("channel 1") << 0 << 0 << quint64(1);
    QTest::newRow("channel 4") << 3 << 0 << quint64(8);
    QTest::newRow("channel 70") << 4 << 1 << (quint64(1) << 5);
}

// The device does not answer: the recording server is searched with the channel's bit in the
// mask of its block of 64 and the channel's CUID; "3min" asks for the last 180 s.
void TestLiveWire::instantSearchMask()
{
    QFETCH(int, cellIndex);
    QFETCH(int, word);
    QFETCH(quint64, mask);
    auto page = pageWithGroup(5);
    INFRA::VideoGrid* c = cell(page.get(), cellIndex);
    QAction* threeMin = InstantSpan(page.get(), 180);
    QVERIFY(threeMin);
    page->VideoPanel()->SetCurrentGrid(cellIndex);
    QSignalSpy stop(page.get(), &PagePreview::sigStopPreview);
    page->onInstantMenuTriggeredPanel(threeMin);
    QCOMPARE(page->InstantSpan(), 180);
    QTRY_COMPARE_WITH_TIMEOUT(stop.count(), 1, 20000);
    QCOMPARE(g_recorder.calls, 1);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(g_recorder.masks[i], i == word ? mask : 0);
    QCOMPARE(g_recorder.cuids.size(), 1);
    QCOMPARE(g_recorder.cuids.first(), QStringLiteral("%1-%2").arg(m_dev).arg(c->GetGridData()->GetChanIndex()));
    // Nothing found: the cell leaves playback and says so.
    QTRY_VERIFY(!c->IsPlayback());
    QTRY_COMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text.startsWith(Tr("K9534_InstantPlayback_failed").left(10)), true);
}

// The group tree's and the menu's stream choice: the records take the stream; the stream a cell
// plays keeps it playing; another closes it and it reopens on that stream; the third stream of an
// ONVIF device is not supported.
void TestLiveWire::streamChoice()
{
    WorldSite site;
    QVERIFY(AddWorldSite(h(), &site, QStringLiteral("Streams"), 2));
    auto page = playWorld(site);
    INFRA::VideoGrid* c = cell(page.get(), 0);
    QSignalSpy opened0(c, &INFRA::VideoGrid::signalPlayLiveResult);
    void* const player = c->GetPlayer();
    const int real = c->GetGridData()->GetRealStream();
    QVERIFY(real == 1 || real == 2);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(c, site, 1, real), 30000);
    page->OnSwitchStreamChannel(int(site.group), site.channels[0], real, 0);
    QVERIFY(waitRecords(page.get(), 2));
    IVMSDataPanelGrid r;
    QVERIFY(page->PreviewData()->GetGridByIndex(0, &r));
    QCOMPARE(r.GetStream(), real);
    // The group's item stores the stream (group manager right).
    auto g = Make<IVMSDataGRP>();
    QCOMPARE(DornGetGroup(h(), site.group, g.Get()), 0);
    QCOMPARE(g->GetVideoItem(site.channels[0])->GetStreamType(), real);
    QTest::qWait(300);
    QCOMPARE(c->GetPlayer(), player);
    QCOMPARE(opened0.count(), 0);
    QVERIFY(ShowsChannel(c, site, 1, real));

    // A view-only operator switches the other cell to the stream it does not play (it reopens on
    // it), the group stays.
    INFRA::VideoGrid* c1 = cell(page.get(), 1);
    const int was = c1->GetGridData()->GetRealStream();
    const int other = was == 2 ? 1 : 2;
    QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(c1, site, 2, was), 30000);
    INFRA::VMSPermWidget::SetCurrentRights({UA_MainView}, 0);
    page->OnSwitchStreamChannel(int(site.group), site.channels[1], other, 1);
    QTRY_VERIFY(page->PreviewData()->GetGridByIndex(1, &r) && r.GetStream() == other);
    QCOMPARE(DornGetGroup(h(), site.group, g.Get()), 0);
    QVERIFY(g->GetVideoItem(site.channels[1])->GetStreamType() != other);
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(c1, site, 2, other), 30000);
    const QString local = QStringLiteral("127.0.0.1");
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(local, site.cam.port, 2, was - 1), 0, 30000);
    QCOMPARE(DeviceWorldTest::StreamSessions(local, site.cam.port, 2, other - 1), 1);
    // The first cell kept its stream.
    QVERIFY(ShowsChannel(c, site, 1, real));
    QCOMPARE(c->GetPlayer(), player);

    setDevice([](IVMSDataDEV* d) { d->SetProtocal(QStringLiteral("onvif")); }, site.dev);
    page->UpdateStreamToPreData(int(site.group), 3, -1);
    QCOMPARE(cell(page.get(), 0)->GetErrMsg(), Tr("K6919_NonSupport"));
    QVERIFY(!cell(page.get(), 0)->IsPlaying());
}

// A channel taken out of a group closes its cells on every live page and leaves every saved
// view; the other cells stay.
void TestLiveWire::groupItemRemoved()
{
    auto view = Make<IVMSDataPanelVIEW>();
    view->SetName(QStringLiteral("Site view"));
    for (int i = 0; i < 3; ++i) {
        IVMSDataPanelGrid g;
        g.SetGroupID(int(m_group));
        g.SetDevID(int(m_dev));
        g.SetChanID(int(m_chn[i]));
        g.SetChanIndex(i + 1);
        g.SetIndex(i);
        view->AddGrid(g);
    }
    QCOMPARE(DornCreateView(h(), view.Get()), 0);
    {
        auto before = Make<IVMSList>();
        DornGetViewList(h(), before.Get());
        QCOMPARE(before->GetCount(), 1);
        QCOMPARE(VMSDataCast<IVMSDataPanelVIEW>(before->GetDataByIndex(0))->GetGridsCount(), 3);
    }
    auto page = pageWithGroup(3);
    const unsigned second = addScreen();
    auto other = openPage(second, 0);
    QVERIFY(waitRecords(other.get(), 0));
    other->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[1]}));
    QVERIFY(waitRecords(other.get(), 1));

    auto g = Make<IVMSDataGRP>();
    QCOMPARE(DornGetGroup(h(), m_group, g.Get()), 0);
    QCOMPARE(g->DeleteItem(VMSType::GroupVideoItem, m_chn[1]), 0);
    g->ClearChangeItems();
    g->SetChangeItems(IVMSDataGRP::ChangeRemoved, {IVMSDataGRP::ChangeItem(VMSType::GroupVideoItem, m_chn[1])});
    QCOMPARE(DornModifyGroup(h(), g.Get()), 0);
    QVERIFY(waitRecords(page.get(), 2));
    QVERIFY(waitRecords(other.get(), 0));
    QVERIFY(!cell(page.get(), 1)->GetGridData());
    QVERIFY(cell(page.get(), 0)->GetGridData());
    auto views = Make<IVMSList>();
    DornGetViewList(h(), views.Get());
    QCOMPARE(views->GetCount(), 1);
    auto* v = VMSDataCast<IVMSDataPanelVIEW>(views->GetDataByIndex(0));
    QCOMPARE(v->GetGridsCount(), 2);
    IVMSDataPanelGrid r;
    QVERIFY(!v->GetGridByIndex(1, &r));
}

void TestLiveWire::deviceChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("new name") << "name" << false << false;
    QTest::newRow("new password") << "password" << false << true;
    QTest::newRow("new user") << "user" << false << true;
    QTest::newRow("new name, stored") << "name" << true << false;
    QTest::newRow("new password, stored") << "password" << true << true;
}

// A device change that concerns its streams (account, password) restarts its playing cells with
// rebuilt records, and they play again; a new name restarts none. Told directly or by the store's
// change notice.
void TestLiveWire::deviceChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, notice);
    QFETCH(bool, restarts);
    WorldSite site;
    QVERIFY(AddWorldSite(h(), &site, QStringLiteral("Changes"), 2));
    auto page = playWorld(site);
    auto dev = Make<IVMSDataDEV>();
    QCOMPARE(DornGetDev(h(), site.dev, dev.Get()), 0);
    QCOMPARE(page->OnDeviceUpdated(nullptr, dev.Get()), -1);
    QList<void*> players;
    std::vector<std::unique_ptr<QSignalSpy>> opens;
    for (int i = 0; i < 2; ++i) {
        players << cell(page.get(), i)->GetPlayer();
        opens.push_back(std::make_unique<QSignalSpy>(cell(page.get(), i), &INFRA::VideoGrid::signalPlayLiveResult));
    }
    const QString password = QStringLiteral("world-pass-43");
    auto apply = [&](IVMSDataDEV* d) {
        if (change == QLatin1String("name"))
            d->SetName(QStringLiteral("Renamed"));
        else if (change == QLatin1String("password"))
            d->SetPwd(password);
        else
            d->SetUser(QStringLiteral("operator"));
    };
    if (notice) {
        if (change == QLatin1String("password"))
            QVERIFY(DeviceWorldTest::SetPassword(QStringLiteral("127.0.0.1"), site.cam.port, password));
        setDevice(apply, site.dev);
    } else {
        auto changed = Make<IVMSDataDEV>();
        changed->Copy(dev.Get(), 1);
        apply(changed.Get());
        QCOMPARE(page->OnDeviceUpdated(changed.Get(), dev.Get()), 0);
    }
    for (int i = 0; i < 2; ++i) {
        INFRA::VideoGrid* c = cell(page.get(), i);
        if (restarts) {
            // A new open of the cell's stream, which plays again.
            QTRY_VERIFY_WITH_TIMEOUT(!opens[i]->isEmpty(), 20000);
            QCOMPARE(opens[i]->first().at(2).toInt(), 0);
        } else {
            QTest::qWait(300);
            QCOMPARE(opens[i]->count(), 0);
            QCOMPARE(c->GetPlayer(), players[i]);
        }
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(c, site, i + 1), 30000);
        const int kind = c->GetGridData()->GetRealStream() - 1;
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), site.cam.port, i + 1, kind), 1, 30000);
    }
    if (notice && restarts) {
        // The records took the new password.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(cell(page.get(), i)->GetGridData()->GetStreamPwd(), password.toUtf8());
            QVERIFY(cell(page.get(), i)->GetGridData()->GetStreamURL().contains(password.toUtf8()));
        }
    }
}

void TestLiveWire::eventFlash_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("flashes");
    QTest::newRow("mode 3, option 1") << 1 << 3 << true;
    QTest::newRow("mode 3, option 0") << 0 << 3 << false;
    QTest::newRow("mode 1, option 1") << 1 << 1 << false;
}

// An alarm event of mode 3 flashes the cells of its channel when the build's option is 1.
void TestLiveWire::eventFlash()
{
    QFETCH(int, option);
    QFETCH(int, mode);
    QFETCH(bool, flashes);
    writeCustom(option);
    auto page = pageWithGroup(2);
    auto list = Make<IVMSList>();
    auto e = Make<IVMSEvent>();
    e->SetDevID(m_dev);
    e->SetChnID(2);
    e->SetEventMode(mode);
    list->Add(e.Get());
    page->OnEventBatch(list.Get());
    QCOMPARE(cell(page.get(), 1)->IsAlarming(), flashes);
    QVERIFY(!cell(page.get(), 0)->IsAlarming());
    page->OnEventBatch(e.Get());
    QCOMPARE(cell(page.get(), 1)->IsAlarming(), flashes);
    cell(page.get(), 1)->StopAlarm();
}

// Channel states raised on another thread reach the trees on the UI thread, from a copy of the
// list (the caller's list is gone by then).
void TestLiveWire::channelStatesFromAnotherThread()
{
    auto page = pageWithGroup(1);
    QSignalSpy flush(page.get(), &PagePreview::sigGroupTreeFlush);
    QThread* flushedOn = nullptr;
    connect(page.get(), &PagePreview::sigGroupTreeFlush, this, [&] { flushedOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::unique_ptr<QThread> raiser(QThread::create([&] {
        QVector<int> triples{int(m_group), int(m_chn[0]), 1};
        page->OnChannelStatusChanged(&triples);
    }));
    raiser->start();
    QVERIFY(raiser->wait(10000));
    QTRY_COMPARE(flush.count(), 1);
    QCOMPARE(flushedOn, QThread::currentThread());
}

// A refused login opens the device editor only for a device manager of that device.
void TestLiveWire::reLoginNeedsDeviceRight()
{
    auto page = pageWithGroup(1);
    int mode = -1;
    unsigned dev = 0;
    PagePreview::SetDeviceEditor([&](QWidget*, unsigned d, int m) {
        dev = d;
        mode = m;
    });
    INFRA::VMSPermWidget::SetCurrentRights({UA_MainView}, 0);
    page->OnGridReLogin(cell(page.get(), 0));
    QCOMPARE(mode, -1);
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    page->OnGridReLogin(cell(page.get(), 0));
    QCOMPARE(dev, m_dev);
    QCOMPARE(mode, 6);
}

void TestLiveWire::embeddedStreamEntries_data()
{
    QTest::addColumn<int>("stream");
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("stream %1").arg(i))) << i;
}

// The embeddable panel's menu checks the cell's stream and asks for the one chosen.
void TestLiveWire::embeddedStreamEntries()
{
    QFETCH(int, stream);
    PreviewWidgetInteli panel(600);
    QCOMPARE(panel.GetDispatcherName(), QStringLiteral("GroupPanelWidget#2"));
    QCOMPARE(panel.VideoPanel()->GridCount(), 16);
    QCOMPARE(panel.StreamActions().size(), 4);
    IVMSDataPanelGrid r;
    r.SetDevID(int(m_dev));
    r.SetChanIndex(1);
    r.SetStream(stream);
    INFRA::VideoGrid* c = panel.VideoPanel()->GetIndexGrid(2, true);
    c->SetGridData(&r);
    panel.OnMenuPopup(c);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(panel.StreamActions().at(i)->isChecked(), i == stream);
    QSignalSpy asked(&panel, &PreviewWidgetInteli::signalSwitchStream);
    panel.StreamActions().at(3 - stream)->trigger();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toUInt(), uint(3 - stream));
    // Close through the panel grid control, after telling the embedder.
    QSignalSpy closing(&panel, &GroupPanelWidget::SignalCloseWnd);
    panel.VideoPanel()->SetCurrentGrid(2);
    panel.CloseCurrent();
    QCOMPARE(closing.count(), 1);
    QVERIFY(!c->GetGridData());
    QVERIFY(GroupPanelWidget().GetDispatcherName() == QStringLiteral("GroupPanelWidget#1"));
}

// The embeddable panel asks to restart the cells of a device whose password changed, not of one
// renamed.
void TestLiveWire::embeddedFollowsDevice()
{
    PreviewWidget panel(601);
    if (!panel.IsInitialised())
        app()->LoadMeta();
    QTRY_VERIFY(panel.IsInitialised());
    IVMSDataPanelGrid r;
    r.SetDevID(int(m_dev));
    for (int i : {0, 5})
        panel.VideoPanel()->GetIndexGrid(i, true)->SetGridData(&r);
    QSignalSpy restart(&panel, &GroupPanelWidget::SignalRestartWnd);
    setDevice([](IVMSDataDEV* d) { d->SetName(QStringLiteral("Renamed NVR")); });
    QTest::qWait(50);
    QCOMPARE(restart.count(), 0);
    setDevice([](IVMSDataDEV* d) { d->SetPwd(QStringLiteral("dev-secret-3")); });
    QTRY_COMPARE(restart.count(), 2);
}

// Against the simulator: hovering a playing cell shows the tool bar with its bit rate; a new
// password restarts the device's cells, a new name none; the page with the tool bar shown at
// 1280 x 720 shows every text whole.
void TestLiveWire::worldDevice()
{
    // The texts as the operator reads them (the page is made with them), not their keys.
    ShippedEnglish shipped;
    QVERIFY(shipped.loaded);
    auto english = qScopeGuard([&] { qApp->removeTranslator(&shipped.translator); });
    ShippedPictures pictures;
    QVERIFY(pictures.loaded);
    DeviceWorldTest::Clear();
    KelWorldDevice cam;
    cam.name = QStringLiteral("Wired camera");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QStringLiteral("wire-pass-17");
    cam.mainWidth = cam.subWidth = 320;
    cam.mainHeight = cam.subHeight = 180;
    cam.fps = 10;
    for (int i = 1; i <= 2; ++i)
        cam.channels << KelWorldChannel(QStringLiteral("Gate %1").arg(i));
    // Channel 1 recorded the last hour.
    KelWorldSpan span;
    span.start = QDateTime::currentSecsSinceEpoch() - 3600;
    span.end = QDateTime::currentSecsSinceEpoch() + 3600;
    cam.channels[0].recordings << span;
    // Channel 1 stitches images (37 m) and drives alarm output 1; channel 2 has neither.
    cam.channels[0].stitching = true;
    cam.channels[0].stitchingDistance = 37;
    cam.channels[0].alarmOutput = 1;
    cam.alarmOutputs = 1;
    cam.abilities = {16, 15}; // 15: the device talks
    cam.cgiAbility = QJsonObject{{QStringLiteral("25"), 1}};
    QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
    auto dev = Make<IVMSDataDEV>();
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    QVERIFY(DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, 20000));
    auto list = Make<IVMSList>();
    QTRY_VERIFY_WITH_TIMEOUT((list->Clear(), DornGetVideoChnList(h(), dev->GetID(), list.Get()) == 2), 10000);
    auto g = Make<IVMSDataGRP>();
    g->SetName(QStringLiteral("Gate"));
    for (int i = 0; i < list->GetCount(); ++i)
        g->InsertItem(dev.Get(), list->GetDataByIndex(i));
    QCOMPARE(DornAddGroup(h(), g.Get()), 0);

    auto page = openPage(m_screen, 0);
    QVERIFY(waitRecords(page.get(), 0));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->OnSelectGridView(4);
    QTRY_COMPARE(page->VideoPanel()->GetGridLayout().GetLayoutID(), 4);
    QCOMPARE(page->OnAddChannelIndex(0, DragMessage(0, g->GetID(), {g->GetID()})), 0);
    QVERIFY(waitRecords(page.get(), 2));
    for (int i = 0; i < 2; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), i)->IsPlaying() && cell(page.get(), i)->GetPlayView()->HaveVideo(), 30000);

    // Hover: the tool bar comes to the cell; the label shows the stream and bit rate.
    SubWinToolbar* bar = page->GetGridToolBar();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(cell(page.get(), 0), &enter);
    QCOMPARE(bar->Grid(), cell(page.get(), 0));
    QTRY_VERIFY_WITH_TIMEOUT((bar->PollNow(), bar->SpeedLabel()->text().contains(QStringLiteral("Kbps"))), 20000);

    // The workers' answers reach the tool bar of the hovered cell: channel 1 stitches and has
    // an alarm output, channel 2 has neither.
    QTRY_VERIFY_WITH_TIMEOUT(bar->m_supportStitching && bar->m_supportAlarmOut, 20000);
    QCoreApplication::sendEvent(cell(page.get(), 1), &enter);
    QCOMPARE(bar->Grid(), cell(page.get(), 1));
    QTRY_VERIFY_WITH_TIMEOUT(!bar->m_supportStitching && !bar->m_supportAlarmOut, 20000);
    QCoreApplication::sendEvent(cell(page.get(), 0), &enter);
    QTRY_VERIFY_WITH_TIMEOUT(bar->m_supportAlarmOut, 20000);
    // Switching the alarm output reports the device's answer.
    notices()->ResetLast();
    bar->On_btnAlarmOut();
    QTRY_COMPARE_WITH_TIMEOUT(notices()->LastNotice().text, Tr("K6403_OperationSuccess"), 20000);
    // The stitching bar opens on the cell at the device's distance.
    QSignalSpy placed(page->Workers(), &LiveWorkerHub::SigStitchingDistance);
    bar->On_btnStitching(true);
    QVERIFY(page->GetStitchingWidget());
    QTRY_COMPARE_WITH_TIMEOUT(placed.count(), 1, 20000);
    QCOMPARE(placed.first().at(1).toInt(), 37);
    QVERIFY(!page->GetStitchingWidget()->isHidden());
    emit bar->SingalStitching(cell(page.get(), 0), false);

    // Device talk opens on the world device; channel talk on the other cell ends it first.
    INFRA::VideoGrid* c0 = cell(page.get(), 0);
    INFRA::VideoGrid* c1 = cell(page.get(), 1);
    QVERIFY(c0->GetGridData()->TalkURLDev().endsWith("mode=talk&idc=0"));
    QVERIFY(c1->GetGridData()->TalkURLChn().endsWith("mode=talk&idc=2"));
    page->OnSubToolTalk(c0, true, 3);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::OpenTalks(QStringLiteral("127.0.0.1"), cam.port, 0), 1, 20000);
    QCOMPARE(VMSUtility::GetTalkUrl().first, c0->GetGridData()->TalkURLDev());
    page->OnSubToolTalk(c1, true, 4);
    QTRY_COMPARE_WITH_TIMEOUT(VMSUtility::GetTalkUrl().first, c1->GetGridData()->TalkURLChn(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::OpenTalks(QStringLiteral("127.0.0.1"), cam.port, 0), 0, 20000);
    page->OnSubToolTalk(c1, false, 6);
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::OpenTalks(QStringLiteral("127.0.0.1"), cam.port, 2), 0, 20000);

    // Choosing the stream the cell plays changes only the records; the sub stream reopens it.
    const int real = cell(page.get(), 0)->GetGridData()->GetRealStream();
    void* const before = cell(page.get(), 0)->GetPlayer();
    page->OnSwitchStreamChannel(int(g->GetID()), unsigned(cell(page.get(), 0)->GetGridData()->GetChanID()), real, 0);
    QVERIFY(waitRecords(page.get(), 2));
    QCOMPARE(cell(page.get(), 0)->GetPlayer(), before);
    page->OnSwitchStreamChannel(int(g->GetID()), unsigned(cell(page.get(), 0)->GetGridData()->GetChanID()), 2, 0);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), cam.port, 1, 1) == 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), 0)->IsPlaying() && cell(page.get(), 0)->GetPlayView()->HaveVideo(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), cam.port, 1, 0), 0, 30000);

    // A new name restarts nothing.
    void* const player0 = cell(page.get(), 0)->GetPlayer();
    auto stored = Make<IVMSDataDEV>();
    QCOMPARE(DornGetDev(h(), dev->GetID(), stored.Get()), 0);
    stored->SetName(QStringLiteral("Gate camera"));
    QCOMPARE(DornUpdateData(h(), VMSCategory::Device, stored.Get()), 0);
    DornTest::WaitIdle(h(), 5000);
    QTest::qWait(100);
    QCOMPARE(cell(page.get(), 0)->GetPlayer(), player0);

    // A new password (device and store) restarts both cells, which play again.
    QSignalSpy states(cell(page.get(), 0), &INFRA::VideoGrid::signalPlayStatusChanged);
    auto stopped = [&states] {
        for (const QList<QVariant>& s : states)
            if (s.at(1).toUInt() == 0x01)
                return true;
        return false;
    };
    QVERIFY(DeviceWorldTest::SetPassword(QStringLiteral("127.0.0.1"), cam.port, QStringLiteral("wire-pass-18")));
    QCOMPARE(DornGetDev(h(), dev->GetID(), stored.Get()), 0);
    stored->SetPwd(QStringLiteral("wire-pass-18"));
    QCOMPARE(DornUpdateData(h(), VMSCategory::Device, stored.Get()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(stopped(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), 0)->GetGridData()->GetStreamPwd() == QByteArray("wire-pass-18"), 20000);
    for (int i = 0; i < 2; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(cell(page.get(), i)->IsPlaying() && cell(page.get(), i)->GetPlayView()->HaveVideo(), 30000);

    // "3min" replays the last 180 s of channel 1 from the device with the seek bar; its stop
    // gives the live video back.
    INFRA::VideoGrid* first = cell(page.get(), 0);
    page->VideoPanel()->SetCurrentGrid(0);
    QAction* threeMin = InstantSpan(page.get(), 180);
    QVERIFY(threeMin);
    page->onInstantMenuTriggeredPanel(threeMin);
    QTRY_VERIFY_WITH_TIMEOUT(first->IsPlayback(), 30000);
    QCOMPARE(g_recorder.calls, 0);
    auto* instant = qobject_cast<InstantPlaybackControlBar*>(first->GetInstantBar());
    QVERIFY(instant);
    QTRY_VERIFY_WITH_TIMEOUT(instant->IsPolling() && !instant->isHidden(), 20000);
    QVERIFY(instant->Files() && instant->Files()->GetCount() > 0);
    page->OnSlotPopupMenu(first);
    QVERIFY(page->CellAction("K9533_InstantPlayback_Stop")->isVisible());
    page->onMenuTriggeredPanel(page->CellAction("K9533_InstantPlayback_Stop"));
    QVERIFY(!first->IsPlayback());
    QTRY_VERIFY_WITH_TIMEOUT(first->IsPlaying() && first->GetPlayView()->HaveVideo(), 30000);

    // The page as it looks with the tool bar on a cell.
    QCoreApplication::sendEvent(cell(page.get(), 0), &enter);
    bar->PollNow();
    QTest::qWait(300);
    const QImage shot = page->grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    QVERIFY(shot.save(ShotPath(QStringLiteral("livepage_celltools.png"))));
    QVERIFY(bar->isVisible());
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
    QVERIFY2(BlankButtons(bar).isEmpty(), qPrintable(BlankButtons(bar).join(',')));
    VERIFY_TEXTS_WHOLE(page.get());
    page->OnCloseAllWnd();
    QVERIFY(waitRecords(page.get(), 0));
    page.reset();
    DeviceWorldTest::Clear();
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestLiveWire test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livewire.moc"
