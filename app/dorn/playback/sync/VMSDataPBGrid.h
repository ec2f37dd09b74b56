#pragma once

#include "EventSearchItem.h"

#include <KelBase/CKelTime.h>
#include <KelBase/CKelTimeout.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataPanelGrid.h>

#include <QList>

#include <memory>

// The record of one playback window: the cell record of its channel plus what the
// synchronised-playback manager keeps of its player.
//
// Play states: 0 no player, 1 playing, 2 paused, 4 single-frame stepping (3 is never produced).
class VMSDataPBGrid : public IVMSDataPanelGrid
{
public:
    VMSDataPBGrid();
    ~VMSDataPBGrid();
    VMSDataPBGrid(const VMSDataPBGrid&) = delete;
    VMSDataPBGrid& operator=(const VMSDataPBGrid&) = delete;

    // Back to a window without player: ids, play fields, clip marks, files and events go; the
    // zoom flag, the open time-out and the stall counters stay.
    void Clear();
    // Copies the play fields, files and events of source (modes 1 and 3; false otherwise).
    bool Copy(const VMSDataPBGrid* source, int mode);

    int GetPlayState() const { return m_playState; }
    void SetPlayState(int state) { m_playState = state; }
    int GetLocalFlag() const { return m_local; }
    void SetLocalFlag(int local) { m_local = local; }
    const CKelFileDesc& GetCurrentFile() const { return m_current; }
    void SetCurrentFile(const CKelFileDesc& file) { m_current = file; }
    void* GetPlayer() const { return m_player; }
    void SetPlayer(void* player) { m_player = player; }
    int GetDirection() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }
    int GetSpeedLevel() const { return m_speed; }
    void SetSpeedLevel(int level) { m_speed = level; }
    int GetClipFlag() const { return m_clipOpen; }
    void SetClipFlag(int open) { m_clipOpen = open; }
    CKelTime* GetClipStart() { return &m_clipStart; }
    CKelTime* GetClipEnd() { return &m_clipEnd; }
    void SetClipStart(const CKelTime& t) { m_clipStart = t; }
    void SetClipEnd(const CKelTime& t) { m_clipEnd = t; }
    // The record owns the list from here on (null deletes the one it had).
    void SetFileList(CKelFileDescList* files) { m_files.reset(files); }
    CKelFileDescList* GetFileList() const { return m_files.get(); }
    int GetFileCount() const { return m_files ? m_files->GetCount() : 0; }
    // The record owns the items.
    void SetEventItems(QList<EventSearchItem*>* items);
    QList<EventSearchItem*>* GetEventItems() const { return m_events; }
    int GetZoom() const { return m_zoom; }
    void SetZoom(int zoom) { m_zoom = uint8_t(zoom); }
    CKelTimeout& GetTimeout() { return m_timeout; }
    int GetLastPosition() const { return m_lastPos; }
    void SetLastPosition(int pos) { m_lastPos = pos; }
    int GetStallTicks() const { return m_stallTicks; }
    void SetStallTicks(int ticks) { m_stallTicks = ticks; }
    void CurPosTickSelfIncrease();
    int GetTalkStatus() const { return m_talk; }
    void SetTalkStatus(int status) { m_talk = status; }

private:
    void DeleteEvents();

    int m_playState = 0;
    int m_local = 0;
    CKelFileDesc m_current;
    void* m_player = nullptr;
    int m_direction = 1;
    int m_speed = 0;
    int m_clipOpen = 0;
    CKelTime m_clipStart, m_clipEnd;
    std::unique_ptr<CKelFileDescList> m_files;
    QList<EventSearchItem*>* m_events = nullptr;
    uint8_t m_zoom = 0;
    CKelTimeout m_timeout{0};
    int m_lastPos = 0, m_stallTicks = 0;
    int m_talk = 0;
};
