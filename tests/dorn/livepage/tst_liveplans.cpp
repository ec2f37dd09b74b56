// Tour plans and stored tasks on the live page: the plan combo, starting a plan or a task, the
// plan clock (stepped by the test) starting each item's task at its time of day, and tours of
// two screens at once.
#include "LivePageTestKit.h"
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "preview/PagePreview.h"
#include "preview/PagePreviewForm.h"
#include "ptz/CruiseManager.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TreeComboBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <KelCore/KelCore.h>
#include <VideoPanelEngine.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

using namespace LivePageTest;

struct Store : AppStore
{
    Store() : AppStore("Live-Plans-Phrase1") {}
};

// A fixed day keeps the plan clock independent of the real date. It also differs from the date
// storePlan() puts into its items, so a due item can only have matched by its time of day.
const QDate Today(2026, 3, 14);

} // namespace

// Each test gets a new store from init(), holding one device, six channels and one group with all
// of them. Tests open pages on that store, put tasks and plans into it, and move time with tick().
// Results are read both from the page and, through virtualTasks(), from the store.
class TestLivePlans : public QObject
{
    Q_OBJECT
    std::unique_ptr<Store> m_store;
    // This ID, the channel IDs and the group ID belong to the store that is open now; init() sets
    // them again for each test.
    unsigned m_dev = 0;
    QList<unsigned> m_chn;
    unsigned m_group = 0;
    // The time the pages see: the source installed in initTestCase() returns it. It stands still
    // until a test moves it, so it must be set before a plan is started.
    QDateTime m_now;

    // Usable only between init() and cleanup(), because m_store is empty outside a test.
    DORN_HANDLE h() { return m_store->h; }

    unsigned addScreen(const QString& name) { return AddScreen(*m_store, name); }
    std::unique_ptr<PagePreview> openPage(unsigned screen)
    {
        // The page works on the current store, so it has to be gone before cleanup() closes that
        // store. Tests ensure this by holding it in a local variable.
        auto page = OpenPage(screen);
        // The QTRY macros contain a plain return, which does not compile in a function that
        // returns a value. The lambda returns void, so a timeout records the failure and leaves
        // only the lambda.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page->PreviewData() != nullptr, 10000); }();
        DornTest::WaitIdle(h(), 5000);
        // Runs the event loop for a moment, so that signals and events already queued for the page
        // are delivered before the test goes on.
        QTest::qWait(20);
        return page;
    }
    // A stored task of layout 4 with channel i of the group in window i.
    KelRefPtr<IVMSDataCruiseTask> storeTask(const QString& name, int channels)
    {
        auto t = Make<IVMSDataCruiseTask>();
        t->SetName(name);
        t->SetLayout(4);
        // The count may be 0, which gives a task without channels, and must not exceed the six
        // channels made by init(). IDs and channel indexes count from 1, grid numbers from 0.
        for (int i = 0; i < channels; ++i) {
            auto c = Make<IVMSDataCruiseChan>();
            c->SetID(unsigned(i + 1));
            c->SetChnID(m_chn[i]);
            c->SetDevID(m_dev);
            c->SetGrpID(m_group);
            c->SetChnIndex(unsigned(i + 1));
            // The remainder keeps the grid number within the four windows of the layout: i = 3
            // gives window 3, and a fifth channel (i = 4) would go back to window 0.
            c->SetGridNumber(unsigned(i % 4));
            c->SetTimeInterval(10);
            c->SetName(QStringLiteral("Cam %1").arg(i + 1));
            t->InsertChannel(c.Get());
        }
        // Any result but 0 is a failure and yields an empty pointer, which the callers catch with
        // QVERIFY. They read the new ID from the returned object.
        if (DornCreateData(h(), VMSCategory::Cruise, t.Get()) != 0)
            return {};
        return t;
    }
    KelRefPtr<IVMSDataCruiseSchedule> storePlan(const QString& name, const QList<std::pair<unsigned, QTime>>& items)
    {
        auto p = Make<IVMSDataCruiseSchedule>();
        p->SetName(name);
        // Items are inserted in the order given. An empty list is allowed and gives the plan
        // without items that playRefusals() needs.
        for (const auto& [task, time] : items) {
            auto item = Make<IVMSDataCruiseScheduleItem>();
            item->SetTaskID(task);
            // Plans keep a date with the time; only the time of day counts.
            item->SetStartTime(CKelTime(QDateTime(QDate(2025, 1, 1), time)));
            p->InsertItem(item.Get());
        }
        if (DornCreateData(h(), VMSCategory::Cruise, p.Get()) != 0)
            return {};
        return p;
    }
    // The user's virtual tasks, by preview data id.
    QHash<unsigned, KelRefPtr<IVMSVirtualCruiseTask>> virtualTasks()
    {
        // The page may just have asked for a task to be created or deleted, so the client is given
        // time to finish before the store is read.
        DornTest::WaitIdle(h(), 5000);
        auto list = Make<IVMSList>();
        DornQueryDataByObj(h(), VMSType::VirtualCruiseTask, list.Get(), VMSType::User, VMSQueryKey{m_store->user->GetID(), false});
        // Keyed by preview data id, so a test finds a page's task with
        // page->PreviewData()->GetID(). A second task with the same key would replace the first,
        // so size() counts pages with a task.
        QHash<unsigned, KelRefPtr<IVMSVirtualCruiseTask>> out;
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* t = VMSDataCast<IVMSVirtualCruiseTask>(list->GetDataByIndex(i)))
                out.insert(t->GetPremeta(), KelRefPtr<IVMSVirtualCruiseTask>::Retain(t));
        return out;
    }
    // Chooses the combo entry with that data, as a click in its tree does.
    bool choose(PagePreview* page, const QString& data)
    {
        TreeComboBox* box = page->Form()->cbxMonitorPlan;
        auto* model = qobject_cast<QStandardItemModel*>(box->model());
        // Looks at the headings and the entries one level below them, and the first match wins. A
        // model of another class gives null here, which ends the loop at once and returns false.
        for (int r = 0; model && r < model->rowCount(); ++r) {
            QStandardItem* head = model->item(r);
            if (head->data(Qt::UserRole).toString() == data) {
                // Emitting the tree's signal runs the same handlers as a mouse press would,
                // without needing the popup to be open or the row to be on screen.
                emit box->Tree()->pressed(head->index());
                return true;
            }
            for (int c = 0; c < head->rowCount(); ++c) {
                if (head->child(c)->data(Qt::UserRole).toString() == data) {
                    emit box->Tree()->pressed(head->child(c)->index());
                    return true;
                }
            }
        }
        return false;
    }
    void play(PagePreview* page)
    {
        // A real click toggles the button before its handler runs. The handler is called directly
        // here, so the check has to be set first.
        page->Form()->btnMonitorPlay->setChecked(true);
        page->OnBtnMonitorPlayClicked();
    }
    void tick(PagePreview* page, const QTime& at)
    {
        // The time must be set before the handler runs, because the handler reads it through the
        // clock source. Calling the handler directly spares the test from waiting for the real
        // timer; if that fires during the waits below, it sees the same time.
        m_now = QDateTime(Today, at);
        page->OnScheduleTimeOut();
        DornTest::WaitIdle(h(), 5000);
        QTest::qWait(20);
    }

private slots:
    void initTestCase()
    {
        // The current settings are read first and only the timeout is changed, so the other values
        // stay as they were.
        KelCoreSettings settings = KelCoreGetSettings();
        settings.openTimeoutMs = 30000;
        KelCoreSetSettings(settings);
        MediaHelper::InstallVideoPanelEngine();
        // The source reads m_now at each call, so a test can change the time while a page is open.
        // It captures this object, which is why cleanupTestCase() has to remove it again.
        PagePreview::SetPlanClockSource([this] { return m_now; });
    }
    void cleanupTestCase() { PagePreview::SetPlanClockSource(nullptr); }
    void init()
    {
        // Tests compare the last notice, so one left by the previous test must not be found here.
        notices()->ResetLast();
        // Puts back full rights, since storedTaskRights() leaves the user as an operator with a
        // few channels.
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_now = QDateTime(Today, QTime(9, 0, 0));
        m_store.reset(new Store);
        // A failed check in init() makes Qt Test skip the test function, so no test runs on a
        // store that did not open.
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("NVR"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(39201);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("dev-secret"));
        dev->SetManualDisc(true);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        // The ID is read after the device is stored, because the channels below refer to it.
        m_dev = dev->GetID();
        m_chn.clear();
        // Six channels, while the stored tasks use four at most: storedTaskRights() needs one that
        // is in the group but in no task.
        for (int i = 1; i <= 6; ++i) {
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
        // The group is built from the objects as the store returns them, not from the local ones
        // above. Adopt takes over the returned reference without adding another.
        auto stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_dev));
        for (unsigned id : m_chn) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(stored.Get()), chn.Get());
        }
        DornAddGroup(h(), g.Get());
        m_group = g->GetID();
    }
    // Pages are locals of the test function and are already destroyed when this runs.
    void cleanup() { m_store.reset(); }

    // The plan clock's window: each item whose time of day passed since the previous tick, once.
    void planItemDue_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QDateTime>("previous");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        // The last argument counts days from Today, so at(0, 0, 1, 1) is one second past midnight
        // on 15 March.
        const auto at = [](int h, int m, int s, int dayOffset = 0) { return QDateTime(Today.addDays(dayOffset), QTime(h, m, s)); };
        // This row and the next fix the ends of the window: the current tick belongs to it, the
        // previous one does not. An item at 10:00:00 is therefore due at the 10:00:00 tick and not
        // again at 10:00:01.
        QTest::newRow("the second of the tick") << QTime(10, 0, 0) << at(9, 59, 59) << at(10, 0, 0) << true;
        QTest::newRow("already run at the previous tick") << QTime(10, 0, 0) << at(10, 0, 0) << at(10, 0, 1) << false;
        QTest::newRow("not yet") << QTime(10, 0, 2) << at(10, 0, 0) << at(10, 0, 1) << false;
        QTest::newRow("a late tick catches up") << QTime(10, 0, 1) << at(10, 0, 0) << at(10, 0, 4) << true;
        // As a time of day 00:00:00 is smaller than 23:59:59, so comparing times alone would miss
        // this item. It is due because midnight lies between the two ticks.
        QTest::newRow("across midnight, after") << QTime(0, 0, 0) << at(23, 59, 59) << at(0, 0, 1, 1) << true;
        QTest::newRow("across midnight, before") << QTime(23, 59, 58) << at(23, 59, 59) << at(0, 0, 1, 1) << false;
        QTest::newRow("across midnight, the last second") << QTime(23, 59, 59) << at(23, 59, 58) << at(0, 0, 0, 1) << true;
        // The two ticks have the same time of day but lie 24 hours apart, and 08:00 of the second
        // day falls between them.
        QTest::newRow("a day without ticks") << QTime(8, 0, 0) << at(10, 0, 0) << at(10, 0, 0, 1) << true;
        QTest::newRow("the same instant") << QTime(10, 0, 0) << at(10, 0, 0) << at(10, 0, 0) << false;
        // 09:30 lies between the two times, but the window runs backwards, so nothing is started a
        // second time.
        QTest::newRow("the clock went back") << QTime(9, 30, 0) << at(10, 0, 0) << at(9, 0, 0) << false;
        // Without a valid previous time there is no window, even for an item at exactly the
        // current second.
        QTest::newRow("no previous tick") << QTime(10, 0, 0) << QDateTime() << at(10, 0, 0) << false;
        // A default QTime is invalid and is not midnight, which is a valid start time in the rows
        // above.
        QTest::newRow("no time") << QTime() << at(9, 0, 0) << at(10, 0, 0) << false;
    }
    void planItemDue()
    {
        QFETCH(QTime, start);
        QFETCH(QDateTime, previous);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        QCOMPARE(PlanItemDue(start, previous, now), due);
    }

    // The combo lists plans, then tasks, under their headings, with "id,type" as data; a new
    // plan or task reloads it.
    void comboFilledFromStore()
    {
        // The task is stored before the page opens and the plan after it, so the test covers both
        // the first filling and the reload.
        auto task = storeTask(QStringLiteral("Gates"), 2);
        QVERIFY(task);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        auto plan = storePlan(QStringLiteral("Night"), {{task->GetID(), QTime(22, 0)}});
        QVERIFY(plan);
        auto* model = qobject_cast<QStandardItemModel*>(page->Form()->cbxMonitorPlan->model());
        QVERIFY(model);
        // The reload follows the store's change and may come later than the call that caused it,
        // so the rows are polled for.
        QTRY_COMPARE(model->rowCount(), 2);
        QCOMPARE(model->item(0)->text(), QStringLiteral("K10469_PlanList"));
        QCOMPARE(model->item(1)->text(), QStringLiteral("K10468_TaskList"));
        QTRY_COMPARE(model->item(0)->rowCount(), 1);
        QCOMPARE(model->item(0)->child(0)->text(), QStringLiteral("Night"));
        // 3331 marks a plan and 3329 a task: a plan with ID 7 has the data "7,3331". The other
        // tests build the same strings for choose().
        QCOMPARE(model->item(0)->child(0)->data(Qt::UserRole).toString(), QStringLiteral("%1,3331").arg(plan->GetID()));
        QCOMPARE(model->item(1)->rowCount(), 1);
        QCOMPARE(model->item(1)->child(0)->text(), QStringLiteral("Gates"));
        QCOMPARE(model->item(1)->child(0)->data(Qt::UserRole).toString(), QStringLiteral("%1,3329").arg(task->GetID()));
    }

    // What the play button does with each kind of entry that starts nothing.
    void playRefusals_data()
    {
        QTest::addColumn<QString>("entry");
        // An empty notice means that the page must stay silent.
        QTest::addColumn<QString>("notice");
        QTest::newRow("heading") << QString() << QString();
        QTest::newRow("plan without items") << "plan" << "K8683_NoAvailableTask";
        QTest::newRow("task without channels") << "task" << "K8684_NoAvailableChannel";
    }
    void playRefusals()
    {
        QFETCH(QString, entry);
        QFETCH(QString, notice);
        auto empty = storeTask(QStringLiteral("Empty"), 0);
        auto plan = storePlan(QStringLiteral("Idle"), {});
        QVERIFY(plan);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        // Fills the combo at once, so the entry can be chosen without waiting for a reload.
        page->OnCbxMonitorPlanLoadItems();
        if (entry == QLatin1String("plan"))
            QVERIFY(choose(page.get(), QStringLiteral("%1,3331").arg(plan->GetID())));
        else if (entry == QLatin1String("task"))
            QVERIFY(empty && choose(page.get(), QStringLiteral("%1,3329").arg(empty->GetID())));
        else
            QVERIFY(choose(page.get(), QString()));
        play(page.get());
        QCOMPARE(notices()->LastNotice().text, notice);
        QVERIFY(!page->IsCruising());
        QVERIFY(!page->PlanClock()->isActive());
        // play() had checked the button, so the page itself must have taken the check back when it
        // refused.
        QVERIFY(!page->Form()->btnMonitorPlay->isChecked());
        QVERIFY(virtualTasks().isEmpty());
    }

    // A stored task from the combo runs as the page's virtual task of type 3 with its layout.
    void storedTaskFromCombo()
    {
        auto task = storeTask(QStringLiteral("Gates"), 3);
        QVERIFY(task);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        page->OnCbxMonitorPlanLoadItems();
        QVERIFY(choose(page.get(), QStringLiteral("%1,3329").arg(task->GetID())));
        play(page.get());
        QTRY_VERIFY(page->IsCruising());
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K5328_StartCruiseSuccess"));
        const auto tasks = virtualTasks();
        QCOMPARE(tasks.size(), 1);
        auto run = tasks.value(page->PreviewData()->GetID());
        QVERIFY(run);
        QCOMPARE(run->GetType(), 3);
        // QCOMPARE needs both sides to have the same type, hence the casts of the unsigned IDs
        // here and in the other tests.
        QCOMPARE(run->GetBindTaskID(), int(task->GetID()));
        QCOMPARE(run->GetName(), QStringLiteral("Gates"));
        QCOMPARE(run->GetChans()->GetCount(), 3);
        QCOMPARE(page->Cruise()->State().bindTaskId, int(task->GetID()));
        QCOMPARE(page->Cruise()->State().mode, 3);
        // The four windows come from the task's layout, not from its three channels.
        QCOMPARE(page->VideoPanel()->GetGridLayout().GetGridCount(), 4);
        // A stored task keeps its own intervals: no interval button.
        QVERIFY(page->Form()->btnTimeInterval->isHidden());
        QVERIFY(!page->Form()->btnPre->isHidden());

        page->Form()->btnMonitorPlay->setChecked(false);
        page->OnBtnMonitorPlayClicked();
        QVERIFY(!page->Form()->btnMonitorPlay->isChecked());
        // Closing all windows has to end the tour and also remove its virtual task from the store.
        page->OnCloseAllWnd();
        QTRY_VERIFY(!page->IsCruising());
        QTRY_VERIFY(virtualTasks().isEmpty());
    }

    // Channels the user may not view leave the task; with none left nothing starts.
    void storedTaskRights_data()
    {
        QTest::addColumn<int>("viewable");
        QTest::addColumn<QString>("notice");
        // How many channels the started task keeps; 0 means that no virtual task is made.
        QTest::addColumn<int>("running");
        QTest::newRow("none") << 0 << "K4755_ErrNoPri" << 0;
        QTest::newRow("some") << 2 << "K0215_TheresChannelNoAuth" << 2;
    }
    void storedTaskRights()
    {
        QFETCH(int, viewable);
        QFETCH(QString, notice);
        QFETCH(int, running);
        auto task = storeTask(QStringLiteral("Gates"), 4);
        QVERIFY(task);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        AolMap rights;
        QList<__AolAct> acts;
        // Channel 6 is outside the task: the user holds the right, for another channel.
        QList<int> allowed{5};
        // With viewable = 2 the rights cover indexes 5, 0 and 1. The task has channels 0 to 3, so
        // two of its channels remain.
        for (int i = 0; i < viewable; ++i)
            allowed << i;
        for (int i : allowed) {
            __AolAct act;
            act.kind = 1;
            act.a = m_chn[i];
            act.b = m_group;
            acts << act;
        }
        rights.insert(UA_MainView, acts);
        // Applied after the page has opened, so the narrower rights act only on starting the task.
        INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
        // Losing some of the channels still counts as a start and returns 0; only a task with none
        // left gives -1.
        QCOMPARE(page->RunCruiseTask(task.Get()), running ? 0 : -1);
        QCOMPARE(notices()->LastNotice().text, notice);
        const auto tasks = virtualTasks();
        QCOMPARE(tasks.size(), running ? 1 : 0);
        if (running)
            QCOMPARE(tasks.constBegin().value()->GetChans()->GetCount(), running);
        // A null task returns 0, whether or not a tour was started before.
        QCOMPARE(page->RunCruiseTask(nullptr), 0);
    }

    // A followed plan starts an item's task when its time of day comes, not before.
    void planClockStartsTasks()
    {
        auto gates = storeTask(QStringLiteral("Gates"), 2);
        auto yard = storeTask(QStringLiteral("Yard"), 4);
        QVERIFY(gates && yard);
        auto plan = storePlan(QStringLiteral("Day"), {{gates->GetID(), QTime(9, 1, 0)}, {yard->GetID(), QTime(9, 2, 0)}});
        QVERIFY(plan);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        page->OnCbxMonitorPlanLoadItems();
        QVERIFY(choose(page.get(), QStringLiteral("%1,3331").arg(plan->GetID())));
        play(page.get());
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K5328_StartCruiseSuccess"));
        // A followed plan counts as cruising from the start, although no item is due yet and the
        // store holds no virtual task until 09:01:00.
        QVERIFY(page->IsCruising());
        QVERIFY(page->PlanClock()->isActive());
        QCOMPARE(page->PlanClock()->interval(), 1000);
        QCOMPARE(page->Cruise()->State().planId, int(plan->GetID()));
        QCOMPARE(page->Cruise()->State().planName, QByteArray("Day"));
        QVERIFY(page->Form()->btnMonitorPlay->isChecked());

        tick(page.get(), QTime(9, 0, 59));
        QVERIFY(virtualTasks().isEmpty());
        // Clears the notice raised by starting the plan, so the check for silence below sees only
        // what the item's task does.
        notices()->ResetLast();
        tick(page.get(), QTime(9, 1, 0));
        QTRY_COMPARE(page->Cruise()->State().bindTaskId, int(gates->GetID()));
        auto run = virtualTasks().value(page->PreviewData()->GetID());
        QVERIFY(run);
        QCOMPARE(run->GetType(), 3);
        const unsigned runId = run->GetID();
        // Inside a plan the started tasks raise no toast.
        QCOMPARE(notices()->LastNotice().text, QString());

        // The running task deleted elsewhere ends the plan too.
        QCOMPARE(DornDeleteDataByKey(h(), VMSCategory::Cruise, VMSType::VirtualCruiseTask, runId), 0);
        QTRY_VERIFY(!page->IsCruising());
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K5332_CruiseStop"));
        // The second item at 09:02:00 is still to come; with the clock stopped it can no longer
        // start.
        QVERIFY(!page->PlanClock()->isActive());
    }

    // The second item takes over from the first on the same virtual task.
    void planSwitchesTask()
    {
        auto gates = storeTask(QStringLiteral("Gates"), 2);
        auto yard = storeTask(QStringLiteral("Yard"), 4);
        QVERIFY(gates && yard);
        auto plan = storePlan(QStringLiteral("Day"), {{gates->GetID(), QTime(9, 0, 0)}, {yard->GetID(), QTime(9, 1, 0)}});
        QVERIFY(plan);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        page->OnCbxMonitorPlanLoadItems();
        QVERIFY(choose(page.get(), QStringLiteral("%1,3331").arg(plan->GetID())));
        play(page.get());
        // An item at the start's own second runs on the first tick.
        tick(page.get(), QTime(9, 0, 0));
        QTRY_COMPARE(page->Cruise()->State().bindTaskId, int(gates->GetID()));
        // Kept to show later that the second item reuses this virtual task.
        const unsigned runId = virtualTasks().value(page->PreviewData()->GetID())->GetID();
        // Halfway between the two items nothing is due, so the first task must go on.
        tick(page.get(), QTime(9, 0, 30));
        QCOMPARE(page->Cruise()->State().bindTaskId, int(gates->GetID()));
        tick(page.get(), QTime(9, 1, 0));
        QTRY_COMPARE(page->Cruise()->State().bindTaskId, int(yard->GetID()));
        const auto tasks = virtualTasks();
        QCOMPARE(tasks.size(), 1);
        // The same ID with four channels instead of two shows that the stored task was changed in
        // place, not deleted and made again.
        QCOMPARE(tasks.constBegin().value()->GetID(), runId);
        QCOMPARE(tasks.constBegin().value()->GetChans()->GetCount(), 4);
        QCOMPARE(page->Cruise()->State().planId, int(plan->GetID()));

        // Pausing a plan keeps its clock; resuming goes on.
        page->OnBtnStopClicked();
        QVERIFY(page->PlanClock()->isActive());
        QVERIFY(!page->Form()->btnMonitorPlay->isChecked());
        page->OnBtnResumeClicked();
        QVERIFY(page->Form()->btnMonitorPlay->isChecked());

        // Unlike OnBtnStopClicked() above, which only pauses, this ends the tour, stops the clock
        // and drops the plan.
        page->StopCruise();
        QVERIFY(!page->IsCruising());
        QVERIFY(!page->PlanClock()->isActive());
        QVERIFY(!page->CruisePlan());
        QVERIFY(!page->Form()->btnMonitorPlay->isChecked());
        QVERIFY(!page->Form()->widgetPage->isHidden());
    }

    // Unloading the page ends a followed plan.
    void unloadEndsPlan()
    {
        auto gates = storeTask(QStringLiteral("Gates"), 2);
        auto plan = storePlan(QStringLiteral("Day"), {{gates->GetID(), QTime(9, 0, 0)}});
        QVERIFY(plan);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        page->OnCbxMonitorPlanLoadItems();
        QVERIFY(choose(page.get(), QStringLiteral("%1,3331").arg(plan->GetID())));
        play(page.get());
        QVERIFY(page->PlanClock()->isActive());
        // The handler is called on a page that stays alive, so its state can still be read. The
        // checks do not poll: the plan must have ended when the call returns.
        page->OnUnload();
        QVERIFY(!page->IsCruising());
        QVERIFY(!page->PlanClock()->isActive());
        QVERIFY(!page->Form()->btnMonitorPlay->isChecked());
    }

    // Two screens of one user tour at once: each page has its own stored virtual task and runs it.
    void twoScreensTour()
    {
        auto first = openPage(addScreen(QStringLiteral("Left")));
        auto second = openPage(addScreen(QStringLiteral("Right")));
        // virtualTasks() is keyed by this ID, so two pages sharing one would show up as a single
        // task.
        QVERIFY(first->PreviewData()->GetID() != second->PreviewData()->GetID());
        first->OnStartMultiWindowCruise(int(m_group));
        QTRY_VERIFY(first->IsCruising());
        second->OnStartSingleWindowCruise(int(m_group), 0);
        QTRY_VERIFY(second->IsCruising());
        const auto tasks = virtualTasks();
        QCOMPARE(tasks.size(), 2);
        // The stored type tells the tours apart: 2 for several windows, 1 for a single window, and
        // 3 for a stored task as in storedTaskFromCombo().
        QCOMPARE(tasks.value(first->PreviewData()->GetID())->GetType(), 2);
        QCOMPARE(tasks.value(second->PreviewData()->GetID())->GetType(), 1);
        QVERIFY(tasks.value(first->PreviewData()->GetID())->GetID() != tasks.value(second->PreviewData()->GetID())->GetID());
        // Each page follows only its own task.
        QCOMPARE(first->Cruise()->State().virtualTaskId, int(tasks.value(first->PreviewData()->GetID())->GetID()));
        QCOMPARE(second->Cruise()->State().virtualTaskId, int(tasks.value(second->PreviewData()->GetID())->GetID()));
        first->OnCloseAllWnd();
        QTRY_VERIFY(!first->IsCruising());
        // Checked only after the first tour has ended, so a stop that reached both pages would
        // show here.
        QVERIFY(second->IsCruising());
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is created, so this has to come first. The
    // offscreen platform lets the widgets work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    // Created after the application and destroyed before it, so the test object never outlives the
    // Qt application it depends on.
    TestLivePlans test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_liveplans.moc"
