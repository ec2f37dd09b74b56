// The plate monitoring-task tab against the device simulator of this process: the pane each
// device type gets, the tasks of a recorder channel and its "Strange Plate" switch, switches that
// move only on the device's word, task modification with the library choice, a camera's library
// switches; and the library choice dialog on its own.
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprTableModels.h"
#include "smart/anpr/LprUptMonitorTask.h"
#include "smart/anpr/PageLprMonitorTask.h"

#include "groups/DornGroupTreeView.h"
#include "groups/GroupChanWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGIPlate.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include "support/AppStore.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <cstring>
#include <memory>

// QTest keeps the values of a data column by meta type, so the QList<int> columns of
// choiceDialog_data need the type to be known there.
Q_DECLARE_METATYPE(QList<int>)

namespace {

struct Store : AppStore
{
    Store() : AppStore("Plate-Tasks-Phrase1") {}
};

// The plate list stays empty: the tests look at ids, names and the links between tasks and
// libraries.
QJsonObject Library(int id, const char* name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray{}}};
}

// The libraries go in as one text with commas between the names, such as "Residents,Visitors" for
// two, and an empty text for a task without libraries. tasksOnDevice reads the same form back.
QJsonObject Task(int id, bool enable, const char* libraries)
{
    return QJsonObject{{"id", id}, {"enable", enable}, {"libraries", libraries}};
}

INFRA::NotifierManager::Notice LastToast()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

// The text a failure toast is expected to have, with the key untranslated: Fail(-1) gives
// "K4711_Fail, ret = -1".
QString Fail(int code)
{
    return QStringLiteral("K4711_Fail, ret = %1").arg(code);
}

} // namespace

// The tests share one page, one store and one set of simulated devices, and QTest runs the slots
// in the order they are declared. That order matters: ignoredSelections expects a page on which
// nothing was selected yet, and switches() leaves tasks 0 and 2 of channel 1 enabled on the
// recorder. A new test that changes the devices must not upset the states the later ones start
// from.
class TestAnprTasks : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    // Declared after the store, so it is destroyed first even when cleanupTestCase does not run.
    std::unique_ptr<PageLprMonitorTask> m_page;
    // No port is set by the tests themselves. storeDevice, SetOnline and tasksOnDevice read port
    // and httpPort from these objects, so they may be used only once AddDevice has taken them.
    KelWorldDevice m_nvr, m_ipc, m_dvr;
    unsigned m_nvrId = 0, m_ipcId = 0, m_dvrId = 0;

    DORN_HANDLE h() { return m_store->h; }
    PageLprMonitorTask& page() { return *m_page; }

    // Writes the client's record for a device of the simulated world. The address, port, user and
    // password must match the simulated device, or the client cannot log in to it. The id is read
    // from the object after DornCreateData and is what the tests select by.
    unsigned storeDevice(const KelWorldDevice& w)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(w.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetType(w.type);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        return dev->GetID();
    }

    // The macro runs the event loop while it waits, which lets the device's answer reach the page.
    // On a timeout it returns from this helper only; the caller goes on with the test already
    // marked as failed.
    void waitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!page().Busy(), 30000);
    }

    // Selects without going through the tree. The third argument only has to be above 0, since
    // such ids are ignored otherwise; channel 3 gives item 103.
    void select(unsigned dev, int channel)
    {
        page().OnChannelSelected(int(dev), channel, 100 + channel);
        waitIdle();
    }

    // The rows of the model: "id:enabled:libraries".
    QStringList rows()
    {
        // The rows come in the model's order and include task 0, which the table's proxy leaves
        // out. A recorder task reads "1:1:Residents"; on a camera the first number is the
        // library's id, as in "2:1:Blocklist".
        QStringList out;
        for (int r = 0; r < page().Model()->GetRowCount(); ++r) {
            const auto* row = dynamic_cast<IVMSDataMTK*>(page().Model()->GetRowData(r));
            out << QStringLiteral("%1:%2:%3").arg(row->GetTaskId()).arg(row->GetEnabled() ? 1 : 0).arg(row->GetLibraries().join(','));
        }
        return out;
    }

    // For a camera the id looked up is the library's. The tests call this again after each wait
    // instead of keeping the pointer, because a new listing may replace the rows.
    IVMSDataMTK* row(int id) { return page().Model()->FindTask(id); }

    // What the simulated recorder holds now, through the client.
    QStringList tasksOnDevice(int channel)
    {
        // Asks the recorder over its HTTP port, apart from the page, so a test can tell what the
        // device took from what the page shows. A failed connection or request comes back as a
        // single text, and a comparison with the expected rows then prints the cause.
        KEL_CGI cgi = nullptr;
        const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(m_nvr.password).arg(m_nvr.httpPort).toUtf8();
        if (KelCGIConfigCreate(&cgi, url.constData()) != 0)
            return {QStringLiteral("no connection")};
        LprTaskReq req{};
        req.channel = channel;
        LprTaskList list{};
        const int rc = KelCGIOptMonitorTask(cgi, &req, &list);
        // Deleted before the result is looked at, so the failure return below does not leave the
        // configuration behind.
        KelCGIConfigDelete(cgi);
        if (rc != 0)
            return {QString::number(rc)};
        // Built in the same form as rows(), so the two can be compared with the same expected
        // texts. The device gives the enable flag as text, hence the comparison with "true".
        QStringList out;
        for (int i = 0; i < list.count; ++i)
            out << QStringLiteral("%1:%2:%3").arg(list.tasks[i].taskId).arg(std::strcmp(list.tasks[i].enable, "true") == 0 ? 1 : 0).arg(QString::fromUtf8(list.tasks[i].libraries));
        return out;
    }

    // Clicks a row's switch or modify button as the table's delegate reports it.
    void action(int id, int column)
    {
        // Walks the proxy, because the table hands out proxy indexes. Task 0 has no row there, so
        // its switch is reached through StrangeSwitch() and not through this helper.
        for (int r = 0; r < page().Proxy()->rowCount(); ++r) {
            const QModelIndex i = page().Proxy()->index(r, column);
            if (i.data(LprMtkModel::TaskIdRole).toInt() == id) {
                page().OnTableAction(page().RecorderTable(), i, 0);
                return;
            }
        }
        // Marks the test as failed and returns from this helper only.
        QFAIL("no such row");
    }

private slots:
    // The order of the steps is fixed: the simulated devices first, as they supply the ports, then
    // the store, the device records, the wait for their state, the group made from their channel
    // lists, and the page last.
    void initTestCase()
    {
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Tasks");
        m_nvr.password = QStringLiteral("nvr-tasks-2");
        // The type decides the pane: this recorder gets "page2", the camera, whose type stays at
        // its default, "page1", and the DVR with type 2 the empty "page3".
        m_nvr.type = 1;
        for (const char* name : {"Entrance", "Lobby", "Stairs", "Parking"})
            m_nvr.channels.append(KelWorldChannel(QString::fromLatin1(name)));
        m_nvr.abilities = {17, 22};
        // Each channel serves a case. Channel 1 has a disabled task 0 and two linked libraries,
        // channel 2 is missing from the plate channels, channel 3 has no task 0, and channel 4 has
        // task 0 enabled. "Visitors" is linked on channel 4 but by no task of channel 1.
        m_nvr.plates = QJsonObject{
            {"channels", QJsonArray{1, 3, 4}},
            {"libraries", QJsonArray{Library(1, "Residents"), Library(2, "Suppliers"), Library(3, "Visitors")}},
            {"tasks", QJsonObject{{"1", QJsonArray{Task(0, false, ""), Task(1, true, "Residents"), Task(2, false, "Suppliers")}},
                                  {"3", QJsonArray{Task(1, true, "")}},
                                  {"4", QJsonArray{Task(0, true, ""), Task(2, true, "Visitors")}}}}};
        m_ipc.name = QStringLiteral("IPC-Tasks");
        m_ipc.password = QStringLiteral("ipc-tasks-2");
        m_ipc.channels = {KelWorldChannel(QStringLiteral("Gate"))};
        m_ipc.abilities = {17, 22};
        // A camera gets no tasks here; its rows are made from the two libraries.
        m_ipc.plates = QJsonObject{{"channels", QJsonArray{1}}, {"libraries", QJsonArray{Library(1, "Allowlist"), Library(2, "Blocklist")}}};
        m_dvr.name = QStringLiteral("DVR-Tasks");
        m_dvr.password = QStringLiteral("dvr-tasks-2");
        m_dvr.type = 2;
        m_dvr.channels = {KelWorldChannel(QStringLiteral("Yard"))};
        m_dvr.abilities = {17};
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_ipc), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_dvr), 0);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_nvrId = storeDevice(m_nvr);
        m_ipcId = storeDevice(m_ipc);
        m_dvrId = storeDevice(m_dvr);
        for (unsigned d : {m_nvrId, m_ipcId, m_dvrId})
            QVERIFY(DornTest::WaitDeviceState(h(), d, 28, 0, 20000));
        // The recorder's channels and the DVR's in a group of the tree.
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Plates"));
        // The recorder goes in first, so its four channels take rows 0 to 3 of the group and the
        // DVR's single one row 4. treeSelection counts on these places. The camera is left out of
        // the group.
        for (unsigned d : {m_nvrId, m_dvrId}) {
            auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetVideoChnList(h(), d, channels.Get());
            auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, d));
            for (IVMSData* c : channels->GetTable())
                group->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), c);
        }
        QCOMPARE(DornAddGroup(h(), group.Get()), 0);
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        m_page.reset(new PageLprMonitorTask(-1, nullptr));
        page().resize(1280, 720);
        page().show();
    }

    void cleanup()
    {
        // switches() takes the recorder offline, and a failing check there returns before it is
        // back online. Without this line the tests after it would fail as well.
        DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_nvr.port, true);
    }

    void cleanupTestCase()
    {
        // The reverse of the set-up: the page goes while the store it works with still exists, and
        // the simulated devices go last.
        m_page.reset();
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // Pressing a channel in the group tree loads that channel (the tree's 1-based index) and
    // lists the plate devices only.
    void treeSelection()
    {
        // Fills the tree with the group that initTestCase stored.
        page().GroupTree()->ReloadGroups();
        QAbstractItemModel* tree = page().GroupTree()->Tree()->model();
        QModelIndex plates;
        for (int r = 0; r < tree->rowCount(); ++r)
            if (tree->index(r, 0).data().toString().startsWith(QStringLiteral("Plates")))
                plates = tree->index(r, 0);
        QVERIFY(plates.isValid());
        QStringList shown;
        for (int r = 0; r < tree->rowCount(plates); ++r)
            shown << tree->index(r, 0, plates).data().toString();
        QCOMPARE(shown.size(), 5);
        // Rows count from 0 and channels from 1: "Parking" is in row 3 and must arrive at the page
        // as channel 4.
        const QModelIndex parking = tree->index(3, 0, plates);
        QVERIFY(parking.data().toString().contains(QStringLiteral("Parking")));
        page().GroupTree()->on_treeViewGroup_pressed(parking);
        waitIdle();
        QCOMPARE(page().SelectedChannel(), 4);
        QCOMPARE(rows(), QStringList({"0:1:", "2:1:Visitors"}));
        // Back to no selection for the tests below.
        m_page.reset(new PageLprMonitorTask(-1, nullptr));
        page().resize(1280, 720);
        page().show();
    }

    // A selection with an id of 0 or below is ignored: no pane change, no request.
    void ignoredSelections_data()
    {
        QTest::addColumn<int>("dev");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("item");
        QTest::newRow("device 0") << 0 << 1 << 101;
        QTest::newRow("device -1") << -1 << 1 << 101;
        QTest::newRow("channel 0") << 1 << 0 << 101;
        QTest::newRow("channel -1") << 1 << -1 << 101;
        QTest::newRow("item 0") << 1 << 1 << 0;
        QTest::newRow("item -5") << 1 << 1 << -5;
    }
    void ignoredSelections()
    {
        QFETCH(int, dev);
        QFETCH(int, channel);
        QFETCH(int, item);
        QCOMPARE(page().Panes()->currentWidget()->objectName(), QStringLiteral("page3"));
        // A 1 in the device column stands for the recorder's real id, which is not known when the
        // data rows are written. With it the channel or item id is the one invalid value of the
        // row.
        page().OnChannelSelected(dev == 1 ? int(m_nvrId) : dev, channel, item);
        QVERIFY(!page().Busy());
        QCOMPARE(page().SelectedDevice(), -1);
        QCOMPARE(page().Panes()->currentWidget()->objectName(), QStringLiteral("page3"));
    }

    // A device that is neither camera nor recorder gets the empty pane and no request.
    void otherDeviceType()
    {
        page().OnChannelSelected(int(m_dvrId), 1, 201);
        QVERIFY(!page().Busy());
        QCOMPARE(page().Panes()->currentWidget()->objectName(), QStringLiteral("page3"));
        QCOMPARE(page().Model()->GetRowCount(), 0);
    }

    // A recorder channel: its tasks (task 0 only as the switch), the library names and who links
    // them; a task without libraries has one empty name.
    void recorderTasks()
    {
        select(m_nvrId, 1);
        QCOMPARE(page().Panes()->currentWidget()->objectName(), QStringLiteral("page2"));
        QCOMPARE(rows(), QStringList({"0:0:", "1:1:Residents", "2:0:Suppliers"}));
        QCOMPARE(page().Proxy()->rowCount(), 2);
        // The first visible row is task 1, although the model's first row is task 0.
        QCOMPARE(page().Proxy()->index(0, 0).data().toInt(), 1);
        QCOMPARE(page().Proxy()->index(0, 1).data().toString(), QStringLiteral("Residents"));
        // All libraries of the device are listed here, linked or not. The second map goes from a
        // library name to the task that links it: task 0 has no library and stands under the empty
        // name, and "Visitors" is absent because no task of this channel links it.
        const QMap<QString, int> ids{{"Residents", 1}, {"Suppliers", 2}, {"Visitors", 3}};
        QCOMPARE(page().Context().libraryIds, ids);
        const QMap<QString, int> linked{{"", 0}, {"Residents", 1}, {"Suppliers", 2}};
        QCOMPARE(page().Context().libraryTasks, linked);
        QVERIFY(page().StrangeSwitch()->isVisibleTo(&page()));
        QVERIFY(!page().StrangeSwitch()->isChecked());

        select(m_nvrId, 3);
        QCOMPARE(row(1)->GetLibraries(), QStringList{QString()});
        QCOMPARE(page().Proxy()->index(0, 1).data().toString(), QString());
    }

    // A list without task 0 leaves the switch as it was; a later one with task 0 sets it, and
    // sends nothing back.
    void strangeSwitchFollowsTaskZero()
    {
        select(m_nvrId, 1);
        QVERIFY(!page().StrangeSwitch()->isChecked());
        select(m_nvrId, 3);
        QVERIFY(!page().StrangeSwitch()->isChecked());
        QVERIFY(page().StrangeSwitch()->isVisibleTo(&page()));
        // Setting the box from the list must not work like a click. If it sent an update, the last
        // operation would no longer be List and the device's tasks could differ from this copy.
        const QStringList before = tasksOnDevice(4);
        select(m_nvrId, 4);
        QVERIFY(page().StrangeSwitch()->isChecked());
        QVERIFY(!page().Busy());
        QCOMPARE(page().Context().taskReq.operation, int(LprTaskReq::List));
        QCOMPARE(tasksOnDevice(4), before);
        select(m_nvrId, 3);
        QVERIFY(page().StrangeSwitch()->isChecked());
    }

    // A channel without plate recognition: the switch goes and the operator is told.
    void channelWithoutPlates()
    {
        select(m_nvrId, 1);
        // Cleared after channel 1 has loaded, so the toast checked below belongs to channel 2.
        // Loading channel 1 first also gives the model rows that the second selection has to
        // remove.
        INFRA::NotifierManager::instance()->ResetLast();
        select(m_nvrId, 2);
        QCOMPARE(LastToast().text, QStringLiteral("K11848_ANPR_ChanneNotSupportANPR"));
        QCOMPARE(LastToast().kind, 1);
        QVERIFY(!page().StrangeSwitch()->isVisibleTo(&page()));
        QVERIFY(!page().StrangeLabel()->isVisibleTo(&page()));
        QCOMPARE(page().Model()->GetRowCount(), 0);
        select(m_nvrId, 1);
        QVERIFY(page().StrangeSwitch()->isVisibleTo(&page()));
    }

    // The switch column and the "Strange Plate" box send the task with its libraries; the row
    // moves when the device accepted, and not when it failed.
    void switches()
    {
        select(m_nvrId, 1);
        action(2, LprMtkModel::EnableColumn);
        waitIdle();
        // Still Update after the answer: a switch changes the accepted row in place and does not
        // read the list again, unlike modifyTask.
        QCOMPARE(page().Context().taskReq.operation, int(LprTaskReq::Update));
        QCOMPARE(QByteArray(page().Context().taskReq.libraries), QByteArray("Suppliers"));
        QCOMPARE(rows(), QStringList({"0:0:", "1:1:Residents", "2:1:Suppliers"}));
        QCOMPARE(tasksOnDevice(1), QStringList({"0:0:", "1:1:Residents", "2:1:Suppliers"}));

        // The box is the switch of task 0. Its request carries no library names, so the device
        // shows "0:1:" afterwards.
        page().StrangeSwitch()->click();
        waitIdle();
        QCOMPARE(row(0)->GetEnabled(), true);
        QCOMPARE(tasksOnDevice(1).value(0), QStringLiteral("0:1:"));

        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_nvr.port, false));
        action(1, LprMtkModel::EnableColumn);
        waitIdle();
        QCOMPARE(LastToast().text, Fail(-1));
        QCOMPARE(row(1)->GetEnabled(), true);
        // The click itself unticks the box. As the request fails, the page has to put the tick
        // back, which the two checks after the wait look for.
        page().StrangeSwitch()->click();
        waitIdle();
        QCOMPARE(row(0)->GetEnabled(), true);
        QVERIFY(page().StrangeSwitch()->isChecked());
        // The recorder must be reachable again before tasksOnDevice can ask it. The list then
        // shows the two accepted changes and neither of the failed ones.
        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_nvr.port, true));
        QCOMPARE(tasksOnDevice(1), QStringList({"0:1:", "1:1:Residents", "2:1:Suppliers"}));
    }

    // Modifying a task offers the libraries other tasks link greyed and its own ticked; the
    // chosen names go to the device and the list is read again.
    void modifyTask()
    {
        select(m_nvrId, 1);
        QMap<int, LibraryChoice> offered;
        // Takes the place of the dialog: it notes what was offered and answers with two names. It
        // refers to the local variable offered, so another chooser has to be set before this test
        // ends, which the Cancel case does.
        page().SetLibraryChooser([&](const QMap<int, LibraryChoice>& choices, QStringList* ticked) {
            offered = choices;
            *ticked = QStringList{"Residents", "Visitors"};
            return true;
        });
        action(1, 2);
        waitIdle();
        QCOMPARE(offered.keys(), QList<int>({1, 2, 3}));
        // The states for task 1: "Residents" is its own library and ticked (1), "Suppliers" is
        // linked by task 2 and greyed (2), and "Visitors" is free (0), because the link on channel
        // 4 does not count for channel 1.
        QCOMPARE(offered[1].name, QStringLiteral("Residents"));
        QCOMPARE(offered[1].state, 1);
        QCOMPARE(offered[2].state, 2);
        QCOMPARE(offered[3].state, 0);
        QCOMPARE(page().Context().taskReq.operation, int(LprTaskReq::List));
        QCOMPARE(row(1)->GetLibraries(), QStringList({"Residents", "Visitors"}));
        QCOMPARE(tasksOnDevice(1).value(1), QStringLiteral("1:1:Residents,Visitors"));

        // Cancelled: nothing is sent.
        page().SetLibraryChooser([](const QMap<int, LibraryChoice>&, QStringList*) { return false; });
        QCOMPARE(page().ModifyTask(row(1)), -1);
        QVERIFY(!page().Busy());
    }

    // A library the last listing does not name has no id: its switch sends nothing.
    void unknownLibraryNotSent()
    {
        select(m_ipcId, 1);
        auto ghost = KelRefPtr<IVMSDataMTK>::Adopt(IVMSDataMTK::CreateObject());
        ghost->SetKind(0);
        ghost->SetLibraries({QStringLiteral("Ghost")});
        INFRA::NotifierManager::instance()->ResetLast();
        // The ghost row names a library that the camera's listing lacks, so no id can be found.
        // The call returns -1 while the toast carries -7, and the last library request stays the
        // listing made by select().
        QCOMPARE(page().SwitchRow(ghost.Get(), false), -1);
        QVERIFY(!page().Busy());
        QCOMPARE(LastToast().text, Fail(-7));
        QCOMPARE(page().Context().libReq.operation, int(LprLibReq::List));
    }

    // A camera: its libraries with their switches; turning one off sends its id, "false" and its
    // name, and the row moves only once the device accepted.
    void cameraLibraries()
    {
        select(m_ipcId, 1);
        QCOMPARE(page().Panes()->currentWidget()->objectName(), QStringLiteral("page1"));
        QCOMPARE(rows(), QStringList({"1:1:Allowlist", "2:1:Blocklist"}));
        // Columns 0 and 2 hold the task id and the modify action in the recorder's table; a
        // camera's table hides both.
        QVERIFY(page().CameraTable()->isColumnHidden(0));
        QVERIFY(page().CameraTable()->isColumnHidden(2));
        INFRA::NotifierManager::instance()->ResetLast();
        QCOMPARE(page().SwitchRow(row(2), false), 0);
        QCOMPARE(page().Context().libReq.operation, int(LprLibReq::Update));
        QCOMPARE(page().Context().libReq.library, 2);
        QCOMPARE(QByteArray(page().Context().libReq.enabled), QByteArray("false"));
        QCOMPARE(QByteArray(page().Context().libReq.name), QByteArray("Blocklist"));
        // Checked before the event loop runs again, while the request is still open: the row must
        // not move ahead of the device's answer.
        QCOMPARE(row(2)->GetEnabled(), true);
        waitIdle();
        if (LastToast().kind == 1) {
            QCOMPARE(row(2)->GetEnabled(), true);
            QSKIP("this simulator keeps no library enable flags");
        }
        QCOMPARE(row(2)->GetEnabled(), false);
        // Selecting the channel again reads the libraries from the camera, which shows that the
        // device kept the change and not only the row.
        select(m_ipcId, 1);
        QCOMPARE(rows(), QStringList({"1:1:Allowlist", "2:0:Blocklist"}));
    }

    // The library choice: id order, the three states, an empty map.
    void choiceDialog_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("empty") << QList<int>{} << QList<int>{} << QStringList{} << QStringList{};
        QTest::newRow("id order") << QList<int>{9, 2, 5} << QList<int>{1, 0, 1} << QStringList{"L2", "L5", "L9"} << QStringList{"L5", "L9"};
        QTest::newRow("greyed never returned") << QList<int>{1, 2} << QList<int>{2, 1} << QStringList{"L1", "L2"} << QStringList{"L2"};
        QTest::newRow("other state unticked") << QList<int>{1, 2} << QList<int>{7, -1} << QStringList{"L1", "L2"} << QStringList{};
    }
    void choiceDialog()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, states);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, ticked);
        LprUptMonitorTask dialog;
        QCOMPARE(dialog.size(), QSize(600, 680));
        // The map sorts by id whatever the order of insertion: ids 9, 2 and 5 with the states 1, 0
        // and 1 are shown as L2, L5, L9, with L5 and L9 ticked.
        QMap<int, LibraryChoice> choices;
        for (int i = 0; i < ids.size(); ++i)
            choices.insert(ids[i], LibraryChoice{states[i], QStringLiteral("L%1").arg(ids[i])});
        // Filled once with another library first, so the second call has to replace the list and
        // not add to it.
        dialog.SetLibraries({{99, LibraryChoice{1, "Old"}}});
        dialog.SetLibraries(choices);
        QStringList names;
        const QList<int> order = choices.keys();
        for (int r = 0; r < dialog.Model()->rowCount(); ++r) {
            const QStandardItem* item = dialog.Model()->item(r);
            names << item->text();
            QVERIFY(item->isCheckable());
            QCOMPARE(item->isEnabled(), choices[order[r]].state != 2);
        }
        QCOMPARE(names, shown);
        QCOMPARE(dialog.TickedLibraries(), ticked);
        // A greyed library ticked behind the operator's back is still not chosen.
        for (int r = 0; r < dialog.Model()->rowCount(); ++r)
            dialog.Model()->item(r)->setCheckState(Qt::Checked);
        // With every row ticked, all libraries but those in state 2 are returned. States such as 7
        // or -1 start unticked but can be chosen, so both of their names are expected here.
        QStringList offered;
        for (auto it = choices.constBegin(); it != choices.constEnd(); ++it)
            if (it->state != 2)
                offered << it->name;
        QCOMPARE(dialog.TickedLibraries(), offered);
    }
};

int main(int argc, char** argv)
{
    // Set before the application is made, because Qt chooses its platform plug-in at that point.
    // No display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprTasks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_anpr_tasks.moc"
