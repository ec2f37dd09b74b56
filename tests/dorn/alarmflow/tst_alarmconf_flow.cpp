// From the configuration page to the linkage: a channel's motion entry given a sound, an
// e-mail and two preview channels; its next motion, scripted in the simulated recorder and
// taken by the event service from the device, plays the sound, mails a loopback SMTP server and
// opens the alarm preview (switched on in the main window's event dock) with both channels
// playing.

#include "../alarm/AlarmTestSupport.h"
#include "../alarm_smtp/LoopbackSmtpServer.h"

#include "core/CVMSApplication.h"
#include <VideoPanelEngine.h>
#include "eventcenter/AlarmPreview.h"
#include "eventcenter/EQADockWidget.h"
#include "eventcenter/EQATitleBar.h"
#include "eventcenter/EventCenterModule.h"
#include "eventcenter/EventQuickAccessDock.h"
#include "eventcenter/EventConfigModel.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/EventManager.h"
#include "eventcenter/PageEventLinkage.h"
#include "eventcenter/PageEventRealtime.h"
#include "eventcenter/RealtimeEventStore.h"
#include "eventcenter/VMSFacility.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/PageMainWindow.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QCheckBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Relies on main() building a FlowApplication, which derives from CVMSApplication; the cast itself
// checks nothing.
CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}
// The event code looked for twice: among the configuration rows of the page, and again among the
// events that reach the real-time store.
constexpr unsigned kMotion = 0x3010002;

// The main window as far as the dock needs it: the alarm centre page (108) inside it.
class FlowMainWindow : public INFRA::PageMainWindow
{
public:
    using INFRA::PageMainWindow::PageMainWindow;
    QObject* GetPage(int pageId) override { return pageId == 108 ? eventPage : nullptr; }
    QWidget* eventPage = nullptr;
};

// The window is null until the test sets it. It then points to a local of the test, so the test
// has to clear it before that local goes out of scope.
class FlowApplication : public CVMSApplication
{
public:
    using CVMSApplication::CVMSApplication;
    QWidget* GetMainWindow() const override { return window; }
    QWidget* window = nullptr;
};
} // namespace

// initTestCase() builds the world in the order the client needs it: simulated recorder, device
// record, channels, group, event entries. The one test then goes from configuration to preview on
// top of it.
class TestAlarmConfFlow : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;
    // The id the store gave the recorder, read back after DornCreateData(). Group entries, linkage
    // items, events and preview channels are all matched against it.
    unsigned m_nvr = 0;

private slots:
    void initTestCase()
    {
        // The preview's cells play through the media engine.
        MediaHelper::InstallVideoPanelEngine();
        m_store = new DornTestStore();
        QVERIFY(m_store->ok());
        app()->SetServerHandle(m_store->h);
        app()->SetCurrentUser(m_store->user.Get());
        INFRA::VMSPermWidget::SetCurrentRights({1, 4, 9, 11}, 1);
        DornTest::SetDeviceRecheckInterval(200);
        KelWorldDevice sim;
        sim.name = QStringLiteral("hall");
        // Ports are taken from what is free at run time, so runs do not collide on fixed numbers.
        // The device record below copies sim.port and sim.password, which is what lets the client
        // log in to this very simulator.
        sim.port = DeviceWorldTest::FreePort();
        sim.httpPort = DeviceWorldTest::FreePort();
        sim.rtspPort = DeviceWorldTest::FreePort();
        sim.password = QStringLiteral("alarm-flow-1");
        sim.type = 1; // a recorder
        sim.channels = {KelWorldChannel(QStringLiteral("Hall 1")), KelWorldChannel(QStringLiteral("Hall 2"))};
        sim.abilities = {11}; // network alarms, told at login
        // The recorder's own script: a short motion on channel 1 every few seconds. Nobody takes
        // its events before the event service starts below.
        KelWorldEvent motion;
        // With a first motion after 1 second and a period of 4, motions come at about 1, 5 and 9
        // seconds, lasting 1 second each. A service that starts late therefore still meets one.
        motion.type = QStringLiteral("motion");
        motion.channel = 1;
        motion.everySeconds = 4;
        motion.firstSeconds = 1;
        motion.durationSeconds = 1;
        sim.events = {motion};
        // The simulator must be listening before the device record is created, because the client
        // connects on the strength of that record.
        QCOMPARE(DeviceWorldTest::AddDevice(sim), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(sim.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(sim.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(sim.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetType(1); // a recorder: its events are configured here
        dev->SetChanNumber(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        m_nvr = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_nvr, 28, 0, 60000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The channels turn up some time after the login, so they are polled for up to 30 seconds.
        // The list is emptied before each query, so a count of 2 can only come from a single
        // answer.
        QVERIFY(QTest::qWaitFor([&] {
            channels->Clear();
            DornGetVideoChnList(m_store->h, m_nvr, channels.Get());
            return channels->GetCount() == 2;
        }, 30000));
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Hall"));
        KelRefPtr<IVMSData> device = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(m_store->h, VMSType::Device, m_nvr));
        for (IVMSData* chn : channels->GetTable())
            group->InsertItem(VMSDataCast<IVMSDataDEV>(device.Get()), chn);
        QCOMPARE(DornAddGroup(m_store->h, group.Get()), 0);
        QCOMPARE(DornECreateDeviceEntries(DornEVTGetHandle(m_store->h), m_nvr), 0);
        // The recorder's network alarms come from what it told at login, not from the store.
        KelRefPtr<IVMSData> told = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(m_store->h, VMSType::Device, m_nvr));
        QVERIFY(VMSDataCast<IVMSDataDEV>(told.Get())->IsSupport(11));
        auto netAlarm = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        // Source 2002 has an entry and 2003 answers NotFound, so the network alarms end where the
        // recorder's own account of itself ends.
        QCOMPARE(DornEGetConfig(DornEVTGetHandle(m_store->h), m_nvr, IVMSEvent::GetEventID(0x2010001, 2002), netAlarm.Get()), 0);
        QCOMPARE(DornEGetConfig(DornEVTGetHandle(m_store->h), m_nvr, IVMSEvent::GetEventID(0x2010001, 2003), netAlarm.Get()),
                 int(DornResult::NotFound));
    }

    void cleanupTestCase()
    {
        // The player installed by the test was given a pointer to a local SoundLog that no longer
        // exists here, so the factory is reset before anything else is torn down.
        AlarmSoundPlayer::SetFactory({});
        // The server and its connection threads end before the program does.
        app()->SetServerHandle(nullptr);
        delete m_store;
        m_store = nullptr;
    }

    // Runs the chain in one go: save the linkage, open the dock, start the event service, then
    // look for the results. The service is started last, so the first motion it takes already
    // meets the saved linkage and the preview switch.
    void configuredMotionPlaysMailsAndPreviews()
    {
        SoundLog sounds;
        InstallRecordingPlayer(&sounds);
        QTemporaryDir dir;
        TestCertificate cert(dir.path());
        LoopbackSmtpServer smtp(&cert);
        // Port 0 lets the system choose a free port; serverPort() then tells which one, and it
        // goes into the mail options below.
        QVERIFY(smtp.listen(QHostAddress::LocalHost, 0));
        // A reference into the live configuration, so the assignments that follow change the
        // settings the program itself uses.
        Dorn::EmailOption& mail = DornConfiguration::GetDornConfig()->GetEmailOption();
        mail.server = QStringLiteral("127.0.0.1");
        mail.encryption = 0;
        mail.ports.insert(0, smtp.serverPort());
        mail.sender = QStringLiteral("vms@example.test");
        mail.receivers = QStringList{QStringLiteral("guard@example.test")};
        mail.subject = QStringLiteral("Alarm");
        mail.user.clear();
        auto* facility = qobject_cast<VMSFacility*>(app()->GetFacility());
        QVERIFY(facility);

        // Configure: motion on channel 1, with sound, e-mail and channels 1 and 2 to preview.
        EventManager page;
        page.resize(1280, 720);
        // The page is filled by a direct call with no event object; the group tree has to be there
        // before its first item is read.
        page.OnDataInitEvent(nullptr);
        page.show();
        auto* groups = page.findChild<INFRA::GroupTreeView*>(QStringLiteral("m_GroupTreeView"));
        QStandardItem* hall = groups->itemModel()->item(0);
        QCOMPARE(hall->rowCount(), 2);
        groups->setCurrentIndex(hall->child(0)->index());
        page.OnGroupTreeSelected(hall->child(0)->index());
        // Looks for the motion entry by its code, since the order of the rows is not a given. The
        // value stays -1 when there is none, which fails the check before the row is used.
        int motionRow = -1;
        for (int r = 0; r < page.Model()->GetRowCount(); ++r) {
            if (VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(r))->GetEvent() == kMotion)
                motionRow = r;
        }
        QVERIFY(motionRow >= 0);
        page.Model()->SetRowChecked(motionRow, true);
        page.OnConfigLinkage();
        PageEventLinkage* editor = page.Editor();
        editor->findChild<QCheckBox*>(QStringLiteral("m_Sound"))->setChecked(true);
        editor->findChild<QCheckBox*>(QStringLiteral("m_Email"))->setChecked(true);
        // setChecked() does not emit clicked(), so the sound handler is called directly instead of
        // relying on the box.
        editor->OnSoundChecked();
        QVERIFY(editor->PreviewTree()->getItemByChn(m_nvr, 1));
        editor->PreviewTree()->getItemByChn(m_nvr, 1)->setCheckState(Qt::Checked);
        editor->PreviewTree()->getItemByChn(m_nvr, 2)->setCheckState(Qt::Checked);
        // The editor saves first and the page second, as the page sends what the editor has left
        // with it. The spy is set up before the page saves; the signal may take a while, and its
        // first argument is the result, 0 for success.
        editor->OnSave();
        QSignalSpy saved(&page, &EventManager::SignalSaved);
        page.OnSave();
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 20000);
        QCOMPARE(saved.at(0).at(0).toInt(), 0);

        // The main window's event dock, holding the real-time page that feeds the popup, with
        // its preview switch on.
        FlowMainWindow window;
        window.resize(1280, 720);
        // Declared after the window and therefore destroyed before it. A child widget that dies
        // first takes itself off its parent, so the window does not try to delete an object on the
        // stack.
        QWidget alarmCentre(&window);
        window.setCentralWidget(&alarmCentre);
        window.eventPage = &alarmCentre;
        static_cast<FlowApplication*>(app())->window = &window;
        auto* dock = qobject_cast<EQADockWidget*>(GetEventQuickAccessDock());
        QVERIFY(dock);
        auto* dockPage = qobject_cast<PageEventRealtime*>(dock->widget());
        QVERIFY(dockPage && dockPage->IsDockMode());
        dockPage->OnDataInitEvent(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* previewSwitch = dock->TitleBar()->findChild<QCheckBox*>(QStringLiteral("btnalarmpreview"));
        QVERIFY(previewSwitch);
        // A click, unlike setChecked(), also emits clicked(), so the switch acts as it does under
        // an operator's hand.
        previewSwitch->click();
        QVERIFY(previewSwitch->isChecked());

        // The event service takes the recorder's events from now on; its next scripted motion
        // of channel 1 comes in.
        QSignalSpy arrived(RealtimeEventStore::Instance(), &RealtimeEventStore::EventInserted);
        facility->Start();
        QTRY_VERIFY_WITH_TIMEOUT(arrived.count() > 0, 30000);
        bool motionSeen = false;
        EventModel* rows = RealtimeEventStore::Instance()->GetModel();
        for (int r = 0; r < rows->GetRowCount(); ++r) {
            auto* shown = dynamic_cast<IVMSEvent*>(rows->GetRowData(r));
            // Other events may have come in as well, so device, code and channel must all match.
            // The sound and e-mail marks on the matching event show that the saved linkage
            // travelled with it.
            if (shown && shown->GetDevID() == m_nvr && shown->GetEvent() == kMotion && shown->GetChnID() == 1) {
                motionSeen = true;
                QVERIFY(shown->GetACTSound() != 0);
                QVERIFY(shown->IsACTEmail());
            }
        }
        QVERIFY(motionSeen);
        // The dock's title tells the latest event.
        QTRY_VERIFY_WITH_TIMEOUT(!dock->TitleBar()->findChild<QLabel*>(QStringLiteral("lblevent"))->text().isEmpty(), 20000);

        QTRY_VERIFY_WITH_TIMEOUT(!sounds.requests.isEmpty(), 30000);
        QVERIFY2(sounds.requests.first().startsWith(QLatin1String("play ")), qPrintable(sounds.requests.join('|')));
        // Each scripted motion mails once; the first is there.
        QTRY_VERIFY_WITH_TIMEOUT(smtp.mails >= 1, 30000);
        QVERIFY(smtp.message.contains("Alarm event : "));

        AlarmPreview* preview = nullptr;
        // Polls the top-level windows until a visible preview turns up and keeps it in the
        // variable through the assignment inside the condition. The cast on the null return is
        // needed because both returns of the lambda must have the same type.
        QTRY_VERIFY_WITH_TIMEOUT((preview = [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* p = qobject_cast<AlarmPreview*>(w); p && p->isVisible())
                    return p;
            }
            return static_cast<AlarmPreview*>(nullptr);
        }()) != nullptr, 20000);
        // Two channels are shown in a grid of four. Cells 0 and 1 take channels 1 and 2 in that
        // order, which is why the loop below stops after two cells.
        QCOMPARE(preview->GetPanel()->GetGridLayout().GetGridCount(), 4);
        QCOMPARE(preview->GetChannels(), (QList<QPair<int, int>>{{int(m_nvr), 1}, {int(m_nvr), 2}}));
        for (int cell = 0; cell < 2; ++cell) {
            INFRA::VideoGrid* grid = preview->GetPanel()->GetIndexGrid(cell);
            QVERIFY2(!grid->GetUrl().isEmpty(), qPrintable(QString::number(cell)));
            // The address of the stream is there at once, but playing begins only when the media
            // engine has got going, so this part is waited for.
            QTRY_VERIFY2_WITH_TIMEOUT(grid->IsPlaying(), qPrintable(QStringLiteral("cell %1 state %2").arg(cell).arg(grid->GetState())), 30000);
        }
        // The preview is switched off and the service stopped while the window still exists; the
        // application's pointer is cleared last, just before the window goes out of scope.
        previewSwitch->click();
        facility->Stop();
        static_cast<FlowApplication*>(app())->window = nullptr;
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterEventCenterModule();
    // The type matters: app() casts to CVMSApplication, and the test casts on to FlowApplication
    // to set the window.
    FlowApplication app(argc, argv);
    TestAlarmConfFlow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmconf_flow.moc"
