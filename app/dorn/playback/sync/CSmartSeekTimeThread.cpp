/*
 * Request filters the jumps against m_lastTime and appends them to m_queue; the worker thread
 * takes them from the front and seeks one by one. m_lock guards the queue and the last time, and
 * is released before the seek, so a slow seek doesn't hold up Request.
 */
#include "CSmartSeekTimeThread.h"

#include "CDisplayManager.h"

#include <KelBase/CKelGuard.h>
#include <KelBase/KelBase.h>

CSmartSeekTimeThread::CSmartSeekTimeThread(CDisplayManager* owner) : CKelThread(nullptr, 0, 30), m_owner(owner) {}

CSmartSeekTimeThread::~CSmartSeekTimeThread()
{
    m_lock.Enter();
    m_lastTime.Empty();
    m_queue.clear();
    m_lock.Leave();
}

void CSmartSeekTimeThread::Request(int window, const CKelTime& time, uint64_t generation)
{
    m_lock.Enter();
    // With 10:05 queued last, jumps to 10:03 or again to 10:05 are dropped, and one to 10:06 is
    // queued.
    if (m_lastTime.IsEmpty() || m_lastTime < time) {
        m_lastTime = time;
        m_queue.push_back(SeekRequest{window, time, false, generation});
    }
    m_lock.Leave();
}

void CSmartSeekTimeThread::ClearLastTime()
{
    // Under the lock as well: the UI thread clears while the page may still queue.
    m_lock.Enter();
    m_lastTime.Empty();
    m_lock.Leave();
}

bool CSmartSeekTimeThread::TakeNext(SeekRequest* out)
{
    m_lock.Enter();
    if (m_queue.empty()) {
        m_lock.Leave();
        KelSleepMS(20);
        return false;
    }
    *out = m_queue.front();
    m_queue.pop_front();
    m_lock.Leave();
    return true;
}

void CSmartSeekTimeThread::Cancel()
{
    m_lock.Enter();
    // m_lastTime stays, so earlier times are still refused until ClearLastTime.
    m_queue.clear();
    m_lock.Leave();
}

int CSmartSeekTimeThread::Run()
{
    while (IsRunning()) {
        SeekRequest request;
        if (!TakeNext(&request))
            continue;
        SetBusy(true);
        if (m_owner->IsCurrentGeneration(request.window, request.generation))
            m_owner->SeekTime(request.window, &request.time);
        SetBusy(false);
    }
    return 0;
}
