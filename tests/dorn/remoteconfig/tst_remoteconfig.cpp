// Remote configuration: the checks before a connection, one dialog at a time, the module's
// pages over a simulated device, a connection that never reports, and the password notice.
#include "core/CVMSApplication.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelRemoteConfig/KelRemoteConfig.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/KelRemoteConfigTest.h>

#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Upper bound for a wait on the device link or a connection. The QTRY macros return once their
// condition holds, so a generous bound costs time mainly when a test fails.
constexpr int WaitMs = 15000;
// Shared by the simulated device, its stored record and the old-password field of the password
// page, which have to agree.
const char* const DevicePassword = "Remote-Phrase-9";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

INFRA::NotifierManager::Notice LastNotice()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

} // namespace

// Each test runs against a fresh store and a cleared device world, made in init. The dialog class
// keeps static state beyond a single dialog (which one is connecting, the config widget, the
// timeout), so init and cleanup put that back as well.
class TestRemoteConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Parent of the dialogs the tests create with new, so one that a test does not delete goes
    // with it at the latest. As a QWidget it needs the application to exist first, which main
    // ensures by constructing the application before the test object.
    QWidget m_opener;

    // Usable between init and cleanup; outside that m_store is null.
    DORN_HANDLE h() const { return m_store->h; }

    // A stored device at a simulated one, online once the device link has reached it.
    unsigned AddDevice(const QString& name, const QString& protocol, bool inWorld)
    {
        // With inWorld false this description is filled in but no simulated device is started: the
        // stored record then points to a free port and the device stays offline.
        KelWorldDevice w;
        w.name = name;
        w.port = DeviceWorldTest::FreePort();
        w.password = QString::fromLatin1(DevicePassword);
        w.model = QStringLiteral("N8");
        w.version = QStringLiteral("V3.1");
        w.channels << KelWorldChannel(QStringLiteral("Gate")) << KelWorldChannel(QStringLiteral("Yard"));
        // The values come back in the record given to the module, one byte per key:
        // opensThePagesOfTheDevice finds 1 at offset 20 and 7 at offset 127 of the ability block.
        w.cgiAbility = QJsonObject{{QStringLiteral("20"), 1}, {QStringLiteral("127"), 7}};
        // Failure is reported as 0, because QVERIFY returns without a value and cannot be used in
        // a function that returns one.
        if (inWorld && DeviceWorldTest::AddDevice(w) != 0)
            return 0;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(w.address);
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(DevicePassword));
        dev->SetProtocal(protocol);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return 0;
        // The link connects in the background; without this wait OpenDevice could still meet the
        // device as offline and refuse it.
        if (inWorld && !DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, WaitMs))
            return 0;
        return dev->GetID();
    }

    KelRefPtr<IVMSDataDEV> Stored(unsigned id)
    {
        // Reads the record afresh on each call, so a change made since the last one shows up; null
        // when the read fails.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(h(), id, dev.Get()) == 0 ? dev : nullptr;
    }

private slots:
    void initTestCase()
    {
        DornTest::SetDeviceRecheckInterval(50);
        // Nobody is there to press a button, and a box left open would hold up the test.
        INFRA::MessageBox::SetAutoCloseMs(50);
    }

    void init()
    {
        DeviceWorldTest::Clear();
        m_store = std::make_unique<DornTestStore>("remote-store-1");
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        // After the reset LastNotice gives kind -1, which the refusal test reads as no notice at
        // all.
        INFRA::NotifierManager::instance()->ResetLast();
        // connectionThatNeverReports silences the module and shortens the timeout to 300 ms; both
        // settings are static and would carry over into the next test.
        KelRemoteConfigTest::SetSilent(false);
        RemoteConfigurationDialog::SetConnectTimeoutMs(30000);
    }

    void cleanup()
    {
        // The widget can outlive the dialog that showed it, so it is released explicitly; the two
        // checks then show that neither it nor a connecting state passes to the next test.
        RemoteConfigurationDialog::ReleaseWidget();
        QVERIFY(RemoteConfigurationDialog::IsIdle());
        QVERIFY(!RemoteConfigurationDialog::ConfigWidget());
        // The application forgets the handle before the store that holds it goes.
        app()->SetServerHandle(nullptr);
        m_store.reset();
    }

    void opensThePagesOfTheDevice()
    {
        const unsigned id = AddDevice(QStringLiteral("NVR-RC"), QStringLiteral("vesk"), true);
        QVERIFY(id);
        QVERIFY(RemoteConfigurationDialog::CanOpen(id));
        auto* dialog = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(RemoteConfigurationDialog::OpenDevice(dialog, id));
        QVERIFY(!RemoteConfigurationDialog::IsIdle());
        QCOMPARE(dialog->GetTitle(), QStringLiteral("K0033_RemoteConfig - NVR-RC"));
        const QByteArray record = dialog->Record();
        QCOMPARE(record.size(), 1424);
        // The texts in the record end with a NUL inside fixed slots. Building a QByteArray from a
        // char pointer stops at that NUL, so the slot at 8 is read without running on into the one
        // at 264.
        QVERIFY(QByteArray(record.constData() + 8).startsWith("vesk://admin:"));
        QVERIFY(QByteArray(record.constData() + 264).startsWith("http://127.0.0.1:"));
        QCOMPARE(int(record[1416]), 0);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->IsLoadFinished(), WaitMs);
        // Idle means that no dialog is connecting, not that none is open: it is true here while
        // the session is open.
        QVERIFY(RemoteConfigurationDialog::IsIdle());
        QVERIFY(KelRemoteConfigTest::SessionOpen());
        // The device's CGI ability block went to the module with the record.
        const QByteArray started = dialog->StartedRecord();
        QCOMPARE(int(started[776 + 20]), 1);
        QCOMPARE(int(started[776 + 127]), 7);
        // Bytes 0 to 775, in front of the ability block, are the same as before the start.
        QCOMPARE(started.left(776), record.left(776));
        QWidget* widget = RemoteConfigurationDialog::ConfigWidget();
        QCOMPARE(widget->findChild<QLineEdit*>(QStringLiteral("rcIP"))->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(widget->findChild<QListWidget*>(QStringLiteral("rcChannelNames"))->count(), 2);
        dialog->CloseDevice();
        QVERIFY(!KelRemoteConfigTest::SessionOpen());
        // The widget outlives its dialog and goes to the next one.
        auto* next = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(RemoteConfigurationDialog::OpenDevice(next, id));
        // The same pointer under a new parent: the widget was neither destroyed with the first
        // dialog nor built again for the second.
        QCOMPARE(RemoteConfigurationDialog::ConfigWidget(), widget);
        QCOMPARE(widget->parentWidget(), next->GetMainWidget());
        QTRY_VERIFY_WITH_TIMEOUT(next->IsLoadFinished(), WaitMs);
        next->CloseDevice();
    }

    // Check order: missing, offline, shared without its account, RTSP, no address.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("notice");
        QTest::newRow("missing") << "missing" << QString();
        QTest::newRow("offline") << "offline" << "K1005_DevOffline";
        QTest::newRow("shared, account not here") << "shared" << "K8682_SharedDeviceNoSupport";
        QTest::newRow("rtsp") << "rtsp" << QString();
    }

    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, notice);
        // The missing case keeps this id, for which it stores no device; the other kinds replace
        // it.
        unsigned id = 4242;
        if (kind == QLatin1String("offline")) {
            id = AddDevice(QStringLiteral("OFF"), QStringLiteral("vesk"), false);
        } else if (kind == QLatin1String("shared")) {
            id = AddDevice(QStringLiteral("SHARED"), QStringLiteral("vesk"), true);
            // The device is added online first, so that the offline check is not the one that
            // refuses it. Its record is then read back, altered and stored again.
            KelRefPtr<IVMSDataDEV> dev = Stored(id);
            dev->SetFromShare(true);
            dev->SetCloud(7);
            QCOMPARE(DornUpdateDev(h(), dev.Get()), 0);
        } else if (kind == QLatin1String("rtsp")) {
            // Reached by RTSP: refused even without "/onvif" in its address.
            id = AddDevice(QStringLiteral("RTSP"), QStringLiteral("vesk"), true);
            KelRefPtr<IVMSDataDEV> dev = Stored(id);
            dev->SetProtocal(QStringLiteral("rtsp"));
            QCOMPARE(DornUpdateDev(h(), dev.Get()), 0);
        }
        QVERIFY(id);
        const int boxes = INFRA::MessageBox::ShownCount();
        // CanOpen agrees even for these devices, the missing one included; the refusal comes from
        // OpenDevice.
        QVERIFY(RemoteConfigurationDialog::CanOpen(id));
        auto* dialog = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(!RemoteConfigurationDialog::OpenDevice(dialog, id));
        QVERIFY(RemoteConfigurationDialog::IsIdle());
        QCOMPARE(KelRemoteConfigTest::SessionOpen(), false);
        if (!notice.isEmpty()) {
            QCOMPARE(LastNotice().title, QStringLiteral("K4505_Fail"));
            QCOMPARE(LastNotice().text, notice);
            QCOMPARE(LastNotice().kind, 1);
        } else {
            // Where no notice is expected the kind must still be -1 from init. For rtsp the
            // message comes as a box instead, counted against the number taken before the open.
            QCOMPARE(LastNotice().kind, -1);
        }
        if (kind == QLatin1String("rtsp")) {
            QCOMPARE(INFRA::MessageBox::ShownCount(), boxes + 1);
            QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6865_DeviceNoSupportFunction"));
        }
        delete dialog;
    }

    // A module that never reports: the dialog gives up after its time and frees the next open.
    void connectionThatNeverReports()
    {
        const unsigned id = AddDevice(QStringLiteral("HANG"), QStringLiteral("vesk"), true);
        const unsigned other = AddDevice(QStringLiteral("OTHER"), QStringLiteral("vesk"), true);
        KelRemoteConfigTest::SetSilent(true);
        // Short, so the dialog gives up long before the 15-second wait below runs out.
        RemoteConfigurationDialog::SetConnectTimeoutMs(300);
        auto* dialog = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(RemoteConfigurationDialog::OpenDevice(dialog, id));
        // While it connects: the same device raises it, another one is refused with the note.
        QVERIFY(!RemoteConfigurationDialog::CanOpen(id));
        QVERIFY(!RemoteConfigurationDialog::CanOpen(other));
        QCOMPARE(LastNotice().title, QStringLiteral("K4602_LbTitle"));
        QCOMPARE(LastNotice().text, QStringLiteral("K0033_RemoteConfig - HANG  K2504_Loading"));
        QTRY_VERIFY_WITH_TIMEOUT(RemoteConfigurationDialog::IsIdle(), WaitMs);
        // Giving up counts as finished too. The notice changes from loading to the network error,
        // and another device can be opened again.
        QVERIFY(dialog->IsLoadFinished());
        QCOMPARE(LastNotice().text, QStringLiteral("K0033_RemoteConfig - HANG K0499_UpgNetErr"));
        QCOMPARE(LastNotice().kind, 0);
        QVERIFY(RemoteConfigurationDialog::CanOpen(other));
    }

    // Closed while connecting: the report that comes closes the session; nothing shows.
    void closedWhileConnecting()
    {
        const unsigned id = AddDevice(QStringLiteral("NVR-C"), QStringLiteral("vesk"), true);
        auto* dialog = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(RemoteConfigurationDialog::OpenDevice(dialog, id));
        // Closing leaves the dialog object in place while the connection is still under way, so it
        // can be asked below whether the late report has come in.
        dialog->CloseDevice();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->IsLoadFinished(), WaitMs);
        QVERIFY(!KelRemoteConfigTest::SessionOpen());
        QVERIFY(!dialog->isVisible());
    }

    // A refused dialog that goes later (with its opener) leaves the connecting one's notices.
    void refusedDialogGoingLeavesTheCurrentOne()
    {
        const unsigned offline = AddDevice(QStringLiteral("OFF-2"), QStringLiteral("vesk"), false);
        const unsigned online = AddDevice(QStringLiteral("NVR-ON"), QStringLiteral("vesk"), true);
        auto* refused = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(!RemoteConfigurationDialog::OpenDevice(refused, offline));
        auto* dialog = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(RemoteConfigurationDialog::OpenDevice(dialog, online));
        // Deleted while the other dialog is still connecting, which is the moment that matters:
        // its destructor must not clear the state that belongs to the connecting one.
        delete refused;
        QTRY_VERIFY_WITH_TIMEOUT(dialog->IsLoadFinished(), WaitMs);
        QVERIFY(KelRemoteConfigTest::SessionOpen());
        dialog->CloseDevice();
    }

    // The password page changes the device's password; the store learns it on the UI thread.
    void passwordChangeMarksTheDevice()
    {
        const unsigned id = AddDevice(QStringLiteral("NVR-P"), QStringLiteral("vesk"), true);
        auto* dialog = new RemoteConfigurationDialog(&m_opener);
        QVERIFY(RemoteConfigurationDialog::OpenDevice(dialog, id));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->IsLoadFinished(), WaitMs);
        QWidget* w = RemoteConfigurationDialog::ConfigWidget();
        w->findChild<QLineEdit*>(QStringLiteral("rcOldPassword"))->setText(QString::fromLatin1(DevicePassword));
        w->findChild<QLineEdit*>(QStringLiteral("rcNewPassword"))->setText(QStringLiteral("Next-Phrase-10"));
        w->findChild<QLineEdit*>(QStringLiteral("rcConfirmPassword"))->setText(QStringLiteral("Next-Phrase-10"));
        w->findChild<QPushButton*>(QStringLiteral("rcSavePassword"))->click();
        // The condition reads the record again on each try, since one fetched beforehand would not
        // show the change.
        QTRY_VERIFY_WITH_TIMEOUT(Stored(id)->IsPwdChanged(), WaitMs);
        QVERIFY(!Stored(id)->GetSynced());
        dialog->CloseDevice();
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application is constructed, so the variable has to be
    // set before that; offscreen lets the test run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestRemoteConfig test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remoteconfig.moc"
