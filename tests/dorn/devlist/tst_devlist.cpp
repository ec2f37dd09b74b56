// Device list files: reading ".cfg" and ".xml" lists, the device-from-record rules, batched
// import into an embedded store, and export with its checks, against stores in temporary folders.

#include "devices/devlist/DeviceListFile.h"
#include "devices/devlist/DeviceListPorter.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelCrypto.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <test/DornTest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <test/DornTestStore.h>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

namespace {

// A logged-in embedded store of its own.
struct Store : DornTestStore
{
    Store()
        : DornTestStore("devlist-test-only", "store.db")
    {
    }
    DORN_HANDLE handle = h;

    bool Open() { return ok(); }
    int DeviceCount() const
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        return DornBatchGetDev(handle, list.Get());
    }
    KelRefPtr<IVMSList> Devices() const
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornBatchGetDev(handle, list.Get());
        return list;
    }
    unsigned Add(const QString& name, const QString& addr, int port, const QString& user, const QString& pwd,
                 int type = IVMSDataDEV::IPC, unsigned cloud = 0)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(addr);
        dev->SetIPPort(port);
        dev->SetUser(user);
        dev->SetPwd(pwd);
        dev->SetType(type);
        dev->SetCloud(cloud);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetAddressMode(1);
        return DornCreateData(handle, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0;
    }
};

int FileMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A ".cfg" entry as the export writes it.
QJsonObject CfgEntry(int type, const QString& name, const QString& user, const QString& pwd, int port = 34567)
{
    return QJsonObject{{"type", type},
                       {"name", name},
                       {"address", "127.0.0.1"},
                       {"port", port},
                       {"user", QJsonArray{user, DeviceListFile::EncipherPair(user, pwd)}},
                       {"protocol", "vesk"},
                       {"address_mode", 1},
                       {"cloudlogintype", 0}};
}

QByteArray CfgDocument(const QJsonArray& table)
{
    return QJsonDocument(QJsonObject{{"table", table}}).toJson();
}

} // namespace

class TestDeviceList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Notices and boxes are read back, not looked at.
        INFRA::MessageBox::SetAutoCloseMs(20);
        INFRA::MultiMessageBox::Instance()->SetShowMs(50);
    }

    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({UA_DeviceManager}, IVMSDataUSR::SuperUser);
        INFRA::MultiMessageBox::Instance()->ResetLast();
        DornTest::ClearFailures();
    }

    void cfgImportStoresInBatches()
    {
        QJsonArray table;
        for (int i = 0; i < 650; ++i)
            table.append(CfgEntry(0, QStringLiteral("cam %1").arg(i), QStringLiteral("user%1").arg(i),
                                  QStringLiteral("pw-%1").arg(i), 20000 + i));
        // Servers never travel in a device list.
        table.insert(10, CfgEntry(50, "recorder", "admin", "x"));
        table.append(CfgEntry(51, "events", "admin", "x"));
        QVERIFY(WriteText(Path("big.cfg"), CfgDocument(table)));

        QVector<DevImportRecord> records;
        QString error;
        QVERIFY2(DeviceListFile::ReadCfgDeviceList(Path("big.cfg"), records, &error), qPrintable(error));
        QCOMPARE(records.size(), 650);
        QCOMPARE(records.at(649).user, std::string("user649"));
        QCOMPARE(records.at(649).password, std::string("pw-649"));
        QCOMPARE(records.at(0).fromCfg, 1);

        Store store;
        QVERIFY(store.Open());
        QVector<int> stored;
        int created = -1;
        const int rc = DeviceListFile::ImportRecords(store.handle, records, &created, [&](int done, int total) {
            QCOMPARE(total, 650);
            stored.append(store.DeviceCount());
            QCOMPARE(stored.last(), done);
        });
        QCOMPARE(rc, 0);
        QCOMPARE(created, 650);
        QCOMPARE(stored, (QVector<int>{300, 600, 650}));

        // The same list again: the devices already there are kept once, and only a new one is
        // created; the count says so.
        records.append(records.first());
        records.last().port = 19999;
        records.last().name = "one more";
        QCOMPARE(DeviceListFile::ImportRecords(store.handle, records, &created, {}), 0);
        QCOMPARE(created, 1);
        QCOMPARE(store.DeviceCount(), 651);
    }

    void importCountsOnlyWhatWasCreated()
    {
        QVector<DevImportRecord> records(650);
        for (int i = 0; i < records.size(); ++i)
            records[i].name = QStringLiteral("dev %1").arg(i).toStdString();
        Store store;
        QVERIFY(store.Open());
        int created = -1;
        int calls = 0;
        // The second create call fails; the other two still go through.
        const int rc = DeviceListFile::ImportRecords(store.handle, records, &created, [&](int, int) {
            if (++calls == 1)
                DornTest::FailNext("DornCreateData", DornResult::StoreError);
        });
        QCOMPARE(rc, int(DornResult::StoreError));
        QCOMPARE(created, 350);
        QCOMPARE(store.DeviceCount(), 350);
    }

    void xmlSkipRules()
    {
        const QString pw = DeviceListFile::EncipherPair("op", "secret");
        const QByteArray xml = QStringLiteral(
            "<?xml version=\"1.0\"?>\n<Root>\n"
            " <Group name=\"a\">\n"
            "  <DEV devcFac=\"0\" name=\"first\" host=\"127.0.0.2\" port=\"34567\" username=\"op\" password=\"%1\" conmode=\"0\"/>\n"
            "  <DEV devcFac=\"7\" name=\"v6\" host=\"127.0.0.3\" hostv6=\"::1\" port=\"80\" conmode=\"0\"/>\n"
            "  <DEV devcFac=\"3\" name=\"foreign maker\" host=\"127.0.0.4\" port=\"80\" conmode=\"0\"/>\n"
            "  <DEV devcFac=\"7\" name=\"onvif\" host=\"127.0.0.5\" port=\"8080\" username=\"op\" conmode=\"0\"/>\n"
            "  <Note/>\n"
            "  <DEV devcFac=\"0\" name=\"after note\" host=\"127.0.0.6\" port=\"1\" conmode=\"0\"/>\n"
            " </Group>\n"
            " <Group name=\"b\">\n"
            "  <DEV devcFac=\"1\" name=\"cloud\" cloudid=\"abc123\" username=\"adminapp\" port=\"0\" conmode=\"1\"/>\n"
            " </Group>\n"
            "</Root>\n").arg(pw).toUtf8();
        QVERIFY(WriteText(Path("list.xml"), xml));

        QVector<DevImportRecord> records;
        QString error;
        QVERIFY2(DeviceListFile::ReadDeviceList(Path("list.xml"), records, &error), qPrintable(error));
        QStringList names;
        for (const DevImportRecord& r : records)
            names << QString::fromStdString(r.name);
        QCOMPARE(names, (QStringList{"first", "onvif", "cloud"}));
        QCOMPARE(records.at(0).password, std::string("secret"));
        QCOMPARE(records.at(0).protocol, 0);
        QCOMPARE(records.at(0).addressMode, 1);
        QCOMPARE(records.at(0).fromCfg, 0);
        QCOMPARE(records.at(1).protocol, 1);
        QCOMPARE(records.at(1).port, 8080);
        QCOMPARE(records.at(2).addressMode, 5);
        QCOMPARE(records.at(2).cloudId, std::string("abc123"));
    }

    void brokenFilesImportNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty cfg") << "empty.cfg" << QByteArray();
        QTest::newRow("broken json") << "broken.cfg" << QByteArray("{\"table\": [ {\"name\": \"x\", ");
        QTest::newRow("foreign json") << "foreign.cfg" << QByteArray("{\"devices\": [{\"name\": \"x\"}]}");
        QTest::newRow("json array") << "array.cfg" << QByteArray("[{\"name\": \"x\"}]");
        QTest::newRow("broken xml") << "broken.xml" << QByteArray("<Root><Group><DEV name=\"x\"");
        QTest::newRow("foreign xml") << "foreign.xml" << QByteArray("<html><body><p>hello</p></body></html>");
        QTest::newRow("empty xml") << "empty.xml" << QByteArray();
        QTest::newRow("other suffix") << "list.txt" << CfgDocument({CfgEntry(0, "x", "a", "b")});
        QTest::newRow("upper-case suffix") << "list.CFG" << CfgDocument({CfgEntry(0, "x", "a", "b")});
        QTest::newRow("missing file") << "" << QByteArray();
    }
    void brokenFilesImportNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = name.isEmpty() ? Path("does-not-exist.cfg") : Path(name);
        if (!name.isEmpty())
            QVERIFY(WriteText(path, content));

        QVector<DevImportRecord> records(1);
        QString error;
        QVERIFY(!DeviceListFile::ReadDeviceList(path, records, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(records.size(), 1);

        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        DeviceListPorter porter(&page);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        const int boxes = INFRA::MessageBox::ShownCount();
        QVERIFY(!porter.ImportFile(path));
        QCOMPARE(INFRA::MessageBox::ShownCount(), boxes + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), error);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(store.DeviceCount(), 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void emptyListIsReported()
    {
        QVERIFY(WriteText(Path("servers.cfg"), CfgDocument({CfgEntry(50, "rec", "a", "b")})));
        QWidget page;
        DeviceListPorter porter(&page);
        QVERIFY(!porter.ImportFile(Path("servers.cfg")));
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("The file lists no device to import."));
    }

    void deviceFromRecord_data()
    {
        QTest::addColumn<int>("fromCfg");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<QString>("accessKey");
        QTest::addColumn<int>("addressMode");
        QTest::addColumn<int>("type");
        QTest::addColumn<unsigned>("cloud");
        QTest::addColumn<int>("connMode");
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<bool>("binded");
        QTest::newRow("by address") << 1 << "admin" << "" << "" << 1 << 0 << 0u << 0 << "" << false;
        QTest::newRow("xml app user") << 0 << "adminapp" << "c1" << "" << 5 << 500 << 30000u << 1 << "" << false;
        QTest::newRow("xml other user") << 0 << "admin" << "c1" << "" << 5 << 500 << 20000u << 1 << "" << false;
        QTest::newRow("cfg without key") << 1 << "admin" << "c1" << "" << 5 << 500 << 30000u << 1 << "" << false;
        QTest::newRow("cfg with key") << 1 << "admin" << "c1" << "k-1" << 5 << 500 << 20000u << 1 << "k-1" << true;
        QTest::newRow("um cloud id") << 1 << "admin" << "um77" << "k-1" << 5 << 500 << 20000u << 2 << "" << false;
    }
    void deviceFromRecord()
    {
        QFETCH(int, fromCfg);
        QFETCH(QString, user);
        QFETCH(QString, cloudId);
        QFETCH(QString, accessKey);
        QFETCH(int, addressMode);
        DevImportRecord r;
        r.name = "line\nbreak";
        r.user = user.toStdString();
        r.cloudId = cloudId.toStdString();
        r.accessKey = accessKey.toStdString();
        r.accessUrl = "vesk://127.0.0.1:34567/tls=1";
        r.verifyCode = "vc-9";
        r.fromCfg = fromCfg;
        r.addressMode = addressMode;
        r.protocol = 1;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(DeviceListFile::DeviceFromRecord(r));
        QCOMPARE(dev->GetName(), QStringLiteral("line break"));
        QVERIFY(dev->IsTls());
        QCOMPARE(dev->GetVerifiCodeValue(), QStringLiteral("vc-9"));
        QVERIFY(!dev->GetSynced());
        QCOMPARE(dev->GetProtocal(), QStringLiteral("onvif"));
        QVERIFY(dev->IsEnabled());
        QVERIFY(dev->IsGrouped());
        QVERIFY(!dev->GetGUID().isEmpty());
        QTEST(dev->GetType(), "type");
        QTEST(dev->GetCloud(), "cloud");
        QTEST(dev->GetConnMode(), "connMode");
        QTEST(dev->GetAccessKey(), "storedKey");
        QTEST(dev->IsBinded(), "binded");
    }

    // Cloud-id records are put on the stored cloud platforms: "um" ids on the last cloud-id
    // platform, the others on the last account platform, which also gives the account. With
    // exactly two platforms the access URL is the platform's cloud-id URL.
    void cloudRecordOnPlatforms_data()
    {
        QTest::addColumn<QString>("platforms"); // the stored platform types in order
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("account");
        const QString recordUrl = "vesk://127.0.0.1:34567/live?tls=1";
        QTest::newRow("um, two platforms") << "12" << "um42" << "http://127.0.0.11:7101/cloudid/um42?user=owner" << "";
        QTest::newRow("id, two platforms") << "12" << "CID42" << "http://127.0.0.12:7102/cloudid/CID42?user=owner"
                                           << "acc-2";
        QTest::newRow("um, id platform only") << "1" << "um42" << "vesk://127.0.0.11:7101/live?tls=1" << "";
        QTest::newRow("id, id platform only") << "1" << "CID42" << recordUrl << "";
        QTest::newRow("id, last account platform") << "122" << "CID42" << "vesk://127.0.0.13:7103/live?tls=1"
                                                   << "acc-3";
        QTest::newRow("um, no platform") << "" << "um42" << recordUrl << "";
    }

    void cloudRecordOnPlatforms()
    {
        QFETCH(QString, platforms);
        QFETCH(QString, cloudId);
        auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = 0; i < platforms.size(); ++i) {
            auto config = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
            config->SetType(platforms.at(i).digitValue());
            config->SetServer(QStringLiteral("127.0.0.%1").arg(11 + i));
            config->SetPort(7101 + i);
            config->SetScheme(QStringLiteral("http"));
            config->SetAccount(QStringLiteral("acc-%1").arg(i + 1));
            config->SetAccountPwd(QStringLiteral("acc-pw-%1").arg(i + 1));
            configs->Add(config.Get());
        }
        DevImportRecord r;
        r.name = "cloud";
        r.user = "owner";
        r.password = "owner-pw";
        r.cloudId = cloudId.toStdString();
        r.accessUrl = "vesk://127.0.0.1:34567/live?tls=1";
        r.accessKey = "bind-1";
        r.fromCfg = 1;
        r.addressMode = 5;
        r.cloudLoginType = 5;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(DeviceListFile::DeviceFromRecord(r, configs.Get()));
        QCOMPARE(dev->GetType(), int(IVMSDataDEV::CloudIdDevice));
        QTEST(dev->GetAccessUrl(), "url");
        QTEST(dev->GetAccount(), "account");
        QFETCH(QString, account);
        QCOMPARE(dev->GetAccountPwd(), account.isEmpty() ? QString() : QStringLiteral("acc-pw-") + account.right(1));
        QVERIFY(!dev->GetAccessUrl().contains(QLatin1String("pw")));
    }

    void cloudDeviceExportImport()
    {
        Store source;
        QVERIFY(source.Open());
        auto cloud = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        cloud->SetName(QStringLiteral("Cloud gate"));
        cloud->SetAddress(QStringLiteral("127.0.0.1"));
        cloud->SetCloudID(QStringLiteral("CID-ROUND"));
        cloud->SetUser(QStringLiteral("owner"));
        cloud->SetPwd(QStringLiteral("owner-pw"));
        cloud->SetType(IVMSDataDEV::CloudIdDevice);
        cloud->SetCloud(20000);
        cloud->SetConnMode(1);
        cloud->SetAddressMode(5);
        cloud->SetCloudLoginType(5);
        cloud->SetAccessKey(QStringLiteral("bind-key-1"));
        cloud->SetBinded(true);
        cloud->SetAccount(QStringLiteral("acc-source"));
        cloud->SetAccountPwd(QStringLiteral("acc-source-pw"));
        cloud->SetAccessUrl(QStringLiteral("http://127.0.0.1:7200/cloudid/CID-ROUND?user=owner"));
        QCOMPARE(DornCreateData(source.handle, VMSCategory::Device, cloud.Get()), 0);
        auto um = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(cloud->Duplicate()));
        um->SetName(QStringLiteral("Cloud um"));
        um->SetCloudID(QStringLiteral("um-ROUND"));
        um->SetConnMode(2);
        um->SetAccessKey(QString());
        um->SetBinded(false);
        QCOMPARE(DornCreateData(source.handle, VMSCategory::Device, um.Get()), 0);
        auto keyless = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(cloud->Duplicate()));
        keyless->SetName(QStringLiteral("Cloud keyless"));
        keyless->SetCloudID(QStringLiteral("CID-NOKEY"));
        keyless->SetAccessKey(QString());
        keyless->SetBinded(false);
        QCOMPARE(DornCreateData(source.handle, VMSCategory::Device, keyless.Get()), 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(source.handle);

        const QString path = Path("cloud-export.cfg");
        QWidget page;
        DeviceListPorter porter(&page);
        porter.SetSavePathProvider([&] { return path; });
        QVERIFY(porter.Export({cloud->GetID(), um->GetID(), keyless->GetID()}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        for (const char* secret : {"owner-pw", "bind-key-1", "acc-source-pw"})
            QVERIFY2(!text.contains(secret), secret);
        const QJsonArray table = QJsonDocument::fromJson(text).object().value("table").toArray();
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.at(0).toObject().value("account").toArray().at(0).toString(), QStringLiteral("acc-source"));

        // The importing store has its own account platform.
        Store target;
        QVERIFY(target.Open());
        auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornGetVMSObjectAll(target.handle, VMSType::CloudConfig, configs.Get()), 2);
        auto* accountPlatform = static_cast<VMSCloudConfig*>(configs->GetDataByIndex(1));
        accountPlatform->SetAccount(QStringLiteral("acc-target"));
        accountPlatform->SetAccountPwd(QStringLiteral("acc-target-pw"));
        QCOMPARE(DornUpdateData(target.handle, VMSCategory::Cloud, accountPlatform), 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(target.handle);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        porter.SetOpenPathProvider([&] { return path; });
        porter.Import();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0), (QVariantList{3, 3}));

        auto after = target.Devices();
        QCOMPARE(after->GetCount(), 3);
        auto* a = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(0));
        QCOMPARE(a->GetName(), QStringLiteral("Cloud gate"));
        QCOMPARE(a->GetType(), int(IVMSDataDEV::CloudIdDevice));
        QCOMPARE(a->GetCloudID(), QStringLiteral("CID-ROUND"));
        QCOMPARE(a->GetCloud(), 20000u);
        QCOMPARE(a->GetConnMode(), 1);
        QCOMPARE(a->GetAddressMode(), 5);
        QCOMPARE(a->GetCloudLoginType(), 5);
        QCOMPARE(a->GetUser(), QStringLiteral("owner"));
        QCOMPARE(a->GetPwd(), QStringLiteral("owner-pw"));
        QCOMPARE(a->GetAccessKey(), QStringLiteral("bind-key-1"));
        QVERIFY(a->IsBinded());
        QCOMPARE(a->GetAccount(), QStringLiteral("acc-target"));
        QCOMPARE(a->GetAccountPwd(), QStringLiteral("acc-target-pw"));
        QCOMPARE(a->GetAccessUrl(), QStringLiteral("http://127.0.0.1:7200/cloudid/CID-ROUND?user=owner"));
        auto* b = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(1));
        QCOMPARE(b->GetCloudID(), QStringLiteral("um-ROUND"));
        QCOMPARE(b->GetCloud(), 20000u);
        QCOMPARE(b->GetConnMode(), 2);
        QVERIFY(b->GetAccessKey().isEmpty());
        QVERIFY(!b->IsBinded());
        QCOMPARE(b->GetAccessUrl(), QStringLiteral("http://127.0.0.1:7100/cloudid/um-ROUND?user=owner"));
        // Without its access key a device comes back as one reached through the app user.
        auto* c = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(2));
        QCOMPARE(c->GetCloudID(), QStringLiteral("CID-NOKEY"));
        QCOMPARE(c->GetCloud(), 30000u);
        QVERIFY(!c->IsBinded());
        QCOMPARE(c->GetAccount(), QStringLiteral("acc-target"));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void decipherPair()
    {
        // A fixed IV keeps the wrong-key case the same on every run.
        const QByteArray key = VMSUtility::GetAESCode("alice");
        QCOMPARE(key.size(), 32);
        const QByteArray iv(16, '\x5a');
        QByteArray body;
        QVERIFY(KelAES256Encrypt("s3cret", key, iv, body));
        const QString cipher = QString::fromLatin1(KelBase64Encode(iv + body));

        QString plain;
        QVERIFY(DeviceListFile::DecipherPair("alice", cipher, plain));
        QCOMPARE(plain, QStringLiteral("s3cret"));
        plain = "left over";
        QVERIFY(!DeviceListFile::DecipherPair("bob", cipher, plain));
        QVERIFY(plain.isEmpty());
        QVERIFY(!DeviceListFile::DecipherPair("alice", "not base64 !", plain));
        QVERIFY(!DeviceListFile::DecipherPair("alice", QString::fromLatin1(KelBase64Encode("short")), plain));
        QVERIFY(plain.isEmpty());
        // A pair that does not decipher leaves that field empty, the rest of the entry stays.
        QJsonObject entry = CfgEntry(0, "cam", "alice", "x");
        entry["user"] = QJsonArray{"alice", "AAAA"};
        QVERIFY(WriteText(Path("badpair.cfg"), CfgDocument({entry})));
        QVector<DevImportRecord> records;
        QVERIFY(DeviceListFile::ReadCfgDeviceList(Path("badpair.cfg"), records, nullptr));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).user, std::string("alice"));
        QVERIFY(records.at(0).password.empty());
    }

    void exportRoundTrip()
    {
        Store source;
        QVERIFY(source.Open());
        const QVector<unsigned> ids{
            source.Add("Gate", "127.0.0.10", 34567, "admin", "gate-pw"),
            source.Add(QStringLiteral("Hall \u00e9"), "127.0.0.11", 8443, "viewer", "p\u00e4ss:@/"),
            source.Add("NoPass", "127.0.0.12", 80, "guest", ""),
        };
        QVERIFY(!ids.contains(0));
        INFRA::Applicatioin::GetApp()->SetServerHandle(source.handle);

        const QString path = Path("export.cfg");
        // An older file with the usual mode is replaced by an owner-only one.
        QVERIFY(WriteText(path, "old"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
        QWidget page;
        DeviceListPorter porter(&page);
        porter.SetSavePathProvider([&] { return path; });
        QVERIFY(porter.Export(ids));
        QCOMPARE(INFRA::MessageBox::LastTitle(), QStringLiteral("K2354_Success"));
        QCOMPARE(FileMode(path), 0600);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("gate-pw"));
        QVERIFY(text.contains("\"table\""));

        Store target;
        QVERIFY(target.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(target.handle);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        porter.SetOpenPathProvider([&] { return path; });
        porter.Import();
        QVERIFY(porter.IsImporting());
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0), (QVariantList{3, 3}));
        const auto notice = INFRA::MultiMessageBox::Instance()->LastNotice();
        QCOMPARE(notice.type, 0);
        QVERIFY(notice.text.startsWith("K8591_ImportOver"));
        QVERIFY(notice.text.contains("3 of 3"));

        auto before = source.Devices();
        auto after = target.Devices();
        QCOMPARE(after->GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            auto* a = VMSDataCast<IVMSDataDEV>(before->GetDataByIndex(i));
            auto* b = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(i));
            QCOMPARE(b->GetName(), a->GetName());
            QCOMPARE(b->GetAddress(), a->GetAddress());
            QCOMPARE(b->GetIPPort(), a->GetIPPort());
            QCOMPARE(b->GetUser(), a->GetUser());
            QCOMPARE(b->GetPwd(), a->GetPwd());
            QCOMPARE(b->GetProtocal(), a->GetProtocal());
        }
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void exportLeavesOutServersAndAccountDevices()
    {
        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        const unsigned rec = store.Add("Recorder", "127.0.0.1", 8431, "admin", "x", IVMSDataDEV::RecordServer);
        const unsigned acc = store.Add("Shared", "", 0, "u", "x", IVMSDataDEV::CloudIdDevice, 5);
        QWidget page;
        DeviceListPorter porter(&page);
        bool asked = false;
        porter.SetSavePathProvider([&] { asked = true; return Path("servers-only.cfg"); });
        QVERIFY(!porter.Export({rec, acc}));
        QVERIFY(!asked);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K9145_DeviceExportFailed"));
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QStringLiteral("K9144_CloudDevice"));
        QVERIFY(!QFile::exists(Path("servers-only.cfg")));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void exportNeedsTheRightOnEveryDevice()
    {
        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        const unsigned mine = store.Add("Mine", "127.0.0.1", 1, "a", "x");
        const unsigned other = store.Add("Other", "127.0.0.2", 1, "a", "x");
        INFRA::VMSPermWidget::ApplyUserAOL({{UA_DeviceManager, {__AolAct{1, mine, 0, 0}}}}, IVMSDataUSR::Operator);
        QWidget page;
        DeviceListPorter porter(&page);
        porter.SetSavePathProvider([&] { return Path("partial.cfg"); });
        QVERIFY(!porter.Export({mine, other}));
        const auto notice = INFRA::MultiMessageBox::Instance()->LastNotice();
        QCOMPARE(notice.text, QStringLiteral("K4755_ErrNoPri"));
        QCOMPARE(notice.type, 1);
        QVERIFY(!QFile::exists(Path("partial.cfg")));
        QVERIFY(porter.Export({mine}));
        QVERIFY(QFile::exists(Path("partial.cfg")));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void exportWithoutSuffixGetsOne()
    {
        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        const unsigned id = store.Add("Cam", "127.0.0.1", 1, "a", "x");
        QWidget page;
        DeviceListPorter porter(&page);
        porter.SetSavePathProvider([&] { return Path("nosuffix"); });
        QVERIFY(porter.Export({id}));
        QVERIFY(QFile::exists(Path("nosuffix.cfg")));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    INFRA::Applicatioin app(argc, argv);
    TestDeviceList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devlist.moc"
