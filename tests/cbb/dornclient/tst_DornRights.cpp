// The store's rights rules: who may write accounts, devices and groups, and which rights and
// resources a granter may hand on. Each refusal stores nothing and sends no notice.
#include "NoticeRecorder.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTest.h>

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const SuperPassword = "Adm1n-Secret-Phrase";
const char* const Password = "Acc0unt-Secret-Phrase";
// The two items differ only in their second number, so a check that passed over it would take
// OtherItem for the one the limited account holds.
const GroupItemId OwnItem{5, 1, 0};
const GroupItemId OtherItem{5, 2, 0};

// The account exists only in memory until an add stores it. All accounts made here share one
// password, which is what lets LoginAs work from the name alone.
KelRefPtr<IVMSDataUSR> MakeUser(const QString& name, int type, const QList<int>& rights)
{
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->SetName(name);
    user->SetPwd(QString::fromLatin1(Password));
    user->SetType(type);
    user->SetAuthority(rights);
    return user;
}

// Rights are the numbers 0 to UA_Count - 1, so AllBut({0, 6}) gives 1 to 5 and then 7 upwards.
// Right 6 has to be left out as well as 0, since an administrator with it is refused and the setup
// would stop there.
QList<int> AllBut(const QList<int>& left)
{
    QList<int> rights;
    for (int r = 0; r < UA_Count; ++r) {
        if (!left.contains(r))
            rights.append(r);
    }
    return rights;
}

// The store as the super account sets it up: granters of several kinds and one operator.
class Store
{
public:
    // Each step runs only if the ones before it succeeded, so a test needs to look at ok alone.
    // The super account is still logged in on the handle at the end, and tests rely on that for
    // their own setup.
    Store()
    {
        const QByteArray path = dir.filePath(QStringLiteral("store/dorn.db")).toUtf8();
        ok = DornCreateServer(path.constData(), &h) == DornResult::Ok && DornCreateFirstAdmin(h, SuperPassword) == 0 &&
             LoginAs("admin");
        // Every right an administrator may hold, except account management.
        ok = ok && Add(MakeUser("noaccounts", IVMSDataUSR::Administrator, AllBut({0, 6})));
        // Account management and the live view without limit; no device, group or spare rights.
        ok = ok && Add(MakeUser("manager", IVMSDataUSR::Administrator, {0, 9}));
        // Account management; the live view of one group item and devices 7 only.
        KelRefPtr<IVMSDataUSR> limited = MakeUser("limited", IVMSDataUSR::Administrator, {0, 9, 2});
        // MakeUser gave rights 0, 9 and 2; these calls narrow 9 to OwnItem and 2 to device 7. No
        // device is stored at this point, so 7 is just a number to compare with.
        limited->SetGroupAuthority(9, OwnItem, true);
        limited->SetDevAuthority(2, 7, true);
        ok = ok && Add(limited);
        // Right 22 is one that manager, with 0 and 9, does not hold, which the row that takes a
        // right away needs.
        KelRefPtr<IVMSDataUSR> target = MakeUser("target", IVMSDataUSR::Operator, {22});
        ok = ok && Add(target);
        // The id is read after the add, because a new account has none before it is stored.
        targetId = target->GetID();
    }
    // This body runs before the members are destroyed, so the store is closed while its folder
    // still exists.
    ~Store() { DornDeleteServer(h); }

    bool Add(const KelRefPtr<IVMSDataUSR>& user) { return DornAddUser(h, user.Get()) == DornResult::Ok; }
    // Logging in again on the same handle, without a logout, changes the account that later calls
    // act for.
    bool LoginAs(const QString& name)
    {
        const QByteArray pwd = name == QLatin1String("admin") ? SuperPassword : Password;
        return DornUserLogin(h, name.toUtf8().constData(), pwd.constData(), nullptr) == DornResult::Ok;
    }
    // What the store holds, secrets aside: accounts, devices, groups.
    QByteArray Snapshot()
    {
        // Two snapshots are compared byte for byte, one compact JSON line per object in the order
        // the store lists them. Both have to be taken under the same login, so that only the
        // action between them can make a difference.
        QByteArray all;
        for (int type : {int(VMSType::User), int(VMSType::Device), int(VMSType::Channel), int(VMSType::Group)}) {
            KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetVMSObjectAll(h, type, list.Get());
            for (IVMSData* d : list->GetTable())
                all += QJsonDocument(d->ToJson()).toJson(QJsonDocument::Compact) + '\n';
        }
        return all;
    }
    // The cast holds because only the User type is asked for. A caller has to check the result
    // before using it, as refusals() does.
    KelRefPtr<IVMSDataUSR> Target()
    {
        IVMSData* d = DornGetVMSObject(h, VMSType::User, targetId);
        return KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(d));
    }

    // Declared first and so destroyed last: the folder goes only after everything that may use it.
    QTemporaryDir dir;
    DORN_HANDLE h = nullptr;
    unsigned targetId = 0;
    bool ok = false;
};

// One action appears in several rows with different actors, so that the actor's rights alone
// decide: AddOperator is refused to noaccounts and allowed to manager.
enum class Action {
    AddOperator,
    RenameTarget,
    DeleteTarget,
    AddAdministratorWithLogRight,
    AddOperatorWithAccountRight,
    AddOperatorWithLogRight,
    GiveRightNotHeld,
    TakeRightNotHeld,
    GiveRightUnlimited,
    GiveResourceOutsideOwn,
    GiveResourceWithinOwn,
    GiveDeviceOutsideOwn,
    AddDevice,
    AddChannel,
    AddGroup,
};

} // namespace
Q_DECLARE_METATYPE(Action)

class TestDornRights : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void accountLimit();
};

void TestDornRights::refusals_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("result");
    // The result column is of type int, and QTest wants each value streamed into a row to have its
    // column's type.
    const int ok = DornResult::Ok, no = DornResult::NoRight;

    QTest::newRow("add without right 0") << "noaccounts" << Action::AddOperator << no;
    QTest::newRow("add with right 0") << "manager" << Action::AddOperator << ok;
    QTest::newRow("change another without right 0") << "noaccounts" << Action::RenameTarget << no;
    QTest::newRow("change another with right 0") << "manager" << Action::RenameTarget << ok;
    QTest::newRow("delete without right 0") << "noaccounts" << Action::DeleteTarget << no;
    QTest::newRow("delete with right 0") << "manager" << Action::DeleteTarget << ok;
    // These three are refused even to the super account: the limit lies in what the new account's
    // type may hold, not in what the granter holds.
    QTest::newRow("administrator with right 6") << "admin" << Action::AddAdministratorWithLogRight << no;
    QTest::newRow("operator with right 0") << "admin" << Action::AddOperatorWithAccountRight << no;
    QTest::newRow("operator with right 6") << "admin" << Action::AddOperatorWithLogRight << no;
    QTest::newRow("give a right not held") << "manager" << Action::GiveRightNotHeld << no;
    QTest::newRow("super gives any right") << "admin" << Action::GiveRightNotHeld << ok;
    // Removing a right is held to the same rule as giving one: manager lacks 22 and so may not
    // take it from the target.
    QTest::newRow("take a right not held") << "manager" << Action::TakeRightNotHeld << no;
    // The limited account has right 9 for OwnItem only, so passing it on without an item would
    // give more than it holds. The manager's right 9 has no such limit.
    QTest::newRow("limited gives unlimited") << "limited" << Action::GiveRightUnlimited << no;
    QTest::newRow("unlimited gives unlimited") << "manager" << Action::GiveRightUnlimited << ok;
    QTest::newRow("limited gives another item") << "limited" << Action::GiveResourceOutsideOwn << no;
    QTest::newRow("limited gives its own item") << "limited" << Action::GiveResourceWithinOwn << ok;
    QTest::newRow("limited gives another device") << "limited" << Action::GiveDeviceOutsideOwn << no;
    QTest::newRow("device write without right 1") << "manager" << Action::AddDevice << no;
    QTest::newRow("device write with right 1") << "noaccounts" << Action::AddDevice << ok;
    QTest::newRow("channel write without right 1") << "manager" << Action::AddChannel << no;
    QTest::newRow("group write without right 15") << "manager" << Action::AddGroup << no;
    QTest::newRow("group write with right 15") << "noaccounts" << Action::AddGroup << ok;
}

void TestDornRights::refusals()
{
    QFETCH(QString, actor);
    QFETCH(Action, action);
    QFETCH(int, result);

    Store s;
    QVERIFY(s.ok);
    // A device for the channel row, stored by the super account.
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("cam"));
    // This has to come before the login as the actor, since manager, for one, may not write
    // devices.
    QCOMPARE(DornCreateData(s.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
    QVERIFY(s.LoginAs(actor));
    // Group calls store the default group first; let that happen before the snapshot.
    KelRefPtr<IVMSList> groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList2(s.h, groups.Get());
    const QByteArray before = s.Snapshot();
    NoticeRecorder rec;
    QCOMPARE(DornAttachServer(s.h, &rec.holder), int(DornResult::Ok));
    // Notices still on their way from the setup have to arrive before Clear(), or they would be
    // counted as the action's own.
    QVERIFY(DornTest::WaitIdle(s.h, 5000));
    rec.Clear();

    KelRefPtr<IVMSDataUSR> target = s.Target();
    QVERIFY(target);
    // Rows expect Ok or NoRight, so an action that no case handles cannot pass by its starting
    // value.
    int rc = DornResult::Failed;
    switch (action) {
    case Action::AddOperator:
        rc = DornAddUser(s.h, MakeUser("newop", IVMSDataUSR::Operator, {9}).Get());
        break;
    case Action::RenameTarget:
        target->SetName(QStringLiteral("renamed"));
        rc = DornModifyUser(s.h, target.Get());
        break;
    case Action::DeleteTarget:
    {
        // A delete answers with zero or more on success, which is reduced to Ok here. A negative
        // answer stays as it is, to be compared with NoRight.
        const int d = DornDeleteUser(s.h, s.targetId);
        rc = d >= 0 ? int(DornResult::Ok) : d;
        break;
    }
    case Action::AddAdministratorWithLogRight:
        rc = DornAddUser(s.h, MakeUser("adm6", IVMSDataUSR::Administrator, {1, 6}).Get());
        break;
    case Action::AddOperatorWithAccountRight:
        rc = DornAddUser(s.h, MakeUser("op0", IVMSDataUSR::Operator, {0, 9}).Get());
        break;
    case Action::AddOperatorWithLogRight:
        rc = DornAddUser(s.h, MakeUser("op6", IVMSDataUSR::Operator, {6}).Get());
        break;
    case Action::GiveRightNotHeld:
        target->SetAuthority(21, true);
        rc = DornModifyUser(s.h, target.Get());
        break;
    case Action::TakeRightNotHeld:
        target->SetAuthority(22, false);
        rc = DornModifyUser(s.h, target.Get());
        break;
    case Action::GiveRightUnlimited:
        target->SetAuthority(9, true);
        rc = DornModifyUser(s.h, target.Get());
        break;
    case Action::GiveResourceOutsideOwn:
        target->SetAuthority(9, true);
        // One item the granter holds goes together with one it does not. The write must fail as a
        // whole, and the snapshot shows that OwnItem was not stored either.
        target->SetGroupAuthority(9, OwnItem, true);
        target->SetGroupAuthority(9, OtherItem, true);
        rc = DornModifyUser(s.h, target.Get());
        break;
    case Action::GiveResourceWithinOwn:
        target->SetAuthority(9, true);
        target->SetGroupAuthority(9, OwnItem, true);
        rc = DornModifyUser(s.h, target.Get());
        break;
    case Action::GiveDeviceOutsideOwn:
        target->SetAuthority(2, true);
        // The limited account holds right 2 for device 7 only, so 8 lies outside it.
        target->SetDevAuthority(2, 8, true);
        rc = DornModifyUser(s.h, target.Get());
        break;
    case Action::AddDevice: {
        auto other = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        other->SetName(QStringLiteral("cam2"));
        rc = DornCreateData(s.h, VMSCategory::Device, other.Get());
        break;
    }
    case Action::AddChannel: {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        // The channel names a device that is really stored, so a missing device cannot be the
        // reason for the refusal.
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(0);
        chn->SetChnName(QStringLiteral("door"));
        rc = DornCreateData(s.h, VMSCategory::Channel, chn.Get());
        break;
    }
    case Action::AddGroup: {
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("hall"));
        rc = DornAddGroup(s.h, group.Get());
        break;
    }
    }
    QCOMPARE(rc, result);
    // Notices may come after the call has returned. Without this wait a late one would be missed,
    // and a refusal that did send one would pass.
    QVERIFY(DornTest::WaitIdle(s.h, 5000));
    if (result == DornResult::Ok) {
        QVERIFY(s.Snapshot() != before);
        QVERIFY(rec.Count() > 0);
    } else {
        QCOMPARE(s.Snapshot(), before);
        QCOMPARE(rec.Count(), 0);
    }
    // The recorder is destroyed before the store, being declared later, so the store must let go
    // of it first.
    DornAttachServer(s.h, nullptr);
}

void TestDornRights::accountLimit()
{
    Store s;
    QVERIFY(s.ok);
    // Five accounts stand; fill up to one short of the limit.
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetUserList(s.h, list.Get()), 5);
    // The five are admin, noaccounts, manager, limited and target. Were the limit 10, i would run
    // from 5 to 8 and leave nine accounts, and the next add would make ten.
    for (int i = 5; i < DornMaxAccounts - 1; ++i)
        QVERIFY(s.Add(MakeUser(QStringLiteral("op%1").arg(i), IVMSDataUSR::Operator, {})));
    QVERIFY(s.Add(MakeUser(QStringLiteral("last"), IVMSDataUSR::Operator, {})));
    QCOMPARE(DornGetUserList(s.h, list.Get()), int(DornMaxAccounts));
    KelRefPtr<IVMSDataUSR> extra = MakeUser(QStringLiteral("extra"), IVMSDataUSR::Operator, {});
    QCOMPARE(DornAddUser(s.h, extra.Get()), int(DornResult::NoRight));
    // A refused add leaves the id at 0, so the same object can be added as a new account below.
    QCOMPARE(extra->GetID(), 0u);
    // A freed place can be taken again.
    QVERIFY(DornDeleteUser(s.h, s.targetId) >= 0);
    QVERIFY(s.Add(extra));
}

QTEST_GUILESS_MAIN(TestDornRights)
#include "tst_DornRights.moc"
