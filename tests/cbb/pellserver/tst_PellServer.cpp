// The management server hosted in this process on a free loopback port, reached by DornClient
// handles over their connection.
#include <PellServer/PellServer.h>

#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <test/PellServerTest.h>
#include <test/DornTestStore.h>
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
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>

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

// Stops this whole process for ms (every thread, the server's in it too), as a machine that is
// suspended or far too busy does, and returns once it runs again.
bool HoldThisProcess(int ms)
{
    QProcess stopper;
    stopper.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("kill -STOP $0 && sleep $1 && kill -CONT $0"),
                   QString::number(QCoreApplication::applicationPid()), QString::number(ms / 1000.0)});
    return stopper.waitForFinished(60000) && stopper.exitStatus() == QProcess::NormalExit && stopper.exitCode() == 0;
}


// A connection of the wire protocol made by hand, from a source address of loopback (a peer
// of another machine, as the server sees it), past the key exchange unless told otherwise.
std::unique_ptr<DornProtocol::Link> RawLink(int port, const char* source = "127.0.0.1", bool exchange = true)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(quint16(port));
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    auto link = std::make_unique<DornProtocol::Link>(fd);
    if (exchange && !link->HandshakeAsClient(5000))
        return nullptr;
    return link;
}

// One call and its answer (notices skipped); {"closed": true} when the server closed instead.
QJsonObject CallOn(DornProtocol::Link& link, const QString& name, const QJsonArray& args = QJsonArray())
{
    static int id = 0;
    const int mine = ++id;
    if (!link.Send(QJsonObject{{"id", mine}, {"call", name}, {"args", args}}))
        return QJsonObject{{"closed", true}};
    for (;;) {
        QJsonObject answer;
        if (link.Receive(&answer, 20000) != 1)
            return QJsonObject{{"closed", true}};
        if (answer.value("id").toInt() == mine)
            return answer;
    }
}

QJsonArray LoginArgs(const char* password)
{
    return QJsonArray{"admin", password, false};
}

// What this process holds: descriptors, threads, resident memory (kB).
int ProcCount(const char* folder)
{
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}
int Descriptors() { return ProcCount("/proc/self/fd"); }
int Threads() { return ProcCount("/proc/self/task"); }
qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Plain sockets that connect and then say nothing, from the addresses 127.0.0.first on.
struct Silent
{
    ~Silent() { CloseAll(); }
    void Open(int port, int count, int addresses, int first = 2)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + quint32(first + i % addresses));
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(quint16(port));
            if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
                fds.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
    }
    // Until the server has answered each (its hello) or closed it.
    bool AllHeard(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        for (size_t i = heard; i < fds.size(); ++i) {
            pollfd p{fds[i], POLLIN, 0};
            if (::poll(&p, 1, int(qMax<qint64>(0, ms - timer.elapsed()))) != 1)
                return false;
            heard = i + 1;
        }
        return true;
    }
    void CloseAll()
    {
        for (int fd : fds)
            ::close(fd);
        fds.clear();
        heard = 0;
    }
    std::vector<int> fds;
    size_t heard = 0;
};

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
        // Shorter than the default, so that a second loss would be told within the wait below;
        // the stopped server itself is seen at once (its connection closes).
        DornSetHeartbeat(3000);
        struct Heartbeat
        {
            ~Heartbeat() { DornSetHeartbeat(DornProtocol::DefaultHeartbeatMs); }
        } back;
        auto s = std::make_unique<Server>();
        // On a machine starved for a whole heartbeat a login's connection is lost, as it should
        // be: the client logs in again, as the console does.
        std::unique_ptr<Client> client;
        for (int i = 0; i < 10 && (!client || client->rc != DornResult::Ok); ++i)
            client = std::make_unique<Client>(*s);
        Client& a = *client;
        QCOMPARE(a.rc, int(DornResult::Ok));
        NoticeRecorder seen;
        QCOMPARE(DornAttachServer(a.h, &seen.holder), int(DornResult::Ok));
        s.reset();
        const unsigned lost = VMSNotice::Code(VMSCategory::System, VMSNotice::ConnectionLost);
        QTRY_COMPARE_WITH_TIMEOUT(seen.Codes().count(lost), 1, 20000);
        QCOMPARE(Devices(a.h), int(DornResult::Failed));
        QTest::qWait(3500);
        QCOMPARE(seen.Codes().count(lost), 1);
        DornAttachServer(a.h, nullptr);
    }

    // Time in which this process did not run is nobody's silence: a client held past its
    // heartbeat keeps its connection, and a login begun before the server was held past its
    // login time goes on.
    void heldProcessKeepsItsConnections_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("session past its heartbeat") << true;
        QTest::newRow("login past its login time") << false;
    }
    void heldProcessKeepsItsConnections()
    {
        QFETCH(bool, loggedIn);
        QTemporaryDir settingsDir;
        const QString settings = settingsDir.filePath(QStringLiteral("SightServer.ini"));
        {
            QSettings ini(settings, QSettings::IniFormat);
            ini.setValue("Server/LoginTimeoutMs", 3000);
        }
        PellSetStoreSettings(settings.toLocal8Bit().constData());
        Server s;
        PellSetStoreSettings(nullptr);
        QCOMPARE(s.started, 0);
        // The session's case holds the client past its heartbeat (the product's, which a login
        // under the sanitizers on a busy machine stays within); the login's case holds the door
        // past its login time, under a heartbeat that outlasts the hold.
        DornSetHeartbeat(loggedIn ? 5000 : 60000);
        auto heartbeat = qScopeGuard([] { DornSetHeartbeat(5000); });
        Client a(s, loggedIn);
        QCOMPARE(a.rc, int(DornResult::Ok));
        NoticeRecorder seen;
        if (loggedIn)
            QCOMPARE(DornAttachServer(a.h, &seen.holder), int(DornResult::Ok));
        QVERIFY(HoldThisProcess(loggedIn ? 7000 : 5000));
        if (!loggedIn) {
            QCOMPARE(DornUserLogin(a.h, "admin", Password, nullptr), int(DornResult::Ok));
            QCOMPARE(DornAttachServer(a.h, &seen.holder), int(DornResult::Ok));
        }
        auto detach = qScopeGuard([&] { DornAttachServer(a.h, nullptr); });
        QCOMPARE(Devices(a.h), 0);
        const unsigned lost = VMSNotice::Code(VMSCategory::System, VMSNotice::ConnectionLost);
        QCOMPARE(seen.Codes().count(lost), 0);
        std::list<PellDTOClient> rows;
        QCOMPARE(PellOnlineClients(s.h, rows), 1);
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
        auto raw = RawLink(PellServerPort(s.h));
        QVERIFY(raw);
        DornProtocol::Link& link = *raw;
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
        auto raw = RawLink(PellServerPort(s.h));
        QVERIFY(raw);
        DornProtocol::Link& link = *raw;
        QCOMPARE(CallOn(link, "DornUserLogin", LoginArgs(Password)).value("rc").toInt(), int(DornResult::Ok));
        const QJsonObject list{{"t", VMSType::List}, {"i", 0}, {"b", QString::fromLatin1(packed.toBase64())}};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a list from the connection was refused"));
        QCOMPARE(CallOn(link, "DornCreateData", QJsonArray{1, list}).value("rc").toInt(), int(DornResult::BadArgument));
        QCOMPARE(CallOn(link, "DornNeedsFirstAdmin").value("rc").toInt(), 0);
    }

    // A reply's lists travel as byte blocks beside its message, and the client's lists take
    // them.
    void replyListsTravelBesideTheirMessage()
    {
        Server s;
        Client a(s);
        QCOMPARE(a.rc, int(DornResult::Ok));
        auto made = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = 0; i < 3; ++i)
            made->Add(Device(QStringLiteral("gate %1").arg(i), QStringLiteral("127.0.0.%1").arg(20 + i)).Get());
        QCOMPARE(DornCreateData(a.h, 1, made.Get()), int(DornResult::Ok));

        auto raw = RawLink(PellServerPort(s.h));
        QVERIFY(raw);
        DornProtocol::Link& link = *raw;
        QCOMPARE(CallOn(link, "DornUserLogin", LoginArgs(Password)).value("rc").toInt(), int(DornResult::Ok));
        const QJsonObject empty{{"t", VMSType::List}, {"i", 0}, {"items", QJsonArray()}};
        QVERIFY(link.Send(QJsonObject{{"id", 7}, {"call", "DornBatchGetDev"}, {"args", QJsonArray{empty}}}));
        QJsonObject answer;
        QVector<QByteArray> blocks;
        do
            QCOMPARE(link.Receive(&answer, 20000, &blocks), 1);
        while (answer.value("id").toInt() != 7);
        const QJsonObject list = answer.value("out").toArray().at(0).toObject();
        QCOMPARE(list.value("k").toInt(-1), 0);
        QVERIFY(!list.contains("b"));
        QCOMPARE(blocks.size(), 1);
        QVERIFY(blocks.at(0).startsWith(QByteArray("DWB\x01", 4)));

        auto got = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornBatchGetDev(a.h, got.Get()), 3);
        QCOMPARE(got->GetCount(), 3);
        QStringList names;
        for (IVMSData* d : got->GetTable())
            names << static_cast<IVMSDataDEV*>(d)->GetName() + QLatin1Char('@') + static_cast<IVMSDataDEV*>(d)->GetAddress();
        names.sort();
        QCOMPARE(names, QStringList({"gate 0@127.0.0.20", "gate 1@127.0.0.21", "gate 2@127.0.0.22"}));
    }

    // A message and its blocks arrive as sent (an empty block, one that begins like JSON); a
    // reader that takes no blocks refuses a frame that carries some.
    void blocksFrameArrivesWhole()
    {
        int fds[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        DornProtocol::Link server(fds[0]), client(fds[1]);
        bool served = false;
        std::thread side([&] { served = server.HandshakeAsServer(5000); });
        const bool exchanged = client.HandshakeAsClient(5000);
        side.join();
        QVERIFY(served && exchanged);
        const QVector<QByteArray> sent{QByteArray("{not json", 9), QByteArray(), QByteArray(70000, '\x01')};
        QVERIFY(server.Send(QJsonObject{{"id", 1}, {"out", QJsonArray{QJsonObject{{"k", 2}}}}}, sent));
        QJsonObject message;
        QVector<QByteArray> blocks{QByteArray("stale")};
        QCOMPARE(client.Receive(&message, 5000, &blocks), 1);
        QCOMPARE(message.value("id").toInt(), 1);
        QCOMPARE(blocks, sent);
        // Without blocks the frame is JSON alone, read by either reader.
        QVERIFY(server.Send(QJsonObject{{"id", 2}}, QVector<QByteArray>()));
        QCOMPARE(client.Receive(&message, 5000), 1);
        QCOMPARE(message.value("id").toInt(), 2);
        QVERIFY(server.Send(QJsonObject{{"id", 3}}, sent));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("blocks are malformed or not expected"));
        QCOMPARE(client.Receive(&message, 5000), -1);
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

    // Every request kind of the call table, from a connection that has not logged in: refused
    // with NotLoggedIn and nothing else (no "out"), and the connection stays as it was. Only the
    // logins and the first-account calls of an empty store run before a login.
    void callsBeforeLoginAreRefused_data()
    {
        QTest::addColumn<QString>("call");
        const QStringList beforeLogin{"DornUserLogin", "DornUserLoginToken", "DornNeedsFirstAdmin", "DornCreateFirstAdmin"};
        QStringList calls = PellTestCallNames() + QStringList{"DornEVTAttach", "DornEVTDetach"};
        calls.sort();
        for (const QString& call : calls)
            if (!beforeLogin.contains(call))
                QTest::newRow(qPrintable(call)) << call;
        QVERIFY(calls.contains("DornEQueryEvents2"));
        QVERIFY(!calls.contains("DornSetDeviceLimit"));
        QVERIFY(!calls.contains("DornSetEventServerDeviceLimit"));
    }
    void callsBeforeLoginAreRefused()
    {
        QFETCH(QString, call);
        if (!m_refusing) {
            m_refusing = std::make_unique<Server>();
            Client owner(*m_refusing);
            QCOMPARE(owner.rc, int(DornResult::Ok));
            KelRefPtr<IVMSDataDEV> dev = Device(QStringLiteral("gate"), QStringLiteral("127.0.0.9"));
            dev->SetPwd(QStringLiteral("device-secret"));
            QCOMPARE(DornCreateData(owner.h, 1, dev.Get()), int(DornResult::Ok));
        }
        auto link = RawLink(PellServerPort(m_refusing->h));
        QVERIFY(link);
        // Arguments as a real client sends them do not matter: the refusal comes first.
        const QJsonObject answer = CallOn(*link, call, QJsonArray{1, 1, 1, 1, 1});
        QCOMPARE(answer.value("rc").toInt(), int(DornResult::NotLoggedIn));
        QStringList keys = answer.keys();
        keys.sort();
        QCOMPARE(keys, QStringList({"id", "rc"}));
        QCOMPARE(CallOn(*link, "DornNeedsFirstAdmin").value("rc").toInt(), 0);
    }

    // The proof of the peer: a frame not sealed with the link key closes the connection; a
    // wrong password is refused, holds nothing open and leaves the peer unserved; the right
    // one is served.
    void proofDecidesWhatIsServed_data()
    {
        QTest::addColumn<int>("proof");
        QTest::newRow("wrong key") << 0;
        QTest::newRow("wrong password") << 1;
        QTest::newRow("right password") << 2;
    }
    void proofDecidesWhatIsServed()
    {
        QFETCH(int, proof);
        Server s;
        auto link = RawLink(PellServerPort(s.h));
        QVERIFY(link);
        if (proof == 0) {
            QByteArray frame("\0\0\0\x40", 4);
            frame += QByteArray(64, 'k');
            QCOMPARE(::send(link->Descriptor(), frame.constData(), size_t(frame.size()), MSG_NOSIGNAL), ssize_t(frame.size()));
            QJsonObject answer;
            QCOMPARE(link->Receive(&answer, 15000), -1);
            return;
        }
        const QJsonObject login = CallOn(*link, "DornUserLogin", LoginArgs(proof == 2 ? Password : "not-the-password"));
        QCOMPARE(login.value("rc").toInt(), proof == 2 ? int(DornResult::Ok) : int(DornResult::WrongPassword));
        QCOMPARE(login.contains("out"), proof == 2);
        std::list<PellDTOClient> rows;
        QCOMPARE(PellOnlineClients(s.h, rows), proof == 2 ? 1 : 0);
        const QJsonObject count = CallOn(*link, "DornEEventCount");
        QCOMPARE(count.value("rc").toInt() >= 0, proof == 2);
        QCOMPARE(CallOn(*link, "DornGetDeviceLimit").value("rc").toInt(),
                 proof == 2 ? int(DornDefaultDeviceLimit) : int(DornResult::NotLoggedIn));
    }

    // The same through the client library: nothing is read or written for a handle without a
    // login, and the device limits stay the server's own settings whatever a peer calls.
    void clientLibraryNeedsALogin()
    {
        Server s;
        Client c(s, false);
        QCOMPARE(c.rc, int(DornResult::Ok));
        DORN_EVT_HANDLE events = DornEVTGetHandle(c.h);
        QCOMPARE(DornEEventCount(events), int(DornResult::NotLoggedIn));
        QCOMPARE(DornEStartDeviceEvents(events), int(DornResult::NotLoggedIn));
        auto forged = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        forged->GetValue().logType = 1;
        forged->GetValue().module = 77;
        forged->GetValue().operation = 7;
        QCOMPARE(DornWriteLog(c.h, forged.Get()), int(DornResult::NotLoggedIn));
        QCOMPARE(DornSetDeviceLimit(c.h, 998990), int(DornResult::NoRight));
        QCOMPARE(DornSetEventServerDeviceLimit(c.h, 998990), int(DornResult::NoRight));
        QCOMPARE(DornUserLogin(c.h, "admin", Password, nullptr), int(DornResult::Ok));
        QCOMPARE(DornGetDeviceLimit(c.h), int(DornDefaultDeviceLimit));
        QCOMPARE(DornSetDeviceLimit(c.h, 998990), int(DornResult::NoRight));
        QCOMPARE(DornGetDeviceLimit(c.h), int(DornDefaultDeviceLimit));
        auto logs = DornTestLogs(c.h, 77);
        QVERIFY(logs);
        QCOMPARE(logs->GetCount(), 0);
        // The server's own setting reaches the sessions it holds.
        QCOMPARE(PellTestSetDeviceLimits(s.h, 50, 10), 0);
        QCOMPARE(DornGetDeviceLimit(c.h), 50);
    }

    // Peers that connect and never log in hold a descriptor each at most, no thread and no
    // store handle, within the server's caps (256 connections, 64 of one address); one of
    // another address still logs in amid them, and once they are gone the server holds what
    // it held before.
    void silentPeersStayWithinTheCaps()
    {
        const int flood = DornTest::StoresOnServer() ? 450 : 1000;
        Server s;
        const int port = PellServerPort(s.h);
        {
            // The first session's threads and store files are there before the count starts.
            Client warm(s);
            QCOMPARE(warm.rc, int(DornResult::Ok));
        }
        std::list<PellDTOClient> rows;
        QTRY_COMPARE(PellOnlineClients(s.h, rows), 0);
        const int fds0 = Descriptors(), threads0 = Threads();
        const qint64 rss0 = ResidentKb();
        Silent silent;
        silent.Open(port, flood / 2, 10);
        QVERIFY(silent.AllHeard(20000));
        auto owner = std::make_unique<Client>(s);
        QCOMPARE(owner->rc, int(DornResult::Ok));
        silent.Open(port, flood - flood / 2, 10);
        QVERIFY(silent.AllHeard(20000));
        QCOMPARE(int(silent.fds.size()), flood);
        const int serverFds = Descriptors() - int(silent.fds.size()) - fds0;
        const int threads = Threads() - threads0;
        const qint64 rssMb = (ResidentKb() - rss0) / 1024;
        qInfo("%d silent peers: +%d descriptors of the server, +%d threads, +%lld MB (a session included)", flood,
              serverFds, threads, rssMb);
        QVERIFY2(serverFds <= 256 + 24, qPrintable(QString::number(serverFds)));
        QVERIFY2(threads <= 12, qPrintable(QString::number(threads)));
        QVERIFY2(rssMb < 48, qPrintable(QString::number(rssMb)));
        QCOMPARE(Devices(owner->h), 0);
        silent.CloseAll();
        owner.reset();
        // A login worker keeps its connection to the log store of the last session it logged in
        // until its next login (three descriptors of SQLite's files, or one to a database
        // server): a few per worker, whatever the number of peers.
        const int workerFiles = 4 * 3;
        QTRY_VERIFY2_WITH_TIMEOUT(Descriptors() <= fds0 + workerFiles && Threads() <= threads0,
                                  qPrintable(QStringLiteral("%1 descriptors (%2 before), %3 threads (%4 before)")
                                                 .arg(Descriptors()).arg(fds0).arg(Threads()).arg(threads0)),
                                  15000);
    }

    // The login time runs from the accept to the end of the login, whatever the peer does
    // meanwhile: silent before or after the key exchange, or stuck inside a frame.
    void loginTimeClosesTheConnection_data()
    {
        QTest::addColumn<int>("stage");
        QTest::newRow("silent before the key exchange") << 0;
        QTest::newRow("silent after it") << 1;
        QTest::newRow("half a frame") << 2;
        QTest::newRow("pings only") << 3;
    }
    void loginTimeClosesTheConnection()
    {
        QFETCH(int, stage);
        QTemporaryDir settingsDir;
        const QString settings = settingsDir.filePath(QStringLiteral("SightServer.ini"));
        {
            QSettings ini(settings, QSettings::IniFormat);
            ini.setValue("Server/LoginTimeoutMs", 600);
        }
        PellSetStoreSettings(settings.toLocal8Bit().constData());
        Server s;
        PellSetStoreSettings(nullptr);
        QCOMPARE(s.started, 0);
        auto link = RawLink(PellServerPort(s.h), "127.0.0.1", stage > 0);
        QVERIFY(link);
        if (stage == 2)
            QCOMPARE(::send(link->Descriptor(), "\0\0", 2, MSG_NOSIGNAL), ssize_t(2));
        QElapsedTimer timer;
        timer.start();
        bool closed = false;
        while (!closed && timer.elapsed() < 5000) {
            if (stage == 3)
                link->Send(QJsonObject{{"ping", 1}});
            pollfd p{link->Descriptor(), POLLIN, 0};
            char byte[256];
            // What the server sends (its hello, pongs) is read away; the end is a read of 0.
            closed = ::poll(&p, 1, 1000) == 1 && ::recv(link->Descriptor(), byte, sizeof byte, 0) <= 0;
        }
        QVERIFY2(closed, qPrintable(QString::number(timer.elapsed())));
    }

    // Failed logins count per account and source: a stranger's five wrong passwords lock the
    // account for the stranger only, and the owner logs in from another source even while the
    // stranger's next try waits out its growing delay.
    void strangerCannotLockTheOwnerOut()
    {
        Server s;
        const int port = PellServerPort(s.h);
        auto stranger = RawLink(port, "127.0.0.2");
        QVERIFY(stranger);
        for (int i = 0; i < int(DornLockout::DefaultMaxFailures); ++i)
            QCOMPARE(CallOn(*stranger, "DornUserLogin", LoginArgs("guess")).value("rc").toInt(), int(DornResult::WrongPassword));
        // Locked for the stranger's source, even with the right password; that try waits first.
        QVERIFY(stranger->Send(QJsonObject{{"id", 99}, {"call", "DornUserLogin"}, {"args", LoginArgs(Password)}}));
        Client owner(s);
        QCOMPARE(owner.rc, int(DornResult::Ok));
        QJsonObject answer;
        QCOMPARE(stranger->Receive(&answer, 20000), 1);
        QCOMPARE(answer.value("id").toInt(), 99);
        QCOMPARE(answer.value("rc").toInt(), int(DornResult::Locked));
        std::list<PellDTOClient> rows;
        QCOMPARE(PellOnlineClients(s.h, rows), 1);
    }

    void cleanupTestCase()
    {
        m_refusing.reset();
        PellInvalidate();
    }

private:
    std::unique_ptr<Server> m_refusing;
};

QTEST_MAIN(TestPellServer)
#include "tst_PellServer.moc"
