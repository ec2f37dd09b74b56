#pragma once

#include <KelCore/KelDevice.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Blocking client side of one vesk connection (plain sockets with poll, so that it may be used
// from any thread, one at a time). Every call answers 0 or a KelDeviceError code; after a
// failure other than a refused login the connection is closed.
class VeskClient
{
public:
    VeskClient() = default;
    ~VeskClient() { Close(); }
    VeskClient(const VeskClient&) = delete;
    VeskClient& operator=(const VeskClient&) = delete;

    // Connects, says hello and logs in. cloudId non-empty: host:port is the cloud relay.
    int Open(const QString& host, int port, const QString& cloudId, const QString& user, const QByteArray& secret,
             bool accessKey, int timeoutMs, KelDeviceLogin* login);
    int Request(quint16 kind, const QJsonObject& body, int timeoutMs, QJsonObject* answer);
    // The next event the device sent on its own (kept when it came between answers); TimedOut
    // when none came within the time.
    int ReadEvent(int timeoutMs, QJsonObject* event);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

private:
    int Connect(const QString& host, int port, qint64 deadline);
    int Send(const QByteArray& data, qint64 deadline);
    int Receive(char* data, int size, qint64 deadline);
    int ReadFrame(qint64 deadline, quint16* kind, quint16* tag, QJsonObject* body);
    int Exchange(quint16 kind, const QJsonObject& body, qint64 deadline, QJsonObject* answer);

    int m_fd = -1;
    quint16 m_tag = 0;
    QList<QJsonObject> m_events; // events that came before an answer
};

// Fills an identity from its JSON form.
KelDeviceInfo VeskInfoFromJson(const QJsonObject& o);
