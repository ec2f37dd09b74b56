#pragma once

// A connection to an event service (PellEService.h): one JSON object per line each way.
//
// Requests carry "op" and a "seq" the reply echoes ({"op":"reply","seq":n,"rc":0,...}).
//
// Before anything but a ping, each end proves that it holds the service's key K (the pairing
// key once the service is paired, until then the installation key, install.key in the suite's
// configuration folder, that only its owner can read), over HMAC-SHA256 with the link key
// L = HMAC(K, "SightEvents link\0"):
//   hello      "nonce": 32 random bytes of the client (Base64) → "nonce" of the service,
//              "paired" (which key), "proof" = HMAC(L, "service\0" | client nonce | service nonce)
//   auth       "proof" = HMAC(L, "client\0" | service nonce | client nonce) → rc 0
// Any other request before it, a second hello or a wrong proof closes the connection without a
// reply. The client checks the service's proof before it sends its own. What travels sealed on
// the connection is sealed (AES-256-GCM) with HMAC(L, "seal\0" | client nonce | service nonce).
//
//   login      role "server", "id", "address" ("ip:port"), "devices": the management server
//              hands over its devices ("id", "name", "address", "port", "user",
//              "sealedPassword" (sealed with the connection's key, Base64), "type", "channels",
//              "enabled"); rc -3 refused (pairing), -4 too many, -6 a password in the clear,
//              -1 a password that does not open
//   subscribe  "client": from then on every stored event arrives as {"op":"event","event":{...}},
//              its picture (when it has one) as "picture" (Base64 JPEG) in the event
//   raise      "event": an event of a served device ("devid", "code", "state", "srcid",
//              "times"/"timee" in ms); "picture": Base64 JPEG (optional). rc 0 queued for the
//              store (the pushed event carries its id), 1 not a device of the service; without
//              "seq" no reply comes
//   note       "event", "user", "note"; notes "event" → "notes" [{"user","note","time"}]
//   events     "after" (an id), "limit" (1-200, default 100) → "events": the stored events with
//              ids above after, in id order, as pushed ("picture" when one is kept)
//   count      → "count"
// A line longer than 4 MiB ends the connection.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// 0 when an event service at host:port (IPv4) proves itself and answers a ping within timeoutMs;
// -1 otherwise.
int PellEPing(const char* host, quint16 port, int timeoutMs);

// The pairing key this process proves itself with to a paired service (empty: none; an unpaired
// service takes the installation key).
void PellESetClientPairingKey(const QByteArray& key);

class PellEClient
{
public:
    PellEClient() = default;
    ~PellEClient();
    PellEClient(const PellEClient&) = delete;
    PellEClient& operator=(const PellEClient&) = delete;

    // Connects to host:port and proves itself; false when nothing answers within timeoutMs, the
    // service does not prove itself or refuses this end's proof.
    bool Connect(const QString& host, quint16 port, int timeoutMs = 3000);
    void Close();
    bool Connected() const { return m_fd >= 0 && !m_lost.load(); }

    // Pushed events, on the reader thread.
    std::function<void(const QJsonObject& event)> onEvent;

    // One request and its reply; rc -1 when the connection is lost or no reply came in time.
    QJsonObject Call(const QString& op, QJsonObject args = QJsonObject(), int timeoutMs = 5000);
    int Subscribe(const QString& clientName);
    // Sends a raise without waiting for its reply.
    bool Post(const QString& op, QJsonObject args);

    // Sealed with this connection's key (Base64), as a "sealedPassword" travels; empty when not
    // connected.
    QString Seal(const QByteArray& plain) const;

private:
    void Read();
    bool Send(const QJsonObject& object);
    bool Prove(int timeoutMs);

    QByteArray m_seal;
    int m_fd = -1;
    std::thread m_reader;
    std::atomic<bool> m_lost{false};
    std::mutex m_sendMutex;
    std::mutex m_mutex;
    std::condition_variable m_replied;
    qint64 m_seq = 0;
    std::map<qint64, QJsonObject> m_replies;
};
