// Start-up of the cloud platform services and the platform configurations, against an embedded
// store in a temporary folder.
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
