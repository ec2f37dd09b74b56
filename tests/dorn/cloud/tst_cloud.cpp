// Start-up of the cloud platform services and the platform configurations, against an embedded
// store in a temporary folder.
#include "cloud/CloudShareRight.h"
#include "cloud/DevSimCloud.h"
#include "dorn/cloud/CloudTestPlatform.h"
#include "cloud/CloudServers.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTestStore.h>
#include <test/DeviceWorldTest.h>
#include <KelNetCGI/KelNetCGI.h>
#include <KelCore/KelDevice.h>
#include <DeviceSimulator.h>
#include <SightCore/VMSDataCloud.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

// Each test, and each data row, runs on a fresh store that init() opens and cleanup() closes. The
// functions under test take no store argument for the most part; they find it through the
// application's server handle, so that handle has to be set before they are called. The embedded
// platform and the simulated devices are set up by the tests that need them, and those tests also
// take them down.
class TestCloud : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store.reset(new DornTestStore("cloud-test-only1"));
        QVERIFY(m_store->ok());
        // GetCloudConfig() is called without a handle and depends on this one; getCloudConfig()
        // shows that it gives null once the handle is gone.
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
    }

    void cleanup()
    {
        // The handle is taken back before the store closes, so the application never holds one
        // that points to a closed store.
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }

    // The only test that starts the services: the first call of the process does the work.
    void initCloudServersOnce()
    {
        // Stops whatever may be running, so that the list checked below comes from
        // InitCloudServers() alone.
        VMSCloudAccount::UninServer();
        // Several callers at once: one starts the services, none starts them twice.
        std::vector<std::unique_ptr<QThread>> threads;
        // Four threads may enter the start-up together, which puts the once-only rule under real
        // competition instead of calling it four times in a row.
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back(QThread::create([] { InitCloudServers(); }));
            threads.back()->start();
        }
        // All threads must be done before the list is read; each gets up to 60 s, and a timeout
        // fails the test.
        for (auto& thread : threads)
            QVERIFY(thread->wait(60000));
        // Exactly one service for each of the types 1 and 2; a double start would show as a longer
        // list.
        QCOMPARE(VMSCloudAccount::RunningServers(), (QList<int>{1, 2}));
        // Adopt() takes over the reference that the call returned, so the pointer releases it at
        // the end without adding one of its own.
        auto running = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudAccount::ServerConfig(1));
        QVERIFY(running);
        QCOMPARE(running->GetPort(), DornGetCloudDefaults(1).port);

        // A second call starts nothing, also after the services were stopped.
        VMSCloudAccount::UninServer();
        // The services are down and stay down: the call remembers that it has done its work, not
        // whether they are running. Code that stops them cannot bring them back this way.
        InitCloudServers();
        QVERIFY(VMSCloudAccount::RunningServers().isEmpty());
    }

    void getCloudConfig()
    {
        auto account = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
        QVERIFY(account);
        QCOMPARE(account->GetType(), 2);
        // A new store already holds a configuration for types 1 and 2 with the default ports, so
        // nothing has to be created before this.
        QCOMPARE(account->GetPort(), DornGetCloudDefaults(2).port);
        // The caller's reference is its own copy: changing it changes nothing stored.
        account->SetPort(1);
        auto again = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
        QCOMPARE(again->GetPort(), DornGetCloudDefaults(2).port);
        // There is no configuration of type 3, and the answer is null and not a default.
        QVERIFY(!GetCloudConfig(3));

        // The first stored configuration of a type counts.
        auto second = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
        // The store now has two configurations of type 1, and port 7999 must not show up in the
        // answer.
        second->SetType(1);
        second->SetServer(QStringLiteral("127.0.0.1"));
        second->SetPort(7999);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, second.Get()), 0);
        auto id = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(1));
        QVERIFY(id);
        QCOMPARE(id->GetPort(), DornGetCloudDefaults(1).port);

        // Without a server handle there is no store to ask, so even a type that was found a moment
        // ago gives null.
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        QVERIFY(!GetCloudConfig(1));
    }

    // The window check of one share: rights, weekdays and periods at the device's clock.
    void shareWindow_data()
    {
        // The results: 0 allows, -45 refuses for the right, -46 refuses for the weekday or time,
        // and another negative number is the clock call's own code passed on. Weekdays count from
        // 0 for Monday to 6 for Sunday, and an empty text sets no limit.
        QTest::addColumn<QByteArray>("rights");
        QTest::addColumn<QByteArray>("weekdays");
        QTest::addColumn<QByteArray>("periods");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("clock");
        QTest::addColumn<int>("result");
        const QTime ten(10, 0);
        QTest::newRow("empty texts allow all") << QByteArray() << QByteArray() << QByteArray() << 4 << 6 << ten << 0 << 0;
        // The rights text is a comma-separated list of numbers, and the asked number must be one
        // of them; 2 is not in "1,3".
        QTest::newRow("1,3 refuses 2") << QByteArray("1,3") << QByteArray() << QByteArray() << 2 << 0 << ten << 0 << -45;
        QTest::newRow("1,3 allows 3") << QByteArray("1,3") << QByteArray() << QByteArray() << 3 << 0 << ten << 0 << 0;
        QTest::newRow("weekdays refuse Saturday") << QByteArray("1") << QByteArray("0,1,2,3,4") << QByteArray() << 1 << 5
                                                  << ten << 0 << -46;
        QTest::newRow("weekdays allow Monday") << QByteArray("1") << QByteArray("0,1,2,3,4") << QByteArray() << 1 << 0
                                               << ten << 0 << 0;
        const QByteArray day("08:00:00-18:00:00");
        // Both ends of a period are excluded: with 08:00:00-18:00:00 the first allowed second is
        // 08:00:01 and the last is 17:59:59.
        QTest::newRow("start is outside") << QByteArray() << QByteArray() << day << 1 << 0 << QTime(8, 0) << 0 << -46;
        QTest::newRow("end is outside") << QByteArray() << QByteArray() << day << 1 << 0 << QTime(18, 0) << 0 << -46;
        QTest::newRow("a second after the start") << QByteArray() << QByteArray() << day << 1 << 0 << QTime(8, 0, 1) << 0
                                                  << 0;
        // As the ends are excluded, even the period over the whole day refuses its first and its
        // last second.
        const QByteArray whole("00:00:00-23:59:59");
        QTest::newRow("initial period, midnight") << QByteArray() << QByteArray() << whole << 1 << 0 << QTime(0, 0) << 0
                                                  << -46;
        QTest::newRow("initial period, last second") << QByteArray() << QByteArray() << whole << 1 << 0
                                                     << QTime(23, 59, 59) << 0 << -46;
        // A period does not run over midnight. The time must lie after the start and before the
        // end: 23:00 is after 22:00 but not before 06:00, and 05:00 is before 06:00 but not after
        // 22:00, so this one never allows anything.
        const QByteArray night("22:00:00-06:00:00");
        QTest::newRow("start after end, late") << QByteArray() << QByteArray() << night << 1 << 0 << QTime(23, 0) << 0 << -46;
        QTest::newRow("start after end, early") << QByteArray() << QByteArray() << night << 1 << 0 << QTime(5, 0) << 0 << -46;
        // Periods are separated by commas and one that fits is enough: 15:00 misses the first and
        // lies within the second.
        const QByteArray two("08:00:00-12:00:00,14:00:00-18:00:00");
        QTest::newRow("second period allows 15:00") << QByteArray() << QByteArray() << two << 1 << 0 << QTime(15, 0) << 0 << 0;
        QTest::newRow("between periods refuses 13:00") << QByteArray() << QByteArray() << two << 1 << 0 << QTime(13, 0) << 0
                                                       << -46;
        // A part without a dash has no end and matches no time. It still counts as a limit, so
        // when it stands alone everything is refused.
        QTest::newRow("a part without two halves") << QByteArray() << QByteArray() << QByteArray("08:00:00") << 1 << 0
                                                   << QTime(9, 0) << 0 << -46;
        // The clock could not be read: a passing check gives the clock call's code, a failing one
        // its own.
        QTest::newRow("unread clock, passing") << QByteArray("1") << QByteArray() << QByteArray() << 1 << 0 << ten << -2
                                               << -2;
        // The right is refused with -45 although the clock failed with -2, so a refusal takes
        // precedence over the clock's code.
        QTest::newRow("unread clock, no right") << QByteArray("1") << QByteArray() << QByteArray() << 2 << 0 << ten << -2
                                                << -45;
        // A time text that does not parse: refused as soon as there are weekdays or periods.
        QTest::newRow("unparsed clock, weekdays") << QByteArray() << QByteArray("0,1,2,3,4,5,6") << QByteArray() << 1 << -1
                                                  << QTime() << 0 << -46;
        // ParseDeviceClock() gives weekday -1 and an invalid time for such a text; the invalid
        // time lies in no period.
        QTest::newRow("unparsed clock, periods") << QByteArray() << QByteArray() << whole << 1 << -1 << QTime() << 0 << -46;
        // With no weekdays and no periods the time is not needed, so the right alone decides.
        QTest::newRow("unparsed clock, no limits") << QByteArray("1") << QByteArray() << QByteArray() << 1 << -1 << QTime()
                                                   << 0 << 0;
    }

    void shareWindow()
    {
        QFETCH(QByteArray, rights);
        QFETCH(QByteArray, weekdays);
        QFETCH(QByteArray, periods);
        QFETCH(int, right);
        QFETCH(int, weekday);
        QFETCH(QTime, time);
        QFETCH(int, clock);
        QFETCH(int, result);
        // The function gets everything as arguments, so these rows need no platform and no device.
        QCOMPARE(CheckShareWindow(rights, weekdays, periods, right, weekday, time, clock), result);
    }

    void deviceClock_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QTime>("time");
        // 6 May 2024 is a Monday, hence 0. The expected time is the one written in the text,
        // whatever zone the test runs in; the Z shifts nothing.
        QTest::newRow("T and Z") << QByteArray("2024-05-06T10:00:00Z") << 0 << QTime(10, 0);
        QTest::newRow("t and z") << QByteArray("2024-05-06t10:00:00z") << 0 << QTime(10, 0);
        QTest::newRow("blank") << QByteArray("2024-05-11 23:59:59") << 5 << QTime(23, 59, 59);
        QTest::newRow("Sunday") << QByteArray("2024-05-12T00:00:01") << 6 << QTime(0, 0, 1);
        // A date alone gives no weekday either: both outputs say "unknown" together.
        QTest::newRow("no time") << QByteArray("2024-05-06") << -1 << QTime();
        QTest::newRow("empty") << QByteArray() << -1 << QTime();
    }

    void deviceClock()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, weekday);
        QFETCH(QTime, time);
        // Start values that no row expects, so an output the function leaves alone makes the
        // comparison fail, also for the texts that do not parse.
        int day = 9;
        QTime at(1, 1);
        ParseDeviceClock(text, &day, &at);
        QCOMPARE(day, weekday);
        QCOMPARE(at.isValid(), time.isValid());
        if (time.isValid())
            QCOMPARE(at, time);
    }

    // The simulated device answers its own clock, as the world sets it and as a command moves it.
    void deviceClockOverCgi()
    {
        KelWorldDevice d;
        d.name = QStringLiteral("clocked");
        d.password = QStringLiteral("clock-pass1");
        // The offset is the number of seconds from now to Monday, 6 May 2024, 10:00, so the
        // device's clock starts there and runs on from it.
        d.clockOffset = QDateTime::currentDateTime().secsTo(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        // The user name and the HTTP port are not set above; they are the defaults of the device
        // description.
        const QByteArray url = QStringLiteral("http://%1:%2@127.0.0.1:%3").arg(d.user, d.password).arg(d.httpPort).toUtf8();
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
        KelCGISystemGeneral record;
        // Filled with a pattern first, so that the zero byte checked in reserved below can only
        // come from the call.
        memset(&record, 0x55, sizeof(record));
        QCOMPARE(KelCGIGetSystemGeneral(cgi, &record), 0);
        KelCGIConfigDelete(cgi);
        const QByteArray text(record.time);
        // The last digit of the minutes is left open, as the clock runs on while the test does.
        QVERIFY2(text.startsWith("2024-05-06T10:0"), text.constData());
        QCOMPARE(QByteArray(record.name), QByteArray("clocked"));
        QCOMPARE(record.reserved[0], '\0');
        int weekday = -1;
        QTime time;
        ParseDeviceClock(text, &weekday, &time);
        QCOMPARE(weekday, 0);
        QVERIFY(time >= QTime(10, 0) && time < QTime(11, 0));
        // Null arguments give an error code.
        QVERIFY(KelCGIGetSystemGeneral(nullptr, nullptr) != 0);
        DeviceWorldTest::RemoveDevice(d.address, d.port);
    }

    // The check asks the platform for the share as the account sees it.
    void shareRightAsksThePlatform()
    {
        DevSimCloudOptions options;
        DevSimCloud cloud(options);
        QVERIFY(cloud.Start(0, 0));
        QVERIFY(CloudTest::TrustPlatform(cloud, QDir::temp().filePath(QStringLiteral("share-ca.pem"))));
        // The order matters: the platform has to be started before its ports can be asked for, and
        // the certificate and the addresses must be in place before the first check goes out.
        QCOMPARE(CloudTest::PointStoreAt(m_store->h, cloud), 0);
        QVERIFY(cloud.AddAccount(2, QStringLiteral("giver"), QStringLiteral("giver-pass1")));
        QVERIFY(cloud.AddAccount(2, QStringLiteral("taker"), QStringLiteral("taker-pass1")));
        QVERIFY(cloud.AddAccount(2, QStringLiteral("stranger"), QStringLiteral("stranger-pass1")));
        for (const char* id : {"VK-WHOLE", "VK-CHAN", "VK-EMPTY"})
            cloud.AddDevice(2, DevSimCloud::Device::Bound(QString::fromLatin1(id), QStringLiteral("cam"), QStringLiteral("giver"), true));
        DevSimCloud::Share whole;
        whole.cloudId = QStringLiteral("VK-WHOLE");
        whole.giver = QStringLiteral("giver");
        whole.receiver = QStringLiteral("taker");
        // The whole device is shared with rights 1 and 3, so a check for right 2 must fail and one
        // for 3 must pass.
        whole.rights = QStringLiteral("1,3");
        cloud.AddShare(2, whole);
        DevSimCloud::Share chan = whole;
        chan.cloudId = QStringLiteral("VK-CHAN");
        chan.kind = 1;
        // Channel 2 carries rights of its own, "1", which count in place of the "1,3" copied from
        // the share above: right 3 is refused on it further down.
        chan.channels = {{2, QStringLiteral("1"), QString(), QString()}};
        cloud.AddShare(2, chan);
        DevSimCloud::Share empty = chan;
        empty.cloudId = QStringLiteral("VK-EMPTY");
        // The same kind of share with an empty channel list.
        empty.channels.clear();
        cloud.AddShare(2, empty);

        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // A missing device gives -4, before any share is looked at.
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 2, nullptr, -1), -4);
        // This test has no device list, so no device clock: an allowed share gives the clock
        // call's code, never 0.
        dev->SetCloudID(QStringLiteral("VK-WHOLE"));
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 2, dev.Get(), -1), -45);
        // Right 3 is in the list, so the check passes and what comes back is the clock call's -1.
        // In this test -1 therefore means "allowed, clock not read".
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 3, dev.Get(), -1), -1);
        // Share data go only to giver and receiver.
        QCOMPARE(CheckShareRight("stranger", "stranger-pass1", 3, dev.Get(), -1), -11);
        // A wrong password has its own code, -29, distinct from the -11 of an account that has no
        // part in the share.
        QCOMPARE(CheckShareRight("taker", "wrong", 3, dev.Get(), -1), -29);

        // A channel share refuses remote configuration before it asks for the channels.
        dev->SetCloudID(QStringLiteral("VK-CHAN"));
        // The platform counts its requests by name; the difference shows which checks asked for
        // the channels.
        const int lists = cloud.RequestCount(QStringLiteral("channels"));
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 2, dev.Get(), 2), -45);
        QCOMPARE(cloud.RequestCount(QStringLiteral("channels")), lists);
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 3, dev.Get(), 2), -45);
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 1, dev.Get(), 2), -1);
        // Only the two checks for rights 3 and 1 asked, once each, so the list is fetched anew for
        // each check.
        QCOMPARE(cloud.RequestCount(QStringLiteral("channels")), lists + 2);
        // A channel the share does not hold, and a share without channels: allowed.
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 3, dev.Get(), 7), 0);
        dev->SetCloudID(QStringLiteral("VK-EMPTY"));
        QCOMPARE(CheckShareRight("taker", "taker-pass1", 3, dev.Get(), 1), 0);
        // The trusted certificate is a setting of the process, so it is taken back for the tests
        // that follow.
        VMSCloudAccount::SetCaFile(QString());
    }

    void relayTakesAccountTokens_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("code");
        // The change is made after the user has logged in and has a token, so each refused token
        // below was good when it was issued.
        QTest::newRow("owner") << "owner" << QString() << 0;
        QTest::newRow("accepted share") << "taker" << QString() << 0;
        QTest::newRow("offered share") << "offered" << QString() << int(KelDeviceError::CloudNoAccess);
        QTest::newRow("stranger") << "stranger" << QString() << int(KelDeviceError::CloudNoAccess);
        QTest::newRow("token expired") << "owner" << "expire" << int(KelDeviceError::CloudTokenRefused);
        QTest::newRow("new password ends it") << "owner" << "password" << int(KelDeviceError::CloudTokenRefused);
        QTest::newRow("logged out") << "owner" << "logout" << int(KelDeviceError::CloudTokenRefused);
        // The owner's token is shown under the stranger's name; the refusal is for the token and
        // not for the missing share.
        QTest::newRow("another account's token") << "owner" << "as stranger" << int(KelDeviceError::CloudTokenRefused);
        QTest::newRow("device offline") << "owner" << "offline" << int(KelDeviceError::Unreachable);
    }

    // The relay lets a cloud account reach a device it owns or holds an accepted share of with
    // the token of its login, and refuses any other with a code of its own.
    void relayTakesAccountTokens()
    {
        QFETCH(QString, user);
        QFETCH(QString, change);
        QFETCH(int, code);
        DevSimCloudOptions options;
        // The row "expire" moves the platform's clock by 601 s, one second past this lifetime, so
        // no real waiting is needed.
        options.tokenLifetimeSeconds = 600;
        DevSimCloud cloud(options);
        QVERIFY(cloud.Start(0, 0));
        QVERIFY(CloudTest::TrustPlatform(cloud, QDir::temp().filePath(QStringLiteral("relay-ca.pem"))));
        for (const char* name : {"owner", "taker", "offered", "stranger"})
            QVERIFY(cloud.AddAccount(2, QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("-pass1")));
        KelWorldDevice d;
        d.name = QStringLiteral("relayed");
        d.password = QStringLiteral("device-pass1");
        // The platform's entry, the shares and the login below all name the device by this id; if
        // they differ, the relay cannot match them.
        d.cloudId = QStringLiteral("VK-RELAY1");
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        // The world, the relay and the trusted certificate are left as found, also when a check fails.
        const CloudTest::RelayScope restore({{d.address, d.port}});
        const auto untrust = qScopeGuard([] { VMSCloudAccount::SetCaFile(QString()); });
        cloud.AddDevice(2, DevSimCloud::Device::Bound(d.cloudId, QStringLiteral("cam"), QStringLiteral("owner"), true));
        DevSimCloud::Share share;
        share.cloudId = d.cloudId;
        share.giver = QStringLiteral("owner");
        share.receiver = QStringLiteral("taker");
        // 1 marks the share as accepted, 0 below as only offered; the platform gets two shares
        // from the one variable.
        share.state = 1;
        cloud.AddShare(2, share);
        share.receiver = QStringLiteral("offered");
        share.state = 0;
        cloud.AddShare(2, share);
        // The relay keeps a pointer to cloud. restore was declared after cloud and so is destroyed
        // before it, which unhooks the relay while the platform still exists.
        CloudTest::HookRelay(&cloud);

        auto config = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
        config->SetType(2);
        config->SetServer(QStringLiteral("127.0.0.1"));
        config->SetPort(cloud.Port(2));
        config->SetScheme(QStringLiteral("https"));
        // The account's service, as the account manager logs it in.
        auto loginOf = [&](const QString& name) {
            // Only prepares the account: no login happens in here, and the callers do that when
            // they need it. The service is reached through the account, so the returned reference
            // must be kept as long as the service is used.
            auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
            account->SetUser(name);
            VMSCloudAccount* service = account->GetAccount();
            service->SetConfig(config.Get());
            service->SetCredentials(name, name + QStringLiteral("-pass1"));
            return account;
        };
        auto account = loginOf(user);
        QCOMPARE(account->GetAccount()->Login(0, nullptr), 0);
        // Fetched before the change below, as a token of the login that the change is about to
        // spoil.
        QByteArray token = VMSCloudAccount::RelayToken(user, false);
        QVERIFY(!token.isEmpty());
        // Logged in only for the row "as stranger", so that the name shown to the relay there
        // belongs to an account with a valid login of its own.
        auto stranger = loginOf(QStringLiteral("stranger"));
        if (change == QLatin1String("expire"))
            cloud.AdvanceClock(601);
        else if (change == QLatin1String("password"))
            QVERIFY(cloud.SetPassword(2, user, QStringLiteral("other-pass2")));
        else if (change == QLatin1String("logout"))
            account->GetAccount()->Logout();
        else if (change == QLatin1String("offline"))
            QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, false));
        else if (change == QLatin1String("as stranger"))
            QCOMPARE(stranger->GetAccount()->Login(0, nullptr), 0);
        // The name shown to the relay; it differs from the token's owner in one row only.
        const QString as = change == QLatin1String("as stranger") ? QStringLiteral("stranger") : user;

        // Taken before the login, because only the increase belongs to it.
        const int refusals = cloud.RelayCheckCount(true);
        KEL_DEVICE dev = nullptr;
        KelDeviceLogin login;
        // The code is both returned and stored in login, and the two must agree.
        QCOMPARE(KelDeviceLoginToCloud(&dev, d.cloudId, as, token, &login), code);
        QCOMPARE(login.code, code);
        if (code == 0) {
            QVERIFY(dev);
            QCOMPARE(login.device.cloudId, d.cloudId);
            // The session key opens the device again without the token.
            QCOMPARE(login.accessKey.size(), 32);
            QCOMPARE(KelDeviceClose(dev), 0);
            // The key serves as user name and as password at once, on the device's direct address
            // and after the first connection was closed.
            KEL_DEVICE again = nullptr;
            QCOMPARE(KelDeviceOpen(&again, QStringLiteral("vesk://127.0.0.1:%1/").arg(d.port).toUtf8().constData(),
                                   login.accessKey.toUtf8().constData(), login.accessKey.toUtf8().constData()),
                     0);
            KelDeviceClose(again);
        } else {
            QVERIFY(!dev);
            // An offline device is reported before the platform is asked, so the count stays; each
            // of the other refusals adds exactly one.
            QCOMPARE(cloud.RelayCheckCount(true), refusals + (code == KelDeviceError::Unreachable ? 0 : 1));
        }
        // The device's own account still works on the relay as before.
        KEL_DEVICE own = nullptr;
        // With the device offline this login could not succeed either, so that row leaves it out.
        if (change != QLatin1String("offline")) {
            QCOMPARE(KelDeviceLoginTo(&own, d.cloudId, 0, d.user, d.password, false, nullptr), 0);
            KelDeviceClose(own);
        }
    }

private:
    // Held by pointer so that init() can open a new store for each test and cleanup() can close
    // it.
    std::unique_ptr<DornTestStore> m_store;
};

// Written out because the tests need the program's own application class, whose single instance
// carries the server handle. The platform name must be set before that object is built, since Qt
// reads it there; "offscreen" lets the tests run without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestCloud test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cloud.moc"
