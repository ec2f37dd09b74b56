// Peers that do not behave as devices: a server of the test's own on loopback floods frames,
// announces more than any device has, or answers HTTP in ways no device should. Each goes through
// the product's own entries (the device session, the device link with a stored device, the CGI
// client), which must answer with a clear code, in bounded memory and within their time-outs.
#include "HostilePeers.h"

#include <DornClient/DornClient.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

namespace {

constexpr int MiB = 1024 * 1024;
// What the client may hold at the peak of a flood of 1 MiB frames: the event queue's 8 MiB, the
// frame being read and parsed, and the peer's own send buffer (the peer runs in this process).
constexpr qint64 FloodBound = 32 * MiB;
// A flood as it was met: 1,100 frames of 1 MiB, about 1.1 GB.
constexpr int FloodFrames = 1100;

QJsonArray Names(const char* prefix, int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
    return out;
}

QJsonArray Channels(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("c%1").arg(i + 1)}});
    return out;
}

QJsonObject Identity(int port, int channels, int alarmInputs, int audioChannels)
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("Stranger")},
                       {QStringLiteral("address"), QStringLiteral("127.0.0.1")},
                       {QStringLiteral("port"), port},
                       {QStringLiteral("protocol"), QStringLiteral("vesk")},
                       {QStringLiteral("type"), 1},
                       {QStringLiteral("model"), QStringLiteral("X-1")},
                       {QStringLiteral("channels"), Channels(channels)},
                       {QStringLiteral("alarmInputs"), Names("in", alarmInputs)},
                       {QStringLiteral("audioChannels"), Names("au", audioChannels)}};
}

KelRefPtr<IVMSDataDEV> StoredDevice(int port)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("Stranger"));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QStringLiteral("peer-pw-1"));
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    return dev;
}

int Count(int (*list)(DORN_HANDLE, unsigned, IVMSList*), DORN_HANDLE h, unsigned devId)
{
    auto out = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    return list(h, devId, out.Get()) >= 0 ? out->GetCount() : -1;
}

QByteArray Http(const QByteArray& status, const QByteArray& headers, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n" + body;
}

QByteArray Json200(const QByteArray& json)
{
    return Http("200 OK", "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n", json);
}

const QByteArray RecordStatus = R"({"code":0,"channels":[{"channel":1,"recording":1,"name":"Gate"}]})";

QByteArray Chunked(const QByteArray& body, int piece, bool upper = false)
{
    QByteArray out;
    for (int i = 0; i < body.size(); i += piece) {
        const QByteArray part = body.mid(i, piece);
        const QByteArray size = QByteArray::number(part.size(), 16);
        out += (upper ? size.toUpper() : size) + "\r\n" + part + "\r\n";
    }
    return out;
}

} // namespace

class TestDevicePeers : public QObject
{
    Q_OBJECT

    // Made once the test library has put its own message handler in place.
    std::unique_ptr<LogCapture> m_log;

private slots:
    void initTestCase() { m_log = std::make_unique<LogCapture>(); }
    void cleanupTestCase() { m_log.reset(); }
    void init();
    void cleanup();

    // The device session.
    void floodBeforeLogin_data();
    void floodBeforeLogin();
    void floodAfterLoginIsCapped();
    // The device link with a stored device.
    void linkFloodBeforeLogin_data();
    void linkFloodBeforeLogin();
    void linkCapsAnnouncedObjects_data();
    void linkCapsAnnouncedObjects();
    // The CGI client.
    void credentialsFollowTheChallenge_data();
    void credentialsFollowTheChallenge();
    void answerEndsWithItsBody_data();
    void answerEndsWithItsBody();
    void hostileAnswersAreRefused_data();
    void hostileAnswersAreRefused();
};

void TestDevicePeers::init()
{
    KelDeviceSetNetSettings(KelDeviceNetSettings());
    m_log->Clear();
}

void TestDevicePeers::cleanup()
{
    KelDeviceSetNetSettings(KelDeviceNetSettings());
}

void TestDevicePeers::floodBeforeLogin_data()
{
    QTest::addColumn<int>("when");
    QTest::newRow("events before the hello answer") << int(VeskPeer::FloodOnConnect);
    QTest::newRow("events before the login answer") << int(VeskPeer::FloodAfterHello);
}

void TestDevicePeers::floodBeforeLogin()
{
    QFETCH(int, when);
    VeskPeer peer(VeskPeer::Flood(when), FloodFrames, "peer-pw-1", QJsonObject());
    QVERIFY(peer.Listen());
    const KelDeviceNetSettings settings; // the login's deadline: 3 s
    const qint64 base = HeapInUse();
    QElapsedTimer clock;
    clock.start();
    KEL_DEVICE dev = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(peer.Port());
    const int rc = KelDeviceOpen(&dev, url.constData(), "admin", "peer-pw-1");
    const qint64 elapsed = clock.elapsed();
    KelDeviceClose(dev);
    const qint64 peak = peer.PeakHeap() - base;
    qInfo("peak heap over the call: %.1f MiB (%d frames offered)", double(peak) / MiB, peer.FramesSent());
    // Refused at the first frame that is no answer, not timed out.
    QCOMPARE(rc, int(KelDeviceError::Unreachable));
    QVERIFY(!dev);
    QVERIFY2(elapsed < settings.connectTimeoutMs, qPrintable(QString::number(elapsed)));
    QVERIFY2(peak < FloodBound, qPrintable(QString::number(peak)));
    QVERIFY(m_log->Contains(QStringLiteral("refused a frame of kind 0x4001")));
}

void TestDevicePeers::floodAfterLoginIsCapped()
{
    VeskPeer peer(VeskPeer::FloodOnPing, FloodFrames, "peer-pw-1", QJsonObject());
    QVERIFY(peer.Listen());
    KEL_DEVICE dev = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(peer.Port());
    QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", "peer-pw-1"), 0);
    QCOMPARE(KelDeviceSubscribe(dev), 0);
    // The answer comes after the whole flood: the session takes every event on its way to it.
    const qint64 base = HeapInUse();
    QCOMPARE(KelDevicePing(dev, 120000), 0);
    const qint64 held = HeapInUse() - base;
    const qint64 peak = peer.PeakHeap() - base;
    qInfo("peak heap over the flood: %.1f MiB, held after it: %.1f MiB", double(peak) / MiB, double(held) / MiB);
    QVERIFY2(peak < FloodBound, qPrintable(QString::number(peak)));
    QVERIFY2(held < FloodBound, qPrintable(QString::number(held)));
    QCOMPARE(peer.FramesSent(), FloodFrames);

    // The newest events are kept, in order; the oldest went, and the log says how many.
    QList<qint64> times;
    KelDeviceEvent e;
    while (KelDeviceWaitEvent(dev, 1, &e) == 0)
        times.append(e.time);
    KelDeviceClose(dev);
    // At most 8 MiB of them wait.
    QVERIFY2(!times.isEmpty() && times.size() <= 8, qPrintable(QString::number(times.size())));
    QCOMPARE(times.last(), VeskPeer::FirstEventTime + FloodFrames - 1);
    for (int i = 1; i < times.size(); ++i)
        QCOMPARE(times[i], times[i - 1] + 1);
    QVERIFY(m_log->Contains(QStringLiteral("dropped %1 events").arg(FloodFrames - times.size())));
}

void TestDevicePeers::linkFloodBeforeLogin_data()
{
    floodBeforeLogin_data();
}

void TestDevicePeers::linkFloodBeforeLogin()
{
    QFETCH(int, when);
    VeskPeer peer(VeskPeer::Flood(when), FloodFrames, "peer-pw-1", QJsonObject());
    QVERIFY(peer.Listen());
    DornTestStore store;
    QVERIFY(store.ok());
    const qint64 base = HeapInUse();
    auto dev = StoredDevice(peer.Port());
    QCOMPARE(DornCreateData(store.h, VMSCategory::Device, dev.Get()), 0);
    QVERIFY(DornTest::WaitDeviceState(store.h, dev->GetID(), 29, KelDeviceError::Unreachable, 30000));
    const qint64 peak = peer.PeakHeap() - base;
    qInfo("peak heap over the link's login: %.1f MiB (%d connections)", double(peak) / MiB, peer.Connections());
    QVERIFY(peer.Connections() >= 1);
    QVERIFY2(peak < FloodBound, qPrintable(QString::number(peak)));
    QVERIFY(m_log->Contains(QStringLiteral("refused a frame of kind 0x4001")));
}

void TestDevicePeers::linkCapsAnnouncedObjects_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("alarmInputs");
    QTest::addColumn<int>("audioChannels");
    QTest::addColumn<QString>("refused"); // what the log names, empty for nothing
    QTest::newRow("30,000 channels") << 30000 << 2 << 1 << QStringLiteral("announced 30000 channels");
    QTest::newRow("30,000 alarm inputs") << 4 << 30000 << 1 << QStringLiteral("announced 30000 alarm inputs");
    QTest::newRow("30,000 audio channels") << 4 << 2 << 30000 << QStringLiteral("announced 30000 audio channels");
    QTest::newRow("one too many of each") << 257 << 257 << 257 << QStringLiteral("announced 257 channels");
    QTest::newRow("the most of each") << 256 << 256 << 256 << QString();
}

void TestDevicePeers::linkCapsAnnouncedObjects()
{
    QFETCH(int, channels);
    QFETCH(int, alarmInputs);
    QFETCH(int, audioChannels);
    QFETCH(QString, refused);
    constexpr int Max = 256; // no device type of the system states a smaller bound
    VeskPeer peer(VeskPeer::NoFlood, 0, "peer-pw-1", QJsonObject());
    QVERIFY(peer.Listen());
    peer.SetIdentity(Identity(peer.Port(), channels, alarmInputs, audioChannels));
    DornTestStore store;
    QVERIFY(store.ok());
    auto dev = StoredDevice(peer.Port());
    QCOMPARE(DornCreateData(store.h, VMSCategory::Device, dev.Get()), 0);
    const unsigned id = dev->GetID();
    QVERIFY(DornTest::WaitDeviceState(store.h, id, 28, 0, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(Count(DornGetVideoChnList, store.h, id), qMin(channels, Max), 20000);
    QCOMPARE(Count(DornGetAlarmInList, store.h, id), qMin(alarmInputs, Max));
    QCOMPARE(Count(DornGetIpsChnList, store.h, id), qMin(audioChannels, Max));
    auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QCOMPARE(DornGetDev(store.h, id, stored.Get()), 0);
    QCOMPARE(stored->GetChanNumber(), qMin(channels, Max));
    QCOMPARE(stored->GetPortINumber(), qMin(alarmInputs, Max));
    QCOMPARE(stored->GetPortIAudioNumber(), qMin(audioChannels, Max));
    if (refused.isEmpty())
        QVERIFY(!m_log->Contains(QStringLiteral("announced")));
    else
        QVERIFY(m_log->Contains(refused));
}

void TestDevicePeers::credentialsFollowTheChallenge_data()
{
    QTest::addColumn<QList<QByteArray>>("challenges"); // WWW-Authenticate headers of the 401
    QTest::addColumn<int>("rc");
    QTest::addColumn<QByteArray>("scheme"); // of the Authorization sent, empty for none
    QTest::addColumn<QByteArray>("realm");  // the realm the Digest answer names

    const QByteArray digest = R"(Digest realm="dev", qop="auth", nonce="n1", algorithm=MD5)";
    QTest::newRow("no challenge") << QList<QByteArray>() << int(KelDeviceError::NotSupported) << QByteArray() << QByteArray();
    QTest::newRow("an empty challenge") << QList<QByteArray>{""} << int(KelDeviceError::NotSupported) << QByteArray()
                                        << QByteArray();
    QTest::newRow("an unknown scheme only") << QList<QByteArray>{"Negotiate"} << int(KelDeviceError::NotSupported)
                                            << QByteArray() << QByteArray();
    QTest::newRow("basic beside an unknown scheme")
        << QList<QByteArray>{"Negotiate", R"(Basic realm="dev")"} << int(KelDeviceError::NotSupported) << QByteArray()
        << QByteArray();
    QTest::newRow("basic only") << QList<QByteArray>{R"(Basic realm="dev")"} << 0 << QByteArray("Basic") << QByteArray();
    QTest::newRow("digest only") << QList<QByteArray>{digest} << 0 << QByteArray("Digest") << QByteArray("dev");
    QTest::newRow("digest, then basic") << QList<QByteArray>{digest, R"(Basic realm="dev")"} << 0 << QByteArray("Digest")
                                        << QByteArray("dev");
    QTest::newRow("basic, then digest, one header")
        << QList<QByteArray>{R"(Basic realm="a, b", Digest realm="dev", nonce="n1", qop="auth")"} << 0
        << QByteArray("Digest") << QByteArray("dev");
    QTest::newRow("a line break in the realm")
        << QList<QByteArray>{"Digest realm=\"dev\rX-Injected: 1\", qop=\"auth\", nonce=\"n1\""} << 0
        << QByteArray("Digest") << QByteArray("devX-Injected: 1");
    QTest::newRow("a line break in the nonce")
        << QList<QByteArray>{"Digest realm=\"dev\", qop=\"auth\", nonce=\"n1\rX-Injected: 1\""} << 0
        << QByteArray("Digest") << QByteArray("dev");
    QTest::newRow("a quote in an unquoted realm")
        << QList<QByteArray>{"Digest realm=dev\"x, qop=\"auth\", nonce=\"n1\""} << 0 << QByteArray("Digest")
        << QByteArray("devx");
}

void TestDevicePeers::credentialsFollowTheChallenge()
{
    QFETCH(QList<QByteArray>, challenges);
    QFETCH(int, rc);
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, realm);
    QByteArray headers = "Content-Length: 12\r\n";
    for (const QByteArray& c : challenges)
        headers += "WWW-Authenticate: " + c + "\r\n";
    HttpPeer peer({HttpPeer::Answer{Http("401 Unauthorized", headers, R"({"code":-30})")},
                   HttpPeer::Answer{Json200(R"({"code":0})")}});
    QVERIFY(peer.Listen());
    KEL_CGI cgi = nullptr;
    const QByteArray url = "http://admin:secret@127.0.0.1:" + QByteArray::number(peer.Port());
    QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), rc);
    KelCGIConfigDelete(cgi);

    const QList<QByteArray> requests = peer.Requests();
    QCOMPARE(requests.size(), scheme.isEmpty() ? 1 : 2);
    for (const QByteArray& head : requests) {
        // Every line of a request ends in CR LF and holds neither on its own.
        for (const QByteArray& line : head.split('\n')) {
            QVERIFY2(line.indexOf('\r') < 0 || line.indexOf('\r') == line.size() - 1, line.constData());
            QVERIFY2(!line.startsWith("X-Injected"), line.constData());
        }
    }
    QVERIFY(HttpPeer::Header(requests.value(0), "authorization").isEmpty());
    if (scheme.isEmpty()) {
        QVERIFY(m_log->Contains(QStringLiteral("refused to log in")));
        return;
    }
    const QByteArray authorization = HttpPeer::Header(requests[1], "authorization");
    QVERIFY2(authorization.startsWith(scheme + ' '), authorization.constData());
    if (scheme == "Basic") {
        QCOMPARE(authorization, "Basic " + QByteArray("admin:secret").toBase64());
    } else {
        QVERIFY2(authorization.contains("username=\"admin\""), authorization.constData());
        QVERIFY2(authorization.contains("realm=\"" + realm + "\","), authorization.constData());
        QVERIFY2(!authorization.contains("secret"), authorization.constData());
    }
}

void TestDevicePeers::answerEndsWithItsBody_data()
{
    QTest::addColumn<QByteArray>("answer"); // to the record status call, on a connection kept open
    QTest::newRow("content-length") << Json200(RecordStatus);
    QTest::newRow("content-length, bytes after the body") << Json200(RecordStatus) + "HTTP/1.1 200 OK\r\n\r\n{}";
    QTest::newRow("chunked") << Http("200 OK", "Transfer-Encoding: chunked\r\n", Chunked(RecordStatus, 7) + "0\r\n\r\n");
    QTest::newRow("chunked, upper-case sizes")
        << Http("200 OK", "Transfer-Encoding: chunked\r\n", Chunked(RecordStatus, 26, true) + "0\r\n\r\n");
    // The transfer coding decides, not a Content-Length beside it.
    QTest::newRow("chunked, extensions, a trailer and a stray length")
        << Http("200 OK", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n",
                "20;x=1\r\n" + RecordStatus.left(32) + "\r\n" + QByteArray::number(RecordStatus.size() - 32, 16) +
                    "\r\n" + RecordStatus.mid(32) + "\r\n0\r\nX-Trailer: 1\r\n\r\n");
}

void TestDevicePeers::answerEndsWithItsBody()
{
    QFETCH(QByteArray, answer);
    KelDeviceNetSettings settings;
    settings.ioTimeoutMs = 20000; // waiting for the device to close would run into it
    KelDeviceSetNetSettings(settings);
    HttpPeer peer({HttpPeer::Answer{Json200(R"({"code":0})"), HttpPeer::KeepOpen},
                   HttpPeer::Answer{answer, HttpPeer::KeepOpen}});
    QVERIFY(peer.Listen());
    KEL_CGI cgi = nullptr;
    const QByteArray url = "http://admin:secret@127.0.0.1:" + QByteArray::number(peer.Port());
    QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
    KelCGIRecordStatus status;
    const int rc = KelCGIGetRecordStatus(cgi, &status);
    KelCGIConfigDelete(cgi);
    QCOMPARE(rc, 0);
    QCOMPARE(status.count, 1);
    QCOMPARE(QByteArray(status.entries[0].name), QByteArray("Gate"));
    QCOMPARE(status.entries[0].recording, 1u);
    KelCGIFreeRecordStatus(&status);
}

void TestDevicePeers::hostileAnswersAreRefused_data()
{
    QTest::addColumn<QByteArray>("answer"); // to the first request
    QTest::addColumn<QByteArray>("endless"); // then written again and again, if not empty
    QTest::addColumn<bool>("close");         // the peer closes after the answer

    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    QTest::newRow("content-length beyond what the client takes")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n{") << QByteArray() << false;
    QTest::newRow("negative content-length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n{}") << QByteArray() << false;
    QTest::newRow("content-lengths that disagree")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 9\r\n\r\n{}") << QByteArray() << false;
    QTest::newRow("chunk size beyond what the client takes") << chunked + "ffffffff\r\n" << QByteArray() << false;
    QTest::newRow("chunk size that is no number") << chunked + "zz\r\n{}\r\n0\r\n\r\n" << QByteArray() << false;
    QTest::newRow("chunk longer than its size") << chunked + "2\r\n{}}\r\n0\r\n\r\n" << QByteArray() << false;
    QTest::newRow("answer cut short")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"code\":0}") << QByteArray() << true;
    QTest::newRow("no status line") << QByteArray("SSH-2.0-x\r\n\r\n") << QByteArray() << true;
    QTest::newRow("endless head") << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray("X-Filler: " + QByteArray(1000, 'a') + "\r\n")
                                  << false;
    QTest::newRow("endless body without a length")
        << QByteArray("HTTP/1.1 200 OK\r\n\r\n{\"code\":0,\"x\":\"") << QByteArray(64 * 1024, 'a') << false;
    QTest::newRow("endless chunks") << chunked << QByteArray("1\r\na\r\n") << false;
}

void TestDevicePeers::hostileAnswersAreRefused()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, endless);
    QFETCH(bool, close);
    KelDeviceNetSettings settings;
    settings.ioTimeoutMs = 20000; // a refusal comes long before it
    KelDeviceSetNetSettings(settings);
    HttpPeer peer({HttpPeer::Answer{answer, close ? HttpPeer::Close : HttpPeer::KeepOpen, endless}});
    QVERIFY(peer.Listen());
    const qint64 base = HeapInUse();
    KEL_CGI cgi = nullptr;
    const QByteArray url = "http://admin:secret@127.0.0.1:" + QByteArray::number(peer.Port());
    const int rc = KelCGIConfigCreate(&cgi, url.constData());
    KelCGIConfigDelete(cgi);
    const qint64 peak = peer.PeakHeap() - base;
    qInfo("peak heap over the call: %.1f MiB", double(peak) / MiB);
    QCOMPARE(rc, int(KelDeviceError::Unreachable));
    QVERIFY(!cgi);
    QVERIFY2(peak < FloodBound, qPrintable(QString::number(peak)));
}

QTEST_GUILESS_MAIN(TestDevicePeers)
#include "tst_DevicePeers.moc"
