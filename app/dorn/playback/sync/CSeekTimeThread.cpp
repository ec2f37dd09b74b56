/*
 * Request queues seeks under m_queueLock, and the worker thread in Run carries out the newest one
 * after a quiet second. What the page waits for is kept apart under m_stateLock: Request marks it
 * pending, Run marks it done and TakeSettled clears it. Where both locks are held, the queue lock
 * is taken first; keep that order to avoid a deadlock.
 */
#include "CSeekTimeThread.h"

#include "CDisplayManager.h"

#include <KelBase/KelBase.h>

CSeekTimeThread::CSeekTimeThread(CDisplayManager* owner) : CKelThread(nullptr, 0, 30), m_settle(3000), m_owner(owner) {}

CSeekTimeThread::~CSeekTimeThread() = default;

void CSeekTimeThread::Request(int window, const CKelTime& time, bool all, uint64_t generation)
{
    std::lock_guard<std::mutex> q(m_queueLock);
    {
        std::lock_guard<std::mutex> s(m_stateLock);
        m_pending = true;
        m_done = false;
        m_requestedTime = time;
        m_requestedWindow = window;
        m_requestedAll = all;
    }
    m_queue.push_back(SeekRequest{window, time, all, generation});
}

void CSeekTimeThread::Cancel()
{
    {
        std::lock_guard<std::mutex> q(m_queueLock);
        m_queue.clear();
    }
    std::lock_guard<std::mutex> s(m_stateLock);
    m_pending = false;
    m_done = false;
    m_requestedTime.Empty();
    m_requestedWindow = -1;
    m_requestedAll = false;
}

bool CSeekTimeThread::TakeSettled()
{
    std::lock_guard<std::mutex> s(m_stateLock);
    if (!m_pending || !m_done || !m_settle.Check())
        return false;
    m_pending = false;
    m_done = false;
    m_requestedTime.Empty();
    m_requestedWindow = -1;
    m_requestedAll = false;
    return true;
}

bool CSeekTimeThread::TakeLatest(SeekRequest* out)
{
    {
        std::unique_lock<std::mutex> q(m_queueLock);
        if (m_queue.empty()) {
            q.unlock();
            KelSleepMS(20);
            return false;
        }
        *out = m_queue.back();
        m_queue.clear();
    }
    KelSleepMS(1000);
    std::lock_guard<std::mutex> q(m_queueLock);
    return m_queue.empty();
}

int CSeekTimeThread::Run()
{
    while (IsRunning()) {
        CKelMessageT* message = KelGetMessage(100);
        if (message && message->Command == KEL_MSG_QUIT)
            break;
        SeekRequest request;
        bool last = false;
        {
            std::unique_lock<std::mutex> q(m_queueLock);
            if (m_queue.empty()) {
                q.unlock();
                KelSleepMS(20);
                continue;
            }
            // With A, B and C queued, A and B are popped with last false and skipped; C leaves the
            // queue empty and goes on to the wait.
            request = m_queue.front();
            m_queue.pop_front();
            last = m_queue.empty();
        }
        // A newer request is queued: this one is overtaken.
        if (!last)
            continue;
        // Wait for the requests to settle; one that came meanwhile replaces this one.
        KelSleepMS(1000);
        {
            std::lock_guard<std::mutex> q(m_queueLock);
            if (!m_queue.empty())
                continue;
        }
        // A request for all goes out as window -1, in the generation check as well as in the seek.
        const int target = request.all ? -1 : request.window;
        SetBusy(true);
        if (m_owner->IsCurrentGeneration(target, request.generation)) {
            m_owner->SeekTime(target, &request.time);
            m_owner->Resume(target);
        }
        SetBusy(false);
        std::lock_guard<std::mutex> s(m_stateLock);
        // Done is set only while the state still describes this request. After a Cancel, or a
        // Request with another window, flag or time, it stays unset. The settle time counts from
        // here, after the seek, not from the request.
        if (m_pending && m_requestedWindow == request.window && m_requestedAll == request.all
            && CKelTime::GetTimeSpan(m_requestedTime, request.time) == 0) {
            m_done = true;
            m_settle.Update();
        }
    }
    return 0;
}
