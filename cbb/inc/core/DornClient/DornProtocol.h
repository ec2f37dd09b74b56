#pragma once

// The connection between DornClient and the management server (PellServer).
//
// Transport: one TCP connection per DORN_HANDLE, on loopback by default.
//
// Frames: a 4-byte unsigned length (big-endian) followed by that many bytes. The length is
// checked before anything is allocated: 0 or more than MaxFrameBeforeKey before the key
// exchange, more than MaxFrame after it, closes the connection (that connection only).
//
// Key exchange (the two first frames, not sealed, JSON):
//   server -> client  {"proto": "dorn-link/1", "key": <base64 X25519 public key>,
//                      "id": <base64 Ed25519 public key>, "sig": <base64 signature>}
//   client -> server  {"proto": "dorn-link/1", "key": <base64 X25519 public key>}
// Both ends derive the link key SHA-256("dorn-link/1" | shared secret | server key | client key).
// "id" and "sig" (optional; a peer that knows nothing of them ignores them) name the server's
// long-term key and sign, with it, IdentityContext followed by the server's X25519 key: only
// the holder of that key can have made the exchange. A client that pins a server's key refuses
// a server whose hello carries another key, none, or a signature that does not verify.
// Every later frame is sealed with it (AES-256-GCM, random nonce: nonce | cipher text | tag), so
// passwords, tokens and device credentials inside calls never cross the connection in the clear;
// a frame that does not open with the key closes the connection.
//
// Sealed frames hold one JSON object each:
//   call    {"id": n, "call": "<DornClient call name>", "args": [...]}
//   reply   {"id": n, "rc": <int result>, "out": [...]}   out: the arguments as the call left
//           them (objects, lists and strings the call fills; null for plain values)
//   ping    {"ping": n}   answered with {"pong": n}; the client sends one every third of its
//           heartbeat and counts the connection lost when nothing arrives within the heartbeat
//   notice  {"notice": code, "obj": <object>, "second": <object>}   a change notice
//   event   {"event": code, "obj": <object>}                        an event-feed item
// An object is {"t": object type, "i": id, "j": its fields}. A list or array is {"t", "i",
// "b": its elements in a compact, versioned binary form, base64} (DornWireBinary.h in the
// library's sources); elements that form cannot carry go inside it as JSON objects. A list of
// JSON objects ("items": [...]) is read too. Elements in a form the receiver does not read
// (another version, other fields) fail that call or drop that notice, with a log line.
// A server's reply sends the compact form of its lists as byte blocks beside the object rather
// than as base64 inside it: the list is then {"t", "i", "k": block index}, and the sealed frame
// holds the byte 0x01, the length of the object's JSON text (4 bytes, big-endian), the text,
// and each block as its length (4 bytes, big-endian) and its bytes. A frame whose first byte is
// "{" holds the JSON text alone.
//
// Sessions: one login per connection; a login on a connection that holds a session ends that
// session first (as on a handle of a store in the caller's process). Before a login a server
// runs only DornUserLogin, DornUserLoginToken, DornNeedsFirstAdmin and DornCreateFirstAdmin
// (and answers pings); every other call is answered {"id", "rc": NotLoggedIn} and nothing else.
// A server closes a connection that has not finished the key exchange and its login within its
// login time, and makes logins wait after failed ones (the connection's and its address's).

#include <QByteArray>
#include <QJsonObject>
#include <QVector>

#include <atomic>
#include <mutex>

namespace DornProtocol {

constexpr const char* Name = "dorn-link/1";
constexpr quint32 MaxFrameBeforeKey = 4096;
// A server takes frames of at most this size from a connection that has not logged in (the
// calls allowed before a login are small), and of up to MaxFrame after it.
constexpr quint32 MaxFrameBeforeLogin = 64u * 1024;
constexpr quint32 MaxFrame = 256u * 1024 * 1024;
// The heartbeat of a client connection unless DornSetHeartbeat changes it.
constexpr int DefaultHeartbeatMs = 5000;

// One end of an open connection (a connected socket descriptor it owns).
class Link
{
public:
    explicit Link(int fd);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The key exchange; false (and the link is unusable) when the peer does not follow it.
    // identity: the server's long-term key (NewIdentity), or empty to name none. pinned: the
    // public key the server must prove it holds, or empty to take any server.
    bool HandshakeAsServer(int timeoutMs, const QByteArray& identity = QByteArray());
    bool HandshakeAsClient(int timeoutMs, const QByteArray& pinned = QByteArray());

    // The server's end of the key exchange in two steps, for a server that reads its peers'
    // frames itself rather than on a thread each: the hello to send (a frame body; empty on
    // failure), then the body of the client's hello as it arrived (false: not a hello).
    QByteArray ServerHello(const QByteArray& identity);
    bool TakeClientHello(const QByteArray& body);
    // A sealed frame body read by other means: 1 opened, -1 not sealed with the link key or no
    // message (the connection is then to be closed).
    int Open(const QByteArray& sealed, QJsonObject* message);
    // The same, with the byte blocks the frame carries beside its object (none for a frame of
    // JSON alone); without blocks, a frame that carries some is refused.
    int Open(const QByteArray& sealed, QJsonObject* message, QVector<QByteArray>* blocks);
    // Off: a send that the peer's socket cannot take at once fails (and the connection with it)
    // instead of waiting for the peer to read. On by default.
    void SetSendWait(bool wait) { m_sendWait = wait; }
    // Sends one frame body as it is (the server's hello). Any thread.
    bool SendRaw(const QByteArray& body) { return SendFrame(body); }

    // Seals and sends one object; false once the connection failed. Any thread.
    bool Send(const QJsonObject& message);
    // The same with byte blocks beside the object (none: the frame of JSON alone).
    bool Send(const QJsonObject& message, const QVector<QByteArray>& blocks);
    // One object: 1 received, 0 nothing within timeoutMs, -1 closed, bad frame or failed seal.
    // One reader thread only.
    int Receive(QJsonObject* message, int timeoutMs);
    // The same, with the frame's byte blocks.
    int Receive(QJsonObject* message, int timeoutMs, QVector<QByteArray>* blocks);
    // The largest frame Receive takes from now on (MaxFrame at most), looked at when a frame's
    // length arrives: a reader waiting already gets the new limit. Any thread.
    void SetFrameLimit(quint32 maxSize);

    // Wakes a reader and fails later sends (the descriptor stays open until destruction).
    void Shutdown();
    int Descriptor() const { return m_fd; }

private:
    bool SendFrame(const QByteArray& body);
    std::atomic<quint32> m_frameLimit{MaxFrame};
    int ReceiveFrame(QByteArray* body, quint32 maxSize, int timeoutMs);
    bool ReadExact(char* data, qint64 size, int timeoutMs);
    bool Exchange(bool server, int timeoutMs, const QByteArray& identity, const QByteArray& pinned);
    bool Derive(const QByteArray& ownPrivate, const QByteArray& ownPublic, const QByteArray& peerPublic, bool server);

    int m_fd = -1;
    QByteArray m_key;
    // The server's X25519 key between ServerHello and TakeClientHello.
    QByteArray m_ownPrivate;
    QByteArray m_ownPublic;
    std::atomic<bool> m_sendWait{true};
    std::mutex m_writeMutex;
};

// What the server's signature in the key exchange covers before its X25519 key.
constexpr const char* IdentityContext = "dorn-link/1 server identity";
// A new long-term server key (its 32-byte Ed25519 seed; empty on failure), and its public key
// (empty for bytes that are no such seed).
QByteArray NewIdentity();
QByteArray IdentityPublicKey(const QByteArray& identity);

// Splits "host:port", "[v6]:port", "host" (port 0). False for text that is no address.
bool ParseAddress(const QString& address, QString* host, quint16* port);
// A connected socket to host:port within timeoutMs, or -1.
int Connect(const QString& host, quint16 port, int timeoutMs);

} // namespace DornProtocol
