/*
 * The code resets, copies and frees the state of one playback window. The file list sits in a
 * unique_ptr, while the event list and its items are raw pointers that DeleteEvents frees. The
 * player is only stored here and set to null, never freed.
 */
#include "VMSDataPBGrid.h"

#include <KelBase/KelBase.h>

VMSDataPBGrid::VMSDataPBGrid() = default;

VMSDataPBGrid::~VMSDataPBGrid()
{
    Clear();
}

void VMSDataPBGrid::Clear()
{
    SetChanID(-1);
    SetGroupID(0);
    SetDevID(0);
    m_playState = 0;
    m_local = 0;
    m_current.SetUri(CKelString());
    m_player = nullptr;
    m_direction = 1;
    m_speed = 0;
    m_clipOpen = 0;
    m_clipStart.Empty();
    m_clipEnd.Empty();
    m_files.reset();
    DeleteEvents();
}

void VMSDataPBGrid::DeleteEvents()
{
    if (!m_events)
        return;
    qDeleteAll(*m_events);
    delete m_events;
    m_events = nullptr;
}

void VMSDataPBGrid::SetEventItems(QList<EventSearchItem*>* items)
{
    // Setting the list already held must not reach DeleteEvents, or m_events would point to freed
    // memory.
    if (items == m_events)
        return;
    DeleteEvents();
    m_events = items;
}

bool VMSDataPBGrid::Copy(const VMSDataPBGrid* source, int mode)
{
    if (!source || (mode != 1 && mode != 3))
        return false;
    // Assigns the base part alone; the fields of this class follow one by one, as its own
    // assignment is deleted.
    static_cast<IVMSDataPanelGrid&>(*this) = static_cast<const IVMSDataPanelGrid&>(*source);
    m_playState = source->m_playState;
    m_direction = source->m_direction;
    m_local = source->m_local;
    m_speed = source->m_speed;
    m_current = source->m_current;
    m_player = source->m_player;
    m_clipOpen = source->m_clipOpen;
    m_clipStart = source->m_clipStart;
    m_clipEnd = source->m_clipEnd;
    if (source->m_files) {
        if (!m_files)
            m_files = std::make_unique<CKelFileDescList>(true);
        *m_files = *source->m_files;
    } else {
        m_files.reset();
    }
    DeleteEvents();
    if (source->m_events) {
        m_events = new QList<EventSearchItem*>;
        // Items are cloned, so that each record can free its own.
        for (const EventSearchItem* item : *source->m_events)
            if (item)
                m_events->append(new EventSearchItem(*item));
    }
    return true;
}

void VMSDataPBGrid::CurPosTickSelfIncrease()
{
    ++m_stallTicks;
    KelPrintf("---------->VMSDataPBGrid::CurPosTickSelfIncrease, m_curpostick:%d", m_stallTicks);
}
