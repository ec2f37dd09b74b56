#pragma once

// The PTZ side panel of the live page: steers the camera of the bound live window (directions,
// zoom, focus, iris at speed 1..8), lists its presets, tours, line scans and patterns, and runs
// the auxiliary functions. Everything here is for the UI thread unless a comment says otherwise.

#include <QWidget>

class IVMSDataPRE;
class IVMSDataDEV;

namespace INFRA {
class VideoGrid;
}

class PTZWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PTZWidget(QWidget* parent = nullptr);
    ~PTZWidget() override;

    // Forgets what the panel last started on that channel (tour, scan, patrol).
    void RemoveChannelState(int channelId);
    void SetPtzEnabled(bool enable);
    // Enables the panel and binds it again to the bound view and window.
    void Reload(bool enable);
    void UpdateAdvanceFunc(bool show);
    void SetAdvanceFuncVisible(bool visible);
    // Index of the bound window in its view; -1 when unbound.
    int GetGridIndex() const;

public slots:
    // Binds the panel to window index of view (the live page's preview data), played by grid,
    // on device dev (read only; the panel keeps a copy).
    void OnSelectGridViewChanged(IVMSDataPRE* view, int index, INFRA::VideoGrid* grid, IVMSDataDEV* dev);

private:
    int m_windowIndex = -1;
};
