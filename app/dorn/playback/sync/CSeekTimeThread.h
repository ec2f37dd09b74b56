#pragma once

#include "SeekRequest.h"

#include <KelBase/CKelThread.h>
#include <KelBase/CKelTimeout.h>

#include <atomic>
#include <deque>
#include <mutex>

class CDisplayManager;

// Carries out the seeks that the page asks for a playing window, once the requests have stopped
// coming for a second, then resumes play; tells the page when the last seek has settled.
class CSeekTimeThread : public CKelThread
{
public:
    explicit CSeekTimeThread(CDisplayManager* owner);
    ~CSeekTimeThread() override;

    void Request(int window, const CKelTime& time, bool all, uint64_t generation);
    void Cancel();
    // True once, when the last requested seek was carried out and 3000 ms have passed since.
    bool TakeSettled();
    // Takes the newest request and empties the queue; waits the quiet second and answers whether
    // no other request came meanwhile. False at once (after 20 ms) for an empty queue.
    bool TakeLatest(SeekRequest* out);
    bool IsBusy() const { return m_busy.load(); }
    void SetBusy(bool busy) { m_busy.store(busy); }

protected:
    int Run() override;

private:
    std::deque<SeekRequest> m_queue;
    std::mutex m_queueLock;
    CKelTime m_requestedTime;
    bool m_pending = false;
    std::mutex m_stateLock;
    CKelTimeout m_settle;
    bool m_done = false;
    int m_requestedWindow = -1;
    bool m_requestedAll = false;
    std::atomic<bool> m_busy{false};
    CDisplayManager* m_owner;
};
