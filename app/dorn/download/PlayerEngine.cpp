/*
 * Passes the player's calls on to the KelCore functions with their result codes unchanged, and
 * turns the client's video options into engine settings. The object holds no handles of its own:
 * the caller creates task and player, and passes them in again with each call.
 */
#include "PlayerEngine.h"

#include "MediaOptions.h"

#include <KelBase/CKelTime.h>
#include <KelCore/KelPlayer.h>

PlayerEngine::~PlayerEngine() = default;

int PlayerEngine::TaskCreate(KEL_TASK* task, int players) { return KelPlayerTaskCreate(task, players); }
int PlayerEngine::TaskDelete(KEL_TASK task) { return KelPlayerTaskDelete(task); }
int PlayerEngine::TaskGetSpeed(KEL_TASK task) { return KelPlayerTaskGetSpeed(task); }
int PlayerEngine::TaskSetSpeed(KEL_TASK task, int speed) { return KelPlayerTaskSetSpeed(task, speed); }

int PlayerEngine::Create(KEL_PLAYER* player, void* window, KEL_TASK task) { return KelPlayerCreate(player, window, task); }
int PlayerEngine::AttachStream(KEL_PLAYER p, void* c, KelCallbackFn fn) { return KelPlayerAttachStream(p, c, fn); }
int PlayerEngine::DetachStream(KEL_PLAYER p, void* c, KelCallbackFn fn) { return KelPlayerDetachStream(p, c, fn); }
int PlayerEngine::OpenFile(KEL_PLAYER p, const CKelFileDescList* list) { return KelPlayerOpenFile(p, list); }
int PlayerEngine::SetKey(KEL_PLAYER p, const char* a, const char* b, const char* c) { return KelPlayerSetKey(p, a, b, c); }
int PlayerEngine::Start(KEL_PLAYER p) { return KelPlayerStart(p); }
int PlayerEngine::Stop(KEL_PLAYER p) { return KelPlayerStop(p); }
int PlayerEngine::Close(KEL_PLAYER p) { return KelPlayerClose(p); }
int PlayerEngine::Delete(KEL_PLAYER p) { return KelPlayerDelete(p); }
int PlayerEngine::SeekTime(KEL_PLAYER p, const CKelTime& t) { return KelPlayerSeekTime(p, t); }
int PlayerEngine::Pause(KEL_PLAYER p) { return KelPlayerPause(p); }
int PlayerEngine::Resume(KEL_PLAYER p) { return KelPlayerResume(p); }
int PlayerEngine::GetState(KEL_PLAYER p, unsigned* s) { return KelPlayerGetState(p, s); }
int PlayerEngine::GetPlaybackTime(KEL_PLAYER p, CKelTime* t) { return KelPlayerGetPlaybackTime(p, t); }
int PlayerEngine::Refresh(KEL_PLAYER p, void* w, int flags) { return KelPlayerRefresh(p, w, flags); }
int PlayerEngine::Listen(KEL_PLAYER p, int on) { return KelPlayerListen(p, on); }
int PlayerEngine::SetVolume(KEL_PLAYER p, int v) { return KelPlayerSetVolume(p, v); }
int PlayerEngine::Snapshot(KEL_PLAYER p, int flags, const char* target, CKelString* saved, int format)
{
    return KelPlayerSnapshot(p, flags, target, saved, format);
}

void PlayerEngine::ApplyHWDecoder(KEL_PLAYER p)
{
    // Read anew at each call, so a changed choice counts from the next time Play opens the files.
    KelPlayerEnableHWDecoder(p, MediaHelper::GetVideoOptions().hwDecoder);
}

// PlayerWidget calls this after Start and again when the video settings change, so it also has to
// work on a running player.
void PlayerEngine::ApplyDisplayOptions(KEL_PLAYER p)
{
    // Taken once, so scale and overlay come from the same reading.
    const MediaHelper::VideoOptions o = MediaHelper::GetVideoOptions();
    // Both are outputs of DisplayScaleOf and have no starting value, so that call must stay ahead
    // of KelPlayerSetDisplayScale.
    int mode;
    float ratio;
    MediaHelper::DisplayScaleOf(o.displayScale, &mode, &ratio);
    KelPlayerSetDisplayScale(p, mode, ratio);
    KelPlayerEnableShowSmart(p, o.showSmart);
}
