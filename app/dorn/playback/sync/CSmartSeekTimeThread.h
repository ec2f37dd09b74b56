#pragma once

#include "SeekRequest.h"

#include <KelBase/CKelMutex.h>
#include <KelBase/CKelThread.h>

#include <atomic>
#include <deque>

class CDisplayManager;

// Carries out the jumps of smart playback in order, at once, and only forward in time.
class CSmartSeekTimeThread : public CKelThread
{
public:
    explicit CSmartSeekTimeThread(CDisplayManager* owner);
    ~CSmartSeekTimeThread() override;

    // Queued only when later than the last queued time (any time after ClearLastTime).
    void Request(int window, const CKelTime& time, uint64_t generation);
    void ClearLastTime();
    bool TakeNext(SeekRequest* out);
    void Cancel();
    bool IsBusy() const { return m_busy.load(); }
    void SetBusy(bool busy) { m_busy.store(busy); }

protected:
    int Run() override;

private:
    std::deque<SeekRequest> m_queue;
    CKelMutex m_lock;
    CKelTime m_lastTime;
    std::atomic<bool> m_busy{false};
    CDisplayManager* m_owner;
};
