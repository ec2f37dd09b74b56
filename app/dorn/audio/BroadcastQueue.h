#pragma once

// Broadcast starts and stops, run on worker threads: one queue per device (its address and
// port), so that a device that does not answer holds up its own starts and stops only, never the
// UI thread or another device. A device's jobs run in the order they were posted, so a stop
// always follows the start it ends.

#include <QObject>
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

class BroadcastQueue
{
public:
    using Work = std::function<int()>;
    using Answer = std::function<void(int rc)>;

    static BroadcastQueue* Instance();

    // Queues work behind the other jobs of the device. answer runs on the UI thread with what
    // work returned, unless context has gone by then. A job that is not kept is dropped unrun
    // when the application ends (a start); a kept one still runs then (a stop).
    void Post(const QString& device, Work work, QObject* context, Answer answer, bool keep = false);
    // Jobs waiting or running: of the device, or of all devices.
    int Pending(const QString& device = QString()) const;
    // Waits until no job is waiting or running, at most timeoutMs; false on time-out.
    bool WaitIdle(int timeoutMs);

private:
    BroadcastQueue() = default;
    struct Item
    {
        Work work;
        QPointer<QObject> context;
        Answer answer;
        bool keep = false;
    };
    struct Device
    {
        std::deque<Item> waiting;
        bool running = false;
    };
    void Run(const QString& device);
    static void Drain();

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::map<QString, Device> m_devices;
    int m_workers = 0;
};
