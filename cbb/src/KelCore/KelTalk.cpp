// Two-way talk and broadcast: one audio source shared by every session, one engine thread per
// device session that sends the audio over the device protocol.

#include <KelCore/KelTalk.h>

#include "VeskClient.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelG711.h>
#include <KelCore/KelSoundOutput.h>
#include <KelCore/VeskProtocol.h>
#include <Platform/PlatformAudio.h>
#include <test/KelAudioTest.h>

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioInput>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QThread>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <pthread.h>
#include <vector>

namespace {

std::mutex g_settingsMutex;

std::mutex g_tapMutex;
KelTalkSoundTap g_tap;

void TapSound(const std::string& url, const QByteArray& pcm)
{
    KelTalkSoundTap tap;
    {
        std::lock_guard<std::mutex> l(g_tapMutex);
        tap = g_tap;
    }
    if (tap)
        tap(url, pcm);
}

// Scales s16le samples by gain (0..1); 1 leaves them as they are.
void ApplyGain(QByteArray* pcm, float gain)
{
    if (gain >= 1.0f)
        return;
    auto* s = reinterpret_cast<int16_t*>(pcm->data());
    const int n = pcm->size() / 2;
    if (gain <= 0.0f) {
        std::fill(s, s + n, int16_t(0));
        return;
    }
    for (int i = 0; i < n; ++i)
        s[i] = int16_t(std::lround(s[i] * gain));
}
KelAudioSettings g_settings;

// ---------------------------------------------------------------------------------------------
// The audio every session sends: frames of KelAudioProtocol::ChunkMs.

// One frame of the shared capture as a session sends it: G.711 of the session's law, already in
// base64 (encoded once per frame for all sessions of that law), its number in the capture and
// when it was captured (steady clock, ms), so that a device can tell lost and late audio.
struct AudioChunk
{
    QString g711Base64[2]; // A-law, mu-law: the laws its subscriber asked for
    qint64 number = 0;
    qint64 capturedMs = 0;
};

// Laws a subscriber of the capture takes: bit 0 A-law, bit 1 mu-law.
int LawBit(KelG711::Law law)
{
    return law == KelG711::MuLaw ? 2 : 1;
}

int LawIndex(KelG711::Law law)
{
    return law == KelG711::MuLaw ? 1 : 0;
}

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class AudioQueue
{
public:
    void Push(const AudioChunk& chunk)
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            // A session that cannot keep up loses the oldest audio, not the newest.
            if (m_chunks.size() >= 50) // a second of frames
                m_chunks.pop_front();
            m_chunks.push_back(chunk);
        }
        m_cv.notify_all();
    }
    // The capture has failed: the waits end at once, and no more audio comes.
    void Fail()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_failed = true;
        }
        m_cv.notify_all();
    }
    bool Failed() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_failed;
    }
    bool Pop(int waitMs, AudioChunk* chunk)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        if (!m_cv.wait_for(l, std::chrono::milliseconds(waitMs), [this] { return !m_chunks.empty() || m_failed; }) ||
            m_chunks.empty())
            return false;
        *chunk = m_chunks.front();
        m_chunks.pop_front();
        return true;
    }
    // The oldest count frames, once that many are there.
    bool PopSome(int waitMs, size_t count, std::vector<AudioChunk>* chunks)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        if (!m_cv.wait_for(l, std::chrono::milliseconds(waitMs), [&] { return m_chunks.size() >= count || m_failed; }) ||
            m_chunks.size() < count)
            return false;
        chunks->assign(m_chunks.begin(), m_chunks.begin() + std::ptrdiff_t(count));
        m_chunks.erase(m_chunks.begin(), m_chunks.begin() + std::ptrdiff_t(count));
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<AudioChunk> m_chunks;
    bool m_failed = false;
};

// Sources registered by name.
std::mutex g_sourcesMutex;
std::map<QString, KelAudioSourceFactory> g_sources;

QAudioFormat CaptureFormat()
{
    QAudioFormat f;
    f.setSampleRate(KelAudioProtocol::SampleRate);
    f.setChannelCount(1);
    f.setSampleSize(16);
    f.setCodec(QStringLiteral("audio/pcm"));
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setSampleType(QAudioFormat::SignedInt);
    return f;
}

std::atomic<bool> g_hideDevices{false};

// The input device of that name, else the default one; null when Qt lists none.
QAudioDeviceInfo InputDevice(const QString& wanted)
{
    if (!QCoreApplication::instance() || g_hideDevices)
        return QAudioDeviceInfo();
    if (!wanted.isEmpty()) {
        for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
            if (d.deviceName() == wanted)
                return d;
        }
    }
    return QAudioDeviceInfo::defaultInputDevice();
}

// An input device through Qt Multimedia, driven by the capture thread's own event loop.
class DeviceSource final : public IKelAudioSource
{
public:
    explicit DeviceSource(const QAudioDeviceInfo& info) : m_info(info) {}
    ~DeviceSource() override
    {
        if (m_input)
            m_input->stop();
    }
    bool Start() override
    {
        const QAudioFormat f = CaptureFormat();
        if (m_info.isNull() || !m_info.isFormatSupported(f))
            return false;
        m_input = std::make_unique<QAudioInput>(m_info, f);
        m_io = m_input->start();
        return m_io && m_input->error() == QAudio::NoError;
    }
    qint64 Read(char* data, qint64 maxBytes) override
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_input->error() != QAudio::NoError)
            return -1;
        return m_io->read(data, maxBytes);
    }

private:
    QAudioDeviceInfo m_info;
    std::unique_ptr<QAudioInput> m_input;
    QIODevice* m_io = nullptr;
};

std::unique_ptr<IKelAudioSource> MakeSource(const QString& wanted)
{
    {
        std::lock_guard<std::mutex> l(g_sourcesMutex);
        const auto it = g_sources.find(wanted);
        if (it != g_sources.end())
            return it->second();
    }
    const QAudioDeviceInfo info = InputDevice(wanted);
    if (info.isNull())
        return nullptr;
    return std::make_unique<DeviceSource>(info);
}

class AudioHub
{
public:
    // Never destroyed: sessions still open at exit stop after the statics have gone.
    static AudioHub& Instance()
    {
        static AudioHub* hub = new AudioHub;
        return *hub;
    }

    // laws: the LawBit of each law the subscriber takes (0: none, the capture only runs for it). The first subscriber starts the capture
    // and waits until the source has started; null when there is none to capture from.
    std::shared_ptr<AudioQueue> Subscribe(int laws)
    {
        // One subscriber at a time: a second one waits for the first one's start and its outcome.
        std::lock_guard<std::mutex> one(m_subscribeMutex);
        std::unique_lock<std::mutex> l(m_mutex);
        if (!m_thread) {
            // Each capture its own flag: one that is still ending (its source in a long read) sees
            // its own stop, however soon the next one starts.
            m_abort = std::make_shared<std::atomic<bool>>(false);
            m_failed = false;
            auto opened = std::make_shared<std::promise<bool>>();
            std::future<bool> started = opened->get_future();
            m_thread = QThread::create([this, opened, abort = m_abort] { Run(opened.get(), *abort); });
            m_thread->setObjectName(QStringLiteral("kel-audio-in"));
            m_thread->start();
            l.unlock();
            const bool ok = started.get();
            l.lock();
            if (!ok) {
                QThread* done = m_thread;
                m_thread = nullptr;
                l.unlock();
                done->wait();
                delete done;
                return nullptr;
            }
        }
        if (m_failed)
            return nullptr;
        auto q = std::make_shared<AudioQueue>();
        m_queues.emplace(q, laws);
        return q;
    }

    // Whether a capture serves subscribers (one being stopped does not).
    bool CaptureOpen()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_thread != nullptr;
    }

    void Unsubscribe(const std::shared_ptr<AudioQueue>& q)
    {
        QThread* done = nullptr;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_queues.erase(q);
            if (m_queues.empty() && m_thread) {
                *m_abort = true;
                done = m_thread;
                m_thread = nullptr;
            }
        }
        if (done) {
            done->wait();
            delete done;
        }
    }

private:
    void Deliver(QByteArray chunk, const std::atomic<bool>& abort)
    {
        // The recording device's level and mute apply to everything captured.
        ApplyGain(&chunk, Platform::AudioGain(Platform::AudioCapture));
        std::lock_guard<std::mutex> l(m_mutex);
        // A capture that was stopped delivers nothing more (its successor's subscribers are not its).
        if (abort)
            return;
        const qint64 number = m_number++, capturedMs = SteadyMs();
        // Each law in use is encoded once for all of its subscribers.
        int laws = 0;
        for (const auto& q : m_queues)
            laws |= q.second;
        AudioChunk stamped;
        stamped.number = number;
        stamped.capturedMs = capturedMs;
        for (const KelG711::Law law : {KelG711::ALaw, KelG711::MuLaw}) {
            if (!(laws & LawBit(law)))
                continue;
            std::unique_ptr<KelG711Encoder>& encoder = m_encoders[LawIndex(law)];
            if (!encoder)
                encoder = std::make_unique<KelG711Encoder>(law);
            stamped.g711Base64[LawIndex(law)] = QString::fromLatin1(encoder->Encode(chunk).toBase64());
        }
        for (const auto& q : m_queues) {
            if (q.second)
                q.first->Push(stamped);
        }
    }

    void Run(std::promise<bool>* opened, const std::atomic<bool>& abort)
    {
        std::unique_ptr<IKelAudioSource> source = MakeSource(KelAudioGetSettings().inputDevice);
        if (!source || !source->Start()) {
            opened->set_value(false);
            return;
        }
        opened->set_value(true);
        QByteArray pending, buffer;
        // A microphone gives its samples in real time; a virtual, file-backed or generated source
        // may give them as fast as they are read. The capture is read at most at its rate (and
        // 200 ms ahead, so that a late wake-up takes what a real device has gathered meanwhile):
        // the sound stays paced and memory bounded whatever the source.
        const auto started = std::chrono::steady_clock::now();
        const qint64 bytesPerSecond = qint64(KelAudioProtocol::SampleRate) * 2;
        qint64 taken = 0;
        while (!abort) {
            const qint64 elapsedMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            const qint64 due = (elapsedMs + 200) * bytesPerSecond / 1000 - taken;
            if (due > 0) {
                buffer.resize(int(due));
                const qint64 got = source->Read(buffer.data(), due);
                if (got < 0)
                    break;
                taken += got;
                pending.append(buffer.constData(), int(got));
            }
            while (pending.size() >= KelAudioProtocol::ChunkBytes) {
                Deliver(pending.left(KelAudioProtocol::ChunkBytes), abort);
                pending.remove(0, KelAudioProtocol::ChunkBytes);
            }
            QThread::msleep(5);
        }
        source.reset();
        // The source failed: every session ends, and none starts until the capture is over. A
        // capture stopped meanwhile is none of the sessions' any more.
        std::lock_guard<std::mutex> l(m_mutex);
        if (abort)
            return;
        m_failed = true;
        for (const auto& q : m_queues)
            q.first->Fail();
    }

    std::mutex m_subscribeMutex;
    std::mutex m_mutex;
    std::map<std::shared_ptr<AudioQueue>, int> m_queues; // the laws each takes (0: none, it only
                                                          // holds the capture and hears its failure)
    std::unique_ptr<KelG711Encoder> m_encoders[2]; // A-law, mu-law; made on first need
    qint64 m_number = 0; // frames captured since the process started
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_abort; // the running capture's stop
    bool m_failed = false; // the running capture's source failed
};

// ---------------------------------------------------------------------------------------------
// Receivers

struct Receivers
{
    std::recursive_mutex mutex;
    std::vector<std::pair<void*, KelCallbackFn>> list;

    int Attach(void* ctx, KelCallbackFn fn)
    {
        if (!fn)
            return KelMediaError::BadParameter;
        std::lock_guard<std::recursive_mutex> l(mutex);
        list.emplace_back(ctx, fn);
        return 0;
    }
    int Detach(void* ctx, KelCallbackFn fn)
    {
        // Taking the lock waits for a notice being delivered now.
        std::lock_guard<std::recursive_mutex> l(mutex);
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->first == ctx && it->second == fn) {
                list.erase(it);
                return 0;
            }
        }
        return KelMediaError::BadParameter;
    }
    void Notify(unsigned code, void* p1, void* p3)
    {
        std::lock_guard<std::recursive_mutex> l(mutex);
        for (size_t i = 0; i < list.size(); ++i)
            list[i].second(list[i].first, code, p1, nullptr, p3);
    }
};

Receivers g_talkReceivers, g_broadcastReceivers;

// ---------------------------------------------------------------------------------------------
// Sessions

class TalkResult final : public IKelTalkResult
{
public:
    TalkResult(const std::string& url, int channel, int code) : m_url(url), m_channel(channel), m_code(code) {}
    const char* GetTalkUrl() const override { return m_url.c_str(); }
    int GetChannel() const override { return m_channel; }
    int GetErrorCode() const override { return m_code; }

private:
    std::string m_url;
    int m_channel, m_code;
};

QList<int> Numbers(const std::string& url, const char* item)
{
    QList<int> out;
    const std::string key = std::string("&") + item + "=";
    const size_t at = url.find(key);
    if (at == std::string::npos)
        return out;
    const size_t from = at + key.size();
    const size_t end = url.find('&', from);
    const QString list = QString::fromStdString(url.substr(from, end == std::string::npos ? std::string::npos : end - from));
    for (const QString& n : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = n.toInt(&ok);
        if (ok && v >= 1 && v <= 256)
            out.append(v);
    }
    return out;
}

// "code=word[&word...]" of each code, the groups joined by "&&".
QByteArray Section(const QJsonArray& groups)
{
    QByteArray out;
    for (const QJsonValue& g : groups) {
        const QJsonObject o = g.toObject();
        uint32_t words[8] = {};
        int used = 0;
        for (const QJsonValue& c : o.value(QLatin1String("channels")).toArray()) {
            const int p = c.toInt();
            if (p < 1 || p > 256)
                continue;
            words[(p - 1) / 32] |= 1u << ((p - 1) % 32);
            used = std::max(used, (p - 1) / 32 + 1);
        }
        if (!used)
            continue;
        if (!out.isEmpty())
            out += "&&";
        out += QByteArray::number(o.value(QLatin1String("code")).toInt()) + "=";
        for (int i = 0; i < used; ++i)
            out += (i ? "&" : "") + QByteArray::number(words[i]);
    }
    return out;
}

QJsonArray Failed(const QList<int>& channels, int code)
{
    QJsonArray list;
    for (int c : channels)
        list.append(c);
    return QJsonArray{QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("channels"), list}}};
}

class Session;

// Every broadcast session is served by this one thread: every two frames of the capture go to
// all devices in one pass (one write per device), and one wait on all of their sockets takes the
// answers, so that the cost per device is the sending and reading of its frames and nothing more
// (no thread, wake-up or timer of its own).
class BroadcastPump
{
public:
    // Never destroyed: sessions still open at exit stop after the statics have gone.
    static BroadcastPump& Instance()
    {
        static BroadcastPump* pump = new BroadcastPump;
        return *pump;
    }
    void Add(Session* s);
    // Waits for the pass under way; afterwards the pump no longer touches the session.
    void Remove(Session* s);
    bool OnPumpThread() const
    {
        std::lock_guard<std::mutex> l(m_threadMutex);
        return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
    }

private:
    void Run(std::shared_ptr<std::atomic<bool>> abort);

    std::mutex m_mutex; // guards m_sessions; the pump holds it through each pass
    std::vector<Session*> m_sessions;
    mutable std::mutex m_threadMutex;
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_abort; // the running thread's
};

class Session
{
    friend class BroadcastPump;

public:
    Session(bool broadcast, const std::string& url) : m_broadcast(broadcast), m_url(url), m_parsed(url.c_str())
    {
        const size_t at = url.find("idc=");
        m_channel = at == std::string::npos ? 0 : std::max(0, std::atoi(url.c_str() + at + 4));
        m_ipc = Numbers(url, "ipc");
        m_ips = Numbers(url, "ips");
        m_ipsTalk = !broadcast && url.size() >= 4 && url.compare(url.size() - 4, 4, "/ips") == 0;
    }

    ~Session() { Stop(); }

    // Connects and opens the audio channel on the calling thread, then starts sending.
    int Start(const std::string& key)
    {
        if (std::string(m_parsed.GetProtocol().GetBuffer()) != "vesk" || m_parsed.GetHost().IsEmpty() || m_parsed.GetPort() <= 0)
            return KelMediaError::BadParameter;
        if (m_broadcast && m_ipc.isEmpty() && m_ips.isEmpty())
            return KelMediaError::BadParameter;
        // Without a source to capture from, nothing goes to the device.
        m_queue = AudioHub::Instance().Subscribe(m_broadcast ? 0 : LawBit(KelG711::ALaw) | LawBit(KelG711::MuLaw));
        if (!m_queue)
            return KelMediaError::NoInputDevice;
        const KelAudioSettings s = KelAudioGetSettings();
        const bool account = !m_parsed.GetUser().IsEmpty();
        KelDeviceLogin login;
        int rc = m_client.Open(QString::fromLatin1(m_parsed.GetHost().GetBuffer()), m_parsed.GetPort(), QString(),
                               account ? QString::fromUtf8(m_parsed.GetUser().GetBuffer()) : QString(),
                               account ? QByteArray(m_parsed.GetPassword().GetBuffer()) : QByteArray(key.c_str()),
                               !account, s.connectTimeoutMs, &login);
        if (rc != 0) {
            Release();
            return rc;
        }
        QJsonObject open{{QStringLiteral("formats"), QJsonArray{KelG711::Name(KelG711::ALaw), KelG711::Name(KelG711::MuLaw)}},
                         {QStringLiteral("rate"), KelAudioProtocol::SampleRate},
                         {QStringLiteral("channels"), 1},
                         {QStringLiteral("frameMs"), KelAudioProtocol::ChunkMs}};
        if (m_broadcast) {
            QJsonArray ipc, ips;
            for (int c : m_ipc)
                ipc.append(c);
            for (int c : m_ips)
                ips.append(c);
            open.insert(QStringLiteral("ipc"), ipc);
            open.insert(QStringLiteral("ips"), ips);
        } else {
            open.insert(QStringLiteral("channel"), m_channel);
            // "/ips" after the address: the channel is one of the device's audio channels.
            if (m_ipsTalk)
                open.insert(QStringLiteral("ips"), true);
        }
        QJsonObject answer;
        rc = m_client.Request(m_broadcast ? KelAudioProtocol::BroadcastOpen : KelAudioProtocol::TalkOpen, open,
                              s.answerTimeoutMs, &answer);
        if (rc == 0)
            rc = answer.value(QLatin1String("code")).toInt(KelMediaError::NotSupported);
        // The device names the law it takes; one it does not name is none of ours.
        KelG711::Law law = KelG711::ALaw;
        if (rc == 0 && !KelG711::FromName(answer.value(QLatin1String("format")).toString(), &law))
            rc = KelMediaError::NotSupported;
        if (rc != 0) {
            m_client.Close();
            Release();
            return rc;
        }
        m_report = answer;
        // What the device says in a talk comes out of the computer's speakers.
        if (!m_broadcast) {
            m_sink = std::make_unique<KelAudioSink>(KelAudioProtocol::SampleRate, 1);
            m_decoder = std::make_unique<KelG711Decoder>(law);
        }
        m_law = law;
        if (m_broadcast) {
            BroadcastPump::Instance().Add(this);
            m_pumped = true;
            return 0;
        }
        m_thread = std::thread([this] { Run(); });
        return 0;
    }

    void Stop()
    {
        if (m_pumped) {
            m_abort = true;
            BroadcastPump::Instance().Remove(this);
            m_pumped = false;
            const int answerMs = KelAudioGetSettings().answerTimeoutMs;
            QJsonObject answer;
            // The answers still to come go first, then the device is told.
            for (; !m_ended && !m_pending.empty(); m_pending.pop_front()) {
                if (m_client.ReadAnswer(KelAudioProtocol::AudioData, m_pending.front().first, answerMs, &answer) != 0)
                    m_ended = true;
            }
            if (!m_ended)
                m_client.Request(KelAudioProtocol::AudioClose, QJsonObject(), answerMs, &answer);
        }
        if (m_thread.joinable()) {
            m_abort = true;
            m_thread.join();
        }
        Release();
        m_client.Close();
    }

    bool OnOwnThread() const
    {
        if (m_broadcast)
            return BroadcastPump::Instance().OnPumpThread();
        return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
    }
    // The device ended it or it failed: a new start of the URL opens it again.
    bool Ended() const { return m_ended; }
    qint64 Heard() const { return m_heard; }

private:
    void Release()
    {
        if (m_queue) {
            AudioHub::Instance().Unsubscribe(m_queue);
            m_queue.reset();
        }
    }

    void Report(const QJsonObject& answer)
    {
        QByteArray text = "IPC(" + Section(answer.value(QLatin1String("ipc")).toArray()) + ")";
        const QByteArray ips = Section(answer.value(QLatin1String("ips")).toArray());
        if (!ips.isEmpty())
            text += ";IPS(" + ips + ")";
        CKelString result(text.constData());
        CKelMsg msg(0, &result, nullptr);
        msg.SetUrl(m_parsed);
        g_broadcastReceivers.Notify(6101, &msg, nullptr);
    }

    void Fail(int code)
    {
        if (m_broadcast) {
            QJsonObject report{{QStringLiteral("ipc"), Failed(m_ipc, code)}, {QStringLiteral("ips"), Failed(m_ips, code)}};
            Report(report);
        } else {
            TalkResult result(m_url, m_channel, code);
            CKelMsg msg(code, nullptr, nullptr);
            msg.SetUrl(m_parsed);
            g_talkReceivers.Notify(2104, &result, &msg);
        }
    }

    void Run()
    {
        pthread_setname_np(pthread_self(), "kel-audio-out");
        if (m_broadcast)
            Report(m_report);
        const int answerMs = KelAudioGetSettings().answerTimeoutMs;
        while (!m_abort) {
            AudioChunk chunk;
            if (!m_queue->Pop(100, &chunk)) {
                if (!m_queue->Failed())
                    continue;
                // The capture is gone: the device is told, then the client.
                m_ended = true;
                QJsonObject answer;
                m_client.Request(KelAudioProtocol::AudioClose, QJsonObject(), answerMs, &answer);
                if (!m_abort)
                    Fail(KelMediaError::NoInputDevice);
                return;
            }
            QJsonObject answer;
            int rc = m_client.Request(KelAudioProtocol::AudioData,
                                      QJsonObject{{QStringLiteral("g711"), chunk.g711Base64[LawIndex(m_law)]},
                                                  {QStringLiteral("n"), double(chunk.number)},
                                                  {QStringLiteral("t"), double(chunk.capturedMs)}},
                                      answerMs, &answer);
            if (rc == 0)
                rc = answer.value(QLatin1String("code")).toInt(KelMediaError::StreamLost);
            if (rc == 0) {
                const QByteArray g711 = QByteArray::fromBase64(answer.value(QLatin1String("g711")).toString().toLatin1());
                const QByteArray heard = m_decoder && !g711.isEmpty() ? m_decoder->Decode(g711) : QByteArray();
                m_heard += heard.size();
                if (!heard.isEmpty() && m_sink) {
                    m_sink->Write(heard.constData(), heard.size() & ~qint64(1));
                    TapSound(m_url, heard);
                }
            }
            if (rc != 0) {
                m_ended = true;
                if (!m_abort)
                    Fail(rc);
                return;
            }
        }
        QJsonObject answer;
        m_client.Request(KelAudioProtocol::AudioClose, QJsonObject(), answerMs, &answer);
    }

    const bool m_broadcast;
    const std::string m_url;
    const CKelUrl m_parsed;
    int m_channel = 0;
    QList<int> m_ipc, m_ips;
    VeskClient m_client;
    QJsonObject m_report;
    std::shared_ptr<AudioQueue> m_queue;
    std::atomic<bool> m_abort{false}, m_ended{false};
    std::atomic<qint64> m_heard{0};
    bool m_ipsTalk = false;
    std::unique_ptr<KelAudioSink> m_sink;
    std::unique_ptr<KelG711Decoder> m_decoder; // a talk's: the device's audio
    KelG711::Law m_law = KelG711::ALaw;
    std::thread m_thread;
    // A broadcast's, on the pump: served by it, its first report sent, and the frames sent whose
    // answers are still to come (tag, when sent).
    bool m_pumped = false;
    bool m_reported = false;
    std::deque<std::pair<quint16, qint64>> m_pending;
};

void BroadcastPump::Add(Session* s)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_sessions.push_back(s);
    }
    std::lock_guard<std::mutex> t(m_threadMutex);
    if (!m_thread.joinable()) {
        m_abort = std::make_shared<std::atomic<bool>>(false);
        m_thread = std::thread([this, abort = m_abort] { Run(abort); });
    }
}

void BroadcastPump::Remove(Session* s)
{
    std::thread done;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), s), m_sessions.end());
        if (m_sessions.empty()) {
            std::lock_guard<std::mutex> t(m_threadMutex);
            if (m_abort)
                *m_abort = true;
            done = std::move(m_thread);
        }
    }
    if (done.joinable())
        done.join();
}

void BroadcastPump::Run(std::shared_ptr<std::atomic<bool>> abort)
{
    pthread_setname_np(pthread_self(), "kel-audio-out");
    // The sessions hold the capture running; null only when it failed meanwhile.
    const std::shared_ptr<AudioQueue> queue = AudioHub::Instance().Subscribe(LawBit(KelG711::ALaw) | LawBit(KelG711::MuLaw));
    const int answerMs = KelAudioGetSettings().answerTimeoutMs;
    std::vector<pollfd> fds;
    std::vector<Session*> waiting;
    auto fail = [](Session* s, int code) {
        s->m_ended = true;
        s->m_pending.clear();
        s->m_client.Close();
        if (!s->m_abort)
            s->Fail(code);
    };
    // Frames sent in one pass, each its own request, in one write per device: a pass costs the
    // sending thread one wake-up, and each device one write and mostly one read, for 40 ms of
    // sound (the first frame of a pass waits 20 ms for the second).
    constexpr size_t FramesPerPass = 2;
    std::vector<AudioChunk> chunks;
    while (!*abort) {
        if (!queue || queue->Failed()) {
            // The capture is gone: every session ends; the pump waits for their stops.
            {
                std::lock_guard<std::mutex> l(m_mutex);
                for (Session* s : m_sessions) {
                    if (!s->m_ended)
                        fail(s, KelMediaError::NoInputDevice);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // Waited for outside the lock, so that a stop never waits for the capture.
        const bool got = queue->PopSome(100, FramesPerPass, &chunks);
        std::lock_guard<std::mutex> l(m_mutex);
        // The answers that came since the last frame, of all devices at once.
        fds.clear();
        waiting.clear();
        for (Session* s : m_sessions) {
            if (!s->m_ended && !s->m_pending.empty() && s->m_client.Fd() >= 0) {
                fds.push_back(pollfd{s->m_client.Fd(), POLLIN, 0});
                waiting.push_back(s);
            }
        }
        // An answer read ahead with an earlier one is ready without the socket saying so.
        if (!fds.empty() && ::poll(fds.data(), nfds_t(fds.size()), 0) >= 0) {
            for (size_t i = 0; i < fds.size(); ++i) {
                Session* s = waiting[i];
                const short buffered = s->m_client.HasBufferedFrame() ? POLLIN : 0;
                for (short ready = short(fds[i].revents | buffered); ready && !s->m_ended && !s->m_pending.empty();) {
                    QJsonObject answer;
                    int rc = s->m_client.ReadAnswer(KelAudioProtocol::AudioData, s->m_pending.front().first, answerMs, &answer);
                    if (rc == 0)
                        rc = answer.value(QLatin1String("code")).toInt(KelMediaError::StreamLost);
                    if (rc != 0) {
                        fail(s, rc);
                        break;
                    }
                    s->m_pending.pop_front();
                    // Mostly one answer a frame; a device behind by more is caught up here.
                    ready = 0;
                    if (!s->m_pending.empty() && s->m_client.HasBufferedFrame()) {
                        ready = POLLIN;
                    } else if (!s->m_pending.empty()) {
                        pollfd more{s->m_client.Fd(), POLLIN, 0};
                        ready = ::poll(&more, 1, 0) > 0 ? more.revents : 0;
                    }
                }
            }
        }
        const qint64 now = SteadyMs();
        std::vector<QByteArray> bodies[2]; // the pass's request bodies of each law
        for (Session* s : m_sessions) {
            if (s->m_ended)
                continue;
            if (!s->m_reported) {
                s->m_reported = true;
                s->Report(s->m_report);
            }
            // A device that has not answered in time.
            if (!s->m_pending.empty() && now - s->m_pending.front().second > answerMs) {
                fail(s, KelDeviceError::TimedOut);
                continue;
            }
            if (!got)
                continue;
            // A frame's request is the same for every device of a law: encoded once.
            std::vector<QByteArray>& json = bodies[LawIndex(s->m_law)];
            if (json.empty()) {
                for (const AudioChunk& chunk : chunks)
                    json.push_back(QJsonDocument(QJsonObject{{QStringLiteral("g711"), chunk.g711Base64[LawIndex(s->m_law)]},
                                                             {QStringLiteral("n"), double(chunk.number)},
                                                             {QStringLiteral("t"), double(chunk.capturedMs)}})
                                       .toJson(QJsonDocument::Compact));
            }
            quint16 tags[FramesPerPass] = {};
            const int rc = s->m_client.SendRequestsJson(KelAudioProtocol::AudioData, json.data(), int(json.size()), answerMs, tags);
            if (rc != 0) {
                fail(s, rc);
                continue;
            }
            for (size_t i = 0; i < json.size(); ++i)
                s->m_pending.emplace_back(tags[i], now);
        }
    }
    if (queue)
        AudioHub::Instance().Unsubscribe(queue);
}

// Sessions by URL. Stopping takes the session out under the lock and joins it outside.
std::mutex g_sessionsMutex;
std::map<std::string, std::unique_ptr<Session>> g_talks, g_broadcasts;

int StartSession(std::map<std::string, std::unique_ptr<Session>>& sessions, bool broadcast, const char* url, const char* key)
{
    if (!url || !*url)
        return KelMediaError::BadParameter;
    // A broadcast notice cannot start a broadcast: the sending thread would wait for itself.
    if (broadcast && BroadcastPump::Instance().OnPumpThread())
        return KelMediaError::BadParameter;
    std::unique_ptr<Session> old;
    {
        std::lock_guard<std::mutex> l(g_sessionsMutex);
        const auto it = sessions.find(url);
        if (it != sessions.end()) {
            if (!it->second->Ended())
                return 0;
            if (it->second->OnOwnThread())
                return KelMediaError::BadParameter;
            old = std::move(it->second);
            sessions.erase(it);
        }
    }
    if (old)
        old->Stop();
    std::unique_ptr<Session> s(new Session(broadcast, url));
    const int rc = s->Start(key ? key : "");
    if (rc != 0)
        return rc;
    std::lock_guard<std::mutex> l(g_sessionsMutex);
    // Two starts of one URL at once: the first one in stays.
    sessions.emplace(url, std::move(s));
    return 0;
}

int StopSession(std::map<std::string, std::unique_ptr<Session>>& sessions, const char* url)
{
    if (!url)
        return KelMediaError::BadParameter;
    std::unique_ptr<Session> s;
    {
        std::lock_guard<std::mutex> l(g_sessionsMutex);
        const auto it = sessions.find(url);
        if (it == sessions.end())
            return KelMediaError::BadParameter;
        // A session's own notice cannot wait for its thread.
        if (it->second->OnOwnThread())
            return KelMediaError::BadParameter;
        s = std::move(it->second);
        sessions.erase(it);
    }
    s->Stop();
    return 0;
}

} // namespace

void KelAudioSetSettings(const KelAudioSettings& settings)
{
    std::lock_guard<std::mutex> l(g_settingsMutex);
    g_settings = settings;
}

KelAudioSettings KelAudioGetSettings()
{
    std::lock_guard<std::mutex> l(g_settingsMutex);
    return g_settings;
}

void KelAudioRegisterSource(const QString& name, KelAudioSourceFactory factory)
{
    std::lock_guard<std::mutex> l(g_sourcesMutex);
    if (factory)
        g_sources[name] = std::move(factory);
    else
        g_sources.erase(name);
}

bool KelAudioHasInput()
{
    const QString wanted = KelAudioGetSettings().inputDevice;
    {
        std::lock_guard<std::mutex> l(g_sourcesMutex);
        if (g_sources.count(wanted))
            return true;
    }
    return !InputDevice(wanted).isNull();
}

int KelTalkStart(const char* talkUrl, const char* k1, const char*, const char*)
{
    return StartSession(g_talks, false, talkUrl, k1);
}

int KelTalkStop(const char* talkUrl)
{
    return StopSession(g_talks, talkUrl);
}

long long KelTalkReceivedBytes(const char* talkUrl)
{
    if (!talkUrl)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(g_sessionsMutex);
    const auto it = g_talks.find(talkUrl);
    return it == g_talks.end() ? (long long)KelMediaError::BadParameter : it->second->Heard();
}

int KelTalkAttach(void* context, KelCallbackFn fn)
{
    return g_talkReceivers.Attach(context, fn);
}

int KelTalkDetach(void* context, KelCallbackFn fn)
{
    return g_talkReceivers.Detach(context, fn);
}

int KelBroadcastAttach(void* context, KelCallbackFn fn)
{
    return g_broadcastReceivers.Attach(context, fn);
}

int KelBroadcastDetach(void* context, KelCallbackFn fn)
{
    return g_broadcastReceivers.Detach(context, fn);
}

int KelBroadcastStart(const char* url, const char* k1, const char*, const char*)
{
    return StartSession(g_broadcasts, true, url, k1);
}

int KelBroadcastStop(const char* url)
{
    return StopSession(g_broadcasts, url);
}

int KelBroadcastStopAll()
{
    std::map<std::string, std::unique_ptr<Session>> all;
    {
        std::lock_guard<std::mutex> l(g_sessionsMutex);
        for (auto it = g_broadcasts.begin(); it != g_broadcasts.end();) {
            if (it->second->OnOwnThread()) {
                ++it;
                continue;
            }
            all.emplace(it->first, std::move(it->second));
            it = g_broadcasts.erase(it);
        }
    }
    for (auto& s : all)
        s.second->Stop();
    return 0;
}

void KelAudioTest::HideInputDevices(bool hide)
{
    g_hideDevices = hide;
}

bool KelAudioTest::CaptureOpen()
{
    return AudioHub::Instance().CaptureOpen();
}

KelTalkSoundTap KelTalkSetSoundTap(KelTalkSoundTap tap)
{
    std::lock_guard<std::mutex> l(g_tapMutex);
    KelTalkSoundTap previous = std::move(g_tap);
    g_tap = std::move(tap);
    return previous;
}
