// The event service of SightEvents: the management server's login and its devices, clients'
// subscriptions, storage bounds, the pairing file and the devices' own events.

#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEService.h>

#include <KelBase/KelCrypto.h>
#include <Platform/Platform.h>
#include <test/DeviceWorldTest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <DeviceSimulator.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>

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

// A management server's login; the devices' passwords go sealed with the connection's key, as
// SightServer sends them.
QJsonObject Login(PellEClient& c, const QJsonArray& devices, const QString& id = QString())
{
    QJsonArray sealed;
    for (const QJsonValue& v : devices) {
        QJsonObject d = v.toObject();
        if (d.contains("password"))
            d.insert("sealedPassword", c.Seal(d.take("password").toString().toUtf8()));
        sealed.append(d);
    }
    return c.Call("login", QJsonObject{{"role", "server"}, {"address", "127.0.0.1:8088"}, {"id", id}, {"devices", sealed}});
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

// The exchange as the wire notes give it, written out here on its own: HMAC-SHA256 over
// label NUL first second.
QByteArray Mac(const QByteArray& key, const char* label, const QByteArray& first = QByteArray(),
               const QByteArray& second = QByteArray())
{
    QByteArray data = QByteArray(label) + '\0' + first + second;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(data.constData()),
         size_t(data.size()), out, &size);
    return QByteArray(reinterpret_cast<const char*>(out), int(size));
}

QByteArray InstallationKey()
{
    return KelOwnerKeyFile(Platform::SuiteConfigFolder() + "/install.key", 32, false);
}

QByteArray JsonLine(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// A peer that writes the wire by hand, as any local program can: what it sends, and all that
// came back.
struct RawPeer
{
    int fd = -1;
    QByteArray got;
    QByteArray clientNonce, serviceNonce, link;

    explicit RawPeer(quint16 port, int receiveBuffer = 0)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawPeer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool Send(const QByteArray& bytes)
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // Waits up to ms for bytes; 0 at the end of the stream (or a reset), -1 when none came.
    int ReadSome(int ms)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return -1;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0)
            got.append(chunk, int(n));
        return n > 0 ? int(n) : 0;
    }
    // The next whole line that came (taken from got); empty when the stream ended first.
    QJsonObject Line(int ms = 5000)
    {
        while (!got.contains('\n')) {
            if (ReadSome(ms) <= 0)
                return QJsonObject();
        }
        const int end = got.indexOf('\n');
        const QJsonObject line = QJsonDocument::fromJson(got.left(end)).object();
        got.remove(0, end + 1);
        return line;
    }
    // True once the service ended the connection; what came before stays in got.
    bool Closed(int ms = 5000)
    {
        for (;;) {
            const int n = ReadSome(ms);
            if (n == 0)
                return true;
            if (n < 0)
                return false;
        }
    }
    QJsonObject Hello()
    {
        clientNonce = KelRandomBytes(32);
        Send(JsonLine({{"op", "hello"}, {"seq", 1}, {"nonce", QString::fromLatin1(clientNonce.toBase64())}}));
        const QJsonObject reply = Line();
        serviceNonce = QByteArray::fromBase64(reply.value("nonce").toString().toLatin1());
        return reply;
    }
    QByteArray ClientProof(const QByteArray& base) const
    {
        return Mac(Mac(base, "SightEvents link"), "client", serviceNonce, clientNonce);
    }
    // The whole exchange with base as the key; the service's reply to the proof.
    QJsonObject Prove(const QByteArray& base)
    {
        Hello();
        Send(JsonLine({{"op", "auth"}, {"seq", 2}, {"proof", QString::fromLatin1(ClientProof(base).toBase64())}}));
        return Line();
    }
};

// The threads of this process.
int ThreadCount()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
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
        // The service's folders and store are its owner's only (group and others: nothing).
        const QString work = QString::fromLocal8Bit(PellEGetWorkPath());
        for (const QString& path : {work, QFileInfo(work).absolutePath(), s.dir.path() + "/dbs/events.db",
                                    s.dir.path() + "/dbs/events.db-wal", s.dir.path() + "/dbs/events.db-shm"}) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QCOMPARE(int(QFileInfo(path).permissions() & 0x0077), 0);
        }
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

        // What it reads back tells the events of this run from those of the last.
        QCOMPARE(Login(again, {Device(4, "yard", "127.0.0.9", 1)}).value("rc").toInt(-9), 0);
        QCOMPARE(again.Call("raise", {{"event", Raw(4, 0x2000001, 1, 514)}}).value("rc").toInt(-9), 0);
        QTRY_COMPARE(again.Call("count").value("count").toInt(), 3);
        const QJsonObject back = again.Call("events", {{"after", 0}, {"limit", 10}});
        const QJsonArray rows = back.value("events").toArray();
        QCOMPARE(rows.size(), 3);
        const qint64 runAfter = back.value("runAfter").toVariant().toLongLong();
        QCOMPARE(runAfter, rows[1].toObject().value("id").toVariant().toLongLong());
        QVERIFY(rows[2].toObject().value("id").toVariant().toLongLong() > runAfter);
    }

    // The store of an earlier version, whose rows do not say when they were read, opens: its rows
    // read back as they were, and new events are stored beside them.
    void aStoreOfAnEarlierVersionOpens()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.path() + "/dbs"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "earlier-store");
            db.setDatabaseName(dir.path() + "/dbs/events.db");
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, device INTEGER, event INTEGER, "
                           "code INTEGER, srcid INTEGER, chnid INTEGER, times INTEGER, timee INTEGER, devname TEXT, "
                           "addr TEXT, devtype INTEGER, chnname TEXT, priority INTEGER, notes INTEGER DEFAULT 0)"));
            QVERIFY(q.exec("INSERT INTO events (device, event, code, srcid, chnid, times, timee) "
                           "VALUES (4, 50397186, 1, 1, 1, 1700000000000, 1700000005000)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("earlier-store");
        Service s(0, dir.path());
        QVERIFY(s.h);
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", s.port));
        QCOMPARE(Login(server, {Device(4, "yard", "127.0.0.9", 1)}).value("rc").toInt(-9), 0);
        QCOMPARE(server.Call("raise", {{"event", Raw(4, 0x3010002, 1, 1)}}).value("rc").toInt(-9), 0);
        QTRY_COMPARE(server.Call("count").value("count").toInt(), 2);
        const QJsonArray rows = server.Call("events", {{"after", 0}, {"limit", 10}}).value("events").toArray();
        QCOMPARE(rows.size(), 2);
        const QJsonObject earlier = rows[0].toObject();
        QCOMPARE(earlier.value("times").toVariant().toLongLong(), 1700000000000LL);
        QCOMPARE(earlier.value("timee").toVariant().toLongLong(), 1700000005000LL);
        QVERIFY(!earlier.contains("readAt") && !earlier.contains("readAtEnd"));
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
        // The fake answers the exchange as a service with the installation key does.
        std::atomic<bool> proved{false};
        QTcpSocket* peer = nullptr;
        QByteArray in;
        connect(&fake, &QTcpServer::newConnection, this, [&] {
            peer = fake.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, [&] {
                in += peer->readAll();
                while (in.contains('\n')) {
                    const QJsonObject r = QJsonDocument::fromJson(in.left(in.indexOf('\n'))).object();
                    in.remove(0, in.indexOf('\n') + 1);
                    const QJsonValue seq = r.value("seq");
                    if (r.value("op") == "hello") {
                        const QByteArray sn = KelRandomBytes(32);
                        const QByteArray cn = QByteArray::fromBase64(r.value("nonce").toString().toLatin1());
                        const QByteArray proof = Mac(Mac(InstallationKey(), "SightEvents link"), "service", cn, sn);
                        peer->write(JsonLine({{"op", "reply"}, {"seq", seq}, {"rc", 0}, {"paired", false},
                                              {"nonce", QString::fromLatin1(sn.toBase64())},
                                              {"proof", QString::fromLatin1(proof.toBase64())}}));
                    } else if (r.value("op") == "auth") {
                        peer->write(JsonLine({{"op", "reply"}, {"seq", seq}, {"rc", 0}}));
                        proved = true;
                    }
                }
            });
        });
        PellEClient c;
        std::atomic<bool> connected{false};
        std::thread connecting([&] { connected = c.Connect("127.0.0.1", fake.serverPort()); });
        QTRY_VERIFY(proved);
        connecting.join();
        QVERIFY(connected);
        const auto send = [&](const QByteArray& bytes) {
            peer->write(bytes);
            while (peer->bytesToWrite() > 0 && peer->waitForBytesWritten(5000)) {
            }
        };
        const QByteArray big(3 * 1024 * 1024, 'x');
        send("{\"op\":\"reply\",\"seq\":3,\"rc\":0,\"note\":\"" + big + "\"}\n");
        QCOMPARE(c.Call("count").value("note").toString().size(), big.size());
        QVERIFY(c.Connected());

        send(QByteArray(5 * 1024 * 1024, 'y'));
        QTRY_VERIFY_WITH_TIMEOUT(!c.Connected(), 10000);
        QCOMPARE(c.Call("count").value("rc").toInt(), -1);
    }

    // A listener that is not the service (it cannot give the proof) gets no proof of the client
    // and no request.
    void aServiceThatDoesNotProveItselfIsLeft()
    {
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost, 0));
        QByteArray heard;
        connect(&fake, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* peer = fake.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, [&heard, peer] {
                const QByteArray bytes = peer->readAll();
                heard += bytes;
                const QJsonObject r = QJsonDocument::fromJson(bytes.left(bytes.indexOf('\n'))).object();
                peer->write(JsonLine({{"op", "reply"}, {"seq", r.value("seq")}, {"rc", 0}, {"paired", false},
                                      {"nonce", QString::fromLatin1(KelRandomBytes(32).toBase64())},
                                      {"proof", QString::fromLatin1(KelRandomBytes(32).toBase64())}}));
            });
        });
        std::atomic<int> result{-1};
        std::thread pinging([&] { result = PellEPing("127.0.0.1", fake.serverPort(), 3000); });
        PellEClient c;
        std::atomic<bool> connected{true};
        std::thread connecting([&] { connected = c.Connect("127.0.0.1", fake.serverPort(), 3000); });
        QTRY_VERIFY(heard.count("\"hello\"") == 2);
        connecting.join();
        pinging.join();
        QVERIFY(!connected);
        QCOMPARE(int(result), -1);
        QCOMPARE(heard.count('\n'), 2);
        QVERIFY(!heard.contains("auth"));
        QVERIFY(!heard.contains("ping"));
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
        const qint64 firing = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY_WITH_TIMEOUT(
            (DeviceWorldTest::Simulator()->FireEvent(d.address, d.port, QStringLiteral("motion"), 1, QString()),
             got.Count() > 0), 20000);
        QCOMPARE(got.At(0).value("devname").toString(), QStringLiteral("hall"));
        QCOMPARE(got.At(0).value("event").toInt(), 0x3010002);
        // It says when the service read it, pushed and read back alike.
        const qint64 readAt = got.At(0).value("readAt").toVariant().toLongLong();
        QVERIFY2(readAt >= firing && readAt <= QDateTime::currentMSecsSinceEpoch(), qPrintable(QString::number(readAt - firing)));
        const QJsonArray rows = server.Call("events", {{"after", 0}, {"limit", 1}}).value("events").toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject().value("id").toInt(), got.At(0).value("id").toInt());
        QCOMPARE(rows[0].toObject().value("readAt").toVariant().toLongLong(), readAt);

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
        const QString id = QStringLiteral("3f2b8c1e-9a4d-4e6f-8b2a-1c5d7e9f0a3b");
        const QByteArray good = PairingFile(id, key);
        QTest::newRow("SightServer's file") << good << 0;
        QTest::newRow("another root") << PairingFile(id, key, "RecorderPairing") << -1;
        QTest::newRow("short key") << PairingFile(id, QByteArray(16, 'k')) << -1;
        QTest::newRow("no id") << PairingFile("", key) << -1;
        QTest::newRow("not XML") << QByteArray("{\"user\":\"a\",\"password\":\"b\"}") << -1;
        QTest::newRow("cut off") << good.left(60) << -1;
        // Ids of another form than SightServer writes.
        QTest::newRow("a path") << PairingFile("../../etc/passwd", key) << -1;
        QTest::newRow("a name") << PairingFile("srv-1", key) << -1;
        QTest::newRow("upper case") << PairingFile(id.toUpper(), key) << -1;
        QTest::newRow("braces") << PairingFile("{" + id + "}", key) << -1;
        QTest::newRow("a newline after it") << PairingFile(id + "\n", key) << -1;
        QTest::newRow("a newline inside") << PairingFile(id.left(8) + "\n" + id.mid(8), key) << -1;
        QTest::newRow("a NUL") << QByteArray(good).replace("</ServerId>", QByteArray("\0</ServerId>", 12)) << -1;
        QTest::newRow("a NUL reference") << QByteArray(good).replace("</ServerId>", "&#0;</ServerId>") << -1;
        QTest::newRow("a second id")
            << QByteArray(good).replace("</ServerId>", "</ServerId><ServerId>0a0b0c0d-0000-4000-8000-000000000000</ServerId>")
            << -1;
        QTest::newRow("a second key")
            << QByteArray(good).replace("</PairingKey>", "</PairingKey><PairingKey>" + QByteArray(32, 'q').toBase64() + "</PairingKey>")
            << -1;
        // Not a regular file: refused at once (a FIFO would hold the caller for good).
        QTest::newRow("a FIFO") << QByteArray("@fifo") << -1;
    }
    void pairingFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rc);
        // Each row starts paired with "old" so that a refused file shows it changed nothing.
        QTemporaryDir dir;
        const QString path = dir.filePath("pair.xml");
        const QString oldId = QStringLiteral("00000000-1111-4222-8333-444444444444");
        const QByteArray oldKey(32, '\x11');
        QVERIFY(WritePairing(path, PairingFile(oldId, oldKey)));
        QCOMPARE(PellEImportSecurityFile(path.toLocal8Bit().constData()), 0);
        if (body == "@fifo") {
            QVERIFY(QFile::remove(path));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(WritePairing(path, body));
        }
        QCOMPARE(PellEImportSecurityFile(path.toLocal8Bit().constData()), rc);
        const QString paired = QString::fromStdString(PellEPairedServerId());
        QCOMPARE(paired, rc == 0 ? QStringLiteral("3f2b8c1e-9a4d-4e6f-8b2a-1c5d7e9f0a3b") : oldId);

        // Only the paired server with its key gets in and logs in.
        Service s;
        const QByteArray key = rc == 0 ? QByteArray(32, '\x5a') : oldKey;
        PellEClient c;
        PellESetClientPairingKey(QByteArray(32, '\x77'));
        QVERIFY(!c.Connect("127.0.0.1", s.port));
        PellESetClientPairingKey(key);
        QVERIFY(c.Connect("127.0.0.1", s.port));
        QCOMPARE(Login(c, {}, "0a0b0c0d-0000-4000-8000-000000000000").value("rc").toInt(-9), -3);
        QCOMPARE(Login(c, {}, paired).value("rc").toInt(-9), 0);
        // Paired, the installation key no longer opens the door.
        RawPeer stranger(s.port);
        QVERIFY(stranger.Prove(InstallationKey()).isEmpty());
        QVERIFY(stranger.Closed());
        c.Close();
        PellESetClientPairingKey(QByteArray());
        QVERIFY(QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              "/SightEvents/pairing.ini"));
    }

    void aMissingPairingFileChangesNothing()
    {
        QCOMPARE(PellEImportSecurityFile("/nonexistent/pair.xml"), -1);
        QCOMPARE(PellEImportSecurityFile(nullptr), -1);
    }

    // The devices' passwords travel sealed with the key of the connection both ends proved; one
    // in the clear is refused, one sealed otherwise does not open. A pairing made after the
    // connection proved itself with the installation key ends its logins.
    void sealedPasswords()
    {
        KelWorldDevice d;
        d.name = QStringLiteral("porch");
        d.password = QStringLiteral("pw-sealed-1");
        d.channels = {KelWorldChannel()};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        Service s;
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", s.port));
        const auto login = [&](const QString& field, const QString& value) {
            QJsonObject o = Device(6, "porch", d.address, d.port);
            o.remove("password");
            o.insert(field, value);
            return server.Call("login", QJsonObject{{"role", "server"}, {"devices", QJsonArray{o}}}).value("rc").toInt(-9);
        };
        const QString elsewhere = QString::fromLatin1(KelAES256GCMSeal(QByteArray(32, '\x43'), d.password.toUtf8()).toBase64());
        QCOMPARE(login("sealedPassword", elsewhere), -1);
        QCOMPARE(login("password", d.password), -6);
        std::vector<EventDeviceRecord> table;
        QCOMPARE((PellGetDeviceTable(s.h, table), int(table.size())), 0);
        QCOMPARE(login("sealedPassword", server.Seal(d.password.toUtf8())), 0);
        QTRY_VERIFY_WITH_TIMEOUT((PellGetDeviceTable(s.h, table), table.size() == 1 && table[0].online), 20000);

        QTemporaryDir dir;
        const QString path = dir.filePath("pair.xml");
        QVERIFY(WritePairing(path, PairingFile("5e6f7a8b-0000-4000-8000-00000000abcd", QByteArray(32, '\x42'))));
        QCOMPARE(PellEImportSecurityFile(path.toLocal8Bit().constData()), 0);
        QCOMPARE(login("sealedPassword", server.Seal(d.password.toUtf8())), -3);
        QVERIFY(QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              "/SightEvents/pairing.ini"));
        DeviceWorldTest::RemoveDevice(d.address, d.port);
    }

    // A disabled device is kept and shown, but the service opens no session to it.
    void disabledDevicesAreNotLoggedInTo()
    {
        KelWorldDevice d;
        d.name = QStringLiteral("shed");
        d.password = QStringLiteral("pw-shed-1");
        d.channels = {KelWorldChannel()};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        Service s;
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", s.port));
        QJsonObject off = Device(2, "shed", d.address, d.port, 0, d.password);
        off.insert("enabled", false);
        QJsonObject on = Device(3, "shed too", d.address, d.port, 0, d.password);
        QCOMPARE(Login(server, {off, on}).value("rc").toInt(-9), 0);
        std::vector<EventDeviceRecord> table;
        QTRY_VERIFY_WITH_TIMEOUT((PellGetDeviceTable(s.h, table), table.size() == 2 && table[1].online), 20000);
        // The disabled one comes first in each round, with the same device and password.
        QCOMPARE(int(table[0].online), 0);
        DeviceWorldTest::RemoveDevice(d.address, d.port);
    }

    // Before a connection proved itself only a ping is answered: any other request, or an
    // exchange out of order, closes it without a word, and changes nothing.
    void unprovenRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("hello");
        const QList<QPair<const char*, QJsonObject>> requests{
            {"login", {{"op", "login"}, {"role", "server"}, {"devices", QJsonArray()}}},
            {"subscribe", {{"op", "subscribe"}, {"client", "spy"}}},
            {"raise", {{"op", "raise"}, {"event", Raw(4, 0x3010002, 1, 1)}}},
            {"note", {{"op", "note"}, {"event", 1}, {"user", "x"}, {"note", "forged"}}},
            {"notes", {{"op", "notes"}, {"event", 1}}},
            {"events", {{"op", "events"}, {"after", 0}}},
            {"count", {{"op", "count"}}},
            {"unknown", {{"op", "whatever"}}},
            {"auth before hello", {{"op", "auth"}, {"proof", QString::fromLatin1(QByteArray(32, 'p').toBase64())}}},
            {"hello again", {{"op", "hello"}, {"nonce", QString::fromLatin1(QByteArray(32, 'n').toBase64())}}},
            {"a short nonce", {{"op", "hello"}, {"nonce", QString::fromLatin1(QByteArray(8, 'n').toBase64())}}},
        };
        for (const auto& r : requests) {
            QJsonObject o = r.second;
            o.insert("seq", 7);
            const QByteArray line = JsonLine(o);
            const QByteArray name(r.first);
            if (name != "hello again")
                QTest::newRow(name) << line << false;
            if (name != "auth before hello" && name != "a short nonce")
                QTest::newRow(name + " after hello") << line << true;
        }
        QTest::newRow("not JSON") << QByteArray("count\n") << false;
        QTest::newRow("a long unfinished line") << QByteArray(64 * 1024, 'x') << false;
    }
    void unprovenRequestsAreRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, hello);
        // A service with a device, an event and its note: what a request could give away.
        Service s;
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", s.port));
        QCOMPARE(Login(server, {Device(4, "yard", "127.0.0.9", 1)}).value("rc").toInt(-9), 0);
        QCOMPARE(server.Call("raise", {{"event", Raw(4, 0x3010002, 1, 1)}}).value("rc").toInt(-9), 0);
        QTRY_COMPARE(server.Call("count").value("count").toInt(), 1);
        QCOMPARE(server.Call("note", {{"event", 1}, {"user", "ann"}, {"note", "seen"}}).value("rc").toInt(-9), 0);

        RawPeer peer(s.port);
        QVERIFY(peer.fd >= 0);
        // A ping is answered, and leaves the connection as it was.
        peer.Send(JsonLine({{"op", "ping"}, {"seq", 5}}));
        QCOMPARE(peer.Line().value("seq").toInt(), 5);
        if (hello)
            QVERIFY(peer.Hello().contains("proof"));
        peer.Send(line);
        QVERIFY(peer.Closed());
        QCOMPARE(peer.got, QByteArray());

        std::vector<EventDeviceRecord> table;
        QCOMPARE((PellGetDeviceTable(s.h, table), int(table.size())), 1);
        QCOMPARE(server.Call("notes", {{"event", 1}}).value("notes").toArray().size(), 1);
        QCOMPARE(server.Call("count").value("count").toInt(), 1);
    }

    // The proof decides: a wrong one closes the connection unanswered, the right one is served.
    void proofs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("served");
        QTest::newRow("right") << "right" << true;
        QTest::newRow("random") << "random" << false;
        QTest::newRow("another key") << "another key" << false;
        QTest::newRow("the service's own proof sent back") << "reflected" << false;
        QTest::newRow("for another nonce") << "other nonce" << false;
        QTest::newRow("empty") << "empty" << false;
    }
    void proofs()
    {
        QFETCH(QString, kind);
        QFETCH(bool, served);
        Service s;
        RawPeer peer(s.port);
        const QJsonObject hello = peer.Hello();
        // The service proves itself first, with the installation key.
        const QByteArray link = Mac(InstallationKey(), "SightEvents link");
        QCOMPARE(QByteArray::fromBase64(hello.value("proof").toString().toLatin1()),
                 Mac(link, "service", peer.clientNonce, peer.serviceNonce));
        QCOMPARE(hello.value("paired").toBool(true), false);
        QByteArray proof = peer.ClientProof(InstallationKey());
        if (kind == "random")
            proof = KelRandomBytes(32);
        else if (kind == "another key")
            proof = peer.ClientProof(QByteArray(32, 'w'));
        else if (kind == "reflected")
            proof = QByteArray::fromBase64(hello.value("proof").toString().toLatin1());
        else if (kind == "other nonce")
            proof = Mac(link, "client", KelRandomBytes(32), peer.clientNonce);
        else if (kind == "empty")
            proof.clear();
        peer.Send(JsonLine({{"op", "auth"}, {"seq", 2}, {"proof", QString::fromLatin1(proof.toBase64())}}));
        peer.Send(JsonLine({{"op", "count"}, {"seq", 3}}));
        if (!served) {
            QVERIFY(peer.Closed());
            QCOMPARE(peer.got, QByteArray());
            return;
        }
        QCOMPARE(peer.Line().value("rc").toInt(-9), 0);
        const QJsonObject count = peer.Line();
        QCOMPARE(count.value("seq").toInt(), 3);
        QCOMPARE(count.value("count").toInt(-9), 0);
    }

    // One past the cap is closed at once; the connections take no thread each.
    void connectionsAreCapped()
    {
        Service s;
        QCOMPARE(PellEGetLimits().maxConnections, 64);
        const int threads = ThreadCount();
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int i = 0; i < 64; ++i) {
            peers.push_back(std::make_unique<RawPeer>(s.port));
            peers.back()->Send(JsonLine({{"op", "ping"}, {"seq", i}}));
            QCOMPARE(peers.back()->Line().value("seq").toInt(-1), i);
        }
        QCOMPARE(ThreadCount(), threads);
        RawPeer over(s.port);
        over.Send(JsonLine({{"op", "ping"}, {"seq", 1}}));
        QVERIFY(over.Closed());
        QCOMPARE(over.got, QByteArray());
        // A place that becomes free is taken again.
        peers.pop_back();
        PellEClient c;
        QTRY_VERIFY(c.Connected() || c.Connect("127.0.0.1", s.port));
        QCOMPARE(c.Call("ping").value("rc").toInt(-9), 0);
    }

    // A connection that does not prove itself in time is closed, pings or not, and so is one that
    // proved itself and then idles; a subscriber that receives is not idle.
    void unprovenAndIdleConnectionsAreClosed()
    {
        PellELimits limits;
        limits.authTimeoutMs = 300;
        limits.idleTimeoutMs = 300;
        PellESetLimits(limits);
        Service s;
        PellESetLimits(PellELimits());
        // On a busy machine a client may take longer than the short limits to prove itself, or
        // to subscribe after it did, and is closed for it, as it should be: it tries again.
        PellEClient subscriber;
        QTRY_VERIFY_WITH_TIMEOUT(subscriber.Connect("127.0.0.1", s.port) && subscriber.Subscribe("desk") == 0, 20000);
        RawPeer silent(s.port), pinging(s.port), dripping(s.port);
        // The ping is answered unless the time to prove itself ran out first.
        pinging.Send(JsonLine({{"op", "ping"}, {"seq", 1}}));
        const QJsonObject pong = pinging.Line();
        QVERIFY(pong.isEmpty() || pong.value("rc").toInt(-9) == 0);
        dripping.Send("{\"op\":\"pi");
        PellEClient idle;
        QTRY_VERIFY_WITH_TIMEOUT(idle.Connect("127.0.0.1", s.port), 20000);
        QVERIFY(silent.Closed());
        QVERIFY(pinging.Closed());
        QVERIFY(dripping.Closed());
        QTRY_VERIFY(!idle.Connected());
        QVERIFY(subscriber.Connected());
        QCOMPARE(subscriber.Call("ping").value("rc").toInt(-9), 0);
    }

    // The unfinished lines of all connections together are bounded: the connection whose line
    // would pass the bound is closed, the others' lines go on.
    void unfinishedLinesAreBoundInTotal()
    {
        PellELimits limits;
        limits.pendingLineBytes = 1024 * 1024;
        PellESetLimits(limits);
        Service s;
        PellESetLimits(PellELimits());
        RawPeer a(s.port), b(s.port);
        QCOMPARE(a.Prove(InstallationKey()).value("rc").toInt(-9), 0);
        QCOMPARE(b.Prove(InstallationKey()).value("rc").toInt(-9), 0);
        const QByteArray head = "{\"op\":\"ping\",\"seq\":9,\"pad\":\"" + QByteArray(700 * 1024, 'x');
        QVERIFY(a.Send(head));
        b.Send(head);
        // Which of the two the service read first is its own choice; the other one is closed.
        RawPeer* kept = nullptr;
        for (RawPeer* p : {&a, &b}) {
            p->Send("\"}\n");
            const QJsonObject reply = p->Line();
            if (reply.value("seq").toInt() == 9) {
                QVERIFY(!kept);
                kept = p;
            }
        }
        QVERIFY(kept);
        QVERIFY((kept == &a ? b : a).Closed());
    }

    // One subscriber stops reading: the store and the other subscriber go on with every event,
    // and the one that stopped is dropped once its queue is full.
    void aSubscriberThatDoesNotReadIsDropped()
    {
        PellELimits limits;
        limits.subscriberQueueBytes = 256 * 1024;
        PellESetLimits(limits);
        Service s;
        PellESetLimits(PellELimits());
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", s.port));
        QCOMPARE(Login(server, {Device(4, "yard", "127.0.0.9", 1)}).value("rc").toInt(-9), 0);
        EventLog got;
        PellEClient reading;
        QVERIFY(reading.Connect("127.0.0.1", s.port));
        reading.onEvent = [&](const QJsonObject& e) { got.Add(e); };
        QCOMPARE(reading.Subscribe("desk"), 0);
        RawPeer stalled(s.port, 4096);
        QCOMPARE(stalled.Prove(InstallationKey()).value("rc").toInt(-9), 0);
        stalled.Send(JsonLine({{"op", "subscribe"}, {"seq", 3}, {"client", "stalled"}}));
        QCOMPARE(stalled.Line().value("seq").toInt(), 3);

        // About 20 MiB of events (each padded to 4 KiB; the push carries what the raise gave): far
        // more than the queue and the sockets hold.
        const int total = 5000;
        const QString pad(4096, QLatin1Char('p'));
        for (int i = 0; i < total; ++i) {
            QJsonObject event = Raw(4, 0x2000001, 1, 513 + i % 8);
            event.insert("pad", pad);
            QVERIFY(server.Post("raise", {{"event", event}}));
            if (i % 500 == 499)
                QCOMPARE(server.Call("ping").value("rc").toInt(-9), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.Call("count").value("count").toInt(), total, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(got.Count(), total, 60000);
        QVERIFY(stalled.Closed(10000));
        QVERIFY(stalled.got.count("\"op\":\"event\"") < total);
    }
};

QTEST_GUILESS_MAIN(TestPellEService)
#include "tst_pelleservice.moc"
