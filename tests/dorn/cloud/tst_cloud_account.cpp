// The account service of the cloud layer against the loopback stand-in of the cloud platforms
// (started in this process with a certificate made here), and the change records of the store.
#include "cloud/DevSimCloud.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Checks the codes, out values and device lists that a cloud account client gets from a simulated
// platform, then the account records of a store and the loading of a JSON world section. One
// simulated platform is started before the tests and shared by most of them, together with its
// accounts, login counter and movable clock. Those tests therefore add user names of their own and
// measure logins against a count taken first. The CA file and the time-out are static settings
// that reach every client object, so a test that changes them affects the next one unless they are
// put back.
KelRefPtr<VMSCloudConfig> Config(int type, quint16 port, const QString& scheme = QStringLiteral("https"))
{
    auto config = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
    config->SetType(type);
    config->SetServer(QStringLiteral("127.0.0.1"));
    config->SetPort(port);
    config->SetScheme(scheme);
    return config;
}

} // namespace

// QtTest runs initTestCase once, then the other private slots in the order they are declared, with
// cleanup after each. A failed QVERIFY or QCOMPARE only returns from the function it stands in.
class TestCloudAccount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DevSimCloudOptions options;
        // The certificate goes into the options, so it must exist before the platform is
        // constructed from them.
        QVERIFY(DevSimCloud::MakeCertificate(&options.certificatePem, &options.keyPem));
        // The tests below count on these numbers: four tries mean three refusals and then a lock,
        // the lock lasts 120 seconds, and a token lives 600 seconds. Change them together with the
        // expected values and the clock steps of 121 and 601.
        options.maxTries = 4;
        options.lockSeconds = 120;
        options.tokenLifetimeSeconds = 600;
        m_cloud.reset(new DevSimCloud(options));
        QVERIFY(m_cloud->Start(0, 0));
        m_caFile = m_dir.filePath(QStringLiteral("cloud-ca.pem"));
        QFile ca(m_caFile);
        QVERIFY(ca.open(QIODevice::WriteOnly));
        ca.write(m_cloud->CertificatePem());
        // Closing flushes the buffered write, so the file is complete before a login reads it.
        ca.close();
        VMSCloudAccount::SetCaFile(m_caFile);
        VMSCloudAccount::SetTimeoutMs(20000);
    }

    // Runs after a failed test too. serverIsVerified ends with no CA file set, and without this
    // reset the https logins of the later tests would fail.
    void cleanup() { VMSCloudAccount::SetCaFile(m_caFile); }

    // Wrong passwords count the tries down, the last one locks, the lock tells its wait and ends
    // in time; an unknown user has a code of its own.
    void loginTriesAndLock()
    {
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("tries"), QStringLiteral("right-pass1")));
        VMSCloudAccount service;
        service.SetConfig(Config(2, m_cloud->Port(2)).Get());
        // Starts at -1, a value no check expects, so a 0 found later must have been written by the
        // call.
        int out[2] = {-1, -1};
        service.SetCredentials(QStringLiteral("nobody"), QStringLiteral("x"));
        QCOMPARE(service.Login(0, out), -30);

        service.SetCredentials(QStringLiteral("tries"), QStringLiteral("wrong"));
        // Of four tries, the first three wrong passwords leave 3, 2 and 1. The fourth, after the
        // loop, answers -32 instead of -29.
        for (int left : {3, 2, 1}) {
            QCOMPARE(service.Login(0, out), -29);
            QCOMPARE(out[0], 0);
            QCOMPARE(out[1], left);
        }
        QCOMPARE(service.Login(0, out), -32);
        // On a lock the first out value is the wait in seconds and the second the tries left. On a
        // plain refusal the wait is 0.
        QCOMPARE(out[0], 120);
        QCOMPARE(out[1], 0);
        // Locked: the right password too.
        service.SetCredentials(QStringLiteral("tries"), QStringLiteral("right-pass1"));
        QCOMPARE(service.Login(0, out), -32);
        // A range and not exactly 120, because part of the wait may have run since the lock began.
        QVERIFY(out[0] > 0 && out[0] <= 120);
        QVERIFY(!service.IsLoggedIn());
        // One second more than the lock, so it is over however the last second is counted. Only
        // the platform's clock moves; the test does not wait.
        m_cloud->AdvanceClock(121);
        QCOMPARE(service.Login(0, out), 0);
        QCOMPARE(out[0], 0);
        QCOMPARE(out[1], 0);
        QVERIFY(service.IsLoggedIn());
        // After the lock the tries start afresh.
        service.SetCredentials(QStringLiteral("tries"), QStringLiteral("wrong"));
        QCOMPARE(service.Login(0, out), -29);
        QCOMPARE(out[1], 3);
        // A platform of the other type does not know the account.
        service.SetCredentials(QStringLiteral("tries"), QStringLiteral("right-pass1"));
        // Type and port change together, as each platform type listens on its own port. The null
        // out pointer in the next call shows that a caller may leave the out values out.
        service.SetConfig(Config(1, m_cloud->Port(1)).Get());
        QCOMPARE(service.Login(0, nullptr), -30);
    }

    // The platform keeps a salted hash, never the password.
    void storeHoldsNoPassword()
    {
        const QString password = QStringLiteral("store-secret-9");
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("hashed"), password));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("hashed2"), password));
        const QByteArray a = m_cloud->StoredRecord(2, QStringLiteral("hashed"));
        const QByteArray b = m_cloud->StoredRecord(2, QStringLiteral("hashed2"));
        // An empty record would contain none of the forms searched for below and would pass
        // unnoticed.
        QVERIFY(!a.isEmpty());
        for (const QByteArray& form : {password.toUtf8(), password.toUtf8().toHex(), password.toUtf8().toBase64()})
            QVERIFY(!a.contains(form));
        // Salted: the same password gives other hashes.
        QVERIFY(a.split(' ').value(2) != b.split(' ').value(2));
    }

    // An expired token costs exactly one login; a new password ends the tokens given before it.
    void tokensExpireAndEnd()
    {
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("owner"), QStringLiteral("owner-pass1")));
        // Two devices belong to the account, one online and one offline, and the third to somebody
        // else. A list of exactly two shows that it is filtered by owner.
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK1001"), QStringLiteral("Front door"), QStringLiteral("owner"), true));
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK1002"), QStringLiteral("Yard"), QStringLiteral("owner"), false));
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK1003"), QStringLiteral("Other"), QStringLiteral("someone"), true));
        VMSCloudAccount service;
        service.SetConfig(Config(2, m_cloud->Port(2)).Get());
        service.SetCredentials(QStringLiteral("owner"), QStringLiteral("owner-pass1"));
        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        // The counter covers the whole platform and earlier tests have logged in as well, so only
        // the difference from this value means anything.
        const int before = m_cloud->LoginCount(2);
        // Without a token the list logs in first.
        QCOMPARE(service.LoadDevices(devices.Get(), true), 0);
        QCOMPARE(m_cloud->LoginCount(2), before + 1);
        QCOMPARE(devices->GetCount(), 2);
        auto* first = VMSDataCast<IVMSDataCloudDev>(devices->Get(0));
        QVERIFY(first);
        QCOMPARE(first->GetCloudId(), QStringLiteral("VK1001"));
        QCOMPARE(first->GetOnline(), 1);
        QCOMPARE(VMSDataCast<IVMSDataCloudDev>(devices->Get(1))->GetOnline(), 0);

        // The token of the first load is still valid, so the login count stays where it was.
        QCOMPARE(service.LoadDevices(devices.Get(), true), 0);
        QCOMPARE(m_cloud->LoginCount(2), before + 1);
        // One second past the 600 of the token's life: the next load renews it with a single
        // login, which makes the count before + 2. The list stays at two entries, so a load
        // replaces the array's content and does not append to it.
        m_cloud->AdvanceClock(601);
        QCOMPARE(service.LoadDevices(devices.Get(), true), 0);
        QCOMPARE(m_cloud->LoginCount(2), before + 2);
        QCOMPARE(devices->GetCount(), 2);

        // Another client of the account changes the password: this one's token ends, and its
        // renewal with the old password is refused.
        VMSCloudAccount other;
        other.SetConfig(Config(2, m_cloud->Port(2)).Get());
        other.SetCredentials(QStringLiteral("owner"), QStringLiteral("owner-pass1"));
        QCOMPARE(other.Login(0, nullptr), 0);
        QVERIFY(m_cloud->SetPassword(2, QStringLiteral("owner"), QStringLiteral("owner-pass2")));
        // The refused renewal gives the same -29 as any wrong password. The array is emptied, so
        // the two devices of the previous load are not mistaken for a current list.
        QCOMPARE(service.LoadDevices(devices.Get(), true), -29);
        QCOMPARE(devices->GetCount(), 0);
        // This client's token also dates from before the change. With the new password set,
        // loading the list is enough and no separate Login call is needed.
        other.SetCredentials(QStringLiteral("owner"), QStringLiteral("owner-pass2"));
        QCOMPARE(other.LoadDevices(devices.Get(), true), 0);
        QCOMPARE(devices->GetCount(), 2);
    }

    // The platform is verified against the CA file; plain HTTP only where the scheme says so.
    void serverIsVerified()
    {
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("verified"), QStringLiteral("verify-pass1")));
        VMSCloudAccount service;
        service.SetConfig(Config(2, m_cloud->Port(2)).Get());
        service.SetCredentials(QStringLiteral("verified"), QStringLiteral("verify-pass1"));
        // A login that works first ties the failures below to the CA file, the only thing changed
        // after it.
        QCOMPARE(service.Login(0, nullptr), 0);

        QByteArray otherCert, otherKey;
        QVERIFY(DevSimCloud::MakeCertificate(&otherCert, &otherKey));
        const QString otherCa = m_dir.filePath(QStringLiteral("other-ca.pem"));
        QFile file(otherCa);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(otherCert);
        file.close();
        VMSCloudAccount::SetCaFile(otherCa);
        // Taken after the successful login, so any further login that the platform answers would
        // show as a difference.
        const int logins = m_cloud->LoginCount(2);
        // The cast is needed because QCOMPARE wants both sides to have the same type, and Login
        // returns an int.
        QCOMPARE(service.Login(0, nullptr), int(VMSCloudAccount::NetworkError));
        VMSCloudAccount::SetCaFile(QString());
        QCOMPARE(service.Login(0, nullptr), int(VMSCloudAccount::NetworkError));
        // The refused connections sent no password: the platform answered no login.
        QCOMPARE(m_cloud->LoginCount(2), logins);

        // Has credentials but no configuration, which gives a code of its own and not a network
        // error.
        VMSCloudAccount unset;
        unset.SetCredentials(QStringLiteral("verified"), QStringLiteral("verify-pass1"));
        QCOMPARE(unset.Login(0, nullptr), int(VMSCloudAccount::NoConfig));
    }

    // A platform that takes the connection and never answers ends the call at the time-out.
    void silentPlatformTimesOut()
    {
        QTcpServer silent; // never served: this thread is blocked in the call below
        // Port 0 lets the system pick a free one. The system completes the TCP connection for a
        // listening socket by itself, so the client connects and then waits in the TLS handshake
        // for a reply that never comes.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        VMSCloudAccount::SetTimeoutMs(300);
        VMSCloudAccount service;
        service.SetConfig(Config(2, silent.serverPort()).Get());
        service.SetCredentials(QStringLiteral("a"), QStringLiteral("b"));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(service.Login(0, nullptr), int(VMSCloudAccount::NetworkError));
        // Put back before the elapsed check, which would leave the function on failure; cleanup
        // restores only the CA file.
        VMSCloudAccount::SetTimeoutMs(20000);
        // A hang would never return; the margin covers a loaded machine.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    }

    // Logins that run at once each fill their own out values.
    void concurrentLoginsKeepTheirOutValues()
    {
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("par-ok"), QStringLiteral("par-pass1")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("par-bad"), QStringLiteral("par-pass1")));
        struct Run
        {
            VMSCloudAccount service;
            int out[2] = {-1, -1};
            // 1 is neither of the expected results, so a login that never stored its result is
            // noticed.
            int rc = 1;
        };
        // Each Run lives on the heap because the threads keep raw pointers to it, and those stay
        // valid when the vector grows. Declared before the threads, the runs are also destroyed
        // after them.
        std::vector<std::unique_ptr<Run>> runs;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 6; ++i) {
            runs.emplace_back(new Run);
            Run* run = runs.back().get();
            run->service.SetConfig(Config(2, m_cloud->Port(2)).Get());
            // Even numbers log in correctly and odd ones with a wrong password, which makes three
            // of each.
            const bool good = i % 2 == 0;
            run->service.SetCredentials(good ? QStringLiteral("par-ok") : QStringLiteral("par-bad"),
                                        good ? QStringLiteral("par-pass1") : QStringLiteral("wrong"));
            // QThread::create returns a thread that is not yet running and belongs to the caller.
            // All six are built first and started together below, so that their logins overlap.
            threads.emplace_back(QThread::create([run] { run->rc = run->service.Login(0, run->out); }));
        }
        for (auto& t : threads)
            t->start();
        // The results are read only after every thread has ended, so they need no lock.
        for (auto& t : threads)
            QVERIFY(t->wait(60000));
        QList<int> triesLeft;
        for (int i = 0; i < 6; ++i) {
            if (i % 2 == 0) {
                QCOMPARE(runs[i]->rc, 0);
                QCOMPARE(runs[i]->out[1], 0);
            } else {
                QCOMPARE(runs[i]->rc, -29);
                triesLeft << runs[i]->out[1];
            }
            QCOMPARE(runs[i]->out[0], 0);
        }
        // Which thread reaches the platform first is not fixed, so the values are compared sorted.
        // Three wrong passwords out of four tries leave 3, 2 and 1 in some order and stay one
        // short of the lock.
        std::sort(triesLeft.begin(), triesLeft.end());
        QCOMPARE(triesLeft, (QList<int>{1, 2, 3}));
    }

    // One change record per account, its password sealed in the store, each change announced
    // with the record as it was.
    void changeRecordPerAccount()
    {
        DornTestStore store("cloud-test-only1");
        QVERIFY(store.ok());
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->Clear();
        QCOMPARE(account->GetType(), -1);
        account->SetUser(QStringLiteral("sealed@example"));
        account->SetPwd(QStringLiteral("account-secret-7"));
        // Storing gives the object its id, which the change record needs below.
        QCOMPARE(DornCreateData(store.h, VMSCategory::Cloud, account.Get()), 0);
        QVERIFY(account->GetID() != 0);

        auto change = KelRefPtr<IVMSCloudChange>::Adopt(IVMSCloudChange::CreateObject());
        // The change has no account id yet; this and a null record are both refused as bad
        // arguments.
        QCOMPARE(DornUpdateCloundAccont(store.h, change.Get()), int(DornResult::BadArgument));
        QCOMPARE(DornUpdateCloundAccont(store.h, nullptr), int(DornResult::BadArgument));
        change->SetAccountId(account->GetID());
        change->SetAccount(account->GetUser());
        change->SetAccoundPwd(QStringLiteral("change-secret-8"));
        change->SetEnabled(true);
        QCOMPARE(DornUpdateCloundAccont(store.h, change.Get()), 0);
        change->SetEnabled(false);
        change->SetAccoundPwd(QString());
        // The second update for the same account id overwrites the first record. The list below
        // therefore holds one entry, disabled and with an empty password.
        QCOMPARE(DornUpdateCloundAccont(store.h, change.Get()), 0);

        auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QVERIFY(DornGetVMSObjectAll(store.h, VMSType::CloudChange, all.Get()) >= 0);
        QCOMPARE(all->GetCount(), 1);
        const auto* stored = VMSDataCast<IVMSCloudChange>(all->GetDataByIndex(0));
        QVERIFY(stored);
        QCOMPARE(stored->GetAccountId(), account->GetID());
        QVERIFY(!stored->IsEnabled());
        QVERIFY(stored->GetAccountPwd().isEmpty());
        // The cast is unchecked and relies on the type asked for in the same call.
        auto read = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(store.h, VMSType::CloudAccount, account->GetID())));
        QVERIFY(read);
        // The account's own password reads back in plain form and is untouched by the two change
        // records.
        QCOMPARE(read->GetPwd(), QStringLiteral("account-secret-7"));

        // The previous update blanked this password, so it is stored again; otherwise the search
        // of the file for it would prove nothing.
        change->SetAccoundPwd(QStringLiteral("change-secret-8"));
        QCOMPARE(DornUpdateCloundAccont(store.h, change.Get()), 0);
        QFile file(QString::fromUtf8(store.path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The two searches below would pass on an empty file as well.
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.contains("account-secret-7"));
        QVERIFY(!bytes.contains("change-secret-8"));
    }

    // A world's cloud section: accounts, bound and unbound devices (the world's own device
    // account kept), an offered share, and the entries that cannot be taken named.
    void worldSection()
    {
        // A separate platform that is never started: the test calls it directly and sees no
        // accounts or devices of the other tests.
        DevSimCloud cloud;
        const QJsonObject section = QJsonDocument::fromJson(R"({
            "accounts": [{"user": "owner@w", "password": "world-pass1"}, {"user": "", "password": "x"},
                         {"user": "taker@w", "password": "world-pass2"}],
            "devices": [{"cloudId": "VKW1", "owner": "owner@w"}, {"cloudId": "VKW2", "code": "C2"}, {"name": "none"},
                        {"cloudId": "umW3"}],
            "shares": [{"cloudId": "VKW1", "giver": "owner@w", "receiver": "taker@w"}]})").object();
        DevSimCloud::Device own;
        own.cloudId = QStringLiteral("VKW2");
        own.deviceUser = QStringLiteral("admin");
        own.devicePassword = QStringLiteral("dev-pass");
        // Loaded before the section, which also names VKW2. The section then adds the code C2 to
        // that device, and the password given here must survive.
        cloud.LoadWorldDevices({own});
        QStringList errors;
        // The second argument names the devices that are online, which is why VKW1 is found online
        // and VKW2 is not.
        cloud.LoadWorld(section, {QStringLiteral("VKW1")}, &errors);
        // One error for the account with an empty user, one for the device that has a name but no
        // cloudId. The valid entries around them are still taken.
        QCOMPARE(errors.size(), 2);
        DevSimCloud::Device d;
        QVERIFY(cloud.FindDevice(QStringLiteral("VKW1"), &d));
        QCOMPARE(d.owner, QStringLiteral("owner@w"));
        QVERIFY(d.online);
        QVERIFY(cloud.FindDevice(QStringLiteral("VKW2"), &d));
        QVERIFY(d.owner.isEmpty());
        QVERIFY(!d.online);
        QCOMPARE(d.code, QStringLiteral("C2"));
        QCOMPARE(d.devicePassword, QStringLiteral("dev-pass"));
        // The share appears under platform 2 and not under platform 1. State 0 is a share that has
        // been offered and not yet answered.
        const QList<DevSimCloud::Share> shares = cloud.Shares(2);
        QCOMPARE(shares.size(), 1);
        QCOMPARE(shares[0].state, 0);
        QVERIFY(cloud.Shares(1).isEmpty());
        QVERIFY(cloud.FindDevice(QStringLiteral("umW3"), &d));
        // The text command moves the clock forward only; a negative step is answered with an
        // error.
        QCOMPARE(cloud.Command(QStringLiteral("cloud clock 10")), QStringLiteral("ok"));
        QVERIFY(cloud.Command(QStringLiteral("cloud clock -1")).startsWith(QLatin1String("error")));
    }

private:
    // The directory is deleted with its content when the test object goes, so the CA file in it
    // lasts through all the tests.
    QTemporaryDir m_dir;
    QString m_caFile;
    std::unique_ptr<DevSimCloud> m_cloud;
};

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first. It lets the test run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestCloudAccount test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cloud_account.moc"
