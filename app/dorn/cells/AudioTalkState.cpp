/*
 * Keeps a two-entry table in one static object; a write replaces whatever the slot held, and slot
 * numbers other than 0 and 1 are ignored.
 */
#include "AudioTalkState.h"

AudioTalkState* AudioTalkState::Instance()
{
    static AudioTalkState state;
    return &state;
}

void AudioTalkState::SetSlot(int slot, int kind, const TalkChannelRef& ref)
{
    if (slot < 0 || slot > 1)
        return;
    m_slots[slot].inUse = true;
    m_slots[slot].kind = kind;
    m_slots[slot].ref = ref;
}

void AudioTalkState::ClearSlot(int slot)
{
    if (slot >= 0 && slot <= 1)
        m_slots[slot] = Entry();
}

// On -1 the out parameters stay untouched; either may be null when the caller needs only the
// other.
int AudioTalkState::GetSlot(int slot, int* kind, TalkChannelRef* ref) const
{
    if (slot < 0 || slot > 1 || !m_slots[slot].inUse)
        return -1;
    if (kind)
        *kind = m_slots[slot].kind;
    if (ref)
        *ref = m_slots[slot].ref;
    return 0;
}

bool AudioTalkState::IsInUse(int slot) const
{
    return slot >= 0 && slot <= 1 && m_slots[slot].inUse;
}
