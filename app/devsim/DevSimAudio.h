#pragma once

// The audio side of a simulated device: talk and broadcast sessions over the device protocol
// (the request kinds of KelAudioProtocol in KelCore/KelTalk.h). Audio comes as G.711 frames of
// the device's law (world key "audioLaw"); it is decoded, then counted and heard per channel
// (frames, level, main frequency); a talk answers every frame with a frame of the device's own
// audio (the world's tone) in the same law, so that a client can check both directions.
//
// Talk needs the device's ability 15, broadcast its ability 28. Broadcast answers each named
// channel with a device code: 0 taken, the channel's scripted code, 110 for a channel the device
// lacks (or without ability 28), 11 for a channel another session already uses (one audio user
// per channel).
//
// Used on the simulator's thread only, except Received, which any thread may call.

#include "DevSimWorld.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QPair>
#include <QUrlQuery>
#include <QVector>

#include <memory>

#include <KelCore/KelG711.h>

class DevSimAudio
{
public:
    static bool IsAudioKind(quint16 kind);

    // The answer to an audio request of a session (any key that stays the same for the session)
    // of device d.
    QJsonObject Handle(const void* session, const KelWorldDevice& d, quint16 kind, const QJsonObject& body);
    // The session's connection is gone.
    void End(const void* session);
    // Bytes of audio a device took for a channel (1-based; 0 the device itself) since it joined
    // the world, counted as decoded s16le (two bytes per sample).
    qint64 Received(const QString& address, int port, int channelIndex1) const;
    // Talk sessions open now with a channel (1-based; 0 the device itself).
    int OpenTalks(const QString& address, int port, int channelIndex1) const;
    // What a channel (1-based; ips: an audio channel) heard last: "frames" taken, "bytes",
    // "level" (RMS of the last chunk, 0..32767), "hz" (its main frequency, by zero crossings),
    // "lost" (chunks missing between those that came) and "latencyMs" (capture to arrival, each
    // chunk, at most the last 100000).
    QJsonObject Heard(const QString& address, int port, int channelIndex1, bool ips) const;
    // The simulator's own CGI "audioheard" (empty for another path): per channel what it heard,
    // {"code":0, "channels":[{"channel", "ips", "frames", "bytes", "level", "hz", "lost",
    // "latencyCount", "latencyMedianMs", "latencyP99Ms", "latencyMaxMs"}, ...]}: the device
    // itself (0) and its video channels, then its audio channels ("ips": true). "channel" (and
    // "ips=1") in the query: that channel only; one the device lacks answers code -6.
    QJsonObject Cgi(const KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query) const;
    // The device left the world: its counts go.
    void Forget(const QString& address, int port);

private:
    struct Session
    {
        QString address;
        int port = 0;
        bool broadcast = false;
        QList<int> channels; // 1-based; 0 the device
        QList<int> ipsChannels; // 1-based audio channels
        int toneHz = 1000;
        qint64 tonePhase = 0;
        qint64 lastNumber = -1; // capture number of the last chunk, -1 before the first
        KelG711::Law law = KelG711::ALaw; // of the client's audio: the device's
        std::shared_ptr<KelG711Encoder> encoder; // a talk's: the device's tone
        QStringList keys; // of m_heard and m_received, of its channels; made with the first frame
    };
    QJsonObject Open(const void* session, const KelWorldDevice& d, bool broadcast, const QJsonObject& body);
    QJsonObject Data(const void* session, const QJsonObject& body);

    QHash<const void*, Session> m_sessions;
    mutable QMutex m_mutex; // guards m_received
    QHash<QString, qint64> m_received; // "address:port:channel" -> bytes
    struct Hearing
    {
        qint64 frames = 0;
        int level = 0;
        int hz = 0;
        qint64 lost = 0; // chunks of the capture that never came (gaps in their numbers)
        QVector<int> latencyMs; // capture to arrival, of the chunks that said when they were captured
    };
    QHash<QString, Hearing> m_heard; // "address:port:channel" or "address:port:ips<n>"
    bool InUse(const QString& address, int port, int channel, bool ips) const;
};
