// The device manager page's device services: a row's preview, its upgrade from a firmware file
// through the dialog and the engine, its remote configuration, and the page's close releasing
// the configuration widget.
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DevManagerForm.h"
#include "devices/DeviceDataModel.h"
#include "devices/preview/PreviewForm.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"
#include "devices/upgrade/DornUpdaterManager.h"
#include "devices/upgrade/UpgradeDialog.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelFirmware.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <SightInfra/NotifierManager.h>

#include <QtTest>

#include <functional>

namespace {

constexpr int WaitMs = 20000;
const char* const DevicePassword = "Services-Phrase-5";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Runs f on the next modal dialog of type T once it shows.
template <class T>
void OnNextModal(std::function<void(T*)> f)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, f] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            f(d);
        }
    });
    poll->start(10);
}

} // namespace

class TestDevRemote : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    std::unique_ptr<DevManagerForm> m_page;
    QTemporaryDir m_dir;
    KelWorldDevice m_world;
    unsigned m_id = 0;

    QTableView* table() { return m_page->findChild<QTableView*>(QStringLiteral("m_TblDevTable")); }

    QModelIndex OperationCell(unsigned id)
    {
        DeviceDataModel* model = m_page->GetDeviceModel();
        const int row = model->FindDataByID(id);
        return m_page->GetDeviceFilterModel()->mapFromSource(model->index(row, DeviceDataModel::ColOperation));
    }

    IVMSDataDEV* Row(unsigned id)
    {
        return VMSDataCast<IVMSDataDEV>(m_page->GetDeviceModel()->GetRowDataByID(id));
    }

    QString WorldVersion()
    {
        for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
            if (d.port == m_world.port)
                return d.version;
        }
        return QString();
    }

    QString StoredVersion()
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(m_store->h, m_id, dev.Get()) == 0 ? dev->GetNewVersion() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DornTest::SetDeviceRecheckInterval(50);
    }

    void init()
    {
        DeviceWorldTest::Clear();
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_store = std::make_unique<DornTestStore>("services-store-1");
        QVERIFY(m_store->ok());
        app()->SetServerHandle(m_store->h);
        if (m_store->user)
            app()->SetCurrentUser(m_store->user.Get());
        m_world = KelWorldDevice();
        m_world.name = QStringLiteral("NVR-S");
        m_world.port = DeviceWorldTest::FreePort();
        m_world.type = 1;
        m_world.password = QString::fromLatin1(DevicePassword);
        m_world.model = QStringLiteral("N4");
        m_world.version = QStringLiteral("V1.0");
        m_world.rebootSeconds = 1;
        m_world.channels << KelWorldChannel(QStringLiteral("Gate")) << KelWorldChannel(QStringLiteral("Yard"));
        QCOMPARE(DeviceWorldTest::AddDevice(m_world), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_world.name);
        dev->SetAddress(m_world.address);
        dev->SetIPPort(m_world.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(DevicePassword));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetType(1);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        m_id = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_id, 28, 0, WaitMs));
        m_page = std::make_unique<DevManagerForm>();
        m_page->resize(1100, 700);
        VMSAppEvent ready(VMSAppEventType::AllInitialised);
        m_page->OnDataInitEvent(&ready);
        m_page->SetInitialised(true);
        QTRY_VERIFY_WITH_TIMEOUT(Row(m_id) && Row(m_id)->IsOnline() == 1, WaitMs);
    }

    void cleanup()
    {
        m_page.reset();
        app()->SetServerHandle(nullptr);
        m_store.reset();
    }

    void rowPreviewShowsTheDevice()
    {
        uint shown = 0;
        QStringList entries;
        OnNextModal<PreviewForm>([&](PreviewForm* form) {
            shown = form->GetDeviceId();
            for (int i = 0; i < form->ChannelList()->count(); ++i)
                entries << form->ChannelList()->itemText(i);
            form->OnClose();
        });
        m_page->OnsigActionTriggered(table(), OperationCell(m_id), 0);
        QCOMPARE(shown, m_id);
        QCOMPARE(entries.size(), 2);
    }

    // From the row's upgrade button to the new version, the page's table following the engine.
    void rowUpgradeFromAFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("n4.fw"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(KelFirmware::MakeFile("N4", "V2.0", QByteArray(300 * 1024, 'f')));
        f.close();
        OnNextModal<UpgradeDialog>([&](UpgradeDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edtUPgradeRom"))->setText(path);
            dialog->findChild<QPushButton*>(QStringLiteral("btnUpgrade"))->click();
        });
        IVMSDataDEV* dev = Row(m_id);
        dev->AddRef();
        KelRefPtr<IVMSDataDEV> keep = KelRefPtr<IVMSDataDEV>::Adopt(dev);
        m_page->OnsigActionTriggered(table(), OperationCell(m_id), 3);
        QTRY_COMPARE_WITH_TIMEOUT(dev->GetUpgState(), 0, WaitMs);
        QCOMPARE(dev->GetUpgPecent(), 100);
        QCOMPARE(WorldVersion(), QStringLiteral("V2.0"));
        // The device restarts and the device link finds it again with its new version.
        QTRY_COMPARE_WITH_TIMEOUT(StoredVersion(), QStringLiteral("V2.0"), WaitMs);
    }

    void rowUpgradeOfAnotherModelFails()
    {
        const QString path = m_dir.filePath(QStringLiteral("x9.fw"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(KelFirmware::MakeFile("X9", "V9.9", QByteArray(1000, 'x')));
        f.close();
        OnNextModal<UpgradeDialog>([&](UpgradeDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edtUPgradeRom"))->setText(path);
            dialog->findChild<QPushButton*>(QStringLiteral("btnUpgrade"))->click();
        });
        m_page->OnsigActionTriggered(table(), OperationCell(m_id), 3);
        // The device's refusal comes back from the job's thread.
        QTRY_COMPARE_WITH_TIMEOUT(Row(m_id)->GetUpgState(), -10, WaitMs);
        QCOMPARE(WorldVersion(), QStringLiteral("V1.0"));
    }

    void sendChange(IVMSData* now, IVMSData* before)
    {
        VMSAppEvent change(VMSAppEventType::DataChanged);
        change.SetId(VMSCategory::Device);
        change.SetCode(2);
        change.SetData(now, before);
        m_page->OnDataChangeEvent(&change);
    }

    // The preview follows its device: told of a new access key, closed when it is disabled.
    void previewFollowsTheDevice()
    {
        PreviewForm* preview = m_page->GetPreviewForm();
        QCOMPARE(preview->SetPreviewData(Row(m_id), false, false), 0);
        preview->show();
        QSignalSpy keyChanged(preview, &PreviewForm::SignalDeviceKeyChanged);
        KelRefPtr<IVMSDataDEV> rekeyed = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(Row(m_id)->Clone()));
        rekeyed->SetAccessKey(QStringLiteral("0123456789abcdef0123456789abcdef"));
        sendChange(rekeyed.Get(), Row(m_id));
        QCOMPARE(keyChanged.count(), 1);
        QCOMPARE(Row(m_id), rekeyed.Get());
        KelRefPtr<IVMSDataDEV> disabled = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(Row(m_id)->Clone()));
        disabled->SetEnabled(false);
        sendChange(disabled.Get(), Row(m_id));
        QVERIFY(!preview->isVisible());
    }

    // A row replaced while its device upgrades shows the engine's state again.
    void replacedRowFollowsTheUpgrade()
    {
        const QString path = m_dir.filePath(QStringLiteral("n4b.fw"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(KelFirmware::MakeFile("N4", "V2.1", QByteArray(64 * 1024, 'g')));
        f.close();
        QCOMPARE(m_page->GetUpgradeManager()->StartUpgrade(Row(m_id), 0, path.toLocal8Bit().constData()), 0);
        KelRefPtr<IVMSDataDEV> fresh = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(Row(m_id)->Clone()));
        fresh->SetUpgState(0);
        fresh->SetUpgPercent(0);
        fresh->SetName(QStringLiteral("NVR-S renamed"));
        sendChange(fresh.Get(), Row(m_id));
        QCOMPARE(Row(m_id), fresh.Get());
        QTRY_COMPARE_WITH_TIMEOUT(fresh->GetUpgPecent(), 100, WaitMs);
        QCOMPARE(fresh->GetUpgState(), 0);
    }

    // A device known by its cloud id (type 500 in the list) reaches the remote configuration
    // too; without a main window to hold its tunnel it is told that the device is not reached.
    void cloudIdRowReachesTheRemoteConfiguration()
    {
        KelWorldDevice world = m_world;
        world.name = QStringLiteral("Cloud-R");
        world.port = world.httpPort = world.rtspPort = 0;
        world.cloudId = QStringLiteral("VK-REMOTE%1").arg(DeviceWorldTest::FreePort());
        QCOMPARE(DeviceWorldTest::AddDevice(world), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(world.name);
        dev->SetCloudID(world.cloudId);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(DevicePassword));
        dev->SetType(IVMSDataDEV::CloudIdDevice);
        dev->SetCloud(20000);
        dev->SetAddressMode(5);
        dev->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        QVERIFY(DornTest::WaitDeviceState(m_store->h, dev->GetID(), 28, 0, WaitMs));
        // A page loaded now lists it online.
        m_page = std::make_unique<DevManagerForm>();
        m_page->resize(1100, 700);
        VMSAppEvent ready(VMSAppEventType::AllInitialised);
        m_page->OnDataInitEvent(&ready);
        m_page->SetInitialised(true);
        QTRY_VERIFY_WITH_TIMEOUT(Row(dev->GetID()) && Row(dev->GetID())->IsOnline() == 1, WaitMs);
        const int notices = INFRA::NotifierManager::instance()->NoticeCount();
        m_page->OnsigActionTriggered(table(), OperationCell(dev->GetID()), 2);
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::NotifierManager::instance()->NoticeCount(), notices + 1, WaitMs);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K11660_ConnectingDevice"));
    }

    // A device another cloud account shares with this one opens only as the share allows: the
    // refusal is told with its own message and no dialog opens.
    void sharedDeviceRefusalIsTold_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no remote configuration right") << -45 << QStringLiteral("K8686_ShareNoPermission");
        QTest::newRow("out of the shared days or hours") << -46 << QStringLiteral("K8687_ShareNoPeriod");
        QTest::newRow("the platform refused") << -33 << QStringLiteral("K8682_SharedDeviceNoSupport");
        QTest::newRow("the device clock unread") << -1 << QStringLiteral("K8682_SharedDeviceNoSupport");
    }

    void sharedDeviceRefusalIsTold()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("taker@sight.test"));
        account->SetPwd(QStringLiteral("taker-pass1"));
        account->SetType(2);
        account->SetSavePassword(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(m_store->h, m_id, dev.Get()), 0);
        dev->SetCloud(account->GetID());
        dev->SetCloudLoginType(4); // reached by its address
        dev->SetCloudID(QStringLiteral("VK-SHARED"));
        dev->SetFromShare(true);
        QCOMPARE(DornUpdateDev(m_store->h, dev.Get()), 0);

        static int s_code = 0;
        static int s_calls = 0;
        static QString s_user;
        static int s_right = 0;
        static int s_channel = 0;
        s_code = code;
        s_calls = 0;
        RemoteConfigurationDialog::SetShareRightCheck(
            [](const QString& user, const QString&, int right, const void*, int channel) {
                ++s_calls;
                s_user = user;
                s_right = right;
                s_channel = channel;
                return s_code;
            });
        struct Restore { ~Restore() { RemoteConfigurationDialog::SetShareRightCheck(nullptr); } } restore;
        // Closes a dialog that should not have opened, so that the test cannot hang on it.
        bool opened = false;
        QTimer guard;
        connect(&guard, &QTimer::timeout, this, [&] {
            if (auto* d = qobject_cast<RemoteConfigurationDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                d->OnClose();
            }
        });
        guard.start(10);
        INFRA::NotifierManager::instance()->ResetLast();
        m_page->OnsigActionTriggered(table(), OperationCell(m_id), 2);
        QCOMPARE(s_calls, 1);
        QCOMPARE(s_user, QStringLiteral("taker@sight.test"));
        QCOMPARE(s_right, 2);
        QCOMPARE(s_channel, -1);
        const INFRA::NotifierManager::Notice notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.text, message);
        QCOMPARE(notice.title, QStringLiteral("K4505_Fail"));
        QCOMPARE(notice.kind, 1);
        QVERIFY(!opened);
        QVERIFY(RemoteConfigurationDialog::IsIdle());
        guard.stop();
        // The same device opens at once when the share allows it.
        s_code = 0;
        OnNextModal<RemoteConfigurationDialog>([&](RemoteConfigurationDialog* dialog) {
            opened = true;
            QTRY_VERIFY_WITH_TIMEOUT(dialog->IsLoadFinished(), WaitMs);
            dialog->OnClose();
        });
        m_page->OnsigActionTriggered(table(), OperationCell(m_id), 2);
        QVERIFY(opened);
        QCOMPARE(s_calls, 2);
    }

    void rowRemoteConfigurationOpensAndCloseReleasesTheWidget()
    {
        bool opened = false;
        OnNextModal<RemoteConfigurationDialog>([&](RemoteConfigurationDialog* dialog) {
            opened = true;
            QTRY_VERIFY_WITH_TIMEOUT(dialog->IsLoadFinished(), WaitMs);
            dialog->OnClose();
        });
        m_page->OnsigActionTriggered(table(), OperationCell(m_id), 2);
        QVERIFY(opened);
        QVERIFY(RemoteConfigurationDialog::ConfigWidget());
        m_page->close();
        QVERIFY(!RemoteConfigurationDialog::ConfigWidget());
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestDevRemote test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devremote.moc"
