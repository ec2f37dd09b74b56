// The cruise pages over an embedded store: the channel panel's drops, rights and drawing, the task
// editor's names, limits, moves, save and close guard, the plan tiles and the add-task dialog,
// the plan page (trees, plan limit and names, renames, select-all, tiles), the cruise drag
// message and the cruise queue; screenshots of page 103, the editor and the add-task dialog.

#include "support/ShotDir.h"
#include "../ShippedPictures.h"
#include "../TextsWhole.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "cruise/AddTaskDlg.h"
#include "cruise/AddTaskItem.h"
#include "cruise/CruiseDragDropMSg.h"
#include "cruise/CruiseTreeView.h"
#include "cruise/DornGroupTreeViewCruise.h"
#include "cruise/MonitorProjectDlg.h"
#include "cruise/CruizeQuene.h"
#include "cruise/CruizeTaskPanel.h"
#include "cruise/MonitorTaskDlg.h"
#include "cruise/PageMonitorProject.h"
#include "cruise/TaskWidgetItem.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/FlowLayout.h>
#include <SightInfra/VMSCruiseTreeModel.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

namespace {

const char* const Password = "Cruise-Pages-Phrase5";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// The notifier is one object for the whole process, so this is the latest notice from any widget
// or earlier test. A test that expects silence has to call Mark first.
INFRA::NotifierManager::Notice LastNotice()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

// Puts a known notice in front. If title or text still read "mark" after an action, that action
// raised no notice of its own. The kind is 0, while the failure notices checked in this suite have
// kind 1.
void Mark()
{
    INFRA::NotifierManager::instance()->notify(QStringLiteral("mark"), QStringLiteral("mark"), 0);
}

// One entry of a right's channel list: kind 1, with the channel id in a and the group id in b.
// panelRights builds the limited rights of its operator from these.
__AolAct ChannelAct(unsigned channel, unsigned group)
{
    __AolAct a;
    a.kind = 1;
    a.a = channel;
    a.b = group;
    return a;
}

// Builds the text that a drag would deliver to CruizeTaskPanel::OnDropGridData. The tests use
// source 0 for whole groups, 1 for single items of the group given in group, and 5 for saved
// views. Flag 1 makes a drop toggle; with 0 it just adds.
QString Json(int source, const QList<unsigned>& ids, unsigned group = 0, unsigned flags = 0)
{
    auto* msg = new PreviewDragDropMSg;
    msg->SetSourceType(source);
    msg->SetIDs(ids);
    msg->SetGroupId(group);
    msg->SetFlags(flags);
    const QString json = QString::fromStdString(msg->ToJsonString());
    // The message is reference counted, so it is given up with Release and not with delete. The
    // text has been copied out before that.
    msg->Release();
    return json;
}

// Channel ids of a task's window, in array order.
QList<unsigned> WindowChannels(IVMSDataCruiseTask* task, int window)
{
    QList<unsigned> out;
    // A task keeps one flat channel list for all its windows. The order inside a window is simply
    // the order in which its channels appear in that list, and the move tests depend on this.
    for (IVMSData* d : task->GetChans()->GetTable())
        if (auto* c = VMSDataCast<IVMSDataCruiseChan>(d); c && int(c->GetGridNumber()) == window)
            out << c->GetChnID();
    return out;
}

// Every text of a widget shows whole, and nothing beside a label covers it.
void CheckTextsWhole(QWidget* root)
{
    const QStringList cut = TextsWhole::CutTexts(root);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    for (QLabel* l : root->findChildren<QLabel*>()) {
        // Hidden and empty labels have nothing to cover. Labels that wrap or show a picture are
        // left out of the overlap check as well; the check for cut texts above still received the
        // whole widget tree.
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || !l->pixmap(Qt::ReturnByValue).isNull())
            continue;
        // Only siblings are compared, because their geometries share the parent's coordinates and
        // can be intersected directly.
        for (QObject* o : l->parent()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w != l && w->isVisible() && !w->isWindow())
                QVERIFY2(!w->geometry().intersects(l->geometry()), qPrintable(l->objectName() + QLatin1String(" covered")));
        }
    }
}

// Saves what the widget draws into the screenshot folder. A failed QVERIFY in a helper like this
// one marks the test as failed but returns from the helper only, so the calling test goes on to
// its next picture.
void Shot(QWidget* w, const QString& name)
{
    const QString dir = ShotDir();
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name));
}

} // namespace

// All tests share one embedded store with one device, twelve channels and one group, set up once
// in initTestCase. Tasks and plans are removed before every test or data row, since the tests
// compare counts, row positions and proposed names. Widgets learn of stored changes through
// notices, so a test that stores something and then looks at a page must call settle() in between.
class TestCruisePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    unsigned m_devId = 0;
    QList<unsigned> m_chn; // channel ids, channel 1 first
    // The group holds the first four channels, m_chn[0] to m_chn[3]. Tests that need a channel
    // outside it take a higher index, such as m_chn[9].
    unsigned m_group = 0;

    DORN_HANDLE h() const { return m_store->h; }
    // Waits in two stages: first until the client library has no work left, then through the Qt
    // event loop so that queued notices reach the widgets. Leaving out the second stage would let
    // a test read a page that has not yet heard of the change.
    void settle()
    {
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        QTest::qWait(30);
        QCoreApplication::processEvents();
    }
    // Grants UA_MonitorProject without a list of channels, so it is not limited to some of them.
    // panelRights replaces this with a limited right, and init puts it back for the next test.
    void AllRights() { INFRA::VMSPermWidget::SetCurrentRights({UA_MonitorProject}, 1); }
    // Removes every stored task and plan.
    void ClearCruise()
    {
        for (int type : {int(VMSType::CruiseTask), int(VMSType::CruiseSchedule)}) {
            // The full list is fetched before the first delete, so removing objects from the store
            // does not shift the positions being walked.
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetVMSObjectAll(h(), type, list.Get());
            for (int i = 0; i < list->GetCount(); ++i)
                DornDeleteData(h(), VMSCategory::Cruise, list->GetDataByIndex(i));
        }
        // The deletes send notices too. They have to be delivered before the next test builds its
        // page, or they would arrive in the middle of it.
        settle();
    }
    // Stores a task with a layout of four windows. Each pair is an index into m_chn and a window:
    // {{0, 0}, {1, 3}} puts Gate 1 in window 0 and Gate 2 in window 3, with channel entry ids 1
    // and 2. Without pairs given, the task has Gate 1 in window 0. A failed store gives a null
    // pointer, which callers can check with QVERIFY.
    KelRefPtr<IVMSDataCruiseTask> StoreTask(const QString& name, const QList<std::pair<int, int>>& chans = {{0, 0}})
    {
        auto t = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
        t->SetName(name);
        t->SetLayout(4);
        unsigned id = 1;
        for (const auto& [index, window] : chans) {
            auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
            c->SetID(id++);
            c->SetChnID(m_chn.value(index));
            c->SetDevID(m_devId);
            // Channel indexes on the device count from 1, while m_chn counts from 0.
            c->SetChnIndex(unsigned(index + 1));
            c->SetGridNumber(unsigned(window));
            c->SetTimeInterval(10);
            c->SetName(QStringLiteral("Gate %1").arg(index + 1));
            t->InsertChannel(c.Get());
        }
        // On success the object carries the id it was stored under, so tests use the returned
        // task's GetID() directly.
        if (DornCreateData(h(), VMSCategory::Cruise, t.Get()) != 0)
            return {};
        return t;
    }
    // Each pair is a task id and a time of day. The items get no name here, which lets
    // pageTaskRenameTouchesItsPlans see a name being filled in later. As with StoreTask, a failed
    // store gives a null pointer.
    KelRefPtr<IVMSDataCruiseSchedule> StorePlan(const QString& name, const QList<std::pair<unsigned, QTime>>& items = {})
    {
        auto p = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
        p->SetName(name);
        for (const auto& [task, time] : items) {
            auto item = KelRefPtr<IVMSDataCruiseScheduleItem>::Adopt(IVMSDataCruiseScheduleItem::CreateObject());
            item->SetTaskID(task);
            // A start time needs a full date, so one fixed day is used for all items. Clashes are
            // judged by the time of day alone, as addTaskByTimeOfDay shows.
            item->SetStartTime(CKelTime(QDateTime(QDate(2026, 1, 1), time)));
            p->InsertItem(item.Get());
        }
        if (DornCreateData(h(), VMSCategory::Cruise, p.Get()) != 0)
            return {};
        return p;
    }
    // Reads into a new object each time, so a test compares what the store holds and not the
    // object it handed over earlier.
    KelRefPtr<IVMSDataCruiseSchedule> ReadPlan(unsigned id)
    {
        auto p = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
        DornGetCruiseSchedule(h(), id, p.Get());
        return p;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void panelGroupDropToggles();
    // Qt Test calls the slot ending in _data once to fill a table, then runs the slot of the same
    // name once per row. init runs before every row, so each row starts without tasks or plans.
    void panelItemDrops_data();
    void panelItemDrops();
    void panelRights_data();
    void panelRights();
    void panelIdsStayUnique();
    void panelViewDrop();
    void editorDoubleClickReplaces();
    void editorLayoutChoice();
    void panelEnlargedLines_data();
    void panelEnlargedLines();
    void panelDrawsCount();

    void editorDefaultName_data();
    void editorDefaultName();
    void editorIntervalField_data();
    void editorIntervalField();
    void editorIntervalCell_data();
    void editorIntervalCell();
    void editorMoves();
    void editorSaveRules();
    void editorCloseGuard();
    void pageShowsANewTask();

    void addTaskByTimeOfDay();
    void tileTimeEdit();
    void dragMessageRoundTrip();
    void queueRings();
    void cruiseTreeDrags();
    void planEditorRows();
    void planEditorSave();

    void pagePlans();
    void pageRenames();
    void pageSelectAll();
    void pageTiles_data();
    void pageTiles();
    void pageTaskRenameTouchesItsPlans();
    void pageTaskChannelsAndLastRemoval();
    void screenshots();
};

// The order matters. The application needs the server handle and user first, then the device,
// channels and group are stored, and LoadMeta comes last so that the application's own copy
// contains them. A failed check here makes Qt Test skip the tests.
void TestCruisePages::initTestCase()
{
    m_store.reset(new DornTestStore(Password));
    QVERIFY(m_store->ok());
    app()->SetServerHandle(h());
    app()->SetCurrentUser(m_store->user.Get());
    // Questions are modal and would block the run. With this they close by themselves after 50 ms
    // and count as cancelled, which editorCloseGuard and planEditorRows rely on.
    INFRA::MessageBox::SetAutoCloseMs(50);

    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("Yard recorder"));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(9);
    dev->SetProtocal(QStringLiteral("onvif"));
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    // The id is known only once the store has accepted the device, and the channels below need it.
    m_devId = dev->GetID();
    auto chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 1; i <= 12; ++i) {
        auto c = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        c->SetDeviceId(m_devId);
        c->SetChnIndex(i);
        c->SetChnName(QStringLiteral("Gate %1").arg(i));
        chans->Add(c.Get());
    }
    QCOMPARE(DornBatchAddChn(h(), chans.Get(), false), 0);
    // The batch call fills in the ids of the very objects in the list, so they are read back from
    // it. The list was built from channel 1 upward, hence m_chn[0] belongs to Gate 1 and m_chn[11]
    // to Gate 12.
    for (int i = 0; i < chans->GetCount(); ++i)
        m_chn << chans->GetDataByIndex(i)->GetID();
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Four gates"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(group->InsertItem(dev.Get(), chans->GetDataByIndex(i)));
    QCOMPARE(DornAddGroup(h(), group.Get()), 0);
    m_group = group->GetID();
    QCOMPARE(app()->LoadMeta(), 0);
    settle();
}

// Takes things down in the reverse direction: let running work end, detach from the server, make
// the application forget the handle and the user, and destroy the store last. Destroying it
// earlier would leave the application with a handle to something gone.
void TestCruisePages::cleanupTestCase()
{
    if (m_store) {
        DornTest::WaitIdle(h(), 5000);
        DornAttachServer(h(), nullptr);
    }
    app()->SetServerHandle(nullptr);
    app()->SetCurrentUser(nullptr);
    m_store.reset();
}

void TestCruisePages::init()
{
    AllRights();
    ClearCruise();
}

void TestCruisePages::panelGroupDropToggles()
{
    CruizeTaskPanel panel;
    panel.ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    panel.SetTask(task.Get());
    // Created after SetTask, so the signal from setting the task is not counted.
    QSignalSpy changed(&panel, &CruizeTaskPanel::SignalGridViewChanged);
    // The last argument is the toggle flag. Without it the third drop below would add the four
    // channels to window 1 a second time instead of removing them.
    const QString drop = Json(0, {m_group}, 0, 1);
    panel.OnDropGridData(1, drop);
    QCOMPARE(WindowChannels(task.Get(), 1), (QList<unsigned>{m_chn[0], m_chn[1], m_chn[2], m_chn[3]}));
    QVERIFY(panel.IsModified());
    QVERIFY(changed.count() >= 1);
    // The signal's second argument is the window the drop went to.
    QCOMPARE(changed.last().at(1).toInt(), 1);
    // The same group on another window is added there; window 1 keeps its channels.
    panel.OnDropGridData(2, drop);
    QCOMPARE(WindowChannels(task.Get(), 2).size(), 4);
    // Toggled again on window 1: exactly those go, nothing is added.
    panel.OnDropGridData(1, drop);
    QVERIFY(WindowChannels(task.Get(), 1).isEmpty());
    QCOMPARE(WindowChannels(task.Get(), 2).size(), 4);
    // And once more: all back.
    panel.OnDropGridData(1, drop);
    QCOMPARE(WindowChannels(task.Get(), 1).size(), 4);
    // Defaults of the new channels.
    auto* c = VMSDataCast<IVMSDataCruiseChan>(task->GetChans()->Get(0));
    QCOMPARE(c->GetStreamType(), 1u);
    // The panel's own default is 5. It applies here because no editor has called
    // SetDefaultInterval; tasks made in the editor start from 10.
    QCOMPARE(c->GetTimeInterval(), 5u);
    QCOMPARE(c->GetGrpID(), m_group);
    QCOMPARE(c->GetName(), QStringLiteral("Gate 1"));
    // A drop text that is no message of a known source changes nothing.
    const int before = task->GetChans()->GetCount();
    panel.OnDropGridData(0, QStringLiteral("{not json"));
    // Source 2 is well-formed JSON but not a source this panel accepts, so it takes a different
    // way out than the broken text above.
    panel.OnDropGridData(0, Json(2, {1}));
    QCOMPARE(task->GetChans()->GetCount(), before);
    // A task without channels selects window 99999.
    auto empty = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    panel.SetTask(empty.Get());
    QCOMPARE(changed.last().at(1).toInt(), 99999);
}

void TestCruisePages::panelItemDrops_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<int>("afterTwo");
    // Both rows drop the same channel twice on window 0. With the toggle flag the second drop
    // takes it away again, 1 then 0. Without it the channel is added once more, 1 then 2: one
    // channel may stand in a window several times.
    QTest::newRow("toggle") << 1u << 0;
    QTest::newRow("plain") << 0u << 2;
}

void TestCruisePages::panelItemDrops()
{
    QFETCH(unsigned, flags);
    QFETCH(int, afterTwo);
    CruizeTaskPanel panel;
    panel.ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    panel.SetTask(task.Get());
    const QString drop = Json(1, {m_chn[2]}, m_group, flags);
    panel.OnDropGridData(0, drop);
    QCOMPARE(WindowChannels(task.Get(), 0), QList<unsigned>{m_chn[2]});
    panel.OnDropGridData(0, drop);
    QCOMPARE(WindowChannels(task.Get(), 0).size(), afterTwo);
    // An item the group does not hold ends the drop quietly.
    Mark();
    panel.OnDropGridData(0, Json(1, {m_chn[9]}, m_group, 0));
    QCOMPARE(WindowChannels(task.Get(), 0).size(), afterTwo);
    QCOMPARE(LastNotice().title, QStringLiteral("mark"));
}

void TestCruisePages::panelRights_data()
{
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("notice");
    // The allowed channels are the first ones of the group, and each row drops all four. A partly
    // allowed drop still adds what is allowed. For a group it has a notice text of its own; for
    // single items the text is the same as when nothing is allowed. The "mark" row expects no
    // notice at all.
    QTest::newRow("group, none allowed") << 0 << 0 << 0 << "K4755_ErrNoPri";
    QTest::newRow("group, two allowed") << 2 << 0 << 2 << "K0215_TheresChannelNoAuth";
    QTest::newRow("group, all allowed") << 4 << 0 << 4 << "mark";
    QTest::newRow("items, none allowed") << 0 << 1 << 0 << "K4755_ErrNoPri";
    QTest::newRow("items, two allowed") << 2 << 1 << 2 << "K4755_ErrNoPri";
}

void TestCruisePages::panelRights()
{
    QFETCH(int, allowed);
    QFETCH(int, source);
    QFETCH(int, added);
    QFETCH(QString, notice);
    AolMap rights;
    QList<__AolAct> acts;
    for (int i = 0; i < allowed; ++i)
        acts << ChannelAct(m_chn[i], m_group);
    // An operator whose right 5 covers the listed channels only (none listed: one that exists
    // nowhere, so that the right is limited).
    if (acts.isEmpty())
        acts << ChannelAct(999999, 999999);
    rights.insert(UA_MonitorProject, acts);
    // Replaces the unlimited right from init by the list built above, before the panel exists.
    INFRA::VMSPermWidget::ApplyUserAOL(rights, 3);
    CruizeTaskPanel panel;
    panel.ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    panel.SetTask(task.Get());
    Mark();
    panel.OnDropGridData(0, source == 0 ? Json(0, {m_group}) : Json(1, {m_chn[0], m_chn[1], m_chn[2], m_chn[3]}, m_group));
    QCOMPARE(task->GetChans()->GetCount(), added);
    QCOMPARE(LastNotice().text, notice);
    // The fully allowed row still has the marker as its last notice, so title and kind are checked
    // for the other rows only.
    if (notice != QLatin1String("mark")) {
        QCOMPARE(LastNotice().title, QStringLiteral("K2356_Fail"));
        QCOMPARE(LastNotice().kind, 1);
    }
}

void TestCruisePages::panelIdsStayUnique()
{
    CruizeTaskPanel panel;
    panel.ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    panel.SetTask(task.Get());
    panel.OnDropGridData(0, Json(0, {m_group}));
    // Remove the first; a new channel must not take the id of the last one.
    task->DeleteItemByID(int(task->GetChans()->Get(0)->GetID()));
    panel.OnDropGridData(0, Json(1, {m_chn[0]}, m_group));
    QSet<unsigned> ids;
    for (IVMSData* d : task->GetChans()->GetTable())
        ids.insert(d->GetID());
    QCOMPARE(ids.size(), task->GetChans()->GetCount());
    // Sequence numbers count the window's channels.
    auto* last = VMSDataCast<IVMSDataCruiseChan>(task->GetChans()->Get(task->GetChans()->GetCount() - 1));
    // Three channels were left in window 0, so the new one is the fourth.
    QCOMPARE(last->GetSeq(), 4u);
    panel.ResetChannels();
    // The check reads the task given to SetTask, not a copy from the panel: the panel edits that
    // object in place.
    QCOMPARE(task->GetChans()->GetCount(), 0);
}

void TestCruisePages::panelViewDrop()
{
    auto view = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
    view->SetName(QStringLiteral("Four cells"));
    view->SetLayoutID(9);
    QList<IVMSDataPanelGrid> cells;
    for (int i = 0; i < 4; ++i) {
        // Cell i shows channel i + 5, so the view holds Gate 5 to Gate 8. Those channels are not
        // members of m_group, yet the view drop takes them all: it follows the cells and does not
        // require group membership.
        IVMSDataPanelGrid g;
        g.SetDevID(int(m_devId));
        g.SetChanIndex(i + 5);
        g.SetChanID(int(m_chn[i + 4]));
        g.SetGroupID(int(m_group));
        g.SetIndex(i);
        // Streams alternate 1, 2, 1, 2, so a drop that used the default stream for every cell
        // would be noticed in the loop below.
        g.SetStream(i % 2 ? 2 : 1);
        cells << g;
    }
    view->SetGrids(cells);
    QCOMPARE(DornCreateView(h(), view.Get()), 0);
    auto views = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetViewList(h(), views.Get());
    CruizeTaskPanel panel;
    panel.ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
    // Set to a value that differs from the panel's default of 5, to show that view drops use the
    // configured interval.
    panel.SetDefaultInterval(33);
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    panel.SetTask(task.Get());
    // Without a view list a view drop does nothing.
    panel.OnDropGridData(0, Json(5, {view->GetID()}));
    QCOMPARE(task->GetChans()->GetCount(), 0);
    panel.SetViewList(views.Get());
    panel.OnDropGridData(0, Json(5, {view->GetID()}));
    QCOMPARE(task->GetChans()->GetCount(), 4);
    // The panel was laid out for four windows; dropping the view also switches it to the view's
    // own layout of nine.
    QCOMPARE(panel.GetGridLayout().GetGridCount(), 9);
    for (int i = 0; i < 4; ++i) {
        auto* c = VMSDataCast<IVMSDataCruiseChan>(task->GetChans()->Get(i));
        QCOMPARE(int(c->GetGridNumber()), i);
        QCOMPARE(c->GetChnID(), m_chn[i + 4]);
        QCOMPARE(c->GetStreamType(), unsigned(i % 2 ? 2 : 1));
        QCOMPARE(c->GetTimeInterval(), 33u);
        QCOMPARE(c->GetName(), QStringLiteral("Gate %1").arg(i + 5));
    }
    // The view delete reports success as 1, unlike the create calls in this suite, which give 0.
    // The view is removed here because init clears tasks and plans only.
    QCOMPARE(DornDeleteView(h(), view->GetID()), 1);
}

void TestCruisePages::editorDoubleClickReplaces()
{
    // The task starts with one channel in window 1 and one in window 2. The double click must
    // clear both and not only fill window 0, so the total afterwards is 4 and not 6.
    auto task = StoreTask(QStringLiteral("Replace me"), {{5, 1}, {6, 2}});
    MonitorTaskDlg dlg(1, task.Get());
    auto group = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Group, m_group));
    QVERIFY(group);
    dlg.OnTreeViewDoubleClicked(group.Get());
    // The editor works on the panel's task, and that is what is inspected here. Nothing reaches
    // the store until OnConfirm.
    IVMSDataCruiseTask* work = dlg.GetPanel()->GetTask();
    QCOMPARE(WindowChannels(work, 0).size(), 4);
    QCOMPARE(work->GetChans()->GetCount(), 4);
    QCOMPARE(dlg.GetTable()->rowCount(), 4);
    // A channel node does nothing.
    auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, m_chn[0]));
    dlg.OnTreeViewDoubleClicked(chn.Get());
    QCOMPARE(work->GetChans()->GetCount(), 4);
}

void TestCruisePages::editorLayoutChoice()
{
    auto task = StoreTask(QStringLiteral("Nine"), {{0, 0}, {1, 3}, {2, 4}, {3, 8}});
    // StoreTask always writes layout 4. Windows 4 and 8 need nine windows, so the layout is raised
    // and stored before the editor opens.
    task->SetLayout(9);
    QCOMPARE(DornUpdateData(h(), VMSCategory::Cruise, task.Get()), 0);
    MonitorTaskDlg dlg(1, task.Get());
    QCOMPARE(dlg.GetPanel()->GetGridLayout().GetGridCount(), 9);
    dlg.OnSelectGridView(4);
    QCOMPARE(dlg.GetPanel()->GetGridLayout().GetGridCount(), 4);
    dlg.OnSelectGridView(7); // no such layout: nothing changes
    QCOMPARE(dlg.GetPanel()->GetGridLayout().GetGridCount(), 4);
    dlg.OnConfirm();
    QVERIFY(dlg.IsSaved());
    auto stored = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    QCOMPARE(DornGetCruiseTask(h(), task->GetID(), stored.Get()), 0);
    // A layout of four has windows 0 to 3. Of the channels in windows 0, 3, 4 and 8, the first two
    // survive and the others are dropped when the task is confirmed.
    QCOMPARE(stored->GetChans()->GetCount(), 2);
    QCOMPARE(stored->GetLayout(), 4u);
    // A custom layout of the live view, chosen from the picker.
    auto custom = KelRefPtr<IVMSDataPanelLayout>::Adopt(IVMSDataPanelLayout::CreateObject());
    custom->SetName(QStringLiteral("Three by two"));
    custom->SetWidth(3);
    custom->SetHeight(2);
    QCOMPARE(DornCreateLayout(h(), custom.Get()), 0);
    MonitorTaskDlg again(1, stored.Get());
    // The same call opens the picker and, when it is already open, closes it again.
    again.OnCustomizeLayout();
    QVERIFY(again.LayoutPicker() && again.LayoutPicker()->isVisible());
    again.OnCustomizeLayout();
    QVERIFY(!again.LayoutPicker()->isVisible());
    again.OnSelectCustomizedGrid(1);
    // Three wide and two high gives 3 * 2 = 6 windows.
    QCOMPARE(again.GetPanel()->GetGridLayout().GetGridCount(), 6);
    again.OnConfirm();
    QVERIFY(again.IsSaved());
    QCOMPARE(DornGetCruiseTask(h(), task->GetID(), stored.Get()), 0);
    // With the user-defined mark set, the layout number is the id of a stored layout. Without it,
    // as in the first half of this test, the number is that of a built-in layout such as 4. Code
    // reading GetLayout has to look at the mark first.
    QVERIFY(stored->IsUserDefined());
    QCOMPARE(stored->GetLayout(), custom->GetID());
    QCOMPARE(DornDeleteLayout(h(), custom->GetID()), 1);
}

void TestCruisePages::panelEnlargedLines_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("drawnNames");
    QTest::addColumn<bool>("dots");
    QTest::newRow("3 in 10 lines") << 3 << 10 << 3 << false;
    // When not every name fits, the last line goes to the dots: of 12 names in 10 lines, 9 are
    // drawn and the tenth line is "...". With no line at all the dots are still returned alone.
    QTest::newRow("12 in 10 lines") << 12 << 10 << 9 << true;
    QTest::newRow("10 in 10 lines") << 10 << 10 << 9 << false;
    QTest::newRow("11 in 10 lines") << 11 << 10 << 9 << true;
    QTest::newRow("no room") << 4 << 0 << 0 << true;
}

void TestCruisePages::panelEnlargedLines()
{
    QFETCH(int, names);
    QFETCH(int, lines);
    QFETCH(int, drawnNames);
    QFETCH(bool, dots);
    QStringList in;
    for (int i = 0; i < names; ++i)
        in << QStringLiteral("Gate %1").arg(i + 1);
    // The height is a whole number of 17-pixel lines plus 5 pixels, for example 10 * 17 + 5 = 175.
    // The rest is too small for a line and must not be counted as one.
    const QStringList out = CruizeTaskPanel::EnlargedLines(in, lines * 17 + 5, 17);
    QCOMPARE(out.size(), drawnNames + (dots ? 1 : 0));
    QCOMPARE(out.mid(0, drawnNames), in.mid(0, drawnNames));
    QCOMPARE(!out.isEmpty() && out.last() == QLatin1String("..."), dots);
}

void TestCruisePages::panelDrawsCount()
{
    CruizeTaskPanel panel;
    panel.resize(400, 300);
    panel.ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    panel.SetTask(task.Get());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QImage before = panel.grab().toImage();
    panel.OnDropGridData(0, Json(0, {m_group}));
    QCoreApplication::processEvents();
    const QImage after = panel.grab().toImage();
    // Window 0 now carries its count text in the cruise green; window 3 is untouched.
    auto greens = [](const QImage& img, QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.green() > c.red() + 20 && c.green() > c.blue() + 20;
            }
        return n;
    };
    const QRect w0 = panel.GetIndexGrid(0, false)->geometry();
    const QRect w3 = panel.GetIndexGrid(3, false)->geometry();
    // The margin of 10 asks for real text and not a stray pixel. The untouched window must match
    // exactly, because nothing in it may have been drawn differently.
    QVERIFY(greens(after, w0) > greens(before, w0) + 10);
    QCOMPARE(greens(after, w3), greens(before, w3));
}

void TestCruisePages::editorDefaultName_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("none") << QStringList{} << "Task 1";
    // The proposal is the lowest free number: with 1 and 3 taken it is 2, and a gap is filled
    // before the range grows. The order in which the tasks were stored plays no part, and "task 1"
    // does not occupy "Task 1" since names are compared by case.
    QTest::newRow("1 and 3") << QStringList{"Task 1", "Task 3"} << "Task 2";
    QTest::newRow("lower case") << QStringList{"task 1"} << "Task 1";
    QTest::newRow("1 2 3") << QStringList{"Task 3", "Task 1", "Task 2"} << "Task 4";
}

void TestCruisePages::editorDefaultName()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, proposed);
    for (const QString& name : stored)
        QVERIFY(StoreTask(name));
    // Mode 0 with no task opens the editor for a new one; mode 1 with a task edits that task. Both
    // plan and task editors are opened this way in the tests.
    MonitorTaskDlg dlg(0, nullptr);
    QCOMPARE(dlg.NameEdit()->text(), proposed);
    QCOMPARE(dlg.NameEdit()->maxLength(), 32);
    QCOMPARE(dlg.IntervalEdit()->text(), QStringLiteral("10"));
    QCOMPARE(dlg.StreamBox()->currentIndex(), 0);
}

void TestCruisePages::editorIntervalField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The field clamps to the range 10 to 43200: what is too small becomes 10 and what is too
    // large becomes 43200. The table cell treats values that are too large differently, see
    // editorIntervalCell_data.
    QTest::newRow("5") << "5" << "10";
    QTest::newRow("9") << "9" << "10";
    QTest::newRow("10") << "10" << "10";
    QTest::newRow("43200") << "43200" << "43200";
    QTest::newRow("43201") << "43201" << "43200";
    QTest::newRow("99999") << "99999" << "43200";
}

void TestCruisePages::editorIntervalField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    MonitorTaskDlg dlg(0, nullptr);
    dlg.IntervalEdit()->setText(typed);
    // Setting the text from code does not make a line edit report that editing has finished, so
    // the slot is called by hand.
    dlg.OnTimeIntervalEditFinished();
    QCOMPARE(dlg.IntervalEdit()->text(), shown);
    QCOMPARE(dlg.GetPanel()->GetDefaultInterval(), shown.toInt());
    // A leading 0 cannot be typed.
    int pos = 0;
    QString zero = QStringLiteral("05");
    // Invalid, as opposed to Intermediate, makes the line edit refuse the key press itself, so the
    // text never gets as far as the clamping above.
    QCOMPARE(dlg.IntervalEdit()->validator()->validate(zero, pos), QValidator::Invalid);
}

void TestCruisePages::editorIntervalCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<unsigned>("stored");
    QTest::newRow("9") << "9" << 10u;
    QTest::newRow("10") << "10" << 10u;
    QTest::newRow("43200") << "43200" << 43200u;
    // Unlike the field, a cell does not clamp. Anything outside 10 to 43200 and anything that is
    // not a number becomes 10, so 43201 gives 10 here while the field would give 43200.
    QTest::newRow("43201") << "43201" << 10u;
    QTest::newRow("text") << "ten" << 10u;
    QTest::newRow("600") << "600" << 600u;
}

void TestCruisePages::editorIntervalCell()
{
    QFETCH(QString, typed);
    QFETCH(unsigned, stored);
    auto task = StoreTask(QStringLiteral("Cells"), {{0, 0}, {1, 0}});
    QVERIFY(task);
    MonitorTaskDlg dlg(1, task.Get());
    QCOMPARE(dlg.GetTable()->rowCount(), 2);
    // Changing the item makes the table signal at once, so the editor has checked and stored the
    // value before the next line runs. It also writes the corrected number back into the cell.
    dlg.GetTable()->item(0, 2)->setText(typed);
    // Column 0 carries the channel's id in the task as user data. Rows are matched to channels
    // through it and not by row number.
    auto* c = dlg.GetPanel()->GetTask()->GetCruiseChnByID(int(dlg.GetTable()->item(0, 0)->data(Qt::UserRole).toUInt()));
    QCOMPARE(c->GetTimeInterval(), stored);
    QCOMPARE(dlg.GetTable()->item(0, 2)->text(), QString::number(stored));
}

void TestCruisePages::editorMoves()
{
    // Three channels in window 0 and one in window 1. The fourth is there to show that moving rows
    // of one window leaves the other alone, although both share the task's single list.
    auto task = StoreTask(QStringLiteral("Moves"), {{0, 0}, {1, 0}, {2, 0}, {3, 1}});
    QVERIFY(task);
    MonitorTaskDlg dlg(1, task.Get());
    IVMSDataCruiseTask* work = dlg.GetPanel()->GetTask();
    QTableWidget* table = dlg.GetTable();
    const QList<unsigned> start{m_chn[0], m_chn[1], m_chn[2]};
    QCOMPARE(WindowChannels(work, 0), start);
    // The last argument is the action: 0 moves up, 1 moves down, 2 deletes. Moves past either end
    // do nothing and do not wrap round.
    dlg.OnActionTriggered(table, table->model()->index(0, 4), 0); // up on the first row
    QCOMPARE(WindowChannels(work, 0), start);
    dlg.OnActionTriggered(table, table->model()->index(2, 4), 1); // down on the last row
    QCOMPARE(WindowChannels(work, 0), start);
    dlg.OnActionTriggered(table, table->model()->index(0, 4), 1); // down on the first row
    // From Gate 1, 2, 3 the first row moves down, giving Gate 2, 1, 3. Deleting row 1 below then
    // removes Gate 1, and 2 and 3 remain.
    QCOMPARE(WindowChannels(work, 0), (QList<unsigned>{m_chn[1], m_chn[0], m_chn[2]}));
    QCOMPARE(WindowChannels(work, 1), QList<unsigned>{m_chn[3]});
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Gate 2"));
    dlg.OnActionTriggered(table, table->model()->index(1, 4), 2); // delete Gate 1
    QCOMPARE(WindowChannels(work, 0), (QList<unsigned>{m_chn[1], m_chn[2]}));
    // The table lists the selected window only: two rows, while the task still holds three
    // channels with the one in window 1.
    QCOMPARE(table->rowCount(), 2);
}

// Walks one dialog through its checks in the order OnConfirm makes them: name, channels, name
// already taken, then the store itself. Each refusal leaves the dialog unsaved with its edits
// intact, which is why every step can build on the one before.
void TestCruisePages::editorSaveRules()
{
    auto other = StoreTask(QStringLiteral("Taken"));
    QVERIFY(other);
    MonitorTaskDlg dlg(0, nullptr);
    // A name of spaces counts as empty, because it is trimmed before it is checked.
    dlg.NameEdit()->setText(QStringLiteral("   "));
    dlg.OnConfirm();
    QCOMPARE(LastNotice().text, QStringLiteral("K0648_NameCanNotBeEmpty"));
    QVERIFY(!dlg.IsSaved());
    dlg.NameEdit()->setText(QStringLiteral("Night round"));
    dlg.OnConfirm();
    QCOMPARE(LastNotice().text, QStringLiteral("K8323_PleaseSelectOneChannel"));
    // Channels only in windows the layout lacks: dropped first, so nothing empty is stored.
    auto* extra = IVMSDataCruiseChan::CreateObject();
    extra->SetID(40);
    extra->SetChnID(m_chn[5]);
    extra->SetGridNumber(7);
    dlg.GetPanel()->GetTask()->InsertChannel(extra);
    // The task keeps a reference of its own after InsertChannel, so the one from CreateObject is
    // given back here.
    extra->Release();
    dlg.OnConfirm();
    QCOMPARE(LastNotice().text, QStringLiteral("K8323_PleaseSelectOneChannel"));
    QCOMPARE(LastNotice().kind, 1);
    QVERIFY(!dlg.IsSaved());
    // A group on window 0, a name another task has: refused as a failure, the edits stay.
    dlg.GetPanel()->OnDropGridData(0, Json(0, {m_group}));
    // Four channels in window 0 plus one in window 2 make the 5 expected after the refusal and
    // again in the stored task.
    dlg.GetPanel()->OnDropGridData(2, Json(1, {m_chn[1]}, m_group));
    dlg.NameEdit()->setText(QStringLiteral("Taken"));
    dlg.OnConfirm();
    QCOMPARE(LastNotice().text, QStringLiteral("K5318_CruiseTaskIsExisted"));
    QCOMPARE(LastNotice().kind, 1);
    QVERIFY(!dlg.IsSaved());
    QCOMPARE(dlg.GetPanel()->GetTask()->GetChans()->GetCount(), 5);
    // A failing store keeps the dialog open too.
    dlg.NameEdit()->setText(QStringLiteral(" Night round "));
    // The injected failure hits one call only. The first OnConfirm runs into it, and the second,
    // with nothing changed in between, succeeds.
    DornTest::FailNext("DornCreateData", DornResult::StoreError);
    dlg.OnConfirm();
    QVERIFY(!dlg.IsSaved());
    QCOMPARE(LastNotice().text, QStringLiteral("K2356_Fail"));
    dlg.OnConfirm();
    QVERIFY(dlg.IsSaved());
    auto tasks = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The list call returns the number of tasks: "Taken" and the new one. The new task stands at
    // index 1 with its surrounding spaces removed.
    QCOMPARE(DornGetCruiseTaskList(h(), tasks.Get()), 2);
    auto* saved = VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(1));
    QCOMPARE(saved->GetName(), QStringLiteral("Night round"));
    QCOMPARE(saved->GetLayout(), 4u);
    QVERIFY(!saved->IsUserDefined());
    QCOMPARE(saved->GetChans()->GetCount(), 5);
}

void TestCruisePages::pageShowsANewTask()
{
    // Lets the notices from init pass before the page exists, so that what the page shows later
    // comes from the new task alone.
    settle();
    PageMonitorProject page(103);
    // Stands in for the application's data-ready event, which makes the page load its trees. Pages
    // in these tests stay empty until it is called.
    page.OnDataInitEvent(nullptr);
    auto task = StoreTask(QStringLiteral("Fresh task"), {{0, 0}, {1, 1}, {2, 1}});
    settle();
    QCOMPARE(page.TaskTree()->RowCount(), 1);
    // The new task has been selected without a click: the table shows its channels from both
    // windows, one from window 0 and two from window 1.
    QCOMPARE(page.TaskTable()->rowCount(), 3);
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("lblTask"))->text(), QStringLiteral("Fresh task"));
}

void TestCruisePages::editorCloseGuard()
{
    auto task = StoreTask(QStringLiteral("Guarded"), {{0, 0}});
    QVERIFY(task);
    // The counter covers the whole process, so the cases below compare against this starting
    // value: no box for an untouched task, one after a changed name, a second after a changed
    // layout.
    const int shown = INFRA::MessageBox::ShownCount();
    {
        MonitorTaskDlg dlg(1, task.Get());
        dlg.show();
        dlg.OnClose();
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown);
        QVERIFY(!dlg.isVisible());
    }
    {
        MonitorTaskDlg dlg(1, task.Get());
        dlg.show();
        dlg.NameEdit()->setText(QStringLiteral("Guarded 2"));
        dlg.OnClose(); // asks; the box closes itself with Cancel
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K10457_ExitNote"));
        QVERIFY(dlg.isVisible());
    }
    {
        MonitorTaskDlg dlg(1, task.Get());
        dlg.show();
        // Choosing another layout counts as an unsaved change by itself, even though name and
        // channels are untouched.
        dlg.OnSelectGridView(9);
        dlg.OnClose();
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 2);
    }
}

void TestCruisePages::addTaskByTimeOfDay()
{
    auto plan = StorePlan(QStringLiteral("Day"));
    QVERIFY(plan);
    {
        // No stored task: nothing is stored, nothing shown.
        AddTaskDlg dlg;
        dlg.SetPlan(plan.Get());
        Mark();
        dlg.OnConfirmClick();
        QCOMPARE(LastNotice().title, QStringLiteral("mark"));
        QCOMPARE(ReadPlan(plan->GetID())->Items()->GetCount(), 0);
    }
    auto task = StoreTask(QStringLiteral("Lobby"));
    QVERIFY(task);
    AddTaskDlg dlg;
    dlg.SetPlan(plan.Get());
    QCOMPARE(dlg.TaskBox()->count(), 1);
    dlg.TimeEdit()->setTime(QTime(8, 30, 0));
    dlg.OnConfirmClick();
    QCOMPARE(LastNotice().text, QStringLiteral("K2354_Success"));
    // The dialog stays usable after a success, so several tasks can be added in a row. This second
    // item makes the stored count 2.
    dlg.TimeEdit()->setTime(QTime(9, 0, 0));
    dlg.OnConfirmClick();
    auto stored = ReadPlan(plan->GetID());
    QCOMPARE(stored->Items()->GetCount(), 2);
    auto* item = VMSDataCast<IVMSDataCruiseScheduleItem>(stored->Items()->Get(0));
    QCOMPARE(item->GetTaskID(), task->GetID());
    // The item holds the task's name beside its id. The name is therefore a copy, which has to
    // follow when the task is renamed; see pageTaskRenameTouchesItsPlans.
    QCOMPARE(item->GetName(), QStringLiteral("Lobby"));
    QCOMPARE(item->TimeOfDay(), QStringLiteral("08:30:00"));
    // The same time again is refused: the dialog re-read the plan.
    dlg.OnConfirmClick();
    QCOMPARE(LastNotice().text, QStringLiteral("K5307_TimeIsExistCantBeAdded"));
    QCOMPARE(LastNotice().kind, 1);
    QCOMPARE(ReadPlan(plan->GetID())->Items()->GetCount(), 2);
    // Only the time of day counts: an item of another day at 08:30 blocks 08:30 today.
    auto other = StorePlan(QStringLiteral("Other day"), {{task->GetID(), QTime(8, 30, 0)}});
    AddTaskDlg second;
    second.SetPlan(other.Get());
    second.TimeEdit()->setTime(QTime(8, 30, 0));
    second.OnConfirmClick();
    QCOMPARE(LastNotice().text, QStringLiteral("K5307_TimeIsExistCantBeAdded"));
    // A change of the plan stored elsewhere reaches the open dialog through its notice.
    second.OnDataInitEvent(nullptr);
    auto elsewhere = ReadPlan(other->GetID());
    auto extra = KelRefPtr<IVMSDataCruiseScheduleItem>::Adopt(IVMSDataCruiseScheduleItem::CreateObject());
    extra->SetTaskID(task->GetID());
    extra->SetStartTime(CKelTime(QDateTime(QDate(2026, 1, 1), QTime(11, 0, 0))));
    elsewhere->InsertItem(extra.Get());
    // Stored from a separate object, so the dialog's own plan still has one item at this point.
    // The notice delivered by settle() brings it to two, and the clash at 11:00 is then found.
    QCOMPARE(DornUpdateCruiseSchedule(h(), elsewhere.Get()), 0);
    settle();
    QCOMPARE(second.GetPlan()->Items()->GetCount(), 2);
    second.TimeEdit()->setTime(QTime(11, 0, 0));
    second.OnConfirmClick();
    QCOMPARE(LastNotice().text, QStringLiteral("K5307_TimeIsExistCantBeAdded"));
    // A failed store says so and keeps the plan as it was.
    second.TimeEdit()->setTime(QTime(10, 0, 0));
    DornTest::FailNext("DornUpdateCruiseSchedule", DornResult::StoreError);
    second.OnConfirmClick();
    QCOMPARE(LastNotice().title, QStringLiteral("K2356_Fail"));
    // The item at 10:00 must not stay in the dialog's plan when storing it failed: 2 items, not 3.
    // Otherwise a second try at the same time would be refused as a clash.
    QCOMPARE(second.GetPlan()->Items()->GetCount(), 2);
}

void TestCruisePages::tileTimeEdit()
{
    auto task = StoreTask(QStringLiteral("Tile"));
    auto plan = StorePlan(QStringLiteral("Tiles"), {{task->GetID(), QTime(7, 0, 0)}, {task->GetID(), QTime(8, 0, 0)}});
    QVERIFY(plan);
    auto item = KelRefPtr<IVMSData>::Retain(plan->Items()->Get(0));
    TaskWidgetItem tile;
    // The tile receives the plan's id and its own item. To find a clash it has to look up the
    // other items of the plan by that id, so the plan must be in the store.
    tile.SetData(plan->GetID(), static_cast<IVMSDataCruiseScheduleItem*>(item.Get()));
    QCOMPARE(tile.GetTimeEdit()->time(), QTime(7, 0, 0));
    QCOMPARE(tile.GetPanel()->GetTask()->GetChans()->GetCount(), 1);
    // The small panel in a tile only displays the task; being disabled, it takes no mouse input.
    QVERIFY(!tile.GetPanel()->isEnabled());
    QSignalSpy upd(&tile, &TaskWidgetItem::signalUpdTask);
    // Unchanged: its own time is no clash, nothing happens.
    Mark();
    tile.OnFinished();
    QCOMPARE(upd.count(), 0);
    QCOMPARE(LastNotice().title, QStringLiteral("mark"));
    // Another item's time: refused and put back.
    tile.GetTimeEdit()->setTime(QTime(8, 0, 0));
    tile.OnFinished();
    QCOMPARE(upd.count(), 0);
    QCOMPARE(LastNotice().text, QStringLiteral("K10464_TimeConfilict"));
    // After a refusal the field goes back to the item's own time, so the tile never keeps showing
    // a time that was not accepted.
    QCOMPARE(tile.GetTimeEdit()->time(), QTime(7, 0, 0));
    // A free time is reported.
    tile.GetTimeEdit()->setTime(QTime(7, 15, 30));
    tile.OnFinished();
    // The tile does not store anything. It reports the wish with the new time as the signal's
    // second argument, and the owner of the tile has to act on it, as the page does in pageTiles.
    QCOMPARE(upd.count(), 1);
    QCOMPARE(upd.first().at(1).toTime(), QTime(7, 15, 30));
    QSignalSpy del(&tile, &TaskWidgetItem::signalDelTask);
    tile.OnDelTask();
    QCOMPARE(del.count(), 1);
}

void TestCruisePages::dragMessageRoundTrip()
{
    auto* msg = new CruiseDragDropMSg;
    // A source of -1 means that the message has no source yet; 0 cannot serve for that, since it
    // is a real source.
    QCOMPARE(msg->GetSoruceType(), -1);
    QCOMPARE(msg->GetScheduleId(), 0u);
    QCOMPARE(msg->GetTaskId(), 0u);
    msg->SetSourceType(1);
    // 4000000000 is larger than a signed 32-bit number can hold (2147483647). An id written or
    // read as int on the way would not come back equal.
    msg->SetScheduleId(4000000000u);
    msg->SetTaskId(17);
    msg->SetIDs({4000000000u});
    const std::string json = msg->ToJsonString();
    QVERIFY(QString::fromStdString(json).contains(QStringLiteral("\"scheduleid\"")));
    QVERIFY(QString::fromStdString(json).contains(QStringLiteral("\"taskid\"")));
    auto* back = new CruiseDragDropMSg;
    QCOMPARE(back->LoadJsonString(json), 0);
    QCOMPARE(back->GetSoruceType(), 1);
    QCOMPARE(back->GetScheduleId(), 4000000000u);
    QCOMPARE(back->GetTaskId(), 17u);
    QCOMPARE(back->GetIDs(), QList<unsigned>{4000000000u});
    msg->Release();
    back->Release();
}

// Checks the queue as a ring of nodes linked both ways, with attention to ownership. Nodes taken
// out with Remove or PopBack belong to the caller and are deleted here, while Clear deletes the
// nodes it drops. Each node holds one reference on its data for as long as it lives.
void TestCruisePages::queueRings()
{
    struct Counted : IKelRef
    {
    };
    auto* data = new Counted;
    CruizeQuene q;
    auto* a = new CruizeQueneNode(data);
    auto* b = new CruizeQueneNode(data);
    auto* c = new CruizeQueneNode;
    QCOMPARE(data->AddRef(), 4); // the test's, a's, b's, and this one
    data->Release();
    q.PushFront(a);
    QCOMPARE(q.GetHead(), a);
    QCOMPARE(q.GetTail(), a);
    QCOMPARE(q.GetCount(), 1);
    q.Append(b);
    q.PushFront(c);
    // a came first, b was appended and c pushed to the front, so the ring reads c, a, b and closes
    // back to c.
    QCOMPARE(q.GetCount(), 3);
    QCOMPARE(q.GetHead(), c);
    QCOMPARE(c->next, a);
    QCOMPARE(a->next, b);
    QCOMPARE(b->next, c);
    QCOMPARE(c->prev, b);
    // Without wrapping, a step count that is too large stops at the tail b, and going backwards it
    // stops at the head c.
    QCOMPARE(q.StepNext(c, 10, false), b);
    // With wrapping, the walk goes from c to a, b, c and a again, so it ends on c's neighbour and
    // not on c.
    QCOMPARE(q.StepNext(c, 3, true), c->next); // four steps around a ring of three
    QCOMPARE(q.StepPrev(b, 10, false), c);
    // With no starting node the walk begins at the head.
    QCOMPARE(q.StepNext(nullptr, 0, false), c);
    CruizeQueneNode stranger;
    // A node that is not in the ring is refused with null and the count stays at 3, so a caller
    // can pass a node without knowing whether it is queued.
    QVERIFY(!q.Remove(&stranger));
    QCOMPARE(q.GetCount(), 3);
    // Remove unlinks the node and returns its follower, but does not delete it; a is still alive
    // and is deleted further down.
    QCOMPARE(q.Remove(a), b);
    QCOMPARE(q.GetCount(), 2);
    CruizeQueneNode* back = q.PopBack();
    QCOMPARE(back, b);
    delete back;
    // Removing the last node leaves no follower, so the result is null. Null alone thus does not
    // tell this case from a node that was not queued; the count does.
    QVERIFY(!q.Remove(c) && q.GetCount() == 0 && !q.GetHead());
    delete c;
    delete a;
    QVERIFY(!q.PopFront() && !q.PopBack() && !q.GetTail());
    q.Append(new CruizeQueneNode(data));
    q.Append(new CruizeQueneNode(data));
    q.ForwardRun(1);
    q.Clear();
    QCOMPARE(q.GetCount(), 0);
    QCOMPARE(data->AddRef(), 2); // the nodes gave theirs back
    data->Release();
    // The first Release undoes the AddRef of the check above; this one gives up the reference from
    // creating the object.
    data->Release();
}

void TestCruisePages::cruiseTreeDrags()
{
    auto task = StoreTask(QStringLiteral("Dragged"));
    auto plan = StorePlan(QStringLiteral("Dragged plan"), {{task->GetID(), QTime(3, 0, 0)}});
    DornGroupTreeViewCruise tree;
    auto plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    plans->Add(plan.Get());
    tree.InitData(plans.Get());
    QCOMPARE(tree.AddGroup(task.Get()), 0);
    QCOMPARE(tree.AddGroup(nullptr), -1);
    // Plans and tasks stand side by side at the top level: one row from InitData and one from
    // AddGroup. Rows are addressed below the view's own root index.
    QCOMPARE(tree.Model()->rowCount(tree.rootIndex()), 2);
    const QModelIndex planRow = tree.Model()->index(0, 0, tree.rootIndex());
    // A plan row has one child row per item.
    QCOMPARE(tree.Model()->rowCount(planRow), 1);
    QCOMPARE(tree.GetItemObjectType(planRow), int(VMSType::CruiseSchedule));
    auto msg = KelRefPtr<DornDragDropMessage>::Adopt(tree.GenerateDragMessage(planRow));
    auto* cruise = static_cast<CruiseDragDropMSg*>(msg.Get());
    // The drag source tells what was dragged: 1 for a plan and 0 for a task. A drop target must
    // read it before using the schedule or task id, since just one of the two is meaningful.
    QCOMPARE(cruise->GetSoruceType(), 1);
    QCOMPARE(cruise->GetScheduleId(), plan->GetID());
    QCOMPARE(cruise->GetIDs(), QList<unsigned>{plan->GetID()});
    const QModelIndex taskRow = tree.Model()->index(1, 0, tree.rootIndex());
    auto taskMsg = KelRefPtr<DornDragDropMessage>::Adopt(tree.GenerateDragMessage(taskRow));
    QCOMPARE(taskMsg->GetSoruceType(), 0);
    QCOMPARE(static_cast<CruiseDragDropMSg*>(taskMsg.Get())->GetTaskId(), task->GetID());
    // An item row gives a message of no source; no row gives none.
    auto itemMsg = KelRefPtr<DornDragDropMessage>::Adopt(tree.GenerateDragMessage(tree.Model()->index(0, 0, planRow)));
    QCOMPARE(itemMsg->GetSoruceType(), -1);
    QVERIFY(itemMsg->GetIDs().isEmpty());
    QVERIFY(!tree.GenerateDragMessage(QModelIndex()));
    QCOMPARE(tree.RemoveGroup(task.Get()), 0);
    QCOMPARE(tree.Model()->rowCount(tree.rootIndex()), 1);
    QCOMPARE(tree.ReplaceGroup(nullptr, plan.Get()), -1);
}

void TestCruisePages::planEditorRows()
{
    StoreTask(QStringLiteral("North"));
    StoreTask(QStringLiteral("South"));
    MonitorProjectDlg dlg(0, nullptr);
    QTableWidget* table = dlg.Table();
    // Takes away the selection, so that adding is tried with no task chosen.
    dlg.TaskBox()->setCurrentIndex(-1);
    dlg.OnAddTask();
    QCOMPARE(LastNotice().text, QStringLiteral("K5306_PleaseSelectaTaskFirstly"));
    QCOMPARE(table->rowCount(), 0);
    dlg.TaskBox()->setCurrentIndex(0);
    dlg.TimeEdit()->setTime(QTime(6, 0, 0));
    dlg.OnAddTask();
    dlg.TaskBox()->setCurrentIndex(1);
    dlg.TimeEdit()->setTime(QTime(7, 0, 0));
    dlg.OnAddTask();
    QCOMPARE(table->rowCount(), 2);
    // The same time again, whatever the task: refused.
    dlg.TaskBox()->setCurrentIndex(0);
    // The time field still holds 07:00 from the last addition, which is now the time of row 1.
    dlg.OnAddTask();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(LastNotice().text, QStringLiteral("K5307_TimeIsExistCantBeAdded"));
    QCOMPARE(LastNotice().kind, 1);
    // A row may change its task and keep its own time.
    table->setCurrentCell(1, 0);
    // The double click copies the row into the task box and the time field. OnUpdateTime later
    // writes both back to the current row, which is why the current cell is set first.
    dlg.OnTwProjectAttributeItemDoubleClicked(table->item(1, 0));
    QCOMPARE(dlg.TaskBox()->currentText(), QStringLiteral("South"));
    QCOMPARE(dlg.TimeEdit()->time(), QTime(7, 0, 0));
    dlg.TaskBox()->setCurrentIndex(0);
    dlg.OnUpdateTime();
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("North"));
    // but not take another row's.
    dlg.TimeEdit()->setTime(QTime(6, 0, 0));
    // 06:00 belongs to row 0, so the update is refused and row 1 keeps 07:00. The row's own time
    // was no obstacle a moment ago, because a row is not compared with itself.
    dlg.OnUpdateTime();
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("07:00:00"));
    // Delete asks; the box closes itself with Cancel, so the row stays.
    dlg.OnDeleteTask();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K5309_AreYouSureToDeleteThisItem"));
}

void TestCruisePages::planEditorSave()
{
    auto a = StoreTask(QStringLiteral("Twin"));
    StorePlan(QStringLiteral("Existing"));
    MonitorProjectDlg dlg(0, nullptr);
    dlg.NameEdit()->setText(QStringLiteral("  "));
    QVERIFY(!dlg.Save());
    QCOMPARE(LastNotice().text, QStringLiteral("K0648_NameCanNotBeEmpty"));
    // This name is taken, but the plan has no rows yet and the missing task is reported first. The
    // clash of names shows up only in the third attempt, once there are rows.
    dlg.NameEdit()->setText(QStringLiteral("Existing"));
    QVERIFY(!dlg.Save());
    QCOMPARE(LastNotice().text, QStringLiteral("K5306_PleaseSelectaTaskFirstly"));
    dlg.TaskBox()->setCurrentIndex(0);
    dlg.TimeEdit()->setTime(QTime(5, 5, 5));
    dlg.OnAddTask();
    // A row whose task name matches no entry is saved with task id 0.
    dlg.Table()->insertRow(1);
    dlg.Table()->setItem(1, 0, new QTableWidgetItem(QStringLiteral("2")));
    dlg.Table()->setItem(1, 1, new QTableWidgetItem(QStringLiteral("Gone")));
    dlg.Table()->setItem(1, 2, new QTableWidgetItem(QStringLiteral("06:00:00")));
    QVERIFY(!dlg.Save());
    QCOMPARE(LastNotice().text, QStringLiteral("K5318_CruiseTaskIsExisted"));
    QCOMPARE(LastNotice().kind, 1);
    // Arms one failure for the next create. The first Save with the new name fails on it; the
    // second has the same data and goes through.
    DornTest::FailNext("DornCreateData", DornResult::StoreError);
    dlg.NameEdit()->setText(QStringLiteral("Fresh"));
    QVERIFY(!dlg.Save());
    QVERIFY(dlg.Save());
    auto stored = ReadPlan(dlg.GetPlan()->GetID());
    QCOMPARE(stored->GetName(), QStringLiteral("Fresh"));
    QCOMPARE(stored->Items()->GetCount(), 2);
    // The name "Twin" in row 0 has been turned back into the id of the stored task.
    QCOMPARE(static_cast<IVMSDataCruiseScheduleItem*>(stored->Items()->Get(0))->GetTaskID(), a->GetID());
    QCOMPARE(static_cast<IVMSDataCruiseScheduleItem*>(stored->Items()->Get(1))->GetTaskID(), 0u);
    QCOMPARE(static_cast<IVMSDataCruiseScheduleItem*>(stored->Items()->Get(0))->TimeOfDay(), QStringLiteral("05:05:05"));
    // Opened on the stored plan, it shows its rows and updates it.
    MonitorProjectDlg edit(1, stored.Get());
    QCOMPARE(edit.NameEdit()->text(), QStringLiteral("Fresh"));
    QCOMPARE(edit.Table()->rowCount(), 2);
    QCOMPARE(edit.Table()->item(0, 1)->text(), QStringLiteral("Twin"));
    edit.NameEdit()->setText(QStringLiteral("Fresh 2"));
    QVERIFY(edit.Save());
    QCOMPARE(ReadPlan(stored->GetID())->GetName(), QStringLiteral("Fresh 2"));
}

void TestCruisePages::pagePlans()
{
    // At least one task must exist, because the button for a new plan is disabled without one and
    // a click on a disabled button does nothing.
    QVERIFY(StoreTask(QStringLiteral("Any")));
    settle();
    PageMonitorProject page(103);
    page.OnDataInitEvent(nullptr);
    auto* newPlan = page.findChild<QPushButton*>(QStringLiteral("btnNewPlan"));
    // Asks isHidden and not isVisible: the page itself is not shown in this test, so isVisible
    // would be false for each of its children.
    QVERIFY(!page.findChild<QLabel*>(QStringLiteral("lblIcon"))->isHidden());
    newPlan->click();
    settle();
    QCOMPARE(page.PlanTree()->RowCount(), 1);
    QCOMPARE(page.PlanTree()->GetModel()->item(0)->text(), QStringLiteral("Plan 1"));
    // With 1 and 3 stored the next is 2; a name differing in case does not count.
    auto three = StorePlan(QStringLiteral("Plan 3"));
    auto lower = StorePlan(QStringLiteral("plan 2"));
    settle();
    QCOMPARE(PageMonitorProject::NextPlanName(), QStringLiteral("Plan 2"));
    // Three plans are in the tree at this point, so the loop adds six, from "Extra 3" to "Extra
    // 8", and makes nine.
    for (int i = page.PlanTree()->RowCount(); i < 9; ++i)
        StorePlan(QStringLiteral("Extra %1").arg(i));
    settle();
    QCOMPARE(page.PlanTree()->RowCount(), 9);
    newPlan->click(); // the tenth
    settle();
    QCOMPARE(page.PlanTree()->RowCount(), 10);
    // Ten plans are allowed and the eleventh is refused before anything is stored; the list read
    // from the store below still has ten.
    newPlan->click();
    settle();
    QCOMPARE(page.PlanTree()->RowCount(), 10);
    QCOMPARE(LastNotice().text, QStringLiteral("K10460_PlanLimit"));
    QCOMPARE(LastNotice().kind, 1);
    auto plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetCruiseScheduleList(h(), plans.Get()), 10);
    // A failing create says so.
    page.PlanTree()->RemoveItem(three.Get());
    DornTest::FailNext("DornCreateData", DornResult::StoreError);
    newPlan->click();
    QCOMPARE(LastNotice().title, QStringLiteral("K2356_Fail"));
}

void TestCruisePages::pageRenames()
{
    auto one = StorePlan(QStringLiteral("Morning"));
    auto two = StorePlan(QStringLiteral("Evening"));
    settle();
    PageMonitorProject page(103);
    page.OnDataInitEvent(nullptr);
    const QModelIndex first = page.PlanTree()->GetModel()->index(0, 0);
    Mark();
    // An unchanged name and an empty one are both dropped without a notice; the marker set above
    // is still the last one after each.
    page.OnPlanEditItemFinished(QStringLiteral("Morning"), first);
    QCOMPARE(LastNotice().title, QStringLiteral("mark"));
    page.OnPlanEditItemFinished(QString(), first);
    QCOMPARE(LastNotice().title, QStringLiteral("mark"));
    page.OnPlanEditItemFinished(QStringLiteral("Evening"), first);
    QCOMPARE(LastNotice().text, QStringLiteral("K6969_NameAlreadyExist"));
    QCOMPARE(ReadPlan(one->GetID())->GetName(), QStringLiteral("Morning"));
    page.OnPlanEditItemFinished(QStringLiteral("Dawn"), first);
    // The new text in the tree comes from the notice about the stored plan, so it is read after
    // waiting.
    settle();
    QCOMPARE(ReadPlan(one->GetID())->GetName(), QStringLiteral("Dawn"));
    QCOMPARE(page.PlanTree()->GetModel()->item(0)->text(), QStringLiteral("Dawn"));
}

void TestCruisePages::pageSelectAll()
{
    StoreTask(QStringLiteral("A"));
    StoreTask(QStringLiteral("B"));
    settle();
    PageMonitorProject page(103);
    auto* all = page.findChild<QCheckBox*>(QStringLiteral("chkAllTask"));
    auto* del = page.findChild<QPushButton*>(QStringLiteral("btnDelTask"));
    // An empty tree counts as all checked.
    page.OnUpdateTaskAllState();
    QCOMPARE(all->checkState(), Qt::Checked);
    page.OnDataInitEvent(nullptr);
    page.OnUpdateTaskAllState();
    QCOMPARE(all->checkState(), Qt::Unchecked);
    QVERIFY(!del->isEnabled());
    QStandardItemModel* model = page.TaskTree()->GetModel();
    // From the rows to the box: none checked gives unchecked, one of two gives partial and both
    // give checked. The delete button is enabled as soon as one row is checked.
    model->item(0)->setCheckState(Qt::Checked);
    page.OnUpdateTaskAllState();
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
    QVERIFY(del->isEnabled());
    model->item(1)->setCheckState(Qt::Checked);
    page.OnUpdateTaskAllState();
    QCOMPARE(all->checkState(), Qt::Checked);
    // The other direction: changing the box sets all rows at once, and the delete button follows.
    all->setCheckState(Qt::Unchecked);
    QCOMPARE(page.TaskTree()->CheckedCount(), 0);
    QVERIFY(!del->isEnabled());
    all->setCheckState(Qt::Checked);
    QCOMPARE(page.TaskTree()->CheckedCount(), 2);
}

void TestCruisePages::pageTiles_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("addTile");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("49") << 49 << true;
    // A plan takes up to 50 items. At 49 the tile for adding is still offered, giving 50 tiles in
    // all; at 50 it is left out and again there are 50.
    QTest::newRow("50") << 50 << false;
}

void TestCruisePages::pageTiles()
{
    QFETCH(int, items);
    QFETCH(bool, addTile);
    auto task = StoreTask(QStringLiteral("Tiled"));
    QList<std::pair<unsigned, QTime>> list;
    // One item per minute from 00:00 to at most 00:49, so no two share a time.
    for (int i = 0; i < items; ++i)
        list << std::make_pair(task->GetID(), QTime(0, i, 0));
    auto plan = StorePlan(QStringLiteral("Busy"), list);
    QVERIFY(plan);
    settle();
    PageMonitorProject page(103);
    page.OnDataInitEvent(nullptr);
    const QModelIndex index = page.PlanTree()->GetModel()->index(0, 0);
    page.PlanTree()->setCurrentIndex(index);
    // Plays the part of a mouse press on the row: the row is made current, then the slot is called
    // directly.
    page.OnTreePlanPressed(index);
    FlowLayout* tiles = page.TileLayout();
    QCOMPARE(tiles->count(), items + (addTile ? 1 : 0));
    // The tile for adding stands first, before the items, so the last tile in the layout belongs
    // to the last item in any case.
    QCOMPARE(qobject_cast<AddTaskItem*>(tiles->itemAt(0)->widget()) != nullptr, addTile);
    if (items > 0) {
        auto* tile = qobject_cast<TaskWidgetItem*>(tiles->itemAt(tiles->count() - 1)->widget());
        QVERIFY(tile);
        QCOMPARE(tile->GetTimeEdit()->time(), QTime(0, items - 1, 0));
        QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("lblTask"))->text(), QStringLiteral("Tiled"));
        // Changing a tile's time stores the plan, and the notice rebuilds the tiles.
        tile->GetTimeEdit()->setTime(QTime(23, 59, 59));
        tile->OnFinished();
        // The tiles have been rebuilt after this, so the pointer to the old one must not be used
        // again. The result is looked for in the store instead.
        settle();
        bool found = false;
        auto stored = ReadPlan(plan->GetID());
        for (IVMSData* d : stored->Items()->GetTable())
            found = found || static_cast<IVMSDataCruiseScheduleItem*>(d)->TimeOfDay() == QLatin1String("23:59:59");
        QVERIFY(found);
    }
}

void TestCruisePages::pageTaskRenameTouchesItsPlans()
{
    auto task = StoreTask(QStringLiteral("Old name"));
    auto other = StoreTask(QStringLiteral("Other"));
    auto uses = StorePlan(QStringLiteral("Uses it"), {{task->GetID(), QTime(1, 0, 0)}});
    auto unrelated = StorePlan(QStringLiteral("Unrelated"), {{other->GetID(), QTime(2, 0, 0)}});
    settle();
    PageMonitorProject page(103);
    page.OnDataInitEvent(nullptr);
    settle();

    // The rename is done on a copy, so task keeps describing the state before the change.
    auto edit = KelRefPtr<IVMSData>::Adopt(task->Duplicate());
    static_cast<IVMSDataCruiseTask*>(edit.Get())->SetName(QStringLiteral("New name"));
    QCOMPARE(DornUpdateData(h(), VMSCategory::Cruise, edit.Get()), 0);
    settle();
    // A second wait, because renaming the task leads to another store, that of the plan using it.
    // One wait may end before that has been carried out and announced.
    settle();
    // StorePlan gave the item no name, so this text can only have come from the rename.
    QCOMPARE(static_cast<IVMSDataCruiseScheduleItem*>(ReadPlan(uses->GetID())->Items()->Get(0))->GetName(),
             QStringLiteral("New name"));
    // The plan that does not name the task is left alone (its stored copy is unchanged).
    QVERIFY(ReadPlan(unrelated->GetID())->Equals(unrelated.Get()));
    QCOMPARE(page.TaskTree()->GetModel()->item(0)->text(), QStringLiteral("New name"));
}

void TestCruisePages::pageTaskChannelsAndLastRemoval()
{
    auto task = StoreTask(QStringLiteral("Shown"), {{0, 0}, {1, 2}});
    settle();
    PageMonitorProject page(103);
    page.OnDataInitEvent(nullptr);
    const QModelIndex index = page.TaskTree()->GetModel()->index(0, 0);
    page.TaskTree()->setCurrentIndex(index);
    page.OnTreeTaskPressed(index);
    QTableWidget* table = page.TaskTable();
    QCOMPARE(table->rowCount(), 2);
    // Row and window numbers are shown counting from 1: the second row reads 2, and window 2 of
    // the task reads 3. The third column joins the channel and device names with an underscore.
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("3"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Gate 2_Yard recorder"));
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("10"));
    // StoreTask sets no stream type, and this is how a channel without one is shown.
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("K6920_AutoSelectStream"));
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("lblTask"))->text(), QStringLiteral("Shown"));
    QCOMPARE(DornDeleteData(h(), VMSCategory::Cruise, task.Get()), 0);
    settle();
    // Deleting the last task empties the tree, the table and the label, and blocks new plans,
    // since a plan would have no task to choose from.
    QCOMPARE(page.TaskTree()->RowCount(), 0);
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(page.findChild<QLabel*>(QStringLiteral("lblTask"))->text().isEmpty());
    QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("btnNewPlan"))->isEnabled());
    // The name cell is cut at 255 bytes on a whole character.
    const QByteArray cut = PageMonitorProject::ChannelDeviceName(QString(200, QChar(0x4E2D)), QStringLiteral("dev"));
    QVERIFY(cut.size() <= 255);
    QCOMPARE(cut.size() % 3, 0);
    QCOMPARE(QString::fromUtf8(cut).toUtf8(), cut);
    QCOMPARE(PageMonitorProject::StreamTypeText(3), QStringLiteral("--"));
}

void TestCruisePages::screenshots()
{
    // The shipped texts, pictures and style, as the operator sees them.
    ShippedLook look;
    QVERIFY(look.loaded);
    auto task = StoreTask(QStringLiteral("Front gates"), {{0, 0}, {1, 0}, {2, 1}, {3, 2}});
    StoreTask(QStringLiteral("Car park"), {{4, 0}});
    auto plan = StorePlan(QStringLiteral("Weekdays"), {{task->GetID(), QTime(8, 0, 0)}, {task->GetID(), QTime(12, 30, 0)}});
    settle();
    PageMonitorProject page(103);
    page.resize(1280, 720);
    page.show();
    // The picture and the overlap check both need final positions and visible widgets, so each
    // window is shown and waited for before it is examined.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.OnDataInitEvent(nullptr);
    const QModelIndex t = page.TaskTree()->GetModel()->index(0, 0);
    page.TaskTree()->setCurrentIndex(t);
    page.OnTreeTaskPressed(t);
    QCoreApplication::processEvents();
    CheckTextsWhole(&page);
    Shot(&page, QStringLiteral("cruise_page_tasks.png"));
    page.Tabs()->setCurrentIndex(1);
    const QModelIndex p = page.PlanTree()->GetModel()->index(0, 0);
    page.PlanTree()->setCurrentIndex(p);
    page.OnTreePlanPressed(p);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    // Two items and the tile for adding.
    QCOMPARE(page.TileLayout()->count(), 3);
    CheckTextsWhole(&page);
    Shot(&page, QStringLiteral("cruise_page_plans.png"));

    // The dialogs are children of the page but live on the stack. Declared after it, they are
    // destroyed first and take themselves out of its child list, so the page does not delete them
    // again.
    MonitorTaskDlg editor(1, task.Get(), &page);
    editor.resize(1200, 800);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    CheckTextsWhole(&editor);
    Shot(&editor, QStringLiteral("cruise_task_editor.png"));
    editor.reject();

    MonitorProjectDlg planEditor(1, plan.Get(), &page);
    planEditor.resize(1280, 720);
    planEditor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&planEditor));
    CheckTextsWhole(&planEditor);
    Shot(&planEditor, QStringLiteral("cruise_plan_editor.png"));
    planEditor.reject();

    AddTaskDlg add(&page);
    add.resize(400, 300);
    add.SetPlan(plan.Get());
    add.show();
    QVERIFY(QTest::qWaitForWindowExposed(&add));
    CheckTextsWhole(&add);
    Shot(&add, QStringLiteral("cruise_add_task.png"));
}

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. This lets the suite run without a display, and overrides a platform set from
    // outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestCruisePages test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cruise_pages.moc"
