#pragma once

// PTZ moves, stops and 3D positionings of the live cells, sent on worker threads: one queue per device, so that a
// device that stops answering holds up its own commands only, never the UI thread or another
// device. A stop takes the place of the moves and stops of its channel still waiting in the
// queue, so that what the operator asked for last reaches the camera first.

#include "MediaHelper.h"

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class PtzCommandQueue
{
public:
    using Answer = std::function<void(int rc)>;

    static PtzCommandQueue* Instance();

    // Queues the request behind the others of its device. answer runs on the UI thread with the
    // device's code once the request was sent, unless context has gone by then; a request that a
    // later stop replaced gets no answer.
    void Post(const PtzControlRequest& request, QObject* context, Answer answer);
    // Another PTZ request of the device (a 3D positioning): call runs in its turn on the device's
    // worker and gives the device's code. Stops do not replace it; at the application's end it is
    // dropped like a move. device: the key a PtzControlRequest of the device is queued under
    // (its stream URL through the stream, else its device URL).
    void PostCall(const std::string& device, int channelIndex, std::function<int()> call, QObject* context,
                  Answer answer);
    // Requests waiting or being sent: of the device (its URL), or of all devices.
    int Pending(const std::string& device = std::string()) const;
    // Waits until no request is waiting or being sent, at most timeoutMs; false on time-out.
    bool WaitIdle(int timeoutMs);

private:
    PtzCommandQueue() = default;
    struct Item
    {
        PtzControlRequest request;
        QPointer<QObject> context;
        Answer answer;
        std::function<int()> call; // in place of request.Send()
    };
    void Enqueue(const std::string& device, Item item);
    struct Device
    {
        std::deque<Item> waiting;
        bool sending = false;  // a worker runs for the device
        bool inFlight = false; // and waits for the device's answer
    };
    void Work(const std::string& device);
    // At the application's end: moves still waiting are dropped, stops are sent.
    static void Drain();

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::map<std::string, Device> m_devices;
    int m_workers = 0;
};
