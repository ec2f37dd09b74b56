// Transport, speed, synchronisation, audio, picture, clip marks, drawn geometry and file ends of
// the synchronised-playback manager.
#include "CDisplayManager.h"

#include "CPlaybackTime.h"
#include "CSeekTimeThread.h"
#include "CSmartSeekTimeThread.h"

#include <KelBase/CKelString.h>
#include <KelBase/KelBase.h>
#include <KelCore/KelPlayer.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QDebug>
#include <QLoggingCategory>

#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcTransport, "dorn.playback.display.transport")
}

// Level 0 gives 1, normal speed, because 2^0 is 1. Level 3 gives 8, and level -2 gives -4, meaning
// a quarter of normal speed. The sign marks slow motion, not direction; direction goes through
// SetPlayBackMode.
int CDisplayManager::SpeedCode(int level)
{
    const int magnitude = int(std::pow(2.0, std::abs(level)));
    return level >= 0 ? magnitude : -magnitude;
}

int CDisplayManager::SetPause(int window, bool pause)
{
    // Under sync any window number is widened to the whole task, so one window cannot pause while
    // the others run on.
    if (window == -1 || m_sync) {
        const int rc = pause ? KelPlayerTaskPause(m_task) : KelPlayerTaskResume(m_task);
        // The records follow the engine: state 2 (paused) or 1 (playing) is written only after the
        // task accepted the call, so a refusal leaves them as they were.
        if (rc == 0)
            SetWindowState(-1, pause ? 2 : 1);
        return rc == 0 ? 0 : -1;
    }
    void* player = GetWindowPlayer(-1);
    if (!player || !m_task || !GetWindowData(window))
        return -1;
    const int rc = pause ? KelPlayerPause(player) : KelPlayerResume(player);
    if (rc != 0)
        return -1;
    return SetWindowState(window, pause ? 2 : 1);
}

// True means only that a frame was stepped and state 4 recorded. The start path sets the player
// running, applies its display scale again and also returns false, without touching the recorded
// state.
bool CDisplayManager::StepFrame(int window, bool start)
{
    void* player = GetWindowPlayer(window);
    if (!player)
        return false;
    if (start) {
        KelPlayerStart(player);
        VMSUtility::SetDisplayScale(player);
        return false;
    }
    if (KelPlayerStep(player) != 0)
        return false;
    SetWindowState(window, 4);
    return true;
}

// Here -1 means the whole task, not the selected window. The task's engine code is returned
// unchanged, while a single window's result is reduced to 0 or -1.
int CDisplayManager::SeekTime(int window, CKelTime* time)
{
    if (window == -1)
        return time ? KelPlayerTaskSeekTime(m_task, *time) : -1;
    void* player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return KelPlayerSeekTime(player, time) == 0 ? 0 : -1;
}

// Hands back the engine's own code, and -1 reaches the selected window's player here, unlike in
// SeekTime.
int CDisplayManager::SeekWindowTime(int window, CKelTime* time)
{
    return KelPlayerSeekTime(GetWindowPlayer(window), time);
}

void CDisplayManager::RequestSeek(int window, CKelTime time, bool all)
{
    // The generation is taken now, when the request is made. If the window is closed or reopened
    // before the seek thread gets to it, IsCurrentGeneration can tell that the request belongs to
    // the earlier player.
    m_seek->Request(window, time, all, WindowGeneration(window));
}

bool CDisplayManager::GetSeekState()
{
    return m_seek->TakeSettled();
}

void CDisplayManager::RequestSmartSeek(int window, CKelTime time)
{
    m_smartSeek->Request(window, time, WindowGeneration(window));
}

void CDisplayManager::ClearSmartSeek()
{
    m_smartSeek->ClearLastTime();
}

void CDisplayManager::SetTimeWindow(int window)
{
    m_poller->SetWindow(window);
}

int CDisplayManager::GetPolledTime(CKelTime* out)
{
    return m_poller->GetTime(out);
}

int CDisplayManager::GetPlaybackTime(int window, CKelTime* out)
{
    return KelPlayerGetPlaybackTime(GetWindowPlayer(window), out);
}

int CDisplayManager::QueryPlaybackTime(int window, CKelTime* out)
{
    if (!out)
        return -1;
    // Cleared before the player is looked up, so a window without a player leaves an empty time
    // and not the caller's previous one.
    out->Empty();
    void* player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return KelPlayerGetPlaybackTime(player, out);
}

int CDisplayManager::GetPlayerState(int window, unsigned* out)
{
    // The -1 shorthand for the selected window is refused here.
    if (window < 0)
        return -1;
    void* player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return KelPlayerGetState(player, out);
}

// Mode 1 is forward and -1 is reverse. The direction is recorded only once the engine has accepted
// it, since PlayForward, PlayReverse and SetSpeed all decide from the recorded value.
int CDisplayManager::SetPlayBackMode(int window, int mode)
{
    if (window == -1) {
        const int rc = KelPlayerTaskSetPlayBackMode(m_task, mode);
        if (rc == 0)
            SetWindowDirection(-1, mode);
        return rc;
    }
    void* player = GetWindowPlayer(window);
    if (!player)
        return -1;
    const int rc = KelPlayerSetPlayBackMode(player, mode);
    if (rc == 0)
        SetWindowDirection(window, mode);
    return rc;
}

void CDisplayManager::PlayReverse(int window)
{
    // Under sync the whole task turns round, but the decision to turn still rests on the direction
    // of the window passed in.
    const int target = m_sync ? -1 : window;
    if (GetPlayDirection(window) == 1) {
        // Refused (a window that cannot play backward): the windows stay as they were.
        if (SetPlayBackMode(target, -1) != 0)
            return;
        SetSpeed(target, 0);
    }
    Resume(target);
}

void CDisplayManager::PlayForward(int window)
{
    const int target = m_sync ? -1 : window;
    // Only a window now in reverse is turned round and set back to normal speed; one already going
    // forward keeps its speed and is just resumed.
    if (GetPlayDirection(window) == -1) {
        SetPlayBackMode(target, 1);
        SetSpeed(target, 0);
    }
    // Resume has to come last: SetSpeed pauses a paused or stepped window again, and this call
    // lifts that pause.
    Resume(target);
}

int CDisplayManager::SetSpeed(int window, int level)
{
    const int s = SpeedCode(level);
    if (m_sync || window == -1) {
        if (KelPlayerTaskSetSpeed(m_task, s) == 0)
            SetWindowSpeedLevel(-1, level);
        // The first window that has a player decides for the task. Forward mode is set again only
        // if that window runs forward and the code is at least 1, that is, level 0 or above; the
        // result reports this step, not whether the speed was taken.
        for (int i = 0; i < m_count; ++i) {
            const VMSDataPBGrid* r = GetWindowData(i);
            if (!r || !r->GetPlayer())
                continue;
            if (r->GetDirection() != 1 || s < 1)
                return -1;
            if (KelPlayerTaskSetPlayBackMode(m_task, 1) == 0) {
                SetWindowDirection(-1, 1);
                // State 2 is paused and 4 is stepped. Pausing again after the mode call keeps the
                // pictures held, and it records 2, so a stepped window counts as paused from here
                // on.
                if (r->GetPlayState() == 2 || r->GetPlayState() == 4)
                    SetPause(-1, true);
                return 0;
            }
        }
        return -1;
    }
    if (window < -1)
        return -1;
    const VMSDataPBGrid* selected = GetWindowData(-1);
    if (!selected)
        return 0;
    void* player = selected->GetPlayer();
    if (KelPlayerSetSpeed(player, s) == 0)
        SetWindowSpeedLevel(window, level);
    if (GetPlayDirection(window) == 1 && s >= 1 && KelPlayerSetPlayBackMode(player, 1) == 0) {
        SetWindowDirection(window, 1);
        if (selected->GetPlayState() == 2 || selected->GetPlayState() == 4)
            SetPause(window, true);
        return 0;
    }
    return -1;
}

int CDisplayManager::Faster(int window)
{
    int k = GetSpeedLevel(window) + 1;
    // Levels run up to 4 (code 16); one more press wraps to normal speed instead of stopping at
    // the top.
    if (k > 4)
        k = 0;
    return SetSpeed(window, k);
}

int CDisplayManager::Slower(int window)
{
    int k = GetSpeedLevel(window) - 1;
    // The lowest level is -3 (code -8, an eighth of normal speed); going below it wraps to normal
    // speed.
    if (k < -3)
        k = 0;
    return SetSpeed(window, k);
}

// The flag changes only after the engine has accepted the switch. Turning sync on brings all
// windows to normal speed so that they start in step; turning it off leaves the speeds alone. -10
// means there is no play task.
int CDisplayManager::SetSync(CKelTime* time, bool on)
{
    if (!m_task)
        return -10;
    const int rc = KelPlayerTaskSync(m_task, time, on);
    if (rc != 0)
        return rc;
    m_sync = on;
    if (on)
        SetSpeed(-1, 0);
    return 0;
}

int CDisplayManager::StartListen(int window, int volume, bool mark)
{
    if (window < 0)
        return -1;
    // One window is heard at a time. The previous one is silenced with mark false, so its recorded
    // listening flag stays, and m_listening is cleared even if the engine refuses to stop it.
    if (m_listening >= 0) {
        StopListen(m_listening, false);
        m_listening = -1;
    }
    void* player = GetWindowPlayer(window);
    if (!player || KelPlayerListen(player, 1) != 0)
        return -1;
    m_listening = window;
    // Only the low 16 bits of the volume reach the engine: 65536 becomes 0 and -1 becomes 65535.
    KelPlayerSetVolume(player, int(uint16_t(volume)));
    if (mark)
        SetWindowListening(window, 1);
    return 0;
}

int CDisplayManager::StopListen(int window, bool mark)
{
    if (window == -1)
        window = m_listening;
    void* player = GetWindowPlayer(window);
    if (window < 0 || !player || KelPlayerListen(player, 0) != 0)
        return -1;
    m_listening = -1;
    if (mark)
        SetWindowListening(window, 0);
    return 0;
}

int CDisplayManager::SetVolume(int window, int volume)
{
    return KelPlayerSetVolume(GetWindowPlayer(window), volume);
}

int CDisplayManager::Snapshot(int window, int flags, const char* target, CKelString* savedName, int format)
{
    void* player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return KelPlayerSnapshot(player, flags, target, savedName, format);
}

int CDisplayManager::SetDisplayScale(int window, int mode, float ratio)
{
    return KelPlayerSetDisplayScale(GetWindowPlayer(window), mode, ratio);
}

void CDisplayManager::RefreshWindow(int window)
{
    void* player = GetWindowPlayer(window);
    // The panel supplies the native window to repaint, and the QPointer turns null once the panel
    // is destroyed, so both are needed.
    if (player && m_panel)
        KelPlayerRefresh(player, KelPlayerWindow(m_panel->GetPlayerWnd(window)), 0);
}

void CDisplayManager::RefreshAll(int window)
{
    if (window != -1) {
        RefreshWindow(window);
        return;
    }
    for (int i = 0; i < m_count; ++i)
        RefreshWindow(i);
}

VMSDataPBGrid* CDisplayManager::setClipStartPos()
{
    VMSDataPBGrid* r = GetWindowData(-1);
    if (!r)
        return nullptr;
    CKelTime t;
    GetPlaybackTime(-1, &t);
    VMSDBG_Printf_f(0x7fff, 1, "CDisplayManager::setClipStartPos", "m_tims: %d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(),
                    t.GetHour(), t.GetMinute(), t.GetSecond());
    r->SetClipStart(t);
    // Flag 1 stands while a clip has its start mark and awaits its end; setClipEndPos puts it back
    // to 0.
    r->SetClipFlag(1);
    return r;
}

VMSDataPBGrid* CDisplayManager::setClipEndPos()
{
    VMSDataPBGrid* r = GetWindowData(-1);
    if (!r)
        return nullptr;
    CKelTime t;
    GetPlaybackTime(-1, &t);
    qCDebug(lcTransport) << QStringLiteral("m_time: %1 %2 %3 %4 %5 %6")
                                .arg(t.GetYear())
                                .arg(t.GetMonth())
                                .arg(t.GetDay())
                                .arg(t.GetHour())
                                .arg(t.GetMinute())
                                .arg(t.GetSecond());
    r->SetClipEnd(t);
    r->SetClipFlag(0);
    return r;
}

CKelTime* CDisplayManager::GetClipStart()
{
    VMSDataPBGrid* r = GetWindowData(-1);
    return r ? r->GetClipStart() : nullptr;
}

CKelTime* CDisplayManager::GetClipEnd()
{
    VMSDataPBGrid* r = GetWindowData(-1);
    return r ? r->GetClipEnd() : nullptr;
}

int CDisplayManager::GetSelectedWindowFlag() const
{
    const VMSDataPBGrid* r = GetWindowData(-1);
    return r ? r->GetClipFlag() : 0;
}

int CDisplayManager::StartDrawGeometry(int kind, int whole)
{
    // Drawing needs a picture, so a selected window without a player is refused even when its cell
    // exists.
    if (!m_panel || !GetWindowPlayer(-1))
        return -1;
    INFRA::VideoGrid* cell = m_panel->GetIndexGrid(m_panel->GetCurrentGrid(), false);
    if (!cell || !cell->GetPlayView())
        return -1;
    return cell->GetPlayView()->startDrawGeometry(kind, whole);
}

int CDisplayManager::StopDrawGeometry()
{
    if (!m_panel)
        return -1;
    INFRA::VideoGrid* cell = m_panel->GetIndexGrid(m_panel->GetCurrentGrid(), false);
    // With no player or play view there is nothing to stop, and that still counts as success; only
    // a missing panel gives -1.
    if (GetWindowPlayer(-1) && cell && cell->GetPlayView())
        cell->GetPlayView()->stopDrawGeometry();
    return 0;
}

int CDisplayManager::GetDrawnGeometry(int kind, void* out)
{
    if (!m_panel)
        return -1;
    INFRA::VideoGrid* cell = m_panel->GetIndexGrid(m_panel->GetCurrentGrid(), false);
    if (!cell || !cell->GetPlayView())
        return -1;
    cell->GetPlayView()->getGeometryPos(kind, out);
    return 0;
}

// Moves a window on to its next file when its position stops changing. A new position resets the
// count, repeats raise it, and once it stands at 10 the next repeat looks for the following file.
// Windows in sync are left alone, as seeking one by itself would take it out of step.
void CDisplayManager::CheckFileEnd(int window, int position)
{
    if (m_sync)
        return;
    VMSDataPBGrid* r = GetWindowData(window);
    if (!r)
        return;
    if (position != r->GetLastPosition()) {
        r->SetLastPosition(position);
        r->SetStallTicks(0);
        return;
    }
    if (r->GetStallTicks() != 10) {
        r->CurPosTickSelfIncrease();
        return;
    }
    const CKelFileDesc current = r->GetCurrentFile();
    const CKelFileDescList* files = r->GetFileList();
    if (!files)
        return;
    // The list's own entry of the file the window plays.
    const CKelFileDesc* entry = nullptr;
    // GetNext is given the list's own entry, and current is a copy, so the entry is first found by
    // comparing values.
    for (int i = 0; i < files->GetCount() && !entry; ++i)
        if (*files->GetAt(i) == current)
            entry = files->GetAt(i);
    const CKelFileDesc* next = entry ? files->GetNext(entry) : nullptr;
    // After the last file, or when the current file is not in the list, the window stays where it
    // is.
    if (!next)
        return;
    CKelTime start = next->GetTimeS();
    SeekTime(window, &start);
}
