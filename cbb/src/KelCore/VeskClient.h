#pragma once

#include <KelCore/KelDevice.h>

#include <QByteArray>
#include <QJsonObject>
#include <QQueue>
#include <QString>

// Blocking client side of one vesk connection (plain sockets with poll, so that it may be used
// from any thread, one at a time). Every call answers 0 or a KelDeviceError code; after a
// failure other than a refused login the connection is closed.
//
// Until the login has succeeded only the answers it waits for are taken: any other frame (an
// event among them) closes the connection (Unreachable). Afterwards events that come between
// answers wait for ReadEvent, at most MaxQueuedEventBytes of them (their bodies as they came);
// beyond that the oldest are dropped and the count goes to the log.
class VeskClient
{
public:
    static constexpr int MaxQueuedEventBytes = 8 * 1024 * 1024;

    VeskClient() = default;
    ~VeskClient() { Close(); }
    VeskClient(const VeskClient&) = delete;
    VeskClient& operator=(const VeskClient&) = delete;

    // Connects, says hello and logs in. cloudId non-empty: host:port is the cloud relay.
    // accountToken (with cloudId): user is a cloud account and secret the token of its login.
    int Open(const QString& host, int port, const QString& cloudId, const QString& user, const QByteArray& secret,
             bool accessKey, int timeoutMs, KelDeviceLogin* login, bool accountToken = false);
    int Request(quint16 kind, const QJsonObject& body, int timeoutMs, QJsonObject* answer);
    // A request in two halves, so that one thread can keep requests to many devices going at
    // once: SendRequest writes it and gives its tag; ReadAnswer takes the answer of that tag
    // (answers come in the order of their requests). Either closes the connection on failure.
    int SendRequest(quint16 kind, const QJsonObject& body, int timeoutMs, quint16* tag);
    // The same with the body already in its JSON form (one encoding for many devices).
    int SendRequestJson(quint16 kind, const QByteArray& json, int timeoutMs, quint16* tag);
    // Requests of count bodies in one write; tags gets each one's tag, in order.
    int SendRequestsJson(quint16 kind, const QByteArray* jsons, int count, int timeoutMs, quint16* tags);
    int ReadAnswer(quint16 kind, quint16 tag, int timeoutMs, QJsonObject* answer);
    // The socket, for a wait on many connections at once (poll); -1 when closed. Reads take
    // what has come in ahead of the frame they need (one system call for a frame's header and
    // body, or for several small frames): a waiter checks HasBufferedFrame as well as the socket.
    int Fd() const { return m_fd; }
    // Whether a whole frame has already been read from the socket and waits here.
    bool HasBufferedFrame() const;
    // The next event the device sent on its own (kept when it came between answers); TimedOut
    // when none came within the time.
    int ReadEvent(int timeoutMs, QJsonObject* event);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

private:
    int Connect(const QString& host, int port, qint64 deadline);
    int Send(const QByteArray& data, qint64 deadline);
    int Receive(char* data, int size, qint64 deadline);
    int ReadFrame(qint64 deadline, quint16* kind, quint16* tag, QJsonObject* body, QByteArray* raw = nullptr);
    int Exchange(quint16 kind, const QJsonObject& body, qint64 deadline, QJsonObject* answer);
    int Answer(quint16 kind, quint16 tag, qint64 deadline, QJsonObject* answer);
    void QueueEvent(const QByteArray& body);
    void LogDropped();

    int m_fd = -1;
    // Bytes read from the socket ahead of the caller's need: m_ahead[m_aheadBegin, m_aheadEnd).
    static constexpr int ReadAheadBytes = 4096;
    char m_ahead[ReadAheadBytes];
    int m_aheadBegin = 0, m_aheadEnd = 0;
    quint16 m_tag = 0;
    bool m_loggedIn = false;
    QString m_peer;             // host:port, for the log
    QQueue<QByteArray> m_events; // bodies of events that came before an answer
    qint64 m_eventBytes = 0;     // their size
    int m_dropped = 0;           // events dropped since the last log line
};

// Fills an identity from its JSON form.
KelDeviceInfo VeskInfoFromJson(const QJsonObject& o);
