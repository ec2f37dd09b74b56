#pragma once

#include <KelBase/CKelMutex.h>
#include <KelBase/CKelThread.h>
#include <KelBase/CKelTime.h>

#include <atomic>

class CDisplayManager;

// Polls the play time of one window every 50 ms, so that the page's tick reads it without an
// engine call on the UI thread.
class CPlaybackTime : public CKelThread
{
public:
    explicit CPlaybackTime(CDisplayManager* owner);
    ~CPlaybackTime() override;

    // -1 stops polling and empties the time.
    void SetWindow(int window);
    // Stops polling; the last time stays.
    void Stop();
    // 0 with the last polled time; -1 while no window is followed or before its first answer.
    int GetTime(CKelTime* out);
    bool IsBusy() const { return m_busy.load(); }
    void SetBusy(bool busy) { m_busy.store(busy); }

protected:
    int Run() override;

private:
    CKelTime m_time;
    CKelMutex m_lock;
    std::atomic<bool> m_busy{false};
    int m_window = -1;
    CDisplayManager* m_owner;
};
