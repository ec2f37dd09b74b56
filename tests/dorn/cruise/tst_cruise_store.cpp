// Cruise records and their store calls: deep copies and comparisons of tasks and plans, the
// name rules of tasks and plans (running cruises are never checked), the change notices of
// category 13, the typed reads and the calls without a login.

#include "cbb/dornclient/NoticeRecorder.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QtTest>

namespace {

// The channel's name comes from its channel number, not its id, so Chan(1, 100, 0) is called "Gate
// 100". Window is stored as the grid number. The default interval of 5 is what taskCopyIsDeep
// later expects to find unchanged in the original.
KelRefPtr<IVMSDataCruiseChan> Chan(unsigned id, unsigned chnId, unsigned window, unsigned interval = 5)
{
    auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
    c->SetID(id);
    c->SetChnID(chnId);
    c->SetGridNumber(window);
    c->SetTimeInterval(interval);
    c->SetName(QStringLiteral("Gate %1").arg(chnId));
    return c;
}

// Fills the task with channels of ids 1, 2, 3 and so on, numbers from 100 up, and windows that go
// round from 0 to 3. The third channel is id 3, number 102, window 2, and a fifth would be back in
// window 0. Tests that give no count rely on the default of two channels.
KelRefPtr<IVMSDataCruiseTask> Task(const QString& name, int channels = 2)
{
    auto t = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    t->SetName(name);
    t->SetLayout(4);
    for (int i = 0; i < channels; ++i)
        t->InsertChannel(Chan(unsigned(i + 1), unsigned(100 + i), unsigned(i % 4)).Get());
    return t;
}

// The plan starts without items; tests that need some insert them on their own.
KelRefPtr<IVMSDataCruiseSchedule> Plan(const QString& name)
{
    auto p = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    p->SetName(name);
    return p;
}

// Each cruise made here carries the same fixed name, so two of them in one store share it. User
// and meta are the parts the tests vary, and the single channel has id 1, number 7 and window 0.
KelRefPtr<IVMSVirtualCruiseTask> Virtual(unsigned user, unsigned meta)
{
    auto v = KelRefPtr<IVMSVirtualCruiseTask>::Adopt(IVMSVirtualCruiseTask::CreateObject());
    v->SetName(QString::fromLatin1(IVMSVirtualCruiseTask::VirtualName));
    v->SetUser(user);
    v->SetPremeta(meta);
    v->SetType(1);
    v->SetRuning(true);
    v->InsertChannel(Chan(1, 7, 0).Get());
    return v;
}

// Lets the name tests run one body for three record types by returning the common base type. A
// type that is neither task nor plan ends up as a running cruise.
KelRefPtr<IVMSData> Make(int type, const QString& name)
{
    if (type == VMSType::CruiseTask)
        return KelRefPtr<IVMSData>(Task(name));
    if (type == VMSType::CruiseSchedule)
        return KelRefPtr<IVMSData>(Plan(name));
    auto v = Virtual(1, 1);
    // Replaces the fixed name set by Virtual, so that the rows of names_data decide the name for
    // this type too.
    v->SetName(name);
    return KelRefPtr<IVMSData>(std::move(v));
}

} // namespace

// The record tests (taskCopyIsDeep, taskChannelOperations, planItemsAndTimes) work on objects in
// memory only. The others each open their own store, so no test depends on what another one has
// left behind or on the order they run in.
class TestCruiseStore : public QObject
{
    Q_OBJECT

private slots:
    void taskCopyIsDeep();
    void taskChannelOperations();
    void planItemsAndTimes();
    void virtualTaskBelongsToItsUser();
    void names_data();
    void names();
    void updateKeepingItsNameIsNoClash();
    void changesAreAnnounced();
    void typedReads();
    void withoutLoginEverythingFails();
};

void TestCruiseStore::taskCopyIsDeep()
{
    auto task = Task(QStringLiteral("Lobby"), 3);
    task->SetUserDefined(true);
    // The list still owns this channel, so the pointer takes a reference of its own with Retain.
    // Adopt would give back a reference that was never taken here.
    auto chan = KelRefPtr<IVMSDataCruiseChan>::Retain(VMSDataCast<IVMSDataCruiseChan>(task->GetChans()->Get(0)));
    chan->SetUrl("rtsp://u:p@127.0.0.1/x");

    auto copy = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    QCOMPARE(copy->Copy(task.Get(), 1), 0);
    QVERIFY(copy->Equals(task.Get()));
    QCOMPARE(copy->GetChans()->GetCount(), 3);
    // Equals would also hold if both tasks shared their channels; only different pointers show
    // that the channels were copied as well.
    QVERIFY(copy->GetChans()->Get(0) != task->GetChans()->Get(0));
    // The runtime address goes with the copy (the runner fills it on its working copy).
    QCOMPARE(VMSDataCast<IVMSDataCruiseChan>(copy->GetChans()->Get(0))->GetUrl(), QByteArray("rtsp://u:p@127.0.0.1/x"));

    // Changing a channel of the copy leaves the original alone and tells the two apart.
    VMSDataCast<IVMSDataCruiseChan>(copy->GetChans()->Get(1))->SetTimeInterval(99);
    // 5 is the default interval from Chan. A 99 here would mean that the copy writes through to
    // the original.
    QCOMPARE(VMSDataCast<IVMSDataCruiseChan>(task->GetChans()->Get(1))->GetTimeInterval(), 5u);
    QVERIFY(!copy->Equals(task.Get()));

    // The address is never part of the stored form.
    QVERIFY(!QString::fromStdString(task->ToJsonString()).contains(QStringLiteral("rtsp")));

    // A task and a running cruise are different types: no copy between them.
    auto v = Virtual(3, 4);
    // The failed Copy must also leave the target alone: the duplicate taken next is still expected
    // to have the one channel from Virtual.
    QCOMPARE(v->Copy(task.Get(), 1), -1);
    auto v2 = KelRefPtr<IVMSData>::Adopt(v->Duplicate());
    QVERIFY(v2->Equals(v.Get()));
    QCOMPARE(static_cast<IVMSVirtualCruiseTask*>(v2.Get())->GetChans()->GetCount(), 1);
}

// Channel 10 is put into window 0 twice, with ids 1 and 4, and once into window 1 with id 3;
// channel 11 is only in window 0. This tells apart searches by id, by number and by window, and
// shows which of two equal channels is taken.
void TestCruiseStore::taskChannelOperations()
{
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    task->InsertChannel(Chan(1, 10, 0).Get());
    task->InsertChannel(Chan(2, 11, 0).Get());
    task->InsertChannel(Chan(3, 10, 1).Get());
    task->InsertChannel(Chan(4, 10, 0).Get());
    QCOMPARE(task->InsertChannel(nullptr), -1);

    auto out = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    // The result is the number of channels found: ids 1, 2 and 4 are in window 0.
    QCOMPARE(task->GetGridItems(out.Get(), 0), 3);
    // The lookup goes by the record's own id, not by the channel number: id 3 is channel 10 in
    // window 1.
    QCOMPARE(task->GetCruiseChnByID(3)->GetGridNumber(), 1u);
    QVERIFY(!task->GetCruiseChnByID(9));
    // Number and window must both match, and the first match in list order wins, so id 1 comes
    // back and not id 4.
    QCOMPARE(task->IsCruiseChnExist(10, 0)->GetID(), 1u);
    // Channel 11 is in the task, but in window 0, so asking for it in window 1 finds nothing.
    QVERIFY(!task->IsCruiseChnExist(11, 1));

    // The first of two equal channels of a window goes.
    QCOMPARE(task->DeleteFirstCruizeChn(10, 0), 0);
    QCOMPARE(task->IsCruiseChnExist(10, 0)->GetID(), 4u);
    QCOMPARE(task->DeleteFirstCruizeChn(10, 5), -1);
    // After a removal a new channel still gets an id nobody carries.
    QCOMPARE(task->NextChannelId(), 5u);
    QCOMPARE(task->DeleteItemByID(2), 0);
    QCOMPARE(task->DeleteItemByID(2), -1);
    // Ids 3 and 4 are left. The next id follows the highest one in use, 4 + 1 = 5; counting the
    // two channels would give 3, which is taken.
    QCOMPARE(task->NextChannelId(), 5u);
    // Returns how many channels were removed, here only id 4. An empty window therefore gives 0
    // further down, while DeleteItemByID reports a missing id with -1.
    QCOMPARE(task->DeleteItemsByGridIndex(0), 1);
    QCOMPARE(task->GetChans()->GetCount(), 1);
    QCOMPARE(task->DeleteItemsByGridIndex(0), 0);
}

void TestCruiseStore::planItemsAndTimes()
{
    auto plan = Plan(QStringLiteral("Night"));
    auto item = KelRefPtr<IVMSDataCruiseScheduleItem>::Adopt(IVMSDataCruiseScheduleItem::CreateObject());
    item->SetName(QStringLiteral("Lobby"));
    item->SetTaskID(7);
    CKelTime t;
    t.SetYear(2026);
    t.SetMonth(3);
    t.SetDay(4);
    t.SetHour(21);
    t.SetMinute(5);
    t.SetSecond(9);
    item->SetStartTime(t);
    // A successful insert gives 1 here, unlike Copy and the store calls, where 0 means success.
    QCOMPARE(plan->InsertItem(item.Get()), 1);
    // Only plan items go into a plan.
    QCOMPARE(plan->InsertItem(Chan(1, 1, 0).Get()), -1);
    // Only the clock part of the start time is shown, with two digits each: hour 21, minute 5 and
    // second 9 become 21:05:09, and the date is left out.
    QCOMPARE(item->TimeOfDay(), QStringLiteral("21:05:09"));
    QCOMPARE(CKelTime::Compare(item->GetStartTime(), t, 5), 0);

    auto copy = KelRefPtr<IVMSData>::Adopt(plan->Duplicate());
    QVERIFY(copy->Equals(plan.Get()));
    auto* items = static_cast<IVMSDataCruiseSchedule*>(copy.Get())->Items();
    QCOMPARE(items->GetCount(), 1);
    // As with tasks, the duplicate must hold items of its own; otherwise the new task id set below
    // would reach the first plan too.
    QVERIFY(items->Get(0) != item.Get());
    static_cast<IVMSDataCruiseScheduleItem*>(items->Get(0))->SetTaskID(8);
    QVERIFY(!copy->Equals(plan.Get()));
    QCOMPARE(item->GetTaskID(), 7u);
}

// Both cruises have the same name, channel and meta value and differ in their user, so only the
// user can decide which one the query returns.
void TestCruiseStore::virtualTaskBelongsToItsUser()
{
    DornTestStore s;
    QVERIFY(s.ok());
    const unsigned me = s.user->GetID();
    auto mine = Virtual(me, 11);
    auto other = Virtual(me + 50, 11);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, mine.Get()), 0);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, other.Get()), 0);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The query returns the number of objects found. The key is a user's id, which is why the type
    // User goes along with it, while the first type says what is wanted.
    QCOMPARE(DornQueryDataByObj(s.h, VMSType::VirtualCruiseTask, list.Get(), VMSType::User, VMSQueryKey{me, false}), 1);
    auto* found = VMSDataCast<IVMSVirtualCruiseTask>(list->GetDataByIndex(0));
    QVERIFY(found);
    // The id is the real proof that the right cruise came back, as both carry the meta value 11.
    QCOMPARE(found->GetID(), mine->GetID());
    QCOMPARE(found->GetPremeta(), 11u);
    QVERIFY(found->IsRunning());
    QCOMPARE(found->GetChans()->GetCount(), 1);

    // Running cruises are deleted by key; a second delete finds nothing.
    QCOMPARE(DornDeleteDataByKey(s.h, VMSCategory::Cruise, VMSType::VirtualCruiseTask, mine->GetID()), 0);
    QCOMPARE(DornDeleteDataByKey(s.h, VMSCategory::Cruise, VMSType::VirtualCruiseTask, mine->GetID()),
             int(DornResult::NotFound));
    // The other cruise is still stored, so this refusal comes from the category that does not fit
    // the type and not from a missing object.
    QCOMPARE(DornDeleteDataByKey(s.h, VMSCategory::Group, VMSType::VirtualCruiseTask, other->GetID()),
             int(DornResult::BadArgument));
}

// The result column is used twice by names(): for storing a second object under the name, and for
// renaming a third one to it. 0 means that both must succeed.
void TestCruiseStore::names_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("result");
    const int task = VMSType::CruiseTask, plan = VMSType::CruiseSchedule, virt = VMSType::VirtualCruiseTask;
    QTest::newRow("task same name") << task << "Task 1" << "Task 1" << int(DornResult::NameExists);
    // Names are compared exactly as they are. A different case, or a trailing space as in the next
    // row, already makes another name.
    QTest::newRow("task other case") << task << "Task 1" << "task 1" << 0;
    QTest::newRow("task trailing space") << task << "Task 1" << "Task 1 " << 0;
    QTest::newRow("task non-latin same") << task << QString::fromUtf8("大门") << QString::fromUtf8("大门") << int(DornResult::NameExists);
    QTest::newRow("plan same name") << plan << "Plan 1" << "Plan 1" << int(DornResult::NameExists);
    QTest::newRow("plan other name") << plan << "Plan 1" << "Plan 2" << 0;
    QTest::newRow("running cruises never clash") << virt << "virtual-cruzie-task" << "virtual-cruzie-task" << 0;
}

// Three steps follow each other in a new store per row: a second object with the name, a rename to
// the name, and an object of the other type with the first name.
void TestCruiseStore::names()
{
    QFETCH(int, type);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, result);
    DornTestStore s;
    QVERIFY(s.ok());
    auto a = Make(type, first);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, a.Get()), 0);
    auto b = Make(type, second);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, b.Get()), result);
    // An object gets its id from a successful store call; after a refusal it must still be 0.
    QCOMPARE(b->GetID() != 0, result == 0);

    // Renaming another object to that name clashes the same way.
    if (result == 0)
        QCOMPARE(DornDeleteData(s.h, VMSCategory::Cruise, b.Get()), 0);
    // At this point only the first object is stored: the second was either refused or deleted
    // again. Without that delete, the rename below would clash with the second object even where 0
    // is expected.
    auto c = Make(type, QStringLiteral("Something else"));
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, c.Get()), 0);
    auto renamed = KelRefPtr<IVMSData>::Adopt(c->Duplicate());
    // The name is changed through the JSON form because the pointer is of the base type; this way
    // works alike for all three record types. The other values go back in as they came out.
    QJsonObject o = renamed->ToJson();
    o.insert(QStringLiteral("name"), second);
    renamed->FromJson(o);
    QCOMPARE(DornUpdateData(s.h, VMSCategory::Cruise, renamed.Get()), result);
    // A task and a plan may share a name.
    if (type != VMSType::VirtualCruiseTask) {
        auto crossed = Make(type == VMSType::CruiseTask ? VMSType::CruiseSchedule : VMSType::CruiseTask, first);
        QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, crossed.Get()), 0);
    }
}

// The name check must leave out the object that is being updated, or no task or plan could be
// saved again under its own name.
void TestCruiseStore::updateKeepingItsNameIsNoClash()
{
    DornTestStore s;
    QVERIFY(s.ok());
    auto task = Task(QStringLiteral("Gate"), 1);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, task.Get()), 0);
    auto edit = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    // The id goes along with the copy, so the update below reaches the stored task and does not
    // make a second one.
    QCOMPARE(edit->Copy(task.Get(), 1), 0);
    edit->InsertChannel(Chan(2, 30, 1).Get());
    QCOMPARE(DornUpdateData(s.h, VMSCategory::Cruise, edit.Get()), 0);
    // Reading into a new object shows what the store holds: the one channel from Task and the one
    // added to the edit.
    auto read = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    QCOMPARE(DornGetCruiseTask(s.h, task->GetID(), read.Get()), 0);
    QCOMPARE(read->GetChans()->GetCount(), 2);

    auto plan = Plan(QStringLiteral("Day"));
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, plan.Get()), 0);
    auto item = KelRefPtr<IVMSDataCruiseScheduleItem>::Adopt(IVMSDataCruiseScheduleItem::CreateObject());
    item->SetTaskID(task->GetID());
    plan->InsertItem(item.Get());
    QCOMPARE(DornUpdateCruiseSchedule(s.h, plan.Get()), 0);
    auto readPlan = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    QCOMPARE(DornGetCruiseSchedule(s.h, plan->GetID(), readPlan.Get()), 0);
    QCOMPARE(readPlan->Items()->GetCount(), 1);
}

// The recorder is attached before the first change, so that the list of notices is complete and
// can be compared by position.
void TestCruiseStore::changesAreAnnounced()
{
    DornTestStore s;
    QVERIFY(s.ok());
    NoticeRecorder rec;
    QCOMPARE(DornAttachServer(s.h, &rec.holder), 0);
    auto task = Task(QStringLiteral("Front"), 1);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, task.Get()), 0);
    auto edit = KelRefPtr<IVMSData>::Adopt(task->Duplicate());
    static_cast<IVMSDataCruiseTask*>(edit.Get())->SetName(QStringLiteral("Front door"));
    QCOMPARE(DornUpdateData(s.h, VMSCategory::Cruise, edit.Get()), 0);
    QCOMPARE(DornDeleteData(s.h, VMSCategory::Cruise, edit.Get()), 0);
    // A refused store announces nothing.
    auto again = Task(QStringLiteral("Other"), 1);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, again.Get()), 0);
    auto clash = Task(QStringLiteral("Other"), 1);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, clash.Get()), int(DornResult::NameExists));
    // Notices need not have arrived when a store call returns. Without this wait the count below
    // could be taken too early.
    QVERIFY(DornTest::WaitIdle(s.h, 5000));

    // The upper 16 bits of a code are the category and the lower ones the kind of notice. Shifting
    // by 16 drops the kind, so notices of other categories cannot disturb the count.
    QVector<NoticeRecorder::Entry> cruise;
    for (const auto& e : rec.Entries())
        if ((e.code >> 16) == VMSCategory::Cruise)
            cruise.append(e);
    // Added, changed and removed for the first task, then added for "Other". The refused clash
    // would have been the fifth.
    QCOMPARE(cruise.size(), 4);
    QCOMPARE(cruise[0].code, unsigned(VMSCategory::Cruise << 16 | VMSNotice::Added));
    QCOMPARE(cruise[1].code, unsigned(VMSCategory::Cruise << 16 | VMSNotice::Changed));
    QCOMPARE(cruise[1].json.value(QStringLiteral("name")).toString(), QStringLiteral("Front door"));
    // The change carries the object as it was.
    QCOMPARE(cruise[1].secondJson.value(QStringLiteral("name")).toString(), QStringLiteral("Front"));
    QCOMPARE(cruise[2].code, unsigned(VMSCategory::Cruise << 16 | VMSNotice::Removed));
    QCOMPARE(cruise[3].json.value(QStringLiteral("name")).toString(), QStringLiteral("Other"));
    QCOMPARE(cruise[0].type, int(VMSType::CruiseTask));
    // The recorder is declared after the store and is destroyed first, so the store must let go of
    // it here.
    DornAttachServer(s.h, nullptr);
}

void TestCruiseStore::typedReads()
{
    DornTestStore s;
    QVERIFY(s.ok());
    // Made in an order that differs from the alphabet, so a list sorted by name would begin with A
    // and be noticed.
    for (const char* name : {"B", "A", "C"})
        QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, Task(QString::fromLatin1(name)).Get()), 0);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Cruise, Plan(QStringLiteral("P")).Get()), 0);
    auto tasks = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetCruiseTaskList(s.h, tasks.Get()), 3);
    // In id order, that is the order they were made in.
    QCOMPARE(VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(0))->GetName(), QStringLiteral("B"));
    QCOMPARE(VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(2))->GetName(), QStringLiteral("C"));
    // The entries of the list are complete tasks with their channels, here the two that Task makes
    // by default.
    QCOMPARE(VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(1))->GetChans()->GetCount(), 2);
    auto plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetCruiseScheduleList(s.h, plans.Get()), 1);

    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    // The name is a mark: a failed read must leave the target as it was, neither cleared nor half
    // filled.
    task->SetName(QStringLiteral("untouched"));
    QCOMPARE(DornGetCruiseTask(s.h, 9999, task.Get()), int(DornResult::NotFound));
    QCOMPARE(task->GetName(), QStringLiteral("untouched"));
    // A running cruise is a kind of task, but no stored task is read into one.
    auto v = Virtual(1, 1);
    // The id belongs to a stored task, so the error can only come from the target object and not
    // from a missing record.
    QCOMPARE(DornGetCruiseTask(s.h, VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(0))->GetID(), v.Get()),
             int(DornResult::BadArgument));
}

// Creates the server directly, since DornTestStore would already be logged in.
void TestCruiseStore::withoutLoginEverythingFails()
{
    QTemporaryDir dir;
    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(dir.filePath(QStringLiteral("dorn.db")).toUtf8().constData(), &h), 0);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto task = Task(QStringLiteral("T"));
    auto plan = Plan(QStringLiteral("P"));
    // Kept as an int because QCOMPARE wants the same type on both sides; the casts around the
    // other results are there for the same reason.
    const int no = DornResult::NotLoggedIn;
    QCOMPARE(DornGetCruiseTaskList(h, list.Get()), no);
    QCOMPARE(DornGetCruiseScheduleList(h, list.Get()), no);
    QCOMPARE(DornGetCruiseTask(h, 1, task.Get()), no);
    QCOMPARE(DornGetCruiseSchedule(h, 1, plan.Get()), no);
    QCOMPARE(DornUpdateCruiseSchedule(h, plan.Get()), no);
    QCOMPARE(DornCreateData(h, VMSCategory::Cruise, task.Get()), no);
    // No such cruise exists either, but the missing login is reported first and not NotFound.
    QCOMPARE(DornDeleteDataByKey(h, VMSCategory::Cruise, VMSType::VirtualCruiseTask, 1), no);
    // A null handle has its own result, separate from a valid handle without a login.
    QCOMPARE(DornGetCruiseTaskList(nullptr, list.Get()), int(DornResult::NoHandle));
    // The database file lies in the temporary folder, so the server is closed before the folder is
    // removed at the end of the function.
    DornDeleteServer(h);
}

// Runs with a QCoreApplication only, so the tests here cannot create widgets.
QTEST_GUILESS_MAIN(TestCruiseStore)
#include "tst_cruise_store.moc"
