#include "DevSimAudio.h"

#include <KelCore/KelTalk.h>

#include <QJsonArray>

#include <cmath>

namespace {

constexpr int NotSupported = -10;
constexpr int BadParameter = -9;
constexpr int NoSuchChannel = -6;
constexpr int ToneHz = 1000; // apart from the client's usual 440 Hz, so that a test can tell them apart
// Many chunks in one request would be a fault of the client; a whole second is already generous.
constexpr int MaxChunkBytes = KelAudioProtocol::SampleRate * 2;

QString Key(const QString& address, int port, int channel)
{
    return QStringLiteral("%1:%2:%3").arg(address).arg(port).arg(channel);
}

bool FormatSupported(const QJsonObject& body)
{
    return body.value(QLatin1String("format")).toString(QStringLiteral("s16le")) == QLatin1String("s16le") &&
           body.value(QLatin1String("rate")).toInt(KelAudioProtocol::SampleRate) == KelAudioProtocol::SampleRate &&
           body.value(QLatin1String("channels")).toInt(1) == 1;
}

QByteArray Tone(qint64* phase)
{
    QByteArray pcm(KelAudioProtocol::ChunkBytes, '\0');
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    const int n = pcm.size() / 2;
    for (int i = 0; i < n; ++i, ++*phase)
        s[i] = qint16(8000 * std::sin(2 * M_PI * ToneHz * double(*phase) / KelAudioProtocol::SampleRate));
    *phase %= KelAudioProtocol::SampleRate;
    return pcm;
}

} // namespace

bool DevSimAudio::IsAudioKind(quint16 kind)
{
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
        End(session);
        return QJsonObject{{QStringLiteral("code"), 0}};
    default:
        return QJsonObject{{QStringLiteral("code"), NotSupported}};
    }
}

QJsonObject DevSimAudio::Open(const void* session, const KelWorldDevice& d, bool broadcast, const QJsonObject& body)
{
    if (m_sessions.contains(session) || !FormatSupported(body))
        return QJsonObject{{QStringLiteral("code"), m_sessions.contains(session) ? BadParameter : NotSupported}};
    Session s;
    s.address = d.address;
    s.port = d.port;
    s.broadcast = broadcast;
    if (!broadcast) {
        const int channel = body.value(QLatin1String("channel")).toInt(-1);
        if (channel < 0 || channel > d.channels.size())
            return QJsonObject{{QStringLiteral("code"), NoSuchChannel}};
        s.channels << channel;
        m_sessions.insert(session, s);
        return QJsonObject{{QStringLiteral("code"), 0}};
    }
    // Broadcast: every named channel the device has takes the audio; the others are reported.
    QJsonArray good, bad;
    for (const QJsonValue& v : body.value(QLatin1String("ipc")).toArray()) {
        const int c = v.toInt(-1);
        if (c >= 1 && c <= d.channels.size() && !s.channels.contains(c)) {
            s.channels << c;
            good.append(c);
        } else {
            bad.append(v);
        }
    }
    QJsonArray ipc;
    if (!good.isEmpty())
        ipc.append(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("channels"), good}});
    if (!bad.isEmpty())
        ipc.append(QJsonObject{{QStringLiteral("code"), NoSuchChannel}, {QStringLiteral("channels"), bad}});
    // A simulated device has no IPS channels.
    const QJsonArray ipsAsked = body.value(QLatin1String("ips")).toArray();
    QJsonArray ips;
    if (!ipsAsked.isEmpty())
        ips.append(QJsonObject{{QStringLiteral("code"), NotSupported}, {QStringLiteral("channels"), ipsAsked}});
    if (s.channels.isEmpty())
        return QJsonObject{{QStringLiteral("code"), NoSuchChannel}, {QStringLiteral("ipc"), ipc}, {QStringLiteral("ips"), ips}};
    m_sessions.insert(session, s);
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("ipc"), ipc}, {QStringLiteral("ips"), ips}};
}

QJsonObject DevSimAudio::Data(const void* session, const QJsonObject& body)
{
    const auto it = m_sessions.find(session);
    if (it == m_sessions.end())
        return QJsonObject{{QStringLiteral("code"), BadParameter}};
    const QByteArray pcm = QByteArray::fromBase64(body.value(QLatin1String("pcm")).toString().toLatin1());
    if (pcm.isEmpty() || pcm.size() % 2 != 0 || pcm.size() > MaxChunkBytes)
        return QJsonObject{{QStringLiteral("code"), BadParameter}};
    {
        QMutexLocker l(&m_mutex);
        for (int c : it->channels)
            m_received[Key(it->address, it->port, c)] += pcm.size();
    }
    QJsonObject answer{{QStringLiteral("code"), 0}};
    if (!it->broadcast)
        answer.insert(QStringLiteral("pcm"), QString::fromLatin1(Tone(&it->tonePhase).toBase64()));
    return answer;
}

void DevSimAudio::End(const void* session)
{
    m_sessions.remove(session);
}

qint64 DevSimAudio::Received(const QString& address, int port, int channelIndex1) const
{
    QMutexLocker l(&m_mutex);
    return m_received.value(Key(address, port, channelIndex1));
}

void DevSimAudio::Forget(const QString& address, int port)
{
    const QString prefix = QStringLiteral("%1:%2:").arg(address).arg(port);
    QMutexLocker l(&m_mutex);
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
        if (!s.broadcast && s.port == port && s.address == address && s.channels.contains(channelIndex1))
            ++n;
    }
    return n;
}
