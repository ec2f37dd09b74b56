#pragma once

// The tool bar that a video panel moves from cell to cell: the panel attaches it to the cell under
// the mouse (it becomes a child of that cell, along its top edge), runs Refresh, and detaches it
// when the cell closes. The thirteen hooks, in their order: UpdateStreamInfo, QuerySmartLight,
// QueryTalkChannel, QueryStitching, QueryWhiteLight, StopWhiteLightPoll, StartAlarmOutPoll,
// StopAlarmOutPoll, QueryAlarmOut, UpdateFisheye, UpdateInstantPlayback, QueryListen,
// QueryPermission. Refresh first stops the polls (of the cell before), then calls the other
// eleven in that order for the attached cell; Detach stops the polls. A subclass gives them
// their work.

#include <QPointer>
#include <QWidget>

namespace INFRA {

class VideoPanelGrid;

class GridToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit GridToolBar(QWidget* parent = nullptr);
    ~GridToolBar() override;

    // Height of the strip the panel gives the tool bar in a cell.
    static constexpr int StripHeight = 30;

    // The hooks for the attached cell; nothing when none is attached.
    virtual void Refresh();
    // Becomes a child of cell, along its top edge, and shows itself.
    virtual void Attach(VideoPanelGrid* cell);
    // Hidden and without a cell (the last state stays drawn).
    virtual void Detach();
    VideoPanelGrid* GetAttached() const;

    virtual void UpdateStreamInfo(VideoPanelGrid*) {}
    virtual void QuerySmartLight(VideoPanelGrid*) {}
    virtual void QueryTalkChannel(VideoPanelGrid*) {}
    virtual void QueryStitching(VideoPanelGrid*) {}
    virtual void QueryWhiteLight(VideoPanelGrid*) {}
    virtual void StopWhiteLightPoll() {}
    virtual void StartAlarmOutPoll(VideoPanelGrid*) {}
    virtual void StopAlarmOutPoll() {}
    virtual void QueryAlarmOut(VideoPanelGrid*) {}
    virtual void UpdateFisheye(VideoPanelGrid*) {}
    virtual void UpdateInstantPlayback(VideoPanelGrid*) {}
    virtual void QueryListen(VideoPanelGrid*) {}
    virtual void QueryPermission(VideoPanelGrid*) {}

    // Places the tool bar along the top edge of its cell (the panel calls it on resizes).
    void FitToCell();

private:
    QPointer<VideoPanelGrid> m_attached;
};

} // namespace INFRA
