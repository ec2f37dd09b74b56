/*
 * A worker thread copies the play time of one window from the display manager into m_time, and
 * callers read that copy through GetTime. m_lock guards the window number and the time together.
 * Window -1 makes GetTime fail even when a time is still stored.
 */
#include "CPlaybackTime.h"

#include "CDisplayManager.h"

#include <KelBase/KelBase.h>

CPlaybackTime::CPlaybackTime(CDisplayManager* owner) : CKelThread("PlayTime", 0, 30), m_owner(owner) {}

CPlaybackTime::~CPlaybackTime() = default;

void CPlaybackTime::SetWindow(int window)
{
    m_lock.Enter();
    m_window = window;
    if (window == -1)
        m_time.Empty();
    m_lock.Leave();
}

void CPlaybackTime::Stop()
{
    m_lock.Enter();
    m_window = -1;
    m_lock.Leave();
}

int CPlaybackTime::GetTime(CKelTime* out)
{
    // Under the lock: the time is written by the poller while the page reads it.
    m_lock.Enter();
    const bool ok = out && m_window != -1 && !m_time.IsEmpty();
    if (ok)
        *out = m_time;
    m_lock.Leave();
    return ok ? 0 : -1;
}

int CPlaybackTime::Run()
{
    while (IsRunning()) {
        m_lock.Enter();
        if (m_window != -1 && m_owner) {
            SetBusy(true);
            // Queried into a local, so a failed query leaves the last good time in m_time.
            CKelTime t;
            if (m_owner->QueryPlaybackTime(m_window, &t) == 0)
                m_time = t;
            SetBusy(false);
            m_lock.Leave();
            KelSleepMS(50);
        } else {
            m_lock.Leave();
            KelSleepMS(40);
        }
    }
    return 0;
}
