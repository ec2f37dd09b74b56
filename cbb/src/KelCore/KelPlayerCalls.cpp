// The player's public calls, the play tasks that hold players to one clock, the registry of
// both, and the test-only log, failures and holds of the calls.

#include <KelCore/KelPlayer.h>

#include <cstdlib>

#include "KelMediaInternal.h"
#include "KelPlayerImpl.h"
#include "KelAudioOut.h"

#include <KelBase/KelThreadPriority.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelFrameSink.h>
#include <KelCore/KelVideoSurface.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <KelFishEye/CKelFishEyeDewarper.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <test/KelPlayerTest.h>

using namespace kelmedia;

// Test-only log, failures and holds of the player calls (test/KelPlayerTest.h).
namespace kelplayertest {
// Gate for all the test hooks below. UpdateActive writes it while State's mutex is held; the calls
// read it relaxed and without a lock, so with no log, failure or hold set up a call pays for one
// atomic load.
std::atomic<bool> g_active{false};
// True means a code queued for this call was put in *code and the call must return it without
// doing its work; false lets the call go on.
bool Enter(const char* name, const std::string& arg, int* code);
std::string UrisOf(const CKelFileDescList* list);
// Waits while calls of that name are held; written to no log.
void Pause(const char* name);
} // namespace kelplayertest
// Contains a return, so it fits only functions returning int. The argument is built only when the
// gate is open, which keeps std::to_string and UrisOf out of normal runs. It stands before the
// handle check, so calls with a bad handle are logged, held or failed too.
#define KEL_PLAYER_TEST_CALL(name, arg)                                                            \
    do {                                                                                           \
        if (kelplayertest::g_active.load(std::memory_order_relaxed))                               \
            if (int injected_ = 0; kelplayertest::Enter(name, arg, &injected_))                    \
                return injected_;                                                                  \
    } while (0)

namespace {

// Guards both registries below. The lookups let go of it before they use what they found, so a
// long player call does not block calls on other players.
std::mutex g_registryMutex;
// A player handle is the address of its PlayerImpl. An address not in this set is refused by
// comparison alone and is never dereferenced.
std::set<void*> g_players;
// The map holds one reference to each task; bound players and calls under way hold others. Erasing
// an entry makes the handle unknown, but the task itself lives until the last reference goes.
std::map<void*, std::shared_ptr<PlayTaskImpl>> g_tasks;

// Gives null for an unknown handle. A null handle needs no test of its own, as null is never put
// into the set.
PlayerImpl* P(KEL_PLAYER h)
{
    std::lock_guard<std::mutex> l(g_registryMutex);
    return g_players.count(h) ? static_cast<PlayerImpl*>(h) : nullptr;
}

} // namespace

namespace {

// Deletes players handed to it, one after the other, on its own thread; at the end of the
// program (or of the engine) it finishes those it has.
class TeardownQueue
{
public:
    // Run leaves its loop only when the queue is empty, so the join waits until the players
    // already queued are deleted.
    ~TeardownQueue()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            // Set under the lock: otherwise the worker could test its condition, miss the change
            // and fall asleep just after the notify, and the join would never return.
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        // Left by a thread that could not start, or handed over after the stop.
        for (PlayerImpl* p : m_queue)
            delete p;
    }
    // Takes ownership of p in every case. After the stop the player is not queued but deleted
    // here, on the caller's thread and outside the lock.
    void Post(PlayerImpl* p)
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            if (!m_stop) {
                // Queued before the thread is started, so that if starting it throws, the
                // destructor still finds the player and deletes it.
                m_queue.push_back(p);
                // The thread starts with the first player and then stays for the later ones. It
                // blocks on m_mutex until this block ends.
                if (!m_thread.joinable())
                    m_thread = std::thread([this] { Run(); });
                // The queue owns the player now; with null the delete below does nothing.
                p = nullptr;
            }
        }
        m_wake.notify_all();
        delete p;
    }
    // Returns when every player handed over before the call is deleted.
    void Finish()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        // Both conditions are needed: the last player has already left the queue while it is being
        // deleted, and only m_busy shows that. Players posted by other threads during the wait are
        // waited for as well.
        m_done.wait(l, [this] { return m_queue.empty() && !m_busy; });
    }

private:
    // Holds the lock except while a player is being deleted, so m_queue and m_busy are read and
    // changed only under it.
    void Run()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        for (;;) {
            m_wake.wait(l, [this] { return m_stop || !m_queue.empty(); });
            // Tested instead of m_stop: after a stop with three players queued, the loop still
            // runs three times before it ends.
            if (m_queue.empty())
                break;
            PlayerImpl* p = m_queue.front();
            m_queue.pop_front();
            m_busy = true;
            // Released for the delete, so that Post on a closing page's thread does not wait for a
            // teardown.
            l.unlock();
            // Lets a test keep a player in this state, out of the queue but not yet deleted, by
            // holding the name "Teardown".
            kelplayertest::Pause("Teardown");
            delete p;
            l.lock();
            m_busy = false;
            m_done.notify_all();
        }
        m_done.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<PlayerImpl*> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Built at the first use and destroyed at the end of the program, where the destructor finishes
// the remaining players.
TeardownQueue& Teardowns()
{
    static TeardownQueue queue;
    return queue;
}

} // namespace

// Blocks the caller. On the teardown thread itself it would never return, because m_busy stays set
// until the delete it is called from has ended.
void kelmedia::FinishPlayerTeardowns()
{
    Teardowns().Finish();
}

PlayerImpl* kelmedia::KelPlayerImplOf(KEL_PLAYER h)
{
    return P(h);
}

// Hands out a shared reference, so the task stays valid for the caller even if KelPlayerTaskDelete
// removes it meanwhile.
std::shared_ptr<PlayTaskImpl> kelmedia::LookupTask(KEL_TASK h)
{
    std::lock_guard<std::mutex> l(g_registryMutex);
    const auto it = g_tasks.find(h);
    return it == g_tasks.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------------
// Public calls

void* KelPlayerWindow(QWidget* widget)
{
    return widget;
}

void* KelPlayerWindowFromNative(unsigned long long nativeId)
{
    // Qt gives null when no widget of this process has that id.
    return QWidget::find(WId(nativeId));
}

// The handle is cleared before anything can be refused, so a failed call with a bad task leaves
// null in it. A null task means a player on its own; an unknown one is an error, not a player
// without a task.
int KelPlayerCreate(KEL_PLAYER* player, void* window, KEL_TASK task)
{
    KEL_PLAYER_TEST_CALL("Create", std::string());
    if (!player)
        return KelMediaError::BadHandle;
    *player = nullptr;
    std::shared_ptr<PlayTaskImpl> t;
    if (task) {
        t = LookupTask(task);
        if (!t)
            return KelMediaError::BadHandle;
    }
    // Constructed before the registry lock is taken: the handle becomes known to other calls only
    // when the player is complete.
    auto* p = new PlayerImpl(window, t);
    std::lock_guard<std::mutex> l(g_registryMutex);
    g_players.insert(p);
    *player = p;
    return 0;
}

int KelPlayerOpen(KEL_PLAYER player, const char* url, int flags)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!url || !*url)
        return KelMediaError::BadParameter;
    return p->OpenUrl(url, flags);
}

int KelPlayerOpenFile(KEL_PLAYER player, const CKelFileDescList* list)
{
    KEL_PLAYER_TEST_CALL("OpenFile", kelplayertest::UrisOf(list));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!list)
        return KelMediaError::BadParameter;
    return p->OpenList(list);
}

// Files go to the end of the list, so m_fileIndex still points to the same file and needs no
// change.
int KelPlayerAddFile(KEL_PLAYER player, const CKelFileDescList* list)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!list)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    for (int i = 0; i < list->GetCount(); ++i)
        p->m_list.AddCopy(*list->GetAt(i));
    return 0;
}

// Builds a new list without the named files and moves m_fileIndex to the new place of the current
// one. Example: list A, B, C with C current, asked to delete A and C. A is skipped, B is kept, and
// C stays because it is current; one file was kept before it, so the index goes from 2 to 1.
int KelPlayerDeleteFile(KEL_PLAYER player, const CKelFileDescList* list)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!list)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    CKelFileDescList kept(true);
    int current = -1;
    for (int i = 0; i < p->m_list.GetCount(); ++i) {
        const CKelFileDesc* d = p->m_list.GetAt(i);
        bool drop = false;
        // Files are matched by the bytes of their URI alone, so several entries with the same URI
        // are all dropped.
        for (int j = 0; j < list->GetCount() && !drop; ++j)
            drop = list->GetAt(j)->GetUri().ToByteArray() == d->GetUri().ToByteArray();
        // The file playing now stays.
        if (drop && i != p->m_fileIndex)
            continue;
        // Taken before the copy is added: the count of files kept so far is the index this one is
        // about to get.
        if (i == p->m_fileIndex)
            current = kept.GetCount();
        kept.AddCopy(*d);
    }
    p->m_list = kept;
    // With no file at the old index, for example in an empty list, current is still -1 and the
    // index becomes 0.
    p->m_fileIndex = std::max(0, current);
    return 0;
}

int KelPlayerSetKey(KEL_PLAYER player, const char* k1, const char* k2, const char* k3)
{
    KEL_PLAYER_TEST_CALL("SetKey", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_keys[0] = k1 ? k1 : "";
    p->m_keys[1] = k2 ? k2 : "";
    p->m_keys[2] = k3 ? k3 : "";
    return 0;
}

int KelPlayerEnableHWDecoder(KEL_PLAYER player, bool enable)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    return p->ApplyHwDecoder(enable);
}

int KelPlayerAttachStream(KEL_PLAYER player, void* context, KelCallbackFn fn)
{
    KEL_PLAYER_TEST_CALL("AttachStream", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // Refused here because the delivery calls the stored function without testing it.
    if (!fn)
        return KelMediaError::BadParameter;
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    // The same pair attached twice is kept twice and gets each notice twice; it then takes two
    // detaches to remove it.
    p->m_callbacks.emplace_back(context, fn);
    return 0;
}

// Context and function must both match an attached pair. Only the first match is removed.
int KelPlayerDetachStream(KEL_PLAYER player, void* context, KelCallbackFn fn)
{
    KEL_PLAYER_TEST_CALL("DetachStream", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // Taking the lock waits for a notice being delivered now.
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    auto& cbs = p->m_callbacks;
    const auto it = std::find(cbs.begin(), cbs.end(), std::make_pair(context, fn));
    if (it == cbs.end())
        return KelMediaError::BadParameter;
    cbs.erase(it);
    return 0;
}

// There is a single draw slot: a second attach replaces the first. A null function is accepted and
// leaves the slot empty, as the delivery tests for it.
int KelPlayerAttachDraw(KEL_PLAYER player, void* context, KelCallbackFn fn)
{
    KEL_PLAYER_TEST_CALL("AttachDraw", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    p->m_draw = {context, fn};
    return 0;
}

// Context and function are not compared; whatever is attached is removed.
int KelPlayerDetachDraw(KEL_PLAYER player, void*, KelCallbackFn)
{
    KEL_PLAYER_TEST_CALL("DetachDraw", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // As with the stream callbacks, the lock makes this wait for a draw call that another thread
    // is delivering under it.
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    p->m_draw = {nullptr, nullptr};
    return 0;
}

int KelPlayerStart(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Start", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Start() : KelMediaError::BadHandle;
}

int KelPlayerStop(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Stop", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Stop() : KelMediaError::BadHandle;
}

int KelPlayerAbort(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Abort", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Abort() : KelMediaError::BadHandle;
}

int KelPlayerClose(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Close", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Close() : KelMediaError::BadHandle;
}

// Check, refusal and removal happen under one registry lock, so of two deletes of the same handle
// at once only one goes on and the other gets BadHandle.
int KelPlayerDelete(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Delete", std::string());
    {
        std::lock_guard<std::mutex> l(g_registryMutex);
        if (!player || !g_players.count(player))
            return KelMediaError::BadHandle;
        // A player cannot be deleted from a thread of its own. This is tested before the erase, so
        // a refused player stays registered and usable.
        if (static_cast<PlayerImpl*>(player)->OnOwnThread())
            return KelMediaError::BadParameter;
        g_players.erase(player);
    }
    // The teardown of a decoder and its source (freeing its pictures and contexts, closing the
    // stream) takes a closing page milliseconds per cell: it is done on a thread of its own,
    // once nothing of the caller's can be reached from the player any more.
    auto* p = static_cast<PlayerImpl*>(player);
    // Runs on the caller's thread and must come before the handover: once posted, the player may
    // be gone at any moment and p must not be used again.
    p->PrepareDelete();
    Teardowns().Post(p);
    return 0;
}

int KelPlayerSeekTime(KEL_PLAYER player, const CKelTime* time)
{
    KEL_PLAYER_TEST_CALL("SeekTime", std::to_string(time ? time->GetTimeMS() : 0));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (p->m_live)
        return KelMediaError::NotSupported;
    // No time means the beginning: the first file of the list, or, when there is no file at index
    // 0, the lowest possible time.
    if (!time || time->IsEmpty()) {
        CKelFileDesc head;
        if (p->DescAt(0, &head))
            return p->SeekFile(&head);
        return p->SeekTime(INT64_MIN);
    }
    const std::shared_ptr<PlayTaskImpl> task = p->Task();
    // In a synced task one player's seek moves them all, or the shared clock would no longer fit
    // this player. The task call seeks the players through PlayerImpl::SeekTime and not through
    // this function, so the two do not call each other in a circle.
    if (task && task->Synced())
        return KelPlayerTaskSeekTime(task.get(), *time);
    return p->SeekTime(time->GetTimeMS());
}

int KelPlayerSeekTime(KEL_PLAYER player, const CKelTime& time)
{
    return KelPlayerSeekTime(player, &time);
}

int KelPlayerSeekFile(KEL_PLAYER player, const CKelFileDesc* desc)
{
    KEL_PLAYER_TEST_CALL("SeekFile", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!desc)
        return KelMediaError::BadParameter;
    return p->SeekFile(desc);
}

int KelPlayerSetPlayBackMode(KEL_PLAYER player, int mode)
{
    KEL_PLAYER_TEST_CALL("SetPlayBackMode", std::to_string(mode));
    PlayerImpl* p = P(player);
    return p ? p->SetMode(mode) : KelMediaError::BadHandle;
}

int KelPlayerPause(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Pause", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->SetPaused(true);
    return 0;
}

int KelPlayerResume(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Resume", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->SetPaused(false);
    return 0;
}

int KelPlayerStep(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Step", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Step(2) : KelMediaError::BadHandle;
}

int KelPlayerStepI(KEL_PLAYER player)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // Stepping by this call and the one back needs a recording; KelPlayerStep leaves that decision
    // to the player.
    if (p->m_live)
        return KelMediaError::NotSupported;
    return p->Step(3);
}

int KelPlayerStepBackI(KEL_PLAYER player)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (p->m_live)
        return KelMediaError::NotSupported;
    return p->Step(-1);
}

int KelPlayerSetSpeed(KEL_PLAYER player, int speed)
{
    KEL_PLAYER_TEST_CALL("SetSpeed", std::to_string(speed));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (speed > 16 || speed < -16)
        return KelMediaError::BadParameter;
    // Worked out before m_speed is overwritten, as it needs the old value. It covers entering,
    // changing and leaving fast play: 1 to 4 and 4 to 1 are true, 1 to -2 and 4 to 4 are false.
    const bool faster = speed != p->m_speed.load() && (speed > 1 || p->m_speed.load() > 1);
    p->m_speed = speed;
    // Set only for local files; live streams and devices' files leave the flag alone.
    if (!p->m_remoteFile && !p->m_live)
        p->m_rethread = true;
    p->SetRate(SpeedRate(speed));
    // A device serves its file at the rate asked for when it was opened: ask again from here, or,
    // before the first picture, from where it was asked last. A seek still to come asks at the
    // new rate itself.
    if (faster && p->m_remoteFile) {
        const int64_t at = p->RateRequestAt();
        // The rate was set above, so the request this seek leads to can already use it.
        if (at != INT64_MIN)
            p->SeekTime(at);
    }
    return 0;
}

int KelPlayerSetFilePlayMode(KEL_PLAYER player, int mode)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (mode < 0 || mode > 3)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_filePlayMode = mode;
    return 0;
}

int KelPlayerListen(KEL_PLAYER player, int on)
{
    KEL_PLAYER_TEST_CALL("Listen", std::to_string(on));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // The wish is stored even when there is no sound: switching on then returns NotSupported but
    // leaves m_listen true. Switching off returns 0 with or without sound.
    p->m_listen = on != 0;
    return p->m_hasAudio || !on ? 0 : KelMediaError::NotSupported;
}

int KelPlayerSetVolume(KEL_PLAYER player, int volume)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // Values out of range are clamped and not refused: -5 becomes 0 and 250 becomes 100.
    p->m_volume = qBound(0, volume, 100);
    return 0;
}

int KelPlayerSetDisplayScale(KEL_PLAYER player, int mode, float ratio)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (mode < 0 || mode > 3)
        return KelMediaError::BadParameter;
    p->m_surface->SetScale(mode, ratio);
    return 0;
}

int KelPlayerEnableShowSmart(KEL_PLAYER player, bool show)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_showSmart = show;
    return 0;
}

int KelPlayerSetPlayMode(KEL_PLAYER player, int mode, int delayMs)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // The delay is checked in both modes, 0 and 10000 included; a bad value leaves mode and delay
    // as they were.
    if ((mode != 1 && mode != 2) || delayMs < 0 || delayMs > 10000)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_playDelayMs = delayMs;
    p->m_playMode = mode;
    // The anchor belonged to the old mode and delay. It is dropped under the same lock, before the
    // waiters are woken, so that they find the new settings together.
    p->m_fluentAnchored = false;
    p->m_cv.notify_all();
    return 0;
}

// Either pointer may be null when the caller wants only the other value.
int KelPlayerGetPlayMode(KEL_PLAYER player, int* mode, int* delayMs)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (mode)
        *mode = p->m_playMode;
    if (delayMs)
        *delayMs = p->m_playDelayMs;
    return 0;
}

int KelPlayerSwitchStream(KEL_PLAYER player, int stream)
{
    PlayerImpl* p = P(player);
    return p ? p->SwitchStream(stream) : KelMediaError::BadHandle;
}

int KelPlayerGetBitrate(KEL_PLAYER player, int64_t* bps)
{
    PlayerImpl* p = P(player);
    // A null result pointer is reported as BadHandle here and in the two getters that follow, not
    // as BadParameter.
    if (!p || !bps)
        return KelMediaError::BadHandle;
    *bps = p->m_bitrate;
    return 0;
}

int KelPlayerGetState(KEL_PLAYER player, unsigned* state)
{
    PlayerImpl* p = P(player);
    if (!p || !state)
        return KelMediaError::BadHandle;
    *state = p->State();
    return 0;
}

int KelPlayerGetPlaybackTime(KEL_PLAYER player, CKelTime* time)
{
    PlayerImpl* p = P(player);
    if (!p || !time)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(p->m_mutex);
    // Until a first picture there is no position to report, so the caller gets an error and *time
    // is untouched. After that a live player reports the current time, a recording the time in
    // m_lastMs.
    if (!p->m_hadFrame)
        return KelMediaError::BadParameter;
    if (p->m_live)
        time->FillCurrentTime();
    else
        time->SetTimeMS(p->m_lastMs);
    return 0;
}

int KelPlayerRefresh(KEL_PLAYER player, void*, int)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_surface->Repaint();
    return 0;
}

int KelPlayerShowPause(KEL_PLAYER player, void*, bool pause)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_surface->SetFrozen(pause);
    return 0;
}

int KelPlayerShow(KEL_PLAYER player, bool show)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_surface->SetShown(show);
    return 0;
}

// A free name beside path: "x.jpg", "x (1).jpg", "x (2).jpg" ...
QString kelmedia::FreeFileName(const QString& path)
{
    QFileInfo fi(path);
    // A "x.jpg.part" beside the path makes the name count as taken, so a file still being written
    // under that name is not collided with.
    if (!fi.exists() && !QFileInfo::exists(path + QStringLiteral(".part")))
        return path;
    // Only the last suffix is split off: "a.b.jpg" gives the base "a.b" and the suffix "jpg", and
    // so "a.b (1).jpg". A name without a suffix gets no dot: "x" becomes "x (1)".
    const QString dir = fi.path(), base = fi.completeBaseName(), suffix = fi.suffix();
    for (int i = 1; i < 100000; ++i) {
        const QString candidate = QStringLiteral("%1/%2 (%3)%4").arg(dir, base).arg(i)
                                      .arg(suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + QStringLiteral(".part")))
            return candidate;
    }
    // Empty when 99999 numbered names are all taken; callers must test for it before they write.
    return QString();
}

// Saves the last picture as BMP for format 35 and as JPG for any other value. The target is either
// a KelLocalTarget with folder and name or a plain path. An existing file is not overwritten: a
// free name is chosen, which is why the name really used is handed back.
int KelPlayerSnapshot(KEL_PLAYER player, int, const char* target, CKelString& savedName, int format)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!target || !*target)
        return KelMediaError::BadParameter;
    // Null until there is a picture to save; the call is then refused before a folder is made.
    const QImage img = p->LastPicture();
    if (img.isNull())
        return KelMediaError::BadParameter;
    QString path;
    const KelLocalTarget t = KelLocalTarget::Parse(target);
    const char* kind = format == 35 ? "BMP" : "JPG";
    const QString ext = format == 35 ? QStringLiteral("bmp") : QStringLiteral("jpg");
    if (t.valid) {
        if (t.pathname.IsEmpty())
            return KelMediaError::BadParameter;
        QString name = t.filename.ToQString();
        if (name.isEmpty())
            name = QStringLiteral("snapshot");
        // The case of the suffix does not matter, so "a.JPG" stays as it is. Another suffix is
        // kept and the right one added: "a.png" becomes "a.png.jpg".
        if (QFileInfo(name).suffix().toLower() != ext)
            name += QStringLiteral(".") + ext;
        // Only the last part of the name is used, so folders inside it cannot lead out of the
        // target folder.
        path = QDir(Platform::LocalFolder(t.pathname.ToQString())).filePath(QFileInfo(name).fileName());
    } else {
        // A plain path keeps its own suffix; what is written follows the format argument, because
        // the kind is passed to save.
        path = Platform::LocalFolder(QString::fromLocal8Bit(target));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    path = FreeFileName(path);
    if (path.isEmpty() || !img.save(path, kind, 90))
        return KelMediaError::WriteFailed;
    savedName = path.toLocal8Bit();
    return 0;
}

int KelPlayerSnapshot(KEL_PLAYER player, int flags, const char* target, CKelString* savedName, int format)
{
    CKelString name;
    const int rc = KelPlayerSnapshot(player, flags, target, name, format);
    // *savedName changes only on success; the caller may pass null if the name is of no interest.
    if (rc == 0 && savedName)
        *savedName = name;
    return rc;
}

int KelPlayerOpenFishEyeDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!dewarper)
        return KelMediaError::BadParameter;
    // m_dewarpMutex comes before m_mutex, here and in KelPlayerCloseFishEyeDewarp. Taking them in
    // the other order in one place could deadlock.
    std::lock_guard<std::mutex> d(p->m_dewarpMutex);
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_dewarper = static_cast<KelFrameSink*>(dewarper);
    return 0;
}

int KelPlayerCloseFishEyeDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // Taking the dewarper's lock waits for a picture being handed to it: the caller may free it
    // once this returns.
    std::lock_guard<std::mutex> d(p->m_dewarpMutex);
    std::lock_guard<std::mutex> l(p->m_mutex);
    // Only the dewarper now attached can be closed. A call with one that has since been replaced
    // is refused and leaves the new one in place.
    if (p->m_dewarper != static_cast<KelFrameSink*>(dewarper))
        return KelMediaError::BadParameter;
    p->m_dewarper = nullptr;
    return 0;
}

int KelPlayerTransparent(KEL_PLAYER player, int, const void* data, int length, int, int)
{
    PlayerImpl* p = P(player);
    return p ? p->Transparent(data, length) : KelMediaError::BadHandle;
}

// ---------------------------------------------------------------------------------------------
// Play tasks

void PlayTaskImpl::Bind(PlayerImpl* p)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_players.push_back(p);
}

void PlayTaskImpl::Unbind(PlayerImpl* p)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Removes every entry of this player, so one Unbind undoes repeated Binds; a player not bound
    // is no error.
    m_players.erase(std::remove(m_players.begin(), m_players.end(), p), m_players.end());
}

// Returns a copy, so callers can loop over it and lock each player's mutex without holding the
// task's.
std::vector<PlayerImpl*> PlayTaskImpl::Players()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_players;
}

int KelPlayerTaskCreate(KEL_TASK* task, int players)
{
    if (!task)
        return KelMediaError::BadHandle;
    auto t = std::make_shared<PlayTaskImpl>(players);
    std::lock_guard<std::mutex> l(g_registryMutex);
    // The address serves as the handle, and the map entry owns the task until KelPlayerTaskDelete.
    g_tasks[t.get()] = t;
    *task = t.get();
    return 0;
}

int KelPlayerTaskDelete(KEL_TASK task)
{
    std::shared_ptr<PlayTaskImpl> t;
    {
        std::lock_guard<std::mutex> l(g_registryMutex);
        const auto it = task ? g_tasks.find(task) : g_tasks.end();
        if (it == g_tasks.end())
            return KelMediaError::BadHandle;
        // Keeps the task alive through the loop below, after the map has given up its reference.
        t = it->second;
        g_tasks.erase(it);
    }
    // Players still bound go on alone, on their own clocks.
    t->m_synced = false;
    for (PlayerImpl* p : t->Players()) {
        std::lock_guard<std::mutex> pl(p->m_mutex);
        // Only a player still on this task is released. Its mutex is held, so the player does not
        // lose the task in the middle of work it does under that lock.
        if (p->m_task == t)
            p->m_task.reset();
        // Wakes a thread waiting for the shared time, so that it looks again and finds no task.
        p->m_cv.notify_all();
    }
    return 0;
}

namespace {
// Pauses or resumes a task's clock and every player bound to it.
int SetTaskPaused(KEL_TASK task, bool paused)
{
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    // The task's own state and clock change first, so the shared time already stands still, or
    // runs again, when the players are switched one by one.
    t->m_paused = paused;
    t->SharedClock().SetPaused(paused);
    for (PlayerImpl* p : t->Players())
        p->SetPaused(paused);
    return 0;
}
} // namespace

int KelPlayerTaskPause(KEL_TASK task)
{
    KEL_PLAYER_TEST_CALL("TaskPause", std::string());
    return SetTaskPaused(task, true);
}

int KelPlayerTaskResume(KEL_TASK task)
{
    KEL_PLAYER_TEST_CALL("TaskResume", std::string());
    return SetTaskPaused(task, false);
}

// Switching on picks a time and seeks the whole task there. Switching off hands each player back
// to its own clock, set to go on from its last picture at the task's rate.
int KelPlayerTaskSync(KEL_TASK task, const CKelTime* time, bool on)
{
    KEL_PLAYER_TEST_CALL("TaskSync", std::to_string(int(on)));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    const std::vector<PlayerImpl*> players = t->Players();
    if (!on) {
        t->m_synced = false;
        // A picture waiting for the shared time now waits for its player's own clock.
        for (PlayerImpl* p : players) {
            std::lock_guard<std::mutex> l(p->m_mutex);
            p->m_clock.Anchor(p->m_lastMs);
            p->m_clock.SetRate(t->Rate());
            p->m_cv.notify_all();
        }
        return 0;
    }
    int64_t at;
    // Without a time, the first bound player's last picture sets it and the others follow. With
    // neither a time nor a player there is nothing to line up: the call returns 0 and m_synced
    // keeps its value.
    if (time && !time->IsEmpty())
        at = time->GetTimeMS();
    else if (!players.empty()) {
        std::lock_guard<std::mutex> l(players.front()->m_mutex);
        at = players.front()->m_lastMs;
    } else
        return 0;
    // Set before the seek, so the players are already on the shared clock when their first
    // pictures from the new time arrive.
    t->m_synced = true;
    CKelTime when;
    when.SetTimeMS(at);
    return KelPlayerTaskSeekTime(task, when);
}

int KelPlayerTaskSync(KEL_TASK task, const CKelTime& time, bool on)
{
    return KelPlayerTaskSync(task, &time, on);
}

// Seeks every player that is not live and restarts the shared clock for them. Live players stay
// bound but are passed over, as they have no time to seek to.
int KelPlayerTaskSeekTime(KEL_TASK task, const CKelTime& time)
{
    KEL_PLAYER_TEST_CALL("TaskSeekTime", std::to_string(time.GetTimeMS()));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    const int64_t at = time.GetTimeMS();
    // The shared clock starts a little before the time so that every player of a local file has
    // decoded it. Devices' files come paced from the new time and hold the clock back when they
    // are late, so with only those a lead would merely delay the first picture.
    bool local = false;
    for (PlayerImpl* p : t->Players())
        if (!p->m_live && !p->m_remoteFile)
            local = true;
    // Every player's seek is pending before the clock moves: a picture decoded before the seek
    // then finds it pending and is dropped, instead of holding the moved clock back.
    for (PlayerImpl* p : t->Players())
        if (!p->m_live)
            p->SeekTime(at);
    t->SharedClock().SetRate(t->Rate());
    // The lead is scaled by the rate, so it stays about 300 ms of real time at any speed: a seek
    // to 10000 starts the clock at 9700 at rate 1 and at 9400 at rate 2. With no local file it
    // starts at 10000 exactly.
    t->SharedClock().Anchor(at - (local ? int64_t(300 * t->Rate()) : 0));
    return 0;
}

int KelPlayerTaskSetSpeed(KEL_TASK task, int speed)
{
    KEL_PLAYER_TEST_CALL("TaskSetSpeed", std::to_string(speed));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    if (speed > 16 || speed < -16)
        return KelMediaError::BadParameter;
    // 0 for a task: a player of it closes; the others keep their speed, and the shared clock
    // goes on from the picture the players show, so that the one leaving holds nobody back.
    if (speed == 0) {
        const std::vector<PlayerImpl*> players = t->Players();
        if (t->Synced() && !players.empty()) {
            std::lock_guard<std::mutex> l(players.front()->m_mutex);
            // Only a synced task with players needs this; otherwise speed 0 changes nothing and
            // m_speed keeps its value.
            t->SharedClock().Anchor(players.front()->m_lastMs);
        }
        return 0;
    }
    t->m_speed = speed;
    t->SharedClock().SetRate(SpeedRate(speed));
    // Each player as by its own speed call: a device's file is asked for again at the new rate.
    for (PlayerImpl* p : t->Players())
        KelPlayerSetSpeed(p, speed);
    return 0;
}

// Has no way to report an error: an unknown task reads as speed 1, and so does a stored 0. The
// overload with a pointer tells an unknown task apart by BadHandle.
int KelPlayerTaskGetSpeed(KEL_TASK task)
{
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    return t ? (t->m_speed == 0 ? 1 : t->m_speed.load()) : 1;
}

int KelPlayerTaskGetSpeed(KEL_TASK task, int* speed)
{
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t || !speed)
        return KelMediaError::BadHandle;
    *speed = KelPlayerTaskGetSpeed(task);
    return 0;
}

int KelPlayerTaskSetPlayBackMode(KEL_TASK task, int mode)
{
    KEL_PLAYER_TEST_CALL("TaskSetPlayBackMode", std::to_string(mode));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    if (mode != 1 && mode != -1)
        return KelMediaError::BadParameter;
    // A player that cannot go backward refuses for the task before anything changes: the
    // shared clock and every player keep their direction.
    const std::vector<PlayerImpl*> players = t->Players();
    for (PlayerImpl* p : players)
        if (mode == -1 && !p->CanPlayBackward())
            return KelMediaError::NotSupported;
    t->SharedClock().SetDirection(mode);
    // One player's failure does not stop the loop. The others still get the new mode, and the
    // first error is what the caller sees.
    int rc = 0;
    for (PlayerImpl* p : players) {
        const int r = p->SetMode(mode);
        if (r && !rc)
            rc = r;
    }
    return rc;
}

namespace kelplayertest {
namespace {
// Everything here is guarded by mutex. Logging, fail and hold also decide g_active, so
// UpdateActive must follow each change to them.
struct State
{
    std::mutex mutex;
    std::condition_variable cv;
    bool logging = false;
    QStringList calls;
    // Codes waiting for each call name, used in the order they were added. An entry is erased with
    // its last code, so one that is found has at least one.
    std::map<std::string, std::deque<int>> fail;
    std::set<std::string> hold;
    // The number of threads waiting in a hold now, over all names.
    int held = 0;
};
State& S()
{
    static State s;
    return s;
}
// Needs the caller to hold s.mutex. Left out after a change, it would leave the gate shut on a new
// hold, or open with nothing left to do.
void UpdateActive(State& s)
{
    g_active = s.logging || !s.fail.empty() || !s.hold.empty();
}
} // namespace

// A null list gives an empty string; the URIs of two files are joined by one space.
std::string UrisOf(const CKelFileDescList* list)
{
    std::string out;
    for (int i = 0; list && i < list->GetCount(); ++i)
        out += (i ? " " : "") + list->GetAt(i)->GetUri().ToByteArray().toStdString();
    return out;
}

void Pause(const char* name)
{
    // Tested here because this function is called directly and not through the macro, which tests
    // it for Enter.
    if (!g_active.load(std::memory_order_relaxed))
        return;
    State& s = S();
    std::unique_lock<std::mutex> l(s.mutex);
    if (s.hold.count(name)) {
        ++s.held;
        s.cv.notify_all();
        // The wait gives the mutex back, so other calls can still be logged and Hold can take the
        // name out of the set.
        s.cv.wait(l, [&] { return !s.hold.count(name); });
        --s.held;
    }
}

// Log first, then hold, then failure. A held call can therefore already be seen in the log, and a
// failure queued while it is held still applies when it is let go.
bool Enter(const char* name, const std::string& arg, int* code)
{
    State& s = S();
    std::unique_lock<std::mutex> l(s.mutex);
    // An entry is the name alone, or name and argument as in "SeekTime 5000".
    if (s.logging)
        s.calls << (arg.empty() ? QString::fromLatin1(name) : QStringLiteral("%1 %2").arg(QLatin1String(name), QString::fromStdString(arg)));
    if (s.hold.count(name)) {
        ++s.held;
        s.cv.notify_all();
        s.cv.wait(l, [&] { return !s.hold.count(name); });
        --s.held;
    }
    const auto it = s.fail.find(name);
    if (it == s.fail.end())
        return false;
    *code = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        s.fail.erase(it);
    // Using up the last code may leave nothing to do, and the gate then shuts.
    UpdateActive(s);
    return true;
}
} // namespace kelplayertest

namespace KelPlayerTest {

void FinishTeardowns()
{
    kelmedia::FinishPlayerTeardowns();
}

void StartLog()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.calls.clear();
    s.logging = true;
    kelplayertest::UpdateActive(s);
}

// The calls logged so far stay readable through Calls until StartLog or Reset clears them.
void StopLog()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.logging = false;
    kelplayertest::UpdateActive(s);
}

QStringList Calls()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.calls;
}

// The name is the one given to the macro, such as "TaskPause". Two codes for one name fail its
// next two calls in that order. Code 0 counts as well: the call then reports success without doing
// its work.
void FailNext(const char* call, int code)
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.fail[call].push_back(code);
    kelplayertest::UpdateActive(s);
}

void Hold(const char* call, bool hold)
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (hold)
        s.hold.insert(call);
    else
        s.hold.erase(call);
    kelplayertest::UpdateActive(s);
    // Woken threads test their own name again, so those held under other names go back to waiting.
    s.cv.notify_all();
}

// Lets a test wait until a call has really arrived at its hold before it goes on.
int Held()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.held;
}

// Also lets go of every held thread and of the play clocks, so nothing of one test blocks the
// next.
void Reset()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.logging = false;
    s.calls.clear();
    s.fail.clear();
    s.hold.clear();
    kelplayertest::UpdateActive(s);
    s.cv.notify_all();
    HoldPlayClocks(false);
}

void HoldClock(bool held)
{
    HoldPlayClocks(held);
}

void AdvanceClock(int ms)
{
    // Zero and negative steps are ignored, so the clocks are never moved backward from here.
    if (ms > 0)
        AdvancePlayClocks(ms);
}

int Notify(KEL_PLAYER player, unsigned code, const char* url, const CKelFileDesc* desc)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // The notice is delivered on another thread than the caller's, under the callback lock. The
    // caller must not hold m_cbMutex: the new thread could not take it and the join below would
    // wait forever.
    std::thread t([&] {
        std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
        CKelMsg msg(0, const_cast<CKelFileDesc*>(desc));
        msg.SetUrl(CKelUrl(url ? url : ""));
        for (const auto& cb : p->m_callbacks)
            cb.second(cb.first, code, p, nullptr, &msg);
    });
    // Waiting here keeps url, desc and the captured locals valid for as long as the callbacks use
    // them.
    t.join();
    return 0;
}

int LiveFramePackets()
{
    return kelmedia::g_liveFramePackets.load();
}

int NotifyDraw(KEL_PLAYER player, unsigned code)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::thread t([&] {
        std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
        // The slot may be empty; the call then delivers nothing and still returns 0.
        if (p->m_draw.second)
            p->m_draw.second(p->m_draw.first, code, p, nullptr, nullptr);
    });
    t.join();
    return 0;
}

} // namespace KelPlayerTest
