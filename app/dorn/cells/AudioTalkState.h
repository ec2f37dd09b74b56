#pragma once

#include "core/TalkChannelRef.h"

// The one cell that listens and the one cell that talks, process-wide: listening and talk are
// exclusive across all cells. Touched only from the UI thread.
class AudioTalkState
{
public:
    enum Slot { listenSlot = 0, talkSlot = 1 };
    // Kinds: 1 listening, 2 talk with the channel, 3 talk with the device.
    enum Kind { KindListen = 1, KindTalkChannel = 2, KindTalkDevice = 3 };

    static AudioTalkState* Instance();

    void SetSlot(int slot, int kind, const TalkChannelRef& ref);
    void ClearSlot(int slot);
    // Copies kind and reference out: 0, or -1 when the slot is not in use.
    int GetSlot(int slot, int* kind, TalkChannelRef* ref) const;
    bool IsInUse(int slot) const;

private:
    AudioTalkState() = default;
    struct Entry
    {
        bool inUse = false;
        int kind = 0;
        TalkChannelRef ref;
    };
    Entry m_slots[2];
};
