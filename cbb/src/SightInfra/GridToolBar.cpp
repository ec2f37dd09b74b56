#include <SightInfra/GridToolBar.h>
#include <SightInfra/VideoPanel.h>

namespace INFRA {

GridToolBar::GridToolBar(QWidget* parent) : QWidget(parent) {}

GridToolBar::~GridToolBar() = default;

VideoPanelGrid* GridToolBar::GetAttached() const
{
    return m_attached.data();
}

void GridToolBar::Refresh()
{
    VideoPanelGrid* cell = m_attached.data();
    if (!cell)
        return;
    // The polls of the cell before end first: a stop right after its start would leave the new
    // cell without them.
    StopWhiteLightPoll();
    StopAlarmOutPoll();
    UpdateStreamInfo(cell);
    QuerySmartLight(cell);
    QueryTalkChannel(cell);
    QueryStitching(cell);
    QueryWhiteLight(cell);
    StartAlarmOutPoll(cell);
    QueryAlarmOut(cell);
    UpdateFisheye(cell);
    UpdateInstantPlayback(cell);
    QueryListen(cell);
    QueryPermission(cell);
}

void GridToolBar::Attach(VideoPanelGrid* cell)
{
    m_attached = cell;
    if (!cell)
        return;
    if (parentWidget() != cell)
        setParent(cell);
    FitToCell();
    show();
    raise();
}

void GridToolBar::Detach()
{
    StopWhiteLightPoll();
    StopAlarmOutPoll();
    m_attached = nullptr;
    hide();
    if (parentWidget())
        setParent(nullptr);
}

void GridToolBar::FitToCell()
{
    if (QWidget* cell = parentWidget())
        setGeometry(0, 0, cell->width(), StripHeight);
}

} // namespace INFRA
