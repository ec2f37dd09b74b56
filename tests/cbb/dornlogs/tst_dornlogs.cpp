// The log store: the records the store writes itself, DornWriteLog, the search by span and log
// type, the clear, the right they need and the records' fixed text fields.
#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <test/DornTestStore.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// AddUser and Relogin both use this password, and Relogin also logs in "admin" with it, so it has
// to match the one the test store gives that account.
const char* const kPassword = "store-test-only1";

// Operation 1 marks a search and 2 a clear; each call refuses the other's command. In the mask, 1
// asks for system records, 2 for operation records and 3 for both. The times may come in any zone,
// as they are turned into UTC here.
KelRefPtr<IVMSCmdLOG> SearchCommand(const QDateTime& from, const QDateTime& to, unsigned mask)
{
    auto cmd = KelRefPtr<IVMSCmdLOG>::Adopt(IVMSCmdLOG::CreateObject());
    cmd->GetValue().operation = 1;
    cmd->GetValue().start.FromQDateTime(from.toUTC());
    cmd->GetValue().end.FromQDateTime(to.toUTC());
    cmd->GetValue().logTypeMask = mask;
    return cmd;
}

KelRefPtr<IVMSCmdLOG> ClearCommand()
{
    auto cmd = KelRefPtr<IVMSCmdLOG>::Adopt(IVMSCmdLOG::CreateObject());
    cmd->GetValue().operation = 2;
    return cmd;
}

// Unpacks a time kept as bit fields: seconds in bits 0 to 5, minutes from 6, hours from 12, day
// from 17, month from 22 and years since 2000 from 26. For example 1623876040 is 24, 3, 5, 6, 7,
// 8, that is 2024-03-05 06:07:08 UTC. There is nothing below a second, so comparisons between
// records work in whole seconds.
QDateTime FromPacked(PackedDeviceTime t)
{
    return QDateTime(QDate(int(t >> 26) + 2000, int((t >> 22) & 0xF), int((t >> 17) & 0x1F)),
                     QTime(int((t >> 12) & 0x1F), int((t >> 6) & 0x3F), int(t & 0x3F)), Qt::UTC);
}

// "module/operation object" of each record, e.g. "2/0 op1".
QStringList Summary(IVMSList* list)
{
    QStringList out;
    for (int i = 0; i < list->GetCount(); ++i) {
        const tag_LOGITEM& v = static_cast<IVMSDataLOG*>(list->GetDataByIndex(i))->GetValue();
        // The three names are joined without a separator, so a record that fills just one of them
        // shows that name whichever field it is in.
        QString name = VMSLogText(v.objectName) + VMSLogText(v.deviceName) + VMSLogText(v.groupName);
        // The last two texts go in with one arg call, so a percent sign and digit in a user name
        // is not taken for a place marker. Trimming drops the space left when there is no object,
        // giving "4/3 admin".
        out << QStringLiteral("%1/%2 %3 %4").arg(v.module).arg(v.operation).arg(VMSLogText(v.userName), name).trimmed();
    }
    return out;
}

// Returns the ID that DornAddUser put into the object, or 0 when the store refuses the account, so
// callers can pass the result straight to QVERIFY. The account is added by whoever is logged in on
// the handle, and the record names that user.
unsigned AddUser(DORN_HANDLE h, const QString& name, int type, QList<int> rights = {})
{
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->SetName(name);
    user->SetPwd(QString::fromLatin1(kPassword));
    user->SetType(type);
    for (int r : rights)
        user->SetAuthority(r, true);
    return DornAddUser(h, user.Get()) == 0 ? user->GetID() : 0;
}

// Changes the user on the same handle. The logout result is ignored, and if the login then fails
// the handle is left with nobody logged in. Both steps leave records, which tests that compare the
// whole log must count.
bool Relogin(DORN_HANDLE h, const char* name)
{
    DornUserLogout(h, nullptr, nullptr);
    KelRefPtr<IVMSDataUSR> user;
    return DornUserLogin(h, name, kPassword, user.Out()) == 0;
}

} // namespace

// Each test that needs a store makes its own, so counts and order start from a known state: the
// log begins with the store's admin login. Tests cause records, read them back through
// DornTestLogs and compare them as Summary lines or by field. Reading is itself a recorded search,
// but its record shows up only in the next reading.
class TestDornLogs : public QObject
{
    Q_OBJECT

private slots:
    void objectsComeFromTheFactory()
    {
        auto cmd = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(1026));
        QVERIFY(VMSDataCast<IVMSCmdLOG>(cmd.Get()));
        QCOMPARE(cmd->GetCategory(), 4);
        auto log = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(1025));
        QVERIFY(VMSDataCast<IVMSDataLOG>(log.Get()));
        const tag_LOGITEM& v = static_cast<IVMSDataLOG*>(log.Get())->GetValue();
        // A number that was not set is -1, not 0. The tests below expect the same -1 after a
        // record has been through the store.
        QCOMPARE(v.deviceType, -1);
        QCOMPARE(v.detail, -1);
        QCOMPARE(VMSLogText(v.userName), QString());
    }

    // Logins, logouts and the changes of accounts, devices and groups are on record, by whom.
    void storeRecordsItsOwnOperations()
    {
        DornTestStore store;
        QVERIFY(store.ok());
        DORN_HANDLE h = store.h;
        const unsigned opId = AddUser(h, QStringLiteral("op1"), IVMSDataUSR::Operator);
        QVERIFY(opId);
        auto changed = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        changed->SetID(opId);
        changed->SetName(QStringLiteral("op1"));
        changed->SetType(IVMSDataUSR::Operator);
        // This password contains "Pass" and kPassword does not, which is why the loop at the end
        // looks for both.
        changed->SetPwd(QStringLiteral("Another-Pass-1"));
        QCOMPARE(DornModifyUser(h, changed.Get()), 0);
        QCOMPARE(DornDeleteUser(h, opId), 0);

        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("front gate"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(8000);
        dev->SetType(IVMSDataDEV::NVR);
        QCOMPARE(DornCreateData(h, VMSCategory::Device, dev.Get()), 0);
        // The rename comes before the update, so the creation must stay on record as "front gate"
        // while the update and the deletion say "back gate".
        dev->SetName(QStringLiteral("back gate"));
        QCOMPARE(DornUpdateData(h, VMSCategory::Device, dev.Get()), 0);
        QCOMPARE(DornDeleteData(h, VMSCategory::Device, dev.Get()), 0);

        auto grp = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        grp->SetName(QStringLiteral("Hall"));
        QCOMPARE(DornAddGroup(h, grp.Get()), 0);
        // Adds the logout and the second login that close the wanted list.
        QVERIFY(Relogin(h, "admin"));

        auto logs = DornTestLogs(h);
        QVERIFY(logs);
        QStringList got = Summary(logs.Get());
        // The default group a new store makes for itself may come before the one added here.
        got.removeAll(QStringLiteral("3/0 admin"));
        for (QString& line : got)
            line.remove(QRegularExpression(QStringLiteral("^3/0 admin (?!Hall).*$")));
        // The expression above blanks a whole line for any named group but Hall, so "3/0 admin
        // Other" becomes empty and "3/0 admin Hall" stays. A null and an empty QString compare
        // equal, so this removes the blanked lines.
        got.removeAll(QString());
        // The order is that of the calls above. Module 32767 has login as 5 and logout as 6;
        // modules 2, 1 and 3 are accounts, devices and groups, with 0 for add, 1 for delete and 2
        // for change.
        const QStringList want = {
            QStringLiteral("32767/5 admin"),          QStringLiteral("2/0 admin op1"),
            QStringLiteral("2/2 admin op1"),          QStringLiteral("2/1 admin op1"),
            QStringLiteral("1/0 admin front gate"),   QStringLiteral("1/2 admin back gate"),
            QStringLiteral("1/1 admin back gate"),    QStringLiteral("3/0 admin Hall"),
            QStringLiteral("32767/6 admin"),          QStringLiteral("32767/5 admin"),
        };
        QCOMPARE(got, want);
        const auto* login = static_cast<IVMSDataLOG*>(logs->GetDataByIndex(0));
        QCOMPARE(login->GetValue().logType, 0);
        for (int i = 0; i < logs->GetCount(); ++i) {
            const tag_LOGITEM& v = static_cast<IVMSDataLOG*>(logs->GetDataByIndex(i))->GetValue();
            // This runs over the unfiltered list, so a default group's record has to keep the rule
            // as well.
            QCOMPARE(v.logType, v.module == 32767 ? 0 : 1);
            if (v.module == 1)
                QCOMPARE(v.deviceType, int(IVMSDataDEV::NVR));
            // No password anywhere in a record.
            for (const char* text : {v.userName, v.deviceName, v.groupName, v.channelName, v.objectName})
                QVERIFY(!QByteArray(text).contains("Pass") && !QByteArray(text).contains(kPassword));
        }
        // The search just made is on record for the next one.
        auto again = DornTestLogs(h);
        QCOMPARE(Summary(again.Get()).last(), QStringLiteral("4/3 admin"));
    }

    // The span is in UTC and includes both ends; the mask picks log types (bit n: type n).
    void searchBySpanAndType_data()
    {
        QTest::addColumn<int>("module"); // 11: a client's operation record, 32767: the login
        QTest::addColumn<int>("fromOffset");
        QTest::addColumn<int>("toOffset");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<bool>("found");
        // Offsets are seconds from the record's own time, so 0 and 0 is a span of a single second
        // that must still find it.
        QTest::newRow("start = end") << 11 << 0 << 0 << 3u << true;
        QTest::newRow("ends at it") << 11 << -5 << 0 << 3u << true;
        QTest::newRow("starts at it") << 11 << 0 << 5 << 3u << true;
        QTest::newRow("after it") << 11 << 1 << 5 << 3u << false;
        QTest::newRow("before it") << 11 << -5 << -1 << 3u << false;
        // A reversed span is not an error: the search returns 0 and finds nothing.
        QTest::newRow("start > end") << 11 << 1 << -1 << 3u << false;
        QTest::newRow("operation mask, operation record") << 11 << 0 << 0 << 2u << true;
        QTest::newRow("system mask, operation record") << 11 << 0 << 0 << 1u << false;
        QTest::newRow("system mask, login") << 32767 << 0 << 0 << 1u << true;
        QTest::newRow("operation mask, login") << 32767 << 0 << 0 << 2u << false;
        // An empty mask means no type at all, not every type.
        QTest::newRow("no type") << 11 << -5 << 5 << 0u << false;
    }
    void searchBySpanAndType()
    {
        QFETCH(int, module);
        QFETCH(int, fromOffset);
        QFETCH(int, toOffset);
        QFETCH(unsigned, mask);
        QFETCH(bool, found);
        DornTestStore store;
        QVERIFY(store.ok());
        auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        log->GetValue().logType = 1;
        log->GetValue().module = 11;
        log->GetValue().operation = 8;
        log->SetUser(QStringLiteral("mailer"));
        QCOMPARE(DornWriteLog(store.h, log.Get()), 0);
        // With module 32767 this finds the login made by the test store, and the record written
        // above plays no part in that case.
        auto mine = DornTestLogs(store.h, module);
        QCOMPARE(mine->GetCount(), 1);
        const auto* record = static_cast<IVMSDataLOG*>(mine->GetDataByIndex(0));
        // The name given by the client is kept, although admin is the one logged in.
        if (module == 11)
            QCOMPARE(VMSLogText(record->GetValue().userName), QStringLiteral("mailer"));
        // The span is built around the stored time and not the clock, otherwise the one-second
        // offsets could miss by the time the write took.
        const QDateTime at = FromPacked(record->GetValue().time);
        // The test set no time itself. Ten minutes leaves room for a slow machine, yet a local
        // time stored as UTC would fail in a zone an hour away.
        QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 600);

        auto result = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The temporary command lives until the end of the whole expression, so the plain pointer
        // from Get stays valid during the call.
        QCOMPARE(DornSearchLog(store.h, SearchCommand(at.addSecs(fromOffset), at.addSecs(toOffset), mask).Get(),
                               result.Get()),
                 0);
        // The record is looked up by ID because others, such as the login, may fall in the same
        // second and also be in the result.
        bool seen = false;
        for (int i = 0; i < result->GetCount(); ++i)
            seen = seen || result->GetDataByIndex(i)->GetID() == record->GetID();
        QCOMPARE(seen, found);
        // Time order.
        for (int i = 1; i < result->GetCount(); ++i)
            QVERIFY(FromPacked(static_cast<IVMSDataLOG*>(result->GetDataByIndex(i - 1))->GetValue().time) <=
                    FromPacked(static_cast<IVMSDataLOG*>(result->GetDataByIndex(i))->GetValue().time));
    }

    void clearEmptiesTheStoreAndStaysOnRecord()
    {
        DornTestStore store;
        QVERIFY(store.ok());
        QVERIFY(DornTestLogs(store.h)->GetCount() > 0);
        QCOMPARE(DornClearLog(store.h, ClearCommand().Get()), 0);
        // The clear's own record is written after the emptying, so it is the one left; the 4/3
        // record of the search above is gone too.
        QCOMPARE(Summary(DornTestLogs(store.h).Get()), QStringList{QStringLiteral("4/4 admin")});
        // Only a clear command clears, only a search command searches.
        auto wrong = SearchCommand(QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(), 3);
        QCOMPARE(DornClearLog(store.h, wrong.Get()), int(DornResult::BadArgument));
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornSearchLog(store.h, ClearCommand().Get(), list.Get()), int(DornResult::BadArgument));
        // The command is a proper search here, so the refusal can come only from the null handle.
        QCOMPARE(DornSearchLog(nullptr, wrong.Get(), list.Get()), int(DornResult::NoHandle));
    }

    // Searching and clearing need right 6, which only a super account holds (an administrator may
    // not be given it); a refusal changes nothing. The super account's own calls are the other cases.
    void logCallsNeedTheLogRight_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<int>("expected");
        // The administrator gets some other rights, to show that they do not stand in for right 6.
        QTest::newRow("administrator without 6") << int(IVMSDataUSR::Administrator) << QList<int>{0, 1, 15}
                                                 << int(DornResult::NoRight);
        QTest::newRow("operator without rights") << int(IVMSDataUSR::Operator) << QList<int>{}
                                                 << int(DornResult::NoRight);
    }
    void logCallsNeedTheLogRight()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, rights);
        QFETCH(int, expected);
        DornTestStore store;
        QVERIFY(store.ok());
        QVERIFY(AddUser(store.h, QStringLiteral("other"), type, rights));
        QVERIFY(Relogin(store.h, "other"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornSearchLog(store.h, SearchCommand(now.addDays(-1), now.addDays(1), 3).Get(), list.Get()), expected);
        QCOMPARE(DornClearLog(store.h, ClearCommand().Get()), expected);
        // The refused user cannot read the log, so admin has to check what is left.
        QVERIFY(Relogin(store.h, "admin"));
        const QStringList left = Summary(DornTestLogs(store.h).Get());
        QVERIFY(left.contains(QStringLiteral("2/0 admin other")));
        // The account's record surviving shows that nothing was cleared. No line of module 4 shows
        // that refused calls are not recorded either.
        QVERIFY(!left.join(QLatin1Char(',')).contains(QStringLiteral("4/")));
        DornUserLogout(store.h, nullptr, nullptr);
        // The handle is still valid but has no user, which is told apart from a missing right and
        // from a null handle.
        QCOMPARE(DornSearchLog(store.h, SearchCommand(now, now, 3).Get(), list.Get()), int(DornResult::NotLoggedIn));
        QCOMPARE(DornClearLog(store.h, ClearCommand().Get()), int(DornResult::NotLoggedIn));
    }

    // Texts longer than their fields are cut at a character boundary.
    void longTextsAreCutWhole_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("ASCII") << QStringLiteral("a");
        QTest::newRow("two bytes") << QStringLiteral("\u00e9");
        QTest::newRow("three bytes") << QStringLiteral("\u6c34");
        QTest::newRow("four bytes") << QString::fromUcs4(U"\U0001F600");
    }
    void longTextsAreCutWhole()
    {
        QFETCH(QString, unit);
        DornTestStore store;
        QVERIFY(store.ok());
        auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        tag_LOGITEM& v = log->GetValue();
        v.logType = 1;
        v.module = 1;
        v.operation = 0;
        const QString user = unit.repeated(70);
        // The leading "x" moves the cut off the unit's own multiples. Of 255 bytes 254 are left
        // for units: with three-byte units 84 fit, giving 1 + 252 = 253, whereas without the "x"
        // 85 would fill the field exactly.
        const QString device = QStringLiteral("x") + unit.repeated(300);
        VMSCopyLogText(v.userName, user);
        VMSCopyLogText(v.deviceName, device);
        const int unitBytes = unit.toUtf8().size();
        // The user name holds 63 bytes of text, so four-byte units give 15 whole ones, 60 bytes.
        // The integer division rounds down to whole units.
        QCOMPARE(int(qstrlen(v.userName)), 63 / unitBytes * unitBytes);
        QCOMPARE(int(qstrlen(v.deviceName)), 1 + 254 / unitBytes * unitBytes);
        // A character cut in half would decode to a replacement character, and the text would no
        // longer be a prefix of the original.
        QVERIFY(user.startsWith(VMSLogText(v.userName)));
        QVERIFY(device.startsWith(VMSLogText(v.deviceName)));
        QCOMPARE(DornWriteLog(store.h, log.Get()), 0);
        auto stored = DornTestLogs(store.h, 1);
        QCOMPARE(stored->GetCount(), 1);
        const tag_LOGITEM& back = static_cast<IVMSDataLOG*>(stored->GetDataByIndex(0))->GetValue();
        QCOMPARE(VMSLogText(back.userName), VMSLogText(v.userName));
        QCOMPARE(VMSLogText(back.deviceName), VMSLogText(v.deviceName));
        QCOMPARE(back.channelType, -1);
        QCOMPARE(back.detail, -1);
    }

    // Records that an earlier version kept as JSON alone are searched like new ones.
    void recordsOfAnEarlierVersionAreKept()
    {
        DornTestStore store;
        QVERIFY(store.ok());
        // The server is closed before the test changes its tables through a connection of its own,
        // and the handle is cleared so that the store does not keep a deleted one.
        DornDeleteServer(store.h);
        store.h = nullptr;
        {
            // The block ends the life of the database and query objects before removeDatabase,
            // since Qt requires that none still use the connection.
            QVERIFY(DornTest::OpenStoreTables(QString::fromUtf8(store.path), true, QStringLiteral("old")));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("old"));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("DROP TABLE oplog")));
            const bool server = db.driverName() == QLatin1String("QPSQL");
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE oplog (id %1, body TEXT)")
                               .arg(server ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                           : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"))));
            // The old form keeps milliseconds since 1970, not the packed time. An hour ago is
            // chosen so that a record stamped anew on opening would be noticed.
            const qint64 ms = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
            QVERIFY(q.exec(QStringLiteral("INSERT INTO oplog (body) VALUES ('{\"logtype\":1,\"module\":11,"
                                          "\"operation\":7,\"user\":\"night shift\",\"time\":%1}')")
                               .arg(ms)));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        // Opening the same path again has to bring the old table up to date. The new handle has no
        // user yet, so a login must come before the search.
        QCOMPARE(DornCreateServer(store.path.constData(), &store.h), 0);
        KelRefPtr<IVMSDataUSR> user;
        QCOMPARE(DornUserLogin(store.h, "admin", kPassword, user.Out()), 0);
        auto old = DornTestLogs(store.h, 11);
        QCOMPARE(old->GetCount(), 1);
        const tag_LOGITEM& v = static_cast<IVMSDataLOG*>(old->GetDataByIndex(0))->GetValue();
        QCOMPARE(v.operation, 7);
        QCOMPARE(VMSLogText(v.userName), QStringLiteral("night shift"));
        QCOMPARE(v.deviceType, -1);
        // The age must be 3600 seconds, give or take 600; a time replaced by the present would
        // give about 0 and fail.
        QVERIFY(qAbs(FromPacked(v.time).secsTo(QDateTime::currentDateTimeUtc()) - 3600) < 600);
    }
};

QTEST_MAIN(TestDornLogs)
#include "tst_dornlogs.moc"
