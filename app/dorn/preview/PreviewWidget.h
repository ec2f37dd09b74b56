#pragma once

// The embeddable live panel with the saved-views tab and the per-cell actions of its own panel
// grid control (close, audio, snapshot, restart).

#include "preview/GroupPanelWidget.h"

#include <memory>

class IVMSData;
class PanelGridControl;
class PanelView;

class PreviewWidget : public GroupPanelWidget
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);
    PreviewWidget(int pageId, QWidget* parent = nullptr);
    ~PreviewWidget() override;

    PanelGridControl* GetGridControl() const { return m_gridControl.get(); }
    PanelView* ViewTree() const { return m_viewTree; }

public slots:
    void OnPlayView(IVMSData* data);
    void OnPlayView() {}
    // The current cell: close (after SignalCloseWnd), audio, snapshot.
    void CloseCurrent();
    void CloseAll();
    void SetAudio(bool on);
    void Snapshot();
    // A playing cell opens its stream again.
    void RestartGrid(INFRA::VideoGrid* cell);

signals:
    void SignalPlayView(IVMSData* data);

private:
    void AddViews();
    PanelView* m_viewTree = nullptr;
    std::unique_ptr<PanelGridControl> m_gridControl;
};
