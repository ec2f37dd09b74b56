// The status overview: its texts, the states read from the devices, the automatic refresh and
// the workers' end with the dialog.
#include "DevServicesFixture.h"
#include "DevServicesTests.h"

#include "devices/status/DevicesStatusDlg.h"
#include "devices/status/DevicesStatusText.h"
#include "support/KeyTranslator.h"
#include "support/ShotDir.h"
#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"

#include <KelConfig/CKelHDDCfg.h>
#include <SightInfra/VMSPermWidget.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

constexpr int kRole = 257;

KelWorldDisk Disk(const QString& name, unsigned capacity, unsigned used, bool backup = false, int status = 0)
{
    KelWorldDisk d;
    d.name = name;
    d.capacityMB = capacity;
    d.usedMB = used;
    d.backup = backup;
    d.status = status;
    return d;
}

KelWorldUser User(const QString& name)
{
    KelWorldUser u;
    u.name = name;
    u.ip = QStringLiteral("127.0.0.1");
    u.loginType = QStringLiteral("WEB");
    return u;
}

// Takes the URLs the client hands to the browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class TestStatus : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicesStore> m_store;

    // Row of the device named name in the dialog's model, -1 if none.
    static int rowOf(QStandardItemModel* m, const QString& name)
    {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->item(r, 0)->text() == name)
                return r;
        return -1;
    }

    // A recorder with two disks, a camera without any, an IoT device and a recording server, in
    // the world and stored; the recorder online as its row shows it.
    KelRefPtr<IVMSList> fourDevices()
    {
        KelWorldDevice nvr = WorldDevice(QStringLiteral("NVR-S"), 1);
        nvr.channels = {KelWorldChannel{QStringLiteral("Lobby"), {}, true}, KelWorldChannel{QStringLiteral("Door"), {}, false}};
        nvr.disks = {Disk(QStringLiteral("HDD1"), 1048576, 0), Disk(QStringLiteral("HDD2"), 1048576, 1048576, true)};
        nvr.onlineUsers = {User(QStringLiteral("admin")), User(QStringLiteral("guard"))};
        // Each device joins the world before the next asks for a free port.
        if (DeviceWorldTest::AddDevice(nvr) != 0)
            return nullptr;
        KelWorldDevice ipc = WorldDevice(QStringLiteral("IPC-S"), 0);
        ipc.onlineUsers = {User(QStringLiteral("admin"))};
        ipc.password = QStringLiteral("Abc123!?");
        if (DeviceWorldTest::AddDevice(ipc) != 0)
            return nullptr;
        KelWorldDevice iot = WorldDevice(QStringLiteral("IOT-S"), 3);
        iot.iotTotalMB = 2048;
        iot.iotFreeMB = 1024;
        if (DeviceWorldTest::AddDevice(iot) != 0)
            return nullptr;
        const unsigned nvrId = m_store->AddWorld(nvr);
        const unsigned ipcId = m_store->AddWorld(ipc);
        m_store->AddWorld(iot);
        m_store->Add({{"name", "REC-S"}, {"type", 50}, {"port", 8431}});
        m_store->AddChannel(nvrId, 0, QStringLiteral("Lobby"), 2);
        m_store->AddChannel(nvrId, 1, QStringLiteral("Door"), 0);
        // A third stored channel that the device's record states do not cover.
        m_store->AddChannel(nvrId, 2, QStringLiteral("Yard"), 0);
        m_store->AddChannel(ipcId, 0, QStringLiteral("Gate"), 2);

        KelRefPtr<IVMSList> devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        if (DornBatchGetDev(m_store->h, devices.Get()) != 4)
            return nullptr;
        // The table shows the state the rows had (the store keeps none for these).
        for (int k = 0; k < devices->GetCount(); ++k) {
            auto* dev = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(k));
            if (dev->GetID() == nvrId)
                dev->SetOnline(1);
        }
        return devices;
    }

private slots:
    void initTestCase()
    {
        static KeyTranslator translator{{"K10474_NormalFreeTotal", 2}, {"K0298_No_HardDisk", 0}, {"K0035_Strong", 0},
                                        {"K0036_Weak", 0}, {"K0037_Middle", 0}, {"K8758_Camera", 0}, {"K0446_TotalSelection", 2}};
        qApp->installTranslator(&translator);
    }

    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        DeviceWorldTest::Clear();
        m_store.reset(new ServicesStore);
        QVERIFY(m_store->ok());
    }

    void cleanup()
    {
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void passwordStrength_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("key");
        QTest::newRow("null") << QString() << "K0036_Weak";
        QTest::newRow("empty") << QString("") << "K0036_Weak";
        QTest::newRow("6 bytes, upper lower digit") << "Abc123" << "K0037_Middle";
        QTest::newRow("same with two punctuation marks") << "Abc123!?" << "K0035_Strong";
        QTest::newRow("6 lower and one mark repeated") << "abcdef!!!" << "K0036_Weak";
        QTest::newRow("13 lower and digits") << "abcdefg123456" << "K0037_Middle";
        QTest::newRow("13 with three classes") << "Abcdefg123456" << "K0035_Strong";
        QTest::newRow("12 with three classes") << "Abcdefg12345" << "K0037_Middle";
        QTest::newRow("13 lower only") << "abcdefghijklm" << "K0036_Weak";
        QTest::newRow("bytes of accented letters count apart") << QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9") << "K0036_Weak";
        QTest::newRow("four marks") << "!?#%" << "K0035_Strong";
    }

    void passwordStrength()
    {
        QFETCH(QString, password);
        QFETCH(QString, key);
        QCOMPARE(QString::fromLatin1(DevicesStatusText::PasswordStrengthKey(password)), key);
        QCOMPARE(DevicesStatusText::PasswordStrengthText(password), key);
    }

    void storageSize_data()
    {
        QTest::addColumn<quint64>("mb");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << quint64(0) << "0.00MB";
        QTest::newRow("1023") << quint64(1023) << "1023.00MB";
        QTest::newRow("1024") << quint64(1024) << "1.00GB";
        QTest::newRow("1536") << quint64(1536) << "1.50GB";
        QTest::newRow("just under a TB") << quint64(1048575) << "1024.00GB";
        QTest::newRow("1 TB") << quint64(1048576) << "1.00TB";
        QTest::newRow("1.5 TB") << quint64(1572864) << "1.50TB";
        QTest::newRow("2 TB") << quint64(2097152) << "2.00TB";
        QTest::newRow("above 32 bits") << quint64(8796093022208ULL) << "8388608.00TB";
    }

    void storageSize()
    {
        QFETCH(quint64, mb);
        QFETCH(QString, text);
        QCOMPARE(DevicesStatusText::FormatStorageSize(mb), text);
    }

    void typeAndDiskTexts()
    {
        QCOMPARE(DevicesStatusText::DeviceTypeText(0), QStringLiteral("IPCamera"));
        QCOMPARE(DevicesStatusText::DeviceTypeText(4), QStringLiteral("--"));
        QCOMPARE(DevicesStatusText::DeviceTypeText(51), QStringLiteral("EventServer"));
        QCOMPARE(DevicesStatusText::DiskStateText(nullptr), QStringLiteral("No Disk"));
        const CKelHDDInfo empty("N/A", 0, 0, false, 0);
        QCOMPARE(DevicesStatusText::DiskStateText(&empty), QStringLiteral("No Disk"));
        const CKelHDDInfo lower("n/a", 10, 0, false, 0);
        QCOMPARE(DevicesStatusText::DiskStateText(&lower), QStringLiteral("Normal"));
        const CKelHDDInfo backup("HDD", 10, 0, true, 0);
        QCOMPARE(DevicesStatusText::DiskStateText(&backup), QStringLiteral("Abnormal"));
        for (int state : {7, 10, 11}) {
            const CKelHDDInfo bad("HDD", 10, 0, false, state);
            QCOMPARE(DevicesStatusText::DiskStateText(&bad), QStringLiteral("Abnormal"));
        }
    }

    // A recorder with two disks, a camera without any, an IoT device and a recording server.
    void statusOfFourDevices()
    {
        KelRefPtr<IVMSList> devices = fourDevices();
        QVERIFY(devices);
        DevicesStatusDlg dialog;
        dialog.LoadDevices(devices.Get());
        QStandardItemModel* m = dialog.GetModel();
        QCOMPARE(m->rowCount(), 4);
        const int n = rowOf(m, QStringLiteral("NVR-S"));
        const int c = rowOf(m, QStringLiteral("IPC-S"));
        const int i = rowOf(m, QStringLiteral("IOT-S"));
        const int r = rowOf(m, QStringLiteral("REC-S"));
        QVERIFY(n >= 0 && c >= 0 && i >= 0 && r >= 0);
        QCOMPARE(m->item(n, 1)->text(), QStringLiteral("NVR"));
        QCOMPARE(m->item(c, 3)->text(), QStringLiteral("K0035_Strong"));
        QCOMPARE(m->item(n, 4)->data(kRole).toInt(), 2);
        QCOMPARE(m->item(c, 4)->data(kRole).toInt(), 0);
        QCOMPARE(m->item(n, 5)->data(kRole).toInt(), -1);
        QStandardItem* nvrItem = m->item(n, 0);
        QCOMPARE(nvrItem->rowCount(), 3);
        QCOMPARE(nvrItem->child(0, 1)->text(), QStringLiteral("K8758_Camera"));
        QVERIFY(nvrItem->child(0, 4)->data(kRole).isValid());

        QTRY_COMPARE_WITH_TIMEOUT(m->item(n, 7)->text(), QStringLiteral("2"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m->item(n, 6)->text(), QStringLiteral("K10474_NormalFreeTotal[1.00TB][2.00TB]"), 20000);
        QCOMPARE(m->item(n, 6)->toolTip(), QStringLiteral("Disk 1: Normal\nDisk 2: Abnormal"));
        QCOMPARE(nvrItem->child(0, 5)->data(kRole).toInt(), 1);
        QCOMPARE(nvrItem->child(1, 5)->data(kRole).toInt(), 0);
        QVERIFY(!nvrItem->child(2, 5)->data(kRole).isValid());
        QCOMPARE(nvrItem->child(2, 5)->text(), QStringLiteral("--"));

        QTRY_COMPARE_WITH_TIMEOUT(m->item(c, 7)->text(), QStringLiteral("1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m->item(c, 6)->text(), QStringLiteral("K0298_No_HardDisk"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m->item(i, 6)->text(), QStringLiteral("K10474_NormalFreeTotal[1.00GB][2.00GB]"), 20000);
        QCOMPARE(m->item(i, 7)->text(), QStringLiteral("--"));
        QCOMPARE(m->item(r, 6)->text(), QStringLiteral("--"));
        QCOMPARE(m->item(r, 7)->text(), QStringLiteral("--"));
        QCOMPARE(m->item(r, 1)->text(), QStringLiteral("RecordServer"));

    }

    // The overview of the four devices once their states are read, in English with the
    // program's font and style: every text whole.
    void screenshot()
    {
        ShippedEnglishLook shipped;
        QVERIFY(shipped.loaded);
        KelRefPtr<IVMSList> devices = fourDevices();
        QVERIFY(devices);
        DevicesStatusDlg dialog;
        dialog.LoadDevices(devices.Get());
        QStandardItemModel* m = dialog.GetModel();
        const int n = rowOf(m, QStringLiteral("NVR-S"));
        const int c = rowOf(m, QStringLiteral("IPC-S"));
        const int i = rowOf(m, QStringLiteral("IOT-S"));
        QVERIFY(n >= 0 && c >= 0 && i >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(m->item(n, 7)->text(), QStringLiteral("2"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m->item(c, 7)->text(), QStringLiteral("1"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m->item(n, 6)->text() != QLatin1String("--"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m->item(i, 6)->text() != QLatin1String("--"), 20000);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QTreeView*>()->expandAll();
        QCoreApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        QCOMPARE(shot.size(), dialog.size());
        QVERIFY(shot.save(ShotPath(QStringLiteral("devstatus.png"))));
        VERIFY_TEXTS_WHOLE(&dialog);
    }

    // The page opens the overview over the checked rows, modally.
    void pageOpensTheOverviewOfTheCheckedRows()
    {
        const unsigned a = m_store->Add({{"name", "A"}, {"port", 38101}});
        m_store->Add({{"name", "B"}, {"port", 38102}});
        const unsigned c = m_store->Add({{"name", "C"}, {"port", 38103}});
        DevManagerForm page;
        InitPage(page);
        page.OnStatus(); // nothing checked: no dialog
        CheckRow(page, a);
        CheckRow(page, c);
        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<DevicesStatusDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (int r = 0; r < dialog->GetModel()->rowCount(); ++r)
                shown << dialog->GetModel()->item(r, 0)->text();
            dialog->reject();
        });
        page.OnStatus();
        QCOMPARE(shown, QStringList({"A", "C"}));
    }

    // The row menu's web page entry opens the device's page.
    void rowMenuOpensTheWebPage()
    {
        const unsigned id = m_store->Add({{"name", "rtsp-cam"}, {"protocol", "rtsp"}, {"addr", "127.0.0.7"}, {"port", 554}});
        DevManagerForm page;
        InitPage(page);
        SendState(page, id, 28);
        UrlSink sink;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
        page.OnRowMoreAction(page.GetDeviceModel()->FindDataByID(id));
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->hide();
        page.OnRowWebBrowser();
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(sink.opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.7"))});
    }

    void automaticRefresh()
    {
        DevicesStatusDlg dialog;
        auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("chkAutoRefresh"));
        auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("spinSeconds"));
        QCOMPARE(spin->minimum(), 10);
        QCOMPARE(spin->maximum(), 99);
        QCOMPARE(dialog.TimerId(), -1);
        spin->setValue(10);
        check->setChecked(true);
        const int first = dialog.TimerId();
        QVERIFY(first != -1);
        // A new number counts only once the box is checked again.
        spin->setValue(20);
        QCOMPARE(dialog.TimerId(), first);
        check->setChecked(false);
        QCOMPARE(dialog.TimerId(), -1);
    }

    // Closing while workers run: they end and are awaited before the dialog and its records go.
    void closingAwaitsTheWorkers()
    {
        QList<KelWorldDevice> world;
        KelRefPtr<IVMSList> devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int k = 0; k < 6; ++k) {
            KelWorldDevice d = WorldDevice(QStringLiteral("W%1").arg(k), 0);
            QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
            const unsigned id = m_store->AddWorld(d);
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            QCOMPARE(DornGetDev(m_store->h, id, dev.Get()), 0);
            devices->Add(dev.Get());
        }
        for (int round = 0; round < 3; ++round) {
            auto* dialog = new DevicesStatusDlg;
            dialog->LoadDevices(devices.Get());
            dialog->OnRefresh();
            delete dialog;
            QCoreApplication::processEvents();
        }
    }
};

int RunStatusTests(int argc, char** argv)
{
    TestStatus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_status.moc"
