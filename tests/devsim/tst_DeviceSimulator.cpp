// The device simulator and its protocol: world files, framing refusals, sessions, time-outs,
// control commands, events, HTTP authentication and the cloud relay.
#include <DeviceSimulator.h>
#include <DevSimPorts.h>
#include <KelConfig/KelConfig.h>
#include <KelCore/KelDevice.h>
#include <KelCore/VeskProtocol.h>
#include <KelNetCGI/KelNetCGI.h>
#include <test/DeviceWorldTest.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString Password = QStringLiteral("sim-pass-7");
constexpr int WaitMs = 10000;

KelWorldDevice Device(const QString& name, int channels = 2)
{
    KelWorldDevice d;
    d.name = name;
    d.port = DeviceWorldTest::FreePort();
    d.password = Password;
    d.mac = QStringLiteral("02:00:00:aa:00:%1").arg(d.port % 256, 2, 16, QLatin1Char('0'));
    d.cloudId = QStringLiteral("CL%1").arg(d.port);
    for (int i = 0; i < channels; ++i)
        d.channels.append(KelWorldChannel{QStringLiteral("ch %1").arg(i + 1), {}, i == 0});
    d.disks = {{QStringLiteral("HDD1"), 2048, 1024, false, 0}};
    d.onlineUsers = {{QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("WEB"), 1700000000u}};
    return d;
}

// The time-out of the silent-device cases.
constexpr int SilentTimeoutMs = 300;

// A call that gave up after timeoutMs: not early (a few ms for the clocks' rounding), and far
// sooner than the 3 s and 5 s defaults or a hang would end it, with seconds to spare for a
// loaded machine.
void VerifyTimedOut(qint64 elapsedMs, int timeoutMs)
{
    QVERIFY2(elapsedMs >= timeoutMs - 5, qPrintable(QStringLiteral("gave up after %1 ms").arg(elapsedMs)));
    QVERIFY2(elapsedMs < timeoutMs + 2500, qPrintable(QStringLiteral("took %1 ms").arg(elapsedMs)));
}

QByteArray Url(const KelWorldDevice& d)
{
    return "vesk://127.0.0.1:" + QByteArray::number(d.port);
}

// A hand-made client that speaks the frames itself and keeps every byte it sent and received.
class RawClient
{
public:
    bool Connect(int port)
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        return socket.waitForConnected(WaitMs);
    }
    void SendRaw(const QByteArray& bytes)
    {
        sent += bytes;
        socket.write(bytes);
        socket.waitForBytesWritten(WaitMs);
    }
    void Send(quint16 kind, const QJsonObject& body) { SendRaw(Vesk::EncodeFrame(kind, ++tag, body)); }
    // The next frame; false when the connection closed or nothing came.
    bool Read(quint16* kind, QJsonObject* body)
    {
        QElapsedTimer clock;
        clock.start();
        while (buffer.size() < Vesk::HeaderSize || buffer.size() < Vesk::HeaderSize + FrameBody()) {
            if (clock.elapsed() > WaitMs)
                return false;
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(200) &&
                socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
                return false;
            const QByteArray got = socket.readAll();
            received += got;
            buffer += got;
        }
        quint32 length = 0;
        quint16 gotTag = 0;
        Vesk::DecodeHeader(buffer.constData(), &length, kind, &gotTag);
        const bool ok = Vesk::DecodeBody(buffer.mid(Vesk::HeaderSize, int(length) - 4), body);
        buffer.remove(0, Vesk::HeaderSize + int(length) - 4);
        return ok;
    }
    bool Login(const QString& user, const QString& password, QJsonObject* answer)
    {
        quint16 kind = 0;
        QJsonObject hello;
        Send(Vesk::Hello, QJsonObject{{QStringLiteral("version"), 1}});
        if (!Read(&kind, &hello))
            return false;
        const QByteArray nonce = hello.value(QLatin1String("nonce")).toString().toLatin1();
        const QByteArray cnonce = Vesk::RandomHex(16);
        Send(Vesk::Login, QJsonObject{{QStringLiteral("user"), user},
                                      {QStringLiteral("key"), false},
                                      {QStringLiteral("cnonce"), QString::fromLatin1(cnonce)},
                                      {QStringLiteral("proof"), QString::fromLatin1(Vesk::LoginProof(
                                                                     password.toUtf8(), nonce, cnonce, user.toUtf8()))}});
        return Read(&kind, answer) && answer->value(QLatin1String("code")).toInt(-100) == 0;
    }
    // True when the simulator closed the connection.
    bool ClosedByPeer()
    {
        QElapsedTimer clock;
        clock.start();
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < WaitMs) {
            socket.waitForReadyRead(100);
            received += socket.readAll();
        }
        return socket.state() != QAbstractSocket::ConnectedState;
    }
    QTcpSocket socket;
    QByteArray sent, received, buffer;
    quint16 tag = 0;

private:
    int FrameBody() const
    {
        return buffer.size() < Vesk::HeaderSize ? 0 : int(qFromBigEndian<quint32>(buffer.constData())) - 4;
    }
};

QByteArray Header(quint32 length, quint16 kind)
{
    QByteArray h(Vesk::HeaderSize, Qt::Uninitialized);
    qToBigEndian<quint32>(length, h.data());
    qToBigEndian<quint16>(kind, h.data() + 4);
    qToBigEndian<quint16>(1, h.data() + 6);
    return h;
}

// A listening socket nobody accepts: the connection is made by the system, nothing ever answers.
class SilentPort
{
public:
    SilentPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(fd, 16);
        socklen_t len = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentPort() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

// A device that logs the client in properly and then never answers again.
class MuteAfterLogin
{
public:
    MuteAfterLogin()
    {
        thread = std::thread([this] { Run(); });
    }
    ~MuteAfterLogin()
    {
        stop = true;
        thread.join();
    }
    SilentPort listener;
    std::atomic<bool> stop{false};
    std::atomic<int> requestsAfterLogin{0};

private:
    static bool ReadFrame(int fd, QJsonObject* body)
    {
        char header[Vesk::HeaderSize];
        int got = 0;
        while (got < Vesk::HeaderSize) {
            const ssize_t n = ::recv(fd, header + got, size_t(Vesk::HeaderSize - got), 0);
            if (n <= 0)
                return false;
            got += int(n);
        }
        quint32 length = 0;
        quint16 kind = 0, tag = 0;
        if (!Vesk::DecodeHeader(header, &length, &kind, &tag))
            return false;
        QByteArray data(int(length) - 4, Qt::Uninitialized);
        got = 0;
        while (got < data.size()) {
            const ssize_t n = ::recv(fd, data.data() + got, size_t(data.size() - got), 0);
            if (n <= 0)
                return false;
            got += int(n);
        }
        return Vesk::DecodeBody(data, body);
    }
    static void Write(int fd, quint16 kind, quint16 tag, const QJsonObject& body)
    {
        const QByteArray frame = Vesk::EncodeFrame(kind, tag, body);
        ::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
    }
    void Run()
    {
        pollfd p{listener.fd, POLLIN, 0};
        while (!stop && ::poll(&p, 1, 100) <= 0) {
        }
        if (stop)
            return;
        const int fd = ::accept(listener.fd, nullptr, nullptr);
        QJsonObject hello, login;
        const QByteArray nonce = Vesk::RandomHex(16);
        if (ReadFrame(fd, &hello)) {
            Write(fd, Vesk::Hello | Vesk::AnswerBit, 1, QJsonObject{{"code", 0}, {"nonce", QString::fromLatin1(nonce)}});
            if (ReadFrame(fd, &login)) {
                const QByteArray cnonce = login.value("cnonce").toString().toLatin1();
                const QByteArray secret = Password.toUtf8();
                Write(fd, Vesk::Login | Vesk::AnswerBit, 2,
                      QJsonObject{{"code", 0},
                                  {"proof", QString::fromLatin1(Vesk::DeviceProof(secret, nonce, cnonce))},
                                  {"sealedKey", QString::fromLatin1(Vesk::SealKey(secret, nonce, cnonce, Vesk::RandomHex(16)).toHex())},
                                  {"device", QJsonObject{{"name", "mute"}}}});
                QJsonObject request;
                pollfd q{fd, POLLIN, 0};
                while (!stop) {
                    if (::poll(&q, 1, 100) > 0) {
                        if (!ReadFrame(fd, &request))
                            break;
                        ++requestsAfterLogin; // and no answer
                    }
                }
            }
        }
        ::close(fd);
    }
    std::thread thread;
};

} // namespace

class TestDeviceSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void defaultWorldParses();
    void loadFile_data();
    void loadFile();
    void framingRefusals_data();
    void framingRefusals();
    void unknownRequestInSession();
    void fiftyConcurrentLogins();
    void silentDeviceTimesOut_data();
    void silentDeviceTimesOut();
    void silentDeviceAfterLoginTimesOut();
    void noSecretInAnyFrame();
    void reopensAfterDeviceCameBack();
    void controlCommands();
    void controlPort();
    void controlTargetsByAddress();
    void recordsReadAndWritten();
    void subscribedEvents();
    void scriptedEvents();
    void ptzAndChannelNames();
    void httpAuthentication_data();
    void httpAuthentication();
    void cloudRelay();
    void program();
    void cloudCertificateInDataFolder();

private:
    DeviceSimulator m_sim;
    KelDeviceNetSettings m_settings;
};

void TestDeviceSimulator::initTestCase()
{
    DeviceSimulatorOptions options;
    options.frameTimeoutMs = 300; // a truncated frame is given up quickly here
    QString error;
    QVERIFY2(m_sim.Start(options, &error), qPrintable(error));
    m_settings = KelDeviceGetNetSettings();
    m_settings.cloudRelayAddress = QStringLiteral("127.0.0.1");
    m_settings.cloudRelayPort = m_sim.RelayPort();
    KelDeviceSetNetSettings(m_settings);
}

void TestDeviceSimulator::cleanupTestCase()
{
    m_sim.Stop();
}

void TestDeviceSimulator::init()
{
    m_sim.Clear();
    KelDeviceSetNetSettings(m_settings);
}

void TestDeviceSimulator::defaultWorldParses()
{
    QFile f(QStringLiteral(DORN_DEFAULT_WORLD));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<KelWorldDevice> devices;
    QString error;
    QVERIFY2(DevSimWorld::Parse(f.readAll(), f.fileName(), &devices, &error), qPrintable(error));
    QVERIFY(devices.size() >= 4);
    // Each device has an address of its own on loopback, as hosts of a LAN, and the same ports.
    QSet<QString> addresses;
    QSet<int> ports, httpPorts, rtspPorts;
    QSet<QString> protocols;
    for (const KelWorldDevice& d : devices) {
        QVERIFY2(DevSimWorld::IsLoopback(d.address) && d.address != QLatin1String("127.0.0.1"), qPrintable(d.address));
        addresses << d.address;
        ports << d.port;
        httpPorts << d.httpPort;
        rtspPorts << d.rtspPort;
        protocols << d.protocol;
        QVERIFY(!d.channels.isEmpty());
        for (const QString& url : d.channels.first().streams)
            QVERIFY2(url.startsWith(QStringLiteral("rtsp://%1:").arg(d.address)), qPrintable(url));
    }
    QCOMPARE(addresses.size(), devices.size());
    QCOMPARE(ports.size(), 1);
    QCOMPARE(httpPorts.size(), 1);
    QCOMPARE(rtspPorts.size(), 1);
    QVERIFY(*ports.begin() > 1024 && *httpPorts.begin() > 1024 && *rtspPorts.begin() > 1024);
    QVERIFY(protocols.contains(QStringLiteral("vesk")) && protocols.contains(QStringLiteral("onvif")));
    // What the alarm centre reads of the world: a recorder with network alarms (ability 11), a
    // camera of several channels whose events come on its first (ability 14), an IoT device.
    auto any = [&](const std::function<bool(const KelWorldDevice&)>& fits) {
        return std::any_of(devices.begin(), devices.end(), fits);
    };
    QVERIFY(any([](const KelWorldDevice& d) { return d.type == 1 && d.abilities.contains(11); }));
    QVERIFY(any([](const KelWorldDevice& d) { return d.type == 0 && d.channels.size() > 1 && d.abilities.contains(14); }));
    QVERIFY(any([](const KelWorldDevice& d) { return d.type == 3; }));
}

void TestDeviceSimulator::loadFile_data()
{
    // %1 and %2 stand for free ports.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("error");
    QTest::newRow("good") << QByteArray(R"({"devices":[{"port":%1,"password":"p","channels":3},
        {"port":%2,"protocol":"onvif","channels":[{"name":"a"}]}]})") << true << 2 << QString();
    QTest::newRow("broken JSON") << QByteArray(R"({"devices":[{"port":%1,)") << false << 0 << "not valid JSON";
    QTest::newRow("no device list") << QByteArray(R"({"cameras":[]})") << false << 0 << "no \"devices\" list";
    QTest::newRow("not loopback") << QByteArray(R"({"devices":[{"port":%1},{"address":"10.1.2.3","port":%2}]})")
                                  << false << 1 << "not a loopback address";
    QTest::newRow("no port") << QByteArray(R"({"devices":[{"name":"x"}]})") << false << 0 << "port missing";
    QTest::newRow("same port twice") << QByteArray(R"({"devices":[{"port":%1},{"port":%1}]})") << false << 1
                                     << "given twice";
}

void TestDeviceSimulator::loadFile()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, devices);
    QFETCH(QString, error);
    // World files give HTTP and RTSP ports at fixed offsets from the service port: blocks held so.
    const int first = DevSimPorts::ReserveWithOffsets({1000, 2000});
    const int second = DevSimPorts::ReserveWithOffsets({1000, 2000});
    QVERIFY(first && second);
    json.replace("%1", QByteArray::number(first)).replace("%2", QByteArray::number(second));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("world.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
    f.close();
    QString why;
    QCOMPARE(m_sim.LoadFile(path, &why), ok);
    QVERIFY2(why.contains(error), qPrintable(why));
    const QList<KelWorldDevice> served = m_sim.Devices();
    QCOMPARE(served.size(), devices);
    if (devices > 0) {
        // Served for real: a TCP connection to the service and the HTTP port is taken.
        QCOMPARE(served[0].httpPort, first + 1000); // default: service port + 1000
        QTcpSocket service, http;
        service.connectToHost(QStringLiteral("127.0.0.1"), quint16(first));
        http.connectToHost(QStringLiteral("127.0.0.1"), quint16(first + 1000));
        QVERIFY(service.waitForConnected(WaitMs));
        QVERIFY(http.waitForConnected(WaitMs));
        QVERIFY(served[0].password.isEmpty()); // read access hands out no password
        if (!served[0].channels.isEmpty())
            QCOMPARE(served[0].channels[0].streams.value(0), QStringLiteral("rtsp://127.0.0.1:%1/ch1/main").arg(first + 2000)); // default RTSP port
    }
    // A missing file is an error too, and an empty world.
    QVERIFY(!m_sim.LoadFile(dir.filePath(QStringLiteral("missing.json")), &why));
    QVERIFY(m_sim.Devices().isEmpty());
}

void TestDeviceSimulator::framingRefusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("oversized") << Header(Vesk::MaxFrame + 1, Vesk::Hello);
    QTest::newRow("length below the header") << Header(2, Vesk::Hello);
    QTest::newRow("truncated") << Header(100, Vesk::Hello) + QByteArray("{\"version\":");
    QTest::newRow("body not JSON") << Header(4 + 5, Vesk::Hello) + QByteArray("hello");
    QTest::newRow("unknown request") << Vesk::EncodeFrame(99, 1, QJsonObject());
    QTest::newRow("answer kind as request") << Vesk::EncodeFrame(Vesk::Hello | Vesk::AnswerBit, 1, QJsonObject());
    QTest::newRow("request before login") << Vesk::EncodeFrame(Vesk::IoControl, 1, QJsonObject{{"code", 57}});
    QTest::newRow("login before hello") << Vesk::EncodeFrame(Vesk::Login, 1, QJsonObject{{"user", "admin"}});
}

void TestDeviceSimulator::framingRefusals()
{
    QFETCH(QByteArray, bytes);
    KelWorldDevice d = Device(QStringLiteral("framing"));
    QVERIFY(m_sim.AddDevice(d));
    // A session that is open before and must stay served.
    KEL_DEVICE other = nullptr;
    QCOMPARE(KelDeviceOpen(&other, Url(d).constData(), "admin", Password.toUtf8().constData()), 0);

    RawClient bad;
    QVERIFY(bad.Connect(d.port));
    bad.SendRaw(bytes);
    QVERIFY(bad.ClosedByPeer());
    QVERIFY(bad.received.isEmpty()); // refused without an answer

    CKelHDDCfg disks;
    QCOMPARE(KelDeviceIoControl(other, KelIoCode::HddCfg, nullptr, &disks, 5000), 0);
    QCOMPARE(disks.GetHDDCount(), 1);
    KelDeviceClose(other);
    KEL_DEVICE fresh = nullptr;
    QCOMPARE(KelDeviceOpen(&fresh, Url(d).constData(), "admin", Password.toUtf8().constData()), 0);
    KelDeviceClose(fresh);
}

void TestDeviceSimulator::unknownRequestInSession()
{
    KelWorldDevice d = Device(QStringLiteral("session"));
    QVERIFY(m_sim.AddDevice(d));
    RawClient c;
    QVERIFY(c.Connect(d.port));
    QJsonObject answer;
    QVERIFY(c.Login(QStringLiteral("admin"), Password, &answer));
    quint16 kind = 0;
    c.Send(Vesk::Ping, QJsonObject());
    QVERIFY(c.Read(&kind, &answer));
    QCOMPARE(kind, quint16(Vesk::Ping | Vesk::AnswerBit));
    // A second hello within the session, then an unknown kind: each closes the connection.
    c.Send(Vesk::Hello, QJsonObject());
    QVERIFY(c.ClosedByPeer());
    RawClient d2;
    QVERIFY(d2.Connect(d.port));
    QVERIFY(d2.Login(QStringLiteral("admin"), Password, &answer));
    d2.Send(77, QJsonObject());
    QVERIFY(d2.ClosedByPeer());
}

void TestDeviceSimulator::fiftyConcurrentLogins()
{
    KelWorldDevice d = Device(QStringLiteral("busy"));
    QVERIFY(m_sim.AddDevice(d));
    constexpr int Clients = 50;
    std::vector<KEL_DEVICE> handles(Clients, nullptr);
    std::vector<int> results(Clients, -100);
    std::vector<int> reads(Clients, -100);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    const QByteArray url = Url(d);
    for (int i = 0; i < Clients; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < Clients)
                std::this_thread::yield(); // all start together
            results[size_t(i)] = KelDeviceOpen(&handles[size_t(i)], url.constData(), "admin", Password.toUtf8().constData());
            CKelOnlineUserCfg users;
            if (handles[size_t(i)])
                reads[size_t(i)] = KelDeviceIoControl(handles[size_t(i)], KelIoCode::OnlineUserCfg, nullptr, &users, 5000);
        });
    }
    for (std::thread& t : threads)
        t.join();
    QSet<KEL_DEVICE> distinct;
    for (int i = 0; i < Clients; ++i) {
        QCOMPARE(results[size_t(i)], 0);
        QCOMPARE(reads[size_t(i)], 0);
        distinct << handles[size_t(i)];
        KelDeviceClose(handles[size_t(i)]);
    }
    QCOMPARE(distinct.size(), Clients);
}

void TestDeviceSimulator::silentDeviceTimesOut_data()
{
    QTest::addColumn<bool>("cgi");
    QTest::newRow("device login") << false;
    QTest::newRow("CGI session") << true;
}

// The setting under test is 300 ms and the other one a minute: a client that waited on the
// wrong one, on a built-in default or for ever could not end in time.
void TestDeviceSimulator::silentDeviceTimesOut()
{
    QFETCH(bool, cgi);
    SilentPort silent;
    KelDeviceNetSettings s = m_settings;
    s.connectTimeoutMs = cgi ? 60000 : SilentTimeoutMs;
    s.ioTimeoutMs = cgi ? SilentTimeoutMs : 60000;
    KelDeviceSetNetSettings(s);
    QElapsedTimer clock;
    clock.start();
    if (cgi) {
        KEL_CGI handle = nullptr;
        const QByteArray http = "http://admin:x@127.0.0.1:" + QByteArray::number(silent.port);
        QCOMPARE(KelCGIConfigCreate(&handle, http.constData()), int(KelDeviceError::TimedOut));
        QVERIFY(!handle);
    } else {
        KEL_DEVICE dev = nullptr;
        const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(silent.port);
        QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", "x"), int(KelDeviceError::TimedOut));
        QVERIFY(!dev);
    }
    VerifyTimedOut(clock.elapsed(), SilentTimeoutMs);
}

void TestDeviceSimulator::silentDeviceAfterLoginTimesOut()
{
    MuteAfterLogin mute;
    KEL_DEVICE dev = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(mute.listener.port);
    QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", Password.toUtf8().constData()), 0);
    // The caller's time-out counts, not the setting's.
    KelDeviceNetSettings s = m_settings;
    s.ioTimeoutMs = 60000;
    KelDeviceSetNetSettings(s);
    CKelHDDCfg disks;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(KelDeviceIoControl(dev, KelIoCode::HddCfg, nullptr, &disks, SilentTimeoutMs), int(KelDeviceError::TimedOut));
    VerifyTimedOut(clock.elapsed(), SilentTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mute.requestsAfterLogin.load(), 1, WaitMs);
    KelDeviceClose(dev);
}

void TestDeviceSimulator::noSecretInAnyFrame()
{
    KelWorldDevice d = Device(QStringLiteral("secret"));
    QVERIFY(m_sim.AddDevice(d));
    RawClient c;
    QVERIFY(c.Connect(d.port));
    QJsonObject answer;
    QVERIFY(c.Login(QStringLiteral("admin"), Password, &answer));
    // The access key, as the legitimate client unseals it.
    KelDeviceLogin login;
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceLoginTo(&dev, d.address, d.port, QStringLiteral("admin"), Password, false, &login), 0);
    QCOMPARE(login.accessKey.size(), 32);
    KelDeviceClose(dev);
    const QByteArray all = c.sent + c.received;
    QVERIFY(!all.contains(Password.toUtf8()));
    QVERIFY(!all.contains(login.accessKey.toLatin1()));
    QVERIFY(!answer.value(QLatin1String("device")).toObject().contains(QLatin1String("password")));
    // The key opens the device in place of the password, and counts as nothing else.
    QCOMPARE(KelDeviceLoginTo(&dev, d.address, d.port, QString(), login.accessKey, true, nullptr), 0);
    KelDeviceClose(dev);
    QCOMPARE(KelDeviceLoginTo(&dev, d.address, d.port, QString(), QString(32, QLatin1Char('0')), true, nullptr),
             int(KelDeviceError::UnknownUser));
}

void TestDeviceSimulator::reopensAfterDeviceCameBack()
{
    KelWorldDevice d = Device(QStringLiteral("flaky"));
    QVERIFY(m_sim.AddDevice(d));
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, Url(d).constData(), "admin", Password.toUtf8().constData()), 0);
    QVERIFY(m_sim.SetOnline(d.address, d.port, false));
    CKelHDDCfg disks;
    QCOMPARE(KelDeviceIoControl(dev, KelIoCode::HddCfg, nullptr, &disks, 5000), int(KelDeviceError::Unreachable));
    QCOMPARE(KelDevicePing(dev, 1000), int(KelDeviceError::Unreachable));
    QVERIFY(m_sim.SetOnline(d.address, d.port, true));
    QCOMPARE(KelDeviceIoControl(dev, KelIoCode::HddCfg, nullptr, &disks, 5000), 0);
    QCOMPARE(KelDevicePing(dev, 1000), 0);
    KelDeviceClose(dev);
}

void TestDeviceSimulator::controlCommands()
{
    KelWorldDevice d = Device(QStringLiteral("ctl"));
    d.lockAfter = 3;
    QVERIFY(m_sim.AddDevice(d));
    const QString port = QString::number(d.port);
    QVERIFY(m_sim.Command(QStringLiteral("list")).contains(QStringLiteral("ctl 127.0.0.1:%1 online").arg(d.port)));
    QVERIFY(m_sim.Command(QStringLiteral("offline ") + port).startsWith(QLatin1String("ok")));
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, Url(d).constData(), "admin", Password.toUtf8().constData()), int(KelDeviceError::Unreachable));
    QVERIFY(m_sim.Command(QStringLiteral("online 127.0.0.1:") + port).startsWith(QLatin1String("ok")));
    QCOMPARE(KelDeviceOpen(&dev, Url(d).constData(), "admin", Password.toUtf8().constData()), 0);

    // A new password ends the session; the old one is a wrong password with tries left.
    const QString answer = m_sim.Command(QStringLiteral("password %1 n3w-secret").arg(port));
    QVERIFY(answer.startsWith(QLatin1String("ok")));
    QVERIFY(!answer.contains(QLatin1String("n3w-secret")));
    QCOMPARE(KelDevicePing(dev, 1000), int(KelDeviceError::Unreachable));
    KelDeviceClose(dev);
    KelDeviceLogin login;
    QCOMPARE(KelDeviceLoginTo(&dev, d.address, d.port, QStringLiteral("admin"), Password, false, &login),
             int(KelDeviceError::WrongPassword));
    QCOMPARE(login.triesLeft, 2);
    QCOMPARE(KelDeviceLoginTo(&dev, d.address, d.port, QStringLiteral("admin"), QStringLiteral("n3w-secret"), false, &login), 0);
    KelDeviceClose(dev);

    QVERIFY(m_sim.Command(QStringLiteral("lock ") + port).startsWith(QLatin1String("ok")));
    QCOMPARE(KelDeviceLoginTo(&dev, d.address, d.port, QStringLiteral("admin"), QStringLiteral("n3w-secret"), false, &login),
             int(KelDeviceError::Locked));
    QVERIFY(login.lockSecondsLeft > 0);
    QVERIFY(m_sim.Command(QStringLiteral("unlock ") + port).startsWith(QLatin1String("ok")));
    QVERIFY(m_sim.Command(QStringLiteral("recording %1 2 on").arg(port)).startsWith(QLatin1String("ok")));
    QVERIFY(m_sim.Devices().value(0).channels.value(1).recording);

    QVERIFY(m_sim.Command(QStringLiteral("offline 1")).startsWith(QLatin1String("error")));
    QVERIFY(m_sim.Command(QStringLiteral("recording %1 9 on").arg(port)).startsWith(QLatin1String("error")));
    QVERIFY(m_sim.Command(QStringLiteral("dance ") + port).startsWith(QLatin1String("error")));
}

void TestDeviceSimulator::controlPort()
{
    KelWorldDevice d = Device(QStringLiteral("remote"));
    QVERIFY(m_sim.AddDevice(d));
    QTcpSocket control;
    control.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_sim.ControlPort()));
    QVERIFY(control.waitForConnected(WaitMs));
    control.write(QByteArray("offline ") + QByteArray::number(d.port) + "\n");
    QElapsedTimer clock;
    clock.start();
    while (!control.canReadLine() && clock.elapsed() < WaitMs)
        control.waitForReadyRead(100);
    QVERIFY(control.readLine().startsWith("ok"));
    QVERIFY(!m_sim.Devices().value(0).online);
}

void TestDeviceSimulator::controlTargetsByAddress()
{
    // Two devices on the same ports at two addresses of this process's own.
    auto address = [] {
        QRandomGenerator* r = QRandomGenerator::global();
        return QStringLiteral("127.%1.%2.%3").arg(r->bounded(1, 255)).arg(r->bounded(256)).arg(r->bounded(2, 255));
    };
    KelWorldDevice left = Device(QStringLiteral("left"), 1);
    KelWorldDevice right = Device(QStringLiteral("right"), 1);
    left.address = address();
    do
        right.address = address();
    while (right.address == left.address);
    left.httpPort = right.httpPort = DeviceWorldTest::FreePort();
    left.rtspPort = right.rtspPort = DeviceWorldTest::FreePort();
    right.port = left.port;
    QString error;
    QVERIFY2(m_sim.AddDevice(left, &error), qPrintable(error));
    QVERIFY2(m_sim.AddDevice(right, &error), qPrintable(error));
    const QString port = QString::number(left.port);
    const QString listing = m_sim.Command(QStringLiteral("list"));
    QVERIFY(listing.contains(QStringLiteral("left %1:%2 online").arg(left.address, port)));
    QVERIFY(listing.contains(QStringLiteral("right %1:%2 online").arg(right.address, port)));
    auto online = [this](const QString& name) {
        for (const KelWorldDevice& d : m_sim.Devices())
            if (d.name == name)
                return d.online;
        return false;
    };

    // A port both devices have names neither.
    QVERIFY(m_sim.Command(QStringLiteral("offline ") + port).startsWith(QLatin1String("error")));
    QVERIFY(online(QStringLiteral("left")) && online(QStringLiteral("right")));
    QVERIFY(m_sim.Command(QStringLiteral("offline ") + left.address).startsWith(QLatin1String("ok")));
    QVERIFY(!online(QStringLiteral("left")));
    QVERIFY(online(QStringLiteral("right")));
    KEL_DEVICE dev = nullptr;
    KelDeviceLogin login;
    QCOMPARE(KelDeviceLoginTo(&dev, right.address, right.port, QStringLiteral("admin"), Password, false, &login), 0);
    KelDeviceClose(dev);
    QCOMPARE(KelDeviceLoginTo(&dev, left.address, left.port, QStringLiteral("admin"), Password, false, &login),
             int(KelDeviceError::Unreachable));
    QVERIFY(m_sim.Command(QStringLiteral("online %1:%2").arg(left.address, port)).startsWith(QLatin1String("ok")));
    QVERIFY(online(QStringLiteral("left")));
    QVERIFY(m_sim.Command(QStringLiteral("offline 127.0.0.1")).startsWith(QLatin1String("error")));
}

void TestDeviceSimulator::recordsReadAndWritten()
{
    KelWorldDevice d = Device(QStringLiteral("records"));
    d.records.insert(QStringLiteral("7"), QJsonObject{{"hostIP", "127.0.0.1"}, {"dhcp", false}});
    QVERIFY(m_sim.AddDevice(d));
    RawClient c;
    QVERIFY(c.Connect(d.port));
    QJsonObject answer;
    QVERIFY(c.Login(QStringLiteral("admin"), Password, &answer));
    quint16 kind = 0;
    c.Send(Vesk::IoControl, QJsonObject{{"code", 7}});
    QVERIFY(c.Read(&kind, &answer));
    QCOMPARE(answer.value("out").toObject().value("hostIP").toString(), QStringLiteral("127.0.0.1"));
    c.Send(Vesk::IoControl, QJsonObject{{"code", 8}, {"in", QJsonObject{{"hostIP", "127.0.0.2"}, {"dhcp", true}}}});
    QVERIFY(c.Read(&kind, &answer));
    QCOMPARE(answer.value("code").toInt(-1), 0);
    c.Send(Vesk::IoControl, QJsonObject{{"code", 7}});
    QVERIFY(c.Read(&kind, &answer));
    QCOMPARE(answer.value("out").toObject().value("hostIP").toString(), QStringLiteral("127.0.0.2"));
    // A code with no record (99 is the record schedule now).
    c.Send(Vesk::IoControl, QJsonObject{{"code", 98}});
    QVERIFY(c.Read(&kind, &answer));
    QCOMPARE(answer.value("code").toInt(), -10);
}

void TestDeviceSimulator::subscribedEvents()
{
    KelWorldDevice d = Device(QStringLiteral("events"));
    QVERIFY(m_sim.AddDevice(d));
    RawClient c;
    QVERIFY(c.Connect(d.port));
    QJsonObject answer;
    QVERIFY(c.Login(QStringLiteral("admin"), Password, &answer));
    QCOMPARE(m_sim.FireEvent(d.address, d.port, QStringLiteral("motion"), 1, QString()), 0); // nobody subscribed
    quint16 kind = 0;
    c.Send(Vesk::Subscribe, QJsonObject());
    QVERIFY(c.Read(&kind, &answer));
    QCOMPARE(answer.value(QLatin1String("code")).toInt(-1), 0);
    QVERIFY(m_sim.Command(QStringLiteral("event %1 motion 2").arg(d.port)).contains(QLatin1String("1 subscribers")));
    QVERIFY(c.Read(&kind, &answer));
    QCOMPARE(kind, quint16(Vesk::Event));
    QCOMPARE(answer.value(QLatin1String("type")).toString(), QStringLiteral("motion"));
    QCOMPARE(answer.value(QLatin1String("channel")).toInt(), 2);

    // The client library's subscription; an event that comes while a request waits for its
    // answer is kept for the reader.
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, Url(d).constData(), "admin", Password.toUtf8().constData()), 0);
    KelDeviceEvent event;
    QCOMPARE(KelDeviceWaitEvent(dev, 50, &event), int(KelDeviceError::TimedOut));
    QCOMPARE(KelDeviceSubscribe(dev), 0);
    QCOMPARE(m_sim.FireEvent(d.address, d.port, QStringLiteral("smart"), 1, QStringLiteral("line")), 2);
    CKelHDDCfg disks;
    QCOMPARE(KelDeviceIoControl(dev, KelIoCode::HddCfg, nullptr, &disks, 5000), 0);
    QCOMPARE(KelDeviceWaitEvent(dev, WaitMs, &event), 0);
    QCOMPARE(event.type, QStringLiteral("smart"));
    QCOMPARE(event.data, QStringLiteral("line"));
    QVERIFY(event.time > 0);
    QCOMPARE(KelDeviceWaitEvent(dev, 50, &event), int(KelDeviceError::TimedOut));
    QCOMPARE(KelDevicePing(dev, 1000), 0); // the time-out left the session as it was
    KelDeviceClose(dev);
}

void TestDeviceSimulator::scriptedEvents()
{
    KelWorldDevice d = Device(QStringLiteral("scripted"));
    d.events = {KelWorldEvent{QStringLiteral("alarm"), 1, 1}};
    QVERIFY(m_sim.AddDevice(d));
    RawClient c;
    QVERIFY(c.Connect(d.port));
    QJsonObject answer;
    QVERIFY(c.Login(QStringLiteral("admin"), Password, &answer));
    quint16 kind = 0;
    c.Send(Vesk::Subscribe, QJsonObject());
    QVERIFY(c.Read(&kind, &answer));
    QVERIFY(c.Read(&kind, &answer)); // within a few seconds, by itself
    QCOMPARE(kind, quint16(Vesk::Event));
    QCOMPARE(answer.value(QLatin1String("type")).toString(), QStringLiteral("alarm"));
}

void TestDeviceSimulator::ptzAndChannelNames()
{
    KelWorldDevice d = Device(QStringLiteral("dome"), 3);
    QVERIFY(m_sim.AddDevice(d));
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, Url(d).constData(), "admin", Password.toUtf8().constData()), 0);
    QCOMPARE(KelDevicePTZControl(dev, 21, 2, 5, 6, 0, false), 0);
    int command = 0, p1 = 0;
    QVERIFY(m_sim.LastPtz(d.address, d.port, 2, &command, &p1));
    QCOMPARE(command, 21);
    QCOMPARE(p1, 5);
    QCOMPARE(KelDevicePTZControl(dev, 21, 3, 5, 6, 0, false), int(KelDeviceError::BadArgument)); // no fourth channel
    CKelChannelsName names;
    QCOMPARE(KelDeviceIoControl(dev, KelIoCode::ChannelsName, nullptr, &names, 5000), 0);
    QCOMPARE(names.GetChannelCount(), 3);
    QCOMPARE(QByteArray(names.GetChannelName(2)), QByteArray("ch 3"));
    QCOMPARE(QByteArray(names.GetChannelName(3)), QByteArray());
    KelDeviceClose(dev);
}

void TestDeviceSimulator::httpAuthentication_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("digest") << "digest";
    QTest::newRow("basic") << "basic";
}

void TestDeviceSimulator::httpAuthentication()
{
    QFETCH(QString, scheme);
    KelWorldDevice d = Device(QStringLiteral("web"), 2);
    d.httpAuth = scheme;
    d.lockAfter = 2;
    QVERIFY(m_sim.AddDevice(d));
    const QByteArray where = "@127.0.0.1:" + QByteArray::number(d.httpPort);
    // Without credentials the device asks for its scheme.
    QTcpSocket raw;
    raw.connectToHost(QStringLiteral("127.0.0.1"), quint16(d.httpPort));
    QVERIFY(raw.waitForConnected(WaitMs));
    raw.write("GET /cgi-bin/recordstatus HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray reply;
    while (raw.waitForReadyRead(WaitMs))
        reply += raw.readAll();
    reply += raw.readAll();
    QVERIFY2(reply.startsWith("HTTP/1.1 401"), reply.constData());
    QVERIFY(reply.contains(scheme == QLatin1String("digest") ? "WWW-Authenticate: Digest" : "WWW-Authenticate: Basic"));

    KEL_CGI cgi = nullptr;
    QCOMPARE(KelCGIConfigCreate(&cgi, QByteArray("http://admin:" + Password.toUtf8() + where).constData()), 0);
    KelCGIRecordStatus status;
    QCOMPARE(KelCGIGetRecordStatus(cgi, &status), 0);
    QCOMPARE(status.count, 2);
    QCOMPARE(status.entries[0].recording, 1u);
    KelCGIConfigDelete(cgi);
    KelCGIFreeRecordStatus(&status);
    // Wrong passwords count toward the same lock as the service port's logins.
    QCOMPARE(KelCGIConfigCreate(&cgi, QByteArray("http://admin:bad" + where).constData()), int(KelDeviceError::WrongPassword));
    QCOMPARE(KelCGIConfigCreate(&cgi, QByteArray("http://admin:bad" + where).constData()), int(KelDeviceError::WrongPassword));
    QCOMPARE(KelCGIConfigCreate(&cgi, QByteArray("http://admin:" + Password.toUtf8() + where).constData()),
             int(KelDeviceError::Locked));
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, Url(d).constData(), "admin", Password.toUtf8().constData()), int(KelDeviceError::Locked));
}

void TestDeviceSimulator::cloudRelay()
{
    KelWorldDevice d = Device(QStringLiteral("cloudy"));
    QVERIFY(m_sim.AddDevice(d));
    KEL_DEVICE dev = nullptr;
    KelDeviceLogin login;
    QCOMPARE(KelDeviceLoginTo(&dev, d.cloudId.toLower(), 0, QStringLiteral("admin"), Password, false, &login), 0);
    QCOMPARE(login.device.port, d.port);
    CKelOnlineUserCfg users;
    QCOMPARE(KelDeviceIoControl(dev, KelIoCode::OnlineUserCfg, nullptr, &users, 5000), 0);
    QCOMPARE(users.GetOnlineUserCount(), 1);
    KelDeviceClose(dev);
    QCOMPARE(KelDeviceLoginTo(&dev, QStringLiteral("NOSUCHID"), 0, QStringLiteral("admin"), Password, false, nullptr),
             int(KelDeviceError::Unreachable));
    QVERIFY(m_sim.SetOnline(d.address, d.port, false));
    QCOMPARE(KelDeviceLoginTo(&dev, d.cloudId, 0, QStringLiteral("admin"), Password, false, nullptr),
             int(KelDeviceError::Unreachable));
}

// The simulator program on a world file, every port of its own chosen by the system.
static void StartProgram(QProcess& sim, const QString& exe, const QString& world)
{
    sim.start(exe, {QStringLiteral("--world"), world, QStringLiteral("--search-port"), QStringLiteral("0"),
                    QStringLiteral("--relay-port"), QStringLiteral("0"), QStringLiteral("--control-port"), QStringLiteral("0"),
                    QStringLiteral("--netparam-port"), QStringLiteral("0")});
}

void TestDeviceSimulator::program()
{
    const QString exe = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("DeviceSimulator"));
    QVERIFY2(QFile::exists(exe), qPrintable(exe));
    // The program's world gives the HTTP and RTSP ports at their offsets; held here for it.
    const int port = DevSimPorts::ReserveWithOffsets({1000, 2000});
    QVERIFY(port);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("world.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"({"devices":[{"name":"Porch","port":%1,"password":"p"},
                                          {"name":"Far","address":"192.0.2.7","port":%2}]})")
                .arg(port).arg(port + 1).toUtf8());
    f.close();
    QProcess sim;
    StartProgram(sim, exe, path);
    QVERIFY(sim.waitForStarted(WaitMs));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    const QByteArray http = "Porch 127.0.0.1:" + QByteArray::number(port + 1000) + " http";
    while (!out.contains(http) && clock.elapsed() < WaitMs) {
        sim.waitForReadyRead(100);
        out += sim.readAllStandardOutput();
    }
    // One line per device and port; the device that is not on loopback is refused.
    QVERIFY2(out.contains("Porch 127.0.0.1:" + QByteArray::number(port) + " vesk"), out.constData());
    QVERIFY2(out.contains(http), out.constData());
    QVERIFY(!out.contains("Far"));
    QVERIFY(sim.readAllStandardError().contains("not a loopback address"));
    KEL_DEVICE dev = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(port);
    QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", "p"), 0);
    KelDeviceClose(dev);
    sim.write("offline " + QByteArray::number(port) + "\n");
    out.clear();
    clock.restart();
    while (!out.contains('\n') && clock.elapsed() < WaitMs) {
        sim.waitForReadyRead(100);
        out += sim.readAllStandardOutput();
    }
    QVERIFY2(out.startsWith("ok"), out.constData());
    QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", "p"), int(KelDeviceError::Unreachable));
    sim.write("quit\n");
    QVERIFY(sim.waitForFinished(WaitMs));
    QCOMPARE(sim.exitCode(), 0);
}

// The cloud platforms' certificate goes into the simulator's own data folder, not beside the
// programs or the world file, unless the world names a file.
void TestDeviceSimulator::cloudCertificateInDataFolder()
{
    const QString exe = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("DeviceSimulator"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("world.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"devices":[],"cloud":{"port1":0,"port2":0}})");
    f.close();
    QProcess sim;
    StartProgram(sim, exe, path);
    QVERIFY(sim.waitForStarted(WaitMs));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("cloud ca ") && clock.elapsed() < WaitMs) {
        sim.waitForReadyRead(100);
        out += sim.readAllStandardOutput();
    }
    while (!out.mid(out.indexOf("cloud ca ")).contains('\n') && clock.elapsed() < WaitMs) {
        sim.waitForReadyRead(100);
        out += sim.readAllStandardOutput();
    }
    sim.write("quit\n");
    QVERIFY(sim.waitForFinished(WaitMs));
    const int at = out.indexOf("cloud ca ");
    QVERIFY2(at >= 0, out.constData());
    const QString written = QString::fromUtf8(out.mid(at + 9, out.indexOf('\n', at) - at - 9)).trimmed();
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/devsim/cloud-ca.pem");
    QCOMPARE(written, QFileInfo(expected).absoluteFilePath());
    QVERIFY(QFileInfo(expected).size() > 0);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("cloud-ca.pem"))));
}

QTEST_GUILESS_MAIN(TestDeviceSimulator)
#include "tst_DeviceSimulator.moc"
