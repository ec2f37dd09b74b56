#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

class IKelCallback;

// LAN search of one server handle, on a thread of its own: a UDP query to the search address and
// port of KelDeviceGetNetSettings, and the devices that answer within the search wait.
// Each search delivers its results to the attached callback and ends with a null object.
class DornProbe
{
public:
    DornProbe() = default;
    ~DornProbe();
    DornProbe(const DornProbe&) = delete;
    DornProbe& operator=(const DornProbe&) = delete;

    // One callback; attaching another replaces it.
    void Attach(IKelCallback* callback);
    // false when that callback is not attached. Waits for a delivery in progress (unless called
    // from the callback itself) and ends the search.
    bool Detach(IKelCallback* callback);
    // Starts a search; one still running is ended first. false without a callback.
    bool Start(const QStringList& protocols);
    // Ends the search and the thread.
    void Stop();

private:
    void Run(QStringList protocols, unsigned generation);
    QList<QJsonObject> Query(const QStringList& protocols, unsigned generation);
    bool Current(unsigned generation);
    // Delivers one object (null for the end); false when the search was ended meanwhile.
    bool Deliver(unsigned generation, void* object);
    void Join(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_idle;
    IKelCallback* m_callback = nullptr;
    bool m_delivering = false;
    std::thread::id m_deliveringThread;
    unsigned m_generation = 0; // a new search or a detach ends the running one
    std::thread m_thread;
};
