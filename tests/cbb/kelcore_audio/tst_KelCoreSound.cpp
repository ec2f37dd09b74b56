// The sound of talk and broadcast end to end against the device simulator of this process: the
// device reports of a broadcast, what a channel hears of the captured sound under the recording
// device's level and mute, and the device's tone that a talk plays.

#include <DeviceSimulator.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelString.h>
#include <KelCore/KelCore.h>
#include <KelCore/KelSoundOutput.h>
#include <KelCore/KelTalk.h>
#include <Platform/PlatformAudio.h>
#include <test/DeviceWorldTest.h>
#include <test/KelAudioTest.h>

#include <QAudioDeviceInfo>
#include <QAuthenticator>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

struct Reports
{
    QMutex mutex;
    QStringList texts;
    static int On(void* ctx, unsigned code, void* p1, void*, void*)
    {
        if (code != 6101)
            return 0;
        auto* r = static_cast<Reports*>(ctx);
        QMutexLocker l(&r->mutex);
        r->texts.append(QString::fromLatin1(static_cast<CKelString*>(static_cast<CKelMsg*>(p1)->GetParam0())->GetBuffer()));
        return 0;
    }
    QStringList Texts()
    {
        QMutexLocker l(&mutex);
        return texts;
    }
};

KelWorldDevice Device(const QString& name, const QList<int>& codes, int audioChannels = 0)
{
    KelWorldDevice d;
    d.name = name;
    d.port = DeviceWorldTest::FreePort();
    d.password = QStringLiteral("snd-pass");
    d.abilities = {15, 28};
    for (int i = 0; i < codes.size(); ++i) {
        KelWorldChannel c(QStringLiteral("%1 %2").arg(name).arg(i + 1));
        c.broadcastCode = codes[i];
        d.channels.append(c);
    }
    for (int i = 0; i < audioChannels; ++i)
        d.audioChannels.append(QStringLiteral("%1 audio %2").arg(name).arg(i + 1));
    return d;
}

QByteArray Url(const KelWorldDevice& d, const QString& rest)
{
    return QStringLiteral("vesk://admin:snd-pass@127.0.0.1:%1/%2").arg(d.port).arg(rest).toLatin1();
}

// Main frequency of s16le mono at 8000 Hz, by zero crossings.
int Frequency(const QByteArray& pcm)
{
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    const int n = pcm.size() / 2;
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++crossings;
    return n ? int(std::lround(crossings / 2.0 * 8000 / n)) : 0;
}

// ALSA devices of the test's own configuration, which need no sound card: a microphone that
// reads a 1 kHz tone (amplitude 8000) from a WAV file the test writes, and a speaker that writes
// what it plays to a file, both over ALSA's null device. The file device reads its input file as
// raw samples (the WAV header is a few milliseconds of noise) as fast as it is read, which the
// engine's capture paces. Qt's ALSA plugin lists the devices by their hints. Must run before Qt
// Multimedia's first use. The speaker's file, or "" when Qt lists neither device.
QString SetUpAlsaDevices(const QString& folder)
{
    const QString wav = QDir(folder).filePath(QStringLiteral("tone-1khz.wav"));
    const QString played = QDir(folder).filePath(QStringLiteral("speaker.raw"));
    const QString config = QDir(folder).filePath(QStringLiteral("asound.conf"));
    QByteArray samples;
    for (int i = 0; i < 60 * 8000; ++i) {
        const qint16 v = qint16(std::lround(8000 * std::sin(2 * M_PI * 1000 * i / 8000.0)));
        samples.append(reinterpret_cast<const char*>(&v), 2);
    }
    QByteArray header("RIFF");
    auto le = [&header](quint32 v, int bytes) {
        for (int b = 0; b < bytes; ++b)
            header.append(char((v >> (8 * b)) & 0xff));
    };
    le(quint32(36 + samples.size()), 4);
    header += "WAVEfmt ";
    le(16, 4); // the format chunk: PCM, mono, 8000 Hz, 16000 bytes/s, 2-byte frames, 16 bits
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    le(16000, 4);
    le(2, 2);
    le(16, 2);
    header += "data";
    le(quint32(samples.size()), 4);
    QFile w(wav), c(config);
    if (!w.open(QIODevice::WriteOnly) || w.write(header + samples) <= 0 || !c.open(QIODevice::WriteOnly))
        return QString();
    w.close();
    c.write(QStringLiteral("pcm.null { type null }\n"
                           "pcm.kel_test_speaker {\n"
                           "  type file\n  slave.pcm \"null\"\n  file \"%1\"\n  format \"raw\"\n"
                           "  hint { show on description \"Test speaker (file)\" }\n}\n"
                           "pcm.kel_test_mic {\n"
                           "  type file\n  slave.pcm \"null\"\n  file \"/dev/null\"\n  infile \"%2\"\n  format \"raw\"\n"
                           "  hint { show on description \"Test microphone (WAV file)\" }\n}\n")
                .arg(played, wav)
                .toUtf8());
    c.close();
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config));
    auto listed = [](QAudio::Mode mode, const QString& name) {
        const QList<QAudioDeviceInfo> all = QAudioDeviceInfo::availableDevices(mode);
        return std::any_of(all.begin(), all.end(), [&](const QAudioDeviceInfo& i) { return i.deviceName() == name; });
    };
    if (!listed(QAudio::AudioInput, QStringLiteral("kel_test_mic")) || !listed(QAudio::AudioOutput, QStringLiteral("kel_test_speaker")))
        return QString();
    return played;
}

QByteArray ReadFrom(const QString& path, qint64 offset)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return QByteArray();
    return f.readAll();
}

// The device's CGI answer to an HTTP GET of path (with its query), as a client reads it: the
// device's own login challenge answered with its account.
QJsonObject GetCgi(const KelWorldDevice& d, const QString& pathAndQuery)
{
    QNetworkAccessManager nam;
    QObject::connect(&nam, &QNetworkAccessManager::authenticationRequired, [](QNetworkReply*, QAuthenticator* a) {
        a->setUser(QStringLiteral("admin"));
        a->setPassword(QStringLiteral("snd-pass"));
    });
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(d.httpPort).arg(pathAndQuery))));
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!done.wait(15000))
        return QJsonObject();
    const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return o;
}

} // namespace

class TestKelCoreSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Multimedia's devices where Qt lists them (ALSA devices of this test's own
        // configuration, named by the engine's settings); else the engine's own source and sink.
        m_speakerFile = SetUpAlsaDevices(m_folder.path());
        KelAudioSettings s;
        if (m_speakerFile.isEmpty()) {
            // A source of the test's own, 1 kHz: a device must hear 1 kHz.
            KelAudioTest::UseTone(1000);
            s = KelAudioGetSettings();
            qInfo("sound path: the test's 1 kHz source and the null sink (Qt lists no ALSA test device)");
        } else {
            s.inputDevice = QStringLiteral("kel_test_mic");
            QCOMPARE(KelCoreSetAudioOutput("kel_test_speaker"), 0);
            qInfo("sound path: Qt Multimedia's ALSA devices kel_test_mic (a 1 kHz WAV) and kel_test_speaker (to %s)",
                  qPrintable(m_speakerFile));
        }
        KelAudioSetSettings(s);
    }
    void init()
    {
        Platform::AudioSetLevel(Platform::AudioCapture, 1.0f);
        Platform::AudioSetMute(Platform::AudioCapture, false);
        Platform::AudioSetLevel(Platform::AudioRender, 1.0f);
        Platform::AudioSetMute(Platform::AudioRender, false);
    }
    void cleanup()
    {
        KelBroadcastStopAll();
        DeviceWorldTest::Clear();
    }

    void broadcastReports_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("audioChannels");
        QTest::addColumn<QString>("first");  // a session opened before, "" none
        QTest::addColumn<QString>("second"); // the session whose report is checked
        QTest::addColumn<QString>("report");
        QTest::newRow("scripted codes") << QList<int>{0, 5, 11, 110} << 0 << QString() << "ipc=1,2,3,4&ips=" << "IPC(0=1&&5=2&&11=4&&110=8)";
        QTest::newRow("missing channel") << QList<int>{0} << 0 << QString() << "ipc=1,40&ips=" << "IPC(0=1&&110=0&128)";
        QTest::newRow("IPS channels") << QList<int>{0} << 1 << QString() << "ipc=1&ips=1,2" << "IPC(0=1);IPS(0=1&&110=2)";
        QTest::newRow("one user a channel") << QList<int>{0, 0, 0} << 0 << "ipc=2&ips=" << "ipc=2,3&ips=" << "IPC(0=4&&11=2)";
    }
    void broadcastReports()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, audioChannels);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, report);
        KelWorldDevice d = Device(QStringLiteral("rep"), codes, audioChannels);
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        Reports r;
        if (!first.isEmpty())
            QCOMPARE(KelBroadcastStart(Url(d, "mode=broadcast&" + first).constData(), "", "", ""), 0);
        QCOMPARE(KelBroadcastAttach(&r, &Reports::On), 0);
        QCOMPARE(KelBroadcastStart(Url(d, "mode=broadcast&" + second).constData(), "", "", ""), 0);
        // The first session's own report may come after the attach too.
        QTRY_VERIFY_WITH_TIMEOUT(r.Texts().contains(report), 15000);
        QCOMPARE(KelBroadcastDetach(&r, &Reports::On), 0);
    }

    void broadcastWithoutAbility()
    {
        KelWorldDevice d = Device(QStringLiteral("mute"), {0});
        d.abilities = {15};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        QVERIFY(KelBroadcastStart(Url(d, "mode=broadcast&ipc=1&ips=").constData(), "", "", "") != 0);
    }

    // The captured 1 kHz tone arrives as 1 kHz, scaled by the recording level; muted, silence.
    // The device decodes the G.711 of its own law.
    void channelHearsCapture_data()
    {
        QTest::addColumn<QString>("law");
        QTest::addColumn<float>("level");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("minLevel");
        QTest::addColumn<int>("maxLevel");
        // The tone's amplitude is 8000: RMS 5657.
        QTest::newRow("full, A-law") << "g711a" << 1.0f << false << 1000 << 5500 << 5800;
        QTest::newRow("full, mu-law") << "g711u" << 1.0f << false << 1000 << 5500 << 5800;
        QTest::newRow("half, A-law") << "g711a" << 0.5f << false << 1000 << 2750 << 2900;
        // A-law's quietest step is 8, mu-law's is 0.
        QTest::newRow("muted, A-law") << "g711a" << 1.0f << true << 0 << 0 << 8;
        QTest::newRow("muted, mu-law") << "g711u" << 1.0f << true << 0 << 0 << 0;
    }
    void channelHearsCapture()
    {
        QFETCH(QString, law);
        QFETCH(float, level);
        QFETCH(bool, muted);
        QFETCH(int, hz);
        QFETCH(int, minLevel);
        QFETCH(int, maxLevel);
        Platform::AudioSetLevel(Platform::AudioCapture, level);
        Platform::AudioSetMute(Platform::AudioCapture, muted);
        KelWorldDevice d = Device(QStringLiteral("ear"), {0, 0}, 1);
        d.audioLaw = law;
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        QCOMPARE(KelBroadcastStart(Url(d, "mode=broadcast&ipc=2&ips=1").constData(), "", "", ""), 0);
        auto heard = [&](int channel, bool ips) { return DeviceWorldTest::Simulator()->AudioHeard(d.address, d.port, channel, ips); };
        QTRY_VERIFY_WITH_TIMEOUT(heard(2, false).value("frames").toInt() >= 3 && heard(1, true).value("frames").toInt() >= 3, 15000);
        for (const QJsonObject& h : {heard(2, false), heard(1, true)}) {
            QVERIFY2(std::abs(h.value("hz").toInt() - hz) <= 25, qPrintable(QString::number(h.value("hz").toInt())));
            QVERIFY2(h.value("level").toInt() >= minLevel && h.value("level").toInt() <= maxLevel, qPrintable(QString::number(h.value("level").toInt())));
        }
        QCOMPARE(heard(1, false).value("frames").toInt(), 0);
        // Every chunk of the capture came, each saying when it was captured.
        QCOMPARE(heard(2, false).value("lost").toInt(), 0);
        QVERIFY(!heard(2, false).value("latencyMs").toArray().isEmpty());
    }

    // What each channel heard, read over the device's HTTP port: the broadcast channels hear
    // the 1 kHz capture whole and in time, the others nothing.
    void heardOverHttp_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("listed"); // channels answered, "n" video, "ips n" audio
        QTest::newRow("every channel") << "" << 0 << "0,1,2,ips 1";
        QTest::newRow("one video channel") << "?channel=2" << 0 << "2";
        QTest::newRow("one audio channel") << "?channel=1&ips=1" << 0 << "ips 1";
        QTest::newRow("no such channel") << "?channel=3" << -6 << "";
        QTest::newRow("no such audio channel") << "?channel=2&ips=1" << -6 << "";
        QTest::newRow("not a number") << "?channel=x" << -6 << "";
    }
    void heardOverHttp()
    {
        QFETCH(QString, query);
        QFETCH(int, code);
        QFETCH(QString, listed);
        KelWorldDevice d = Device(QStringLiteral("cgi"), {0, 0}, 1);
        d.audioLaw = QStringLiteral("g711u");
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        QCOMPARE(KelBroadcastStart(Url(d, "mode=broadcast&ipc=2&ips=1").constData(), "", "", ""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::Simulator()->AudioHeard(d.address, d.port, 2).value("frames").toInt() >= 5 &&
                                     DeviceWorldTest::Simulator()->AudioHeard(d.address, d.port, 1, true).value("frames").toInt() >= 5,
                                 15000);
        const QJsonObject answer = GetCgi(d, "/cgi-bin/audioheard" + query);
        QCOMPARE(answer.value("code").toInt(-999), code);
        QStringList names;
        for (const QJsonValue& v : answer.value("channels").toArray()) {
            const QJsonObject c = v.toObject();
            const bool ips = c.value("ips").toBool();
            names << (ips ? "ips " : "") + QString::number(c.value("channel").toInt());
            const bool hears = ips || c.value("channel").toInt() == 2;
            if (!hears) {
                QCOMPARE(c.value("frames").toInt(), 0);
                QCOMPARE(c.value("level").toInt(), 0);
                continue;
            }
            QVERIFY(c.value("frames").toInt() >= 5);
            QCOMPARE(c.value("bytes").toInt(), c.value("frames").toInt() * KelAudioProtocol::ChunkBytes);
            QVERIFY2(std::abs(c.value("hz").toInt() - 1000) <= 25, qPrintable(QString::number(c.value("hz").toInt())));
            QVERIFY2(std::abs(c.value("level").toInt() - 5657) <= 150, qPrintable(QString::number(c.value("level").toInt())));
            QCOMPARE(c.value("lost").toInt(), 0);
            QCOMPARE(c.value("latencyCount").toInt(), c.value("frames").toInt());
            QVERIFY(c.value("latencyMedianMs").toInt() <= c.value("latencyP99Ms").toInt());
            QVERIFY(c.value("latencyP99Ms").toInt() <= c.value("latencyMaxMs").toInt());
        }
        QCOMPARE(names.join(','), listed);
    }

    // A talk plays the device's own tone (set by the world), through the engine's sound output.
    void talkPlaysDeviceTone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("toneHz");
        QTest::addColumn<QString>("law");
        QTest::newRow("video channel, A-law") << "mode=talk&idc=1" << 700 << "g711a";
        QTest::newRow("IPS channel, mu-law") << "mode=talk&idc=1/ips" << 1500 << "g711u";
    }
    void talkPlaysDeviceTone()
    {
        QFETCH(QString, path);
        QFETCH(int, toneHz);
        QFETCH(QString, law);
        KelWorldDevice d = Device(QStringLiteral("voice"), {0, 0}, 1);
        d.toneHz = toneHz;
        d.audioLaw = law;
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        QMutex mutex;
        QByteArray played;
        KelTalkSetSoundTap([&](const std::string&, const QByteArray& pcm) {
            QMutexLocker l(&mutex);
            played += pcm;
        });
        const QByteArray url = Url(d, path);
        QCOMPARE(KelTalkStart(url.constData(), "", "", ""), 0);
        auto playedBytes = [&] {
            QMutexLocker l(&mutex);
            return played.size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(playedBytes() >= 5 * KelAudioProtocol::ChunkBytes, 15000);
        if (!m_speakerFile.isEmpty()) {
            // The speaker plays the device's tone: the last 100 ms it wrote (the rows' tones
            // differ, so an earlier talk's sound is not this one's).
            auto speaker = [&] { return Frequency(ReadFrom(m_speakerFile, 0).right(5 * KelAudioProtocol::ChunkBytes)); };
            QTRY_VERIFY2_WITH_TIMEOUT(std::abs(speaker() - toneHz) <= 25, qPrintable(QString::number(speaker())), 15000);
        }
        QCOMPARE(KelTalkStop(url.constData()), 0);
        KelTalkSetSoundTap({});
        QVERIFY2(std::abs(Frequency(played) - toneHz) <= 25, qPrintable(QString::number(Frequency(played))));
        // The device heard the computer's 1 kHz on the channel talked to.
        const QJsonObject h = DeviceWorldTest::Simulator()->AudioHeard(d.address, d.port, 1, path.endsWith("/ips"));
        QVERIFY(h.value("frames").toInt() > 0);
        QVERIFY(std::abs(h.value("hz").toInt() - 1000) <= 25);
    }

    void talkToMissingAudioChannel()
    {
        KelWorldDevice d = Device(QStringLiteral("noips"), {0});
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        QCOMPARE(KelTalkStart(Url(d, "mode=talk&idc=1/ips").constData(), "", "", ""), -6);
    }

private:
    QTemporaryDir m_folder;
    QString m_speakerFile; // what the ALSA test speaker played; "" without the test devices
};

QTEST_MAIN(TestKelCoreSound)
#include "tst_KelCoreSound.moc"
