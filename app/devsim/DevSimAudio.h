#pragma once

// The audio side of a simulated device: talk and broadcast sessions over the device protocol
// (the request kinds of KelAudioProtocol in KelCore/KelTalk.h). Audio taken from a client is
// counted per channel; a talk answers every chunk with a chunk of the device's own audio (a tone),
// so that a client can check both directions.
//
// Used on the simulator's thread only, except Received, which any thread may call.

#include "DevSimWorld.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QPair>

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
    // the world.
    qint64 Received(const QString& address, int port, int channelIndex1) const;
    // Talk sessions open now with a channel (1-based; 0 the device itself).
    int OpenTalks(const QString& address, int port, int channelIndex1) const;
    // The device left the world: its counts go.
    void Forget(const QString& address, int port);

private:
    struct Session
    {
        QString address;
        int port = 0;
        bool broadcast = false;
        QList<int> channels; // 1-based; 0 the device
        qint64 tonePhase = 0;
    };
    QJsonObject Open(const void* session, const KelWorldDevice& d, bool broadcast, const QJsonObject& body);
    QJsonObject Data(const void* session, const QJsonObject& body);

    QHash<const void*, Session> m_sessions;
    mutable QMutex m_mutex; // guards m_received
    QHash<QString, qint64> m_received; // "address:port:channel" -> bytes
};
