/*
 * Runs each device's jobs one after another on a detached thread, which Post starts when the
 * device has none and which ends when it finds the queue empty. One mutex guards the device map
 * and the worker count and is released while a job runs, so Post does not wait for a device.
 * Answers return through the application's event loop. At exit Drain drops the queued jobs that
 * are not kept and waits a limited time for the rest.
 */
#include "audio/BroadcastQueue.h"

#include <KelCore/KelTalk.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>

BroadcastQueue* BroadcastQueue::Instance()
{
    // Never destroyed: a worker may still be waiting for a silent device when the program ends.
    static BroadcastQueue* instance = [] {
        auto* q = new BroadcastQueue;
        if (QCoreApplication::instance())
            qAddPostRoutine(&BroadcastQueue::Drain);
        return q;
    }();
    return instance;
}

void BroadcastQueue::Post(const QString& device, Work work, QObject* context, Answer answer, bool keep)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Device& d = m_devices[device];
    d.waiting.push_back(Item{std::move(work), QPointer<QObject>(context), std::move(answer), keep});
    if (d.running)
        return;
    // Set under the same lock as the push, so a second Post that comes before the thread begins
    // starts no second worker for the device.
    d.running = true;
    ++m_workers;
    std::thread([this, device] { Run(device); }).detach();
}

void BroadcastQueue::Run(const QString& device)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Device& d = m_devices[device];
        if (d.waiting.empty()) {
            m_devices.erase(device);
            --m_workers;
            m_idle.notify_all();
            return;
        }
        Item item = std::move(d.waiting.front());
        d.waiting.pop_front();
        lock.unlock();
        const int rc = item.work ? item.work() : -1;
        if (item.answer && QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [context = std::move(item.context), answer = std::move(item.answer), rc] {
                    if (context)
                        answer(rc);
                },
                Qt::QueuedConnection);
        }
        // What the job captured is destroyed here, before the lock is taken again, so that no
        // destructor of it runs under the mutex.
        item = Item();
        lock.lock();
    }
}

int BroadcastQueue::Pending(const QString& device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& d : m_devices) {
        if (device.isEmpty() || d.first == device)
            n += int(d.second.waiting.size()) + (d.second.running ? 1 : 0);
    }
    return n;
}

bool BroadcastQueue::WaitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_workers == 0; });
}

void BroadcastQueue::Drain()
{
    BroadcastQueue* self = Instance();
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // A job its worker has already taken is no longer in waiting and is not affected; this
        // loop touches queued jobs only.
        for (auto& d : self->m_devices) {
            auto& w = d.second.waiting;
            w.erase(std::remove_if(w.begin(), w.end(), [](const Item& i) { return !i.keep; }), w.end());
            for (Item& i : w)
                i.answer = nullptr;
        }
    }
    // A stop tells the device the broadcast is over; a silent device gets one login and one
    // answer time-out, not more.
    const KelAudioSettings s = KelAudioGetSettings();
    self->WaitIdle(s.connectTimeoutMs + s.answerTimeoutMs + 1000);
}
