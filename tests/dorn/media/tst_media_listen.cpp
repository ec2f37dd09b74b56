// Listening end to end: a channel of the in-process simulator sends a 1 kHz tone beside its live
// picture (G.711 A-law, u-law or AAC); a player that listens decodes it and hands 16-bit samples
// at the stream's rate to the engine's sound output, here the test sink. Volume, listen off and a
// channel without sound are checked too.

#include <KelCore/KelCore.h>
#include <test/DeviceWorldTest.h>
#include <test/KelAudioTest.h>

#include <QMutex>
#include <QtTest>

#include <cmath>

namespace {

const char* const Password = "sound-pass-77";

// What the sink took from one player.
struct Heard
{
    QMutex mutex;
    KEL_PLAYER player = nullptr;
    qint64 frames = 0;
    int channels = 0, rate = 0;
    int peak = 0;
    qint64 crossings = 0; // upward zero crossings of the first channel
    int last = 0;

    void Take(KEL_PLAYER p, const int16_t* s, int n, int ch, int r)
    {
        QMutexLocker l(&mutex);
        if (p != player)
            return;
        frames += n;
        channels = ch;
        rate = r;
        for (int i = 0; i < n; ++i) {
            const int v = s[i * ch];
            peak = std::max(peak, std::abs(v));
            if (last < 0 && v >= 0)
                ++crossings;
            last = v;
        }
    }
    qint64 Frames()
    {
        QMutexLocker l(&mutex);
        return frames;
    }
    void Restart()
    {
        QMutexLocker l(&mutex);
        frames = crossings = 0;
        peak = 0;
    }
};

} // namespace

class TestMediaListen : public QObject
{
    Q_OBJECT

    KelWorldDevice m_dev;
    Heard m_heard;

    QByteArray LiveUrl(int channel) const
    {
        return QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=real&idc=%3&ids=2")
            .arg(QString::fromLatin1(Password))
            .arg(m_dev.port)
            .arg(channel)
            .toLatin1();
    }

private slots:
    void initTestCase()
    {
        KelAudioTest::SetSink([this](KEL_PLAYER p, const int16_t* s, int n, int ch, int r) { m_heard.Take(p, s, n, ch, r); });
        DeviceWorldTest::Clear();
        m_dev.name = QStringLiteral("Sound camera");
        m_dev.port = DeviceWorldTest::FreePort();
        m_dev.password = QString::fromLatin1(Password);
        m_dev.subWidth = 320;
        m_dev.subHeight = 180;
        m_dev.fps = 10;
        const QStringList kinds{QStringLiteral("pcma"), QStringLiteral("pcmu"), QStringLiteral("aac"), QString()};
        for (int i = 0; i < kinds.size(); ++i) {
            KelWorldChannel ch(QStringLiteral("Mic %1").arg(i + 1));
            ch.audio = kinds[i];
            m_dev.channels.append(ch);
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_dev), 0);
    }

    void cleanupTestCase()
    {
        KelAudioTest::SetSink({});
        DeviceWorldTest::Clear();
    }

    void listensToTheTone_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("rate");
        QTest::newRow("G.711 A-law") << 1 << 8000;
        QTest::newRow("G.711 u-law") << 2 << 8000;
        QTest::newRow("AAC") << 3 << 16000;
    }
    void listensToTheTone()
    {
        QFETCH(int, channel);
        QFETCH(int, rate);
        KEL_PLAYER p = nullptr;
        QCOMPARE(KelPlayerCreate(&p, nullptr, nullptr), 0);
        {
            QMutexLocker l(&m_heard.mutex);
            m_heard.player = p;
        }
        m_heard.Restart();
        QCOMPARE(KelPlayerOpen(p, LiveUrl(channel).constData(), 0), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        // Not listening: nothing is decoded for the speaker.
        QTRY_VERIFY_WITH_TIMEOUT([&] { unsigned s = 0; KelPlayerGetState(p, &s); return (s & 0x10) != 0; }(), 10000);
        QCOMPARE(m_heard.Frames(), 0);

        QCOMPARE(KelPlayerListen(p, 1), 0);
        // Two seconds of sound at the stream's own rate.
        QTRY_VERIFY_WITH_TIMEOUT(m_heard.Frames() >= 2 * rate, 20000);
        {
            QMutexLocker l(&m_heard.mutex);
            QCOMPARE(m_heard.rate, rate);
            QCOMPARE(m_heard.channels, 1);
            // A 1 kHz tone at half scale: about a thousand crossings a second, loud.
            const double perSecond = double(m_heard.crossings) * rate / double(m_heard.frames);
            QVERIFY2(std::fabs(perSecond - 1000.0) < 60.0, qPrintable(QString::number(perSecond)));
            QVERIFY2(m_heard.peak > 8000, qPrintable(QString::number(m_heard.peak)));
        }

        // Volume 0: the samples still come, silent.
        QCOMPARE(KelPlayerSetVolume(p, 0), 0);
        QTest::qWait(300); // let the samples decoded at the old volume pass
        m_heard.Restart();
        QTRY_VERIFY_WITH_TIMEOUT(m_heard.Frames() >= rate / 2, 20000);
        {
            QMutexLocker l(&m_heard.mutex);
            QCOMPARE(m_heard.peak, 0);
        }

        // Listen off: no more sound.
        QCOMPARE(KelPlayerListen(p, 0), 0);
        QTest::qWait(300);
        m_heard.Restart();
        QTest::qWait(1000);
        QCOMPARE(m_heard.Frames(), 0);
        KelPlayerDelete(p);
    }

    // A channel without sound: listening is refused and nothing reaches the output.
    void channelWithoutSound()
    {
        KEL_PLAYER p = nullptr;
        QCOMPARE(KelPlayerCreate(&p, nullptr, nullptr), 0);
        {
            QMutexLocker l(&m_heard.mutex);
            m_heard.player = p;
        }
        m_heard.Restart();
        QCOMPARE(KelPlayerOpen(p, LiveUrl(4).constData(), 0), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        QCOMPARE(KelPlayerListen(p, 1), KelMediaError::NotSupported);
        QTest::qWait(1000);
        QCOMPARE(m_heard.Frames(), 0);
        KelPlayerDelete(p);
    }
};

QTEST_GUILESS_MAIN(TestMediaListen)
#include "tst_media_listen.moc"
