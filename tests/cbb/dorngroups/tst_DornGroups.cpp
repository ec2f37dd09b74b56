#include "../dornclient/NoticeRecorder.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const AdminPassword = "Adm1n-Secret-Phrase";
const char* const DevicePassword = "Dev1ce-Pass-Phrase";

constexpr unsigned Code(unsigned category, unsigned kind)
{
    return category << 16 | kind;
}

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// A logged-in store with one device "NVR-1" (two channels, one alarm input).
class Store
{
public:
    Store()
    {
        path = dir.filePath(QStringLiteral("dorn.db"));
        rc = DornCreateServer(path.toUtf8().constData(), &h);
        if (rc == 0)
            rc = DornCreateFirstAdmin(h, AdminPassword);
        if (rc == 0)
            rc = DornUserLogin(h, "admin", AdminPassword, nullptr);
        if (rc == 0)
            rc = AddDevice(QStringLiteral("NVR-1"), QStringLiteral("127.0.0.1"), &devId);
        if (rc == 0) {
            chn1 = AddChannel(devId, 1, QStringLiteral("Gate"));
            chn2 = AddChannel(devId, 2, QStringLiteral("Yard"));
            auto port = Make<IVMSDataPORT>();
            port->SetDeviceId(devId);
            port->SetPortIndex(1);
            port->SetPortName(QStringLiteral("Door"));
            rc = DornCreateData(h, VMSCategory::Channel, port.Get());
            alarmIn = port->GetID();
        }
    }
    ~Store() { DornDeleteServer(h); }

    int AddDevice(const QString& name, const QString& address, unsigned* id)
    {
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(name);
        dev->SetAddress(address);
        dev->SetIPPort(37777);
        dev->SetUser(QStringLiteral("operator"));
        dev->SetPwd(QString::fromLatin1(DevicePassword));
        dev->SetManualDisc(true); // no login attempts in these tests
        const int r = DornCreateData(h, VMSCategory::Device, dev.Get());
        *id = dev->GetID();
        return r;
    }
    unsigned AddChannel(unsigned dev, int index, const QString& name)
    {
        auto chn = Make<IVMSDataCHN>();
        chn->SetDeviceId(dev);
        chn->SetChnIndex(index);
        chn->SetChnName(name);
        DornCreateData(h, VMSCategory::Channel, chn.Get());
        return chn->GetID();
    }
    KelRefPtr<IVMSDataDEV> Device(unsigned id)
    {
        auto dev = Make<IVMSDataDEV>();
        DornGetDev(h, id, dev.Get());
        return dev;
    }
    // A new group holding the listed objects of the device.
    KelRefPtr<IVMSDataGRP> NewGroup(const QString& name, const QVector<int>& what)
    {
        auto grp = Make<IVMSDataGRP>();
        grp->SetName(name);
        KelRefPtr<IVMSDataDEV> dev = Device(devId);
        for (int type : what) {
            const unsigned id = type == 1 ? chn1 : type == 2 ? chn2 : alarmIn;
            auto obj = KelRefPtr<IVMSData>::Adopt(
                DornGetVMSObject(h, type == 3 ? VMSType::AlarmIn : VMSType::Channel, id));
            grp->InsertItem(dev.Get(), obj.Get());
        }
        return grp;
    }
    KelRefPtr<IVMSDataGRP> Group(unsigned id)
    {
        auto grp = Make<IVMSDataGRP>();
        return DornGetGroup(h, id, grp.Get()) == 0 ? grp : KelRefPtr<IVMSDataGRP>();
    }
    QVector<unsigned> GroupIds(bool second = false)
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        second ? DornGetGroupList2(h, list.Get(), 0) : DornGetGroupList(h, list.Get(), 0);
        QVector<unsigned> ids;
        for (IVMSData* d : list->GetTable())
            ids.append(d->GetID());
        return ids;
    }

    QTemporaryDir dir;
    QString path;
    DORN_HANDLE h = nullptr;
    int rc = -1;
    unsigned devId = 0, chn1 = 0, chn2 = 0, alarmIn = 0;
};

// The group notices a recorder got (the device side may add others).
QVector<NoticeRecorder::Entry> GroupNotices(const NoticeRecorder& rec)
{
    QVector<NoticeRecorder::Entry> out;
    for (const auto& e : rec.Entries()) {
        if ((e.code >> 16) == VMSCategory::Group)
            out.append(e);
    }
    return out;
}

QStringList ItemIds(const IVMSDataGRP* g)
{
    QStringList out;
    for (int i = 0; i < g->GetVideoItemCount(); ++i)
        out << QStringLiteral("770,%1").arg(g->GetVideoItemByIndex(i)->GetID());
    for (int i = 0; i < g->GetAlarmInItemCount(); ++i)
        out << QStringLiteral("771,%1").arg(g->GetAlarmInItemByIndex(i)->GetID());
    return out;
}

} // namespace

class TestDornGroups : public QObject
{
    Q_OBJECT
private slots:
    void defaultGroupAlwaysThere();
    void noticesOfAddModifyDelete();
    void itemsReadTheirDevice();
    void addedGroupItemsCarryItsId();
    void changeItems_data();
    void changeItems();
    void batchesAllOrNothing();
    void secondListLeavesOutOrphans();
    void deleteBatch_data();
    void deleteBatch();
    void sessionRequired();
    void groupTypes();
};

void TestDornGroups::defaultGroupAlwaysThere()
{
    Store s;
    QCOMPARE(s.rc, 0);
    QCOMPARE(s.GroupIds(), QVector<unsigned>{IVMSDataGRP::DefaultGroupId});
    QVERIFY(DornDeleteGroup(s.h, IVMSDataGRP::DefaultGroupId) < 0);
    QCOMPARE(DornDeleteDataBatch(s.h, 3, 769, {IVMSDataGRP::DefaultGroupId}), 0);
    QVERIFY(s.Group(IVMSDataGRP::DefaultGroupId));

    // Its items change, its name does not (pages store it under their translated text).
    KelRefPtr<IVMSDataGRP> shown = s.Group(IVMSDataGRP::DefaultGroupId);
    const QString storedName = shown->GetName();
    shown->SetName(QStringLiteral("Translated default"));
    auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Channel, s.chn1));
    shown->InsertItem(s.Device(s.devId).Get(), chn.Get());
    shown->AddChangeItems(IVMSDataGRP::ChangeAdded, IVMSDataGRP::ChangeItem(770, s.chn1));
    QCOMPARE(DornModifyGroup(s.h, shown.Get()), 0);
    QCOMPARE(s.Group(IVMSDataGRP::DefaultGroupId)->GetName(), storedName);
    QCOMPARE(s.Group(IVMSDataGRP::DefaultGroupId)->GetVideoItemCount(), 1);

    // Also when someone deletes it through the generic call: it is back for the next reader.
    KelRefPtr<IVMSDataGRP> def = s.Group(IVMSDataGRP::DefaultGroupId);
    QCOMPARE(DornDeleteData(s.h, 3, def.Get()), 0);
    QCOMPARE(s.GroupIds(), QVector<unsigned>{IVMSDataGRP::DefaultGroupId});

    // A reopened store and a generic reader after synchronising see it too.
    DornDeleteServer(s.h);
    QCOMPARE(DornCreateServer(s.path.toUtf8().constData(), &s.h), 0);
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), 0);
    QCOMPARE(DornSyncronizeData(s.h, -1, true), 0);
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetVMSObjectAll(s.h, VMSType::Group, all.Get()), 1);
    QCOMPARE(all->GetDataByIndex(0)->GetID(), IVMSDataGRP::DefaultGroupId);
}

void TestDornGroups::noticesOfAddModifyDelete()
{
    Store s;
    QCOMPARE(s.rc, 0);
    QVERIFY(DornTest::WaitIdle(s.h, 5000));
    NoticeRecorder rec;
    QCOMPARE(DornAttachServer(s.h, &rec.holder), 0);

    KelRefPtr<IVMSDataGRP> g = s.NewGroup(QStringLiteral("Lobby"), {1});
    QCOMPARE(DornAddGroup(s.h, g.Get()), 0);
    QVERIFY(g->GetID() != 0 && g->GetID() != IVMSDataGRP::DefaultGroupId);
    QCOMPARE(g->GetOwner(), s.Group(g->GetID())->GetOwner());
    QVERIFY(g->GetOwner() != 0);

    g->SetName(QStringLiteral("Hall"));
    QCOMPARE(DornModifyGroup(s.h, g.Get()), 0);
    QCOMPARE(DornDeleteGroup(s.h, g->GetID()), 0);
    QVERIFY(DornDeleteGroup(s.h, g->GetID()) < 0);
    QVERIFY(DornTest::WaitIdle(s.h, 5000));

    DornAttachServer(s.h, nullptr);
    const QVector<NoticeRecorder::Entry> e = GroupNotices(rec);
    QCOMPARE(e.size(), 3);
    QCOMPARE(e[0].code, Code(3, 0));
    QCOMPARE(e[1].code, Code(3, 2));
    QCOMPARE(e[2].code, Code(3, 1));
    for (const auto& n : e) {
        QCOMPARE(n.type, int(VMSType::Group));
        QCOMPARE(n.id, g->GetID());
    }
    QCOMPARE(e[1].json.value("name").toString(), QStringLiteral("Hall"));
    QCOMPARE(e[1].secondJson.value("name").toString(), QStringLiteral("Lobby"));
    QVERIFY(e[0].json.value("added").isUndefined());
}

void TestDornGroups::itemsReadTheirDevice()
{
    Store s;
    QCOMPARE(s.rc, 0);
    KelRefPtr<IVMSDataGRP> g = s.NewGroup(QStringLiteral("Lobby"), {1, 3});
    QCOMPARE(DornAddGroup(s.h, g.Get()), 0);

    KelRefPtr<IVMSDataGRP> got = s.Group(g->GetID());
    QVERIFY(got);
    QCOMPARE(got->GetItemCount(0), 2);
    IVMSDataGRPVideoItem* v = got->GetVideoItem(s.chn1);
    QVERIFY(v);
    QCOMPARE(v->GetName(), QStringLiteral("Gate"));
    QCOMPARE(v->GetGroupId(), g->GetID());
    QCOMPARE(v->GetDevIP(), QStringLiteral("127.0.0.1"));
    QCOMPARE(v->GetDevPwd(), QString::fromLatin1(DevicePassword));
    QCOMPARE(got->GetAlarmInItem(s.alarmIn)->GetDevUser(), QStringLiteral("operator"));

    // A changed device password is what the next read gives; the store had no copy of it.
    KelRefPtr<IVMSDataDEV> dev = s.Device(s.devId);
    dev->SetPwd(QStringLiteral("Another-Pass-Phrase"));
    QCOMPARE(DornUpdateDev(s.h, dev.Get()), 0);
    QCOMPARE(s.Group(g->GetID())->GetVideoItem(s.chn1)->GetDevPwd(), QStringLiteral("Another-Pass-Phrase"));

    auto raw = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Group, g->GetID()));
    const auto* stored = VMSDataCast<IVMSDataGRP>(raw.Get());
    QVERIFY(stored);
    QVERIFY(stored->GetVideoItem(s.chn1)->GetDevPwd().isEmpty());
    QVERIFY(stored->GetVideoItem(s.chn1)->GetDevUser().isEmpty());

    DornDeleteServer(s.h);
    s.h = nullptr;
    const QByteArray bytes = DornTest::StoredBytes(s.path);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains("Another-Pass-Phrase"));
    QVERIFY(!bytes.contains(DevicePassword));
}

void TestDornGroups::addedGroupItemsCarryItsId()
{
    // Pages take a new group from its added notice and open its channels by the items' group
    // id; those items were made before the group had an id.
    Store s;
    QCOMPARE(s.rc, 0);
    QVERIFY(DornTest::WaitIdle(s.h, 5000));
    NoticeRecorder rec;
    QCOMPARE(DornAttachServer(s.h, &rec.holder), 0);
    KelRefPtr<IVMSDataGRP> g = s.NewGroup(QStringLiteral("Lobby"), {1, 2, 3});
    QCOMPARE(g->GetVideoItem(s.chn1)->GetGroupId(), 0u);
    auto batch = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    batch->Add(g.Get());
    QCOMPARE(DornAddGroupBatch(s.h, batch.Get()), 0);
    QVERIFY(DornTest::WaitIdle(s.h, 5000));
    DornAttachServer(s.h, nullptr);

    const QVector<NoticeRecorder::Entry> e = GroupNotices(rec);
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0].code, Code(3, 0));
    auto raw = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Group, g->GetID()));
    for (IVMSData* d : {e[0].object.Get(), raw.Get()}) {
        const auto* added = VMSDataCast<IVMSDataGRP>(d);
        QVERIFY(added);
        QCOMPARE(added->GetID(), g->GetID());
        QCOMPARE(added->GetVideoItemCount(), 2);
        for (int i = 0; i < added->GetVideoItemCount(); ++i)
            QCOMPARE(added->GetVideoItemByIndex(i)->GetGroupId(), g->GetID());
        QCOMPARE(added->GetAlarmInItem(s.alarmIn)->GetGroupId(), g->GetID());
    }
}

void TestDornGroups::changeItems_data()
{
    // The stored group holds channel 1 and the alarm input; the caller's copy is edited as the
    // row says, then stored with its change items.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("add channel 2") << "add2" << QStringList{"770,%2"} << QStringList{}
                                   << QStringList{"770,%1", "770,%2", "771,%3"};
    QTest::newRow("remove channel 1") << "del1" << QStringList{} << QStringList{"770,%1"}
                                      << QStringList{"771,%3"};
    QTest::newRow("removed without change item stays") << "del1" << QStringList{} << QStringList{}
                                                       << QStringList{"770,%1", "771,%3"};
    QTest::newRow("added without change item is not stored") << "add2" << QStringList{} << QStringList{}
                                                             << QStringList{"770,%1", "771,%3"};
    QTest::newRow("change item of an item the copy lacks") << "" << QStringList{"770,%2"} << QStringList{}
                                                           << QStringList{"770,%1", "771,%3"};
    QTest::newRow("remove alarm input, malformed ignored") << "" << QStringList{} << QStringList{"771,%3", "x,1", "770"}
                                                           << QStringList{"770,%1"};
}

void TestDornGroups::changeItems()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, expected);
    Store s;
    QCOMPARE(s.rc, 0);
    auto fill = [&](QStringList l) {
        for (QString& t : l)
            t = t.replace("%1", QString::number(s.chn1))
                    .replace("%2", QString::number(s.chn2))
                    .replace("%3", QString::number(s.alarmIn));
        return l;
    };
    KelRefPtr<IVMSDataGRP> g = s.NewGroup(QStringLiteral("Lobby"), {1, 3});
    QCOMPARE(DornAddGroup(s.h, g.Get()), 0);

    KelRefPtr<IVMSDataGRP> copy = s.Group(g->GetID());
    if (edit == "add2") {
        auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Channel, s.chn2));
        QVERIFY(copy->InsertItem(s.Device(s.devId).Get(), chn.Get()));
    } else if (edit == "del1") {
        QCOMPARE(copy->DeleteItem(VMSType::GroupVideoItem, s.chn1), 0);
    }
    copy->ClearChangeItems();
    copy->SetChangeItems(IVMSDataGRP::ChangeAdded, fill(added));
    copy->SetChangeItems(IVMSDataGRP::ChangeRemoved, fill(removed));
    QCOMPARE(DornModifyGroup(s.h, copy.Get()), 0);
    QCOMPARE(ItemIds(s.Group(g->GetID()).Get()), fill(expected));
}

void TestDornGroups::batchesAllOrNothing()
{
    Store s;
    QCOMPARE(s.rc, 0);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    list->Add(s.NewGroup(QStringLiteral("A"), {1}).Get());
    list->Add(s.NewGroup(QStringLiteral("B"), {2, 3}).Get());
    QCOMPARE(DornAddGroupBatch(s.h, list.Get()), 0);
    const unsigned a = list->GetDataByIndex(0)->GetID();
    const unsigned b = list->GetDataByIndex(1)->GetID();
    QVERIFY(a && b && a != b);
    // The default group leads the list.
    QCOMPARE(s.GroupIds(), (QVector<unsigned>{IVMSDataGRP::DefaultGroupId, a, b}));

    // One bad group in a batch stores none of it.
    auto bad = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    KelRefPtr<IVMSDataGRP> ga = s.Group(a);
    ga->SetName(QStringLiteral("A2"));
    KelRefPtr<IVMSDataGRP> gb = s.Group(b);
    gb->SetName(QStringLiteral("  "));
    bad->Add(ga.Get());
    bad->Add(gb.Get());
    QCOMPARE(DornModifyGroupBatch(s.h, bad.Get()), int(DornResult::BadArgument));
    QCOMPARE(s.Group(a)->GetName(), QStringLiteral("A"));
    gb->SetName(QStringLiteral("B2"));
    QCOMPARE(DornModifyGroupBatch(s.h, bad.Get()), 0);
    QCOMPARE(s.Group(a)->GetName(), QStringLiteral("A2"));
    QCOMPARE(s.Group(b)->GetName(), QStringLiteral("B2"));

    auto empty = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornAddGroupBatch(s.h, empty.Get()), 0);
    QCOMPARE(DornModifyGroupBatch(s.h, empty.Get()), 0);
    QCOMPARE(DornAddGroupBatch(s.h, nullptr), int(DornResult::BadArgument));
}

void TestDornGroups::secondListLeavesOutOrphans()
{
    Store s;
    QCOMPARE(s.rc, 0);
    unsigned dev2 = 0;
    QCOMPARE(s.AddDevice(QStringLiteral("IPC-2"), QStringLiteral("127.0.0.2"), &dev2), 0);
    const unsigned c = s.AddChannel(dev2, 1, QStringLiteral("Back"));
    KelRefPtr<IVMSDataGRP> g = s.NewGroup(QStringLiteral("Mixed"), {1});
    auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Channel, c));
    g->InsertItem(s.Device(dev2).Get(), chn.Get());
    QCOMPARE(DornAddGroup(s.h, g.Get()), 0);
    QCOMPARE(DornDeleteDev(s.h, dev2), 0);

    auto first = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto second = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetGroupList(s.h, first.Get(), 0), 2);
    QCOMPARE(DornGetGroupList2(s.h, second.Get(), 0), 2);
    auto* a = VMSDataCast<IVMSDataGRP>(first->GetData(g->GetID()));
    auto* b = VMSDataCast<IVMSDataGRP>(second->GetData(g->GetID()));
    QCOMPARE(a->GetVideoItemCount(), 2);
    QCOMPARE(a->GetVideoItem(c)->GetState(), 1);
    QCOMPARE(b->GetVideoItemCount(), 1);
    QVERIFY(b->GetVideoItem(s.chn1));
}

void TestDornGroups::deleteBatch_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withIds");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("groupsLeft");
    QTest::newRow("groups") << 3 << 769 << true << 0 << 1;
    QTest::newRow("empty list") << 3 << 769 << false << 0 << 3;
    QTest::newRow("type of another category") << 1 << 769 << true << int(DornResult::BadArgument) << 3;
}

void TestDornGroups::deleteBatch()
{
    QFETCH(int, category);
    QFETCH(int, type);
    QFETCH(bool, withIds);
    QFETCH(int, result);
    QFETCH(int, groupsLeft);
    Store s;
    QCOMPARE(s.rc, 0);
    KelRefPtr<IVMSDataGRP> a = s.NewGroup(QStringLiteral("A"), {});
    KelRefPtr<IVMSDataGRP> b = s.NewGroup(QStringLiteral("B"), {1});
    QCOMPARE(DornAddGroup(s.h, a.Get()), 0);
    QCOMPARE(DornAddGroup(s.h, b.Get()), 0);
    QVERIFY(DornTest::WaitIdle(s.h, 5000));
    NoticeRecorder rec;
    QCOMPARE(DornAttachServer(s.h, &rec.holder), 0);
    QVector<unsigned> ids;
    if (withIds)
        ids = {a->GetID(), IVMSDataGRP::DefaultGroupId, 4242, b->GetID()};
    QCOMPARE(DornDeleteDataBatch(s.h, category, type, ids), result);
    QCOMPARE(s.GroupIds().size(), groupsLeft);
    QVERIFY(DornTest::WaitIdle(s.h, 5000));
    DornAttachServer(s.h, nullptr);
    QCOMPARE(GroupNotices(rec).size(), 3 - groupsLeft);
}

void TestDornGroups::sessionRequired()
{
    QTemporaryDir dir;
    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(dir.filePath("d.db").toUtf8().constData(), &h), 0);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto g = Make<IVMSDataGRP>();
    g->SetName(QStringLiteral("x"));
    QCOMPARE(DornGetGroupList(h, list.Get(), 0), int(DornResult::NotLoggedIn));
    QCOMPARE(DornAddGroup(h, g.Get()), int(DornResult::NotLoggedIn));
    QCOMPARE(DornDeleteGroup(nullptr, 1), int(DornResult::NoHandle));
    DornDeleteServer(h);
}

void TestDornGroups::groupTypes()
{
    // Copies keep items and change items; the zero-channel filter works on a copy.
    auto g = Make<IVMSDataGRP>();
    g->SetID(5);
    auto dev = Make<IVMSDataDEV>();
    dev->SetID(1);
    for (int idx : {0, 1}) {
        auto chn = Make<IVMSDataCHN>();
        chn->SetID(10 + idx);
        chn->SetDeviceId(1);
        chn->SetChnIndex(idx);
        chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1:554/ch%1/main").arg(idx)});
        QVERIFY(g->InsertItem(dev.Get(), chn.Get()));
        QVERIFY(!g->InsertItem(dev.Get(), chn.Get()));
    }
    g->AddChangeItems(IVMSDataGRP::ChangeAdded, IVMSDataGRP::ChangeItem(770, 15));
    QCOMPARE(g->GetChangeItems(1), QStringList{"770,15"});
    auto copy = KelRefPtr<IVMSData>::Adopt(g->Duplicate());
    QVERIFY(copy->Equals(g.Get()));
    auto* c = VMSDataCast<IVMSDataGRP>(copy.Get());
    QCOMPARE(c->GetVideoItemCount(), 2);
    QCOMPARE(c->GetVideoItem(11)->GetGroupId(), 5u);
    QCOMPARE(c->GetChangeItems(1), QStringList{"770,15"});

    auto filtered = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::FilterZeroChannel(g.Get(), true));
    QCOMPARE(filtered->GetVideoItemCount(), 1);
    QCOMPARE(g->GetVideoItemCount(), 2);
    QVERIFY(!IVMSDataGRP::FilterZeroChannel(nullptr, true));

    CKelString url;
    QVERIFY(c->GetVideoItem(11)->GetURL(1, url, "u", "p@ss"));
    QCOMPARE(url.ToQString(), QStringLiteral("rtsp://u:p%40ss@127.0.0.1:554/ch1/main"));
    QCOMPARE(c->GetVideoItem(11)->GetURL(0), QStringLiteral("rtsp://127.0.0.1:554/ch1/main"));
    QVERIFY(!c->GetVideoItem(11)->GetURL(2, url, nullptr, nullptr));
    QVERIFY(url.IsEmpty());
}

QTEST_GUILESS_MAIN(TestDornGroups)
#include "tst_DornGroups.moc"
