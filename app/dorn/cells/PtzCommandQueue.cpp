/*
 * Runs device requests on detached threads, with one worker per device key for as long as that
 * device has requests waiting. Post and PostCall wrap a request as an Item, Enqueue appends it and
 * starts a worker when none runs, and Work takes items until the queue is empty and then removes
 * the device's entry. Callers and workers share the device map and the worker count under m_mutex,
 * which is released while a device is being called. Return codes travel back as queued calls on
 * the application object's thread.
 */
#include "PtzCommandQueue.h"

#include <KelCore/KelDevice.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
Q_LOGGING_CATEGORY(lcPtzQueue, "dorn.ptz.queue")
} // namespace

PtzCommandQueue* PtzCommandQueue::Instance()
{
    // Never destroyed: a worker may still be waiting for a silent device when the program ends.
    static PtzCommandQueue* instance = [] {
        auto* q = new PtzCommandQueue;
        if (QCoreApplication::instance())
            qAddPostRoutine(&PtzCommandQueue::Drain);
        return q;
    }();
    return instance;
}

void PtzCommandQueue::Post(const PtzControlRequest& request, QObject* context, Answer answer)
{
    const std::string device = request.throughStream ? std::string(request.streamUrl.GetBuffer())
                                                     : std::string(request.deviceUrl.GetBuffer());
    Enqueue(device, Item{request, QPointer<QObject>(context), std::move(answer), {}});
}

void PtzCommandQueue::PostCall(const std::string& device, int channelIndex, std::function<int()> call,
                               QObject* context, Answer answer)
{
    PtzControlRequest request;
    request.channelIndex = channelIndex;
    Enqueue(device, Item{request, QPointer<QObject>(context), std::move(answer), std::move(call)});
}

void PtzCommandQueue::Enqueue(const std::string& device, Item item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Device& d = m_devices[device];
    // An item the worker has already taken is no longer in waiting, so it is not replaced. With a
    // move of channel 1, a move of channel 2 and a call of channel 1 waiting, a stop of channel 1
    // leaves the move of channel 2, the call, then the stop.
    if (!item.call && item.request.stop) {
        const int channel = item.request.channelIndex;
        d.waiting.erase(std::remove_if(d.waiting.begin(), d.waiting.end(),
                                       [&](const Item& i) { return !i.call && i.request.channelIndex == channel; }),
                        d.waiting.end());
    }
    d.waiting.push_back(std::move(item));
    if (d.sending)
        return;
    d.sending = true;
    ++m_workers;
    std::thread([this, device] { Work(device); }).detach();
}

void PtzCommandQueue::Work(const std::string& device)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Device& d = m_devices[device];
        if (d.waiting.empty()) {
            // The entry goes under the same lock as the empty test, so a later Enqueue finds no
            // running worker and starts a new one; no item is left stranded.
            m_devices.erase(device);
            --m_workers;
            m_idle.notify_all();
            return;
        }
        // The item leaves the queue before the unlock because Enqueue may change the deque during
        // the device call; inFlight keeps it counted in Pending.
        Item item = std::move(d.waiting.front());
        d.waiting.pop_front();
        d.inFlight = true;
        lock.unlock();
        const int rc = item.call ? item.call() : item.request.Send();
        if (rc != 0 && item.call)
            qCWarning(lcPtzQueue, "PTZ request of channel %d: the device answered %d", item.request.channelIndex, rc);
        else if (rc != 0)
            qCWarning(lcPtzQueue, "PTZ %s %d of channel %d: the device answered %d",
                      item.request.stop ? "stop" : "move", item.request.command, item.request.channelIndex, rc);
        if (item.answer && QCoreApplication::instance()) {
            // The context is tested on the application's thread right before the answer runs, not
            // here on the worker. A null context gets no answer.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [context = item.context, answer = std::move(item.answer), rc] {
                    if (context)
                        answer(rc);
                },
                Qt::QueuedConnection);
        }
        lock.lock();
        m_devices[device].inFlight = false;
    }
}

int PtzCommandQueue::Pending(const std::string& device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& d : m_devices) {
        if (device.empty() || d.first == device)
            n += int(d.second.waiting.size()) + (d.second.inFlight ? 1 : 0);
    }
    return n;
}

bool PtzCommandQueue::WaitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A worker is counted until its queue is empty, so zero workers means that nothing waits or is
    // being sent.
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_workers == 0; });
}

void PtzCommandQueue::Drain()
{
    PtzCommandQueue* self = Instance();
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        for (auto& d : self->m_devices) {
            auto& w = d.second.waiting;
            w.erase(std::remove_if(w.begin(), w.end(), [](const Item& i) { return i.call || !i.request.stop; }), w.end());
            for (Item& i : w)
                i.answer = nullptr;
        }
    }
    // A stop keeps the camera from running on after the program; a silent device gets one
    // time-out, not more.
    self->WaitIdle(KelDeviceGetNetSettings().ioTimeoutMs + 1000);
}
