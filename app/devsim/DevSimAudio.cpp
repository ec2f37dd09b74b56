/*
 * Runs the audio sessions of simulated devices and keeps, per channel, what those sessions
 * delivered. Handle sends each request by its kind to Open, Data or End; Open stores a Session
 * under the caller's key, and Data needs that entry before it accepts a frame. Data decodes a
 * frame once, measures it and books the result under the string key of each channel in the
 * session. The books, m_heard and m_received, outlive their sessions: End drops just the session,
 * while Forget clears the counts of a device. Received, Heard and Cgi read the books under
 * m_mutex, whereas m_sessions is used without a lock.
 */
#include "DevSimAudio.h"

#include <KelCore/KelG711.h>
#include <KelCore/KelTalk.h>

#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

// The negative codes answer a request as a whole; the two positive ones appear just inside the
// channel groups of a broadcast answer.
constexpr int NotSupported = -10;
constexpr int BadParameter = -9;
constexpr int NoSuchChannel = -6;
constexpr int NotSupportedCode = 110; // device codes of a broadcast report
constexpr int BusyCode = 11;
// Many frames in one request would be a fault of the client; a whole second is already generous.
constexpr int MaxFrameBytes = KelAudioProtocol::SampleRate;

QString Key(const QString& address, int port, int channel)
{
    return QStringLiteral("%1:%2:%3").arg(address).arg(port).arg(channel);
}

// The "ips" mark keeps audio channel 1 apart from video channel 1 of the same device, which would
// otherwise share one count. Both key forms begin with "address:port:", which Forget relies on.
QString IpsKey(const QString& address, int port, int channel)
{
    return QStringLiteral("%1:%2:ips%3").arg(address).arg(port).arg(channel);
}

// RMS level and main frequency (by zero crossings) of s16le mono at 8000 Hz.
void Listen(const QByteArray& pcm, int* level, int* hz)
{
    // The level is the root of the mean square. The frequency follows from two sign changes per
    // period: 40 crossings in 160 samples give 40 / 2 * 8000 / 160 = 1000 Hz. One crossing more or
    // less in such a frame shifts the result by 25 Hz, so a check against it needs some tolerance.
    // Zero counts as positive, and silence or an empty frame gives 0 for both.
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    const int n = pcm.size() / 2;
    double sum = 0;
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        sum += double(s[i]) * s[i];
        if (i > 0 && ((s[i - 1] < 0) != (s[i] < 0)))
            ++crossings;
    }
    *level = n ? int(std::lround(std::sqrt(sum / n))) : 0;
    *hz = n && *level > 0 ? int(std::lround(crossings / 2.0 * KelAudioProtocol::SampleRate / n)) : 0;
}

// The client offers the device's law, 8000 Hz mono, in 20 ms frames.
bool FormatSupported(const QJsonObject& body, const QString& law)
{
    // The law must be named in "formats", but an absent rate, channel count or frame length counts
    // as a match, since each falls back to the supported value.
    return body.value(QLatin1String("formats")).toArray().contains(law) &&
           body.value(QLatin1String("rate")).toInt(KelAudioProtocol::SampleRate) == KelAudioProtocol::SampleRate &&
           body.value(QLatin1String("channels")).toInt(1) == 1 &&
           body.value(QLatin1String("frameMs")).toInt(KelAudioProtocol::ChunkMs) == KelAudioProtocol::ChunkMs;
}

// G.711 to s16le of a law, through a table of all 256 codes that libavcodec decodes once: the
// same samples as decoding each frame, without a codec call per frame and device.
QByteArray DecodeG711(const QByteArray& g711, KelG711::Law law)
{
    // Built on the first call and kept; the language lets one thread build a static local while
    // others wait. Index 0 is A-law, index 1 mu-law, matching the choice of table below.
    static const std::vector<qint16> tables[2] = {
        [] {
            QByteArray all(256, '\0');
            for (int i = 0; i < 256; ++i)
                all[i] = char(i);
            const QByteArray pcm = KelG711Decoder(KelG711::ALaw).Decode(all);
            const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
            return std::vector<qint16>(s, s + pcm.size() / 2);
        }(),
        [] {
            QByteArray all(256, '\0');
            for (int i = 0; i < 256; ++i)
                all[i] = char(i);
            const QByteArray pcm = KelG711Decoder(KelG711::MuLaw).Decode(all);
            const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
            return std::vector<qint16>(s, s + pcm.size() / 2);
        }()};
    const std::vector<qint16>& table = tables[law == KelG711::MuLaw ? 1 : 0];
    // A decoder that did not deliver one sample per code leaves a table of another size. The empty
    // result makes Data refuse the frame, and the lookup below never runs past the table's end.
    if (table.size() != 256)
        return QByteArray();
    QByteArray pcm(g711.size() * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    // The cast to uchar matters where char is signed: code 0x80 would otherwise become index -128.
    for (int i = 0; i < g711.size(); ++i)
        out[i] = table[uchar(g711[i])];
    return pcm;
}

QByteArray Tone(int toneHz, qint64* phase)
{
    // The phase counts samples and carries on from chunk to chunk, so the sine has no jump at the
    // seams. Wrapping it at 8000 is seamless as well, because one second holds a whole number of
    // periods of a tone given in whole Hz.
    QByteArray pcm(KelAudioProtocol::ChunkBytes, '\0');
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    const int n = pcm.size() / 2;
    for (int i = 0; i < n; ++i, ++*phase)
        s[i] = qint16(8000 * std::sin(2 * M_PI * toneHz * double(*phase) / KelAudioProtocol::SampleRate));
    *phase %= KelAudioProtocol::SampleRate;
    return pcm;
}

} // namespace

bool DevSimAudio::IsAudioKind(quint16 kind)
{
    // A range test, so it depends on TalkOpen being the lowest and AudioClose the highest of the
    // audio kinds. A kind within the range that Handle has no case for is answered with
    // NotSupported.
    return kind >= KelAudioProtocol::TalkOpen && kind <= KelAudioProtocol::AudioClose;
}

QJsonObject DevSimAudio::Handle(const void* session, const KelWorldDevice& d, quint16 kind, const QJsonObject& body)
{
    switch (kind) {
    case KelAudioProtocol::TalkOpen:
        return Open(session, d, false, body);
    case KelAudioProtocol::BroadcastOpen:
        return Open(session, d, true, body);
    case KelAudioProtocol::AudioData:
        return Data(session, body);
    case KelAudioProtocol::AudioClose:
        // Closing succeeds even when the session has nothing open, so a client may close twice.
        End(session);
        return QJsonObject{{QStringLiteral("code"), 0}};
    default:
        return QJsonObject{{QStringLiteral("code"), NotSupported}};
    }
}

bool DevSimAudio::InUse(const QString& address, int port, int channel, bool ips) const
{
    // Looks through talks and broadcasts alike, so a channel in a talk is busy for a broadcast
    // too. Video and audio channels are compared in separate lists.
    for (const Session& o : m_sessions) {
        if (o.address == address && o.port == port && (ips ? o.ipsChannels : o.channels).contains(channel))
            return true;
    }
    return false;
}

QJsonObject DevSimAudio::Open(const void* session, const KelWorldDevice& d, bool broadcast, const QJsonObject& body)
{
    // A session holds one talk or broadcast at a time. A second open gets BadParameter whatever
    // its format; it must be closed first.
    if (m_sessions.contains(session) || !FormatSupported(body, d.audioLaw))
        return QJsonObject{{QStringLiteral("code"), m_sessions.contains(session) ? BadParameter : NotSupported}};
    Session s;
    s.address = d.address;
    s.port = d.port;
    s.broadcast = broadcast;
    s.toneHz = d.toneHz;
    KelG711::Law law = KelG711::ALaw;
    KelG711::FromName(d.audioLaw, &law);
    s.law = law;
    // Just a talk sends audio back. A broadcast session has a null encoder, so code that uses it
    // must test broadcast first, as Data does.
    if (!broadcast)
        s.encoder = std::make_shared<KelG711Encoder>(law);
    const QJsonValue format(d.audioLaw);
    if (!broadcast) {
        if (!d.abilities.contains(15))
            return QJsonObject{{QStringLiteral("code"), NotSupported}};
        const bool ips = body.value(QLatin1String("ips")).toBool();
        // A missing channel becomes -1, which the range check below turns into NoSuchChannel.
        int channel = body.value(QLatin1String("channel")).toInt(-1);
        // Audio channel 0 is the device's own: its first audio channel.
        if (ips && channel == 0)
            channel = 1;
        // Video numbers may be 0, the device itself, up to the channel count; audio numbers start
        // at 1, as 0 was mapped above.
        if (ips ? (channel < 1 || channel > d.audioChannels.size()) : (channel < 0 || channel > d.channels.size()))
            return QJsonObject{{QStringLiteral("code"), NoSuchChannel}};
        (ips ? s.ipsChannels : s.channels) << channel;
        m_sessions.insert(session, s);
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("format"), format}};
    }
    // Broadcast: each named channel gets its code; the session carries the channels that took it.
    const bool able = d.abilities.contains(28);
    // Sorts the asked channels into groups by code, lowest code first, and collects the accepted
    // ones in s. For a free channel 1 whose scripted code is 0, asking for [1, 1] gives code 0
    // with [1] and code 11 with [1].
    auto answer = [&](const QJsonArray& asked, bool ips) {
        QMap<int, QJsonArray> byCode;
        QList<int>& taken = ips ? s.ipsChannels : s.channels;
        for (const QJsonValue& v : asked) {
            const int c = v.toInt(-1);
            const int count = ips ? d.audioChannels.size() : d.channels.size();
            int code = 0;
            // This test has to come first: it keeps c - 1 a valid index for the scripted code
            // below. Channel 0, valid for a talk, is refused here.
            if (!able || c < 1 || c > count)
                code = NotSupportedCode;
            else if (taken.contains(c) || InUse(d.address, d.port, c, ips))
                code = BusyCode;
            else if (!ips)
                code = d.channels[c - 1].broadcastCode;
            if (code == 0)
                taken << c;
            byCode[code].append(c);
        }
        QJsonArray groups;
        for (auto it = byCode.begin(); it != byCode.end(); ++it)
            groups.append(QJsonObject{{QStringLiteral("code"), it.key()}, {QStringLiteral("channels"), it.value()}});
        return groups;
    };
    const QJsonArray ipc = answer(body.value(QLatin1String("ipc")).toArray(), false);
    const QJsonArray ips = answer(body.value(QLatin1String("ips")).toArray(), true);
    // With no channel taken, nothing is stored and the client may open again at once. The groups
    // are still sent, so it can see why each channel refused.
    if (s.channels.isEmpty() && s.ipsChannels.isEmpty())
        return QJsonObject{{QStringLiteral("code"), NoSuchChannel}, {QStringLiteral("ipc"), ipc}, {QStringLiteral("ips"), ips}};
    m_sessions.insert(session, s);
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("format"), format}, {QStringLiteral("ipc"), ipc},
                       {QStringLiteral("ips"), ips}};
}

QJsonObject DevSimAudio::Data(const void* session, const QJsonObject& body)
{
    const auto it = m_sessions.find(session);
    if (it == m_sessions.end())
        return QJsonObject{{QStringLiteral("code"), BadParameter}};
    // G.711 has one byte per sample, so the limit of 8000 bytes is one second of audio.
    const QByteArray g711 = QByteArray::fromBase64(body.value(QLatin1String("g711")).toString().toLatin1());
    if (g711.isEmpty() || g711.size() > MaxFrameBytes)
        return QJsonObject{{QStringLiteral("code"), BadParameter}};
    // What the channel hears: the frame decoded in the device's law.
    const QByteArray pcm = DecodeG711(g711, it->law);
    if (pcm.isEmpty())
        return QJsonObject{{QStringLiteral("code"), BadParameter}};
    {
        int level = 0, hz = 0;
        Listen(pcm, &level, &hz);
        // Lost and late audio, by the capture's own numbers and times (same machine, same clock).
        qint64 gap = 0;
        int latency = -1;
        if (body.contains(QLatin1String("n"))) {
            // With 5 as the last number, frame 8 adds a gap of 2. The first frame has no
            // predecessor and adds none. If 6 then arrives late, the maximum stays at 8, so frame
            // 9 is not taken for a new gap; the 2 already counted remain.
            const qint64 n = qint64(body.value(QLatin1String("n")).toDouble());
            if (it->lastNumber >= 0 && n > it->lastNumber + 1)
                gap = n - it->lastNumber - 1;
            it->lastNumber = std::max(it->lastNumber, n);
        }
        if (body.contains(QLatin1String("t"))) {
            const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch()).count();
            // "t" must be in milliseconds of the steady clock, not of the wall clock. Clamping at
            // 0 keeps a measured value distinct from -1, which means that the frame carried no
            // time.
            latency = int(std::max<qint64>(0, now - qint64(body.value(QLatin1String("t")).toDouble())));
        }
        // Decoding and measuring are done before the lock is taken, and the tone is encoded after
        // it is released, so readers wait just for the bookkeeping.
        QMutexLocker l(&m_mutex);
        auto hear = [&](const QString& key) {
            Hearing& h = m_heard[key];
            ++h.frames;
            h.level = level;
            h.hz = hz;
            h.lost += gap;
            if (latency >= 0) {
                // Dropping the oldest half at once, 100000 down to 50000, avoids shifting the
                // whole vector for each new frame once it is full.
                if (h.latencyMs.size() >= 100000)
                    h.latencyMs.remove(0, h.latencyMs.size() / 2);
                h.latencyMs.append(latency);
            }
        };
        // The keys can be cached because the channel lists do not change after Open.
        if (it->keys.isEmpty()) {
            for (int c : it->channels)
                it->keys << Key(it->address, it->port, c);
            for (int c : it->ipsChannels)
                it->keys << IpsKey(it->address, it->port, c);
        }
        for (const QString& key : it->keys) {
            // Counts decoded bytes, so a frame of 160 codes adds 320 to each channel of the
            // session.
            m_received[key] += pcm.size();
            hear(key);
        }
    }
    QJsonObject answer{{QStringLiteral("code"), 0}};
    // One chunk of tone goes back for each accepted frame, so the client's sending sets the pace
    // of the device's audio.
    if (!it->broadcast)
        answer.insert(QStringLiteral("g711"), QString::fromLatin1(it->encoder->Encode(Tone(it->toneHz, &it->tonePhase)).toBase64()));
    return answer;
}

void DevSimAudio::End(const void* session)
{
    m_sessions.remove(session);
}

qint64 DevSimAudio::Received(const QString& address, int port, int channelIndex1) const
{
    QMutexLocker l(&m_mutex);
    // A channel that never got audio reads as 0, and asking does not create an entry.
    return m_received.value(Key(address, port, channelIndex1));
}

QJsonObject DevSimAudio::Heard(const QString& address, int port, int channelIndex1, bool ips) const
{
    const QString key = ips ? IpsKey(address, port, channelIndex1) : Key(address, port, channelIndex1);
    QMutexLocker l(&m_mutex);
    // An unknown key gives a Hearing of zeros, so a silent channel and one that does not exist
    // look alike here; Cgi checks the channel number itself.
    const Hearing h = m_heard.value(key);
    QJsonArray latencies;
    for (int ms : h.latencyMs)
        latencies.append(ms);
    return QJsonObject{{QStringLiteral("frames"), double(h.frames)}, {QStringLiteral("bytes"), double(m_received.value(key))},
                       {QStringLiteral("level"), h.level}, {QStringLiteral("hz"), h.hz},
                       {QStringLiteral("lost"), double(h.lost)}, {QStringLiteral("latencyMs"), latencies}};
}

QJsonObject DevSimAudio::Cgi(const KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query) const
{
    if (path != "/cgi-bin/audioheard")
        return QJsonObject();
    // "ips=1" has an effect just together with "channel"; without a channel, both kinds are
    // listed.
    const bool ipsOnly = query.queryItemValue(QStringLiteral("ips")) == QLatin1String("1");
    const bool withLatencies = query.queryItemValue(QStringLiteral("latencies")) == QLatin1String("1");
    int only = -1;
    if (query.hasQueryItem(QStringLiteral("channel"))) {
        bool ok = false;
        only = query.queryItemValue(QStringLiteral("channel")).toInt(&ok);
        const bool known = ok && (ipsOnly ? only >= 1 && only <= d.audioChannels.size() : only >= 0 && only <= d.channels.size());
        if (!known)
            return QJsonObject{{QStringLiteral("code"), NoSuchChannel}};
    }
    QJsonArray channels;
    auto add = [&](int channel, bool ips) {
        if (only >= 0 && (channel != only || ips != ipsOnly))
            return;
        // Heard takes m_mutex for each channel, and the mutex is not recursive, so this method
        // must not hold it around the call. The channels of one answer may therefore stem from
        // slightly different moments.
        QJsonObject h = Heard(d.address, d.port, channel, ips);
        const QJsonArray each = h.take(QStringLiteral("latencyMs")).toArray();
        // "latencies=1" lists each frame's latency too, oldest first (for a window of them).
        if (withLatencies)
            h.insert(QStringLiteral("latencyMs"), each);
        // Sorted in a copy, since the list given out above keeps its order of arrival.
        std::vector<int> latencies;
        for (const QJsonValue& v : each)
            latencies.push_back(v.toInt());
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double p) {
            // Takes the nearest rank without interpolating: for 5 values the median is index
            // int(0.5 * 4 + 0.5) = 2, and for 100 values P99 is index 98. An empty list is tested
            // first because size() - 1 would wrap around.
            return latencies.empty() ? 0 : latencies[std::min(latencies.size() - 1, size_t(p * double(latencies.size() - 1) + 0.5))];
        };
        h.insert(QStringLiteral("channel"), channel);
        h.insert(QStringLiteral("ips"), ips);
        h.insert(QStringLiteral("latencyCount"), int(latencies.size()));
        h.insert(QStringLiteral("latencyMedianMs"), at(0.5));
        h.insert(QStringLiteral("latencyP99Ms"), at(0.99));
        h.insert(QStringLiteral("latencyMaxMs"), latencies.empty() ? 0 : latencies.back());
        channels.append(h);
    };
    for (int c = 0; c <= d.channels.size(); ++c)
        add(c, false);
    for (int c = 1; c <= d.audioChannels.size(); ++c)
        add(c, true);
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("channels"), channels}};
}

void DevSimAudio::Forget(const QString& address, int port)
{
    // The closing colon keeps port 80 from matching keys of port 8000. An open session keeps its
    // cached keys, so another frame from it would start new counts.
    const QString prefix = QStringLiteral("%1:%2:").arg(address).arg(port);
    QMutexLocker l(&m_mutex);
    for (auto it = m_heard.begin(); it != m_heard.end();) {
        if (it.key().startsWith(prefix))
            it = m_heard.erase(it);
        else
            ++it;
    }
    for (auto it = m_received.begin(); it != m_received.end();) {
        if (it.key().startsWith(prefix))
            it = m_received.erase(it);
        else
            ++it;
    }
}

int DevSimAudio::OpenTalks(const QString& address, int port, int channelIndex1) const
{
    int n = 0;
    for (const Session& s : m_sessions) {
        // Counts talks on video channels and on the device itself; a talk on an audio channel is
        // in ipsChannels and does not show up.
        if (!s.broadcast && s.port == port && s.address == address && s.channels.contains(channelIndex1))
            ++n;
    }
    return n;
}
