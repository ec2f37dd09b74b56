// What a live cell learns from the engine about the simulated world: the stream notices of a wrong
// device password, a recorder's camera that refuses the recorder, a device taken offline, the
// square picture of a fisheye channel; and what the simulator counts of its clients (live streams,
// talks, smart-metadata streams with the moving mark as a body).
#include <DeviceSimulator.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelDevice.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <KelCore/KelSmart.h>
#include <KelCore/KelTalk.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelNetCGI/KelNetCGI.h>
#include <test/DeviceWorldTest.h>

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QtTest>

#include <atomic>
#include <test/KelAudioTest.h>

namespace {

constexpr int WaitMs = 20000;
const char* const Password = "cause-pass-1";

KelWorldDevice Recorder(int channels)
{
    KelWorldDevice d;
    d.name = QStringLiteral("Rec");
    d.type = 1;
    d.port = DeviceWorldTest::FreePort();
    d.password = QString::fromLatin1(Password);
    d.mainWidth = 480;
    d.mainHeight = 270;
    d.subWidth = 320;
    d.subHeight = 180;
    d.fps = 10;
    for (int i = 0; i < channels; ++i)
        d.channels.append(KelWorldChannel(QStringLiteral("Ch%1").arg(i + 1)));
    return d;
}

QByteArray LiveUrl(const KelWorldDevice& d, int channel, int stream, const char* password = Password)
{
    return QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=real&idc=%3&ids=%4")
        .arg(QString::fromLatin1(password))
        .arg(d.port)
        .arg(channel)
        .arg(stream)
        .toLatin1();
}

// The notices of one player, in order, as a live cell's callback sees them on the engine thread.
struct Notices
{
    struct Seen
    {
        unsigned code;
        int status;
        bool key;
        QSize size;
    };
    QMutex mutex;
    QList<Seen> seen;

    static int OnSignal(void* ctx, unsigned code, void*, void* p2, void* p3)
    {
        auto* self = static_cast<Notices*>(ctx);
        auto* packet = static_cast<CPacket*>(p2);
        auto* msg = static_cast<CKelMsg*>(p3);
        Seen s{code, packet ? packet->GetStatus() : (msg ? msg->GetError() : 0), false, QSize()};
        if (packet && code == KelNotice::Frame) {
            s.key = packet->FrameIsKey();
            s.size = QSize(packet->FrameGetWidth(), packet->FrameGetHeight());
        }
        {
            QMutexLocker l(&self->mutex);
            self->seen.append(s);
        }
        if (packet)
            packet->Release();
        return 0;
    }
    // The first notice of that code, or code 0 when none came.
    Seen First(unsigned code)
    {
        QMutexLocker l(&mutex);
        for (const Seen& s : seen)
            if (s.code == code)
                return s;
        return Seen{0, 0, false, QSize()};
    }
    int Count(unsigned code)
    {
        QMutexLocker l(&mutex);
        int n = 0;
        for (const Seen& s : seen)
            n += s.code == code ? 1 : 0;
        return n;
    }
    // The first frame notice after the first notice of code.
    Seen FirstFrameAfter(unsigned code)
    {
        QMutexLocker l(&mutex);
        bool after = false;
        for (const Seen& s : seen) {
            after = after || s.code == code;
            if (after && s.code == KelNotice::Frame)
                return s;
        }
        return Seen{0, 0, false, QSize()};
    }
};

struct Player
{
    KEL_PLAYER p = nullptr;
    Notices notices;
    explicit Player(KEL_TASK task = nullptr)
    {
        KelPlayerCreate(&p, nullptr, task);
        KelPlayerAttachStream(p, &notices, &Notices::OnSignal);
    }
    ~Player()
    {
        KelPlayerDetachStream(p, &notices, &Notices::OnSignal);
        KelPlayerDelete(p);
    }
};

// Body boxes a smart stream delivered, copied on the engine thread.
struct Bodies
{
    QMutex mutex;
    QList<QRect> boxes;
    QList<QSize> scenes, crops; // decoded sizes of each body's scene and cut-out picture
    QList<qint64> times;        // each body's device time
    std::atomic<int> other{0};
    static int OnSignal(void* ctx, unsigned code, void*, void* p2, void* p3)
    {
        auto* self = static_cast<Bodies*>(ctx);
        if (code != KelNoticeSmart::SmartFrame)
            return 0;
        auto* frame = static_cast<IKelSmartFrame*>(p2);
        const int type = int(intptr_t(static_cast<CKelMsg*>(p3)->GetParam1()));
        if (type != KelSmartType::HumanShape || frame->GetHumanShapeNum() != 1) {
            ++self->other;
            return 0;
        }
        auto size = [](const CPacket* p) {
            return p ? QImage::fromData(p->FrameGetData(), p->FrameGetLength(), "JPG").size() : QSize();
        };
        QMutexLocker l(&self->mutex);
        self->boxes.append(frame->GetHumanShape(0)->GetRect());
        self->scenes.append(size(frame->GetPacket()));
        self->crops.append(size(frame->GetHumanShape(0)->GetPacket()));
        self->times.append(frame->GetTimeMS());
        return 0;
    }
    int Count()
    {
        QMutexLocker l(&mutex);
        return boxes.size();
    }
};

} // namespace

class TestLiveStreamCauses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KelCoreSettings s = KelCoreGetSettings();
        s.sourceRetryMs = 200;
        KelCoreSetSettings(s);
        KelSmartSettings smart;
        smart.reconnectMs = 200;
        KelSmartSetSettings(smart);
        KelAudioSetSettings(KelAudioSettings());
        KelAudioTest::UseTone(440); // no microphone here
    }

    void cleanup() { DeviceWorldTest::Clear(); }

    void noticeCarriesItsCause_data();
    void noticeCarriesItsCause();
    void cameraPasswordFixedStartsWithAKeyFrame();
    void rtspAsksForTheDevicePassword_data();
    void rtspAsksForTheDevicePassword();
    void rtspTakesAChangedPassword();
    void fisheyeChannelIsSquare_data();
    void fisheyeChannelIsSquare();
    void streamsAreCountedWhileOpen();
    void talksAreCountedWhileOpen();
    void smartStreamCarriesTheMarkAsABody();
    void lastSecondsOfARecordingPlayToTheirEnd_data();
    void lastSecondsOfARecordingPlayToTheirEnd();
    void stitchingDistanceStaysInRange_data();
    void stitchingDistanceStaysInRange();
};

void TestLiveStreamCauses::noticeCarriesItsCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<int>("status");
    // A wrong password is refused at the open, on the opening thread.
    QTest::newRow("wrong device password") << "password" << false << unsigned(KelNotice::LoginStatus) << -29;
    // The recorder logs in, but its camera refuses it: the stream tells why it shows nothing.
    QTest::newRow("wrong camera password") << "camera" << true << unsigned(KelNotice::StreamStatus) << -120;
    // A stream that played loses its device.
    QTest::newRow("device taken offline") << "offline" << true << unsigned(KelNotice::Offline) << 0;
}

void TestLiveStreamCauses::noticeCarriesItsCause()
{
    QFETCH(QString, cause);
    QFETCH(bool, opens);
    QFETCH(unsigned, code);
    QFETCH(int, status);
    KelWorldDevice d = Recorder(2);
    d.channels[1].cameraPasswordWrong = cause == QLatin1String("camera");
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    Player player;
    const QByteArray url = LiveUrl(d, 2, 2, cause == QLatin1String("password") ? "wrong-pass-9" : Password);
    const int rc = KelPlayerOpen(player.p, url.constData(), 0);
    QCOMPARE(rc == 0, opens);
    if (!opens) {
        // Told before the open returned.
        const Notices::Seen s = player.notices.First(code);
        QCOMPARE(s.code, code);
        QCOMPARE(s.status, status);
        QCOMPARE(rc, status);
        return;
    }
    QCOMPARE(KelPlayerStart(player.p), 0);
    if (cause == QLatin1String("offline")) {
        QTRY_VERIFY_WITH_TIMEOUT(player.notices.Count(KelNotice::Frame) > 0, WaitMs);
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, false));
    }
    QTRY_COMPARE_WITH_TIMEOUT(player.notices.First(code).code, code, WaitMs);
    const Notices::Seen s = player.notices.First(code);
    if (status)
        QCOMPARE(s.status, status);
    else
        QVERIFY2(s.status != 0, "the loss carries a reason");
    if (cause == QLatin1String("camera")) {
        // Nothing to show, and no login failure either: the cell keeps the camera text.
        QTest::qWait(500);
        QCOMPARE(player.notices.Count(KelNotice::Frame), 0);
        QCOMPARE(player.notices.Count(KelNotice::LoginStatus), 0);
        // Told once, not at every retry.
        QCOMPARE(player.notices.Count(KelNotice::StreamStatus), 1);
        unsigned state = 0;
        QCOMPARE(KelPlayerGetState(player.p, &state), 0);
        QVERIFY(state & 0x10);
    }
}

void TestLiveStreamCauses::cameraPasswordFixedStartsWithAKeyFrame()
{
    KelWorldDevice d = Recorder(1);
    d.channels[0].cameraPasswordWrong = true;
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    Player player;
    QCOMPARE(KelPlayerOpen(player.p, LiveUrl(d, 1, 1).constData(), 0), 0);
    QCOMPARE(KelPlayerStart(player.p), 0);
    QTRY_COMPARE_WITH_TIMEOUT(player.notices.First(KelNotice::StreamStatus).status, -120, WaitMs);
    // The recorder still has its recordings; only the live picture is missing.
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, QStringLiteral("vesk://127.0.0.1:%1").arg(d.port).toUtf8().constData(), "admin", Password), 0);
    QString live;
    QCOMPARE(KelDeviceStreamUrl(dev, 0, 0, &live), -120);
    KelDeviceClose(dev);
    // The camera takes the recorder's password again: the stream comes, and its first frame is a
    // key frame, which clears the camera text of a cell.
    QVERIFY(DeviceWorldTest::SetCameraPasswordWrong(d.address, d.port, 1, false));
    QTRY_VERIFY_WITH_TIMEOUT(player.notices.Count(KelNotice::Frame) > 0, WaitMs);
    const Notices::Seen first = player.notices.FirstFrameAfter(KelNotice::StreamStatus);
    QVERIFY(first.key);
    QCOMPARE(first.size, QSize(480, 270));
    // Switching the stream of a player that waited works like any other.
    QCOMPARE(KelPlayerSwitchStream(player.p, 2), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(d.address, d.port, 1, 1), 1, WaitMs);
}

void TestLiveStreamCauses::rtspAsksForTheDevicePassword_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("credentials");
    QTest::addColumn<int>("result");
    QTest::newRow("digest, right password") << "digest" << "admin:cause-pass-1@" << 0;
    QTest::newRow("digest, wrong password") << "digest" << "admin:wrong-pass-9@" << -29;
    QTest::newRow("digest, none") << "digest" << "" << -29;
    QTest::newRow("basic, right password") << "basic" << "admin:cause-pass-1@" << 0;
    QTest::newRow("basic, wrong user") << "basic" << "guest:cause-pass-1@" << -29;
    // Without "rtspAuth" anyone plays, as a plain RTSP tool does.
    QTest::newRow("open, none") << "" << "" << 0;
}

// The channel addresses of the data model are the RTSP addresses with the device's credentials:
// a device whose RTSP asks for them refuses a wrong password at the open (4101).
void TestLiveStreamCauses::rtspAsksForTheDevicePassword()
{
    QFETCH(QString, method);
    QFETCH(QString, credentials);
    QFETCH(int, result);
    KelWorldDevice d = Recorder(1);
    d.rtspAuth = method;
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QString plain = DeviceWorldTest::Simulator()->StreamUrls(d.address, d.port).value(1);
    QVERIFY(plain.startsWith(QLatin1String("rtsp://")));
    const QByteArray url = plain.toLatin1().replace("rtsp://", "rtsp://" + credentials.toLatin1());
    Player player;
    QCOMPARE(KelPlayerOpen(player.p, url.constData(), 0), result);
    if (result != 0) {
        QCOMPARE(player.notices.First(KelNotice::LoginStatus).status, result);
        return;
    }
    QCOMPARE(KelPlayerStart(player.p), 0);
    QTRY_VERIFY_WITH_TIMEOUT(player.notices.First(KelNotice::Frame).key, WaitMs);
}

void TestLiveStreamCauses::rtspTakesAChangedPassword()
{
    KelWorldDevice d = Recorder(1);
    d.rtspAuth = QStringLiteral("digest");
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QByteArray plain = DeviceWorldTest::Simulator()->StreamUrls(d.address, d.port).value(1).toLatin1();
    auto with = [&](const QByteArray& password) { return QByteArray(plain).replace("rtsp://", "rtsp://admin:" + password + "@"); };
    QVERIFY(DeviceWorldTest::SetPassword(d.address, d.port, QStringLiteral("changed-pass-2")));
    Player old, changed;
    QCOMPARE(KelPlayerOpen(old.p, with(Password).constData(), 0), -29);
    QCOMPARE(KelPlayerOpen(changed.p, with("changed-pass-2").constData(), 0), 0);
}

void TestLiveStreamCauses::fisheyeChannelIsSquare_data()
{
    QTest::addColumn<int>("fisheyeSize");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main, default side") << 0 << 1 << QSize(1024, 1024);
    QTest::newRow("sub, default side") << 0 << 2 << QSize(512, 512);
    QTest::newRow("main, given side") << 320 << 1 << QSize(320, 320);
    QTest::newRow("sub, given side") << 320 << 2 << QSize(160, 160);
}

void TestLiveStreamCauses::fisheyeChannelIsSquare()
{
    QFETCH(int, fisheyeSize);
    QFETCH(int, stream);
    QFETCH(QSize, size);
    KelWorldDevice d = Recorder(2);
    d.channels[1].fisheye = true;
    d.channels[1].fisheyeSize = fisheyeSize;
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    Player fisheye, plain;
    QCOMPARE(KelPlayerOpen(fisheye.p, LiveUrl(d, 2, stream).constData(), 0), 0);
    QCOMPARE(KelPlayerOpen(plain.p, LiveUrl(d, 1, stream).constData(), 0), 0);
    QCOMPARE(KelPlayerStart(fisheye.p), 0);
    QCOMPARE(KelPlayerStart(plain.p), 0);
    QTRY_VERIFY_WITH_TIMEOUT(fisheye.notices.First(KelNotice::Frame).key, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(plain.notices.First(KelNotice::Frame).key, WaitMs);
    QCOMPARE(fisheye.notices.First(KelNotice::Frame).size, size);
    // The other channel of the device keeps the device's picture.
    QCOMPARE(plain.notices.First(KelNotice::Frame).size, stream == 1 ? QSize(480, 270) : QSize(320, 180));
}

void TestLiveStreamCauses::streamsAreCountedWhileOpen()
{
    KelWorldDevice d = Recorder(2);
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    QCOMPARE(DeviceWorldTest::StreamSessions(d.address, d.port, 1, 1), 0);
    QCOMPARE(DeviceWorldTest::StreamSessions(d.address, d.port, 3, 0), -1);
    {
        Player a, b, c;
        QCOMPARE(KelPlayerOpen(a.p, LiveUrl(d, 1, 2).constData(), 0), 0);
        QCOMPARE(KelPlayerOpen(b.p, LiveUrl(d, 1, 2).constData(), 0), 0);
        QCOMPARE(KelPlayerOpen(c.p, LiveUrl(d, 2, 1).constData(), 0), 0);
        QCOMPARE(KelPlayerStart(a.p), 0);
        QCOMPARE(KelPlayerStart(b.p), 0);
        QCOMPARE(KelPlayerStart(c.p), 0);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(d.address, d.port, 1, 1), 2, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(d.address, d.port, 2, 0), 1, WaitMs);
        QCOMPARE(DeviceWorldTest::StreamSessions(d.address, d.port, 1, 0), 0);
        // One closes: its stream ends at the device, the other one plays on.
        KelPlayerStop(a.p);
        KelPlayerClose(a.p);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(d.address, d.port, 1, 1), 1, WaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(d.address, d.port, 1, 1), 0, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(d.address, d.port, 2, 0), 0, WaitMs);
}

void TestLiveStreamCauses::talksAreCountedWhileOpen()
{
    KelWorldDevice d = Recorder(2);
    d.audioChannels = QStringList{QStringLiteral("Mic")};
    d.abilities.append(15); // talk
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QByteArray channelTalk = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=talk&idc=2").arg(Password).arg(d.port).toLatin1();
    const QByteArray deviceTalk = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=talk&idc=0").arg(Password).arg(d.port).toLatin1();
    QCOMPARE(DeviceWorldTest::OpenTalks(d.address, d.port, 2), 0);
    QCOMPARE(KelTalkStart(channelTalk.constData(), "", "", ""), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::OpenTalks(d.address, d.port, 2), 1, WaitMs);
    QCOMPARE(DeviceWorldTest::OpenTalks(d.address, d.port, 0), 0);
    QCOMPARE(KelTalkStart(deviceTalk.constData(), "", "", ""), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::OpenTalks(d.address, d.port, 0), 1, WaitMs);
    QCOMPARE(KelTalkStop(channelTalk.constData()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::OpenTalks(d.address, d.port, 2), 0, WaitMs);
    QCOMPARE(DeviceWorldTest::OpenTalks(d.address, d.port, 0), 1);
    QCOMPARE(KelTalkStop(deviceTalk.constData()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::OpenTalks(d.address, d.port, 0), 0, WaitMs);
    QCOMPARE(DeviceWorldTest::OpenTalks(d.address, d.port + 7, 0), -1);
}

void TestLiveStreamCauses::smartStreamCarriesTheMarkAsABody()
{
    KelWorldDevice d = Recorder(2);
    d.channels[0].bodyDetection = true;
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QByteArray url1 = QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=1&ap=2").arg(d.port).toLatin1();
    const QByteArray url2 = QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=2&ap=2").arg(d.port).toLatin1();
    Bodies one, two;
    KEL_SMART s1 = KelCoreSmartCreate(url1.constData(), "admin", Password, 1);
    KEL_SMART s2 = KelCoreSmartCreate(url2.constData(), "admin", Password, 1);
    QVERIFY(s1 && s2);
    KelCoreSmartAttach(s1, &one, &Bodies::OnSignal);
    KelCoreSmartAttach(s2, &two, &Bodies::OnSignal);
    QCOMPARE(KelCoreSmartStart(s1), 0);
    QCOMPARE(KelCoreSmartStart(s2), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::SmartStreams(d.address, d.port, 1), 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::SmartStreams(d.address, d.port, 2), 1, WaitMs);
    // The mark crosses the bottom of the main picture: a square box of a fortieth of the width
    // (at least 4 px) that moves.
    QTRY_VERIFY_WITH_TIMEOUT(one.Count() >= 4, WaitMs);
    {
        QMutexLocker l(&one.mutex);
        const int m = qMax(4, 480 / 40);
        bool moved = false;
        for (const QRect& r : one.boxes) {
            QCOMPARE(r.size(), QSize(m, m));
            QCOMPARE(r.y(), 270 - 2 * m);
            QVERIFY(r.x() >= 0 && r.right() < 480);
            moved = moved || r.x() != one.boxes.first().x();
        }
        QVERIFY(moved);
        // Each body comes with the scene the camera saw and the body cut from it, and bodies
        // come at a camera's pace (not five a second), so they do not crowd other results out.
        for (int i = 0; i < one.boxes.size(); ++i) {
            QCOMPARE(one.scenes[i], QSize(480, 270));
            QVERIFY(one.crops[i].width() >= m && one.crops[i].height() >= m);
            if (i > 0)
                QVERIFY2(one.times[i] - one.times[i - 1] >= 500, qPrintable(QString::number(one.times[i] - one.times[i - 1])));
        }
    }
    QCOMPARE(one.other.load(), 0);
    // A channel without body detection has an open stream but no bodies.
    QCOMPARE(two.Count(), 0);
    QCOMPARE(KelCoreSmartDelete(s1), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::SmartStreams(d.address, d.port, 1), 0, WaitMs);
    QCOMPARE(DeviceWorldTest::SmartStreams(d.address, d.port, 2), 1);
    QCOMPARE(KelCoreSmartDelete(s2), 0);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::SmartStreams(d.address, d.port, 2), 0, WaitMs);
    // A smart subscription of a channel the device lacks is refused.
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, QStringLiteral("vesk://127.0.0.1:%1").arg(d.port).toUtf8().constData(), "admin", Password), 0);
    QCOMPARE(KelDeviceSubscribeSmart(dev, 3), -6);
    QCOMPARE(KelDeviceSubscribeSmart(dev, 0), -6);
    KelDeviceClose(dev);
}

void TestLiveStreamCauses::lastSecondsOfARecordingPlayToTheirEnd_data()
{
    QTest::addColumn<bool>("seek");
    // The live cell seeks to the span's start; a plain list player starts where the file does.
    // Either way the first picture of the stream, which comes before its first time stamp, must
    // not hold the rest back.
    QTest::newRow("seeked to the start") << true;
    QTest::newRow("from the file's start") << false;
}

// Instant playback: the recordings of a channel that records now reach up to now, and a player
// opened on the last seconds plays them and ends.
void TestLiveStreamCauses::lastSecondsOfARecordingPlayToTheirEnd()
{
    QFETCH(bool, seek);
    KelWorldDevice d = Recorder(1);
    d.channels[0].recording = true;
    d.channels[0].recordDays = 0;
    d.channels[0].recordingSince = QDateTime::currentSecsSinceEpoch() - 120;
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QByteArray device = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/").arg(Password).arg(d.port).toLatin1();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    CKelTime from, to;
    from.SetTimeMS(now - 4000);
    to.SetTimeMS(now);
    IKelFSSearchParam param(1);
    param.SetMediaType(1);
    param.SetRecordType(0xFFFF);
    param.AddChannel(0, 1);
    param.SetStreamType(0);
    param.SetTimeS(from);
    param.SetTimeE(to);
    CKelFileDescList list(true);
    QCOMPARE(KelMediaSearch(device.constData(), &param, &list, 0, "", ""), 0);
    QCOMPARE(list.GetCount(), 1);
    // The file runs up to the asked end, now.
    QVERIFY2(list.GetHead()->GetTimeE().GetTimeMS() >= now - 1000, qPrintable(QString::number(now - list.GetHead()->GetTimeE().GetTimeMS())));
    QVERIFY(list.GetHead()->GetTimeS().GetTimeMS() <= now - 3000);
    // As the live cell's instant playback opens it: a play task with one player.
    KEL_TASK task = nullptr;
    QCOMPARE(KelPlayerTaskCreate(&task, 1), 0);
    Player player(task);
    QCOMPARE(KelPlayerOpenFile(player.p, &list), 0);
    QCOMPARE(KelPlayerStart(player.p), 0);
    if (seek) {
        QCOMPARE(KelPlayerSeekTime(player.p, from), 0);
        KelPlayerSetPlayBackMode(player.p, 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(player.notices.Count(KelNotice::PlayEnd), 1, WaitMs);
    // About four seconds at ten pictures a second, none lost on the way.
    QVERIFY2(player.notices.Count(KelNotice::Frame) >= 30, qPrintable(QString::number(player.notices.Count(KelNotice::Frame))));
    unsigned state = 0;
    QCOMPARE(KelPlayerGetState(player.p, &state), 0);
    QVERIFY(state & 0x20);
    // The last picture shown is of the last second recorded.
    CKelTime shown;
    QCOMPARE(KelPlayerGetPlaybackTime(player.p, &shown), 0);
    QVERIFY2(shown.GetTimeMS() >= now - 2000 && shown.GetTimeMS() < now, qPrintable(QString::number(now - shown.GetTimeMS())));
    KelPlayerStop(player.p);
    KelPlayerTaskDelete(task); // the player goes with its holder
}

void TestLiveStreamCauses::stitchingDistanceStaysInRange_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("kept");
    QTest::newRow("nearest") << 1 << 0 << 1;
    QTest::newRow("farthest") << 200 << 0 << 200;
    QTest::newRow("between") << 50 << 0 << 50;
    QTest::newRow("zero") << 0 << -6 << 12;
    QTest::newRow("too far") << 201 << -6 << 12;
    QTest::newRow("negative") << -5 << -6 << 12;
}

// The device's CGI sets the stitching distance of a camera from 1 to 200 metres and keeps it.
void TestLiveStreamCauses::stitchingDistanceStaysInRange()
{
    QFETCH(int, distance);
    QFETCH(int, result);
    QFETCH(int, kept);
    KelWorldDevice d = Recorder(1);
    d.channels[0].stitching = true;
    d.channels[0].stitchingDistance = 12;
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2").arg(Password).arg(d.httpPort).toLatin1();
    KEL_CGI cgi = nullptr;
    QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
    const int32_t set[4] = {0, distance, 0, 0};
    QCOMPARE(KelCGIConfigSetImageStitchingConfig(cgi, 1, set), result);
    int32_t read[4] = {0, 0, 0, 0};
    QCOMPARE(KelCGIConfigGetImageStitchingConfig(cgi, 1, read), 0);
    KelCGIConfigDelete(cgi);
    QCOMPARE(read[0], 1);
    QCOMPARE(read[1], kept);
}

QTEST_GUILESS_MAIN(TestLiveStreamCauses)
#include "tst_LiveStreamCauses.moc"
