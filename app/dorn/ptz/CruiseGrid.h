#pragma once

#include <KelBase/CKelTimeout.h>

#include <QObject>

#include <deque>

class ICruiseOwner;
class IVMSDataCruiseChan;

namespace INFRA {
class VideoGrid;
}

// The runner of one cruise window: its channel queue (the front plays next, the playing channel
// sits at the back; one reference each), its cell and the time it may switch next.
class CruiseGrid : public QObject
{
public:
    using Queue = std::deque<IVMSDataCruiseChan*>;

    CruiseGrid();
    ~CruiseGrid() override;

    void SetGrid(INFRA::VideoGrid* grid) { m_grid = grid; }
    INFRA::VideoGrid* GetGrid() const { return m_grid; }
    void SetOwner(ICruiseOwner* owner) { m_owner = owner; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    void SetPlaying(bool playing) { m_playing = playing; }
    bool IsPlaying() const { return m_playing; }
    void SetShowLogo(bool show) { m_showLogo = show; }
    Queue& GetQueue() { return m_queue; }
    // Takes one reference and appends; null is ignored.
    void Enqueue(IVMSDataCruiseChan* chan);

    // Closes what the window plays through the owner (nothing without an owner).
    void CloseCurrent();
    // Switches the window to the front channel when its dwell is over (or at once with force, or
    // when the cell failed and ignoreFailed is set). An empty queue only closes the window.
    void Advance(Queue& queue, bool force, bool ignoreFailed);
    // Plays one channel in the window; false when it cannot be played (no cell, no URL, its
    // device gone).
    bool CruizeNew(IVMSDataCruiseChan* chan);

private:
    Queue m_queue;
    INFRA::VideoGrid* m_grid = nullptr;
    CKelTimeout m_timeout;
    bool m_active = false;
    bool m_playing = false;
    ICruiseOwner* m_owner = nullptr;
    bool m_showLogo = false;
};
