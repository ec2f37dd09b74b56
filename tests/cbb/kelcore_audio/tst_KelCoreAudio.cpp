// Two-way talk and broadcast against a loopback device that speaks the audio requests of the
// device protocol.

#include <KelBase/CKelMsg.h>
#include <KelBase/CKelString.h>
#include <KelCore/KelCore.h>
#include <KelCore/VeskProtocol.h>
#include <test/KelAudioTest.h>

#include <QJsonArray>
#include <QMutex>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// G.711 to 16-bit samples by the standard's own tables (not the engine's codec).
int FromALaw(uchar a)
{
    a ^= 0x55;
    int t = (a & 0x0f) << 4;
    const int seg = (a & 0x70) >> 4;
    t += seg == 0 ? 8 : 0x108;
    if (seg > 1)
        t <<= seg - 1;
    return (a & 0x80) ? t : -t;
}

int FromMuLaw(uchar u)
{
    u = uchar(~u);
    int t = ((u & 0x0f) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return (u & 0x80) ? (0x84 - t) : (t - 0x84);
}

QByteArray Decode(const QByteArray& g711, bool muLaw)
{
    QByteArray pcm(g711.size() * 2, '\0');
    auto* out = reinterpret_cast<int16_t*>(pcm.data());
    for (int i = 0; i < g711.size(); ++i)
        out[i] = int16_t(muLaw ? FromMuLaw(uchar(g711[i])) : FromALaw(uchar(g711[i])));
    return pcm;
}

// A device on loopback: logs in one account or an access key, takes talk and broadcast
// sessions and keeps what it was sent. fail* let it refuse or drop a session.
class AudioDevice
{
public:
    QByteArray user = "admin", password = "dev-pass", key = "0123456789012345";
    std::atomic<int> failOpen{0};      // code answered to an open (0 = accept)
    std::atomic<int> dropAfter{-1};    // chunks after which the device closes the session
    std::atomic<int> silentAfter{-1};  // chunks after which the device takes audio unanswered
    std::atomic<int> refuseChannel{0}; // broadcast channel answered with code -15
    QString law = QStringLiteral("g711a"); // the audio format answered to an open ("" none); set before use

    AudioDevice()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Accept(); });
    }
    ~AudioDevice()
    {
        m_stop = true;
        m_thread.join();
        for (auto& t : m_sessions)
            t.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }

    struct Stats
    {
        int opens = 0, chunks = 0, closes = 0, channel = -1, logins = 0;
        QByteArray lastG711, lastPcm; // the last frame as sent, and decoded by the device's law
        QJsonArray ipc, formats;
    };
    Stats Get()
    {
        QMutexLocker l(&m_mutex);
        return m_stats;
    }

private:
    void Accept()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0)
                m_sessions.emplace_back([this, c] { Serve(c); });
        }
    }

    bool ReadAll(int fd, char* data, int size)
    {
        int got = 0;
        while (got < size && !m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::recv(fd, data + got, size_t(size - got), 0);
            if (n <= 0)
                return false;
            got += int(n);
        }
        return got == size;
    }

    void Send(int fd, quint16 kind, quint16 tag, const QJsonObject& body)
    {
        const QByteArray f = Vesk::EncodeFrame(kind | Vesk::AnswerBit, tag, body);
        (void)::send(fd, f.constData(), size_t(f.size()), MSG_NOSIGNAL);
    }

    void Serve(int fd)
    {
        QByteArray nonce, secret;
        bool in = false;
        int chunks = 0;
        while (!m_stop) {
            char head[Vesk::HeaderSize];
            if (!ReadAll(fd, head, sizeof head))
                break;
            quint32 length;
            quint16 kind, tag;
            if (!Vesk::DecodeHeader(head, &length, &kind, &tag))
                break;
            QByteArray body(int(length - 4), '\0');
            if (!ReadAll(fd, body.data(), body.size()))
                break;
            QJsonObject o;
            Vesk::DecodeBody(body, &o);
            if (kind == Vesk::Hello) {
                nonce = Vesk::RandomHex(16);
                Send(fd, kind, tag, QJsonObject{{"code", 0}, {"nonce", QString::fromLatin1(nonce)}});
            } else if (kind == Vesk::Login) {
                const bool byKey = o.value("key").toBool();
                const QByteArray name = o.value("user").toString().toUtf8();
                secret = byKey ? key : password;
                const QByteArray cnonce = o.value("cnonce").toString().toLatin1();
                const bool ok = (byKey || name == user) &&
                                Vesk::ConstantTimeEqual(o.value("proof").toString().toLatin1(), Vesk::LoginProof(secret, nonce, cnonce, name));
                if (!ok) {
                    Send(fd, kind, tag, QJsonObject{{"code", -29}, {"triesLeft", 3}});
                    break;
                }
                in = true;
                {
                    QMutexLocker l(&m_mutex);
                    ++m_stats.logins;
                }
                Send(fd, kind, tag, QJsonObject{{"code", 0}, {"proof", QString::fromLatin1(Vesk::DeviceProof(secret, nonce, cnonce))},
                                                {"sealedKey", QString::fromLatin1(Vesk::SealKey(secret, nonce, cnonce, key).toHex())},
                                                {"device", QJsonObject{{"name", "talker"}}}});
            } else if (!in) {
                break;
            } else if (kind == KelAudioProtocol::TalkOpen || kind == KelAudioProtocol::BroadcastOpen) {
                const int code = failOpen;
                QJsonObject answer{{"code", code}};
                if (!law.isEmpty())
                    answer.insert("format", law);
                {
                    QMutexLocker l(&m_mutex);
                    ++m_stats.opens;
                    m_stats.formats = o.value("formats").toArray();
                    m_stats.channel = o.value("channel").toInt(-1);
                    m_stats.ipc = o.value("ipc").toArray();
                }
                if (kind == KelAudioProtocol::BroadcastOpen) {
                    QJsonArray good, bad;
                    for (const QJsonValue& c : o.value("ipc").toArray())
                        (c.toInt() == refuseChannel ? bad : good).append(c);
                    QJsonArray groups{QJsonObject{{"code", 0}, {"channels", good}}};
                    if (!bad.isEmpty())
                        groups.append(QJsonObject{{"code", -15}, {"channels", bad}});
                    answer.insert("ipc", groups);
                }
                Send(fd, kind, tag, answer);
            } else if (kind == KelAudioProtocol::AudioData) {
                if (dropAfter >= 0 && chunks >= dropAfter)
                    break;
                ++chunks;
                {
                    QMutexLocker l(&m_mutex);
                    ++m_stats.chunks;
                    m_stats.lastG711 = QByteArray::fromBase64(o.value("g711").toString().toLatin1());
                    m_stats.lastPcm = Decode(m_stats.lastG711, law == QLatin1String("g711u"));
                }
                if (silentAfter < 0 || chunks <= silentAfter)
                    Send(fd, kind, tag, QJsonObject{{"code", 0}});
            } else if (kind == KelAudioProtocol::AudioClose) {
                {
                    QMutexLocker l(&m_mutex);
                    ++m_stats.closes;
                }
                Send(fd, kind, tag, QJsonObject{{"code", 0}});
            } else {
                break;
            }
        }
        ::close(fd);
    }

    int m_listen = -1, m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_sessions;
    QMutex m_mutex;
    Stats m_stats;
};

struct TalkLog
{
    QMutex mutex;
    QList<int> codes;
    QStringList texts, ips;
    std::atomic<bool> inCall{false};

    static int OnTalk(void* ctx, unsigned code, void* p1, void*, void*)
    {
        auto* log = static_cast<TalkLog*>(ctx);
        log->inCall = true;
        if (code == 2104) {
            QMutexLocker l(&log->mutex);
            log->codes.append(static_cast<IKelTalkResult*>(p1)->GetErrorCode());
        }
        log->inCall = false;
        return 0;
    }
    static int OnBroadcast(void* ctx, unsigned code, void* p1, void*, void*)
    {
        auto* log = static_cast<TalkLog*>(ctx);
        if (code == 6101) {
            auto* msg = static_cast<CKelMsg*>(p1);
            QMutexLocker l(&log->mutex);
            log->texts.append(QString::fromLatin1(static_cast<CKelString*>(msg->GetParam0())->GetBuffer()));
            log->ips.append(QString::fromLatin1(msg->GetUrl().GetIP().GetBuffer()));
        }
        return 0;
    }
    int Count()
    {
        QMutexLocker l(&mutex);
        return codes.size() + texts.size();
    }
};

// Main frequency of 16-bit samples at 8000 Hz, by zero crossings.
int Frequency(const QByteArray& pcm)
{
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    const int n = pcm.size() / 2;
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++crossings;
    return n ? int(std::lround(crossings / 2.0 * 8000 / n)) : 0;
}

// Loudness of a chunk of 16-bit samples.
double Rms(const QByteArray& pcm)
{
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    const int n = pcm.size() / 2;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0;
}

// The test's own input: a sine of hz at amplitude, and after failAfter reads (-1 never) a failed
// source, as a microphone that is unplugged.
class SignalSource final : public IKelAudioSource
{
public:
    SignalSource(int hz, int amplitude, int failAfter) : m_hz(hz), m_amplitude(amplitude), m_failAfter(failAfter) {}
    bool Start() override { return true; }
    qint64 Read(char* data, qint64 maxBytes) override
    {
        if (m_failAfter >= 0 && m_reads++ >= m_failAfter)
            return -1;
        auto* out = reinterpret_cast<int16_t*>(data);
        for (qint64 i = 0; i < maxBytes / 2; ++i, ++m_sample)
            out[i] = int16_t(std::lround(m_amplitude * std::sin(2 * M_PI * m_hz * double(m_sample) / 8000)));
        return maxBytes / 2 * 2;
    }

private:
    const int m_hz, m_amplitude, m_failAfter;
    int m_reads = 0;
    qint64 m_sample = 0;
};

// An input whose reads the test can hold (a sound card stalled in a read), a sine otherwise.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool closed = false;
    int held = 0;                // reads waiting at the closed gate
    std::atomic<int> made{0}, alive{0}; // sources made, and not yet destroyed
    void Close()
    {
        std::lock_guard<std::mutex> l(mutex);
        closed = true;
    }
    void Open()
    {
        std::lock_guard<std::mutex> l(mutex);
        closed = false;
        opened.notify_all();
    }
    int Held()
    {
        std::lock_guard<std::mutex> l(mutex);
        return held;
    }
};

class GatedSource final : public IKelAudioSource
{
public:
    explicit GatedSource(Gate& gate) : m_gate(gate)
    {
        ++gate.made;
        ++gate.alive;
    }
    ~GatedSource() override { --m_gate.alive; }
    bool Start() override { return true; }
    qint64 Read(char* data, qint64 maxBytes) override
    {
        {
            std::unique_lock<std::mutex> l(m_gate.mutex);
            ++m_gate.held;
            m_gate.opened.wait(l, [this] { return !m_gate.closed; });
            --m_gate.held;
        }
        return m_signal.Read(data, maxBytes);
    }

private:
    Gate& m_gate;
    SignalSource m_signal{440, 8000, -1};
};

// Makes the test's input the engine's input device.
void UseSignal(int hz, int amplitude, int failAfter = -1)
{
    KelAudioRegisterSource(QStringLiteral("test input"),
                           [=] { return std::make_unique<SignalSource>(hz, amplitude, failAfter); });
    KelAudioSettings s = KelAudioGetSettings();
    s.inputDevice = QStringLiteral("test input");
    KelAudioSetSettings(s);
}

} // namespace

class TestKelCoreAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KelAudioSettings s;
        s.connectTimeoutMs = 3000;
        KelAudioSetSettings(s);
        UseSignal(440, 8000);
    }

    // The input goes out as G.711 frames of 20 ms in the law the device answered.
    void talkSendsTheInput_data()
    {
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("law");
        QTest::newRow("account in the url, A-law") << true << "g711a";
        QTest::newRow("access key, mu-law") << false << "g711u";
    }
    void talkSendsTheInput()
    {
        QFETCH(bool, account);
        QFETCH(QString, law);
        AudioDevice dev;
        dev.law = law;
        TalkLog log;
        QCOMPARE(KelTalkAttach(&log, &TalkLog::OnTalk), 0);
        const QByteArray url = (account ? QStringLiteral("vesk://admin:dev-pass@127.0.0.1:%1/mode=talk&idc=3")
                                        : QStringLiteral("vesk://127.0.0.1:%1/mode=talk&idc=3")).arg(dev.Port()).toLatin1();
        QCOMPARE(KelTalkStart(url.constData(), dev.key.constData(), dev.key.constData(), dev.key.constData()), 0);
        QCOMPARE(KelTalkStart(url.constData(), dev.key.constData(), dev.key.constData(), dev.key.constData()), 0);
        QCOMPARE(dev.Get().opens, 1);
        QCOMPARE(dev.Get().channel, 3);
        QTRY_VERIFY_WITH_TIMEOUT(dev.Get().chunks >= 5, 15000);
        const AudioDevice::Stats st = dev.Get();
        QCOMPARE(st.formats, QJsonArray({"g711a", "g711u"}));
        QCOMPARE(st.lastG711.size(), 160);
        // The input's amplitude is 8000 (RMS 5657) at 440 Hz.
        QVERIFY2(std::abs(Rms(st.lastPcm) - 5657) < 300, qPrintable(QString::number(Rms(st.lastPcm))));
        QVERIFY2(std::abs(Frequency(st.lastPcm) - 440) <= 50, qPrintable(QString::number(Frequency(st.lastPcm))));
        QCOMPARE(KelTalkStop(url.constData()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(dev.Get().closes, 1, 15000);
        const int sent = dev.Get().chunks;
        QTest::qWait(200);
        QCOMPARE(dev.Get().chunks, sent);
        QCOMPARE(KelTalkStop(url.constData()), int(KelMediaError::BadParameter));
        QCOMPARE(KelTalkStop(nullptr), int(KelMediaError::BadParameter));
        QCOMPARE(KelTalkDetach(&log, &TalkLog::OnTalk), 0);
        QCOMPARE(log.Count(), 0);
    }

    void silenceIsSilent()
    {
        UseSignal(440, 0);
        AudioDevice dev;
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=talk&idc=0").arg(dev.Port()).toLatin1();
        QCOMPARE(KelTalkStart(url.constData(), dev.key.constData(), nullptr, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(dev.Get().chunks >= 2, 15000);
        // A-law has no zero: its quietest step is 8.
        QVERIFY(Rms(dev.Get().lastPcm) <= 8.0);
        QCOMPARE(KelTalkStop(url.constData()), 0);
        UseSignal(440, 8000);
    }

    // Without an input device (a machine without a sound card) talk and broadcast fail at once
    // with their own code, and the device is not even called.
    void noInputDeviceFails_data()
    {
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<QString>("input");
        QTest::newRow("talk, the default input") << false << "";
        QTest::newRow("talk, an input nobody has") << false << "Desk microphone";
        QTest::newRow("broadcast, the default input") << true << "";
    }
    void noInputDeviceFails()
    {
        QFETCH(bool, broadcast);
        QFETCH(QString, input);
        KelAudioTest::HideInputDevices(true);
        KelAudioSettings s = KelAudioGetSettings();
        s.inputDevice = input;
        KelAudioSetSettings(s);
        QVERIFY(!KelAudioHasInput());
        AudioDevice dev;
        TalkLog log;
        KelTalkAttach(&log, &TalkLog::OnTalk);
        KelBroadcastAttach(&log, &TalkLog::OnBroadcast);
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=%2").arg(dev.Port()).arg(broadcast ? "broadcast&ipc=1" : "talk&idc=1").toLatin1();
        const int rc = broadcast ? KelBroadcastStart(url.constData(), dev.key.constData(), nullptr, nullptr)
                                 : KelTalkStart(url.constData(), dev.key.constData(), nullptr, nullptr);
        KelAudioTest::HideInputDevices(false);
        UseSignal(440, 8000);
        QCOMPARE(rc, int(KelMediaError::NoInputDevice));
        QCOMPARE(broadcast ? KelBroadcastStop(url.constData()) : KelTalkStop(url.constData()), int(KelMediaError::BadParameter));
        const AudioDevice::Stats st = dev.Get();
        QCOMPARE(st.logins, 0);
        QCOMPARE(st.opens, 0);
        QCOMPARE(st.chunks, 0);
        KelTalkDetach(&log, &TalkLog::OnTalk);
        KelBroadcastDetach(&log, &TalkLog::OnBroadcast);
        QCOMPARE(log.Count(), 0);
        // A registered input is found however the devices are.
        QVERIFY(KelAudioHasInput());
    }

    // An input that fails during a talk ends it with the same code; the device is told.
    void inputLostEndsTheTalk()
    {
        UseSignal(440, 8000, 20);
        AudioDevice dev;
        TalkLog log;
        KelTalkAttach(&log, &TalkLog::OnTalk);
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=talk&idc=1").arg(dev.Port()).toLatin1();
        QCOMPARE(KelTalkStart(url.constData(), dev.key.constData(), nullptr, nullptr), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.Count(), 1, 15000);
        {
            QMutexLocker l(&log.mutex);
            QCOMPARE(log.codes.first(), int(KelMediaError::NoInputDevice));
        }
        QTRY_COMPARE_WITH_TIMEOUT(dev.Get().closes, 1, 15000);
        KelTalkDetach(&log, &TalkLog::OnTalk);
        QCOMPARE(KelTalkStop(url.constData()), 0);
        UseSignal(440, 8000);
        // The next talk captures again.
        QCOMPARE(KelTalkStart(url.constData(), dev.key.constData(), nullptr, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(dev.Get().chunks >= 25, 15000);
        QCOMPARE(KelTalkStop(url.constData()), 0);
    }

    void talkFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong password") << "password" << -29;
        QTest::newRow("device cannot talk") << "refuse" << -10;
        QTest::newRow("device names no law") << "nolaw" << -10;
        QTest::newRow("device names another format") << "s16le" << -10;
        QTest::newRow("nobody listens") << "dead" << -1;
        QTest::newRow("not a device url") << "rtsp" << int(KelMediaError::BadParameter);
    }
    void talkFailures()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        AudioDevice dev;
        dev.failOpen = how == QLatin1String("refuse") ? -10 : 0;
        if (how == QLatin1String("nolaw") || how == QLatin1String("s16le"))
            dev.law = how == QLatin1String("s16le") ? how : QString();
        int port = dev.Port();
        if (how == QLatin1String("dead")) {
            AudioDevice gone;
            port = gone.Port();
        }
        QString url = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=talk&idc=1")
                          .arg(how == QLatin1String("password") ? QStringLiteral("nope") : QStringLiteral("dev-pass")).arg(port);
        if (how == QLatin1String("rtsp"))
            url.replace(QLatin1String("vesk"), QLatin1String("rtsp"));
        QElapsedTimer t;
        t.start();
        QCOMPARE(KelTalkStart(url.toLatin1().constData(), "", "", ""), code);
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(KelTalkStop(url.toLatin1().constData()), int(KelMediaError::BadParameter));
    }

    void deviceDropsTheTalk()
    {
        AudioDevice dev;
        dev.dropAfter = 3;
        TalkLog log;
        KelTalkAttach(&log, &TalkLog::OnTalk);
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=talk&idc=1").arg(dev.Port()).toLatin1();
        QCOMPARE(KelTalkStart(url.constData(), dev.key.constData(), nullptr, nullptr), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.Count(), 1, 15000);
        {
            QMutexLocker l(&log.mutex);
            QVERIFY(log.codes.first() < 0);
        }
        // The ended talk starts again on a new start.
        dev.dropAfter = -1;
        QCOMPARE(KelTalkStart(url.constData(), dev.key.constData(), nullptr, nullptr), 0);
        QTRY_COMPARE_WITH_TIMEOUT(dev.Get().opens, 2, 15000);
        QCOMPARE(KelTalkDetach(&log, &TalkLog::OnTalk), 0);
        QVERIFY(!log.inCall);
        QCOMPARE(KelTalkStop(url.constData()), 0);
        QCOMPARE(KelTalkDetach(&log, &TalkLog::OnTalk), int(KelMediaError::BadParameter));
    }

    void broadcastReportsPerChannel()
    {
        AudioDevice a, b;
        b.refuseChannel = 2;
        TalkLog log;
        QCOMPARE(KelBroadcastAttach(&log, &TalkLog::OnBroadcast), 0);
        const QByteArray ua = QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast&ipc=1,3&ips=").arg(a.Port()).toLatin1();
        const QByteArray ub = QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast&ipc=1,2,33").arg(b.Port()).toLatin1();
        QCOMPARE(KelBroadcastStart(ua.constData(), a.key.constData(), a.key.constData(), a.key.constData()), 0);
        QCOMPARE(KelBroadcastStart(ub.constData(), b.key.constData(), b.key.constData(), b.key.constData()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.Count(), 2, 15000);
        {
            QMutexLocker l(&log.mutex);
            QVERIFY(log.texts.contains(QStringLiteral("IPC(0=5)")));
            // Channels 1 and 33: bit 0 of word 0 and of word 1.
            QVERIFY(log.texts.contains(QStringLiteral("IPC(0=1&1&&-15=2)")));
            QCOMPARE(log.ips.first(), QStringLiteral("127.0.0.1"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(a.Get().chunks >= 3 && b.Get().chunks >= 3, 15000);
        QCOMPARE(a.Get().ipc, QJsonArray({1, 3}));
        QCOMPARE(KelBroadcastStop(ua.constData()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(a.Get().closes, 1, 15000);
        QCOMPARE(b.Get().closes, 0);
        QCOMPARE(KelBroadcastDetach(&log, &TalkLog::OnBroadcast), 0);
        QCOMPARE(KelBroadcastStopAll(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(b.Get().closes, 1, 15000);
        // Nothing to broadcast to.
        QCOMPARE(KelBroadcastStart(QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast").arg(a.Port()).toLatin1().constData(), "", "", ""),
                 int(KelMediaError::BadParameter));
    }

    // One device that stops answering fails alone, in its time; the other goes on hearing.
    void silentDeviceFailsAlone()
    {
        KelAudioSettings s = KelAudioGetSettings();
        s.answerTimeoutMs = 600;
        KelAudioSetSettings(s);
        auto restore = qScopeGuard([] {
            KelAudioSettings back = KelAudioGetSettings();
            back.answerTimeoutMs = 3000;
            KelAudioSetSettings(back);
        });
        AudioDevice quiet, fine;
        quiet.silentAfter = 3;
        TalkLog log;
        KelBroadcastAttach(&log, &TalkLog::OnBroadcast);
        const QByteArray uq = QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast&ipc=1").arg(quiet.Port()).toLatin1();
        const QByteArray uf = QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast&ipc=2").arg(fine.Port()).toLatin1();
        QCOMPARE(KelBroadcastStart(uq.constData(), quiet.key.constData(), nullptr, nullptr), 0);
        QCOMPARE(KelBroadcastStart(uf.constData(), fine.key.constData(), nullptr, nullptr), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.Count(), 3, 15000);
        {
            QMutexLocker l(&log.mutex);
            QVERIFY(log.texts.contains(QStringLiteral("IPC(-2=1)")));
            QCOMPARE(log.texts.count(QStringLiteral("IPC(0=2)")), 1);
        }
        // The other device still gets every frame: about 50 a second.
        const int before = fine.Get().chunks;
        QTest::qWait(1000);
        QVERIFY2(fine.Get().chunks - before >= 25, qPrintable(QString::number(fine.Get().chunks - before)));
        QCOMPARE(log.Count(), 3);
        KelBroadcastDetach(&log, &TalkLog::OnBroadcast);
        QCOMPARE(KelBroadcastStopAll(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(fine.Get().closes, 1, 15000);
    }

    // A report's handler that starts, stops or stops every broadcast is refused at once rather
    // than waiting for the thread that runs it; the broadcasts go on.
    void callsFromAReportAreRefused()
    {
        AudioDevice a, b;
        const QByteArray ua = QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast&ipc=1").arg(a.Port()).toLatin1();
        const QByteArray ub = QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast&ipc=1").arg(b.Port()).toLatin1();
        struct Inside
        {
            QByteArray start, stop, key;
            std::atomic<int> calls{0}, started{1}, stopped{1}, stoppedAll{1};
            static int On(void* ctx, unsigned code, void*, void*, void*)
            {
                auto* in = static_cast<Inside*>(ctx);
                if (code != 6101 || in->calls++ > 0)
                    return 0;
                in->started = KelBroadcastStart(in->start.constData(), in->key.constData(), nullptr, nullptr);
                in->stopped = KelBroadcastStop(in->stop.constData());
                in->stoppedAll = KelBroadcastStopAll();
                return 0;
            }
        } inside;
        inside.start = ub;
        inside.stop = ua;
        inside.key = b.key;
        QCOMPARE(KelBroadcastAttach(&inside, &Inside::On), 0);
        QCOMPARE(KelBroadcastStart(ua.constData(), a.key.constData(), nullptr, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(inside.calls > 0, 15000);
        QCOMPARE(KelBroadcastDetach(&inside, &Inside::On), 0);
        QCOMPARE(inside.started.load(), int(KelMediaError::BadParameter));
        QCOMPARE(inside.stopped.load(), int(KelMediaError::BadParameter));
        QCOMPARE(inside.stoppedAll.load(), 0); // skips what it cannot wait for
        const int before = a.Get().chunks;
        QTRY_VERIFY_WITH_TIMEOUT(a.Get().chunks > before + 5, 15000);
        QCOMPARE(b.Get().opens, 0);
        QCOMPARE(KelBroadcastStopAll(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(a.Get().closes, 1, 15000);
    }

    // The last session lets the capture go while its source is stuck in a read, and the next
    // session starts a capture before that read returns: the stopped capture still ends on its
    // own stop, so the session that let it go returns, and only the new capture feeds the next one.
    void stoppedCaptureEndsBesideTheNext()
    {
        Gate gate;
        KelAudioRegisterSource(QStringLiteral("gated input"), [&gate] { return std::make_unique<GatedSource>(gate); });
        KelAudioSettings s = KelAudioGetSettings();
        s.inputDevice = QStringLiteral("gated input");
        KelAudioSetSettings(s);
        AudioDevice dev;
        const QByteArray first = QStringLiteral("vesk://127.0.0.1:%1/mode=talk&idc=1").arg(dev.Port()).toLatin1();
        const QByteArray second = QStringLiteral("vesk://127.0.0.1:%1/mode=talk&idc=2").arg(dev.Port()).toLatin1();
        QCOMPARE(KelTalkStart(first.constData(), dev.key.constData(), nullptr, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(dev.Get().chunks >= 1, 15000);
        gate.Close();
        QTRY_COMPARE_WITH_TIMEOUT(gate.Held(), 1, 15000);
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            KelTalkStop(first.constData());
            stopped = true;
        });
        bool secondStarted = false;
        auto cleanup = qScopeGuard([&] {
            gate.Open();
            // A capture that missed its stop ends with the next one's.
            if (secondStarted)
                KelTalkStop(second.constData());
            stopper.join();
            UseSignal(440, 8000);
        });
        // The first session has let the capture go; its source still reads.
        QTRY_VERIFY_WITH_TIMEOUT(!KelAudioTest::CaptureOpen(), 15000);
        QCOMPARE(gate.alive.load(), 1);
        QCOMPARE(KelTalkStart(second.constData(), dev.key.constData(), nullptr, nullptr), 0);
        secondStarted = true;
        QCOMPARE(gate.made.load(), 2);
        gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(stopped, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(gate.alive.load(), 1, 5000);
        const int sent = dev.Get().chunks;
        QTRY_VERIFY_WITH_TIMEOUT(dev.Get().chunks >= sent + 5, 15000);
        QCOMPARE(KelTalkStop(second.constData()), 0);
        secondStarted = false;
        QTRY_COMPARE_WITH_TIMEOUT(gate.alive.load(), 0, 5000);
    }

    void broadcastLossIsReported()
    {
        AudioDevice dev;
        dev.dropAfter = 2;
        TalkLog log;
        KelBroadcastAttach(&log, &TalkLog::OnBroadcast);
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=broadcast&ipc=2").arg(dev.Port()).toLatin1();
        QCOMPARE(KelBroadcastStart(url.constData(), dev.key.constData(), nullptr, nullptr), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.Count(), 2, 15000);
        {
            QMutexLocker l(&log.mutex);
            QCOMPARE(log.texts.first(), QStringLiteral("IPC(0=2)"));
            QVERIFY(log.texts.last().startsWith(QStringLiteral("IPC(-")));
            QVERIFY(log.texts.last().endsWith(QStringLiteral("=2)")));
        }
        KelBroadcastDetach(&log, &TalkLog::OnBroadcast);
        QCOMPARE(KelBroadcastStopAll(), 0);
    }
};

QTEST_MAIN(TestKelCoreAudio)
#include "tst_KelCoreAudio.moc"
