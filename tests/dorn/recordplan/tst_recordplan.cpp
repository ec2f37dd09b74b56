// The recording plan page over a temporary store and the in-process device simulator: channel
// loads, the device's own record schedule read, edited and written back, the page's refusals,
// the tree filter, and the page as it looks.
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "dorn/ShippedPictures.h"
#include "groups/GroupCopyTo.h"
#include "record/PageRecordServerConfig.h"
#include "record/RecordManager.h"
#include "record/RecordServerEdit.h"
#include "record/RecordServerModel.h"
#include "record/RecordSchedule.h"
#include "record/RecordScheduleDev.h"
#include "record/setTimePeriod.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelConfig/CKelRecordCfg.h>
#include <KelCore/KelDevice.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataREC.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CTimeLineWidget.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSTableDelegate.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTranslator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// The phrase the temporary store of every test is opened with; init passes it to DornTestStore.
const char* const StorePassword = "Record-Plan-Phrase1";
// One password shared by the simulated cameras, the device records that addDevice stores and the
// direct connection of deviceSchedule. They have to agree, or the cameras do not answer.
// todaysPlanRecords also searches the page's labels for this text.
const char* const CamPassword = "cam-secret-9";

// The application object is how the page and the dialogs reach the store: their constructors take
// no handle. init gives it the handle and the user, and cleanup takes both away again.
CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// The last notice outlives a test, so init resets it; otherwise a test could read the text its
// predecessor left.
INFRA::NotifierManager* notices()
{
    return INFRA::NotifierManager::instance();
}

// Wraps a newly created object, so that the tests need no Release of their own. The raw pointers
// filled in by ServiceRecords and todaysPlanRecords are released by hand instead.
template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

using Periods = QVector<CTimeLineWidget::Period>;

// Pads each part to two digits, so eight o'clock reads "08:00:00" and the strings compare exactly.
QString Text(const CKelTime& t)
{
    return QStringLiteral("%1:%2:%3").arg(t.GetHour(), 2, 10, QLatin1Char('0')).arg(t.GetMinute(), 2, 10, QLatin1Char('0')).arg(t.GetSecond(), 2, 10, QLatin1Char('0'));
}

// "day begin-end kinds" of every period of a guard schedule.
QStringList Describe(const CKelAlarmScheduleCfg& s)
{
    // Empty periods are listed too, so the result also shows how many periods a day holds and in
    // which order.
    QStringList out;
    for (int d = 0; d < 7; ++d) {
        for (int j = 0; j < s.GetPeriodCount(d); ++j) {
            const CKelTimePeriod* p = s.GetPeriod(d, j);
            QString kinds;
            // The kinds are tested in the order 4, 1, 2 and not by size: a period of kinds 2 and 4
            // reads "42".
            for (int k : {4, 1, 2})
                kinds += p->IsEnabled(k) ? QString::number(k) : QString();
            // A period of no kind keeps the blank before the missing kinds, as in "3
            // 10:00:00-11:00:00 ". Expected strings need that trailing blank.
            out << QStringLiteral("%1 %2-%3 %4").arg(d).arg(Text(p->GetBeginTime()), Text(p->GetEndtime()), kinds);
        }
    }
    return out;
}

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so every case has a
// store, three simulated cameras, a recording server and a page of its own. Tests that need more
// groups, channels or servers mostly add them before loadPage; dataChangesRefreshLists adds them
// afterwards on purpose.
class TestRecordPlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void deviceTabShowsDeviceSchedule();
    void deviceEditWritesAndReadsBack();
    void deviceWriteRefusals_data();
    void deviceWriteRefusals();
    void deviceOfflineBetweenReadAndSave();
    void failedReadLeavesNothingToWrite();
    void saveAndCopyWaitForLoad();
    void saveWithoutChannel();
    void saveWithoutRecordServer();
    void filterIsCaseSensitive();
    void planSaveStoresAndReloads();
    void todaysPlanRecords();
    void clearedWeekDeletesPlan();
    void groupSavesEveryChannel();
    void groupStopsAtFailingChannel();
    void groupWithoutChannels();
    void switchingServersShowsTheirPlans();
    void offlineServerRefusesSave();
    void serverConfigurationButton();
    void copyToChannels_data();
    void copyToChannels();
    void dataChangesRefreshLists();
    void serverListTicksPlannedServers();
    void serverListHeaderFollowsRows();
    void serverListRowAction();
    void weekRowDrawsAndClears();
    void screenshots();

private:
    // A recording service in this process and its server device; the device id.
    unsigned addRecordServer(const QString& name, std::unique_ptr<PellRecService>* svc);
    // The plans stored for a channel: (server id, schedule 2 items of day) per plan.
    KelRefPtr<IVMSList> plansOf(unsigned channel);
    // Answers the copy dialog: ticks the channel rows whose row numbers (group, row) are given.
    void answerCopyDialog(const QList<QPair<QString, int>>& rows, bool accept = true);
    // One entry per SigNotified of the page: title, text and kind, where "0" comes with the
    // success texts and "1" with the failures. init empties it, and some tests do so again before
    // the step they check.
    QList<QStringList> m_toasts;
    // Reads through m_store, so it may be called only between the creation of the store in init
    // and its reset in cleanup.
    DORN_HANDLE h() const { return m_store->h; }
    RecordManager& page() { return *m_page; }
    // Adds the store's record of a camera; the simulated camera behind the port is added
    // separately with DeviceWorldTest.
    unsigned addDevice(const QString& name, int port, bool shared = false, bool iot = false);
    unsigned addChannel(unsigned dev, int index, const QString& name);
    unsigned addGroup(const QString& name, const QVector<unsigned>& channels);
    unsigned channelOf(unsigned dev, int index);
    void loadPage();
    QModelIndex groupIndex(const QString& name);
    QModelIndex channelIndex(const QString& group, const QString& channel);
    // Presses a row and waits until its load is applied; the load's result.
    int pressAndLoad(const QModelIndex& index);
    // The guard schedule the simulated camera keeps for a channel (0-based).
    QStringList deviceSchedule(int port, int channel);

    // Members are destroyed in reverse order, so the page goes before the store it works on, and
    // the services go before the directory that holds their files. cleanup keeps to the same idea
    // explicitly.
    std::unique_ptr<DornTestStore> m_store;
    std::unique_ptr<RecordManager> m_page;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PellRecService> m_svc, m_svc2;
    // Store ids of the recording servers. init sets the first; the second is set by the tests that
    // add "Recorder B".
    unsigned m_recId = 0, m_rec2Id = 0;
    // Descriptions of the simulated cameras. The tests mainly need their ports, to switch a camera
    // off or to read its schedule directly.
    KelWorldDevice m_cam;
    KelWorldDevice m_cam2;
    KelWorldDevice m_cam3;
    // Store ids of the device records for m_cam, m_cam2 and m_cam3, in that order.
    unsigned m_camId = 0, m_sharedId = 0, m_iotId = 0;
    // Store ids of the yard camera's channels in index order: [0] is Gate and [1] is Yard.
    QVector<unsigned> m_camChannels;
};

void TestRecordPlan::initTestCase()
{
    // Nobody sits at the test to close a message box, so boxes have to go away by themselves or
    // the run would stand still.
    INFRA::MessageBox::SetAutoCloseMs(100);
    // A short interval lets the state changes that tests wait for, such as a camera going offline,
    // show up well inside their 20 second limits.
    DornTest::SetDeviceRecheckInterval(200);
    DeviceWorldTest::Clear();
}

void TestRecordPlan::cleanupTestCase()
{
    DeviceWorldTest::Clear();
}

unsigned TestRecordPlan::addDevice(const QString& name, int port, bool shared, bool iot)
{
    auto dev = Make<IVMSDataDEV>();
    dev->SetName(name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QString::fromLatin1(CamPassword));
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    dev->SetFromShare(shared);
    dev->SetIOTDev(iot);
    // The id is read from the object after the create call, which is when the store has given it
    // one.
    return DornCreateData(h(), VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0u;
}

// Adds a channel to the store without touching the simulated camera. That is how the tests get
// channels the camera does not have, such as index 3 on a camera of two. Returns 0 on failure.
unsigned TestRecordPlan::addChannel(unsigned dev, int index, const QString& name)
{
    auto chn = Make<IVMSDataCHN>();
    chn->SetDeviceId(dev);
    chn->SetChnIndex(index);
    chn->SetChnName(name);
    return DornCreateData(h(), VMSCategory::Channel, chn.Get()) == 0 ? chn->GetID() : 0u;
}

// Looks a channel up by its index in the store, which starts at 1 for the camera's own channels.
// The answer 0 means not there yet, so init can poll this until the channels turn up.
unsigned TestRecordPlan::channelOf(unsigned dev, int index)
{
    auto list = Make<IVMSList>();
    DornGetVideoChnList(h(), dev, list.Get());
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i));
        if (chn && chn->GetChnIndex() == index)
            return chn->GetID();
    }
    return 0;
}

// Puts each channel in together with its own device, so one group may mix channels of several
// cameras. The ids must belong to stored channels, because each object is used as soon as it is
// fetched. The order given is the order of the rows, and the order in which a group save works.
unsigned TestRecordPlan::addGroup(const QString& name, const QVector<unsigned>& channels)
{
    auto g = Make<IVMSDataGRP>();
    g->SetName(name);
    for (unsigned id : channels) {
        auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, chn->GetRelateDataID(257)));
        g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get());
    }
    DornAddGroup(h(), g.Get());
    return g->GetID();
}

// The order matters: store and user first, then the simulated cameras, then their records, the
// groups that need the channel ids, the recording server, and at last the page. The page stays
// without data until a test calls loadPage.
void TestRecordPlan::init()
{
    // The rights are shared by the whole process, and some tests lower them, so each test starts
    // again as a super user.
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    notices()->ResetLast();
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    app()->SetServerHandle(h());
    app()->SetCurrentUser(m_store->user.Get());

    DeviceWorldTest::Clear();
    m_cam = KelWorldDevice();
    m_cam.name = QStringLiteral("Yard camera");
    // The three cameras differ in their ports only as far as addresses go, so each one takes free
    // ports of its own.
    m_cam.port = DeviceWorldTest::FreePort();
    m_cam.rtspPort = DeviceWorldTest::FreePort();
    m_cam.password = QString::fromLatin1(CamPassword);
    KelWorldChannel gate(QStringLiteral("Gate"));
    // Times are seconds of the day. 3600 to 7200 is 01:00 to 02:00 and shows on the page as
    // minutes 60 to 120; 36000 to 39600 is 10:00 to 11:00 and, having no kind, shows in no row.
    // Gate gets no schedule here, and the tests find it with whole days of kind 4.
    KelWorldChannel yard(QStringLiteral("Yard"));
    // Wednesday: a period of no kind beside a common one.
    yard.schedule = QJsonArray{QJsonObject{{"day", 3}, {"begin", 3600}, {"end", 7200}, {"kinds", QJsonArray{4}}},
                               QJsonObject{{"day", 3}, {"begin", 36000}, {"end", 39600}, {"kinds", QJsonArray{}}}};
    for (KelWorldChannel* c : {&gate, &yard})
        c->recordDays = 0;
    m_cam.channels = {gate, yard};
    QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
    // The other two cameras start as copies, so they have the same channels, schedules and
    // password. Name and ports must then be replaced, or they would clash with the first.
    m_cam2 = m_cam;
    m_cam2.httpPort = m_cam2.rtspPort = 0; // ports of its own, chosen when it is added
    m_cam2.name = QStringLiteral("Shared camera");
    m_cam2.port = DeviceWorldTest::FreePort();
    m_cam2.rtspPort = DeviceWorldTest::FreePort();
    QCOMPARE(DeviceWorldTest::AddDevice(m_cam2), 0);
    m_cam3 = m_cam;
    m_cam3.httpPort = m_cam3.rtspPort = 0; // ports of its own, chosen when it is added
    m_cam3.name = QStringLiteral("Sensor hub");
    m_cam3.port = DeviceWorldTest::FreePort();
    m_cam3.rtspPort = DeviceWorldTest::FreePort();
    QCOMPARE(DeviceWorldTest::AddDevice(m_cam3), 0);

    m_camId = addDevice(m_cam.name, m_cam.port);
    QVERIFY(m_camId);
    // The device has to be connected before its channels can be expected in the store.
    QVERIFY(DornTest::WaitDeviceState(h(), m_camId, 28, 0, 20000));
    // No test code adds these channels: they appear in the store after the device is connected.
    // Waiting for the second one matters because both ids are collected next.
    QTRY_VERIFY_WITH_TIMEOUT(channelOf(m_camId, 2) != 0, 10000);
    m_camChannels = {channelOf(m_camId, 1), channelOf(m_camId, 2)};
    m_sharedId = addDevice(m_cam2.name, m_cam2.port, true);
    QVERIFY(DornTest::WaitDeviceState(h(), m_sharedId, 28, 0, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(channelOf(m_sharedId, 1) != 0, 10000);
    // An IoT device: it answers, but its schedule is not for the page to write.
    m_iotId = addDevice(m_cam3.name, m_cam3.port, false, true);
    QVERIFY(m_iotId);
    QVERIFY(DornTest::WaitDeviceState(h(), m_iotId, 28, 0, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(channelOf(m_iotId, 1) != 0, 10000);

    // The row order is relied on elsewhere: Outdoor holds Gate and Yard, Borrowed holds the shared
    // camera's channel at row 0 and the IoT camera's at row 1. deviceWriteRefusals_data and the
    // copy test address rows by these numbers.
    addGroup(QStringLiteral("Outdoor"), m_camChannels);
    addGroup(QStringLiteral("Borrowed"), {channelOf(m_sharedId, 1), channelOf(m_iotId, 1)});

    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The same account name as in the server records of addRecordServer, which set a user and no
    // password.
    PellRecSetClientAccount(QStringLiteral("admin"), QString());
    // The server is online before the page exists, so after loadPage the server box has its one
    // entry.
    m_recId = addRecordServer(QStringLiteral("Recorder A"), &m_svc);
    QVERIFY(m_recId);
    m_page.reset(new RecordManager);
    page().resize(1280, 720);
    m_toasts.clear();
    // The connection belongs to this page object. screenshots replaces the page and so collects no
    // toasts.
    connect(m_page.get(), &RecordManager::SigNotified, this,
            [this](const QString& title, const QString& text, int kind) { m_toasts.append({title, text, QString::number(kind)}); });
}

// Starts a recording service inside this process, stores a device record for it and waits until
// the store sees it online. The result is its id, or 0 if one of these steps fails. The service
// lives as long as the caller keeps svc.
unsigned TestRecordPlan::addRecordServer(const QString& name, std::unique_ptr<PellRecService>* svc)
{
    PellRecSettings s;
    // Turns "Recorder A" into the folder "Recorder_A", which gives each service its own database
    // and disk below the shared temporary directory.
    const QString sub = name.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
    s.storePath = m_dir->filePath(sub + QStringLiteral("/pellrec.db"));
    s.disks = {{m_dir->filePath(sub + QStringLiteral("/disk1")), 8192}};
    s.clusterKiB = 1;
    // Short files and a fast tick make the service react quickly, so that todaysPlanRecords can
    // see a recording start and stop within its limits.
    s.fileSeconds = 5;
    s.tickMs = 200;
    svc->reset(new PellRecService(s));
    // Port 0 leaves the choice of a port to the service; the record below therefore asks for the
    // port after the start.
    if ((*svc)->Start(0) != 0)
        return 0;
    auto rec = Make<IVMSDataDEV>();
    rec->SetName(name);
    rec->SetAddress(QStringLiteral("127.0.0.1"));
    rec->SetIPPort((*svc)->Port());
    // This type is what sets the record apart from the cameras, for which addDevice sets none.
    rec->SetType(IVMSDataDEV::RecordServer);
    rec->SetUser(QStringLiteral("admin"));
    rec->SetEnabled(true);
    if (DornCreateData(h(), VMSCategory::Device, rec.Get()) != 0)
        return 0;
    // A plan save to a server that is not online is refused, as offlineServerRefusesSave shows, so
    // the id is handed out only after the wait.
    if (!DornTest::WaitDeviceState(h(), rec->GetID(), 28, 0, 20000))
        return 0;
    return rec->GetID();
}

// Asks the store each time, so the tests check what was really kept and not what the page still
// shows. A list fetched before a save has to be fetched again after it.
KelRefPtr<IVMSList> TestRecordPlan::plansOf(unsigned channel)
{
    auto list = Make<IVMSList>();
    DornQueryDataByObj(h(), VMSType::RecordChannel, list.Get(), VMSType::Channel, channel, false);
    return list;
}

// Must be called before the click that opens the dialog, because that click does not return until
// the dialog is closed. Group names and row numbers refer to the dialog's tree, where the source
// channel is left out.
void TestRecordPlan::answerCopyDialog(const QList<QPair<QString, int>>& rows, bool accept)
{
    // Polls for the dialog for a while; a dialog that never comes leaves nothing behind.
    auto* poll = new QTimer(this);
    // The count has to last from one timeout to the next, and the lambda holds its captures as
    // constants, hence the shared integer.
    auto tries = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [poll, tries, rows, accept] {
        // Another modal window is not mistaken for the copy dialog; polling then simply goes on.
        auto* dialog = qobject_cast<GroupCopyTo*>(QApplication::activeModalWidget());
        if (!dialog) {
            // With a tick of 10 ms, a thousand tries give the dialog about ten seconds to come.
            if (++*tries > 1000)
                poll->deleteLater();
            return;
        }
        // Stopped before the dialog is answered, so that no further tick can answer it a second
        // time if events run meanwhile. Deletion is deferred because this code is running from the
        // timer's own signal.
        poll->stop();
        poll->deleteLater();
        GroupTreeView* tree = dialog->Tree();
        QStandardItemModel* m = tree->itemModel();
        for (const auto& r : rows) {
            for (int g = 0; g < m->rowCount(); ++g) {
                // The child is tested first, so a row number the group does not have is passed
                // over.
                if (m->item(g)->text() == r.first && m->item(g)->child(r.second))
                    m->item(g)->child(r.second)->setCheckState(Qt::Checked);
            }
        }
        // Either answer ends the dialog, and with it the click in the test that opened it.
        if (accept)
            dialog->OnConfirm();
        else
            dialog->OnCancel();
    });
    poll->start(10);
}

// Takes things down from the top: the page, then the services, then the store. m_store is tested
// because init creates it and every call through h() needs it.
void TestRecordPlan::cleanup()
{
    m_page.reset();
    m_svc.reset();
    m_svc2.reset();
    if (m_store) {
        // Work still running on the handle gets time to finish before the server is detached and
        // the store goes.
        DornTest::WaitIdle(h(), 5000);
        DornAttachServer(h(), nullptr);
    }
    QTest::qWait(20);
    // The application must let go of the handle and the user before the store that they come from
    // is destroyed.
    app()->SetServerHandle(nullptr);
    app()->SetCurrentUser(nullptr);
    m_store.reset();
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    DeviceWorldTest::Clear();
}

// Starts the loading of the store's data and waits until the page has taken it in. The checks
// return from this helper alone; after a failure the calling test is marked failed but runs on.
void TestRecordPlan::loadPage()
{
    QCOMPARE(app()->LoadMeta(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(page().IsInitialised(), 10000);
    // The page may be initialised while other work is still under way, so the tests begin from an
    // idle store and a drained event queue.
    QVERIFY(DornTest::WaitIdle(h(), 5000));
    QCoreApplication::processEvents();
}

// Compares the whole row text and gives an invalid index when there is no such group.
// dataChangesRefreshLists uses that to see groups come and go.
QModelIndex TestRecordPlan::groupIndex(const QString& name)
{
    QStandardItemModel* m = page().Tree()->itemModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->item(r)->text() == name)
            return m->item(r)->index();
    }
    return {};
}

// The beginning of the row's text is enough, so anything that follows the channel name does not
// matter.
QModelIndex TestRecordPlan::channelIndex(const QString& group, const QString& channel)
{
    const QModelIndex g = groupIndex(group);
    // An unknown group gives an invalid index and so no item; the loop tests for that and the
    // result is an invalid index as well.
    QStandardItem* row = page().Tree()->itemModel()->itemFromIndex(g);
    for (int c = 0; row && c < row->rowCount(); ++c) {
        if (row->child(c)->text().startsWith(channel))
            return row->child(c)->index();
    }
    return {};
}

// A load is applied later, from the event loop. The result is 0 when the channel's schedule was
// read and something else when the read failed; -100 is this helper's own value for no answer
// within 20 seconds.
int TestRecordPlan::pressAndLoad(const QModelIndex& index)
{
    // The spy has to exist before the press, so that the signal of this very load is counted.
    QSignalSpy applied(&page(), &RecordManager::SigLoadApplied);
    // The row is made current as well as handed to the handler, as happens when an operator
    // presses it; saving and copying later go by the tree's selection.
    page().Tree()->setCurrentIndex(index);
    page().OnGroupTreeSelected(index);
    if (!applied.wait(20000))
        return -100;
    return applied.first().first().toInt();
}

// Opens its own connection to the camera, past the page and the store, so it shows what the device
// really holds. Channels count from 0 here and from 1 in the store: Yard is 1 here and index 2
// there. Failures come back as a one-line list, which then shows up in the failed comparison.
QStringList TestRecordPlan::deviceSchedule(int port, int channel)
{
    KEL_DEVICE dev = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(port);
    if (KelDeviceOpen(&dev, url.constData(), "admin", CamPassword) != 0)
        return {QStringLiteral("no connection")};
    CKelRecordCfg cfg;
    cfg.SetRelatedChannel(channel);
    const int rc = KelDeviceIoControl(dev, KelIoCode::RecordCfg, nullptr, &cfg, 5000);
    // Closed before the result is looked at, so a failed read does not leave the connection open.
    KelDeviceClose(dev);
    if (rc != 0 || !cfg.FindRecChannel(channel))
        return {QStringLiteral("read failed")};
    return Describe(*cfg.FindRecChannel(channel)->GetGuardSchedule());
}

// Row(d, t) is one line of the schedule: day d counts from Sunday as 0, and t picks the kind. Row
// 0 shows kind 4, and row 2 shows kind 2, as deviceEditWritesAndReadsBack proves.
void TestRecordPlan::deviceTabShowsDeviceSchedule()
{
    loadPage();
    QVERIFY(channelIndex("Outdoor", "Gate").isValid());
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    RecordScheduleDev* dev = page().DeviceSchedule();
    for (int d = 0; d < 7; ++d) {
        // A whole day runs from minute 0 to minute 1439, which is 23 * 60 + 59.
        QCOMPARE(dev->Row(d, 0)->Periods(), (Periods{{0, 1439}}));
        QCOMPARE(dev->Row(d, 1)->MarkedCount() + dev->Row(d, 2)->MarkedCount(), 0);
    }
    QVERIFY(page().GuardSchedule());
    // Another channel replaces what is shown.
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Yard")), 0);
    // Gate filled Sunday and Yard has nothing there, so an empty Sunday proves that the old marks
    // were removed.
    QCOMPARE(dev->Row(0, 0)->MarkedCount(), 0);
    // 3600 and 7200 seconds divided by 60. The second period of that Wednesday has no kind and
    // therefore appears in none of the rows.
    QCOMPARE(dev->Row(3, 0)->Periods(), (Periods{{60, 120}}));
    // A group loads its first channel.
    QCOMPARE(pressAndLoad(groupIndex("Outdoor")), 0);
    // Sunday is filled again, and that can come only from Gate, the first channel of the group.
    QCOMPARE(dev->Row(0, 0)->Periods(), (Periods{{0, 1439}}));
}

void TestRecordPlan::deviceEditWritesAndReadsBack()
{
    loadPage();
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Yard")), 0);
    RecordScheduleDev* dev = page().DeviceSchedule();
    // The runner takes the place of showing the dialog: it fills in the first row of the form,
    // confirms it and hands back the result. The test thus goes through the dialog's real code
    // without a window that waits for input.
    dev->SetDialogRunner([](setTimePeriod& dialog) {
        dialog.BeginEdit(0)->setTime(QTime(8, 0));
        dialog.EndEdit(0)->setTime(QTime(12, 0));
        dialog.KindBox(0, 4)->setChecked(true);
        dialog.KindBox(0, 2)->setChecked(true);
        dialog.on_btn_ok_clicked();
        return dialog.result();
    });
    dev->DayButton(2)->click();
    // 08:00 is minute 480 and 12:00 is minute 720. Both ticked kinds get the same period, each in
    // its own row.
    QCOMPARE(dev->Row(2, 0)->Periods(), (Periods{{480, 720}}));
    QCOMPARE(dev->Row(2, 2)->Periods(), (Periods{{480, 720}}));
    // The tab in front decides what Save does: tab 1 writes the schedule to the device, tab 0
    // stores a plan for the recording server.
    page().Tabs()->setCurrentIndex(1);
    page().SaveButton()->click();
    // The click returns before the device has answered, so the notice has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(notices()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"), 20000);
    QCOMPARE(notices()->LastNotice().kind, 0);
    const QString empty = QStringLiteral("00:00:00-00:00:00 ");
    // The kinds read "42" because Describe tests 4 before 2. The edit leaves six periods on
    // Tuesday: the one entered and five empty ones, which have to be expected too.
    QStringList expected{"2 08:00:00-12:00:00 42"};
    for (int i = 0; i < 5; ++i)
        expected << QStringLiteral("2 ") + empty;
    // Wednesday's period of no kind is written back as it was.
    expected << "3 01:00:00-02:00:00 4" << "3 10:00:00-11:00:00 ";
    // Read straight from the camera; channel 1 is Yard, counted from 0.
    QCOMPARE(deviceSchedule(m_cam.port, 1), expected);
    // Picking the channel again reads the saved schedule.
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Yard")), 0);
    QCOMPARE(dev->Row(2, 0)->Periods(), (Periods{{480, 720}}));
    // Wednesday was not edited, so its period must have come through the write unchanged.
    QCOMPARE(dev->Row(3, 0)->Periods(), (Periods{{60, 120}}));
}

// Each row names the channel by its place in a group and says whether the operator keeps the
// right, which text is expected and which camera must stay unchanged.
void TestRecordPlan::deviceWriteRefusals_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("camera"); // 0 the yard camera, 1 the shared one, 2 the IoT one
    QTest::newRow("shared device") << "Borrowed" << 0 << true << "K8682_SharedDeviceNoSupport" << 1;
    QTest::newRow("IoT device") << "Borrowed" << 1 << true << "K8742_IOTDeviceNoSupport" << 2;
    QTest::newRow("no right 8") << "Outdoor" << 0 << false << "K4755_ErrNoPri" << 0;
}

// A refused write must give its reason at once and leave the camera as it was.
void TestRecordPlan::deviceWriteRefusals()
{
    QFETCH(QString, group);
    QFETCH(int, row);
    QFETCH(bool, right);
    QFETCH(QString, text);
    QFETCH(int, camera);
    const int port = (camera == 0 ? m_cam : camera == 1 ? m_cam2 : m_cam3).port;
    loadPage();
    // Picked by row number, since Borrowed holds two cameras with equal channel names.
    const QModelIndex index = groupIndex(group).model()->index(row, 0, groupIndex(group));
    QVERIFY(index.isValid());
    // The read goes ahead all the same.
    QCOMPARE(pressAndLoad(index), 0);
    // Lowered after the load, so that the refusal comes from the save. The rights 1 and 2 are
    // given and 8 is missing.
    if (!right)
        INFRA::VMSPermWidget::SetCurrentRights({1, 2}, IVMSDataUSR::Operator);
    // Taken straight from the camera before the save, to compare with afterwards. Channel 0 is
    // Gate on all three cameras, because two of them are copies.
    const QStringList before = deviceSchedule(port, 0);
    page().Tabs()->setCurrentIndex(1);
    page().OnRecordSave();
    QCOMPARE(notices()->LastNotice().text, text);
    QCOMPARE(notices()->LastNotice().kind, 1);
    QCOMPARE(deviceSchedule(port, 0), before);
}

void TestRecordPlan::deviceOfflineBetweenReadAndSave()
{
    loadPage();
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_cam.port, false));
    // The save goes by the state kept in the store, so the test waits until the store has noticed
    // that the camera is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(DornGetVMSObject(h(), 257, m_camId)))->IsOnline(), 20000);
    page().Tabs()->setCurrentIndex(1);
    page().OnRecordSave();
    QCOMPARE(notices()->LastNotice().text, QStringLiteral("K1005_DevOffline"));
    // An offline device cannot be read: the tab stays empty.
    QVERIFY(pressAndLoad(channelIndex("Outdoor", "Yard")) != 0);
    // Yard has marks on Wednesday when it can be read, so this row would show them if anything had
    // been loaded.
    QCOMPARE(page().DeviceSchedule()->Row(3, 0)->MarkedCount(), 0);
}

// A schedule loaded earlier must not stay behind after a failed read, because a save would then
// write one channel's schedule to another.
void TestRecordPlan::failedReadLeavesNothingToWrite()
{
    // A channel the device lacks (index 3 of two) and the zero channel (index 0).
    const unsigned missing = addChannel(m_camId, 3, QStringLiteral("Ghost"));
    const unsigned zero = addChannel(m_camId, 0, QStringLiteral("Zero"));
    QVERIFY(missing && zero);
    addGroup(QStringLiteral("Odd"), {missing, zero});
    loadPage();
    // Gate is loaded first, so that the page has held a good schedule which could wrongly survive
    // the failures below.
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    CKelAlarmScheduleCfg* gate = page().GuardSchedule();
    QVERIFY(gate);
    const QStringList gateBefore = deviceSchedule(m_cam.port, 0);
    for (const QString& name : {QStringLiteral("Ghost"), QStringLiteral("Zero")}) {
        QVERIFY(pressAndLoad(channelIndex("Odd", name)) != 0);
        for (int d = 0; d < 7; ++d) {
            for (int t = 0; t < 3; ++t)
                QCOMPARE(page().DeviceSchedule()->Row(d, t)->MarkedCount(), 0);
        }
        // The day buttons have nothing to edit.
        int runs = 0;
        // The runner counts its calls and returns 0; the count staying at zero proves that the day
        // button did not open the dialog.
        page().DeviceSchedule()->SetDialogRunner([&runs](setTimePeriod&) { return ++runs, 0; });
        page().DeviceSchedule()->DayButton(1)->click();
        QCOMPARE(runs, 0);
        page().Tabs()->setCurrentIndex(1);
        page().OnRecordSave();
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0645_SaveFailed"));
    }
    // The Gate channel's schedule was not written to any channel.
    QCOMPARE(deviceSchedule(m_cam.port, 0), gateBefore);
}

// Between pressing a row and the arrival of its data the page still holds the previous state, so
// saving and copying have to wait. The buttons are off during that time, and the handlers refuse
// as well when called directly.
void TestRecordPlan::saveAndCopyWaitForLoad()
{
    loadPage();
    page().Tree()->setCurrentIndex(channelIndex("Outdoor", "Gate"));
    QSignalSpy applied(&page(), &RecordManager::SigLoadApplied);
    // Called without waiting, unlike pressAndLoad, so the following lines run while the load is
    // still open.
    page().OnGroupTreeSelected(channelIndex("Outdoor", "Gate"));
    QVERIFY(page().IsLoading());
    QVERIFY(!page().SaveButton()->isEnabled());
    QVERIFY(!page().CopyButton()->isEnabled());
    // The refusals are silent: the number of notices must be the same after both saves and the
    // copy.
    const int before = notices()->NoticeCount();
    page().OnRecordSave();
    page().Tabs()->setCurrentIndex(1);
    page().OnRecordSave();
    page().Tabs()->setCurrentIndex(0);
    // While a load is open, SavePlan gives -2 even though it is asked to report its result.
    QCOMPARE(page().SavePlan(true), -2);
    page().OnCopyTo();
    QCOMPARE(notices()->NoticeCount(), before);
    // The event loop runs here for the first time since the press, which lets the load finish and
    // the buttons return.
    QVERIFY(applied.wait(20000));
    QVERIFY(!page().IsLoading());
    QVERIFY(page().SaveButton()->isEnabled());
}

// loadPage selects no row, so a save right after it has no channel to work on.
void TestRecordPlan::saveWithoutChannel()
{
    loadPage();
    page().Tabs()->setCurrentIndex(1);
    page().OnRecordSave();
    QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0649_PleaseSelectChannels"));
}

// A plan drawn while the store holds no recording server: the save says why nothing was kept.
void TestRecordPlan::saveWithoutRecordServer()
{
    // Deleted before loadPage, so the page starts with an empty list of servers.
    QCOMPARE(DornDeleteDev(h(), m_recId), 0);
    loadPage();
    page().Tree()->setCurrentIndex(channelIndex("Outdoor", "Gate"));
    page().Tabs()->setCurrentIndex(0);
    page().OnRecordSave();
    QCOMPARE(notices()->LastNotice().text, QStringLiteral("K6917_NoRecordServer"));
    QVERIFY(plansOf(m_camChannels[0])->GetCount() == 0);
}

// A row stays visible if its own text matches, and a group also stays if one of its channels
// matches. A matching group does not bring along channels that do not match.
void TestRecordPlan::filterIsCaseSensitive()
{
    addGroup(QStringLiteral("cameras"), {m_camChannels[0]});
    loadPage();
    GroupTreeView* tree = page().Tree();
    // The tree hides rows in the view while the model keeps them, so the indexes stay valid and
    // the lookups still find hidden rows.
    const auto hidden = [tree](const QModelIndex& i) { return tree->isRowHidden(i.row(), i.parent()); };
    page().FilterEdit()->setText(QStringLiteral("Gate"));
    QVERIFY(!hidden(channelIndex("Outdoor", "Gate")));
    QVERIFY(hidden(channelIndex("Outdoor", "Yard")));
    // The name "Outdoor" does not match; it stays because Gate below it does.
    QVERIFY(!hidden(groupIndex("Outdoor")));
    // Case-sensitive: "cam" matches the group "cameras" but no channel named "... camera".
    page().FilterEdit()->setText(QStringLiteral("  cam "));
    QVERIFY(!hidden(groupIndex("cameras")));
    QVERIFY(hidden(channelIndex("cameras", "Gate")));
    QVERIFY(hidden(groupIndex("Outdoor")));
    page().FilterEdit()->clear();
    QVERIFY(!hidden(channelIndex("Outdoor", "Yard")) && !hidden(groupIndex("Outdoor")));
}

// Follows a plan from the page into the store and back: created, updated in place, and shown again
// after another channel was picked.
void TestRecordPlan::planSaveStoresAndReloads()
{
    loadPage();
    QCOMPARE(page().ServerBox()->count(), 1);
    QCOMPARE(page().ServerBox()->currentText(), QStringLiteral("Recorder A"));
    // A channel without a plan: an empty week and main streams.
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    for (int d = 0; d < 7; ++d)
        QCOMPARE(page().Schedule()->Row(d, 2)->MarkedCount(), 0);
    QCOMPARE(page().StreamBox(0)->currentText(), QStringLiteral("K0435_MainStream"));
    // Tuesday is day 2, as the week begins with Sunday as day 0.
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonTueDrawAll"))->click();
    page().StreamBox(0)->setCurrentIndex(1);
    page().SaveButton()->click();
    QCOMPARE(m_toasts.size(), 1);
    QCOMPARE(m_toasts.last(), (QStringList{"K4503_Success", "K0646_SaveSuccess", "0"}));
    auto plans = plansOf(m_camChannels[0]);
    QCOMPARE(plans->GetCount(), 1);
    auto* plan = VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(0));
    QCOMPARE(plan->GetRecID(), m_recId);
    QCOMPARE(plan->GetDevID(), m_camId);
    QCOMPARE(plan->GetRecSTM(0), 1);
    for (int t = 0; t < 3; ++t) {
        // The plan holds three schedules of seven days. What is drawn on the page goes to schedule
        // 2, and everything but Tuesday stays empty.
        for (int d = 0; d < 7; ++d)
            QCOMPARE(plan->GetSchedule(t)->GetSchedule(d).size(), d == 2 ? 1 : 0);
    }
    // The store keeps seconds with an open end: minutes 0 to 1439 become 0 to (1439 + 1) * 60 =
    // 86400.
    QCOMPARE(plan->GetSchedule(2)->GetSchedule(2).first(), (tag_ITEMSCH{0, 86400}));
    // Saved again: the stored plan is updated, not doubled.
    page().Schedule()->Row(4, 2)->SetTimeColorList(480, 719, true);
    page().SaveButton()->click();
    QCOMPARE(m_toasts.last().at(1), QStringLiteral("K0646_SaveSuccess"));
    plans = plansOf(m_camChannels[0]);
    QCOMPARE(plans->GetCount(), 1);
    QCOMPARE(VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(0))->GetSchedule(2)->GetSchedule(4).first(), (tag_ITEMSCH{28800, 43200}));
    // Picked again: the stored plan with the sub stream.
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Yard")), 0);
    // Yard has no plan, so Gate's week and sub stream must be gone here; what appears after the
    // next pick then comes from the store.
    QCOMPARE(page().Schedule()->Row(2, 2)->MarkedCount(), 0);
    QCOMPARE(page().StreamBox(0)->currentIndex(), 0);
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    QCOMPARE(page().Schedule()->Row(2, 2)->Periods(), (Periods{{0, 1439}}));
    QCOMPARE(page().Schedule()->Row(4, 2)->Periods(), (Periods{{480, 719}}));
    QCOMPARE(page().StreamBox(0)->currentText(), QStringLiteral("K0436_SubStream"));
}

// Is the service recording the channel whose CUID is given (its first stream in the schedule)?
static bool ServiceRecords(DORN_HANDLE h, unsigned server, const QString& cuid)
{
    // Asks the recording service itself and not the store: first its address, then its list of
    // channels. A failed call counts as not recording.
    CKelString url;
    if (DornRECGetDeviceURL(h, server, url) != 0)
        return false;
    IVMSList* list = nullptr;
    if (PellRecGetChanInfo(url.GetBuffer(), 0, &list, 5000) != 0 || !list)
        return false;
    bool recording = false;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* chn = VMSDataCast<IOrvoChanInfo>(list->GetDataByIndex(i));
        // The CUID in the stored plan is how the service's channel is matched to the one the test
        // saved.
        if (!chn || chn->GetCUID().ToQString() != cuid)
            continue;
        for (int j = 0; j < chn->GetStreamNum(); ++j)
            recording |= chn->GetStreamInfo(j) && chn->GetStreamInfo(j)->GetData().recordKind == 1;
    }
    // The list came as a raw pointer, so it is given back here.
    list->Release();
    return recording;
}

// The whole way from a drawn day to a service that records the simulated camera, and back to one
// that does not.
void TestRecordPlan::todaysPlanRecords()
{
    // The service's disk is formatted first, as an operator does in its configuration dialog.
    {
        const QByteArray url = m_svc->Address().toUtf8();
        auto req = Make<IOrvoDiskFormat>();
        req->SetID(1);
        req->SetAccess(0);
        IVMSData* answer = nullptr;
        QCOMPARE(PellRecFormatDisk(url.constData(), req.Get(), &answer, 5000), 0);
        // The call may hand back an object besides its result code; it is released here because
        // the test has no use for it.
        if (answer)
            answer->Release();
    }
    loadPage();
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    // Qt counts Monday as 1 and Sunday as 7. The remainder by 7 turns Sunday into 0 and leaves the
    // rest, which fits both the page's days and the tags below.
    const int today = QDate::currentDate().dayOfWeek() % 7;
    const char* const tags[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Today is drawn in full, so recording is due whatever the time of day.
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_button%1DrawAll").arg(QLatin1String(tags[today])))->click();
    page().SaveButton()->click();
    QCOMPARE(m_toasts.last().at(1), QStringLiteral("K0646_SaveSuccess"));
    auto plans = plansOf(m_camChannels[0]);
    QCOMPARE(plans->GetCount(), 1);
    auto* plan = VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(0));
    // Copied out now, because the plan is deleted further down and the service must still be asked
    // about this channel then.
    const QString cuid = plan->GetCUID();
    QVERIFY(!cuid.isEmpty());
    QVERIFY(!plan->GetURL(0).isEmpty());
    // The secrets went into the plan and are not shown by the page.
    for (QLabel* l : page().findChildren<QLabel*>())
        QVERIFY(!l->text().contains(QLatin1String(CamPassword)));
    // The service has to take up the plan and open the camera's stream before it records, which is
    // why the limit is a full minute.
    QTRY_VERIFY_WITH_TIMEOUT(ServiceRecords(h(), m_recId, cuid), 60000);
    // A cleared week deletes the plan and the recording stops.
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonDeleteAll"))->click();
    page().SaveButton()->click();
    QCOMPARE(plansOf(m_camChannels[0])->GetCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!ServiceRecords(h(), m_recId, cuid), 60000);
}

// An empty week is not stored as a plan: saving it removes the one that exists, and it is also a
// success when there was none.
void TestRecordPlan::clearedWeekDeletesPlan()
{
    loadPage();
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Yard")), 0);
    // Nothing stored and nothing to store: success, and still nothing.
    page().SaveButton()->click();
    QCOMPARE(m_toasts.last().at(1), QStringLiteral("K0646_SaveSuccess"));
    QCOMPARE(plansOf(m_camChannels[1])->GetCount(), 0);
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonDrawAll"))->click();
    page().SaveButton()->click();
    QCOMPARE(plansOf(m_camChannels[1])->GetCount(), 1);
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonDeleteAll"))->click();
    page().SaveButton()->click();
    QCOMPARE(m_toasts.last().at(1), QStringLiteral("K0646_SaveSuccess"));
    QCOMPARE(plansOf(m_camChannels[1])->GetCount(), 0);
}

// The week row's buttons draw and clear every day, like the buttons above the schedule.
void TestRecordPlan::weekRowDrawsAndClears()
{
    RecordSchedule schedule;
    schedule.resize(900, 400);
    schedule.show();
    // The window has to be on show for two reasons: the clicks need laid out buttons, and
    // isVisible would be false for every child of a hidden window, which would make the last check
    // worthless.
    QVERIFY(QTest::qWaitForWindowExposed(&schedule));
    auto* draw = schedule.findChild<QPushButton*>(QStringLiteral("m_buttonRsv_3"));
    auto* clear = schedule.findChild<QPushButton*>(QStringLiteral("m_buttonRsv"));
    QVERIFY(draw && clear && draw->isEnabled() && clear->isEnabled());
    QTest::mouseClick(draw, Qt::LeftButton);
    for (int d = 0; d < 7; ++d) {
        // Row 2 is the line of the plan that the buttons draw on, the same one the other plan
        // tests read.
        const auto periods = schedule.Row(d, 2)->Periods();
        QCOMPARE(periods.size(), 1);
        QCOMPARE(periods.first().first, 0);
        QCOMPARE(periods.first().last, 1439);
    }
    QTest::mouseClick(clear, Qt::LeftButton);
    for (int d = 0; d < 7; ++d)
        QVERIFY(schedule.Row(d, 2)->Periods().isEmpty());
    // The copy button has no week to copy to: it is not offered.
    QVERIFY(!schedule.findChild<QPushButton*>(QStringLiteral("m_buttonRsv_2"))->isVisible());
}

void TestRecordPlan::groupSavesEveryChannel()
{
    loadPage();
    QCOMPARE(pressAndLoad(groupIndex("Outdoor")), 0);
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonSatDrawAll"))->click();
    const int before = m_toasts.size();
    // With a group selected, the one week on show goes to all its channels. The argument asks for
    // a report of the result.
    QCOMPARE(page().SavePlan(true), 0);
    // One message for the group, not one for each channel.
    QCOMPARE(m_toasts.size(), before + 1);
    QCOMPARE(m_toasts.last().at(1), QStringLiteral("K0646_SaveSuccess"));
    for (unsigned chn : m_camChannels) {
        auto plans = plansOf(chn);
        QCOMPARE(plans->GetCount(), 1);
        QCOMPARE(VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(0))->GetSchedule(2)->GetSchedule(6).size(), 1);
    }
    // A group with a shared device stops at it with its message.
    QCOMPARE(pressAndLoad(groupIndex("Borrowed")), 0);
    // The shared camera's channel comes first in Borrowed, so the save ends before it reaches the
    // IoT channel, which must stay without a plan.
    page().SavePlan(true);
    QCOMPARE(m_toasts.last().at(1), QStringLiteral("K8682_SharedDeviceNoSupport"));
    QCOMPARE(plansOf(channelOf(m_iotId, 1))->GetCount(), 0);
}

// A group is saved in the order of its channels and ends at the first failure. Channels already
// done keep their new plan; it is not taken back.
void TestRecordPlan::groupStopsAtFailingChannel()
{
    const unsigned spare = addChannel(m_camId, 3, QStringLiteral("Spare"));
    // The order given here puts the failing channel in the middle, with one before it and one
    // after it.
    addGroup(QStringLiteral("Trio"), {m_camChannels[0], m_camChannels[1], spare});
    loadPage();
    // Gate has a plan already (it is updated); Yard's new plan fails; Spare is not tried.
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonMonDrawAll"))->click();
    page().SaveButton()->click();
    QCOMPARE(plansOf(m_camChannels[0])->GetCount(), 1);
    QCOMPARE(pressAndLoad(groupIndex("Trio")), 0);
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonFriDrawAll"))->click();
    m_toasts.clear();
    // Gate already has a plan and is only updated, so the next call that creates one is the one
    // for Yard, and that is the call made to fail.
    DornTest::FailNext("DornRECCreateChan", DornResult::Failed);
    QVERIFY(page().SavePlan(true) != 0);
    QCOMPARE(m_toasts, (QList<QStringList>{{"K4505_Fail", "K0645_SaveFailed", "1"}}));
    // Removes anything left of the planned failure, so that it cannot hit a later call.
    DornTest::ClearFailures();
    auto gate = plansOf(m_camChannels[0]);
    // Friday is day 5. Gate has it, since it was saved before the failure.
    QCOMPARE(VMSDataCast<IVMSDataCHNRec>(gate->GetDataByIndex(0))->GetSchedule(2)->GetSchedule(5).size(), 1);
    QCOMPARE(plansOf(m_camChannels[1])->GetCount(), 0);
    QCOMPARE(plansOf(spare)->GetCount(), 0);
}

// The group is not empty, yet its one member is a port and not a video channel, so there is
// nothing a plan could be made for. SavePlan answers -1 and says that saving failed.
void TestRecordPlan::groupWithoutChannels()
{
    auto port = Make<IVMSDataPORT>();
    port->SetDeviceId(m_camId);
    port->SetPortIndex(1);
    port->SetPortName(QStringLiteral("Door"));
    QCOMPARE(DornCreateData(h(), VMSCategory::Channel, port.Get()), 0);
    auto g = Make<IVMSDataGRP>();
    g->SetName(QStringLiteral("Doors"));
    auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_camId));
    g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), port.Get());
    DornAddGroup(h(), g.Get());
    loadPage();
    page().Tree()->setCurrentIndex(groupIndex("Doors"));
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonMonDrawAll"))->click();
    QCOMPARE(page().SavePlan(true), -1);
    QCOMPARE(m_toasts.last(), (QStringList{"K4505_Fail", "K0645_SaveFailed", "1"}));
}

// A plan belongs to a pair of channel and server. Changing the server box shows that server's plan
// for the selected channel, without pressing the row again.
void TestRecordPlan::switchingServersShowsTheirPlans()
{
    m_rec2Id = addRecordServer(QStringLiteral("Recorder B"), &m_svc2);
    QVERIFY(m_rec2Id);
    loadPage();
    QCOMPARE(page().ServerBox()->count(), 2);
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    // The entry is found by the server's id, so the order of the list does not matter.
    page().ServerBox()->setCurrentIndex(page().ServerBox()->findData(m_rec2Id));
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonThuDrawAll"))->click();
    page().StreamBox(0)->setCurrentIndex(1);
    page().SaveButton()->click();
    auto plans = plansOf(m_camChannels[0]);
    QCOMPARE(plans->GetCount(), 1);
    QCOMPARE(VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(0))->GetRecID(), m_rec2Id);
    // The other server keeps no plan for the channel: an empty week and main streams.
    page().ServerBox()->setCurrentIndex(page().ServerBox()->findData(m_recId));
    QCOMPARE(page().Schedule()->Row(4, 2)->MarkedCount(), 0);
    QCOMPARE(page().StreamBox(0)->currentIndex(), 0);
    page().ServerBox()->setCurrentIndex(page().ServerBox()->findData(m_rec2Id));
    QCOMPARE(page().Schedule()->Row(4, 2)->Periods(), (Periods{{0, 1439}}));
    QCOMPARE(page().StreamBox(0)->currentIndex(), 1);
}

// The server goes offline after the page has loaded, so the page must go by the present state and
// not by the one it began with.
void TestRecordPlan::offlineServerRefusesSave()
{
    loadPage();
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    m_svc->Stop();
    // Waits until the store has noticed the stop; before that the save would still take the server
    // for online.
    QVERIFY(DornTest::WaitDeviceState(h(), m_recId, 29, -1, 20000));
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonSunDrawAll"))->click();
    // Also when the save does not report its result.
    QCOMPARE(page().SavePlan(false), -2);
    QCOMPARE(m_toasts.last(), (QStringList{"K4505_Fail", "K6915_RecorderOffline", "1"}));
    // The configuration button opens nothing for it.
    bool opened = false;
    // If a dialog does open, its own event loop runs this and closes it, so the test cannot hang
    // on the click below.
    QTimer::singleShot(0, this, [&opened] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    page().ServerConfigButton()->click();
    // When no dialog has opened, the timer is still pending; running it here makes the flag final
    // before it is checked.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
}

void TestRecordPlan::serverConfigurationButton()
{
    loadPage();
    QString opened;
    // Set up before the click, because the click stays inside the dialog until it is closed. The
    // timer then runs in the dialog's event loop, notes its class and rejects it.
    QTimer::singleShot(0, this, [&opened] {
        if (auto* dialog = qobject_cast<PageRecordServerConfig*>(QApplication::activeModalWidget())) {
            opened = dialog->metaObject()->className();
            dialog->reject();
        }
    });
    page().ServerConfigButton()->click();
    QCOMPARE(opened, QStringLiteral("PageRecordServerConfig"));
    // The button must not stay pressed in after the dialog is gone.
    QVERIFY(!page().ServerConfigButton()->isChecked());
}

// The flag says whether any target has right 8. It also chooses which rows are ticked in the copy
// dialog.
void TestRecordPlan::copyToChannels_data()
{
    QTest::addColumn<bool>("someRights");
    QTest::newRow("two of five lack right 8, one shared") << true;
    QTest::newRow("three targets, all without right 8") << false;
}

// Copying sorts the targets: shared devices are refused by name, channels without the right are
// left out, and the rest get the source's plan. Each outcome has its own message.
void TestRecordPlan::copyToChannels()
{
    QFETCH(bool, someRights);
    // Five targets: the yard channel, the shared channel twice (two groups), the IoT hub's, and
    // a channel of another group.
    const unsigned spare = addChannel(m_camId, 3, QStringLiteral("Spare"));
    QVERIFY(spare);
    const unsigned extraGroup = addGroup(QStringLiteral("Extra"), {spare, channelOf(m_sharedId, 1)});
    // init does not keep the ids of its groups, so Outdoor is looked up by name; the rights below
    // need that id.
    const unsigned outdoor = [this] {
        auto list = Make<IVMSList>();
        DornGetGroupList(h(), list.Get(), 0);
        for (int i = 0; i < list->GetCount(); ++i)
            if (VMSDataCast<IVMSDataGRP>(list->GetDataByIndex(i))->GetName() == QStringLiteral("Outdoor"))
                return list->GetDataByIndex(i)->GetID();
        return 0u;
    }();
    loadPage();
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Gate")), 0);
    page().Schedule()->findChild<QPushButton*>(QStringLiteral("m_buttonWedDrawAll"))->click();
    // Right 8 on the source and the yard channel only (the spare and IoT channels lack it).
    AolMap rights;
    // A right is given for a channel within a group, so both ids go into the entry.
    const auto act = [](unsigned item, unsigned group) {
        __AolAct a;
        a.kind = 1;
        a.a = item;
        a.b = group;
        return a;
    };
    rights.insert(8, someRights ? QList<__AolAct>{act(m_camChannels[0], outdoor), act(m_camChannels[1], outdoor)}
                                : QList<__AolAct>{act(m_camChannels[0], outdoor)});
    // Applied after the load and the drawing, so the limits are met by the save and the copy. The
    // source keeps right 8 in both cases, since its own save must go through.
    INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
    // Outdoor shows Yard (Gate, the source, is left out); Borrowed the shared and IoT channels;
    // Extra the spare and the shared channel again.
    if (someRights)
        answerCopyDialog({{"Outdoor", 0}, {"Borrowed", 0}, {"Borrowed", 1}, {"Extra", 0}, {"Extra", 1}});
    else
        answerCopyDialog({{"Outdoor", 0}, {"Borrowed", 1}, {"Extra", 0}});
    m_toasts.clear();
    // Returns after the prepared answer has closed the dialog, so the messages can be checked
    // directly.
    page().CopyButton()->click();
    const QStringList shared{"K4505_Fail", "K8682_SharedDeviceNoSupport [Shared camera]", "1"};
    if (someRights) {
        // The shared camera was ticked in two groups but is named in one message only. The order
        // is also checked: shared devices, missing rights, then success.
        QCOMPARE(m_toasts, (QList<QStringList>{shared,
                                                {"K2356_Fail", "K0215_TheresChannelNoAuth", "1"},
                                                {"K4503_Success", "K0646_SaveSuccess", "0"}}));
        QCOMPARE(plansOf(m_camChannels[1])->GetCount(), 1);
    } else {
        // Every target lacks it: that message only.
        QCOMPARE(m_toasts, (QList<QStringList>{{"K2356_Fail", "K4755_ErrNoPri", "1"}}));
        QCOMPARE(plansOf(m_camChannels[1])->GetCount(), 0);
    }
    // The source was saved first.
    QCOMPARE(plansOf(m_camChannels[0])->GetCount(), 1);
    // The spare channel lacks the right, and the shared one is refused, so neither may have a plan
    // in either case.
    QCOMPARE(plansOf(spare)->GetCount(), 0);
    QCOMPARE(plansOf(channelOf(m_sharedId, 1))->GetCount(), 0);
    Q_UNUSED(extraGroup);
    // A dialog closed without accepting copies nothing.
    m_toasts.clear();
    answerCopyDialog({{"Extra", 0}}, false);
    page().CopyButton()->click();
    QVERIFY(m_toasts.isEmpty());
}

// Changes made in the store after loading must reach the page by themselves. They arrive through
// the event loop, which is why each step polls.
void TestRecordPlan::dataChangesRefreshLists()
{
    loadPage();
    QCOMPARE(page().ServerBox()->count(), 1);
    m_rec2Id = addRecordServer(QStringLiteral("Recorder B"), &m_svc2);
    QVERIFY(m_rec2Id);
    QVERIFY(DornTest::WaitIdle(h(), 5000));
    QTRY_COMPARE_WITH_TIMEOUT(page().ServerBox()->count(), 2, 10000);
    // A new server must not move the operator's choice away from the first one.
    QCOMPARE(page().ServerBox()->currentIndex(), 0);
    const unsigned late = addGroup(QStringLiteral("Late"), {m_camChannels[0]});
    QTRY_VERIFY_WITH_TIMEOUT(groupIndex("Late").isValid(), 10000);
    // A renamed group keeps its row under the new name; a deleted one goes.
    auto g = Make<IVMSDataGRP>();
    // The group is read back before it is renamed, so that the modification carries its id and
    // contents and changes just the name.
    QCOMPARE(DornGetGroup(h(), late, g.Get()), 0);
    g->SetName(QStringLiteral("Later"));
    QCOMPARE(DornModifyGroup(h(), g.Get()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(groupIndex("Later").isValid(), 10000);
    QCOMPARE(DornDeleteGroup(h(), late), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!groupIndex("Later").isValid(), 10000);
    QVERIFY(groupIndex("Outdoor").isValid());
    // A recording server removed elsewhere leaves the list.
    auto rec = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_rec2Id));
    QCOMPARE(DornDeleteData(h(), VMSCategory::Device, rec.Get()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(page().ServerBox()->count(), 1, 10000);
    // The entry that is left must be the first server; the count alone would not show which one
    // went.
    QCOMPARE(page().ServerBox()->currentData().toUInt(), m_recId);
}

namespace {

// A plan with nothing but its server set, which is enough for the dialog: its ticks go by the
// server of a plan.
KelRefPtr<IVMSDataCHNRec> PlanOn(unsigned server)
{
    auto plan = Make<IVMSDataCHNRec>();
    plan->SetRecID(server);
    return plan;
}

// Clicks the check box of a row of the dialog's table.
void ClickRowCheck(RecordServerEdit& dialog, int row)
{
    // The dialog must be on show, since the place of the box is worked out from the row's
    // rectangle. That rectangle is in viewport coordinates, so the click goes to the viewport and
    // not to the table.
    QTableView* table = dialog.Table();
    QStyleOptionViewItem option;
    option.rect = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, VMSTableDelegate::CheckRect(option).center());
}

QStringList RowNames(RecordServerEdit& dialog)
{
    // Gives the names in the order on show, with a "+" behind each ticked one, so one comparison
    // covers order and ticks.
    QStringList names;
    for (int r = 0; r < dialog.Model()->rowCount(); ++r)
        names << dialog.Model()->index(r, 1).data().toString() + (dialog.Model()->IsRowChecked(r) ? "+" : "");
    return names;
}

} // namespace

// The ticks are derived from the plans handed to SetPlans. Plans of servers that are not in the
// list are ignored, and a missing list is answered with -1.
void TestRecordPlan::serverListTicksPlannedServers()
{
    m_rec2Id = addRecordServer(QStringLiteral("Recorder B"), &m_svc2);
    // Owned by the test function, so this service stops when the test ends, ahead of the ones
    // cleanup takes down.
    std::unique_ptr<PellRecService> third;
    const unsigned rec3 = addRecordServer(QStringLiteral("Recorder C"), &third);
    QVERIFY(m_rec2Id && rec3);
    RecordServerEdit dialog;
    QCOMPARE(dialog.size(), QSize(600, 400));
    // Sorted by name, as the comparisons below need a fixed order. The rebuild after a refresh
    // makes it necessary to sort again.
    dialog.Table()->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(RowNames(dialog), (QStringList{"Recorder A", "Recorder B", "Recorder C"}));
    QCOMPARE(dialog.Model()->index(0, 2).data().toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(dialog.SetPlans(nullptr), -1);
    auto plans = Make<IVMSList>();
    plans->Add(PlanOn(m_recId).Get());
    plans->Add(PlanOn(rec3).Get());
    plans->Add(PlanOn(4242).Get()); // a server no longer known
    QCOMPARE(dialog.SetPlans(plans.Get()), 0);
    QCOMPARE(RowNames(dialog), (QStringList{"Recorder A+", "Recorder B", "Recorder C+"}));
    // A refresh rebuilds the rows and ticks the same servers again.
    dialog.RefreshButton()->click();
    dialog.Table()->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(RowNames(dialog), (QStringList{"Recorder A+", "Recorder B", "Recorder C+"}));
    // Every server, ticked or not.
    QCOMPARE(dialog.GetServers(nullptr), -1);
    auto out = Make<IVMSList>();
    QCOMPARE(dialog.GetServers(out.Get()), 0);
    QCOMPARE(out->GetCount(), 3);
    // Plans of unknown servers only: nothing ticked.
    RecordServerEdit fresh;
    auto unknown = Make<IVMSList>();
    unknown->Add(PlanOn(4242).Get());
    fresh.SetPlans(unknown.Get());
    for (int r = 0; r < fresh.Model()->rowCount(); ++r)
        QVERIFY(!fresh.Model()->IsRowChecked(r));
}

// The header's box sums up the rows: empty, partly ticked or ticked. It works the other way round
// too.
void TestRecordPlan::serverListHeaderFollowsRows()
{
    m_rec2Id = addRecordServer(QStringLiteral("Recorder B"), &m_svc2);
    QVERIFY(m_rec2Id);
    RecordServerEdit dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.Model()->rowCount(), 2);
    // Ticked one after the other and then unticked, so that each state of the header is reached
    // from both sides.
    ClickRowCheck(dialog, 0);
    QCOMPARE(dialog.Header()->checkState(), int(Qt::PartiallyChecked));
    ClickRowCheck(dialog, 1);
    QCOMPARE(dialog.Header()->checkState(), int(Qt::Checked));
    ClickRowCheck(dialog, 1);
    QCOMPARE(dialog.Header()->checkState(), int(Qt::PartiallyChecked));
    ClickRowCheck(dialog, 0);
    QCOMPARE(dialog.Header()->checkState(), int(Qt::Unchecked));
    // The header's box ticks and unticks every row.
    dialog.OnListHeaderCheckChange(true);
    QVERIFY(dialog.Model()->IsRowChecked(0) && dialog.Model()->IsRowChecked(1));
    dialog.OnListHeaderCheckChange(false);
    QVERIFY(!dialog.Model()->IsRowChecked(0) && !dialog.Model()->IsRowChecked(1));
}

// The action of a row opens the server's configuration, provided the server is online and the
// action number is the one that exists.
void TestRecordPlan::serverListRowAction()
{
    // A server that no service answers for: offline.
    auto gone = Make<IVMSDataDEV>();
    gone->SetName(QStringLiteral("Recorder Z"));
    gone->SetAddress(QStringLiteral("127.0.0.1"));
    gone->SetIPPort(DeviceWorldTest::FreePort());
    gone->SetType(IVMSDataDEV::RecordServer);
    gone->SetUser(QStringLiteral("admin"));
    // The state is not waited for: nothing listens on that port, so this server does not come
    // online.
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, gone.Get()), 0);
    RecordServerEdit dialog;
    dialog.Table()->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(RowNames(dialog), (QStringList{"Recorder A", "Recorder Z"}));
    // The one action of the last column.
    QCOMPARE(RecordServerDelegate::ActionsOf(3)->size(), 1);
    QVERIFY(!RecordServerDelegate::ActionsOf(2));
    QString opened;
    // Armed before each action. It closes the configuration dialog if one opens and notes its
    // class; otherwise the note stays empty.
    const auto watch = [this, &opened] {
        QTimer::singleShot(0, this, [&opened] {
            if (auto* d = qobject_cast<PageRecordServerConfig*>(QApplication::activeModalWidget())) {
                opened = d->metaObject()->className();
                d->reject();
            }
        });
    };
    watch();
    // Row 1 is Recorder Z after sorting, the server without a service.
    dialog.OnActionTriggered(dialog.Table(), dialog.Model()->index(1, 3), 0);
    // Runs the pending timer now, so that it cannot fire during the next case and be taken for its
    // result.
    QCoreApplication::processEvents();
    QVERIFY(opened.isEmpty());
    watch();
    // Recorder A is online, but the column has one action, number 0, so number 1 must do nothing.
    dialog.OnActionTriggered(dialog.Table(), dialog.Model()->index(0, 3), 1);
    QCoreApplication::processEvents();
    QVERIFY(opened.isEmpty());
    watch();
    dialog.OnActionTriggered(dialog.Table(), dialog.Model()->index(0, 3), 0);
    // No event processing is needed here: the timer already ran inside the dialog before the call
    // returned.
    QCOMPARE(opened, QStringLiteral("PageRecordServerConfig"));
}

// Checks the page with its real texts, pictures and style, and saves three images for viewing.
void TestRecordPlan::screenshots()
{
    ShippedEnglish shipped;
    QVERIFY(shipped.loaded);
    const QString pictures = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath("vmsres.xdll");
    QVERIFY(QResource::registerResource(pictures));
    // init built its page before the translation and the pictures were there, so a new one is made
    // now that both are loaded.
    m_page.reset(new RecordManager);
    page().setStyleSheet(ShippedStyleSheet());
    page().resize(1280, 720);
    loadPage();
    page().show();
    QVERIFY(QTest::qWaitForWindowExposed(&page()));
    page().Tree()->expandAll();
    QCOMPARE(pressAndLoad(channelIndex("Outdoor", "Yard")), 0);
    // Without the variable the images go to the temporary directory, so the test also runs on a
    // machine that is not set up for it.
    const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
    const QString dir = out.isEmpty() ? QDir::tempPath() : out;

    // Every label and button of the page shows its whole text.
    const auto checkTexts = [](QWidget* root) {
        // Hidden and empty widgets are passed over. A label needs the width of its text, a button
        // 8 pixels more for its border and a check box 16 more for its box. A failed check leaves
        // the lambda, not the test.
        for (QLabel* l : root->findChildren<QLabel*>()) {
            if (l->isVisible() && !l->text().isEmpty())
                QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
        }
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (b->isVisible() && !b->text().isEmpty())
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 8, qPrintable(b->text()));
        }
        for (QCheckBox* b : root->findChildren<QCheckBox*>()) {
            if (b->isVisible() && !b->text().isEmpty())
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 16, qPrintable(b->text()));
        }
    };
    checkTexts(&page());
    // The tab titles are cut to 130 pixels; their tool tips are whole.
    const QStringList titles{QStringLiteral("Recording Server"), QStringLiteral("Device Recording")};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(page().Tabs()->tabToolTip(i), titles[i]);
        // The expected title is worked out with the page's font, so the check holds whatever font
        // the machine has.
        QCOMPARE(page().Tabs()->tabText(i), page().fontMetrics().elidedText(titles[i], Qt::ElideRight, 130));
        QVERIFY(page().Tabs()->tabBar()->tabRect(i).width() >= page().Tabs()->tabBar()->fontMetrics().horizontalAdvance(page().Tabs()->tabText(i)));
    }
    QImage shot = page().grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    QVERIFY(shot.save(dir + QStringLiteral("/recordplan.png")));
    VERIFY_TEXTS_WHOLE(&page());

    // The operator clicks the tab: Copy To is not offered there.
    QTabBar* bar = page().Tabs()->tabBar();
    // A real click on the tab, so that the page reacts as it does for an operator and hides the
    // copy button.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(page().Tabs()->currentIndex(), 1);
    QVERIFY(page().CopyButton()->isHidden());
    QCoreApplication::processEvents();
    checkTexts(&page());
    shot = page().grab().toImage();
    // Common periods of the device are drawn in their colour on Wednesday's first row.
    CTimeLineWidget* wed = page().DeviceSchedule()->Row(3, 0);
    // Minute 90 lies in the middle of Yard's period from 60 to 120. The row spans 1440 minutes, so
    // 90 / 1440 of its width is a point well inside the coloured part.
    const QPoint inside = wed->mapTo(&page(), QPoint(wed->width() * 90 / 1440, wed->height() / 2));
    QCOMPARE(shot.pixelColor(inside), QColor(142, 212, 99));
    QVERIFY(shot.save(dir + QStringLiteral("/recordplan_device.png")));
    VERIFY_TEXTS_WHOLE(&page());

    setTimePeriod dialog(&page());
    dialog.SetDay(3);
    // The schedule of the channel loaded above; LoadPeriods then fills the form from the day and
    // the schedule set before it.
    dialog.SetSchedule(page().GuardSchedule());
    dialog.LoadPeriods();
    dialog.setStyleSheet(ShippedStyleSheet());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    checkTexts(&dialog);
    for (int j = 0; j < setTimePeriod::Rows; ++j) {
        QTimeEdit* e = dialog.EndEdit(j);
        // The widest time has to fit, with 16 pixels left for the arrows of the field.
        QVERIFY(e->width() >= e->fontMetrics().horizontalAdvance(QStringLiteral("23:59:59")) + 16);
    }
    const QImage dialogShot = dialog.grab().toImage();
    QCOMPARE(dialogShot.size(), QSize(720, 480));
    QVERIFY(dialogShot.save(dir + QStringLiteral("/timeperiod.png")));
    dialog.reject();
    // The translator and the pictures are registered for the whole process, so they are taken out
    // again when the test is done.
    qApp->removeTranslator(&shipped.translator);
    QResource::unregisterResource(pictures);
}

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this has to come first. With
    // it the tests need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    // app() relies on this object, so it must exist before the first test starts and outlive the
    // last one.
    CVMSApplication application(argc, argv);
    TestRecordPlan test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordplan.moc"
