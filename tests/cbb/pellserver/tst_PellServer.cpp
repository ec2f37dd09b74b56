// The management server hosted in this process on a free loopback port, reached by DornClient
// handles over their connection.
#include <PellServer/PellServer.h>

#include <DornClient/DornClient.h>
#include <DornClient/DornProtocol.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include "cbb/dornclient/NoticeRecorder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDomDocument>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char Password[] = "server-test-only1";

// Records the server's notices (code, log line) from its notice thread.
struct ServerNotices
{
    ServerNotices() : holder(this, &ServerNotices::On) {}
    static int On(void* context, unsigned code, void* p1, void*, void*)
    {
        auto* self = static_cast<ServerNotices*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.append(code);
        if (code == 1 && p1)
            self->lines.append(static_cast<CKelString*>(p1)->ToQString());
        return 0;
    }
    int Count(unsigned code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(codes.count(code));
    }
    QStringList Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    IKelCallback holder;
    std::mutex mutex;
    QVector<unsigned> codes;
    QStringList lines;
};

// A started server in its own data folder, on a port the system chose.
struct Server
{
    explicit Server(const QString& folder = QString(), const char* password = Password, bool autoCreate = true)
    {
        PellSetDataFolder((folder.isEmpty() ? dir.path() : folder).toUtf8().constData());
        PellSetDefaultPassword(password);
        PellSetAutoCreateSupperUser(autoCreate);
        h = PellCreateServer(0);
        started = h ? PellStartServer(h) : -1;
        PellSetDefaultPassword("");
    }
    ~Server()
    {
        if (h) {
            PellStopServer(h);
            PellReleaseServer(h);
        }
    }
    QByteArray Address() const { return QByteArray("127.0.0.1:") + QByteArray::number(PellServerPort(h)); }

    QTemporaryDir dir;
    PELL_HANDLE h = nullptr;
    int started = -1;
};

// A client handle on the server, logged in as admin unless told otherwise.
struct Client
{
    explicit Client(const Server& s, bool login = true)
    {
        rc = DornCreateServer(s.Address().constData(), &h);
        if (rc == DornResult::Ok && login)
            rc = DornUserLogin(h, "admin", Password, nullptr);
    }
    ~Client()
    {
        if (h)
            DornDeleteServer(h);
    }
    DORN_HANDLE h = nullptr;
    int rc = DornResult::Failed;
};

KelRefPtr<IVMSDataDEV> Device(const QString& name, const QString& ip)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(name);
    dev->SetAddress(ip);
    dev->SetIPPort(37777);
    return dev;
}

int Devices(DORN_HANDLE h)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    return DornBatchGetDev(h, list.Get());
}

} // namespace

class TestPellServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!PellCreateServer(0)); // not initialised yet
        QCOMPARE(PellInitialize(), 0);
        QCOMPARE(DornInitialize(), 0);
    }

    void startsOnFreePortOnly()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        PELL_HANDLE taken = PellCreateServer(other.serverPort());
        QVERIFY(taken);
        QVERIFY(PellStartServer(taken) < 0);
        QCOMPARE(PellServerPort(taken), -1);
        std::list<PellDTOClient> rows;
        QCOMPARE(PellOnlineClients(taken, rows), 0);
        QCOMPARE(PellReleaseServer(taken), 0);

        Server s;
        QCOMPARE(s.started, 0);
        QVERIFY(PellServerPort(s.h) > 0);
        // A second server on the same port is refused while the first listens.
        PELL_HANDLE second = PellCreateServer(quint16(PellServerPort(s.h)));
        QVERIFY(PellStartServer(second) < 0);
        PellReleaseServer(second);
        QCOMPARE(PellOnlineClients(nullptr, rows), 0);
        QCOMPARE(PellExportCertification(nullptr, "/tmp/x.xml"), -1);
    }

    void defaultPassword_data()
    {
        QTest::addColumn<bool>("autoCreate");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("adminMade");
        QTest::newRow("auto-create with a password") << true << QByteArray(Password) << true;
        QTest::newRow("auto-create without one") << true << QByteArray() << false;
        QTest::newRow("no auto-create") << false << QByteArray(Password) << false;
    }
    void defaultPassword()
    {
        QFETCH(bool, autoCreate);
        QFETCH(QByteArray, password);
        QFETCH(bool, adminMade);
        ServerNotices notices;
        Server s(QString(), password.constData(), autoCreate);
        QCOMPARE(s.started, 0);
        Client c(s, false);
        QCOMPARE(c.rc, int(DornResult::Ok));
        QCOMPARE(DornNeedsFirstAdmin(c.h), adminMade ? 0 : 1);
        if (adminMade)
            QCOMPARE(DornUserLogin(c.h, "admin", Password, nullptr), int(DornResult::Ok));
    }

    void sessionsAreListedAndNoticed()
    {
        Server s;
        ServerNotices notices;
        QCOMPARE(PellAttachServer(s.h, &notices.holder, &IKelCallback::OnSignal), 0);
        std::list<PellDTOClient> rows;
        {
            Client a(s);
            QCOMPARE(a.rc, int(DornResult::Ok));
            QTRY_COMPARE(notices.Count(2), 1);
            QCOMPARE(PellOnlineClients(s.h, rows), 1);
            QCOMPARE(rows.front().ip.ToQString(), QStringLiteral("127.0.0.1"));
            QCOMPARE(rows.front().account.ToQString(), QStringLiteral("admin"));
            QVERIFY(QDateTime::fromString(rows.front().loginTime.ToQString(), Qt::ISODate).isValid());
            // One login per connection: logging in again replaces the session, never adds one.
            QCOMPARE(DornUserLogin(a.h, "admin", Password, nullptr), int(DornResult::Ok));
            QTRY_COMPARE(notices.Count(2), 3);
            Client unlogged(s, false);
            QCOMPARE(PellOnlineClients(s.h, rows), 1);
            QCOMPARE(DornUserLogout(a.h, "admin", Password), int(DornResult::Ok));
            QTRY_COMPARE(notices.Count(2), 4);
            QCOMPARE(PellOnlineClients(s.h, rows), 0);
            QCOMPARE(DornUserLogin(a.h, "admin", Password, nullptr), int(DornResult::Ok));
            QTRY_COMPARE(notices.Count(2), 5);
        }
        // A connection that goes leaves the list.
        QTRY_COMPARE(notices.Count(2), 6);
        QCOMPARE(PellOnlineClients(s.h, rows), 0);
        QVERIFY(notices.Lines().join('\n').contains(QStringLiteral("logged in as admin")));
        for (const QString& line : notices.Lines())
            QVERIFY2(!line.contains(QLatin1String(Password)), qPrintable(line));
        QCOMPARE(PellDetachServer(s.h, &notices.holder, &IKelCallback::OnSignal), 0);
        const int before = notices.Count(2);
        {
            Client b(s);
        }
        QTest::qWait(200);
        QCOMPARE(notices.Count(2), before);
        QCOMPARE(PellDetachServer(s.h, &notices.holder, &IKelCallback::OnSignal), -1);
    }

    void changesReachEveryClient()
    {
        Server s;
        Client a(s), b(s);
        QCOMPARE(a.rc, int(DornResult::Ok));
        QCOMPARE(b.rc, int(DornResult::Ok));
        NoticeRecorder seen;
        QCOMPARE(DornAttachServer(b.h, &seen.holder), int(DornResult::Ok));
        QCOMPARE(DornSyncronizeData(b.h, -1, true), int(DornResult::Ok));
        QCOMPARE(Devices(b.h), 0);
        KelRefPtr<IVMSDataDEV> dev = Device(QStringLiteral("gate"), QStringLiteral("127.0.0.9"));
        QCOMPARE(DornCreateData(a.h, 1, dev.Get()), int(DornResult::Ok));
        QVERIFY(dev->GetID() != 0); // the id comes back into the caller's object
        const unsigned added = VMSNotice::Code(VMSCategory::Device, VMSNotice::Added);
        QTRY_VERIFY2(seen.Codes().contains(added), qPrintable(QString::number(seen.Codes().size()) + " " + QString::number(seen.Codes().value(0), 16)));
        for (const NoticeRecorder::Entry& e : seen.Entries()) {
            if (e.code == added)
                QCOMPARE(e.id, dev->GetID());
        }
        // b's own view of the store follows without a new synchronisation.
        QCOMPARE(Devices(b.h), 1);
        KelRefPtr<IVMSDataDEV> copy = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(b.h, dev->GetID(), copy.Get()), int(DornResult::Ok));
        QCOMPARE(copy->GetName(), QStringLiteral("gate"));
        DornAttachServer(b.h, nullptr);
    }

    void stoppedServerIsLostOnce()
    {
        DornSetHeartbeat(1000);
        auto s = std::make_unique<Server>();
        Client a(*s);
        QCOMPARE(a.rc, int(DornResult::Ok));
        NoticeRecorder seen;
        QCOMPARE(DornAttachServer(a.h, &seen.holder), int(DornResult::Ok));
        s.reset();
        const unsigned lost = VMSNotice::Code(VMSCategory::System, VMSNotice::ConnectionLost);
        QTRY_COMPARE(seen.Codes().count(lost), 1);
        QCOMPARE(Devices(a.h), int(DornResult::Failed));
        QTest::qWait(1500);
        QCOMPARE(seen.Codes().count(lost), 1);
        DornAttachServer(a.h, nullptr);
        DornSetHeartbeat(5000);
    }

    void badFrameClosesThatConnectionOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("huge length") << QByteArray("\xff\xff\xff\xff", 4);
        QTest::newRow("zero length") << QByteArray("\0\0\0\0", 4);
        QTest::newRow("no key exchange") << QByteArray("\0\0\0\x05hello", 9);
    }
    void badFrameClosesThatConnectionOnly()
    {
        QFETCH(QByteArray, bytes);
        Server s;
        Client good(s);
        QCOMPARE(good.rc, int(DornResult::Ok));
        QTcpSocket bad;
        bad.connectToHost(QHostAddress::LocalHost, quint16(PellServerPort(s.h)));
        QVERIFY(bad.waitForConnected(5000));
        bad.write(bytes);
        QVERIFY(bad.waitForBytesWritten(5000));
        QTRY_COMPARE_WITH_TIMEOUT(bad.state(), QAbstractSocket::UnconnectedState, 15000);
        QCOMPARE(Devices(good.h), 0);
    }

    // After the key exchange a peer that has not logged in may send small frames only: a frame
    // length above the limit closes its connection before anything is read or allocated.
    void largeFrameBeforeLoginClosesTheConnection()
    {
        Server s;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        in.sin_port = htons(quint16(PellServerPort(s.h)));
        QVERIFY(::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0);
        DornProtocol::Link link(fd);
        QVERIFY(link.HandshakeAsClient(5000));
        const quint32 length = htonl(DornProtocol::MaxFrameBeforeLogin + 1);
        QCOMPARE(::send(link.Descriptor(), &length, 4, MSG_NOSIGNAL), ssize_t(4));
        QJsonObject answer;
        QCOMPARE(link.Receive(&answer, 15000), -1);
    }

    // A list whose elements come in a form the server does not read is refused as a bad
    // argument before the call runs; the connection goes on.
    void unreadableListIsABadArgument_data()
    {
        QTest::addColumn<QByteArray>("packed");
        QTest::newRow("later version") << QByteArray("DWB\x02\0\0\0\0", 8);
        QTest::newRow("no list form") << QByteArray("[{\"t\":513}]");
        QTest::newRow("count beyond the bytes") << QByteArray("DWB\x01\xff\xff\xff\x7f", 8);
    }
    void unreadableListIsABadArgument()
    {
        QFETCH(QByteArray, packed);
        Server s;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        in.sin_port = htons(quint16(PellServerPort(s.h)));
        QVERIFY(::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0);
        DornProtocol::Link link(fd);
        QVERIFY(link.HandshakeAsClient(5000));
        const QJsonObject list{{"t", VMSType::List}, {"i", 0}, {"b", QString::fromLatin1(packed.toBase64())}};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a list from the connection was refused"));
        QVERIFY(link.Send(QJsonObject{{"id", 1}, {"call", "DornCreateData"}, {"args", QJsonArray{1, list}}}));
        QJsonObject answer;
        QCOMPARE(link.Receive(&answer, 15000), 1);
        QCOMPARE(answer.value("id").toInt(), 1);
        QCOMPARE(answer.value("rc").toInt(), int(DornResult::BadArgument));
        QVERIFY(link.Send(QJsonObject{{"id", 2}, {"call", "DornNeedsFirstAdmin"}, {"args", QJsonArray{}}}));
        QCOMPARE(link.Receive(&answer, 15000), 1);
        QCOMPARE(answer.value("id").toInt(), 2);
        QCOMPARE(answer.value("rc").toInt(), 0);
    }

    // A server in this user's data folder leaves its key and port for the clients of this
    // machine, and proves the key in each key exchange: a client takes no other server there.
    void clientsHoldTheServerToItsKey()
    {
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/SightServer");
        const QString pinPath = home + QStringLiteral("/server.pin");
        auto readPin = [&] {
            QFile f(pinPath);
            return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
        };
        auto writePin = [&](QJsonObject pin, int port) {
            pin.insert("port", port);
            QFile f(pinPath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(pin).toJson());
        };
        QString key;
        {
            auto real = std::make_unique<Server>(home);
            QCOMPARE(real->started, 0);
            const QJsonObject pin = readPin();
            QCOMPARE(pin.value("port").toInt(), PellServerPort(real->h));
            key = pin.value("key").toString();
            QCOMPARE(QByteArray::fromBase64(key.toLatin1()).size(), 32);
            QCOMPARE(QFile(pinPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
            Client mine(*real);
            QCOMPARE(mine.rc, int(DornResult::Ok));

            // Another server, on a port the pin does not name, is taken as before.
            Server other;
            Client plain(other);
            QCOMPARE(plain.rc, int(DornResult::Ok));
            // Named there, it cannot prove the kept key.
            writePin(pin, PellServerPort(other.h));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("did not prove the key"));
            Client fooled(other, false);
            QCOMPARE(fooled.rc, int(DornResult::StoreError));

            // Nor can a peer that names no key at all.
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in in{};
            in.sin_family = AF_INET;
            in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 && ::listen(fd, 1) == 0);
            socklen_t length = sizeof in;
            QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length) == 0);
            std::thread peer([fd] {
                const int conn = ::accept(fd, nullptr, nullptr);
                DornProtocol::Link link(conn);
                link.HandshakeAsServer(5000);
                QJsonObject ignored;
                link.Receive(&ignored, 5000);
            });
            writePin(pin, ntohs(in.sin_port));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("did not prove the key"));
            DORN_HANDLE h = nullptr;
            const QByteArray address = "127.0.0.1:" + QByteArray::number(ntohs(in.sin_port));
            QCOMPARE(DornCreateServer(address.constData(), &h), int(DornResult::StoreError));
            QVERIFY(!h);
            peer.join();
            ::close(fd);
        }
        // The key stays the server's across starts; the pin follows its port.
        Server again(home);
        QCOMPARE(again.started, 0);
        QCOMPARE(readPin().value("key").toString(), key);
        QCOMPARE(readPin().value("port").toInt(), PellServerPort(again.h));
        Client mine(again);
        QCOMPARE(mine.rc, int(DornResult::Ok));
    }

    void pairingFileKeepsItsIdentity()
    {
        QTemporaryDir folder;
        QString id, key;
        for (int round = 0; round < 2; ++round) {
            Server s(folder.path());
            const QString path = s.dir.filePath(QStringLiteral("pairing.xml"));
            QCOMPARE(PellExportCertification(s.h, QFile::encodeName(path).constData()), 0);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
            QDomDocument doc;
            QVERIFY(doc.setContent(&file));
            const QDomElement root = doc.documentElement();
            QCOMPARE(root.firstChildElement(QStringLiteral("Address")).text(), QStringLiteral("127.0.0.1"));
            QCOMPARE(root.firstChildElement(QStringLiteral("Port")).text().toInt(), PellServerPort(s.h));
            const QString thisId = root.firstChildElement(QStringLiteral("ServerId")).text();
            const QString thisKey = root.firstChildElement(QStringLiteral("PairingKey")).text();
            QCOMPARE(QByteArray::fromBase64(thisKey.toLatin1()).size(), 32);
            if (round == 1) {
                QCOMPARE(thisId, id);
                QCOMPARE(thisKey, key);
            }
            id = thisId;
            key = thisKey;
            // The key is kept sealed, not as written into the file.
            QFile kept(QDir(folder.path()).filePath(QStringLiteral("pairing.ini")));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QVERIFY(!kept.readAll().contains(thisKey.toLatin1()));
        }
    }

    void firstStartTakesOverTheFormerStore()
    {
        const QString former = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/SightClient/server/dorn.db");
        {
            DORN_HANDLE old = nullptr;
            QCOMPARE(DornCreateServer(former.toUtf8().constData(), &old), int(DornResult::Ok));
            QCOMPARE(DornCreateFirstAdmin(old, Password), int(DornResult::Ok));
            QCOMPARE(DornUserLogin(old, "admin", Password, nullptr), int(DornResult::Ok));
            KelRefPtr<IVMSDataDEV> dev = Device(QStringLiteral("kept"), QStringLiteral("127.0.0.7"));
            dev->SetPwd(QStringLiteral("device-secret"));
            QCOMPARE(DornCreateData(old, 1, dev.Get()), int(DornResult::Ok));
            DornDeleteServer(old);
        }
        QVERIFY(QFile::exists(former));
        QTemporaryDir folder;
        Server s(folder.path(), "");
        QCOMPARE(s.started, 0);
        QVERIFY(!QFile::exists(former));
        QVERIFY(!QFile::exists(former + QStringLiteral(".key")));
        Client c(s);
        QCOMPARE(c.rc, int(DornResult::Ok));
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornBatchGetDev(c.h, list.Get()), 1);
        auto* dev = static_cast<IVMSDataDEV*>(list->GetDataByIndex(0));
        QCOMPARE(dev->GetName(), QStringLiteral("kept"));
        // Its sealed credentials still open: the key moved with the store.
        QCOMPARE(dev->GetPwd(), QStringLiteral("device-secret"));
    }

    // The [Store] group of the server's settings file: none keeps the store in the data
    // folder; one that names no usable store stops the start, with a log line, and opens nothing.
    void storeSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("starts");
        QTest::newRow("no settings file") << QByteArray() << true;
        QTest::newRow("no store group") << QByteArray("[PgConfigData]\nport=8088\n") << true;
        QTest::newRow("SQLite named") << QByteArray("[Store]\ndriver=QSQLITE\n") << true;
        QTest::newRow("unknown driver") << QByteArray("[Store]\ndriver=QODBC\n") << false;
        QTest::newRow("database server without database") << QByteArray("[Store]\ndriver=QPSQL\nhost=127.0.0.1\n") << false;
    }
    void storeSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, starts);
        QTemporaryDir settingsDir;
        const QString settings = settingsDir.filePath(QStringLiteral("SightServer.ini"));
        if (!ini.isEmpty()) {
            QFile f(settings);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        PellSetStoreSettings(settings.toLocal8Bit().constData());
        QTemporaryDir data;
        {
            Server s(data.path());
            PellSetStoreSettings(nullptr);
            QCOMPARE(s.started >= 0, starts);
            QCOMPARE(QFile::exists(data.filePath(QStringLiteral("dorn.db"))), starts);
            if (starts) {
                Client c(s);
                QCOMPARE(c.rc, int(DornResult::Ok));
            }
        }
    }

    void cleanupTestCase() { PellInvalidate(); }
};

QTEST_MAIN(TestPellServer)
#include "tst_PellServer.moc"
