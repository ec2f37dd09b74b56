// The event service of SightEvents: the management server's login and its devices, clients'
// subscriptions, storage bounds, the pairing file and the devices' own events.

#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEService.h>

#include <KelBase/KelCrypto.h>
#include <test/DeviceWorldTest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <DeviceSimulator.h>

#include <atomic>

namespace {

// The notices a holder got, in order.
struct NoticeLog
{
    QMutex mutex;
    QList<QPair<unsigned, QString>> notices;
    static int On(void* context, unsigned code, void*, void* b, void*)
    {
        auto* self = static_cast<NoticeLog*>(context);
        QMutexLocker lock(&self->mutex);
        self->notices << qMakePair(code, QString::fromUtf8(static_cast<PellENotice*>(b)->text));
        return 0;
    }
    bool Has(unsigned code, const QString& text)
    {
        QMutexLocker lock(&mutex);
        return notices.contains(qMakePair(code, text));
    }
};

struct EventLog
{
    QMutex mutex;
    QList<QJsonObject> events;
    void Add(const QJsonObject& e)
    {
        QMutexLocker lock(&mutex);
        events << e;
    }
    int Count()
    {
        QMutexLocker lock(&mutex);
        return events.size();
    }
    // A copy: the client's reader thread may be adding more meanwhile.
    QJsonObject At(int i)
    {
        QMutexLocker lock(&mutex);
        return events.value(i);
    }
};

QJsonObject Device(unsigned id, const QString& name, const QString& address, int port = 0, int type = 0,
                   const QString& password = QString())
{
    return QJsonObject{{"id", qint64(id)}, {"name", name}, {"address", address}, {"port", port},
                       {"user", "admin"}, {"password", password}, {"type", type}, {"channels", 1}};
}

QJsonObject Login(PellEClient& c, const QJsonArray& devices, const QString& id = QString(),
                  const QByteArray& key = QByteArray())
{
    return c.Call("login", QJsonObject{{"role", "server"}, {"address", "127.0.0.1:8088"}, {"id", id},
                                       {"key", QString::fromLatin1(key.toBase64())}, {"devices", devices}});
}

QJsonObject Raw(unsigned devId, unsigned code, int state, int source)
{
    return QJsonObject{{"devid", qint64(devId)}, {"event", qint64(code)}, {"code", state}, {"srcid", source},
                       {"chnid", source}};
}

bool WritePairing(const QString& path, const QByteArray& body)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
}

QByteArray PairingFile(const QString& id, const QByteArray& key, const char* root = "ServerPairing")
{
    return QByteArray("<?xml version=\"1.0\"?><") + root + " version=\"1\"><ServerId>" + id.toUtf8() +
           "</ServerId><Address>127.0.0.1</Address><Port>8088</Port><PairingKey>" + key.toBase64() +
           "</PairingKey></" + root + ">";
}

} // namespace

class TestPellEService : public QObject
{
    Q_OBJECT

    // A service in-process on a port the system chooses, its store in a temporary folder.
    struct Service
    {
        QTemporaryDir dir;
        PELLE_HANDLE h = nullptr;
        quint16 port = 0;
        NoticeLog notices;
        IKelCallback holder{&notices, &NoticeLog::On};
        explicit Service(quint32 rows = 0, QString folder = QString())
        {
            if (folder.isEmpty())
                folder = dir.path();
            Start(rows, folder);
        }
        void Start(quint32 rows, const QString& folder)
        {
            const QByteArray pic = (folder + "/pic").toLocal8Bit();
            const QByteArray dbs = (folder + "/dbs").toLocal8Bit();
            h = PellEStart(0, 65535, 30, rows, pic.constData(), dbs.constData());
            if (h) {
                port = quint16(PellEServicePort(h));
                PellAttachEventServer(h, &holder, &IKelCallback::OnSignal);
            }
        }
        void Stop()
        {
            if (h) {
                PellDetachEventServer(h, &holder, &IKelCallback::OnSignal);
                PellEStop(port);
            }
            h = nullptr;
        }
        ~Service() { Stop(); }
    };

private slots:
    void initTestCase() { QCOMPARE(PellEInitialize(0), 0); }
    void cleanupTestCase() { PellEInvalidate(); }

    void aTakenPortStartsNothing()
    {
        Service first;
        QVERIFY(first.h);
        QVERIFY(!PellEStart(first.port, 65535, 30, 0, nullptr, first.dir.path().toLocal8Bit().constData()));
        QCOMPARE(PellEStop(1), -1);
        PellEInvalidate();
        QVERIFY(!PellEStart(0, 65535, 30, 0, nullptr, nullptr));
        PellEInitialize(0);
    }

    void serverLoginHandsOverTheDevices()
    {
        Service s;
        QVERIFY(s.h);
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", s.port));
        QCOMPARE(Login(server, {Device(3, "yard", "127.0.0.9", 1, 1), Device(1, "gate", "127.0.0.8", 1, 0)})
                     .value("rc").toInt(-9), 0);
        std::vector<EventDeviceRecord> table;
        QCOMPARE(PellGetDeviceTable(s.h, table), 0);
        QCOMPARE(int(table.size()), 2);
        QCOMPARE(QString::fromStdString(table[0].name), QStringLiteral("gate"));
        QCOMPARE(QString::fromStdString(table[1].address), QStringLiteral("127.0.0.9"));
        QCOMPARE(table[1].type, 1);
        QCOMPARE(int(table[1].online), 0);
        QTRY_VERIFY(s.notices.Has(2, "127.0.0.1:8088"));
        QTRY_VERIFY(s.notices.Has(1, QString()));

        // A later login replaces the list; the devices stay after a restart of the service.
        QCOMPARE(Login(server, {Device(5, "dock", "127.0.0.7", 1)}).value("rc").toInt(-9), 0);
        server.Close();
        s.Stop();
        s.Start(0, s.dir.path());
        QVERIFY(s.h);
        QCOMPARE(PellGetDeviceTable(s.h, table), 0);
        QCOMPARE(int(table.size()), 1);
        QCOMPARE(QString::fromStdString(table[0].name), QStringLiteral("dock"));
        QCOMPARE(PellGetDeviceTable(nullptr, table), -1);
    }

    void everySubscriberGetsTheEventsAndTheStoreKeepsThem()
    {
        Service s;
        // The logs outlive the clients, whose reader threads add to them until they end.
        EventLog gotA, gotB;
        PellEClient server, a, b;
        QVERIFY(server.Connect("127.0.0.1", s.port) && a.Connect("127.0.0.1", s.port) && b.Connect("127.0.0.1", s.port));
        QCOMPARE(Login(server, {Device(4, "yard", "127.0.0.9", 1)}).value("rc").toInt(-9), 0);
        a.onEvent = [&](const QJsonObject& e) { gotA.Add(e); };
        b.onEvent = [&](const QJsonObject& e) { gotB.Add(e); };
        QCOMPARE(a.Subscribe("desk a"), 0);
        QCOMPARE(b.Subscribe("desk b"), 0);
        QTRY_VERIFY(s.notices.Has(3, "desk a"));
        QTRY_VERIFY(s.notices.Has(3, "desk b"));

        QCOMPARE(server.Call("raise", {{"event", Raw(4, 0x3010002, 1, 1)}}).value("rc").toInt(-9), 0);
        QCOMPARE(server.Call("raise", {{"event", Raw(4, 0x3010002, 0, 1)}}).value("rc").toInt(-9), 0);
        // An unknown device's event is dropped.
        QCOMPARE(server.Call("raise", {{"event", Raw(99, 0x3010002, 1, 1)}}).value("rc").toInt(-9), 1);
        QTRY_COMPARE(gotA.Count(), 2);
        QTRY_COMPARE(gotB.Count(), 2);
        const QJsonObject start = gotA.At(0), end = gotA.At(1);
        QCOMPARE(start.value("devname").toString(), QStringLiteral("yard"));
        QCOMPARE(start.value("addr").toString(), QStringLiteral("127.0.0.9"));
        QVERIFY(start.value("id").toInt() > 0);
        // The end of a lasting event is the row of its start.
        QCOMPARE(end.value("id").toInt(), start.value("id").toInt());
        QCOMPARE(end.value("times").toVariant().toLongLong(), start.value("times").toVariant().toLongLong());
        QVERIFY(end.value("timee").toVariant().toLongLong() >= start.value("times").toVariant().toLongLong());

        // A client that goes leaves the others receiving.
        b.Close();
        QCOMPARE(server.Call("raise", {{"event", Raw(4, 0x2000001, 1, 513)}}).value("rc").toInt(-9), 0);
        QTRY_COMPARE(gotA.Count(), 3);

        const int id = start.value("id").toInt();
        QCOMPARE(a.Call("note", {{"event", id}, {"user", "ann"}, {"note", "checked; it's \"fine\""}}).value("rc").toInt(-9), 0);
        QCOMPARE(a.Call("note", {{"event", 9999}, {"user", "ann"}, {"note", "x"}}).value("rc").toInt(-9), -7);
        QCOMPARE(a.Call("count").value("count").toInt(), 2);

        // A restart keeps events and notes.
        a.Close();
        server.Close();
        s.Stop();
        s.Start(0, s.dir.path());
        PellEClient again;
        QVERIFY(again.Connect("127.0.0.1", s.port));
        QCOMPARE(again.Call("count").value("count").toInt(), 2);
        const QJsonArray notes = again.Call("notes", {{"event", id}}).value("notes").toArray();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0].toObject().value("note").toString(), QStringLiteral("checked; it's \"fine\""));
    }

    void onlyTheNewestRowsStay()
    {
        Service s(5);
        PellEClient c;
        QVERIFY(c.Connect("127.0.0.1", s.port));
        QCOMPARE(Login(c, {Device(4, "yard", "127.0.0.9", 1)}).value("rc").toInt(-9), 0);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(c.Call("raise", {{"event", Raw(4, 0x3010002, 1, i + 1)}}).value("rc").toInt(-9), 0);
        QTRY_COMPARE(c.Call("count").value("count").toInt(), 5);
    }

    void aLineTooLongEndsTheConnection()
    {
        Service s;
        PellEClient c;
        QVERIFY(c.Connect("127.0.0.1", s.port));
        QJsonObject huge{{"note", QString(5 * 1024 * 1024, QLatin1Char('x'))}};
        c.Post("note", huge);
        QTRY_VERIFY(!c.Connected());
        PellEClient other;
        QVERIFY(other.Connect("127.0.0.1", s.port));
        QCOMPARE(other.Call("ping").value("rc").toInt(-9), 0);
    }

    // The client reads a service's lines by the same limit: a 3 MiB reply arrives whole, a line
    // without an end past 4 MiB ends the connection (and the calls waiting on it).
    void aServiceLineTooLongEndsTheClientsConnection()
    {
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost, 0));
        PellEClient c;
        QVERIFY(c.Connect("127.0.0.1", fake.serverPort()));
        QVERIFY(fake.waitForNewConnection(5000));
        QTcpSocket* peer = fake.nextPendingConnection();
        QVERIFY(peer);
        const auto send = [peer](const QByteArray& bytes) {
            peer->write(bytes);
            while (peer->bytesToWrite() > 0 && peer->waitForBytesWritten(5000)) {
            }
        };
        const QByteArray big(3 * 1024 * 1024, 'x');
        send("{\"op\":\"reply\",\"seq\":1,\"rc\":0,\"note\":\"" + big + "\"}\n");
        QCOMPARE(c.Call("count").value("note").toString().size(), big.size());
        QVERIFY(c.Connected());

        send(QByteArray(5 * 1024 * 1024, 'y'));
        QTRY_VERIFY_WITH_TIMEOUT(!c.Connected(), 10000);
        QCOMPARE(c.Call("count").value("rc").toInt(), -1);
    }

    void devicesOnlineAndTheirOwnEvents()
    {
        KelWorldDevice d;
        d.name = QStringLiteral("hall");
        d.password = QStringLiteral("pw-events-1");
        d.channels = {KelWorldChannel()};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        Service s;
        // The log outlives the client, whose reader thread adds to it until it ends.
        EventLog got;
        PellEClient server, client;
        QVERIFY(server.Connect("127.0.0.1", s.port) && client.Connect("127.0.0.1", s.port));
        client.onEvent = [&](const QJsonObject& e) { got.Add(e); };
        QCOMPARE(client.Subscribe("desk"), 0);
        QCOMPARE(Login(server, {Device(8, "hall", d.address, d.port, 0, d.password)}).value("rc").toInt(-9), 0);
        std::vector<EventDeviceRecord> table;
        QTRY_VERIFY((PellGetDeviceTable(s.h, table), table.size() == 1 && table[0].online));
        // The service's session is open: the scripted event reaches the subscriber.
        QTRY_VERIFY_WITH_TIMEOUT(
            (DeviceWorldTest::Simulator()->FireEvent(d.address, d.port, QStringLiteral("motion"), 1, QString()),
             got.Count() > 0), 20000);
        QCOMPARE(got.At(0).value("devname").toString(), QStringLiteral("hall"));
        QCOMPARE(got.At(0).value("event").toInt(), 0x3010002);

        // An offline device is shown so.
        DeviceWorldTest::SetOnline(d.address, d.port, false);
        QTRY_VERIFY_WITH_TIMEOUT((PellGetDeviceTable(s.h, table), table.size() == 1 && !table[0].online), 20000);
        DeviceWorldTest::RemoveDevice(d.address, d.port);
    }

    void pairingFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rc");
        const QByteArray key(32, '\x5a');
        QTest::newRow("SightServer's file") << PairingFile("srv-1", key) << 0;
        QTest::newRow("another root") << PairingFile("srv-1", key, "RecorderPairing") << -1;
        QTest::newRow("short key") << PairingFile("srv-1", QByteArray(16, 'k')) << -1;
        QTest::newRow("no id") << PairingFile("", key) << -1;
        QTest::newRow("not XML") << QByteArray("{\"user\":\"a\",\"password\":\"b\"}") << -1;
        QTest::newRow("cut off") << PairingFile("srv-1", key).left(60) << -1;
    }
    void pairingFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rc);
        // Each row starts paired with "old" so that a refused file shows it changed nothing.
        QTemporaryDir dir;
        const QString path = dir.filePath("pair.xml");
        const QByteArray oldKey(32, '\x11');
        QVERIFY(WritePairing(path, PairingFile("old", oldKey)));
        QCOMPARE(PellEImportSecurityFile(path.toLocal8Bit().constData()), 0);
        QVERIFY(WritePairing(path, body));
        QCOMPARE(PellEImportSecurityFile(path.toLocal8Bit().constData()), rc);
        const QString paired = QString::fromStdString(PellEPairedServerId());
        QCOMPARE(paired, rc == 0 ? QStringLiteral("srv-1") : QStringLiteral("old"));

        // Only the paired server with its key logs in.
        Service s;
        PellEClient c;
        QVERIFY(c.Connect("127.0.0.1", s.port));
        const QByteArray key = rc == 0 ? QByteArray(32, '\x5a') : oldKey;
        QCOMPARE(Login(c, {}, paired, QByteArray(32, '\x77')).value("rc").toInt(-9), -3);
        QCOMPARE(Login(c, {}, "someone", key).value("rc").toInt(-9), -3);
        QCOMPARE(Login(c, {}, paired, key).value("rc").toInt(-9), 0);
    }

    void aMissingPairingFileChangesNothing()
    {
        QCOMPARE(PellEImportSecurityFile("/nonexistent/pair.xml"), -1);
        QCOMPARE(PellEImportSecurityFile(nullptr), -1);
    }


    // A paired server's device passwords travel sealed with the pairing key; a service that is
    // not paired asks for them as they are (-6).
    void sealedPasswords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pair.xml");
        const QByteArray key(32, '\x42');
        QVERIFY(WritePairing(path, PairingFile("srv-9", key)));
        QCOMPARE(PellEImportSecurityFile(path.toLocal8Bit().constData()), 0);
        KelWorldDevice d;
        d.name = QStringLiteral("porch");
        d.password = QStringLiteral("pw-sealed-1");
        d.channels = {KelWorldChannel()};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        Service s;
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", s.port));
        const auto device = [&](const QByteArray& sealKey) {
            QJsonObject o = Device(6, "porch", d.address, d.port);
            o.remove("password");
            o.insert("sealedPassword", QString::fromLatin1(KelAES256GCMSeal(sealKey, d.password.toUtf8()).toBase64()));
            return o;
        };
        QCOMPARE(Login(server, {device(QByteArray(32, '\x43'))}, "srv-9", key).value("rc").toInt(-9), -1);
        QCOMPARE(Login(server, {device(key)}, "srv-9", key).value("rc").toInt(-9), 0);
        std::vector<EventDeviceRecord> table;
        QTRY_VERIFY_WITH_TIMEOUT((PellGetDeviceTable(s.h, table), table.size() == 1 && table[0].online), 20000);

        QVERIFY(QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              "/SightEvents/pairing.ini"));
        QCOMPARE(Login(server, {device(key)}, "srv-9", key).value("rc").toInt(-9), -6);
        DeviceWorldTest::RemoveDevice(d.address, d.port);
    }
};

QTEST_GUILESS_MAIN(TestPellEService)
#include "tst_pelleservice.moc"
