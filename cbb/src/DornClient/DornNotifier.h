#pragma once

#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The notice thread of one server handle. Change notices and the event feed are queued and
// delivered in order on this thread, never on the thread of the call that caused them.
// Detaching a callback returns only when that callback no longer runs, so its holder may be
// deleted right afterwards (unless the detach happens inside the callback itself).
class DornNotifier
{
public:
    DornNotifier();
    ~DornNotifier();
    DornNotifier(const DornNotifier&) = delete;
    DornNotifier& operator=(const DornNotifier&) = delete;

    // Change-notice callback; null detaches. Replacing waits for the old one to finish.
    void SetServerCallback(IKelCallback* callback);
    void AddEventCallback(IKelCallback* callback);
    // false when the callback was not attached.
    bool RemoveEventCallback(IKelCallback* callback);

    // Both take their own references on the objects.
    void PostNotice(unsigned code, IVMSData* obj, IKelRef* second);
    void PostEvent(unsigned code, IVMSData* event);

    // Waits until the queue is empty and no callback runs; false on time-out.
    bool WaitIdle(int ms);
    // Returns once everything posted before the call was delivered (or the thread stopped):
    // unlike WaitIdle it does not wait for what others post meanwhile. Not on the notice thread.
    void WaitDelivered();
    Qt::HANDLE ThreadId() const;
    // Drops pending notices, lets a running callback finish and ends the thread.
    void Stop();

private:
    struct Item
    {
        bool event = false;
        unsigned code = 0;
        KelRefPtr<IVMSData> obj;
        KelRefPtr<IKelRef> second;
    };
    // Shared with the thread, so that a Stop() from inside a callback can leave it detached.
    struct State
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable done;
        std::deque<Item> queue;
        IKelCallback* server = nullptr;
        std::vector<IKelCallback*> events;
        const IKelCallback* running = nullptr;
        bool delivering = false;
        bool stop = false;
        quint64 posted = 0;    // items queued so far
        quint64 delivered = 0; // of those, delivered (they are delivered in order)
        Qt::HANDLE threadId = nullptr;
        std::thread::id stdId;
    };

    static void Run(std::shared_ptr<State> state);
    void Enqueue(Item item);
    // With the lock held: waits until callback is not running (skipped on the notice thread).
    void WaitNotRunning(std::unique_lock<std::mutex>& lock, const IKelCallback* callback);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
