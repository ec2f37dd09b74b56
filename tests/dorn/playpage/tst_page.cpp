// The playback page against the in-process device simulator: channels checked in the page's
// tree are searched into playback cells, followed on the timeline, steered by the transport,
// speed, sync and 30 s jumps; and the page's look at 1280 x 720 in both modes.

#include "PagePlaybackNew.h"
#include "PlaybackConfig.h"
#include "SysConfig.h"
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/HelperContainer.h>
#include "PlaybackModule.h"
#include "core/ModuleRegistry.h"
#include "PagePlaybackNewForm.h"
#include "PlaybackControlMath.h"
#include "PlaybackPageData.h"
#include "RecordFileNode.h"
#include "RecordFileTreeView.h"
#include "TimeControlBar.h"
#include "TimeCtrlInner.h"

#include "AsyncTaskManager.h"
#include "MediaHelper.h"
#include "PlaybackActionCtrl.h"
#include "PlaybackCell.h"
#include "RecordSearchRequest.h"
#include <DownloadRecManager.h>
#include <KelCore/KelCore.h>
#include <PellRecord/PellRecord.h>
#include <test/FrameStamp.h>
#include <test/SightInfraTest.h>
#include "PlaybackCellPanel.h"
#include "RecordDaysQuery.h"
#include "core/CVMSApplication.h"
#include "core/CalendarWnd.h"
#include "core/VMSAppEvent.h"
#include "preview/ViewSelectWnd.h"
#include "dorn/clipplayer/ClipTestSupport.h"
#include "support/KeyTranslator.h"
#include "support/UiLatency.h"

#include <DornClient/DornClient.h>
#include <QScopeGuard>
#include <QPointer>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/CalendarCtrl.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <malloc.h>

using namespace PlaybackControlMath;

namespace {

// Seconds since midnight on the search day: the scheduled recording runs from 32400 (09:00) to
// 39600 (11:00), and the motion begins at 36000 (10:00), inside it.
const char* const StorePassword = "Playback-Page-Phrase7";
const int SpanFrom = 9 * 3600, SpanTo = 11 * 3600, MotionAt = 10 * 3600;

// Yesterday is over whatever the hour of the run, so the 09:00 to 11:00 recordings and a search up
// to 23:59:59 lie wholly in the past.
QDate SearchDay()
{
    return QDate::currentDate().addDays(-1);
}

// The first day of the month two months back. Yesterday is at most one month back, so this month
// never holds the search day: on 1 March the search day is in February and this gives 1 January.
// The old recordings put here therefore never mix their calendar marks with those of the search
// day.
QDate MarkMonth()
{
    const QDate d = QDate::currentDate().addMonths(-2);
    return QDate(d.year(), d.month(), 1);
}

// The date is fixed and arbitrary; the jump tests are about the time of day, and one date
// throughout lets whole CKelTime values be compared.
CKelTime Clock(int h, int m, int s)
{
    return CKelTime(QDateTime(QDate(2026, 12, 2), QTime(h, m, s)));
}

} // namespace

// One store and one simulated device serve all the tests, while each test that needs a page makes
// its own. Qt Test runs the private slots in the order of their declaration, with initTestCase
// first and cleanupTestCase last. A test that changes rights, options, layouts or devices has to
// put them back for those after it, and the test that disconnects the device can only stand at the
// end.
class TestPlaybackPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Holds the ini files, pictures, records and snapshots of the run; QTemporaryDir removes the
    // folder with its content when the test object goes.
    QTemporaryDir m_dir;
    // Filled in initTestCase and read again later for the port, name and password, so its values
    // must stay those the simulator was given.
    KelWorldDevice m_cam;
    unsigned m_devId = 0;
    // Installed on the application in initTestCase, so texts are compared as translation keys and
    // not as words of a language. A value put into such a text shows in brackets, as in
    // "K8611_SyncSupportMax[4]". It has to stay alive until cleanupTestCase removes it.
    KeyTranslator m_keys{{"K8611_SyncSupportMax", 1}, {"K3593_PlaybackMaxWndNum", 1}};

    // Valid only between the creation of the store in initTestCase and its release in
    // cleanupTestCase; outside that span it would go through a null pointer.
    DORN_HANDLE h() const { return m_store->h; }

    // Gives a shown page of 1280 x 720 with its data loaded and the search day selected. OnLoad is
    // left to the tests that want it. The caller owns the page, so it is destroyed at the end of
    // the test, or earlier by reset().
    std::unique_ptr<PagePlaybackNew> MakePage()
    {
        auto page = std::make_unique<PagePlaybackNew>(104);
        page->resize(1280, 720);
        page->OnDataInitEvent(nullptr);
        page->Form()->calendarWnd->setSelectedDate(SearchDay());
        page->show();
        return page;
    }

    // Checks the first n channel rows of the tree, in tree order; their names.
    static QStringList Check(PagePlaybackNew& page, int n)
    {
        // Both loops stop as soon as n names are collected. With fewer rows than n the list comes
        // back shorter, which is why searchBuildsRequests compares its size. Rows stand in channel
        // order, because initTestCase fills the group that way.
        QStringList names;
        QStandardItemModel* model = page.Form()->treeViewGroup->itemModel();
        for (int r = 0; r < model->rowCount() && names.size() < n; ++r)
            for (int c = 0; c < model->item(r)->rowCount() && names.size() < n; ++c) {
                // Setting the state on the model item stands in for a click on the check box.
                model->item(r)->child(c)->setCheckState(Qt::Checked);
                names << model->item(r)->child(c)->text();
            }
        return names;
    }

    // IsCellPlaying answers 0 for a cell that plays, so another value in one of the first n cells
    // means that not all are working yet.
    static bool AllWorking(PlaybackCellPanel* panel, int n)
    {
        for (int i = 0; i < n; ++i)
            if (panel->IsCellPlaying(i) != 0)
                return false;
        return true;
    }

    // Seconds from the search day's midnight to the cell's playing time, or -1 while the cell has
    // no status or an empty time. Callers wait for a value at or near some second of the
    // recording, and -1 never meets such a condition, so they simply go on polling.
    static int Position(PlaybackCellPanel* panel, int cell)
    {
        CKelTime t(true);
        if (panel->GetPlayerStatus(cell, t) != 0 || t.IsEmpty())
            return -1;
        return SecondsOfDay(CKelTime(QDateTime(SearchDay(), QTime(0, 0))), t);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void customSettings_data();
    void customSettings();
    void speeds_data();
    void speeds();
    void jumps_data();
    void jumps();

    void searchBuildsRequests_data();
    void searchBuildsRequests();
    void searchWithoutChannels();
    void playFourCells();
    void syncRefusedOverTheLimit();
    void eventSearchShowsMotion();
    void smartSearchOnASilentDevice();
    void picturesAndSlideShow();
    void createdByItsModule();
    void groupChangesReachTheTree();
    void filterIsCaseSensitive_data();
    void filterIsCaseSensitive();
    void layoutChoices();
    void settingPopup();
    void playbackSettings_data();
    void playbackSettings();
    void calendarMarksRecordDays();
    void recordDaysRefusedUnasked_data();
    void recordDaysRefusedUnasked();
    void destroyedDuringRecordDayQuery();
    void plateEntryOnlyWithPlatesShown_data();
    void plateEntryOnlyWithPlatesShown();
    void downloadQueuesTheRecording();
    void recordingServerSource();
    void lookAt1280x720_data();
    void lookAt1280x720();
    void searchWithoutPlaybackRight();
    // Last: it disconnects the world's device by hand.
    void searchSkipsHandDisconnectedDevice();
};

void TestPlaybackPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // searchWithoutPlaybackRight narrows the rights for one search and then returns to this same
    // setting, on which the other tests rely.
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    // Message boxes close by themselves after 50 ms, so none waits for a user who is not there.
    // The tests see them through ShownCount, which is compared before and after an action.
    INFRA::MessageBox::SetAutoCloseMs(50);
    INFRA::MultiMessageBox::Instance()->SetShowMs(200);
    // Pictures and records written by the pages land in the temporary folder and not in the
    // folders of the user who runs the tests.
    DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
    DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    // The application hands this handle on to the pages, so it is set before the first page is
    // made and cleared in cleanupTestCase before the store is released.
    CVMSApplication::GetInstance()->SetServerHandle(h());
    DornTest::SetDeviceRecheckInterval(200);
    qApp->installTranslator(&m_keys);

    DeviceWorldTest::Clear();
    m_cam.name = QStringLiteral("Dock recorder");
    m_cam.port = DeviceWorldTest::FreePort();
    m_cam.password = QStringLiteral("dock-secret-771");
    m_cam.mainWidth = 640;
    m_cam.mainHeight = 360;
    m_cam.subWidth = 320;
    m_cam.subHeight = 180;
    m_cam.fps = 10;
    // Local midnight of the search day in epoch seconds; the recordings below are this plus their
    // second of the day.
    const qint64 day = QDateTime(SearchDay(), QTime(0, 0)).toSecsSinceEpoch();
    // Two months back, channel 5 recorded on day 3 and channel 6 on day 17.
    const QDate old = MarkMonth();
    // Channels are named "Dock 1" to "Dock 6", and each has the scheduled recording. Channels 1
    // and 2 also get motion from 10:00:00 to 10:01:40, which the event search looks for. The
    // number at the end of the name is what CheckIndex matches.
    for (int i = 1; i <= 6; ++i) {
        KelWorldChannel c(QStringLiteral("Dock %1").arg(i));
        c.recordings = {{day + SpanFrom, day + SpanTo, KelWorldRecordType::Schedule}};
        if (i <= 2) {
            KelWorldSpan motion{day + MotionAt, day + MotionAt + 100, KelWorldRecordType::Motion};
            motion.object = 2;
            c.recordings << motion;
        }
        if (i >= 5) {
            const qint64 at = QDateTime(QDate(old.year(), old.month(), i == 5 ? 3 : 17), QTime(12, 0)).toSecsSinceEpoch();
            // Put in front, because two months ago comes before the search day and the list stays
            // in order of time. Each of these old recordings lasts 600 s, from 12:00 to 12:10.
            c.recordings.prepend({at, at + 600, KelWorldRecordType::Schedule});
        }
        m_cam.channels << c;
    }
    // The simulated device must be there before its entry is created in the store below, which
    // then connects to its port.
    QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(m_cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(m_cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(m_cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    // Read only after DornCreateData has succeeded, as the new object has no id of its own before
    // that.
    m_devId = dev->GetID();
    QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
    // The device's channels arrive some time after it connects, so the list is asked for again
    // until it holds at least six.
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), m_devId, channels.Get()) >= 6, 10000);
    // The default group holds the device's channels, in channel order.
    auto def = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    QCOMPARE(DornGetGroup(h(), IVMSDataGRP::DefaultGroupId, def.Get()), 0);
    // Starts with six zeros and is filled by channel index, so the order in which the store lists
    // the channels does not matter. A channel that was not found leaves its 0 behind and fails the
    // check in the next loop.
    QVector<unsigned> ids(6);
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* chn = dynamic_cast<IVMSDataCHN*>(channels->GetDataByIndex(i));
        if (chn && chn->GetChnIndex() >= 1 && chn->GetChnIndex() <= 6)
            ids[chn->GetChnIndex() - 1] = chn->GetID();
    }
    for (unsigned id : ids) {
        QVERIFY(id != 0);
        // Each channel is both inserted as an item of the group and noted as a change;
        // DornModifyGroup then sends the group once, after the loop.
        def->InsertItem(nullptr, KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), 1281, id)).Get());
        def->AddChangeItems(1, IVMSDataGRP::ChangeItem(770, id));
    }
    QCOMPARE(DornModifyGroup(h(), def.Get()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // A fresh list on each poll, so groups from an earlier round are not counted again.
            // The tests can start once some group holds six video items, for the pages build their
            // tree from it.
            auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetGroupList(h(), groups.Get(), 0);
            for (int i = 0; i < groups->GetCount(); ++i)
                if (auto* g = dynamic_cast<IVMSDataGRP*>(groups->GetDataByIndex(i)))
                    if (g->GetVideoItemCount() >= 6)
                        return true;
            return false;
        }(),
        10000);
}

void TestPlaybackPage::cleanupTestCase()
{
    qApp->removeTranslator(&m_keys);
    // The store is missing when initTestCase failed before creating it. Otherwise its work is left
    // to finish, the application lets go of the handle, and only then is the store destroyed; in
    // another order the application would keep a handle to a closed store.
    if (m_store) {
        DornTest::WaitIdle(h(), 5000);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }
    // The simulated devices go last, after the store that was connected to them.
    DeviceWorldTest::Clear();
}

void TestPlaybackPage::customSettings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("wnd");
    QTest::addColumn<int>("sync");
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<bool>("jalali");
    // A null ini text means that no file is written at all, so this row shows the defaults: 9
    // windows, 4 in sync and #a40010 for the alarm colour.
    QTest::newRow("no file") << QString() << 9 << 4 << "#a40010" << false;
    // The sync limit cannot exceed the number of windows: 6 is asked for, but with 4 windows 4
    // remains.
    QTest::newRow("sync above the windows") << "[Playback]\nmaxWndNum=4\nmaxSyncNum=6\n" << 4 << 4 << "#a40010" << false;
    QTest::newRow("bad colour") << "[Color]\nColorAlarm=notacolour\n" << 9 << 4 << "#a40010" << false;
    QTest::newRow("own colour, Jalaali") << "[Color]\nColorAlarm=#102030\n[Basic]\npresianCalendar=1\n" << 9 << 4
                                         << "#102030" << true;
    // Both limits have a lower bound of 1, so 0 and -3 each become 1.
    QTest::newRow("windows clamped up") << "[Playback]\nmaxWndNum=0\nmaxSyncNum=-3\n" << 1 << 1 << "#a40010" << false;
    // The upper bound is 128, so 500 windows become 128, and 300 in sync become 128 as well.
    QTest::newRow("windows clamped down") << "[Playback]\nmaxWndNum=500\nmaxSyncNum=300\n" << 128 << 128 << "#a40010"
                                          << false;
    // A text that is no number gives the default 9 and not the lower bound 1.
    QTest::newRow("not a number") << "[Playback]\nmaxWndNum=many\n" << 9 << 4 << "#a40010" << false;
}

void TestPlaybackPage::customSettings()
{
    QFETCH(QString, ini);
    QFETCH(int, wnd);
    QFETCH(int, sync);
    QFETCH(QString, alarm);
    QFETCH(bool, jalali);
    // The row's name goes into the file name, so no row can read the settings of another.
    const QString path = m_dir.filePath(QStringLiteral("custom-%1.ini").arg(QTest::currentDataTag()));
    // isNull and not isEmpty: only the "no file" row is to leave the path without a file.
    if (!ini.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    PlaybackPageData data;
    data.LoadCustomSettings(path);
    QCOMPARE(data.maxWndNum, wnd);
    QCOMPARE(data.maxSyncNum, sync);
    QCOMPARE(data.colors[1].name(), alarm);
    // No row sets colour 0, so it must keep its default even where the alarm colour changes.
    QCOMPARE(data.colors[0].name(), QStringLiteral("#1ac4b6"));
    QCOMPARE(data.jalaliEnabled, jalali);
}

void TestPlaybackPage::speeds_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("faster");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("shown");
    // Where a step is refused, the last two columns are mere fillers that speeds() does not
    // compare.
    QTest::newRow("16 faster: top") << 16 << true << false << 0 << "";
    QTest::newRow("-16 slower: bottom") << -16 << false << false << 0 << "";
    // Slow speeds are negative: -2 means half speed. A step down from 1 therefore goes to -2, as 0
    // and -1 are not in the table, and the step up from -2 returns to 1.
    QTest::newRow("1 slower") << 1 << false << true << -2 << "X1/2";
    QTest::newRow("1 faster") << 1 << true << true << 2 << "X2";
    QTest::newRow("-2 faster") << -2 << true << true << 1 << "X1";
    QTest::newRow("8 faster") << 8 << true << true << 16 << "X16";
    // A speed outside the table is refused in both directions; it is not rounded to a neighbour.
    QTest::newRow("3 is no table speed") << 3 << true << false << 0 << "";
    QTest::newRow("3 slower either") << 3 << false << false << 0 << "";
    QTest::newRow("0 is no speed") << 0 << true << false << 0 << "";
}

void TestPlaybackPage::speeds()
{
    QFETCH(int, speed);
    QFETCH(bool, faster);
    QFETCH(bool, changes);
    QFETCH(int, next);
    QFETCH(QString, shown);
    // Compared only if StepSpeed reports a change; a refused step promises no value here.
    int out = 0;
    QCOMPARE(StepSpeed(speed, faster, &out), changes);
    if (changes) {
        QCOMPARE(out, next);
        QCOMPARE(SpeedText(out), shown);
    }
    // Zero is no speed, and its text has a small x, unlike the "X1" of the real speed 1.
    QCOMPARE(SpeedText(0), QStringLiteral("x1"));
}

void TestPlaybackPage::jumps_data()
{
    QTest::addColumn<CKelTime>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<CKelTime>("to");
    // A jump never leaves the day. 30 s back from 00:00:20 would be 23:59:50 of the day before, so
    // it stops at 00:00:00, while 00:00:30 reaches midnight exactly.
    QTest::newRow("back at 00:00:20") << Clock(0, 0, 20) << false << Clock(0, 0, 0);
    QTest::newRow("back at 00:00:30") << Clock(0, 0, 30) << false << Clock(0, 0, 0);
    QTest::newRow("back at 00:01:10") << Clock(0, 1, 10) << false << Clock(0, 0, 40);
    // The borrow runs through minute and hour: 10:00:05 less 30 s is 09:59:35.
    QTest::newRow("back at 10:00:05") << Clock(10, 0, 5) << false << Clock(9, 59, 35);
    // The last second of the day is the upper bound: 23:59:45 plus 30 s would be 00:00:15 of the
    // next day and stops at 23:59:59. From 23:59:29 the jump lands on that second without being
    // cut.
    QTest::newRow("on at 23:59:45") << Clock(23, 59, 45) << true << Clock(23, 59, 59);
    QTest::newRow("on at 23:59:29") << Clock(23, 59, 29) << true << Clock(23, 59, 59);
    QTest::newRow("on at 09:59:50") << Clock(9, 59, 50) << true << Clock(10, 0, 20);
}

void TestPlaybackPage::jumps()
{
    QFETCH(CKelTime, from);
    QFETCH(bool, forward);
    QFETCH(CKelTime, to);
    QCOMPARE(forward ? Forward30s(from) : Backward30s(from), to);
    // TimeOfDay keeps the date and replaces the time. 86399 is the last second, 90000 (25 hours)
    // is cut to it, and 3723 is 1 x 3600 + 2 x 60 + 3, so 01:02:03.
    QCOMPARE(TimeOfDay(from, 86399), Clock(23, 59, 59));
    QCOMPARE(TimeOfDay(from, 90000), Clock(23, 59, 59));
    QCOMPARE(TimeOfDay(from, 3723), Clock(1, 2, 3));
}

void TestPlaybackPage::searchBuildsRequests_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("startLayout");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("type");
    // Three channels do not fit into one cell, so the search itself moves on to the layout of
    // four; six channels already fit into nine cells and leave the layout alone.
    QTest::newRow("3 channels in layout 1 take layout 4") << 3 << 1 << 4 << false << 1 << 1;
    QTest::newRow("6 channels keep layout 9") << 6 << 9 << 9 << false << 1 << 1;
    // The test picks an event type in every row, and these rows still expect record type 1: that
    // choice does not carry into a search.
    QTest::newRow("after an event choice: all recordings") << 2 << 4 << 4 << false << 1 << 1;
    QTest::newRow("recording server source") << 1 << 4 << 4 << false << 2 << 1;
    QTest::newRow("pictures: device and type 2000") << 2 << 4 << 4 << true << 1 << 2000;
}

void TestPlaybackPage::searchBuildsRequests()
{
    QFETCH(int, channels);
    QFETCH(int, startLayout);
    QFETCH(int, layout);
    QFETCH(bool, pictures);
    QFETCH(int, source);
    QFETCH(int, type);
    auto page = MakePage();
    Ui_PagePlaybackNew* ui = page->Form();
    page->OnSelectLayout(uint(startLayout));
    QCOMPARE(page->CurrentLayout().id, startLayout);
    // A source choice that picture mode must not follow.
    ui->comboSource->setCurrentIndex(pictures ? 1 : source - 1);
    // An event type and the second stream are chosen before the search. The type must be back at
    // index 0 afterwards, and the stream must show in the requests as 2.
    ui->comboRecType->setCurrentIndex(1);
    ui->comboStream->setCurrentIndex(1);
    if (pictures) {
        ui->btnPicture->click();
        QCOMPARE(ui->stkdispanel->currentIndex(), 1);
    }
    // Only the start is changed. The untouched end time gives the 23:59:59 that the requests are
    // compared with.
    ui->edtStartTime->setTime(QTime(9, 30, 0));
    const QStringList names = Check(*page, channels);
    QCOMPARE(names.size(), channels);
    ui->btnSearch->click();

    const PlaybackRequests& req = page->LastRequests();
    QCOMPARE(req.size(), channels);
    QCOMPARE(page->CurrentLayout().id, layout);
    // The requests follow the order of the tree: request 0 is for channel 1, request 1 for channel
    // 2 and so on, all for the one device.
    for (int i = 0; i < req.size(); ++i) {
        QCOMPARE(req[i].channelIndex, unsigned(i + 1));
        QCOMPARE(req[i].deviceId, m_devId);
        QCOMPARE(req[i].source, source);
        QCOMPARE(req[i].recordType, type);
        QCOMPARE(req[i].stream, 2);
        QVERIFY(req[i].flag);
        QCOMPARE(req[i].start.ToQDateTime(), QDateTime(SearchDay(), QTime(9, 30)));
        QCOMPARE(req[i].end.ToQDateTime(), QDateTime(SearchDay(), QTime(23, 59, 59)));
    }
    // The search keeps the check marks and returns the list to all recordings; a second
    // search asks for the same channels.
    auto left = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(ui->treeViewGroup->getCheckedChnItems(left.Get()), channels);
    QCOMPARE(ui->comboRecType->currentIndex(), 0);
    QVERIFY(page->Data().fileBarShown);
    // Were the check marks lost, the second search would find no channel and show a message box,
    // as searchWithoutChannels expects; an unchanged count rules that out.
    const int warned = INFRA::MessageBox::ShownCount();
    ui->btnSearch->click();
    QCOMPARE(INFRA::MessageBox::ShownCount(), warned);
    QCOMPARE(page->LastRequests().size(), channels);
    for (int i = 0; i < channels; ++i)
        QCOMPARE(page->LastRequests()[i].channelIndex, unsigned(i + 1));
    // The rows cover recordings and pictures, so both kinds of playback are closed.
    page->OnCloseAll();
    page->OnClosePictures();
}

void TestPlaybackPage::searchWithoutChannels()
{
    auto page = MakePage();
    // The count runs through the whole test program, so only its difference says anything about
    // this search.
    const int shown = INFRA::MessageBox::ShownCount();
    page->Form()->btnSearch->click();
    QTRY_COMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
    QVERIFY(page->LastRequests().isEmpty());
    QVERIFY(!page->Data().fileBarShown);
}

void TestPlaybackPage::playFourCells()
{
    auto page = MakePage();
    // The page is made active before the search, as this test follows the timeline cursor, which
    // moves with the playback.
    page->OnLoad();
    Ui_PagePlaybackNew* ui = page->Form();
    PlaybackCellPanel* panel = page->VideoPanel();
    Check(*page, 4);
    // The search begins at midnight, but there is nothing recorded before 09:00. The first cell
    // must therefore reach a position of at least 32400 and not wait in the empty hours.
    ui->btnSearch->click();
    QCOMPARE(page->LastRequests().size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(AllWorking(panel, 4), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(Position(panel, 0) >= SpanFrom, 20000);

    // The selected cell's files on the timeline, the cursor following it, the file list filled.
    panel->SelectCell(0);
    // Called directly so that the page takes over cell 0 at once, without depending on whether
    // SelectCell reported a change of selection.
    page->OnCellSelected(0, true);
    QCOMPARE(ui->timebar->GetCurrentChannel(), 0);
    QVERIFY(!ui->timebar->Segments(0).isEmpty());
    // Colour 0 is the one for plain recordings; the first segment belongs to the scheduled file.
    QCOMPARE(ui->timebar->Segments(0).first().color, page->Data().colors[0]);
    QTRY_VERIFY_WITH_TIMEOUT(ui->timebar->Time() >= SpanFrom && ui->timebar->Time() <= SpanTo, 20000);
    QVERIFY(ui->treeViewVideo->Model()->rowCount() > 0);
    QVERIFY(ui->btnPlay->isEnabled());

    // Speeds.
    ui->btnFaster->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui->labPlaySpeed->text(), QStringLiteral("X2"), 20000);
    ui->btnSlower->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui->labPlaySpeed->text(), QStringLiteral("X1"), 20000);
    ui->btnSlower->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui->labPlaySpeed->text(), QStringLiteral("X1/2"), 20000);
    ui->btnFaster->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui->labPlaySpeed->text(), QStringLiteral("X1"), 20000);

    // Pause and play again.
    QTRY_VERIFY(ui->btnPause->isVisible());
    // Play and pause share one place in the bar, so the visible one tells the state: pause while
    // the cell plays, play while it is paused.
    ui->btnPause->click();
    QTRY_VERIFY(ui->btnPlay->isVisible());
    ui->btnPlay->click();
    QTRY_VERIFY(ui->btnPause->isVisible());

    // A pick on the timeline inside the record: the cursor waits there, the cell lands on it.
    const int target = SpanFrom + 3000;
    // The target is 32400 + 3000 = 35400, which is 09:50, well inside the recording. The pending
    // seek is checked right after the call, before the event loop runs and could complete it.
    page->OnTimebarSelect(target, true);
    QVERIFY(page->SeekThread()->IsSeekPending(0, CKelTime(true)));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Position(panel, 0) - target) <= 5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(ui->timebar->Time() - target) <= 5, 20000);

    // 30 s on.
    const int before = Position(panel, 0);
    // Five seconds less than the full 30 are accepted, since the position before the click and the
    // place where the jump lands need not agree to the second.
    ui->btnForward30s->click();
    QTRY_VERIFY_WITH_TIMEOUT(Position(panel, 0) >= before + 25, 30000);

    // A double click on the first listed file plays it from its start, and the list marks it.
    RecordFileModel* files = ui->treeViewVideo->Model();
    // Taken from the model and not from a fixed row, because files may stand below a parent row in
    // the tree.
    const QModelIndex firstFile = files->FirstFile();
    QVERIFY(firstFile.isValid());
    const int fileStart = SecondsOfDay(CKelTime(QDateTime(SearchDay(), QTime(0, 0))),
                                       RecordFileModel::NodeOf(firstFile)->fileDesc->GetTimeS());
    // The signal is emitted by hand, which spares the test from finding the row's place on the
    // screen. The mark is then looked up through FirstFile again on each poll, so an index that a
    // refill made stale is not used.
    emit ui->treeViewVideo->doubleClicked(firstFile);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Position(panel, 0) - fileStart) <= 5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(RecordFileModel::NodeOf(files->FirstFile())->playing, 20000);

    // In step: all four cells at one time.
    ui->btnSync->click();
    // The two buttons replace each other like play and pause. Single frame steps are not offered
    // while the cells run in step.
    QVERIFY(page->Data().syncOn);
    QVERIFY(ui->btnAsync->isVisible());
    QVERIFY(!ui->btnNextFR->isEnabled());
    ui->btnAsync->click();
    QVERIFY(!page->Data().syncOn);
    QVERIFY(ui->btnSync->isVisible());

    // Closing the selected cell empties the list and the speed.
    panel->StopSelectedCell();
    // The page is told about the closing directly, so the list and the speed label can be compared
    // at once.
    page->OnCellClosed(0);
    QCOMPARE(ui->treeViewVideo->Model()->rowCount(), 0);
    QCOMPARE(ui->labPlaySpeed->text(), QStringLiteral("X1"));
    // Unloading stops the remaining three cells; their players end in their own time, hence the
    // wait.
    page->OnUnload();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->HasWorkingCell(), 20000);
}

void TestPlaybackPage::syncRefusedOverTheLimit()
{
    auto page = MakePage();
    PlaybackCellPanel* panel = page->VideoPanel();
    // Five channels are one more than the four that may run in sync by default.
    Check(*page, 5);
    page->Form()->btnSearch->click();
    QTRY_VERIFY_WITH_TIMEOUT(AllWorking(panel, 5), 30000);
    // Forgets earlier notices, so the text read after the click can only come from that click.
    INFRA::NotifierManager::instance()->ResetLast();
    page->Form()->btnSync->click();
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K8611_SyncSupportMax[4]"));
    // The refusal is complete: the page does not sync the first four cells but leaves the mode and
    // its button as they were.
    QVERIFY(!page->Data().syncOn);
    QVERIFY(page->Form()->btnSync->isVisible());
    page->OnCloseAll();
}

void TestPlaybackPage::eventSearchShowsMotion()
{
    auto page = MakePage();
    page->OnLoad();
    Ui_PagePlaybackNew* ui = page->Form();
    PlaybackCellPanel* panel = page->VideoPanel();
    Check(*page, 1);
    ui->btnSearch->click();
    QTRY_VERIFY_WITH_TIMEOUT(AllWorking(panel, 1), 30000);
    // The type choice opens only once the cell plays; an index set before that would not start the
    // event search.
    QTRY_VERIFY_WITH_TIMEOUT(ui->comboRecType->isEnabled(), 20000);
    // Smart playback that skips what lies outside the hits.
    Dorn::PlaybackOption& option = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    // The option is a reference into the shared configuration, so a copy is kept and written back
    // before the test ends.
    const Dorn::PlaybackOption saved = option;
    option.skipNonFocus = true;
    option.focusSpeed = 1;
    option.playbackSource = 1;
    // Writing the option alone does not change the page; this call makes it read the playback
    // options again.
    page->OnConfigChanged(2);
    // The entry is found by its code and not by its row, as rows shift with the settings (see
    // plateEntryOnlyWithPlatesShown). Index 0 is the plain choice, so a hit must be greater than
    // 0, which also rules out the -1 of a failed lookup.
    const int md = ui->comboRecType->findData(100, Qt::UserRole + 1);
    QVERIFY(md > 0);
    ui->comboRecType->setCurrentIndex(md);
    QTRY_COMPARE_WITH_TIMEOUT(page->Data().playMode, 100, 30000);
    QVERIFY(!page->Data().busy);
    // Files in colour 0 and the motion in colour 1 on the timeline.
    const TimeSegments segs = ui->timebar->Segments(0);
    bool file = false, motion = false;
    for (const TimeSegment& t : segs) {
        // A file segment only has to overlap 09:00 to 11:00. A motion segment has to cover
        // 10:00:05 to 10:01:35, which allows 5 s of difference at either end of the 100 s period.
        file = file || (t.color == page->Data().colors[0] && t.start < SpanTo && t.end > SpanFrom);
        motion = motion || (t.color == page->Data().colors[1] && t.start <= MotionAt + 5 && t.end >= MotionAt + 95);
    }
    QVERIFY(file);
    QVERIFY(motion);
    QVERIFY(!page->Data().resultPeriods.isEmpty());
    // While a result is shown another search cannot be started from its button; only the way out
    // of the result is open.
    QVERIFY(!ui->btnHuman->isEnabled());
    QVERIFY(ui->btnExitResult->isEnabled());
    // Smart playback takes the cell into the motion period.
    QTRY_VERIFY_WITH_TIMEOUT(Position(panel, 0) >= MotionAt - 2 && Position(panel, 0) <= MotionAt + 100, 30000);
    // Leaving the result returns the page to mode 1, the first record type and an empty list of
    // periods. The options are restored and read again before the page is unloaded.
    ui->btnExitResult->click();
    option = saved;
    page->OnConfigChanged(2);
    QCOMPARE(page->Data().playMode, 1);
    QCOMPARE(ui->comboRecType->currentIndex(), 0);
    QVERIFY(page->Data().resultPeriods.isEmpty());
    page->OnUnload();
}

// The smart search of the whole picture while the device holds its answer: the UI thread goes
// on and the page waits busy; answered, the page shows the result; searched again and the page
// closed while the device holds the answer, the close does not wait for it.
void TestPlaybackPage::smartSearchOnASilentDevice()
{
    const QString local = QStringLiteral("127.0.0.1");
    const QByteArray path("/cgi-bin/smartsearch");
    const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
    KelDeviceNetSettings slow = saved;
    slow.ioTimeoutMs = 60000; // longer than any wait below: a held answer never times out in it
    KelDeviceSetNetSettings(slow);
    // Runs on every way out of the test, a failed check included. The hold is released first, so
    // the waiting searches can finish, and the network settings return only when none waits any
    // longer. As the guard is declared before the page, it runs after the page has been destroyed.
    const auto restore = qScopeGuard([&] {
        DeviceWorldTest::HoldCgi(local, m_cam.port, path, false);
        QTRY_COMPARE_WITH_TIMEOUT(PlaybackActionCtrl::SearchesWaiting(), 0, 30000);
        KelDeviceSetNetSettings(saved);
    });
    auto page = MakePage();
    page->OnLoad();
    Ui_PagePlaybackNew* ui = page->Form();
    PlaybackCellPanel* panel = page->VideoPanel();
    Check(*page, 1);
    ui->btnSearch->click();
    QTRY_VERIFY_WITH_TIMEOUT(AllWorking(panel, 1), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ui->btnOpenSmart->isEnabled(), 20000);
    ui->btnOpenSmart->click();
    ui->btnFullArea->click();
    // Set before the click, so that the device has no chance to answer before the wait begins.
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, path, true));
    UiLatencyProbe probe;
    // What a machine loaded past its cores holds the whole process meanwhile is not the page's.
    ProcessLateness process;
    process.Start();
    probe.Start();
    // The probe already runs when the click is made, so time spent in the click handler counts as
    // well as any stall while the request is on its way.
    ui->btnSmartSearch->click();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port) >= 1, 30000);
    QVERIFY(page->Data().busy);
    // The limit is 200 ms plus what the whole process was late: with the process held up for 150
    // ms, the UI thread may be 350 ms late. A slow machine thus does not fail the test, but a page
    // that waits for the device does.
    const qint64 worst = probe.Stop();
    qint64 machine = process.Stop();
    QVERIFY2(worst < 200 + machine,
             qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
    // With the hold gone the answer arrives, the page stops being busy, and mode 2 shows that it
    // took over the smart search result.
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, path, false));
    QTRY_VERIFY_WITH_TIMEOUT(!page->Data().busy, 30000);
    QCOMPARE(page->Data().playMode, 2);

    // Again, and the page goes while the device holds the answer.
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, path, true));
    ui->btnSmartSearch->click();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port) >= 1, 30000);
    // A QPointer turns null when its object is deleted, so it shows the end of the cell without
    // keeping the cell alive.
    QPointer<PlaybackCell> gone = panel->PlaybackCellAt(0);
    process.Start();
    probe.Start();
    // The same order as when a user closes the page: unload, then destroy. The device still holds
    // the answer here, since only the guard releases it, so the cell must be able to go without
    // that answer.
    page->OnUnload();
    page.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!gone, 30000);
    const qint64 closing = probe.Stop();
    machine = process.Stop();
    QVERIFY2(closing < 200 + machine, qPrintable(QStringLiteral("closing the page held the UI thread %1 ms (the process %2 ms)")
                                                     .arg(closing)
                                                     .arg(machine)));
}

void TestPlaybackPage::picturesAndSlideShow()
{
    auto page = MakePage();
    page->OnLoad();
    Ui_PagePlaybackNew* ui = page->Form();
    ui->btnPicture->click();
    // Timeline, smart bar and source choice belong to recordings only; the control bar switches to
    // its second sheet, which has the buttons ending in 2.
    QVERIFY(!ui->timebar->isVisible());
    QVERIFY(!ui->wgtsmartbar->isVisible());
    QVERIFY(!ui->comboSource->isVisible());
    QCOMPARE(ui->stkctrlbar->currentIndex(), 1);
    Check(*page, 2);
    ui->btnSearch->click();
    QCOMPARE(page->LastRequests().size(), 2);
    // Checked directly after the click: the search runs in the background and the page is busy
    // from its very start. The longer wait below covers the fetching of the pictures.
    QVERIFY(page->Data().busy);
    QTRY_VERIFY_WITH_TIMEOUT(!page->Data().busy, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(ui->treeViewPicture->Model()->rowCount() > 0, 20000);
    QVERIFY(ui->btnPlay2->isEnabled());
    ui->btnPlay2->click();
    QVERIFY(page->SlideTimer().isActive());
    // One picture every 2.5 seconds.
    QCOMPARE(page->SlideTimer().interval(), 2500);
    QVERIFY(ui->btnPause2->isVisible());
    QVERIFY(!ui->btnPlay2->isVisible());
    // A step by hand stops the show.
    ui->btnNext2->click();
    QVERIFY(!page->SlideTimer().isActive());
    QVERIFY(ui->btnPlay2->isVisible());
    // Back to recordings: the pictures close.
    ui->btnRecording->click();
    QCOMPARE(ui->treeViewPicture->Model()->rowCount(), 0);
    QVERIFY(ui->timebar->isVisible());
    page->OnUnload();
}

void TestPlaybackPage::createdByItsModule()
{
    // The registry must know the module before CreateAs can make a page from its id.
    RegisterPlaybackModule();
    // CreateAs returns a bare pointer and the caller takes it over, hence the unique_ptr.
    std::unique_ptr<PagePlaybackNew> page(ModuleRegistry::CreateAs<PagePlaybackNew>(ModuleId::PagePlayback, 104));
    QVERIFY(page);
    QCOMPARE(page->GetId(), 104);
    QCOMPARE(page->GetDispatcherName(), QStringLiteral("PagePlaybackNew"));
    QVERIFY(page->GetDependencies().contains(VMSCategory::Group));
}

void TestPlaybackPage::groupChangesReachTheTree()
{
    auto page = MakePage();
    INFRA::GroupTreeView* tree = page->Form()->treeViewGroup;
    QCOMPARE(tree->itemModel()->rowCount(), 1);
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    // The group exists only in this test and never enters the store, so the event alone has to
    // bring it into the tree.
    group->SetID(4242);
    group->SetName(QStringLiteral("Night shift"));
    VMSAppEvent added(VMSAppEventType::DataChanged);
    added.SetId(VMSCategory::Group);
    // Code 0 announces new data and code 1, further down, its removal. OnDataChangeEvent returns 0
    // for an event it handled and -1 for a category that does not concern the page.
    added.SetCode(0);
    added.SetData(group.Get());
    QCOMPARE(page->OnDataChangeEvent(&added), 0);
    QCOMPARE(tree->itemModel()->rowCount(), 2);
    // The new group follows the default group at row 1 and comes in collapsed.
    QVERIFY(!tree->isExpanded(tree->itemModel()->index(1, 0)));
    VMSAppEvent removed(VMSAppEventType::DataChanged);
    removed.SetId(VMSCategory::Group);
    removed.SetCode(1);
    removed.SetData(group.Get());
    QCOMPARE(page->OnDataChangeEvent(&removed), 0);
    QCOMPARE(tree->itemModel()->rowCount(), 1);
    // Other categories are not the page's.
    VMSAppEvent other(VMSAppEventType::DataChanged);
    other.SetId(VMSCategory::Device);
    QCOMPARE(page->OnDataChangeEvent(&other), -1);
    // The default group shows under its translated name.
    QCOMPARE(tree->itemModel()->item(0)->text(), QStringLiteral("K6927_DefaultGroup"));
}

void TestPlaybackPage::filterIsCaseSensitive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shownChannels");
    QTest::addColumn<bool>("groupShown");
    QTest::newRow("one channel") << "Dock 3" << 1 << true;
    QTest::newRow("all channels") << "Dock" << 6 << true;
    // The text matches by letter case, so "dock 3" finds no channel, and a group without any match
    // is hidden as well.
    QTest::newRow("other case") << "dock 3" << 0 << false;
    // Blanks alone count as no filter and leave everything in view.
    QTest::newRow("blanks") << "   " << 6 << true;
    // The group is displayed as "K6927_DefaultGroup", which contains "Default". It stays visible
    // for its own name although none of its channels matches.
    QTest::newRow("the group's own name") << "Default" << 0 << true;
}

void TestPlaybackPage::filterIsCaseSensitive()
{
    QFETCH(QString, text);
    QFETCH(int, shownChannels);
    QFETCH(bool, groupShown);
    auto page = MakePage();
    INFRA::GroupTreeView* tree = page->Form()->treeViewGroup;
    page->Form()->edtsearch->setText(text);
    QStandardItemModel* model = tree->itemModel();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex group = model->index(0, 0);
    int shown = 0;
    // A hidden row remains in the model, so the view has to be asked about each row; the row count
    // would be 6 for every filter.
    for (int c = 0; c < model->rowCount(group); ++c)
        shown += tree->isRowHidden(c, group) ? 0 : 1;
    QCOMPARE(shown, shownChannels);
    QCOMPARE(!tree->isRowHidden(0, QModelIndex()), groupShown);
}

void TestPlaybackPage::layoutChoices()
{
    auto page = MakePage();
    PlaybackCellPanel* panel = page->VideoPanel();
    page->OnSelectLayout(9);
    QCOMPARE(page->CurrentLayout().id, 9);
    // A cell other than the first is selected, so that a rebuilt panel would be noticed by its
    // lost selection.
    panel->SelectCell(5);
    // The layout already shown: nothing changes, the selected cell stays.
    page->OnSelectLayout(9);
    QCOMPARE(panel->GetSelectedIndex(), 5);
    // An id that no layout has is ignored, and the current layout stays.
    page->OnSelectLayout(7777);
    QCOMPARE(page->CurrentLayout().id, 9);

    // The button works as a switch: the first click opens the picker and the second closes it. The
    // pointer is checked before its first use, as a page may have no picker yet.
    page->Form()->btnSelectView->click();
    QVERIFY(page->LayoutPicker() && page->LayoutPicker()->isVisible());
    page->Form()->btnSelectView->click();
    QVERIFY(!page->LayoutPicker()->isVisible());

    // Stored layouts: 12 cells are more than 9 windows; 2 x 2 is applied as a user layout.
    auto big = KelRefPtr<IVMSDataPanelLayout>::Adopt(IVMSDataPanelLayout::CreateObject());
    big->SetName(QStringLiteral("wide"));
    // 4 x 3 makes 12 cells, more than the 9 windows allowed without a settings file.
    big->SetWidth(4);
    big->SetHeight(3);
    QVERIFY(DornCreateLayout(h(), big.Get()) >= 0);
    auto small = KelRefPtr<IVMSDataPanelLayout>::Adopt(IVMSDataPanelLayout::CreateObject());
    small->SetName(QStringLiteral("quad"));
    small->SetWidth(2);
    small->SetHeight(2);
    QVERIFY(DornCreateLayout(h(), small.Get()) >= 0);
    const int boxes = INFRA::MessageBox::ShownCount();
    // Saved layouts are counted from 1 in the order of the store. The first is refused with a box
    // and the nine cells stay; the second gives 2 x 2 = 4 cells; there is no third, so the last
    // choice changes nothing.
    page->OnSelectSavedLayout(1);
    QTRY_COMPARE(INFRA::MessageBox::ShownCount(), boxes + 1);
    QCOMPARE(page->CurrentLayout().id, 9);
    page->OnSelectSavedLayout(2);
    QVERIFY(!page->CurrentLayout().builtIn);
    QCOMPARE(page->CurrentLayout().GetCellCount(), 4);
    page->OnSelectSavedLayout(3);
    QCOMPARE(page->CurrentLayout().GetCellCount(), 4);
    // The layouts are removed from the shared store, so later tests find it without them.
    DornDeleteLayout(h(), big->GetID());
    DornDeleteLayout(h(), small->GetID());
}

void TestPlaybackPage::settingPopup()
{
    auto page = MakePage();
    page->Form()->btnSetting->click();
    INFRA::HelperContainer* popup = page->SettingPopup();
    QVERIFY(popup && popup->IsAnchored());
    // A side panel on the page's right edge, as wide as the settings window and its frame.
    QCOMPARE(popup->parentWidget(), page.get());
    // QRect::right() is the last column inside the rectangle, so a popup flush with a page 1280
    // wide ends at 1279.
    QCOMPARE(popup->geometry().right(), page->width() - 1);
    QCOMPARE(popup->width(), 422);
    // The button is looked up by its object name, so a renamed button fails here and not in the
    // layout.
    auto* hide = popup->GetTitleBar()->findChild<QPushButton*>(QStringLiteral("m_btnconfighide"));
    QVERIFY(hide);
    QCOMPARE(hide->size(), QSize(16, 16));
    QCOMPARE(hide->toolTip(), QStringLiteral("K8548_Hide"));
    hide->click();
    QVERIFY(!popup->IsAnchored());

    // A save there reaches the page through the settings-changed signal.
    Dorn::PlaybackOption& option = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    const Dorn::PlaybackOption saved = option;
    // Opens the panel once more, since the hide button has just put it away.
    page->Form()->btnSetting->click();
    auto* skip = page->SettingPopup()->findChild<QCheckBox*>(QStringLiteral("cbxSkipNonfocus"));
    auto* where = page->SettingPopup()->findChild<QComboBox*>(QStringLiteral("wheresearch"));
    QVERIFY(skip && where);
    // The opposite of the present value, so the page can only show it if the save really reached
    // it.
    skip->setChecked(!saved.skipNonFocus);
    where->setCurrentIndex(0); // the recording server
    // Saving hides the popup and updates the page through the signal; the test makes no
    // OnConfigChanged call before the comparison.
    page->SettingPopup()->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    QVERIFY(!page->SettingPopup()->isVisible());
    QCOMPARE(page->Data().skipNonFocus, !saved.skipNonFocus);
    // The two choices list the sources in opposite order: the recording server is entry 0 in the
    // settings and entry 1 on the page.
    QCOMPARE(page->Form()->comboSource->currentIndex(), 1);
    // The click on save also stored the options, so the old ones are written back with save() and
    // then read again by the page.
    option = saved;
    option.save();
    page->OnConfigChanged(2);
}

void TestPlaybackPage::playbackSettings_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("shownFocus");
    QTest::addColumn<QString>("advance");
    QTest::addColumn<int>("readAdvance");
    QTest::newRow("a listed speed") << 4 << 4 << "120" << 120;
    // 3 is not among the speeds offered, so the form keeps the 8 that the first fill selected.
    QTest::newRow("speed 3 keeps the choice") << 3 << 8 << "7" << 7;
    // An empty field is read as 0 and not as an error.
    QTest::newRow("no number") << 2 << 2 << "" << 0;
}

void TestPlaybackPage::playbackSettings()
{
    QFETCH(int, focus);
    QFETCH(int, shownFocus);
    QFETCH(QString, advance);
    QFETCH(int, readAdvance);
    SysConfig window;
    PlaybackConfig& config = *window.GetPlaybackConfigPage();
    Dorn::PlaybackOption start;
    start.focusSpeed = 8;
    // The first fill puts the speed at 8, a known starting point; without it an unlisted speed
    // would leave the form's initial choice, and the expected value would be uncertain.
    config.FillForm(&start);
    Dorn::PlaybackOption r;
    r.focusSpeed = focus;
    r.playbackSource = 1;
    config.FillForm(&r);
    // Set after the second fill, which would otherwise overwrite the text.
    window.findChild<QLineEdit*>(QStringLiteral("leditAdvance"))->setText(advance);
    Dorn::PlaybackOption out;
    config.ReadForm(&out);
    QCOMPARE(out.focusSpeed, shownFocus);
    QCOMPARE(out.leadSeconds, readAdvance);
    QCOMPARE(out.playbackSource, 1);
}

// Checks (or unchecks) the tree's row of the channel with that index.
static void CheckIndex(PagePlaybackNew& page, int index, bool on)
{
    // Matches the end of the name together with the blank before the number, so 5 finds "Dock 5"
    // but would not find "Dock 15". An index that no row has changes nothing. As in Check, the new
    // state reaches the page through the model.
    QStandardItemModel* model = page.Form()->treeViewGroup->itemModel();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->item(r)->rowCount(); ++c)
            if (model->item(r)->child(c)->text().endsWith(QStringLiteral(" %1").arg(index)))
                model->item(r)->child(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TestPlaybackPage::calendarMarksRecordDays()
{
    auto page = MakePage();
    CalendarWnd* calendar = page->Form()->calendarWnd;
    INFRA::CalendarCtrl* ctrl = calendar->calendarCtrl();
    // The first of the month plus 9 days is the 10th, a day with no recording of its own, so the
    // selected day cannot be mistaken for a mark.
    calendar->setSelectedDate(MarkMonth().addDays(9));
    // Bit d - 1 of the mask stands for day d: the 3rd is 1 << 2 = 4 and the 17th is 1 << 16 =
    // 65536, so both channels together give 65540.
    const int bit3 = 1 << 2, bit17 = 1 << 16;
    CheckIndex(*page, 5, true);
    CheckIndex(*page, 6, true);
    // The mark month is compared too, since the same bits would mark the wrong days in another
    // month.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->GetMask(), bit3 | bit17, 20000);
    QCOMPARE(ctrl->GetMaskMonth(), MarkMonth().month());
    QVERIFY(ctrl->IsMarked(QDate(MarkMonth().year(), MarkMonth().month(), 17)));
    // Unchecking one leaves the other's day, without asking again.
    CheckIndex(*page, 6, false);
    // Compared without waiting: the remaining mark has to come from answers the page already has,
    // as a new query could not be finished by now.
    QCOMPARE(ctrl->GetMask(), bit3);
    // A month flipped to queries nothing and takes no other month's words.
    calendar->setSelectedDate(QDate::currentDate().addDays(-1));
    page->UpdateCalendarMarks(1, 1);
    // The month now shown has had no answer of its own, so its mask is empty although channel 5 is
    // still checked and has a known day in another month.
    QCOMPARE(ctrl->GetMask(), 0);
    CheckIndex(*page, 5, false);
}

void TestPlaybackPage::recordDaysRefusedUnasked_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("url");
    // The channel index must lie within a range that 300 and 0 both miss. The URL is filled in
    // here, so the index alone is the reason for the refusal.
    QTest::newRow("index 300") << 300 << 1 << QByteArray("http://127.0.0.1:1/");
    QTest::newRow("index 0") << 0 << 1 << QByteArray("http://127.0.0.1:1/");
    // A valid channel, but no URL for the chosen source. Flag 1 takes the CGI URL and flag 2 that
    // of the recording server.
    QTest::newRow("no CGI URL") << 3 << 1 << QByteArray();
    QTest::newRow("no recording server URL") << 3 << 2 << QByteArray();
}

void TestPlaybackPage::recordDaysRefusedUnasked()
{
    QFETCH(int, channel);
    QFETCH(int, flags);
    QFETCH(QByteArray, url);
    RecordDaysQuery q;
    q.sourceFlags = flags;
    q.year = 2026;
    q.month = 12;
    q.channelNumber = channel;
    (flags == 1 ? q.cgiUrl : q.searchUrl) = CKelString(url.constData());
    // A value that no refusal may touch: Query returns -4 and leaves the word as it was, so a
    // caller cannot take a refused query for a month without recordings.
    int word = 1;
    QCOMPARE(q.Query(word), -4);
    QCOMPARE(word, 1);
}

void TestPlaybackPage::destroyedDuringRecordDayQuery()
{
    // The page is deleted while the device holds its two record-day queries: its end waits for
    // them (released meanwhile from another thread), leaves no task running, and their answers,
    // which come after it, never reach it. Freed memory is scribbled over meanwhile, so a
    // callback into the gone page fails here rather than passing unseen.
    const QString local = QStringLiteral("127.0.0.1");
    const QByteArray month("/cgi-bin/recordmonth");
    const QString tasks = QStringLiteral("PLAYBACK#");
    // The hold is in place before the page exists, so none of its record-day queries can be
    // answered early.
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, month, true));
    auto page = MakePage();
    page->Form()->calendarWnd->setSelectedDate(MarkMonth().addDays(9));
    CheckIndex(*page, 5, true);
    CheckIndex(*page, 6, true);
    // One query for each checked channel has reached the device, and both hang there. Their tasks
    // are known under the common prefix, and no day is marked yet.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port), 2, 20000);
    QVERIFY(AsyncTaskManager::Instance()->ContainsPrefix(tasks));
    QCOMPARE(page->Form()->calendarWnd->calendarCtrl()->GetMask(), 0);

    // Written by the releasing thread and read by this one, hence atomic.
    std::atomic<bool> releasing{false};
    // The release comes 300 ms later from another thread, because this one is then inside the
    // page's destructor, waiting for the queries, and could not release them itself.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set before the hold ends. If the destructor waited for the answers, the flag must be
        // true by the time it returns; a destructor that did not wait would come back while it is
        // still false.
        releasing = true;
        DeviceWorldTest::HoldCgi(local, m_cam.port, month, false);
    });
    // Makes the C library fill freed memory with a pattern, so a late access to the page meets
    // nonsense and not its old, still plausible content.
    mallopt(M_PERTURB, 0xa5);
    page.reset();
    // Both values are taken before join(), which waits for the release and would make the flag
    // true in any case. The checks come after join(), because a failed check returns at once, and
    // destroying a thread that can still be joined ends the program.
    const bool left = AsyncTaskManager::Instance()->ContainsPrefix(tasks);
    const bool releasedFirst = releasing;
    releaser.join();
    QTest::qWait(300); // the answers' deliveries run now (and are dropped)
    mallopt(M_PERTURB, 0);
    QVERIFY(releasedFirst);
    QVERIFY(!left);
    QCOMPARE(DeviceWorldTest::HeldCgi(local, m_cam.port), 0);
    QVERIFY(!AsyncTaskManager::Instance()->ContainsPrefix(tasks));

    // A page made afterwards queries and marks as ever.
    page = MakePage();
    page->Form()->calendarWnd->setSelectedDate(MarkMonth().addDays(9));
    CheckIndex(*page, 5, true);
    QTRY_COMPARE_WITH_TIMEOUT(page->Form()->calendarWnd->calendarCtrl()->GetMask(), 1 << 2, 20000);
    CheckIndex(*page, 5, false);
}

void TestPlaybackPage::plateEntryOnlyWithPlatesShown_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("shown");
    QTest::newRow("plates shown") << "[Feature]\nShowPlate=1\n" << true;
    QTest::newRow("plates hidden") << "[Feature]\nShowPlate=0\n" << false;
    // A file without the key counts like ShowPlate=1: the entry is hidden only if asked for.
    QTest::newRow("no setting: shown") << "" << true;
}

void TestPlaybackPage::plateEntryOnlyWithPlatesShown()
{
    QFETCH(QString, ini);
    QFETCH(bool, shown);
    const QString file = m_dir.filePath(QStringLiteral("plates-%1.ini").arg(QTest::currentDataTag()));
    {
        // The inner block closes the file, so its content is on disk before the customization is
        // read from it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    // The file only has to be in force while the page is built, for that is when the list of types
    // is filled. It is taken back at once so that other tests do not see it.
    SightInfraTest::SetCustomizationFile(file);
    auto page = MakePage();
    SightInfraTest::SetCustomizationFile(QString());
    QComboBox* types = page->Form()->comboRecType;
    const int codeRole = Qt::UserRole + 1;
    // findData gives -1 if no entry has the code, so a value of 0 or more means that the entry is
    // there.
    const int plate = types->findData(418, codeRole);
    QCOMPARE(plate >= 0, shown);
    // Its place is between plate detection and the temperature alarms.
    const int before = types->findData(417, codeRole);
    const int after = types->findData(419, codeRole);
    QVERIFY(before >= 0 && after >= 0);
    // With the plate entry between them the neighbours are two rows apart, without it one. This
    // also fails if the entry has moved elsewhere in the list.
    QCOMPARE(after - before, shown ? 2 : 1);
    if (shown)
        QCOMPARE(plate, before + 1);
}

void TestPlaybackPage::downloadQueuesTheRecording()
{
    auto page = MakePage();
    page->OnLoad();
    PlaybackCellPanel* panel = page->VideoPanel();
    const QStringList names = Check(*page, 1);
    page->Form()->btnSearch->click();
    QTRY_VERIFY_WITH_TIMEOUT(AllWorking(panel, 1), 30000);
    // The download is for the selected cell, so one must be selected before the button is clicked.
    panel->SelectCell(0);

    // The file chooser of the download module, answered with every file it offers.
    QString askedFor;
    int offered = 0;
    int askedSource = 0;
    // The function refers to local variables of this test, so it must not outlive it; it is
    // replaced by an empty one directly after the click. Returning true stands for a confirmed
    // dialog, and the files chosen are copies of those offered.
    PlaybackCell::SetDownloadDialog([&](QWidget*, const CKelFileDescList* files, const QString& name, int source,
                                        CKelFileDescList* chosen, int* format, bool* encrypt, QString* password) {
        askedFor = name;
        offered = files->GetCount();
        askedSource = source;
        for (int i = 0; i < files->GetCount(); ++i)
            chosen->AddCopy(*files->GetAt(i));
        *format = 3;
        *encrypt = false;
        password->clear();
        return true;
    });
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    // The manager may have no list at all, which counts as no tasks.
    const auto tasks = [manager] {
        DownloadRecManager::TaskList* l = manager->GetTaskList();
        return l ? int(l->size()) : 0;
    };
    const int before = tasks();
    page->Form()->btnDownload->click();
    PlaybackCell::SetDownloadDialog({});
    // At least one file must have been offered, or the comparisons of counts below would hold with
    // nothing queued.
    QVERIFY(offered >= 1);
    QCOMPARE(askedFor, names.first());
    QCOMPARE(askedSource, 1);
    QTRY_COMPARE(tasks(), before + offered);
    // The new tasks are in the list for the download dialog to run, one per file, for this
    // channel.
    QList<int64_t> added;
    for (const auto& task : *manager->GetTaskList()) {
        // The list belongs to the whole process, so tasks for other devices or in other states are
        // passed over and only those just queued are compared.
        if (task->deviceId != int(m_devId) ||
            (task->state != DownloadTask::Added && task->state != DownloadTask::AddedStarted))
            continue;
        QCOMPARE(task->channel, 1);
        QCOMPARE(task->type, int(DownloadTask::Mp4));
        QCOMPARE(task->fileList->GetCount(), 1);
        added << task->id;
    }
    QCOMPARE(added.size(), offered);
    // The ids were collected first, so that tasks are not deleted while the loop walks the list.
    // Afterwards the list is as long as before the test.
    for (int64_t id : added)
        manager->DelTask(int(m_devId), 1, id);
    QCOMPARE(tasks(), before);
}

void TestPlaybackPage::recordingServerSource()
{
    // The recording service records the first channel of the recorder, live, all week.
    const char* servicePassword = "Rec-Service-Phrase2";
    PellRecSettings settings;
    settings.storePath = m_dir.filePath(QStringLiteral("rec/pellrec.db"));
    settings.password = QString::fromLatin1(servicePassword);
    // Files of 4 s are finished quickly, so the test soon has recorded files to search for.
    settings.fileSeconds = 4;
    const QString disk = m_dir.filePath(QStringLiteral("recdisk"));
    QDir().mkpath(disk);
    settings.disks.append(PellRecDiskSetting{disk, 4u * 1024u * 1024u});
    auto service = std::make_unique<PellRecService>(settings);
    const int port = DeviceWorldTest::FreePort();
    QCOMPARE(service->Start(uint16_t(port)), 0);
    PellRecSetClientAccount(QStringLiteral("admin"), QString::fromLatin1(servicePassword));
    auto format = KelRefPtr<IOrvoDiskFormat>::Adopt(IOrvoDiskFormat::CreateObject());
    format->SetID(1);
    // The disk is prepared before a channel is planned, as the service needs a place for the
    // recordings by then.
    QCOMPARE(PellRecFormatDisk(service->Address().toUtf8().constData(), format.Get(), nullptr, 5000), 0);
    auto server = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    // To the store the recording server is a device like the recorder, told apart by its type and
    // protocol, and it has to be connected before a channel can be assigned to it.
    const QVariantMap fields{{"name", "recorder"}, {"addr", "127.0.0.1"}, {"port", port}, {"user", "admin"},
                             {"pwd", servicePassword}, {"type", int(IVMSDataDEV::RecordServer)},
                             {"protocol", "pellrec"}, {"enabled", true}, {"addrmode", 1}};
    server->FromJson(QJsonObject::fromVariantMap(fields));
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, server.Get()), 0);
    QVERIFY(DornTest::WaitDeviceState(h(), server->GetID(), 28, 0, 20000));
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QCOMPARE(DornGetDev(h(), m_devId, dev.Get()), 0);
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(h(), m_devId, channels.Get());
    // Stays 0 if the list has no channel with index 1, and the check after the loop then stops the
    // test.
    unsigned chnId = 0;
    for (int i = 0; i < channels->GetCount(); ++i)
        if (auto* chn = dynamic_cast<IVMSDataCHN*>(channels->GetDataByIndex(i)))
            if (chn->GetChnIndex() == 1)
                chnId = chn->GetID();
    QVERIFY(chnId != 0);
    auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
    plan->SetID(0);
    plan->SetRecID(server->GetID());
    plan->SetChnID(chnId);
    plan->SetDevID(m_devId);
    plan->SetName(QStringLiteral("Dock 1"));
    // The recorder's id for channel 1. The search below asks the server with the same id, and that
    // is how it finds this recording.
    plan->SetCUID(dev->GetCUID(1));
    plan->SetUsername(QStringLiteral("admin"));
    plan->SetPassword(m_cam.password);
    plan->SetRecSTM(0, 0);
    plan->SetRecSTM(1, 0);
    plan->SetRecSTM(2, 0);
    // The service fetches the main and sub streams directly from the simulated recorder over RTSP.
    const QString base = QStringLiteral("rtsp://127.0.0.1:%1/ch1/").arg(m_cam.rtspPort);
    plan->SetURL(0, base + QStringLiteral("main"));
    plan->SetURL(1, base + QStringLiteral("sub"));
    // Seven full days, each from second 0 to 86400 (24 x 3600), so the recording runs whenever the
    // test does.
    for (int day = 0; day < 7; ++day)
        plan->GetSchedule(2)->Add(day, 0, 86400);
    QCOMPARE(DornRECCreateChan(h(), plan.Get()), 0);

    // Some seconds on the server: a file that began at least eight seconds ago.
    CKelString recorderUrl;
    QCOMPARE(DornRECGetDeviceURL(h(), server->GetID(), recorderUrl), 0);
    // The start in milliseconds of the first file found in the last 60 s. A failed search and an
    // empty one both give 0, which the caller treats as "not yet" and tries again.
    auto recordedSince = [&]() -> qint64 {
        RecordSearchRequest r;
        r.sources = 2;
        r.channel = 1;
        r.end.FillCurrentTime();
        r.start.SetTimeMS(r.end.GetTimeMS() - 60000);
        r.recorderUrl = recorderUrl;
        r.recorderChannelId = CKelString(dev->GetCUID(1));
        CKelFileDescList list(true);
        if (MediaHelper::SearchRecords(r, &list) != 0 || list.IsEmpty())
            return 0;
        return list.GetHead()->GetTimeS().GetTimeMS();
    };
    QTRY_VERIFY_WITH_TIMEOUT(recordedSince() > 0 && recordedSince() < QDateTime::currentMSecsSinceEpoch() - 8000, 60000);
    // The earliest moment the server is known to have recorded, kept as the lower limit for the
    // time stamp in the played picture.
    const qint64 recordedFrom = recordedSince();

    {
        // The block ends the page before the service is stopped and its entries are deleted.
        auto page = MakePage();
        page->OnLoad();
        Ui_PagePlaybackNew* ui = page->Form();
        const QDate today = QDate::currentDate();
        // MakePage selects yesterday, while the server has been recording only since a moment ago.
        ui->calendarWnd->setSelectedDate(today);
        const int serverEntry = ui->comboSource->findData(2, Qt::UserRole + 1);
        QVERIFY(serverEntry >= 0);
        ui->comboSource->setCurrentIndex(serverEntry);
        // The record days of the server's copy: today only (the recorder's own recordings of
        // yesterday are not the server's).
        CheckIndex(*page, 1, true);
        // Marks of yesterday would come from the recorder's own recordings, so their absence shows
        // that the server was asked. On the first of a month yesterday lies in another month, and
        // there is nothing to compare.
        INFRA::CalendarCtrl* ctrl = ui->calendarWnd->calendarCtrl();
        QTRY_VERIFY_WITH_TIMEOUT(ctrl->IsMarked(today), 20000);
        if (today.day() > 1)
            QVERIFY(!ctrl->IsMarked(today.addDays(-1)));

        // A search of the last minute plays the server's recording of the channel.
        const QDateTime now = QDateTime::currentDateTime();
        if (now.time() < QTime(0, 2))
            QSKIP("too close to midnight for a span of today");
        ui->edtStartTime->setTime(now.time().addSecs(-90));
        ui->edtEndTime->setTime(now.time());
        // The moment of the search is the upper limit: a recorded picture must be older, while a
        // live one would not be.
        const qint64 asked = now.toMSecsSinceEpoch();
        ui->btnSearch->click();
        QCOMPARE(page->Data().searchSource, 2);
        QCOMPARE(page->LastRequests().size(), 1);
        QCOMPARE(page->LastRequests().first().source, 2);
        PlaybackCellPanel* panel = page->VideoPanel();
        QTRY_VERIFY_WITH_TIMEOUT(AllWorking(panel, 1), 30000);
        FrameStamp::Stamp stamp;
        // Takes a snapshot from the player and reads the stamp drawn into the picture. It returns
        // false while there is no player, no picture or no readable stamp, so the wait can simply
        // repeat it.
        const auto stampOf = [&](FrameStamp::Stamp* s) {
            const QString file = m_dir.filePath(QStringLiteral("server-stamp.bmp"));
            CKelString saved;
            KEL_PLAYER p = panel->PlaybackCellAt(0)->Controller()->Player();
            if (!p || KelPlayerSnapshot(p, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
                return false;
            // Converted to three bytes per pixel in the order red, green, blue. The decoder starts
            // one byte in and steps by 3, so it reads the green value of each pixel.
            const QImage img = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
            // Deleted on every try, so a later try cannot read an old picture.
            QFile::remove(saved.ToQString());
            return !img.isNull() &&
                   FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
        };
        QTRY_VERIFY_WITH_TIMEOUT(stampOf(&stamp) && stamp.devicePort == m_cam.port, 20000);
        // Port and channel in the stamp together prove that the picture comes from channel 1 of
        // this recorder.
        QCOMPARE(stamp.channel, 1);
        // Recorded seconds of today on the server, not yesterday's recordings of the device.
        QVERIFY2(stamp.timeMs >= recordedFrom - 1000 && stamp.timeMs < asked,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(stamp.timeMs).arg(recordedFrom).arg(asked)));
        // One second of difference is allowed below the first known recording. The recorder's own
        // files are from yesterday and would fall far below this limit.
        CheckIndex(*page, 1, false);
        page->OnUnload();
    }
    // The service stops first; then the channel plan and the server are deleted from the shared
    // store, so that the tests after this one have only the recorder.
    service->Stop();
    service.reset();
    DornRECDeleteChan(h(), plan->GetID());
    DornDeleteDev(h(), server->GetID());
}

void TestPlaybackPage::lookAt1280x720_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::newRow("recordings") << false;
    QTest::newRow("pictures") << true;
}

void TestPlaybackPage::lookAt1280x720()
{
    QFETCH(bool, pictures);
    // Declared before the page and kept until the end of the test, so the page is built, measured
    // and drawn under it.
    ShippedLook look;
    auto page = MakePage();
    if (pictures)
        page->Form()->btnPicture->click();
    page->ShowFileBar(1);
    // The settings panel over the recordings, so that its texts are checked too.
    if (!pictures)
        page->Form()->btnSetting->click();
    // Sizes and texts are final only once the window is exposed, so nothing is measured or drawn
    // earlier.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->size(), QSize(1280, 720));
    // Texts that do not fit their widget. The expected list is empty; if it is not, the texts and
    // the measures of the visible tables are logged before the check fails, because the check
    // alone would not name them.
    const QStringList cut = CutTexts(page.get());
    if (!cut.isEmpty()) {
        qWarning("cut: %s", qPrintable(cut.join(QLatin1String(" | "))));
        for (QTableView* t : page->findChildren<QTableView*>())
            if (t->isVisibleTo(page.get()))
                qWarning("%s %s w=%d col=%d font=%d", t->metaObject()->className(), qPrintable(t->objectName()), t->width(),
                         t->columnWidth(1), t->fontMetrics().horizontalAdvance(QStringLiteral("Wed")));
    }
    QVERIFY(cut.isEmpty());
    const QImage shot = page->grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    // PLAYPAGE_SHOTS names a folder to keep the pictures in for a look by eye.
    const QString folder = qEnvironmentVariableIsSet("PLAYPAGE_SHOTS") ? qEnvironmentVariable("PLAYPAGE_SHOTS") : m_dir.path();
    QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("playback-%1.png").arg(pictures ? "pictures" : "recordings"))));
    // The timeline shows in record mode only, with its legend.
    QCOMPARE(page->Form()->timebar->isVisible(), !pictures);
}


void TestPlaybackPage::searchWithoutPlaybackRight()
{
    auto page = MakePage();
    QStandardItemModel* model = page->Form()->treeViewGroup->itemModel();
    // The data behind the first channel row; its id is needed both for the right granted below and
    // for the comparison of the request.
    IVMSData* first = page->Form()->treeViewGroup->getItemData(model->item(0)->child(0));
    QVERIFY(first);
    // Playback only on the first channel of the default group.
    AolMap rights;
    rights.insert(2, {__AolAct{1, first->GetID(), IVMSDataGRP::DefaultGroupId, 0}});
    INFRA::VMSPermWidget::ApplyUserAOL(rights, 0);
    const QStringList names = Check(*page, 2);
    // Clears the last notice, so the one compared below must come from this search.
    INFRA::NotifierManager::instance()->ResetLast();
    page->Form()->btnSearch->click();
    // The full rights return right after the click and before the comparisons, as a failed
    // comparison leaves the function and would otherwise pass the narrow rights on to later tests.
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    // Both channels were checked, but only the permitted one leads to a request. The other does
    // not stop the search; it is reported by name in a notice.
    QCOMPARE(page->LastRequests().size(), 1);
    QCOMPARE(page->LastRequests().at(0).channelId, first->GetID());
    const auto notice = INFRA::NotifierManager::instance()->LastNotice();
    QCOMPARE(notice.title, QStringLiteral("K2356_Fail"));
    QCOMPARE(notice.text, names.at(1) + QStringLiteral(" K4755_ErrNoPri"));
    QCOMPARE(notice.kind, 1);
    page->OnCloseAll();
}

void TestPlaybackPage::searchSkipsHandDisconnectedDevice()
{
    auto page = MakePage();
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    // The stored device is read first, so the update changes only the disconnect flag and keeps
    // the rest of its data.
    QCOMPARE(DornGetDev(h(), m_devId, dev.Get()), 0);
    dev->SetManualDisc(true);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // DornUpdateData takes a list, here with this one device.
    list->Add(dev.Get());
    DornUpdateData(h(), VMSCategory::Device, list.Get());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // A fresh object on each poll, so the flag seen is the store's and not the one set on
            // the object above.
            auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            return DornGetDev(h(), m_devId, d.Get()) == 0 && d->GetManaulDisc();
        }(),
        10000);
    // Two channels of the same device are checked, so a notice for each channel would raise the
    // count by 2 and fail the comparison.
    Check(*page, 2);
    const int notices = INFRA::NotifierManager::instance()->NoticeCount();
    page->Form()->btnSearch->click();
    // Compared directly after the click: the device is left out while the requests are put
    // together, so no cell ever starts for it.
    QVERIFY(page->LastRequests().isEmpty());
    // One notice naming the device once.
    QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices + 1);
    const auto notice = INFRA::NotifierManager::instance()->LastNotice();
    QCOMPARE(notice.title, QStringLiteral("K6003_Information"));
    QCOMPARE(notice.text, QStringLiteral("K9835_Disconnect-[%1]").arg(m_cam.name));
    QVERIFY(!page->VideoPanel()->HasWorkingCell());
}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so the variable must be
    // set before that; the tests then need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the test object and therefore destroyed after it, since the tests use the
    // application and its instance to the end.
    CVMSApplication application(argc, argv);
    TestPlaybackPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page.moc"
