#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelString.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Message command that asks a worker to end (posted by ThreadStop).
constexpr unsigned KEL_MSG_QUIT = 1;

struct CKelMessageT
{
    unsigned Command = 0;
    void* Param0 = nullptr;
    void* Param1 = nullptr;
    unsigned Flags = 0;
};

// Worker thread with its own message queue. ThreadStart runs Run() on a new thread; the default
// Run() calls OnThread(), whose default loops over the queue and hands each message to OnMessage
// until KEL_MSG_QUIT. A subclass overrides Run/OnThread (its own loop with KelGetMessage) or just
// OnMessage. ThreadStop asks the worker to end: it sets the stop flag, puts a quit message in
// front of the queue (waking a worker blocked in KelGetMessage), joins, and hands every message
// left in the queue to OnMessageCancel.
// The owner must call ThreadStop before its own members go away; the destructor only joins.
class CKelThread : public CKelObject
{
public:
    explicit CKelThread(const char* name = nullptr, int stackSize = 0, int priority = 30);
    ~CKelThread() override;

    // False when already running or the thread cannot be made.
    bool ThreadStart();
    void ThreadStop();
    bool Start() { return ThreadStart(); }
    void Stop() { ThreadStop(); }
    // True from ThreadStart until a stop is asked or the body has returned.
    bool IsRunning() const;
    bool IsStopRequested() const;
    const CKelString& GetName() const { return m_name; }

    // Queues a message for the worker (any thread). False when no worker runs or a stop was asked.
    bool PostMessage(unsigned command, void* p0 = nullptr, void* p1 = nullptr, unsigned flags = 0);
    bool PostMessageW(unsigned command, void* p0 = nullptr, void* p1 = nullptr, unsigned flags = 0)
    {
        return PostMessage(command, p0, p1, flags);
    }

protected:
    // Called on the worker thread only. Waits at most timeoutMs (< 0 = no limit) for a message;
    // null on time-out. The message stays valid until the next call. After a stop was asked the
    // quit message comes first.
    CKelMessageT* KelGetMessage(int timeoutMs);
    CKelMessageT* GetMessageW(int timeoutMs) { return KelGetMessage(timeoutMs); }

    virtual int Run();
    virtual int OnThread();
    virtual void OnMessage(CKelMessageT& message);
    virtual void OnMessageCancel(CKelMessageT& message);
    virtual void OnThreadStart() {}
    // Worker thread, after the body returned.
    virtual void OnThreadClose() {}
    // Caller's thread, after the worker was joined.
    virtual void OnThreadStop() {}

private:
    void threadMain();

    CKelString m_name;
    mutable std::mutex m_lock;
    std::condition_variable m_cond;
    std::deque<CKelMessageT> m_queue;
    CKelMessageT m_current;
    std::thread m_thread;
    bool m_running = false;
    bool m_stop = false;
};
