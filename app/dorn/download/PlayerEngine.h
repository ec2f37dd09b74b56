#pragma once

#include <KelBase/IKelCallback.h>
#include <KelCore/KelMedia.h>

class CKelFileDescList;
class CKelString;
class CKelTime;

// The media-engine calls of the clip player, one virtual each, so that tests can drive the
// player with a fake clock and fake state words. The default forwards to KelCore.
class PlayerEngine
{
public:
    virtual ~PlayerEngine();

    virtual int TaskCreate(KEL_TASK* task, int players);
    virtual int TaskDelete(KEL_TASK task);
    virtual int TaskGetSpeed(KEL_TASK task);
    virtual int TaskSetSpeed(KEL_TASK task, int speed);

    virtual int Create(KEL_PLAYER* player, void* window, KEL_TASK task);
    virtual int AttachStream(KEL_PLAYER player, void* context, KelCallbackFn fn);
    virtual int DetachStream(KEL_PLAYER player, void* context, KelCallbackFn fn);
    virtual int OpenFile(KEL_PLAYER player, const CKelFileDescList* list);
    virtual int SetKey(KEL_PLAYER player, const char* k1, const char* k2, const char* k3);
    virtual int Start(KEL_PLAYER player);
    virtual int Stop(KEL_PLAYER player);
    virtual int Close(KEL_PLAYER player);
    virtual int Delete(KEL_PLAYER player);
    virtual int SeekTime(KEL_PLAYER player, const CKelTime& time);
    virtual int Pause(KEL_PLAYER player);
    virtual int Resume(KEL_PLAYER player);
    virtual int GetState(KEL_PLAYER player, unsigned* state);
    virtual int GetPlaybackTime(KEL_PLAYER player, CKelTime* time);
    virtual int Refresh(KEL_PLAYER player, void* window, int flags);
    virtual int Listen(KEL_PLAYER player, int on);
    virtual int SetVolume(KEL_PLAYER player, int volume);
    virtual int Snapshot(KEL_PLAYER player, int flags, const char* target, CKelString* saved, int format);

    // The client's video options: the hardware-decoder choice, then display scale and overlay.
    virtual void ApplyHWDecoder(KEL_PLAYER player);
    virtual void ApplyDisplayOptions(KEL_PLAYER player);
};
