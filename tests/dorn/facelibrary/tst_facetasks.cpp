// Face monitoring tasks: the task dialog and its list ticks, the linked-lists text, and the task
// page against the in-process device simulator (load, add, modify, switch, delete, copy).
#include "devices/DeviceTreeModel.h"
#include "devices/IVMSDataDevNode.h"
#include "smart/FaceTabWidget.h"
#include "smart/SmartPreviewWidget.h"
#include "smart/SmartPreviewWidgetForm.h"
#include "smart/SmartThreads.h"
#include "smart/face/FaceListTree.h"
#include "smart/face/PageFaceSmart.h"
#include "smart/face/FaceMonitoringTask.h"
#include "smart/face/FaceTaskDialogs.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DornDeviceTreeView.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelNetCGI/KelNetCGIFace.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "support/UiLatency.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QLabel>
#include <QtTest>

namespace {

const char* StorePassword = "face-tasks-7731";

// Lists for the checks that need no device. Their mask bits are Staff 0x1, North 0x2 and Visitors
// 0x4; Far has id 16, just past the 16 bits a task can hold. The simulated recorder has other ids:
// there Visitors is 1.
QMap<uint32_t, QString> Lists()
{
    return {{0, QStringLiteral("Staff")}, {1, QStringLiteral("North")}, {2, QStringLiteral("Visitors")}, {16, QStringLiteral("Far")}};
}

} // namespace

// Checks the task dialog on its own and the task page against a simulated recorder. One store and
// one device record last for the whole run, while init() puts the recorder back with its starting
// lists and tasks before each test. A typical test calls MakePage, then Load for a channel, then a
// slot of the page, waits until IsBusy ends, and compares the table with DeviceTasks, which asks
// the recorder directly. Dialogs are answered through the static hooks SetTaskEditor and
// SetCopyChooser, which must be cleared again because they outlive the page.
class TestFaceTasks : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Kept as a member because init() and the tree test put the same recorder back into the world,
    // with the same port and password, so that the stored device record still fits it.
    KelWorldDevice m_nvr;
    unsigned m_nvrId = 0;

    DORN_HANDLE h() const { return m_store->h; }

    // Uses httpPort, the port for CGI requests, and not the port written into the device record.
    QByteArray Url() const
    {
        return QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(m_nvr.password).arg(m_nvr.httpPort).toUtf8();
    }

    // Reads the recorder's own tasks past the page and the store, with a fresh CGI handle per
    // call, so a table that merely looks right does not pass. Channels count from 1: Lobby is 1,
    // Entrance 2, Stairs 3. When no handle can be made the request is skipped and the list comes
    // back empty.
    std::vector<FaceTaskRecord> DeviceTasks(uint32_t channel)
    {
        FaceTaskList list;
        KEL_CGI cgi = nullptr;
        if (KelCGIConfigCreate(&cgi, Url().constData()) == 0)
            KelCGIGetFaceTask(cgi, channel, &list);
        KelCGIConfigDelete(cgi);
        return list.tasks;
    }

    // Depth first over column 0, and the text must match in full. An invalid index means the row
    // is not in the tree, or not yet.
    static QModelIndex Row(QAbstractItemModel* model, const QString& text, const QModelIndex& parent = QModelIndex())
    {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            if (i.data().toString() == text)
                return i;
            const QModelIndex child = Row(model, text, i);
            if (child.isValid())
                return child;
        }
        return QModelIndex();
    }

    // The page with its tree loaded; with waitOnline, once the tree shows the channels online.
    std::unique_ptr<FaceMonitoringTask> MakePage(bool waitOnline = true)
    {
        // The page must exist before the event is dispatched, since the event is what makes it
        // load its tree.
        auto page = std::make_unique<FaceMonitoringTask>();
        page->resize(1280, 720);
        VMSAppEvent event(VMSAppEventType::CategoryReady);
        event.SetIds({VMSCategory::Device, VMSCategory::Channel});
        DornDispatcher::Dispatch(&event);
        page->show();
        QAbstractItemModel* model = page->DeviceTree()->GetTreeView()->model();
        // One clock serves both waits: the rows may take up to 20 s, and the online state may take
        // until 60 s counted from the same start, not 60 s more.
        QElapsedTimer clock;
        clock.start();
        // Stairs is the last of the recorder's three channels, so its row is taken as the sign
        // that the tree is filled.
        while (!Row(model, QStringLiteral("Stairs")).isValid() && clock.elapsed() < 20000)
            QTest::qWait(50);
        // Each test puts the device back into the world, so the tree may load while the store
        // still has it offline; the store's change notices then bring the channels online. On
        // a machine loaded past its cores a heartbeat may also miss and the device read
        // offline for a moment: the device link then finds it again.
        while (waitOnline && !ShownOnline(*page, QStringLiteral("Lobby")) && clock.elapsed() < 60000)
            QTest::qWait(50);
        // The page is handed back after a timeout too. A Load on it then answers -98 and logs what
        // tree and store say, which explains more than a failure here would.
        return page;
    }

    // The channel's state in the page's tree (2 online, 1 offline), -1 without its row.
    static int ShownState(FaceMonitoringTask& page, const QString& channel)
    {
        const QModelIndex row = Row(page.DeviceTree()->GetTreeView()->model(), channel);
        // Both a missing row and a row without a node end as -1, so callers can poll this while
        // the tree is still loading.
        IVMSDataDevNode* node = row.isValid() ? page.DeviceTree()->GetTreeView()->GetModel()->NodeFromIndex(row) : nullptr;
        return node ? IVMSDataDevNode::GetVMSDataStatus(node->GetData()) : -1;
    }

    static bool ShownOnline(FaceMonitoringTask& page, const QString& channel) { return ShownState(page, channel) == 2; }

    // Double-clicks a row and returns the code carried by LoadFinished, 0 for a load that worked.
    // The helper adds two codes of its own: -98 when the tree does not show the channel online,
    // and -99 when no signal came within 20 s.
    static int Load(FaceMonitoringTask& page, const QString& channel)
    {
        QSignalSpy done(&page, &FaceMonitoringTask::LoadFinished);
        QAbstractItemModel* model = page.DeviceTree()->GetTreeView()->model();
        // An empty name stands for the device row.
        const QModelIndex row = channel.isEmpty() ? model->index(0, 0) : Row(model, channel);
        // A channel the tree does not show online is told apart from a device that failed to
        // answer (-98 against the page's -1).
        if (!channel.isEmpty() && !ShownOnline(page, channel)) {
            // What the tree and the store say, for a tree that stays behind the store.
            const QModelIndex r = Row(model, channel);
            IVMSDataDevNode* node = r.isValid() ? page.DeviceTree()->GetTreeView()->GetModel()->NodeFromIndex(r) : nullptr;
            auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            // Asks the store itself, so the warning shows whether the device is offline there too
            // or just the tree lags behind.
            DornBatchGetDev(CVMSApplication::GetInstance()->GetServerHandle(), devices.Get());
            QStringList stored;
            for (int i = 0; i < devices->GetCount(); ++i)
                if (auto* d = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(i)))
                    stored << QStringLiteral("%1 online %2").arg(d->GetName()).arg(d->IsOnline());
            qWarning("channel %s shows state %d in the tree; the store: %s", qPrintable(channel),
                     node ? IVMSDataDevNode::GetVMSDataStatus(node->GetData()) : -1, qPrintable(stored.join(QStringLiteral(", "))));
            return -98;
        }
        // A real double-click also makes the row current, so the current index is set before the
        // slot is called.
        page.DeviceTree()->GetTreeView()->setCurrentIndex(row);
        page.on_treeViewDoubleClicked(row);
        // The signal may already have been sent inside the slot, as the spy was made before it.
        // wait() counts new signals alone, so waiting without the isEmpty test would then run into
        // the timeout.
        if (done.isEmpty() && !done.wait(20000))
            return -99;
        return done.takeFirst().at(0).toInt();
    }

    // Columns used by the tests: 1 name, 2 threshold, 3 names of the linked lists, 4 type, 6 the
    // enable switch, 7 the row's actions. An index outside the table gives an empty text.
    static QString Cell(FaceMonitoringTask& page, int row, int column)
    {
        return page.Model()->index(row, column).data().toString();
    }

    // Adds a task through the page's own button with the dialog filled in by fill.
    static void AddThroughDialog(FaceMonitoringTask& page, const std::function<void(AddFaceTask&)>& fill)
    {
        // Stands in for the user: fill sets the fields and true means confirmed. The lambda holds
        // fill by reference and is taken out right after the click, so the page has to call it
        // inside on_btnAdd_clicked and not later.
        FaceMonitoringTask::SetTaskEditor([&](AddFaceTask& dialog) {
            fill(dialog);
            return true;
        });
        QSignalSpy done(&page, &FaceMonitoringTask::LoadFinished);
        page.on_btnAdd_clicked();
        FaceMonitoringTask::SetTaskEditor(nullptr);
        // The add's answer, then the channel loaded again after a stored task.
        QTRY_VERIFY_WITH_TIMEOUT(!page.IsBusy(), 20000);
    }

    // Looks under the first top-level item, the device, for an exact name. An unknown name changes
    // nothing and reports nothing, so a misspelt list shows up later as a wrong mask or as the
    // dialog's warning.
    static void TickList(AddFaceTask& dialog, const QString& name)
    {
        QTreeWidgetItem* device = dialog.Tree()->topLevelItem(0);
        for (int c = 0; c < device->childCount(); ++c)
            if (device->child(c)->text(0) == name)
                device->child(c)->setCheckState(0, Qt::Checked);
    }

private slots:
    void initTestCase()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        // A message box left open would hold the test, as nobody clicks it away; LastText() still
        // gives its text afterwards.
        INFRA::MessageBox::SetAutoCloseMs(50);
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        // Makes the store look for a lost device again after 200 ms, since init() takes the
        // recorder away and puts it back for each test.
        DornTest::SetDeviceRecheckInterval(200);
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Lobby");
        m_nvr.port = DeviceWorldTest::FreePort();
        m_nvr.password = QStringLiteral("tasks-secret-1");
        m_nvr.type = 1;
        m_nvr.abilities = {0, 20, 25, 26, 27};
        for (const char* name : {"Lobby", "Entrance", "Stairs"})
            m_nvr.channels << KelWorldChannel(QString::fromLatin1(name));
        // The recorder listens before its record is stored below, so the first connection attempt
        // can succeed.
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_nvr.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_nvr.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_nvr.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        // Read after DornCreateData, from the object that was passed to it; the tree test needs
        // the id to wait for the device to go away.
        m_nvrId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), m_nvrId, 28, 0, 20000));
        // The store's change notices reach the pages as in the program.
        QCOMPARE(CVMSApplication::GetInstance()->LoadMeta(), 0);
    }

    void cleanupTestCase()
    {
        // The store is null when initTestCase failed before making it, and h() may not be called
        // then.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            // The store is detached first, then the event loop runs for 20 ms so that what is
            // already queued is delivered while the handle still works. Only after that do the
            // handle and the store go.
            DornAttachServer(h(), nullptr);
            QTest::qWait(20);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    // Every test starts from the world's lists and tasks.
    void init()
    {
        // Clear drops the recorder with whatever the last test changed, and AddDevice starts it
        // anew on the same port. The store sees this as a short outage, which is why MakePage
        // waits for the channels to come online.
        DeviceWorldTest::Clear();
        // Channel 1, Lobby, starts with one task linked to list 0 (mask 1 is bit 0), while
        // Entrance and Stairs have none. Row counts and ids in the tests below rest on this, and
        // maxTasks 8 is the limit that addPastTheMaximum runs into.
        m_nvr.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 45]},
                {"id": 1, "name": "Visitors", "persons": [46, 48], "dynamic": true}],
                "maxTasks": 8,
                "tasks": {"1": [{"name": "Staff watch", "threshold": 80, "type": 0, "enable": true, "mask": 1}]}})")
                          .object();
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        INFRA::MessageBox::SetAutoCloseMs(50);
    }

    // The names of bits 0-15 joined by ", "; an id without a list gives an empty name.
    void listsText_data()
    {
        QTest::addColumn<uint>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0u << QString();
        // 0x5 is bits 0 and 2. 0xA is bits 1 and 3, and as no list has id 3, its empty name leaves
        // the trailing ", ". In 0xFFFF0002 bit 1 alone counts: bit 16 is set and Far does exist,
        // yet it stays out of the text.
        QTest::newRow("two") << 0x5u << QStringLiteral("Staff, Visitors");
        QTest::newRow("missing id after a name") << 0xAu << QStringLiteral("North, ");
        QTest::newRow("bit 16 and up left out") << 0xFFFF0002u << QStringLiteral("North");
    }
    void listsText()
    {
        QFETCH(uint, mask);
        QFETCH(QString, text);
        QCOMPARE(IVMSDataMonitoringTask::ListsText(mask, Lists()), text);
    }

    // The dialog shows a record and writes its fields back; the slider and the spin box follow
    // each other; list 16 is offered unticked and never enters the mask.
    void taskDialog()
    {
        // The argument picks the title: 1 for changing a task, 0 for a new one, as the next test
        // shows.
        AddFaceTask dialog(1);
        // No translator is installed in this program, so texts come back as their keys. The same
        // holds for the other K... strings compared below.
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K5302_ModifyMonitorMission"));
        FaceTaskRecord record;
        // The dialog has no field for id and block.w0. They are set to odd values so that the
        // checks after GetTask can show that writing back leaves them alone.
        record.id = 9;
        record.name = "Night";
        record.type = 2;
        record.threshold = 40;
        record.enable = true;
        record.block.w0 = 77;
        dialog.SetTask(record);
        // 0x10004 has bits 2 and 16 set. Visitors (id 2) comes up ticked, while Far (id 16) does
        // not, although its bit is set.
        dialog.SetFaceLists(QStringLiteral("NVR"), Lists(), 0x10004);
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cbType"))->currentText(), QStringLiteral("K9717_ANPR_All"));
        QTreeWidgetItem* device = dialog.Tree()->topLevelItem(0);
        // The children follow the map's ascending ids 0, 1, 2, 16, so child 3 is Far and not a
        // list with id 3.
        QCOMPARE(device->childCount(), 4);
        QCOMPARE(device->child(2)->checkState(0), Qt::Checked);  // Visitors, id 2
        QCOMPARE(device->child(3)->checkState(0), Qt::Unchecked); // Far, id 16
        // One of four lists is ticked, so the device row is neither on nor off.
        QCOMPARE(device->checkState(0), Qt::PartiallyChecked);
        dialog.findChild<QSlider*>(QStringLiteral("sliderThreshold"))->setValue(73);
        QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxThreshold"))->value(), 73);
        // Ticking the device ticks its children, Far included. The mask read back is still 0x7,
        // that is 1 + 2 + 4 for ids 0 to 2, because id 16 has no bit in it.
        device->setCheckState(0, Qt::Checked);
        QCOMPARE(device->child(3)->checkState(0), Qt::Checked);
        dialog.GetTask(&record);
        QCOMPARE(record.threshold, 73);
        QCOMPARE(record.listMask, 0x7u);
        QCOMPARE(record.type, 2);
        QCOMPARE(record.id, 9u);
        QCOMPARE(record.block.w0, 77u);
        QCOMPARE(record.name, std::string("Night"));
        // The other direction, from spin box to slider. It comes after GetTask so that the
        // threshold compared above is the slider's 73.
        dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxThreshold"))->setValue(12);
        QCOMPARE(dialog.findChild<QSlider*>(QStringLiteral("sliderThreshold"))->value(), 12);
    }

    // Confirming with no list ticked warns and keeps the dialog open; an empty name is taken.
    void taskDialogNeedsAList()
    {
        AddFaceTask dialog(0);
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K9593_ANPR_TaskConfig"));
        // Mask 0 means that no list is ticked to begin with, which is the case the first OnConfirm
        // has to turn down.
        dialog.SetFaceLists(QStringLiteral("NVR"), Lists(), 0);
        QSignalSpy closed(&dialog, &INFRA::FrameLessDialog::SigClosed);
        dialog.show();
        dialog.OnConfirm();
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K10194_AtleastOneFaceLibrary"));
        QVERIFY(dialog.isVisible());
        // One ticked list is enough. The task name was not set at all, and the second OnConfirm
        // still closes the dialog with result 1.
        TickList(dialog, QStringLiteral("North"));
        dialog.OnConfirm();
        QCOMPARE(dialog.result(), 1);
    }

    // A channel loads its tasks with the names of their lists.
    void loadChannel()
    {
        auto page = MakePage();
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), 0);
        QCOMPARE(page->Model()->GetRowCount(), 1);
        QCOMPARE(Cell(*page, 0, 1), QStringLiteral("Staff watch"));
        QCOMPARE(Cell(*page, 0, 2), QStringLiteral("80"));
        QCOMPARE(Cell(*page, 0, 3), QStringLiteral("Staff"));
        QCOMPARE(Cell(*page, 0, 4), QStringLiteral("K9595_ANPR_Match"));
        // Column 6 holds a bool and not a text, so it is read from the model directly instead of
        // through Cell.
        QCOMPARE(page->Model()->index(0, 6).data().toBool(), true);
        // A finished load is enough for adding a task; deleting also needs a ticked row, and none
        // is ticked yet.
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
    }

    // The table is not paged: the paging bar is there, hidden, in its order, and its controls
    // leave the loaded tasks as they are.
    void hiddenPagingBar()
    {
        auto page = MakePage();
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), 0);
        auto* bar = page->findChild<QWidget*>(QStringLiteral("widget_bottom"));
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        QStringList order;
        // Walks the layout's items in order and skips those without a widget, such as spacers, so
        // the names compared are the controls from left to right.
        for (int i = 0; i < bar->layout()->count(); ++i)
            if (QWidget* w = bar->layout()->itemAt(i)->widget())
                order << w->objectName();
        QCOMPARE(order, (QStringList{"label_TotalCount", "btnPrePage", "label_CurrentPage", "btnNextPage", "cbBox_PerPageNum",
                                     "label_goto", "lineEdit_PageNum", "label_page"}));
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("label_CurrentPage"))->text(), QStringLiteral("1"));
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("label_TotalCount"))->text(), QStringLiteral("K0446_Total"));
        auto* perPage = bar->findChild<QComboBox*>(QStringLiteral("cbBox_PerPageNum"));
        // Entry i reads i + 1, so the 14 entries run from "1per page" to "14per page". They carry
        // no user data.
        QCOMPARE(perPage->count(), 14);
        QCOMPARE(perPage->itemText(0), QStringLiteral("1per page"));
        QCOMPARE(perPage->itemText(13), QStringLiteral("14per page"));
        QVERIFY(!perPage->itemData(5).isValid());
        auto* entry = bar->findChild<QLineEdit*>(QStringLiteral("lineEdit_PageNum"));
        // The letter is refused while the digit stays, so "2a" leaves "2" in the field.
        QTest::keyClicks(entry, QStringLiteral("2a"));
        QCOMPARE(entry->text(), QStringLiteral("2"));
        perPage->setCurrentIndex(9);
        bar->findChild<QToolButton*>(QStringLiteral("btnNextPage"))->click();
        bar->findChild<QToolButton*>(QStringLiteral("btnPrePage"))->click();
        QTest::keyClick(entry, Qt::Key_Return);
        // Gives anything the controls might have queued 50 ms to run, so that the row check
        // afterwards would notice a reload or a cut table.
        QTest::qWait(50);
        QCOMPARE(page->Model()->GetRowCount(), 1);
        QCOMPARE(Cell(*page, 0, 1), QStringLiteral("Staff watch"));
    }

    // A channel without tasks is a successful load: its first task can be added.
    void firstTaskOfAChannel()
    {
        auto page = MakePage();
        // An empty answer must count as 0, a good load. If it were treated as a failure, the add
        // button would stay off and the channel could never get its first task.
        QCOMPARE(Load(*page, QStringLiteral("Stairs")), 0);
        QCOMPARE(page->Model()->GetRowCount(), 0);
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());
        AddThroughDialog(*page, [](AddFaceTask& d) {
            d.findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"))->setText(QStringLiteral("Stairs watch"));
            // On the recorder Staff is list 0 and Visitors list 1, so the mask becomes 3 and
            // column 3 shows both names.
            TickList(d, QStringLiteral("Staff"));
            TickList(d, QStringLiteral("Visitors"));
        });
        QCOMPARE(page->Model()->GetRowCount(), 1);
        QCOMPARE(Cell(*page, 0, 3), QStringLiteral("Staff, Visitors"));
        QCOMPARE(int(DeviceTasks(3).size()), 1);
        // The recorder gives out the id; the first task of an empty channel gets 1.
        QCOMPARE(DeviceTasks(3).at(0).id, 1u);
    }

    // The tree follows the store while the device goes away and comes back: a page opened
    // while the device is offline shows its channels online once the device is found again,
    // and offline once it is gone.
    void treeFollowsTheDeviceAwayAndBack()
    {
        // Taking the recorder out of the world is not enough: the page must be made after the
        // store has noticed, or its tree would load with the channels still online.
        DeviceWorldTest::Clear();
        QVERIFY(DornTest::WaitDeviceState(h(), m_nvrId, 29, KelDeviceError::Unreachable, 20000));
        // False skips the wait for online channels, which would otherwise run until its 60 s limit
        // here.
        auto page = MakePage(false);
        QCOMPARE(ShownState(*page, QStringLiteral("Lobby")), 1);
        // The code comes from the Load helper, which does not send the double-click for an offline
        // channel.
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), -98);

        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        // Up to 30 s for the store to find the recorder again and for its notice to reach the
        // tree. Stairs gets just 5 s more, since it belongs to the same device and should follow
        // at once.
        QTRY_COMPARE_WITH_TIMEOUT(ShownState(*page, QStringLiteral("Lobby")), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(ShownState(*page, QStringLiteral("Stairs")), 2, 5000);
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), 0);
        QCOMPARE(page->Model()->GetRowCount(), 1);

        DeviceWorldTest::Clear();
        QTRY_COMPARE_WITH_TIMEOUT(ShownState(*page, QStringLiteral("Lobby")), 1, 30000);
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
    }

    // A device node loads nothing.
    void deviceNodeLoadsNothing()
    {
        auto page = MakePage();
        // The empty name picks the top row, the device. Here -1 is the page's own answer, sent
        // through LoadFinished, and the add button stays off because no channel is chosen.
        QCOMPARE(Load(*page, QString()), -1);
        QCOMPARE(page->Model()->GetRowCount(), 0);
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());
    }

    // Past the channel's maximum the device refuses and the table stays.
    void addPastTheMaximum()
    {
        auto page = MakePage();
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), 0);
        // One task is there from init(), so seven more make 8, the recorder's maxTasks. No name is
        // set, as the dialog accepts an empty one. The ninth add is the one that gets refused.
        for (int i = 0; i < 7; ++i)
            AddThroughDialog(*page, [](AddFaceTask& d) { TickList(d, QStringLiteral("Staff")); });
        QCOMPARE(page->Model()->GetRowCount(), 8);
        AddThroughDialog(*page, [](AddFaceTask& d) { TickList(d, QStringLiteral("Staff")); });
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K9993_ComparisonTaskSupperLimit"));
        QCOMPARE(page->Model()->GetRowCount(), 8);

        // Ticked rows 2, 5 and 7 go as the ids of rows 7, 5 and 2, one request.
        QList<uint32_t> ids;
        // The ids are read before the delete, because afterwards the rows are gone or have moved
        // up.
        for (int r : {2, 5, 7}) {
            page->Model()->SetRowChecked(r, true);
            ids << static_cast<IVMSDataMonitoringTask*>(page->Model()->GetRowData(r))->TaskId();
        }
        // Setting the ticks through the model does not stand in for this slot; it is called by
        // hand so that the delete button follows the ticks before it is checked.
        page->OnsigItemCheckStateChange();
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
        page->on_btnDelete_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(page->Model()->GetRowCount(), 5);
        QList<uint32_t> left;
        // The table shows 8 - 3 = 5 rows, but that alone would not tell which tasks went. The
        // recorder is asked for the ids that are left, and none of the ticked ones may be among
        // them.
        for (const FaceTaskRecord& t : DeviceTasks(1))
            left << t.id;
        for (uint32_t id : ids)
            QVERIFY(!left.contains(id));
        QCOMPARE(left.size(), 5);
    }

    // Modify keeps what the client does not read; the switch goes to the device, and a refused
    // switch goes back with a message.
    void modifyAndSwitch()
    {
        auto page = MakePage();
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), 0);
        // The dialog opens with Staff already ticked from the task. Adding Visitors turns mask 1
        // into 1 + 2 = 3, which shows that existing ticks survive a change.
        FaceMonitoringTask::SetTaskEditor([](AddFaceTask& d) {
            d.findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"))->setText(QStringLiteral("Renamed"));
            TickList(d, QStringLiteral("Visitors"));
            return true;
        });
        // Column 7 holds the row's actions; the last argument chooses one: 0 opens the dialog for
        // the task, 1 deletes it.
        page->OnTableAction(page->Table(), page->Model()->index(0, 7), 0);
        FaceMonitoringTask::SetTaskEditor(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(Cell(*page, 0, 1), QStringLiteral("Renamed"));
        QCOMPARE(Cell(*page, 0, 3), QStringLiteral("Staff, Visitors"));
        QCOMPARE(DeviceTasks(1).at(0).name, std::string("Renamed"));
        QCOMPARE(DeviceTasks(1).at(0).listMask, 3u);

        // Taken after the modify has finished, because the table is filled again then and an index
        // from before should not be used.
        const QModelIndex cell = page->Model()->index(0, 6);
        // The model changes first and the slot is told afterwards, so the page finds the wanted
        // new state in the cell when it builds its request.
        page->Model()->setData(cell, false, Qt::DisplayRole);
        page->OnEnableStatusChanged(cell);
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(DeviceTasks(1).at(0).enable, false);

        // The task is gone on the device: the switch is refused.
        KEL_CGI cgi = nullptr;
        // Deletes the task behind the page's back with a direct request. The table is not loaded
        // again and still has the row, so the next switch asks for a task the recorder no longer
        // knows.
        QCOMPARE(KelCGIConfigCreate(&cgi, Url().constData()), 0);
        QCOMPARE(KelCGIDeleteFaceTask(cgi, 1, {DeviceTasks(1).at(0).id}), 0);
        KelCGIConfigDelete(cgi);
        page->Model()->setData(cell, true, Qt::DisplayRole);
        page->OnEnableStatusChanged(cell);
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        // The cell was set to true just above; it reads false again because the refused request
        // put the old state back.
        QCOMPARE(page->Model()->index(0, 6).data().toBool(), false);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K9709_ANPR_Failed"));
    }

    // Page 110 opens on the real-time tab; the real-time tab runs in the compare layout with
    // its mode buttons hidden, and its strip folds and unfolds.
    void facePage()
    {
        FaceTabWidget page(110);
        QCOMPARE(page.GetId(), 110);
        QCOMPARE(page.Tabs()->count(), 3);
        QCOMPARE(page.Tabs()->currentIndex(), 0);
        QCOMPARE(page.Tabs()->tabText(0), QStringLiteral("K9225_ANPR_Realtime"));
        QCOMPARE(page.Tabs()->tabText(1), QStringLiteral("K6842_FaceDatabase"));
        QCOMPARE(page.Tabs()->tabText(2), QStringLiteral("K9968_MonitoringTask"));
        PageFaceSmart* realtime = page.Realtime();
        QCOMPARE(realtime->LayoutMode(), 1);
        QVERIFY(realtime->CompareEnabled());
        QVERIFY(realtime->ComparePanel());
        QCOMPARE(realtime->GetTypeMask() & 1u, 1u);
        page.resize(1280, 720);
        // isVisible() is false for the children of a window that is not shown. Without this the
        // two checks for hidden buttons would pass for the wrong reason.
        page.show();
        Ui_SmartPreviewWidget* ui = realtime->GetPreview()->GetUi();
        QVERIFY(!ui->btnFaceSnapshot->isVisible());
        QVERIFY(!ui->btnFaceCompare->isVisible());
        QVERIFY(ui->btnSnapshotAll->isVisible());
        FaceSnapPanel* strip = realtime->SnapPanel();
        QVERIFY(strip->GetSnapArea()->isVisible());
        strip->OnBtnHideOrShowClick();
        QVERIFY(strip->IsCollapsed());
        QVERIFY(!strip->GetSnapArea()->isVisible());
        // The button must stay visible while the strip is folded, as it is the way to unfold it.
        QVERIFY(strip->HideOrShowButton()->isVisible());
        strip->OnBtnHideOrShowClick();
        QVERIFY(strip->GetSnapArea()->isVisible());

        // The snapshot layout has no compare column and takes no comparison.
        realtime->ShowSnapshotLayout();
        QCOMPARE(realtime->LayoutMode(), 0);
        QVERIFY(!realtime->CompareEnabled());
        QVERIFY(!realtime->ComparePanel());
        realtime->ShowCompareLayout();
        QVERIFY(realtime->CompareEnabled());
    }

    // A face frame becomes a compare record only with its snapshot, its library picture and its
    // face block, and only while the compare column is attached.
    void compareRecords_data()
    {
        QTest::addColumn<bool>("scene");
        QTest::addColumn<bool>("library");
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("compareLayout");
        QTest::addColumn<int>("records");
        // The first row has everything and gives one record. The following rows take away one
        // condition at a time, so a failure names the condition that is not looked at.
        QTest::newRow("whole") << true << true << true << true << 1;
        QTest::newRow("no library picture") << true << false << true << true << 0;
        QTest::newRow("no snapshot") << false << true << true << true << 0;
        QTest::newRow("no face block") << true << true << false << true << 0;
        QTest::newRow("snapshot layout") << true << true << true << false << 0;
    }
    void compareRecords()
    {
        QFETCH(bool, scene);
        QFETCH(bool, library);
        QFETCH(bool, block);
        QFETCH(bool, compareLayout);
        QFETCH(int, records);
        // The page starts in the compare layout, so a switch is needed just for the row that tests
        // the snapshot layout.
        PageFaceSmart page(118);
        if (!compareLayout)
            page.ShowSnapshotLayout();
        // Makes a new packet per call, so snapshot and library picture do not share one. The 6
        // bytes are FF D8 and the four letters "jpeg": enough to be present, though not a picture
        // that can be decoded.
        auto packet = [] {
            auto* p = new CPacket;
            p->SetData(QByteArray("\xFF\xD8jpeg", 6));
            return p;
        };
        IKelSmartFrame frame;
        if (scene)
            frame.SetScene(packet());
        if (library)
            frame.SetCompare(packet());
        if (block) {
            QByteArray info(512, '\0');
            // Replaces 4 bytes with 4 bytes, so the block keeps its length of 512.
            info.replace(60, 4, "Anna");
            frame.SetFrameFaceInfo(info);
        }
        SmartStreamInfo stream;
        stream.channelLabel = QStringLiteral("Lobby_NVR-Lobby");
        // Frame and stream live on this function's stack, and the record count is read right after
        // the call returns.
        page.OnFaceFrameDone(&frame, &stream);
        // Without a compare thread there is nothing that could hold a record, so a null pointer
        // counts as 0.
        QCOMPARE(page.CompareThread() ? page.CompareThread()->Count() : 0, records);
    }

    // Task changes on a recorder that stopped answering: the UI thread goes on while the device
    // holds the request, the page is off meanwhile, and the table follows once it answers.
    void changesWaitOffTheUiThread_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("add") << "add";
        QTest::newRow("modify") << "modify";
        QTest::newRow("switch") << "switch";
        QTest::newRow("delete row") << "delete row";
        QTest::newRow("delete ticked") << "delete ticked";
        QTest::newRow("copy") << "copy";
    }

    void changesWaitOffTheUiThread()
    {
        QFETCH(QString, change);
        // The hold works on this CGI path, which task requests go through. Lobby is therefore
        // loaded before the hold begins; otherwise the load itself could get stuck.
        const QByteArray path("/cgi-bin/facetask");
        // A failing check leaves the function early. The guard then lets the recorder answer
        // again, so the held path does not spoil the tests that follow.
        auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false); });
        auto page = MakePage();
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), 0);
        QCOMPARE(page->Model()->GetRowCount(), 1);
        // Used by both "add" and "modify". Visitors is ticked so that a new task has the one list
        // the dialog insists on.
        FaceMonitoringTask::SetTaskEditor([](AddFaceTask& d) {
            d.findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"))->setText(QStringLiteral("Held"));
            TickList(d, QStringLiteral("Visitors"));
            return true;
        });
        FaceMonitoringTask::SetCopyChooser([](TaskCopyTo& dialog) {
            QStandardItemModel* model = dialog.Tree()->itemModel();
            const QModelIndex entrance = Row(model, QStringLiteral("Entrance"));
            if (entrance.isValid())
                model->itemFromIndex(entrance)->setCheckState(Qt::Checked);
            // False stands for a cancelled dialog, so if the Entrance row is missing nothing is
            // copied and the test stops at the wait for the held request.
            return entrance.isValid();
        });
        // The hooks are static and would reach into later tests, so they are cleared on every way
        // out, failed checks included.
        auto hooks = qScopeGuard([] {
            FaceMonitoringTask::SetTaskEditor(nullptr);
            FaceMonitoringTask::SetCopyChooser(nullptr);
        });
        // "delete ticked" and "copy" work on ticked rows; the other changes name their row
        // themselves.
        page->Model()->SetRowChecked(0, true);
        page->OnsigItemCheckStateChange();
        const QModelIndex cell = page->Model()->index(0, 6);
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, true));
        UiLatencyProbe probe;
        // Started before the change is triggered, so that a slot which waits for the recorder
        // itself is measured too.
        probe.Start();
        if (change == "add") {
            page->on_btnAdd_clicked();
        } else if (change == "modify") {
            page->OnTableAction(page->Table(), page->Model()->index(0, 7), 0);
        } else if (change == "switch") {
            page->Model()->setData(cell, false, Qt::DisplayRole);
            page->OnEnableStatusChanged(cell);
        } else if (change == "delete row") {
            page->OnTableAction(page->Table(), page->Model()->index(0, 7), 1);
        } else if (change == "delete ticked") {
            page->on_btnDelete_clicked();
        } else {
            page->on_btnCopyTo_clicked();
        }
        // Waits until the request has arrived at the recorder and is held there. Before that, a
        // quick UI thread would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0, 30000);
        const qint64 worst = probe.Stop();
        // The probe reports the longest stall in ms. A change that waited on the UI thread would
        // last as long as the hold and go far past 200.
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(page->IsBusy());
        QVERIFY(!page->isEnabled());
        // Nothing of the answer shows before it comes.
        QCOMPARE(page->Model()->GetRowCount(), 1);
        // Count and name are compared, not the switch cell, because the "switch" case has already
        // changed that cell itself.
        QCOMPARE(Cell(*page, 0, 1), QStringLiteral("Staff watch"));
        // The guard is switched off and the hold is lifted in a checked call instead, so a failure
        // to release is reported here and not as a timeout later.
        release.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 30000);
        QVERIFY(page->isEnabled());
        // Lobby began with one task: adding makes 2, and both ways of deleting leave 0. The copy
        // goes to Entrance, channel 2, which had none, so it ends with 1. Table and recorder are
        // both asked where the change touches the loaded channel.
        if (change == "add") {
            QCOMPARE(page->Model()->GetRowCount(), 2);
            QCOMPARE(int(DeviceTasks(1).size()), 2);
        } else if (change == "modify") {
            QCOMPARE(Cell(*page, 0, 1), QStringLiteral("Held"));
            QCOMPARE(DeviceTasks(1).at(0).name, std::string("Held"));
        } else if (change == "switch") {
            QCOMPARE(DeviceTasks(1).at(0).enable, false);
        } else if (change.startsWith("delete")) {
            QCOMPARE(page->Model()->GetRowCount(), 0);
            QVERIFY(DeviceTasks(1).empty());
        } else {
            QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K0646_SaveSuccess"));
            QCOMPARE(int(DeviceTasks(2).size()), 1);
        }
    }

    // Copy sends the ticked tasks to the ticked channels; the row delete takes one task.
    void copyAndDeleteRow()
    {
        auto page = MakePage();
        QCOMPARE(Load(*page, QStringLiteral("Lobby")), 0);
        page->Model()->SetRowChecked(0, true);
        // Returning false cancels the copy, so a missing Entrance row ends in a failed check below
        // instead of a copy to nowhere.
        FaceMonitoringTask::SetCopyChooser([](TaskCopyTo& dialog) {
            QStandardItemModel* model = dialog.Tree()->itemModel();
            const QModelIndex entrance = Row(model, QStringLiteral("Entrance"));
            if (!entrance.isValid())
                return false;
            model->itemFromIndex(entrance)->setCheckState(Qt::Checked);
            return true;
        });
        page->on_btnCopyTo_clicked();
        // Cleared right after the click, so the page has to ask the chooser inside the slot; the
        // requests themselves are waited for afterwards.
        FaceMonitoringTask::SetCopyChooser(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K0646_SaveSuccess"));
        QCOMPARE(int(DeviceTasks(2).size()), 1);
        QCOMPARE(DeviceTasks(2).at(0).name, std::string("Staff watch"));

        // Action 1 deletes the task of the row it is called for. The copy in Entrance is a task of
        // its own on another channel, so the delete here is checked against channel 1.
        page->OnTableAction(page->Table(), page->Model()->index(0, 7), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(page->Model()->GetRowCount(), 0);
        QVERIFY(DeviceTasks(1).empty());
    }
};

int main(int argc, char** argv)
{
    // The platform is chosen while the application is constructed, so the default has to be in
    // place before. A value set from outside is kept, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Made after the application, which widgets and event loop need, and gone before it. The
    // returned value is the number of failed checks, so 0 means success.
    TestFaceTasks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_facetasks.moc"
