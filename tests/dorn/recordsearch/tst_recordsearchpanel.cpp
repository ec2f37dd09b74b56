// The record search panel of the classic playback page against the in-process simulator and
// store: the record-type masks, the Jalaali day controls, the span check, the stream boxes, the
// tree search, the result filter, the ends of a search and what they tell the operator, a
// channel search whose files fill the result table, an event search filling the event table,
// the result container and its pop-out, and screenshots of both.

#include "CDisplayManager.h"
#include "IRecordSearchOwner.h"
#include "PlaybackResultModel.h"
#include "RecordSearch.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "SearchObject.h"
#include "WidgetResult.h"
#include "core/CVMSApplication.h"
#include <SightInfra/GroupTreeView.h>

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <KelConfig/CKelPlayBackLock.h>
#include <KelCore/KelDevice.h>
#include <PellRecord/PellRecord.h>
#include <SightInfra/DateEdit.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/JalaaliCalendar.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/KelClockTest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QResource>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include "dorn/TextsWhole.h"

namespace {

// Opens the store that initTestCase creates; nothing else reads it.
const char* const StorePassword = "Record-Panel-Phrase1";
// The simulated device, its stored record and the lock test's own connection use this one value,
// so that their logins match.
const char* const CamPassword = "panel-cam-527";

// The instance exists because main builds the application before it starts the tests; store handle
// changes go through it.
CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// An unset variable gives an empty directory name, which QDir takes as the working directory, so
// the file is then looked for there.
QString ProgramFile(const char* name)
{
    return QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QLatin1String(name));
}

// What the playback page gives the panel; calls are recorded.
class Owner : public IRecordSearchOwner
{
public:
    // One entry per recorded call, in call order: the method's name, then its arguments. Tests
    // compare these strings whole, so their format is part of the expectations.
    QStringList calls;
    bool syncLimit = false;
    // No test sets this. It stays null until the panel hands its result widget over through
    // SetResultWidget, and the tests then look up the result controls under it.
    WidgetResult* result = nullptr;
    // QPointer turns null when the widget is destroyed elsewhere, so the getters then return null
    // and the destructor's delete does nothing.
    QPointer<INFRA::HelperContainer> container;
    QPointer<INFRA::FrameLessDialog> popup;
    QWidget* videoArea = nullptr;

    // The video area is left alone here: it is a child of the rig's window and goes with it.
    ~Owner() override
    {
        delete container.data();
        delete popup.data();
        delete result;
    }
    void addChannel(unsigned channelId, unsigned groupId, int window) override
    {
        calls << QStringLiteral("addChannel %1 %2 %3").arg(channelId).arg(groupId).arg(window);
    }
    void SetSearchDay(int y, int m, int d) override { calls << QStringLiteral("SetSearchDay %1-%2-%3").arg(y).arg(m).arg(d); }
    void ApplyPredefinedLayout(unsigned layoutId, int window) override
    {
        calls << QStringLiteral("ApplyPredefinedLayout %1 %2").arg(layoutId).arg(window);
    }
    // Set by searchEnds before it reports a search end, to steer the panel into its limit branch.
    bool IsSyncLimitReached() const override { return syncLimit; }
    // Same number as the windows that MakeRig gives the display and search managers.
    int GetSyncMax() const override { return 4; }
    WidgetResult* GetResultWidget() const override { return result; }
    void SetResultWidget(WidgetResult* w) override { result = w; }
    INFRA::HelperContainer* GetResultContainer() const override { return container.data(); }
    void SetResultContainer(INFRA::HelperContainer* c) override { container = c; }
    INFRA::FrameLessDialog* GetResultPopup() const override { return popup.data(); }
    void SetResultPopup(INFRA::FrameLessDialog* d) override { popup = d; }
    QWidget* GetVideoAreaParent() const override { return videoArea; }
};

// Puts the test clock in place for one block. Locals are destroyed in reverse order, so it has to
// be declared after the rig for the clock to go first.
struct ClockScope
{
    ClockScope() { KelClockTest::Install(); }
    ~ClockScope() { KelClockTest::Uninstall(); }
};

// Drives a search to its end under the test clock. Callers hold a ClockScope, since the searches
// pause on that clock and it moves only when Advance is called.
bool PauseUntil(const std::function<bool()>& done)
{
    // The bound keeps a search that hangs from hanging the run: 400 rounds of 25 ms give up after
    // about 10 seconds of real time.
    for (int i = 0; i < 400; ++i) {
        if (done())
            return true;
        // One step is as long as one pause of a search, so a thread sleeping through a pause can
        // go on after it.
        KelClockTest::Advance(SearchObject::PauseMs);
        // qWait runs the event loop, so what the worker threads queue for the panel is delivered
        // here; a plain sleep would hold it back.
        QTest::qWait(25);
    }
    // Asks once more, because the last round's advance and wait may have brought the end.
    return done();
}

// A control of the panel's form by its object name.
template <typename T>
T* P(QObject* root, const char* name)
{
    // Searches the whole subtree and also accepts a subclass of T, which is how m_dateEdit can be
    // fetched as QDateEdit and as INFRA::DateEdit.
    T* c = root->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The row of the test's group "Gates".
QModelIndex GroupRow(QStandardItemModel* model)
{
    // Found by its text, not by position, so other top-level rows do no harm. With no match the
    // result is an invalid index.
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->index(i, 0).data().toString() == QLatin1String("Gates"))
            return model->index(i, 0);
    return {};
}

// A copy, so a later notice does not change what a test is comparing.
INFRA::NotifierManager::Notice LastNotice()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

} // namespace

// The store, the simulated device and the ids below are made once in initTestCase and shared by
// the tests, while each test builds its own Rig. Rights, file options, message box timing and
// device state are shared by the whole process, so a test that changes one has to put it back, or
// the tests after it see the change.
class TestRecordSearchPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Kept after the set-up because later tests need its port to reach the device or to take it
    // offline.
    KelWorldDevice m_cam;
    // Yesterday's local midnight in epoch seconds; the recordings and the expected search times
    // are offsets from it.
    qint64 m_day = 0;
    // Ids of the stored device and group, read from the objects after the store has created them.
    unsigned m_dev = 0, m_group = 0;
    // Channel ids by position in the group, counted from 0: m_items[1] is "Gate 2", whose channel
    // index is 2.
    QList<unsigned> m_items;

    // Usable only between initTestCase and cleanupTestCase; outside them m_store is null.
    DORN_HANDLE h() const { return m_store->h; }

    // A panel on a page stand-in: the panel at the left, the video area beside it.
    struct Rig
    {
        // Declared first and so destroyed last: the panel and the video area are its children, and
        // the owner's widgets go while it still exists.
        QWidget window;
        Owner owner;
        std::unique_ptr<CDisplayManager> display;
        std::unique_ptr<SearchManager> search;
        RecordSearch* panel = nullptr;
        // The panel holds plain pointers to both managers, and the search manager one to the
        // display, so they go in the reverse order of use. Deleting a null panel is fine, which
        // eventDownloadStopped relies on.
        ~Rig()
        {
            delete panel;
            search.reset();
            display.reset();
        }
    };
    std::unique_ptr<Rig> MakeRig()
    {
        auto r = std::make_unique<Rig>();
        r->window.resize(1280, 720);
        r->owner.videoArea = new QWidget(&r->window);
        // The panel takes x 0 to 320 and this the rest: 320 + 960 = 1280, the window's width.
        r->owner.videoArea->setGeometry(320, 0, 960, 720);
        // Four windows, one for each channel of the group, numbered 0 to 3.
        r->display = std::make_unique<CDisplayManager>(4);
        r->search = std::make_unique<SearchManager>(r->display.get(), 4);
        r->panel = new RecordSearch(&r->window, &r->owner);
        r->panel->setGeometry(0, 0, 320, 720);
        // Both managers must exist by now and outlive the panel, which gets them as plain
        // pointers.
        r->panel->InitConnections(r->display.get(), r->search.get());
        r->panel->InitGroupTree();
        return r;
    }

    // Searches read their day from this control, so a test that expects recordings has to set it
    // first. The seconds are turned back into a date in local time, the way m_day was made.
    void SetDay(RecordSearch& p)
    {
        P<QDateEdit>(&p, "m_dateEdit")->setDate(QDateTime::fromSecsSinceEpoch(m_day).date());
    }

private slots:
    // Builds the world in order of dependence: resources, store, simulated device, then the stored
    // device, channels and group. A failed check here makes Qt Test skip the test functions.
    void initTestCase()
    {
        QResource::registerResource(ProgramFile("vmsres.xdll"));
        // A message box is modal and would stop the run until someone answered it; this closes
        // each one after 50 ms.
        INFRA::MessageBox::SetAutoCloseMs(50);
        // The operator may play back.
        INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2);
        INFRA::NotifierManager::instance()->SetShowMs(200);
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        // The panel gets no handle from the tests, so the application must have it before the
        // first rig is made.
        app()->SetServerHandle(h());
        DeviceWorldTest::Clear();
        // Yesterday, so that the recordings from 09:00 to 12:00 lie in the past at whatever hour
        // the tests run.
        m_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_cam.name = QStringLiteral("Gate recorder");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        // Small pictures: the recorded streams that downloads and playback fetch are encoded as
        // they play, and at full size on a machine loaded past its cores the encoder falls behind
        // real time (a download then outlasts its wait, or its open times out).
        m_cam.mainWidth = 320;
        m_cam.mainHeight = 180;
        m_cam.subWidth = 160;
        m_cam.subHeight = 90;
        m_cam.fps = 10;
        // Every channel records without a gap: 09:00 to 10:00 on schedule, 10:00 to 10:05 on
        // motion, 10:05 to 12:00 on schedule. The tests below count four files and one motion
        // event per channel on this basis, so a change here changes their numbers.
        for (int c = 1; c <= 4; ++c) {
            KelWorldChannel ch(QStringLiteral("Gate %1").arg(c));
            ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 10 * 3600, KelWorldRecordType::Schedule},
                             KelWorldSpan{m_day + 10 * 3600, m_day + 10 * 3600 + 300, KelWorldRecordType::Motion},
                             KelWorldSpan{m_day + 10 * 3600 + 300, m_day + 12 * 3600, KelWorldRecordType::Schedule}};
            m_cam.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // Name, address, port and password repeat those of the simulated device; a difference in
        // the last three would keep the program from connecting.
        dev->SetName(m_cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(CamPassword));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        dev->SetChanNumber(4);
        dev->SetAblity(quint64(1) << 2); // record-file locks
        // The device goes in before its id is read, because the channels refer to it by that id.
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        m_dev = dev->GetID();
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Gates"));
        for (int i = 1; i <= 4; ++i) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(m_dev);
            // Channel indexes count from 1, in the order in which the simulated channels were
            // added.
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("Gate %1").arg(i));
            QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
            QVERIFY(group->InsertItem(dev.Get(), chn.Get()));
        }
        // Stored after the four inserts, so that this one call carries the items as well.
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, group.Get()), 0);
        m_group = group->GetID();
        // The ids are taken from a fresh copy read from the store, which also proves that the four
        // items were saved with the group.
        auto stored = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        QCOMPARE(DornGetGroup(h(), m_group, stored.Get()), 0);
        QCOMPARE(stored->GetVideoItemCount(), 4);
        for (int i = 0; i < 4; ++i)
            m_items << stored->GetVideoItemByIndex(i)->GetID();
    }

    void cleanupTestCase()
    {
        // The waiting needs a live handle, so it comes first. The application then lets go of the
        // handle before the store behind it closes, and the simulated device goes last.
        DornTest::WaitIdle(h(), 5000);
        app()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // Runs after every test function, also those that never installed the clock or whose
    // ClockScope has already removed it.
    void cleanup() { KelClockTest::Uninstall(); }

    // ---- criteria ----

    void recordTypeMask_data()
    {
        QTest::addColumn<int>("style");
        // -1 means that the style has no event kind, and the event combo is then left alone.
        QTest::addColumn<int>("kind");
        // -1 is the expected answer for a pair without a mask. The other values are compared
        // whole: 8 and 256 are single bits, but 42, 43 and 100 are not.
        QTest::addColumn<int>("mask");
        QTest::newRow("motion") << 0 << -1 << 100;
        QTest::newRow("smart motion") << 5 << 0 << 4;
        QTest::newRow("line crossing") << 5 << 1 << 8;
        QTest::newRow("region entrance") << 5 << 3 << 256;
        QTest::newRow("people flow") << 5 << 12 << 42;
        QTest::newRow("crowd density") << 5 << 13 << 43;
        // Kind 14 is one past the last valid kind of style 5 tested above, 13.
        QTest::newRow("smart beyond") << 5 << 14 << -1;
        QTest::newRow("net alarm") << 6 << 1 << 0x2000000;
        QTest::newRow("scene change") << 7 << 1 << 0x40000;
        QTest::newRow("sound plunge") << 8 << 2 << 0x800000;
        QTest::newRow("ANR") << 9 << -1 << 0x200000;
        QTest::newRow("unknown style") << 10 << 0 << -1;
    }
    void recordTypeMask()
    {
        QFETCH(int, style);
        QFETCH(int, kind);
        QFETCH(int, mask);
        // First the static mapping on its own, which needs no panel and covers every row.
        QCOMPARE(RecordSearch::RecordTypeMask(style, kind), mask);
        // The same through the combos, as the event search reads it.
        auto r = MakeRig();
        // Looked up by the stored value and not by position, as a row's place in the combo need
        // not equal its style number.
        const int si = P<QComboBox>(r->panel, "m_ComboxPlayStyle")->findData(style, RecordSearch::ValueRole);
        // A style that the combo does not offer has been checked through the static mapping alone.
        if (si < 0)
            return;
        // The style goes first because it decides what the event combo holds; a kind chosen
        // earlier could be lost.
        P<QComboBox>(r->panel, "m_ComboxPlayStyle")->setCurrentIndex(si);
        if (kind >= 0) {
            const int ki = P<QComboBox>(r->panel, "m_ComboxPlayEvent")->findData(kind, RecordSearch::ValueRole);
            if (ki < 0)
                return;
            P<QComboBox>(r->panel, "m_ComboxPlayEvent")->setCurrentIndex(ki);
        }
        QCOMPARE(r->panel->GetRecordTypeMask(), mask);
    }

    void persianYear_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<int>("typed");
        // Years past either end are pulled to it: 1450 becomes 1416 and 1300 becomes 1379. With
        // 621 added these are 2037 and 2000, the end years of the date control.
        QTest::addColumn<int>("shown");
        QTest::newRow("1450") << true << 1450 << 1416;
        QTest::newRow("1300") << true << 1300 << 1379;
        QTest::newRow("1400 kept") << true << 1400 << 1400;
        // The same number stays when the Jalaali calendar is off, so the limits belong to that
        // mode alone.
        QTest::newRow("Gregorian not clamped") << false << 1450 << 1450;
    }
    void persianYear()
    {
        QFETCH(bool, persian);
        QFETCH(int, typed);
        QFETCH(int, shown);
        auto r = MakeRig();
        if (persian)
            P<QCheckBox>(r->panel, "CheckPersian")->click();
        P<QSpinBox>(r->panel, "m_nYear")->setValue(typed);
        // setValue does not emit editingFinished, which is what the end of typing would send, so
        // the test sends it; the year is corrected on that signal.
        QMetaObject::invokeMethod(P<QSpinBox>(r->panel, "m_nYear"), "editingFinished");
        QCOMPARE(P<QSpinBox>(r->panel, "m_nYear")->value(), shown);
    }

    void dateConvert_data()
    {
        // 1 converts to Jalaali and 2 to Gregorian; any other direction is expected to fail with
        // -1.
        QTest::addColumn<int>("direction");
        // For Jalaali days the QDate is just a holder of three numbers, not a real date:
        // QDate(1402, 7, 30) stands for 30 of month 7 of 1402.
        QTest::addColumn<QDate>("in");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QDate>("out");
        QTest::newRow("to Jalaali") << 1 << QDate(2023, 10, 22) << 0 << QDate(1402, 7, 30);
        QTest::newRow("to Gregorian") << 2 << QDate(1402, 7, 30) << 0 << QDate(2023, 10, 22);
        // The first day of a Jalaali year falls in March, so the Gregorian year is 621 ahead here;
        // later in the Jalaali year, from January on, it is 622 ahead.
        QTest::newRow("Nowruz") << 2 << QDate(1403, 1, 1) << 0 << QDate(2024, 3, 20);
        QTest::newRow("day 31 of month 7") << 2 << QDate(1402, 7, 30).addDays(1) << -1 << QDate();
        QTest::newRow("other direction") << 3 << QDate(2023, 10, 22) << -1 << QDate();
    }
    void dateConvert()
    {
        QFETCH(int, direction);
        QFETCH(QDate, in);
        QFETCH(int, rc);
        QFETCH(QDate, out);
        SYSTEM_TIME t;
        t.wYear = in.year();
        t.wMonth = in.month();
        // The failing row gets its day and month set outright: 31 of month 7, a day that the
        // Jalaali calendar lacks because month 7 has 30 days.
        t.wDay = direction == 2 && rc != 0 ? 31 : in.day();
        if (direction == 2 && rc != 0)
            t.wMonth = 7;
        // Converts in place, so t holds the result afterwards. It is compared only when the call
        // succeeded.
        QCOMPARE(dateconvert(t, direction), rc);
        if (rc == 0)
            QCOMPARE(QDate(t.wYear, t.wMonth, t.wDay), out);
        QCOMPARE(getdayofmonth_farsi(1402, 7), 30);
        // A month outside 1 to 12 gives -1, not a day count.
        QCOMPARE(getdayofmonth_farsi(1402, 13), -1);
    }

    // Day 31 of a 31-day month stays the last day in a 30-day month.
    void persianDay31()
    {
        auto r = MakeRig();
        P<QCheckBox>(r->panel, "CheckPersian")->click();
        P<QSpinBox>(r->panel, "m_nYear")->setValue(1402);
        // Combo indexes count from 0, so this is month 1, which has 31 days.
        P<QComboBox>(r->panel, "m_nMonth")->setCurrentIndex(0);
        // Makes the panel take over the typed year before the days are counted.
        QMetaObject::invokeMethod(P<QSpinBox>(r->panel, "m_nYear"), "editingFinished");
        QCOMPARE(P<QComboBox>(r->panel, "m_nDay")->count(), 31);
        P<QComboBox>(r->panel, "m_nDay")->setCurrentIndex(30);
        // Month 7 has 30 days, so the selected index 30, day 31, no longer exists. The panel must
        // move to index 29 and not leave the combo without a selection.
        P<QComboBox>(r->panel, "m_nMonth")->setCurrentIndex(6);
        QCOMPARE(P<QComboBox>(r->panel, "m_nDay")->count(), 30);
        QCOMPARE(P<QComboBox>(r->panel, "m_nDay")->currentIndex(), 29);
        QCOMPARE(P<QComboBox>(r->panel, "m_nDay")->currentText(), QStringLiteral("30"));
        // The search day is the Gregorian day of 1402-07-30.
        CKelTime s, e;
        // Drops what was recorded so far, so that the list holds just what ReadSearchTimes causes.
        r->owner.calls.clear();
        // Besides filling both times this passes the day to the owner, already converted: the page
        // gets 2023-10-22, not the Jalaali numbers.
        QVERIFY(r->panel->ReadSearchTimes(&s, &e));
        QCOMPARE(QDate(s.GetYear(), s.GetMonth(), s.GetDay()), QDate(2023, 10, 22));
        QCOMPARE(r->owner.calls, QStringList{"SetSearchDay 2023-10-22"});
    }

    void searchSpan_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<bool>("ok");
        // The end has to lie after the start, so an empty span is refused just like a reversed
        // one.
        QTest::newRow("equal") << QTime(10, 0) << QTime(10, 0) << false;
        QTest::newRow("reversed") << QTime(11, 0) << QTime(10, 0) << false;
        QTest::newRow("whole day") << QTime(0, 0) << QTime(23, 59, 59) << true;
    }
    void searchSpan()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(bool, ok);
        auto r = MakeRig();
        SetDay(*r->panel);
        P<QTimeEdit>(r->panel, "m_timeCtrlbTime")->setTime(from);
        P<QTimeEdit>(r->panel, "m_timeCtrleTime")->setTime(to);
        CKelTime s, e;
        r->owner.calls.clear();
        // On a refused span it returns false before the owner hears of a day, hence no recorded
        // call.
        QCOMPARE(r->panel->ReadSearchTimes(&s, &e), ok);
        QCOMPARE(r->owner.calls.size(), ok ? 1 : 0);
        if (ok) {
            QCOMPARE(s.GetTime(), m_day);
            // 23:59:59 is 86399 seconds after midnight, so the end keeps its last second and is
            // not rounded up to the next day.
            QCOMPARE(e.GetTime(), m_day + 86399);
        }
        // The day control holds 2000 to 2037 whatever the span, also after a refused one.
        QCOMPARE(P<QDateEdit>(r->panel, "m_dateEdit")->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(P<QDateEdit>(r->panel, "m_dateEdit")->maximumDate(), QDate(2037, 12, 31));
    }

    void streamBoxesExclude()
    {
        auto r = MakeRig();
        // Starts from both boxes clear, whatever state the panel opened with, so that each click
        // below ticks its box.
        P<QCheckBox>(r->panel, "m_chkSubStream")->setChecked(false);
        P<QCheckBox>(r->panel, "m_chkSubStreamFirst")->setChecked(false);
        P<QCheckBox>(r->panel, "m_chkSubStreamFirst")->click();
        QVERIFY(P<QCheckBox>(r->panel, "m_chkSubStreamFirst")->isChecked());
        // Ticking one box has to clear the other; SearchStream then gives 2 for this box and 1 for
        // the other.
        P<QCheckBox>(r->panel, "m_chkSubStream")->click();
        QVERIFY(P<QCheckBox>(r->panel, "m_chkSubStream")->isChecked());
        QVERIFY(!P<QCheckBox>(r->panel, "m_chkSubStreamFirst")->isChecked());
        QCOMPARE(r->panel->SearchStream(), 2);
        P<QCheckBox>(r->panel, "m_chkSubStreamFirst")->click();
        QVERIFY(!P<QCheckBox>(r->panel, "m_chkSubStream")->isChecked());
        QCOMPARE(r->panel->SearchStream(), 1);
        // Style 6 shows the alarm inputs of the tree, the others the video items.
        r->panel->SetSearchType(1, 0);
        P<QComboBox>(r->panel, "m_ComboxPlayStyle")->setCurrentIndex(P<QComboBox>(r->panel, "m_ComboxPlayStyle")->findData(6, RecordSearch::ValueRole));
        // Choosing a style refills the event combo; style 6 offers two kinds.
        QCOMPARE(P<QComboBox>(r->panel, "m_ComboxPlayEvent")->count(), 2);
        P<QComboBox>(r->panel, "m_ComboxPlayStyle")->setCurrentIndex(P<QComboBox>(r->panel, "m_ComboxPlayStyle")->findData(0, RecordSearch::ValueRole));
        // Style 0 has no kinds, which matches the -1 that recordTypeMask uses for it, so the combo
        // cannot be used.
        QVERIFY(!P<QComboBox>(r->panel, "m_ComboxPlayEvent")->isEnabled());
        // SelectSearchLocation with another value changes nothing.
        const int before = P<QComboBox>(r->panel, "cbSearch")->currentIndex();
        r->panel->SelectSearchLocation(2);
        QCOMPARE(P<QComboBox>(r->panel, "cbSearch")->currentIndex(), before);
    }

    // Three matching rows are selected in turn, then the first again.
    void treeSearchCycles()
    {
        auto r = MakeRig();
        QVERIFY(!r->panel->IsGroupTreeEmpty());
        // The trailing space matters: "Gate " is part of "Gate 1" but not of the group's own name
        // "Gates".
        P<QLineEdit>(r->panel, "edtsearch")->setText(QStringLiteral("Gate "));
        QStringList seen;
        // Five clicks over four matching rows: the fifth wraps round to "Gate 1".
        for (int i = 0; i < 5; ++i) {
            r->panel->on_btnsearch_clicked();
            seen << P<GroupTreeView>(r->panel, "treeViewGroup")->currentIndex().data().toString();
        }
        QCOMPARE(seen, (QStringList{"Gate 1", "Gate 2", "Gate 3", "Gate 4", "Gate 1"}));
        QStandardItemModel* model = P<GroupTreeView>(r->panel, "treeViewGroup")->itemModel();
        const QModelIndex first = model->index(0, 0, GroupRow(model));
        QCOMPARE(first.data().toString(), QStringLiteral("Gate 1"));
        // The found row's text is drawn in red; after the wrap the first match has it again.
        QCOMPARE(first.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    }

    // A filter word with a pattern character hides nothing it matches.
    void filterKeies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("one word") << "ab" << ".*ab.*";
        // Words are split at white space, and a row matches when it holds any one of them: "cam"
        // or "north". Leading and trailing blanks add no empty word.
        QTest::newRow("two words") << " cam \t north " << ".*cam.*|.*north.*";
        QTest::newRow("bracket") << "(" << ".*\\(.*";
        // The dot is escaped, so it matches a real dot and not just any character.
        QTest::newRow("dot") << "a.b" << ".*a\\.b.*";
        // Blanks alone give an empty pattern, which lets every row through.
        QTest::newRow("empty") << " \t " << "";
    }
    void filterKeies()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(RecordSearch::FilterKeies(text), pattern);
    }

    // ---- searches and their ends ----

    // A channel of the default world searched into window 1: its files fill the table, which
    // the filter then narrows.
    void channelSearchFillsTable()
    {
        auto r = MakeRig();
        SetDay(*r->panel);
        // Made before the search because the signal comes during the call: the count is already 1
        // when searchByGroupChn returns.
        QSignalSpy begin(r->panel, &RecordSearch::signalSearchBegin);
        ClockScope clock; // gone before the rig, whose threads sleep on it
        // The page gives the window its channel before the search.
        r->display->SetWindowChannel(1, int(m_items[1]), int(m_group), int(m_dev), 2);
        r->panel->searchByGroupChn(m_group, m_items[1], 1);
        QCOMPARE(begin.count(), 1);
        QVERIFY(r->search->IsSearching(1));
        QVERIFY(PauseUntil([&] { return !r->search->IsSearching(1); }));
        // The rows reach the table through the event loop and may lag behind the end of the
        // search, hence the retry.
        QTRY_COMPARE(r->panel->ResultModel()->rowCount(), 4);
        QCOMPARE(r->panel->GetCurrentWindow(), 1);
        QCOMPARE(r->display->GetWindowFileList(1)->GetCount(), 4);
        auto* combo = r->owner.result->findChild<QComboBox*>(QStringLiteral("m_cmbChannel"));
        // Windows count from 0 inside the program and from 1 in what the operator reads: window 1
        // is shown as Grid2.
        QCOMPARE(combo->itemText(1), QStringLiteral("Grid2(Gate 2)"));
        // The hidden container: a file search end leaves it dismissed.
        QVERIFY(r->owner.container);
        QVERIFY(!r->owner.container->IsAnchored());
        auto* filter = r->owner.result->findChild<QLineEdit*>(QStringLiteral("lineEditFilter"));
        // A word with a pattern character is a word like any other.
        filter->setText(QStringLiteral("( 09:00:00"));
        QCOMPARE(r->panel->FilterModel()->rowCount(), 1);
        filter->setText(QString());
        // The filter works on a view over the result model, so clearing it brings the four rows
        // back without a new search.
        QCOMPARE(r->panel->FilterModel()->rowCount(), 4);
    }

    // The calendar marks the days of the shown month on which the pressed channel recorded:
    // here only the test's day.
    void calendarMarksRecordDays()
    {
        auto r = MakeRig();
        SetDay(*r->panel);
        GroupTreeView* tree = P<GroupTreeView>(r->panel, "treeViewGroup");
        const QModelIndex group = GroupRow(tree->itemModel());
        tree->expand(group);
        // The channel must be current before the press is sent, since the marks are fetched for
        // the tree's channel.
        tree->setCurrentIndex(tree->model()->index(0, 0, group));
        auto* date = P<INFRA::DateEdit>(r->panel, "m_dateEdit");
        const QDate day = QDateTime::fromSecsSinceEpoch(m_day).date();
        // Sets every mark first, so the zero checked below can come only from the press clearing
        // them.
        date->SetValidateMask(0xFFFFFFFFu);
        emit tree->pressed(tree->currentIndex());
        // The old marks go at once; the worker brings the new ones.
        QCOMPARE(date->ValidateMask(), 0u);
        // Bit 0 stands for day 1: a recording on the 22nd gives 1 << 21. The answer comes from a
        // worker thread, hence the long wait.
        QTRY_COMPARE_WITH_TIMEOUT(date->ValidateMask(), uint32_t(1) << (day.day() - 1), 10000);
        QVERIFY(date->IsMarked(day));
        // The neighbouring day has to stay in the shown month, so on the 1st the test looks at the
        // 2nd and otherwise at the day before.
        QVERIFY(!date->IsMarked(day.addDays(day.day() > 1 ? -1 : 1)));
        // Without a channel there is nothing to mark.
        tree->setCurrentIndex(group);
        // Turning the calendar page asks for marks again; with a group current the answer is none,
        // at once.
        date->OnCalendarPageChanged(day.year(), day.month());
        QCOMPARE(date->ValidateMask(), 0u);
    }

    // The play-back right is checked for each channel of a group: an operator allowed two of
    // the four channels has those two searched, into windows 0 and 1.
    void groupSearchChecksEachChannel()
    {
        AolMap rights;
        // Grants the second and fourth channels of the group and leaves the other two without the
        // right.
        rights[2] = {__AolAct{1, m_items[1], m_group, 0}, __AolAct{1, m_items[3], m_group, 0}};
        INFRA::VMSPermWidget::ApplyUserAOL(rights, 2);
        // Declared before the rig and so run after it is gone, also when a check fails and leaves
        // the function early. The tests that follow need the full rights back.
        auto restore = qScopeGuard([] { INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2); });
        auto r = MakeRig();
        SetDay(*r->panel);
        ClockScope clock;
        // Windows are filled without gaps: the refused channels use none up, so "Gate 2" goes to
        // window 0 and "Gate 4" to window 1.
        r->panel->searchByGroup(m_group, 0);
        QVERIFY(r->search->IsSearching(0));
        QVERIFY(r->search->IsSearching(1));
        QVERIFY(!r->search->IsSearching(2));
        QCOMPARE(r->search->GetRecordSearchManager(0)->GetFirstChannel()->GetID(), m_items[1]);
        QCOMPARE(r->search->GetRecordSearchManager(1)->GetFirstChannel()->GetID(), m_items[3]);
        // Lets both searches finish while the clock can still be moved, before the rig is taken
        // down.
        QVERIFY(PauseUntil([&] { return r->search->IsIdle(); }));
    }

    // Clicks on the lock column lock the file on the device, then unlock it; only the first
    // row of a file name follows.
    void lockToggles()
    {
        auto r = MakeRig();
        SetDay(*r->panel);
        ClockScope clock;
        r->display->SetWindowChannel(0, int(m_items[0]), int(m_group), int(m_dev), 1);
        r->panel->searchByGroupChn(m_group, m_items[0], 0);
        QVERIFY(PauseUntil([&] { return !r->search->IsSearching(0); }));
        QTRY_COMPARE(r->panel->ResultModel()->rowCount(), 4);
        PlaybackResultModel* model = r->panel->ResultModel();
        QVERIFY(model->IsLockColumn());
        // Fetched afresh at each use, because the second search below replaces the rows.
        auto row = [&](int i) { return dynamic_cast<IOrvoFileInfoAV*>(model->GetRowData(i)); };
        // Taken from row 1 now, as rows 2 and 3 are given other names later on.
        const CKelString name = row(1)->GetFileName();
        QVERIFY(name.ToQString().endsWith(QLatin1String(".dav")));
        // The device's own answer, read on a connection of the test's.
        auto deviceLock = [&] {
            // A separate connection, so the result is what the device holds and not what the panel
            // believes. It gives 0 or 1 for the lock, the error of a failed read, or -100 when the
            // device cannot be opened.
            KEL_DEVICE dev = nullptr;
            const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(m_cam.port).toUtf8();
            if (KelDeviceOpen(&dev, url.constData(), "admin", CamPassword) != 0)
                return -100;
            CKelPlayBackLock lock;
            lock.set_file_name(name);
            const int rc = KelDeviceIoControl(dev, KelIoCode::PlayBackLockRead, nullptr, &lock, 5000);
            KelDeviceClose(dev);
            return rc != 0 ? rc : int(lock.get_lock());
        };
        QCOMPARE(deviceLock(), 0);
        auto* table = r->owner.result->findChild<QTableView*>(QStringLiteral("m_listResult"));
        // The table shows the filter's view, so the source cell has to be mapped to it; column 2
        // is the lock column.
        const QModelIndex cell = r->panel->FilterModel()->mapFromSource(model->index(1, 2));
        QMetaObject::invokeMethod(table, "clicked", Q_ARG(QModelIndex, cell));
        QVERIFY(row(1)->GetFileLockStatus());
        QCOMPARE(deviceLock(), 1);
        // The same click now finds the file locked and so unlocks it.
        QMetaObject::invokeMethod(table, "clicked", Q_ARG(QModelIndex, cell));
        QVERIFY(!row(1)->GetFileLockStatus());
        QCOMPARE(deviceLock(), 0);
        // Force locks whatever the state; a second row of the same name stays as it was.
        row(2)->SetFileName(name);
        // Although row 2 is the one asked for, the state shows on row 1, the first row with that
        // name.
        QCOMPARE(r->panel->LockRecordFile(2, true), 0);
        QVERIFY(row(1)->GetFileLockStatus());
        QVERIFY(!row(2)->GetFileLockStatus());
        // A file the device does not know.
        row(3)->SetFileName(CKelString("ch1_main_19990101000000-010000.dav.bak"));
        // When the device refuses, the row must keep its state, or the table would show a lock
        // that does not exist.
        QVERIFY(r->panel->LockRecordFile(3, false) < 0);
        QVERIFY(!row(3)->GetFileLockStatus());
        // Row 9 lies past the four rows, so the call gives up with -1.
        QCOMPARE(r->panel->LockRecordFile(9, false), -1);

        // A new search shows the device's locks: the locked file's row only.
        QCOMPARE(deviceLock(), 1);
        r->panel->searchByGroupChn(m_group, m_items[0], 0);
        QVERIFY(PauseUntil([&] { return !r->search->IsSearching(0); }));
        QTRY_COMPARE(r->panel->ResultModel()->rowCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(row(i)->GetFileLockStatus(), row(i)->GetFileName() == name);
        // Without force this toggles, so the locked file is unlocked again. The simulated device
        // is shared, and later tests should find it as it was.
        QCOMPARE(r->panel->LockRecordFile(1, false), 0);
        QCOMPARE(deviceLock(), 0);
    }

    void downloadFolders_data()
    {
        QTest::addColumn<bool>("option");
        // By the row names, 0 is records and 3 is pictures. Records get a folder per device and
        // channel, pictures one per device.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("tail"); // empty: refused
        QTest::newRow("records, option") << true << 0 << "Gate recorder" << "Gate 1" << "/Download/Gate recorder/Gate 1";
        QTest::newRow("records, no option") << false << 0 << "Gate recorder" << "Gate 1" << "Record/Download/Gate recorder/Gate 1";
        QTest::newRow("pictures, option") << true << 3 << "Gate recorder" << "Gate 1" << "/Download/Gate recorder";
        QTest::newRow("pictures, no option") << false << 3 << "" << "" << "Picture/Download";
        QTest::newRow("separators replaced") << true << 0 << "a/b:c" << "d\\e" << "/Download/a_b_c/d_e";
        // A name of dots alone would lead to another folder instead of a new one, so the request
        // is refused, not rewritten.
        QTest::newRow("channel ..") << true << 0 << "Gate recorder" << ".." << "";
        QTest::newRow("device .") << true << 3 << "." << "" << "";
        // 200 and 100 characters make a path of over 300, which is refused as a whole and not cut
        // short.
        QTest::newRow("too long") << true << 0 << QString(200, QLatin1Char('x')) << QString(100, QLatin1Char('y')) << "";
    }
    void downloadFolders()
    {
        QFETCH(bool, option);
        QFETCH(int, kind);
        QFETCH(QString, device);
        QFETCH(QString, channel);
        QFETCH(QString, tail);
        QTemporaryDir dir;
        // A reference to the live configuration: writing to it changes what the panel reads, so
        // the copy below is put back at the end.
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const Dorn::FileSaveOption saved = files;
        auto restore = qScopeGuard([&] { files = saved; });
        // An empty path means that the option is not set, and the panel then uses its own Record
        // or Picture folder.
        files.recordPath = option ? dir.filePath(QStringLiteral("rec")) : QString();
        files.picturePath = option ? dir.filePath(QStringLiteral("pic")) : QString();
        auto r = MakeRig();
        QString folder;
        // On refusal it returns -1 and leaves the folder string empty.
        const int rc = r->panel->PrepareDownloadFolder(kind, device, channel, &folder);
        if (tail.isEmpty()) {
            QCOMPARE(rc, -1);
            QVERIFY(folder.isEmpty());
            return;
        }
        QCOMPARE(rc, 0);
        QVERIFY2(folder.endsWith(tail), qPrintable(folder));
        if (option)
            QVERIFY(folder.startsWith(dir.path()));
        // The call also creates the folder, not just its name.
        QVERIFY(QFileInfo(folder).isDir());
        // Records and pictures remember their last folder separately.
        QCOMPARE(kind == 3 ? r->panel->GetPictureDownloadFolder() : r->panel->GetRecordDownloadFolder(), folder);
    }

    void searchEnds_data()
    {
        QTest::addColumn<int>("ret");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("syncLimit");
        // Titles and texts are compared as translation keys, because no language is loaded until
        // the screenshot test.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no record") << -18 << 0 << false << "K4602_LbTitle" << "Gate 3_Gate recorder K3585_NoRecord";
        QTest::newRow("not supported") << -10 << 0 << false << "K4602_LbTitle" << "K6865_DeviceNoSupportFunction";
        QTest::newRow("other code") << 5 << 0 << false << "K2356_Fail" << "K3568_FailedToSearch K0074_ErrorCode=5";
        // The same code with type 1 says nothing to the operator: both strings stay empty.
        QTest::newRow("another type") << 5 << 1 << false << "" << "";
        // A search that ends well but leaves the window without files is reported just like code
        // -18.
        QTest::newRow("no files") << 0 << 0 << false << "K4602_LbTitle" << "Gate 3_Gate recorder K3585_NoRecord";
        QTest::newRow("sync limit") << 0 << 0 << true << "K4711_Fail" << "K8611_SyncSupportMax";
    }
    void searchEnds()
    {
        QFETCH(int, ret);
        QFETCH(int, type);
        QFETCH(bool, syncLimit);
        QFETCH(QString, title);
        QFETCH(QString, text);
        auto r = MakeRig();
        r->owner.syncLimit = syncLimit;
        // The notice names channel and device, "Gate 3_Gate recorder", so window 2 needs its
        // channel before the end is reported.
        r->display->SetWindowChannel(2, int(m_items[2]), int(m_group), int(m_dev), 3);
        // The limit matters only when there are files to play, so the window is given one; without
        // it the case would end as "no files". The panel is expected to drop that file again.
        if (syncLimit) {
            auto* files = new CKelFileDescList(true);
            auto* file = new CKelFileDesc;
            file->SetChannelNum(2);
            files->Add(file);
            r->display->SetWindowFiles(2, files);
        }
        // The notifier is shared by the process, so without this the row that expects silence
        // would see an earlier test's notice.
        INFRA::NotifierManager::instance()->ResetLast();
        // Reports an end straight to the panel, without a search, so that each code can be tried;
        // the last argument is the window.
        r->panel->search_end(ret, type, 0, 2);
        QCOMPARE(LastNotice().title, title);
        QCOMPARE(LastNotice().text, text);
        if (syncLimit)
            QCOMPARE(r->display->GetWindowData(2)->GetFileCount(), 0);
    }

    // An event search over the checked channels fills the event table.
    void eventSearchFillsTable()
    {
        auto r = MakeRig();
        r->window.show();
        SetDay(*r->panel);
        r->panel->SetSearchType(1, 0);
        P<QComboBox>(r->panel, "m_ComboxPlayStyle")->setCurrentIndex(P<QComboBox>(r->panel, "m_ComboxPlayStyle")->findData(0, RecordSearch::ValueRole));
        // An event search takes the ticked channels, not the current row as the calendar does.
        QVERIFY(P<GroupTreeView>(r->panel, "treeViewGroup")->setItemCheckState(m_group, m_items[0], Qt::Checked));
        ClockScope clock; // gone before the rig, whose threads sleep on it
        r->owner.calls.clear();
        r->panel->on_devSearchButton_clicked();
        QVERIFY(r->owner.calls.contains(QStringLiteral("ApplyPredefinedLayout 1 0")));
        // Event searches have a manager of their own, apart from those of the single windows.
        RecordSearchManager* m = r->search->GetEventSearchManager();
        // If the search did not start, the message carries the last notice and the last box text,
        // which usually hold the reason.
        QVERIFY2(m->IsSearching(), qPrintable(LastNotice().text + QLatin1Char('|') + INFRA::MessageBox::LastText()));
        QVERIFY(PauseUntil([&] { return !m->IsSearching(); }));
        auto* table = r->owner.result->findChild<INFRA::TableWidget*>(QStringLiteral("m_listEventResult"));
        QTRY_VERIFY(table->rowCount() > 0);
        // Unlike a file search, an event search leaves the result container docked and in view.
        QVERIFY(r->owner.container->IsAnchored());
    }

    // Events of two channels found, both ticked: the table ready for a download.
    void FindTwoEvents(Rig& r)
    {
        r.window.show();
        SetDay(*r.panel);
        r.panel->SetSearchType(1, 0);
        auto* style = P<QComboBox>(r.panel, "m_ComboxPlayStyle");
        style->setCurrentIndex(style->findData(0, RecordSearch::ValueRole));
        auto* tree = P<GroupTreeView>(r.panel, "treeViewGroup");
        QVERIFY(tree->setItemCheckState(m_group, m_items[0], Qt::Checked));
        QVERIFY(tree->setItemCheckState(m_group, m_items[1], Qt::Checked));
        {
            // The inner block removes the test clock once the search has ended, so the download
            // that follows runs in real time.
            ClockScope clock;
            r.panel->on_devSearchButton_clicked();
            RecordSearchManager* m = r.search->GetEventSearchManager();
            QVERIFY(PauseUntil([&] { return !m->IsSearching(); }));
        }
        auto* table = r.owner.result->findChild<INFRA::TableWidget*>(QStringLiteral("m_listEventResult"));
        // One motion span per channel and two ticked channels give two rows.
        QTRY_COMPARE(table->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            table->item(row, 0)->setCheckState(Qt::Checked);
        // The window the download button reads.
        r.display->CreateWindowDataLocked(0);
    }

    void eventDownload_data()
    {
        QTest::addColumn<bool>("deviceGone");
        QTest::addColumn<QString>("said"); // the key the message at the end starts with
        QTest::newRow("files of both events") << false << "K6013_Downloaded";
        QTest::newRow("events without files") << true << "K3522_MsgDownloadFileErr";
    }
    void eventDownload()
    {
        QFETCH(bool, deviceGone);
        QFETCH(QString, said);
        QTemporaryDir dir;
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const Dorn::FileSaveOption saved = files;
        // Puts back both the options and the device, since later tests need it online even when
        // this one fails half-way.
        auto restore = qScopeGuard([&] {
            files = saved;
            DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_cam.port, true);
        });
        files.recordPath = dir.path();
        auto r = MakeRig();
        FindTwoEvents(*r);
        if (QTest::currentTestFailed())
            return;
        // Taken offline only after the events were found: the rows are there, but their files can
        // no longer be fetched.
        if (deviceGone)
            QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_cam.port, false));
        QSignalSpy progress(r->panel, &RecordSearch::downloadProgress);
        auto* button = r->owner.result->findChild<QPushButton*>(QStringLiteral("m_btnDownLoad"));
        // The count runs over the whole process, so the test looks at the difference.
        const int boxes = INFRA::MessageBox::ShownCount();
        button->click();
        // The click returns with the download running, and the same button now serves to stop it.
        QVERIFY(r->panel->IsEventDownloading());
        QCOMPARE(button->text(), QStringLiteral("K3523_StopDownload"));
        QTRY_VERIFY_WITH_TIMEOUT(!r->panel->IsEventDownloading(), 60000);
        // The end is told once: a download that wrote nothing says it failed.
        QTRY_COMPARE(INFRA::MessageBox::ShownCount(), boxes + 1);
        QVERIFY2(INFRA::MessageBox::LastText().startsWith(said), qPrintable(INFRA::MessageBox::LastText()));
        // One signal as each of the two files begins, 0 of 2 and 1 of 2, then 0 of 0 for the end.
        // Files that fail are counted the same way, so both rows expect this sequence.
        QTRY_COMPARE(progress.count(), 3);
        QCOMPARE(progress.at(0), (QVariantList{0, 2}));
        QCOMPARE(progress.at(1), (QVariantList{1, 2}));
        QCOMPARE(progress.at(2), (QVariantList{0, 0}));
        QCOMPARE(button->text(), QStringLiteral("K0069_strDownLoad"));
        QVERIFY(!r->owner.result->findChild<QProgressBar*>(QStringLiteral("m_progCtrl"))->isVisible());
        // Event files lie directly in Download, without the device and channel folders that
        // PrepareDownloadFolder makes.
        const QStringList written = QDir(dir.filePath(QStringLiteral("Download"))).entryList(QDir::Files);
        // A failed download has to leave nothing behind, not even an empty file.
        QVERIFY2(written.size() == (deviceGone ? 0 : 2), qPrintable(written.join(QLatin1Char(' '))));
    }

    // The stop question: Cancel goes on, Ok ends the download; a panel that goes mid-download
    // ends it and its worker first.
    void eventDownloadStopped()
    {
        QTemporaryDir dir;
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const Dorn::FileSaveOption saved = files;
        auto restore = qScopeGuard([&] {
            files = saved;
            INFRA::MessageBox::SetAutoCloseMs(50);
        });
        files.recordPath = dir.path();
        auto r = MakeRig();
        FindTwoEvents(*r);
        if (QTest::currentTestFailed())
            return;
        // Holds back the recorded streams of both channels, so the download is sure to be running
        // when the button is pressed again.
        for (int c = 1; c <= 2; ++c)
            QVERIFY(DeviceWorldTest::StallRecorded(QStringLiteral("127.0.0.1"), m_cam.port, c));
        QSignalSpy progress(r->panel, &RecordSearch::downloadProgress);
        auto* button = r->owner.result->findChild<QPushButton*>(QStringLiteral("m_btnDownLoad"));
        button->click();
        // The first signal shows that the worker has begun its first file.
        QTRY_COMPARE(progress.count(), 1);
        // Cancel (the box closes itself with its escape button).
        button->click();
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K3517_MsgStopDownloading"));
        QVERIFY(r->panel->IsEventDownloading());
        // Ok.
        INFRA::MessageBox::SetAutoCloseMs(0);
        // Armed before the click, because the click does not return until the modal box is closed.
        QTimer::singleShot(50, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        button->click();
        // The download is over as soon as the click returns; the closing 0 of 0 signal may follow
        // a little later.
        QVERIFY(!r->panel->IsEventDownloading());
        QTRY_COMPARE(progress.count(), 2);
        QCOMPARE(progress.last(), (QVariantList{0, 0}));
        QCOMPARE(button->text(), QStringLiteral("K0069_strDownLoad"));
        INFRA::MessageBox::SetAutoCloseMs(50);

        // Again, and the panel goes while the file stalls.
        button->click();
        QVERIFY(r->panel->IsEventDownloading());
        // The third signal is the start of the second download, so the panel is deleted while its
        // worker is busy.
        QTRY_COMPARE(progress.count(), 3);
        delete r->panel;
        // Keeps the rig's destructor from deleting the panel a second time.
        r->panel = nullptr;
    }

    void popOut()
    {
        auto r = MakeRig();
        r->window.show();
        QSignalSpy hide(r->panel, &RecordSearch::BtnHidePanelSRState);
        // Docks the result container beside the panel; the signal's false accompanies a result
        // area in view.
        r->panel->ApplyResultLayout(1);
        QVERIFY(r->owner.container->IsAnchored());
        QCOMPARE(hide.takeLast().at(0).toBool(), false);
        r->panel->OnPopHelperWidget();
        QVERIFY(r->owner.popup);
        QVERIFY(r->owner.popup->isVisible());
        QVERIFY(!r->owner.container->IsAnchored());
        // The result widget itself moves into the pop-out and gets its width, while the container
        // it left is dismissed.
        QCOMPARE(r->owner.result->width(), 1000);
        // Applying the layout again brings the result back: the pop-out hides and the container is
        // docked once more.
        r->panel->ApplyResultLayout(1);
        QVERIFY(!r->owner.popup->isVisible());
        QVERIFY(r->owner.container->IsAnchored());
    }

    void doubleClickAddsChannel()
    {
        auto r = MakeRig();
        QStandardItemModel* model = P<GroupTreeView>(r->panel, "treeViewGroup")->itemModel();
        const QModelIndex group = GroupRow(model);
        // Row 2 is the third channel, so the owner gets its id and the group's. Calling by name
        // works whatever access the slot has.
        QMetaObject::invokeMethod(r->panel, "on_treeViewGroup_doubleClicked", Q_ARG(QModelIndex, model->index(2, 0, group)));
        // A double click on the group itself passes channel 0, which tells the page to take the
        // whole group.
        QMetaObject::invokeMethod(r->panel, "on_treeViewGroup_doubleClicked", Q_ARG(QModelIndex, group));
        QCOMPARE(r->owner.calls, (QStringList{QStringLiteral("addChannel %1 %2 0").arg(m_items[2]).arg(m_group),
                                              QStringLiteral("addChannel 0 %1 0").arg(m_group)}));
    }

    // ---- screenshots ----

    void screenshot()
    {
        const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR") : QDir::tempPath();
        QDir().mkpath(dir);
        // Loads the English texts for the whole process. Earlier tests compare bare keys, so this
        // one has to stay last; Qt Test runs the functions in the order they are declared.
        QVERIFY(VMSUtility::InitLanguageByFile(ProgramFile("res/translations/sight_en.qm")));
        auto r = MakeRig();
        SetDay(*r->panel);
        P<GroupTreeView>(r->panel, "treeViewGroup")->expand(GroupRow(P<GroupTreeView>(r->panel, "treeViewGroup")->itemModel()));
        r->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r->window));
        ClockScope clock; // gone before the rig, whose threads sleep on it
        r->display->SetWindowChannel(0, int(m_items[0]), int(m_group), int(m_dev), 1);
        r->panel->searchByGroupChn(m_group, m_items[0], 0);
        QVERIFY(PauseUntil([&] { return !r->search->IsSearching(0); }));
        QTRY_COMPARE(r->panel->ResultModel()->rowCount(), 4);
        r->panel->ApplyResultLayout(1);
        // Gives the docked result time to be laid out and painted before the picture is taken.
        QTest::qWait(100);
        // save returns false when the file cannot be written, and the test then fails.
        QVERIFY(r->window.grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_recordsearchpanel_files.png"))));
        VERIFY_TEXTS_WHOLE(&r->window);

        // The same rig goes on to an event search, so the second picture shows a panel that has
        // already done a file search.
        r->panel->SetSearchType(1, 0);
        P<QComboBox>(r->panel, "m_ComboxPlayStyle")->setCurrentIndex(P<QComboBox>(r->panel, "m_ComboxPlayStyle")->findData(0, RecordSearch::ValueRole));
        QVERIFY(P<GroupTreeView>(r->panel, "treeViewGroup")->setItemCheckState(m_group, m_items[0], Qt::Checked));
        r->panel->on_devSearchButton_clicked();
        RecordSearchManager* m = r->search->GetEventSearchManager();
        QVERIFY(PauseUntil([&] { return !m->IsSearching(); }));
        auto* table = r->owner.result->findChild<INFRA::TableWidget*>(QStringLiteral("m_listEventResult"));
        QTRY_VERIFY(table->rowCount() > 0);
        QTest::qWait(100);
        QVERIFY(r->window.grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_recordsearchpanel_events.png"))));
        VERIFY_TEXTS_WHOLE(&r->window);
    }
};

int main(int argc, char** argv)
{
    // Must come before the application is built, as Qt chooses its platform then. It replaces any
    // value from outside, so the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the test object and destroyed after it, so the application is there for as long
    // as the tests use it.
    CVMSApplication application(argc, argv);
    TestRecordSearchPanel test;
    // The exit code is the number of failed tests, 0 when all passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recordsearchpanel.moc"
