#pragma once

// A connection to an event service (PellEService.h): one JSON object per line each way.
//
// Requests carry "op" and a "seq" the reply echoes ({"op":"reply","seq":n,"rc":0,...}):
//   login      role "server", "id", "key" (Base64), "address" ("ip:port"), "devices": the
//              management server hands over its devices ("id", "name", "address", "port",
//              "user", "password" or, paired, "sealedPassword" (sealed with the pairing key,
//              Base64), "type", "channels"); rc -3 refused (pairing), -4 too many, -6 sealed
//              passwords without a pairing, -1 a password that does not open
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

// 0 when an event service answers a ping at host:port (IPv4) within timeoutMs; -1 otherwise.
int PellEPing(const char* host, quint16 port, int timeoutMs);

class PellEClient
{
public:
    PellEClient() = default;
    ~PellEClient();
    PellEClient(const PellEClient&) = delete;
    PellEClient& operator=(const PellEClient&) = delete;

    // Connects to host:port; false when nothing answers within timeoutMs.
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

private:
    void Read();
    bool Send(const QJsonObject& object);

    int m_fd = -1;
    std::thread m_reader;
    std::atomic<bool> m_lost{false};
    std::mutex m_sendMutex;
    std::mutex m_mutex;
    std::condition_variable m_replied;
    qint64 m_seq = 0;
    std::map<qint64, QJsonObject> m_replies;
};
