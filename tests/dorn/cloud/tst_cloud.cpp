// Start-up of the cloud platform services and the platform configurations, against an embedded
// store in a temporary folder.
#include "cloud/CloudShareRight.h"
#include "cloud/CloudServers.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTestStore.h>

#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

class TestCloud : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store.reset(new DornTestStore("cloud-test-only1"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
    }

    void cleanup()
    {
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }

    // The only test that starts the services: the first call of the process does the work.
    void initCloudServersOnce()
    {
        VMSCloudAccount::UninServer();
        // Several callers at once: one starts the services, none starts them twice.
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back(QThread::create([] { InitCloudServers(); }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            QVERIFY(thread->wait(60000));
        QCOMPARE(VMSCloudAccount::RunningServers(), (QList<int>{1, 2}));
        auto running = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudAccount::ServerConfig(1));
        QVERIFY(running);
        QCOMPARE(running->GetPort(), DornGetCloudDefaults(1).port);

        // A second call starts nothing, also after the services were stopped.
        VMSCloudAccount::UninServer();
        InitCloudServers();
        QVERIFY(VMSCloudAccount::RunningServers().isEmpty());
    }

    void getCloudConfig()
    {
        auto account = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
        QVERIFY(account);
        QCOMPARE(account->GetType(), 2);
        QCOMPARE(account->GetPort(), DornGetCloudDefaults(2).port);
        // The caller's reference is its own copy: changing it changes nothing stored.
        account->SetPort(1);
        auto again = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
        QCOMPARE(again->GetPort(), DornGetCloudDefaults(2).port);
        QVERIFY(!GetCloudConfig(3));

        // The first stored configuration of a type counts.
        auto second = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
        second->SetType(1);
        second->SetServer(QStringLiteral("127.0.0.1"));
        second->SetPort(7999);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, second.Get()), 0);
        auto id = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(1));
        QVERIFY(id);
        QCOMPARE(id->GetPort(), DornGetCloudDefaults(1).port);

        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        QVERIFY(!GetCloudConfig(1));
    }

    void shareRecord_data()
    {
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<QList<QPair<int, int>>>("periods");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("result");
        const QList<int> all{1, 2, 3, 4, 5, 6, 7};
        // 2024-05-01 is a Wednesday (3).
        const QDateTime wed10(QDate(2024, 5, 1), QTime(10, 0));
        QTest::newRow("right and day, no periods") << QList<int>{2} << all << QList<QPair<int, int>>{} << wed10 << 0;
        QTest::newRow("right missing") << QList<int>{1, 9} << all << QList<QPair<int, int>>{} << wed10 << -45;
        QTest::newRow("not on Wednesdays") << QList<int>{2} << QList<int>{1, 2, 4, 5} << QList<QPair<int, int>>{} << wed10 << -46;
        QTest::newRow("inside 08:00-12:00") << QList<int>{2} << all << QList<QPair<int, int>>{{8 * 3600, 12 * 3600}} << wed10 << 0;
        QTest::newRow("end is outside") << QList<int>{2} << all << QList<QPair<int, int>>{{8 * 3600, 10 * 3600}} << wed10 << -46;
        QTest::newRow("second of two periods") << QList<int>{2} << all
                                               << QList<QPair<int, int>>{{0, 3600}, {9 * 3600, 11 * 3600}} << wed10 << 0;
        QTest::newRow("over midnight, late") << QList<int>{2} << all << QList<QPair<int, int>>{{22 * 3600, 6 * 3600}}
                                             << QDateTime(QDate(2024, 5, 1), QTime(23, 30)) << 0;
        QTest::newRow("over midnight, early") << QList<int>{2} << all << QList<QPair<int, int>>{{22 * 3600, 6 * 3600}}
                                              << QDateTime(QDate(2024, 5, 2), QTime(5, 59, 59)) << 0;
        QTest::newRow("over midnight, noon") << QList<int>{2} << all << QList<QPair<int, int>>{{22 * 3600, 6 * 3600}} << wed10 << -46;
    }

    void shareRecord()
    {
        QFETCH(QList<int>, rights);
        QFETCH(QList<int>, weekdays);
        using Periods = QList<QPair<int, int>>;
        QFETCH(Periods, periods);
        QFETCH(QDateTime, now);
        QFETCH(int, result);
        CloudShareRecord record;
        record.rights = rights;
        record.weekdays = weekdays;
        record.periods = periods;
        QCOMPARE(CheckShareRecord(record, 2, now), result);
    }

    void shareRightAsksTheCloudForTheDevice()
    {
        QCOMPARE(CheckShareRight(QStringLiteral("u"), QStringLiteral("p"), 2, nullptr, -1), -4);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetCloudID(QStringLiteral("VK55"));
        // No cloud service serves shares: a failed query, never an allowance.
        SetCloudShareQuery(nullptr);
        QVERIFY(CheckShareRight(QStringLiteral("u"), QStringLiteral("p"), 2, dev.Get(), -1) != 0);
        QStringList asked;
        SetCloudShareQuery([&asked](const QString& user, const QString&, const QString& cloudId, int channel, CloudShareRecord* r) {
            asked << user + QLatin1Char('/') + cloudId + QLatin1Char('/') + QString::number(channel);
            if (cloudId == QLatin1String("VK55")) {
                r->rights = {2};
                r->weekdays = {1, 2, 3, 4, 5, 6, 7};
                return 0;
            }
            return -7;
        });
        QCOMPARE(CheckShareRight(QStringLiteral("owner"), QStringLiteral("p"), 2, dev.Get(), -1), 0);
        QCOMPARE(CheckShareRight(QStringLiteral("owner"), QStringLiteral("p"), 12, dev.Get(), -1), -45);
        dev->SetCloudID(QStringLiteral("VK56"));
        QCOMPARE(CheckShareRight(QStringLiteral("owner"), QStringLiteral("p"), 2, dev.Get(), 3), -7);
        QCOMPARE(asked, QStringList({"owner/VK55/-1", "owner/VK55/-1", "owner/VK56/3"}));
        SetCloudShareQuery(nullptr);
    }

private:
    std::unique_ptr<DornTestStore> m_store;
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestCloud test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cloud.moc"
