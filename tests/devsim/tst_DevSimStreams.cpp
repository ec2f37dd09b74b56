// The simulator's video: live and recorded RTSP streams decoded for real, their frame stamps,
// PTZ moves seen in the picture, and streams that end when the device goes offline.
#include "StreamReader.h"

#include <DevSimPicture.h>
#include <DeviceSimulator.h>
#include <KelBase/CKelString.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelPlayer.h>
#include <test/DeviceWorldTest.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int WaitMs = 60000; // what a busy machine may take; a hang still fails
constexpr int Fps = 10;

KelWorldDevice Camera(int channels)
{
    KelWorldDevice d;
    d.name = QStringLiteral("Cam");
    d.port = DeviceWorldTest::FreePort();
    d.password = QStringLiteral("secret-1");
    // Small pictures keep the tests quick.
    d.mainWidth = 480;
    d.mainHeight = 270;
    d.subWidth = 320;
    d.subHeight = 180;
    d.fps = Fps;
    for (int i = 0; i < channels; ++i)
        d.channels.append(KelWorldChannel(QStringLiteral("Ch%1").arg(i + 1)));
    return d;
}

// "S0-100 M120-130": schedule and motion spans, start-end in seconds.
QList<KelWorldSpan> SpanList(const QString& text)
{
    QList<KelWorldSpan> out;
    for (const QString& one : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = one.mid(1).split(QLatin1Char('-'));
        out.append({ends.value(0).toLongLong(), ends.value(1).toLongLong(),
                    one.at(0) == QLatin1Char('M') ? KelWorldRecordType::Motion : KelWorldRecordType::Schedule});
    }
    return out;
}

QString SpanText(const QList<KelWorldSpan>& spans)
{
    QStringList out;
    for (const KelWorldSpan& s : spans)
        out << QStringLiteral("%1%2-%3").arg(s.type == KelWorldRecordType::Motion ? 'M' : 'S').arg(s.start).arg(s.end);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestDevSimStreams : public QObject
{
    Q_OBJECT

private slots:
    void stampRoundTrip_data();
    void stampRoundTrip();
    void stampDamaged();
    void liveStream_data();
    void liveStream();
    void playbackStartsAtSecond_data();
    void playbackStartsAtSecond();
    void playbackFasterThanRealTime();
    void playbackOfNothingFails();
    void ptzMovesTheView();
    void auxLineDrawn();
    void offlineEndsTheStream();
    void rtspDeviceServedAtItsUrls();
    void benchLoop();
    void recordingChannelPlaysTheLastSeconds();
    void runningRecordingJoinsItsSchedule_data();
    void runningRecordingJoinsItsSchedule();
    void engineOpensADeviceLiveAddress();
    void accessUnitsAreWhole_data();
    void accessUnitsAreWhole();
};

void TestDevSimStreams::stampRoundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("timeMs");
    QTest::addColumn<int>("tilt");
    QTest::newRow("small") << 160 << 90 << qint64(0) << 0;
    QTest::newRow("sub") << 640 << 360 << qint64(1766138112345) << -900;
    QTest::newRow("main") << 1920 << 1080 << qint64(0xFFFFFFFFFFFF) << 900;
}

void TestDevSimStreams::stampRoundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, timeMs);
    QFETCH(int, tilt);
    QByteArray plane(width * height, char(100));
    FrameStamp::Stamp s;
    s.devicePort = 65535;
    s.channel = 255;
    s.sub = true;
    s.recorded = true;
    s.timeMs = timeMs;
    s.pan = 3599;
    s.tilt = tilt;
    s.zoom = 200;
    FrameStamp::Encode(s, reinterpret_cast<uint8_t*>(plane.data()), width, height, width, 1);
    FrameStamp::Stamp r;
    QVERIFY(FrameStamp::Decode(reinterpret_cast<const uint8_t*>(plane.constData()), width, height, width, 1, &r));
    QCOMPARE(r.devicePort, s.devicePort);
    QCOMPARE(r.channel, s.channel);
    QCOMPARE(r.sub, true);
    QCOMPARE(r.recorded, true);
    QCOMPARE(r.timeMs, timeMs);
    QCOMPARE(r.pan, 3599);
    QCOMPARE(r.tilt, tilt);
    QCOMPARE(r.zoom, 200);
}

void TestDevSimStreams::stampDamaged()
{
    const int w = 320, h = 180;
    QByteArray plane(w * h, char(0));
    FrameStamp::Stamp s;
    s.timeMs = 123456789;
    FrameStamp::Encode(s, reinterpret_cast<uint8_t*>(plane.data()), w, h, w, 1);
    FrameStamp::Stamp r;
    // One cell of the time turned over: the check sum refuses it.
    const int cell = FrameStamp::Cell(w);
    const int bit = 6 * 8 + 3, x = (1 + bit % FrameStamp::Columns) * cell, y = (1 + bit / FrameStamp::Columns) * cell;
    for (int yy = y; yy < y + cell; ++yy)
        for (int xx = x; xx < x + cell; ++xx)
            plane[yy * w + xx] = char(255 - uchar(plane[yy * w + xx]));
    QVERIFY(!FrameStamp::Decode(reinterpret_cast<const uint8_t*>(plane.constData()), w, h, w, 1, &r));
    // No stamp at all, and a picture too small for one.
    QVERIFY(!FrameStamp::Decode(reinterpret_cast<const uint8_t*>(QByteArray(w * h, char(0)).constData()), w, h, w, 1, &r));
    QVERIFY(!FrameStamp::Decode(reinterpret_cast<const uint8_t*>(plane.constData()), 40, 20, 40, 1, &r));
}

void TestDevSimStreams::liveStream_data()
{
    QTest::addColumn<int>("channel"); // 0-based
    QTest::addColumn<int>("stream");
    QTest::newRow("channel 1 main") << 0 << 0;
    QTest::newRow("channel 2 sub") << 1 << 1;
}

void TestDevSimStreams::liveStream()
{
    QFETCH(int, channel);
    QFETCH(int, stream);
    KelWorldDevice d = Camera(2);
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QStringList urls = DeviceWorldTest::Simulator()->StreamUrls(d.address, d.port);
    QCOMPARE(urls.size(), 4);
    const QString url = urls[channel * 2 + stream];
    QCOMPARE(url, QStringLiteral("rtsp://127.0.0.1:%1/ch%2/%3").arg(d.rtspPort).arg(channel + 1).arg(stream ? "sub" : "main"));
    StreamReader reader(url);
    DecodedFrame f;
    FrameStamp::Stamp s;
    QVERIFY(reader.NextStamped(&f, &s, WaitMs));
    QCOMPARE(f.width, stream ? 320 : 480);
    QCOMPARE(f.height, stream ? 180 : 270);
    QCOMPARE(s.devicePort, d.port);
    QCOMPARE(s.channel, channel + 1);
    QCOMPARE(s.sub, stream == 1);
    QVERIFY(!s.recorded);
    // The clock of the frame is now (generously: the machine may be loaded).
    QVERIFY2(qAbs(s.timeMs - QDateTime::currentMSecsSinceEpoch()) < 10000, qPrintable(QString::number(s.timeMs)));
    // Time goes on from frame to frame, and the mark moves with it.
    FrameStamp::Stamp later;
    DecodedFrame g;
    QVERIFY(reader.NextStamped(&g, &later, WaitMs));
    for (int i = 0; i < 50 && later.timeMs < s.timeMs + 500; ++i)
        QVERIFY(reader.NextStamped(&g, &later, WaitMs));
    QVERIFY(later.timeMs >= s.timeMs + 500);
    QVERIFY(f.Difference(g, f.height - f.height / 10, f.height) > 0.5);
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::playbackStartsAtSecond_data()
{
    QTest::addColumn<qint64>("askOffset");  // from the first span's start
    QTest::addColumn<qint64>("firstOffset"); // where the first frame is expected
    QTest::newRow("inside a span") << qint64(7) << qint64(7);
    QTest::newRow("span start") << qint64(0) << qint64(0);
    QTest::newRow("in the gap: the next span") << qint64(25) << qint64(40);
}

void TestDevSimStreams::playbackStartsAtSecond()
{
    QFETCH(qint64, askOffset);
    QFETCH(qint64, firstOffset);
    KelWorldDevice d = Camera(1);
    const qint64 base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 3600;
    d.channels[0].recordings = {{base, base + 20, KelWorldRecordType::Schedule}, {base + 40, base + 60, KelWorldRecordType::Motion}};
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QString url = DeviceWorldTest::Simulator()->PlaybackUrl(d.address, d.port, 0, 1, base + askOffset, base + 60);
    QCOMPARE(url, QStringLiteral("rtsp://127.0.0.1:%1/ch1/playback?start=%2&end=%3&stream=sub").arg(d.rtspPort).arg(base + askOffset).arg(base + 60));
    // Every frame kept: recorded streams come faster than real time, and a slow reader must not
    // lose the first ones.
    StreamReader reader(url, true);
    DecodedFrame f;
    FrameStamp::Stamp s;
    QVERIFY(reader.NextStamped(&f, &s, WaitMs));
    QVERIFY(s.recorded);
    QVERIFY(s.sub);
    QCOMPARE(s.channel, 1);
    // The first frame shown carries the asked second, within one frame period.
    QVERIFY2(qAbs(s.timeMs - (base + firstOffset) * 1000) <= 1000 / Fps, qPrintable(QString::number(s.timeMs - base * 1000)));
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::playbackFasterThanRealTime()
{
    KelWorldDevice d = Camera(1);
    const qint64 base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 7200;
    d.channels[0].recordings = {{base, base + 10, KelWorldRecordType::Schedule}, {base + 30, base + 40, KelWorldRecordType::Alarm}};
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QString url = KelDevicePlaybackUrl(DeviceWorldTest::Simulator()->PlaybackUrl(d.address, d.port, 0, 1, base, base + 40), base, base + 40, 16);
    QVERIFY(url.endsWith(QLatin1String("&rate=16")));
    StreamReader reader(url, true);
    QList<qint64> times;
    DecodedFrame f;
    FrameStamp::Stamp s;
    while (reader.Next(&f, WaitMs)) {
        if (f.Stamp(&s))
            times << s.timeMs - base * 1000;
    }
    // Every frame of both spans, none of the gap, in order, and then the end of the stream.
    QVERIFY2(times.size() >= 2 * 10 * Fps - 4, qPrintable(QString::number(times.size())));
    QVERIFY(times.size() <= 2 * 10 * Fps);
    QCOMPARE(times.first(), qint64(0));
    for (int i = 1; i < times.size(); ++i) {
        QVERIFY(times[i] > times[i - 1]);
        QVERIFY2(times[i] < 10000 || (times[i] >= 30000 && times[i] < 40000), qPrintable(QString::number(times[i])));
    }
    QVERIFY(times.last() >= 39000);
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::playbackOfNothingFails()
{
    KelWorldDevice d = Camera(1);
    const qint64 base = QDateTime::currentSecsSinceEpoch() - 7200;
    d.channels[0].recordings = {{base, base + 10, KelWorldRecordType::Schedule}};
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    // A span with no recording in it is refused rather than served empty.
    StreamReader reader(DeviceWorldTest::Simulator()->PlaybackUrl(d.address, d.port, 0, 0, base + 100, base + 200));
    DecodedFrame f;
    QVERIFY(!reader.Next(&f, 5000));
    QVERIFY(reader.Ended(WaitMs));
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::ptzMovesTheView()
{
    KelWorldDevice d = Camera(1);
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, QStringLiteral("vesk://127.0.0.1:%1").arg(d.port).toUtf8().constData(), "admin", "secret-1"), 0);
    StreamReader reader(DeviceWorldTest::Simulator()->StreamUrls(d.address, d.port).value(0));
    DecodedFrame before, still, after;
    FrameStamp::Stamp s0, s1, s2;
    QVERIFY(reader.NextStamped(&before, &s0, WaitMs));
    QVERIFY(reader.NextStamped(&still, &s1, WaitMs));
    QCOMPARE(s0.pan, 0);
    QCOMPARE(s0.zoom, 10);
    // The band of the horizon shows only the scene: still while the camera is still.
    const int y0 = before.height / 4, y1 = before.height * 3 / 4;
    QVERIFY(before.Difference(still, y0, y1) < 2.0);

    // Right at speed 8, then stop: the stamp and the picture show the new view.
    QCOMPARE(KelDevicePTZControl(dev, 3, 0, 0, 8, 0, false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reader.NextStamped(&after, &s2, WaitMs) && s2.pan >= 300, WaitMs);
    QCOMPARE(KelDevicePTZControl(dev, 3, 0, 0, 8, 0, true), 0);
    QVERIFY(before.Difference(after, y0, y1) > 5.0);
    int pan = 0, tilt = 0, zoom = 0;
    QVERIFY(DeviceWorldTest::Simulator()->PtzPosition(d.address, d.port, 0, &pan, &tilt, &zoom));
    QTest::qWait(300);
    int panLater = 0;
    QVERIFY(DeviceWorldTest::Simulator()->PtzPosition(d.address, d.port, 0, &panLater, &tilt, &zoom));
    QCOMPARE(panLater, pan); // stopped

    // Zoom in, and up-left at once (the diagonal takes both speeds).
    QCOMPARE(KelDevicePTZControl(dev, 4, 0, 8, 0, 0, false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reader.NextStamped(&after, &s2, WaitMs) && s2.zoom >= 15, WaitMs);
    QCOMPARE(KelDevicePTZControl(dev, 4, 0, 8, 0, 0, true), 0);
    QCOMPARE(KelDevicePTZControl(dev, 32, 0, 8, 8, 0, false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reader.NextStamped(&after, &s2, WaitMs) && s2.tilt >= 100, WaitMs);
    QCOMPARE(KelDevicePTZControl(dev, 32, 0, 8, 8, 0, true), 0);
    // A preset that was never set is refused; an unknown channel too.
    QCOMPARE(KelDevicePTZControl(dev, 10, 0, 0, 77, 0, false), int(KelDeviceError::BadArgument));
    QCOMPARE(KelDevicePTZControl(dev, 3, 5, 0, 8, 0, false), int(KelDeviceError::BadArgument));
    KelDeviceClose(dev);
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::offlineEndsTheStream()
{
    KelWorldDevice d = Camera(1);
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QString url = DeviceWorldTest::Simulator()->StreamUrls(d.address, d.port).value(0);
    {
        StreamReader reader(url);
        DecodedFrame f;
        FrameStamp::Stamp s;
        QVERIFY(reader.NextStamped(&f, &s, WaitMs));
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, false));
        QVERIFY(reader.Ended(WaitMs));
    }
    {
        // Nobody answers at the address while the device is off; it serves again when back.
        StreamReader reader(url);
        DecodedFrame f;
        QVERIFY(!reader.Next(&f, 3000));
    }
    QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, true));
    StreamReader reader(url);
    DecodedFrame f;
    FrameStamp::Stamp s;
    QVERIFY(reader.NextStamped(&f, &s, WaitMs));
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::rtspDeviceServedAtItsUrls()
{
    KelWorldDevice d = Camera(0);
    d.protocol = QStringLiteral("rtsp");
    const int other = DeviceWorldTest::FreePort();
    d.channels.append(KelWorldChannel(QStringLiteral("Door"), {QStringLiteral("rtsp://127.0.0.1:%1/live/door").arg(other),
                                                               QStringLiteral("rtsp://127.0.0.1:%1/live/door-small").arg(other)}));
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QStringList urls = DeviceWorldTest::Simulator()->StreamUrls(d.address, d.port);
    QCOMPARE(urls, d.channels[0].streams);
    for (int k = 0; k < 2; ++k) {
        StreamReader reader(urls[k]);
        DecodedFrame f;
        FrameStamp::Stamp s;
        QVERIFY(reader.NextStamped(&f, &s, WaitMs));
        QCOMPARE(s.sub, k == 1);
        QCOMPARE(s.channel, 1);
    }
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::benchLoop()
{
    // A simulator of its own, in bench mode: live streams replay a loop encoded once.
    DeviceSimulator sim;
    DeviceSimulatorOptions options;
    options.probePort = options.relayPort = options.controlPort = -1;
    options.video.preEncodedSeconds = 1;
    QString why;
    QVERIFY2(sim.Start(options, &why), qPrintable(why));
    KelWorldDevice d = Camera(1);
    QVERIFY2(sim.AddDevice(d, &why), qPrintable(why));
    for (int client = 0; client < 2; ++client) {
        StreamReader reader(sim.StreamUrls(d.address, d.port).value(1));
        DecodedFrame f;
        FrameStamp::Stamp s;
        QVERIFY(reader.NextStamped(&f, &s, WaitMs));
        QCOMPARE(f.width, 320);
        QCOMPARE(s.devicePort, 0);
        // Frames go on round the loop of one second.
        QList<qint64> times;
        for (int i = 0; i < 2 * Fps && reader.NextStamped(&f, &s, WaitMs); ++i) {
            QVERIFY(s.timeMs >= 0 && s.timeMs < 1000);
            times << s.timeMs;
        }
        QCOMPARE(times.size(), 2 * Fps);
        QVERIFY(times.contains(0));
        QVERIFY(times.contains(1000 - 1000 / Fps));
    }
    sim.Stop();
}

void TestDevSimStreams::recordingChannelPlaysTheLastSeconds()
{
    KelWorldDevice d = Camera(1);
    d.channels[0].recording = true;
    d.channels[0].recordDays = 0; // only what it records from now on
    const qint64 since = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, QStringLiteral("vesk://127.0.0.1:%1").arg(d.port).toUtf8().constData(), "admin", "secret-1"), 0);
    // The running recording grows with the clock.
    QList<KelDeviceRecordFile> files;
    QTRY_VERIFY_WITH_TIMEOUT((files.clear(), KelDeviceSearchRecords(dev, 0, since - 60, since + 3600, KelRecordType::All, 0, 0, 256, &files, nullptr) == 0 &&
                              files.size() == 1 && files[0].end >= since + 2),
                             WaitMs);
    QVERIFY(qAbs(files[0].start - since) <= 2);
    // Instant playback of the last seconds: recorded time, up to now.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    StreamReader reader(DeviceWorldTest::Simulator()->PlaybackUrl(d.address, d.port, 0, 0, now - 2, now));
    DecodedFrame f;
    FrameStamp::Stamp s;
    QVERIFY(reader.NextStamped(&f, &s, WaitMs));
    QVERIFY(s.recorded);
    QVERIFY2(s.timeMs >= (now - 2) * 1000 - 1000 / Fps && s.timeMs < now * 1000, qPrintable(QString::number(s.timeMs - now * 1000)));
    // Recording off: the span ends and stays.
    QVERIFY(DeviceWorldTest::SetRecording(d.address, d.port, 1, false));
    files.clear();
    QCOMPARE(KelDeviceSearchRecords(dev, 0, since - 60, since + 3600, KelRecordType::All, 0, 0, 256, &files, nullptr), 0);
    QCOMPARE(files.size(), 1);
    const qint64 end = files[0].end;
    QTest::qWait(1200);
    files.clear();
    QCOMPARE(KelDeviceSearchRecords(dev, 0, since - 60, since + 3600, KelRecordType::All, 0, 0, 256, &files, nullptr), 0);
    QCOMPARE(files[0].end, end);
    KelDeviceClose(dev);
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::runningRecordingJoinsItsSchedule_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<qint64>("since");
    QTest::addColumn<QString>("spans");
    const qint64 now = 5000;
    QTest::newRow("not recording") << "S0-100 M120-130" << qint64(0) << "S0-100 M120-130";
    QTest::newRow("after the last span") << "S0-100 M120-130" << qint64(4000) << QStringLiteral("S0-100 M120-130 S4000-%1").arg(now);
    QTest::newRow("goes on in the span it meets") << "S0-4000" << qint64(4000) << QStringLiteral("S0-%1").arg(now);
    // A day's schedule that begins while the recording runs does not cut what it recorded before.
    QTest::newRow("schedule begun while recording") << "S0-100 M120-130 S4600-4700" << qint64(4000)
                                                    << QStringLiteral("S0-100 M120-130 S4000-%1").arg(now);
    QTest::newRow("several schedule spans") << "S3000-3500 S3600-3700 S4600-4700" << qint64(3200)
                                            << QStringLiteral("S3000-%1").arg(now);
    QTest::newRow("motion stays") << "M3900-4100" << qint64(4000) << QStringLiteral("M3900-4100 S4000-%1").arg(now);
    QTest::newRow("motion while recording") << "S0-100 M4200-4300" << qint64(4000)
                                            << QStringLiteral("S0-100 S4000-%1 M4200-4300").arg(now);
}

void TestDevSimStreams::runningRecordingJoinsItsSchedule()
{
    QFETCH(QString, recorded);
    QFETCH(qint64, since);
    QFETCH(QString, spans);
    QCOMPARE(SpanText(DevSimWorld::Spans(SpanList(recorded), since, 5000)), spans);
}

// Wiper, light, focus mode and iris show on a line of their own: a change changes the pixels.
void TestDevSimStreams::auxLineDrawn()
{
    constexpr int W = 320, H = 180;
    const auto draw = [](const QString& aux) {
        QImage img(W, H, QImage::Format_RGB32);
        DevSimFrame f;
        f.deviceName = QStringLiteral("Dome");
        f.channelName = QStringLiteral("Dome 1");
        f.timeMs = 1000;
        f.ptzAux = aux;
        DevSimDrawFrame(f, img.bits(), W, H, img.bytesPerLine());
        return img;
    };
    const QImage none = draw(QString());
    const QImage off = draw(QStringLiteral("WIPER OFF LIGHT OFF FOCUS AF IRIS 5"));
    const QImage on = draw(QStringLiteral("WIPER ON LIGHT OFF FOCUS AF IRIS 5"));
    const QImage iris = draw(QStringLiteral("WIPER OFF LIGHT OFF FOCUS AF IRIS 6"));
    QVERIFY(none != off);
    QVERIFY(off != on);
    QVERIFY(off != iris);
    QCOMPARE(draw(QStringLiteral("WIPER OFF LIGHT OFF FOCUS AF IRIS 5")), off);
}

QTEST_GUILESS_MAIN(TestDevSimStreams)
// The media engine plays a channel by its live address of the device protocol: the address is
// resolved through the device to the channel's RTSP stream.
void TestDevSimStreams::engineOpensADeviceLiveAddress()
{
    KelWorldDevice d = Camera(2);
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QByteArray url = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=real&idc=2&ids=2")
                               .arg(d.password).arg(d.port).toLatin1();
    KEL_PLAYER p = nullptr;
    QCOMPARE(KelPlayerCreate(&p, nullptr, nullptr), 0);
    QCOMPARE(KelPlayerOpen(p, url.constData(), 0), 0);
    QCOMPARE(KelPlayerStart(p), 0);
    // The first pictures of a stream may still be rough; a later one carries a readable stamp.
    QTemporaryDir dir;
    const QByteArray target = dir.filePath(QStringLiteral("shot.bmp")).toLocal8Bit();
    FrameStamp::Stamp s;
    const auto stamped = [&] {
        CKelString saved;
        if (KelPlayerSnapshot(p, 0, target.constData(), saved, 35) != 0)
            return false;
        const QImage shot = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        QFile::remove(saved.ToQString());
        return !shot.isNull() &&
               FrameStamp::Decode(shot.constBits() + 1, shot.width(), shot.height(), shot.bytesPerLine(), 3, &s);
    };
    QTRY_VERIFY_WITH_TIMEOUT(stamped(), WaitMs);
    QCOMPARE(s.devicePort, d.port);
    QCOMPARE(s.channel, 2);
    QVERIFY(s.sub);
    KelPlayerStop(p);
    KelPlayerDelete(p);

    // A wrong password is the device's answer, not a stream.
    const QByteArray wrong = QStringLiteral("vesk://admin:wrong-9@127.0.0.1:%1/mode=real&idc=1").arg(d.port).toLatin1();
    QCOMPARE(KelPlayerCreate(&p, nullptr, nullptr), 0);
    QVERIFY(KelPlayerOpen(p, wrong.constData(), 0) != 0);
    KelPlayerDelete(p);
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

void TestDevSimStreams::accessUnitsAreWhole_data()
{
    QTest::addColumn<int>("kind"); // 0 main, 1 sub, 2 recorded
    QTest::newRow("live main") << 0;
    QTest::newRow("live sub") << 1;
    QTest::newRow("recorded") << 2;
}

// Each picture of a stream is one access unit: parameter sets come before its first slice and
// never between its slices, or a decoder that splits units there shows half-concealed pictures.
void TestDevSimStreams::accessUnitsAreWhole()
{
    QFETCH(int, kind);
    KelWorldDevice d = Camera(1);
    const qint64 base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 3600;
    d.channels[0].recordings = {{base, base + 60, KelWorldRecordType::Schedule}};
    QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    const QString url = kind == 2 ? DeviceWorldTest::Simulator()->PlaybackUrl(d.address, d.port, 0, 0, base, base + 60)
                                  : DeviceWorldTest::Simulator()->StreamUrls(d.address, d.port).value(kind);
    // The depayloader hands out the units as they came, one NAL unit a buffer; a picture's units
    // share its time.
    const QString launch = QStringLiteral("rtspsrc location=\"%1\" protocols=tcp latency=100 ! rtph264depay ! "
                                          "video/x-h264,stream-format=byte-stream,alignment=nal ! "
                                          "appsink name=sink sync=false max-buffers=0")
                               .arg(url);
    GstElement* pipeline = gst_parse_launch(launch.toUtf8().constData(), nullptr);
    QVERIFY(pipeline);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    int units = 0, keyUnits = 0;
    GstClockTime unitTime = GST_CLOCK_TIME_NONE;
    bool sliceSeen = false;
    QString fault;
    while (units < 3 * Fps && fault.isEmpty()) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), GstClockTime(WaitMs) * GST_MSECOND);
        if (!sample)
            break;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            if (GST_BUFFER_PTS(buffer) != unitTime) {
                unitTime = GST_BUFFER_PTS(buffer);
                sliceSeen = false;
                ++units;
            }
            for (gsize i = 0; i + 3 < map.size; ++i) {
                if (map.data[i] != 0 || map.data[i + 1] != 0 || map.data[i + 2] != 1)
                    continue;
                const int type = map.data[i + 3] & 0x1f;
                if (type == 1 || type == 5) {
                    keyUnits += type == 5 && !sliceSeen ? 1 : 0;
                    sliceSeen = true;
                } else if ((type == 7 || type == 8) && sliceSeen) {
                    fault = QStringLiteral("unit %1: a parameter set (type %2) after a slice").arg(units).arg(type);
                }
                i += 3;
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(units, 3 * Fps);
    QVERIFY(keyUnits >= 2); // a key picture a second
    QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
}

#include "tst_DevSimStreams.moc"
