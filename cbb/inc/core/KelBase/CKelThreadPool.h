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
#include <thread>
#include <vector>

// Pool of worker threads serving attached objects: each object's handler gets the messages
// posted to it, one call at a time per object, in order, and is called without a message (null)
// again once the interval it set has passed (100 ms unless it says otherwise). Detach waits for
// a running call of the object, so that no call comes after it returns (a handler may detach its
// own object; that call then just ends).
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
    struct Entry
    {
        Handler handler;
        std::deque<CKelMessageT> queue;
        std::chrono::steady_clock::time_point due;
        bool busy = false;
        std::thread::id runner;
    };
    void Work();
    // An entry that has a message or is due, not busy; null when none (then wake is when to look again).
    CKelObject* Pick(std::chrono::steady_clock::time_point* wake);

    CKelString m_name;
    std::mutex m_lock;
    std::condition_variable m_cond;
    std::condition_variable m_idle;
    std::map<CKelObject*, Entry> m_entries;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};
