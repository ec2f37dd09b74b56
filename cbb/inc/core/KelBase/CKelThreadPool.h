#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// Pool of worker threads serving attached objects: each object's handler gets the messages
// posted to it, one call at a time per object, in order, and is called without a message (null)
// again once the interval it set has passed (100 ms unless it says otherwise). Detach waits for
// a running call of the object, so that no call comes after it returns (a handler may detach its
// own object; that call then just ends).
// Objects with a message are served in the order they became ready, then those whose interval
// has passed, earliest first; picking one costs the logarithm of the number attached, so a pool
// serving thousands of mostly idle objects stays cheap.
class CKelThreadPool : public CKelObject
{
public:
    using Handler = std::function<void(CKelMessageT* message, unsigned unused, unsigned& interval)>;

    CKelThreadPool(int maxThreads, const char* name, int stackSize = 0, int priority = 30);
    ~CKelThreadPool() override;

    template <class T>
    bool Attach(T* object, void (T::*handler)(CKelMessageT*, unsigned, unsigned&))
    {
        return AttachHandler(object, [object, handler](CKelMessageT* m, unsigned u, unsigned& i) { (object->*handler)(m, u, i); });
    }
    template <class T>
    void Detach(T* object, void (T::*)(CKelMessageT*, unsigned, unsigned&))
    {
        DetachObject(object);
    }
    bool AttachHandler(CKelObject* object, Handler handler);
    void DetachObject(CKelObject* object);
    // False for an object that is not attached.
    bool PostPoolMessage(CKelObject* object, unsigned command, void* param);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Entry
    {
        Handler handler;
        std::deque<CKelMessageT> queue;
        TimePoint due;
        bool busy = false;
        // In m_ready (it has a message and is not busy).
        bool ready = false;
        // Tells this attachment from an earlier one of the same address in m_ready.
        unsigned long long serial = 0;
        std::thread::id runner;
    };
    void Work();
    // An entry that has a message or is due, not busy, taken out of the schedule; null when none
    // (then wake is when to look again).
    CKelObject* Pick(TimePoint* wake);
    // Puts an idle entry back on the schedule: by its due time, and as ready when it has a message.
    void Schedule(CKelObject* object, Entry& e);

    CKelString m_name;
    std::mutex m_lock;
    std::condition_variable m_cond;
    std::condition_variable m_idle;
    std::map<CKelObject*, Entry> m_entries;
    // Idle entries by due time.
    std::set<std::pair<TimePoint, CKelObject*>> m_due;
    // Entries that got a message while idle, oldest first; an element whose entry went or got
    // picked since (serial or flag differ) is skipped.
    std::deque<std::pair<CKelObject*, unsigned long long>> m_ready;
    unsigned long long m_serial = 0;
    // Objects whose handler call is running.
    std::set<CKelObject*> m_running;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};
