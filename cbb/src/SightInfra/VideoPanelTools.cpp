// The live cell tools of the video panel: the tool bar that follows the mouse from cell to cell,
// and the instant playback and stitching bars that cells carry.
#include <SightInfra/GridToolBar.h>
#include <SightInfra/VideoPanel.h>

#include <QEvent>
#include <QResizeEvent>

namespace INFRA {

void VideoGrid::SetInstantBar(QWidget* bar)
{
    if (m_instantBar == bar)
        return;
    m_instantBar = bar;
    if (bar && bar->parentWidget() != this)
        bar->setParent(this);
}

void VideoGrid::ShowInstantBar(bool show)
{
    QWidget* bar = m_instantBar.data();
    if (!bar)
        return;
    if (show) {
        const int h = qMax(1, bar->height());
        bar->setGeometry(1, height() - h - 1, qMax(0, width() - 2), h);
        bar->show();
        bar->raise();
    } else {
        bar->hide();
    }
}

int VideoGrid::SnapShotFisheyeView(const QString&, int)
{
    return m_fisheye ? 0 : -1;
}

void VideoGrid::ClearFisheyeView(bool, void*)
{
}

void VideoGrid::OnRefresh(bool restart)
{
    if (restart && GetGridData()) {
        m_view->SetStop(false);
        PlayLive(QByteArray(), nullptr, nullptr, true);
    }
    update();
}

void VideoGrid::resizeEvent(QResizeEvent* event)
{
    VideoPanelGrid::resizeEvent(event);
    if (m_instantBar && m_instantBar->isVisible())
        ShowInstantBar(true);
    for (GridToolBar* bar : findChildren<GridToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->FitToCell();
}

void VideoPanel::SetToolBar(GridToolBar* bar)
{
    if (m_toolBar == bar)
        return;
    if (m_toolBar)
        m_toolBar->Detach();
    m_toolBar = bar;
    for (VideoGrid* g : qAsConst(m_cells)) {
        if (g)
            g->installEventFilter(this);
    }
}

bool VideoPanel::eventFilter(QObject* watched, QEvent* event)
{
    GridToolBar* bar = m_toolBar.data();
    auto* cell = qobject_cast<VideoGrid*>(watched);
    if (bar && cell && cell->GetPanel() == this) {
        if (event->type() == QEvent::Enter && cell->GetGridData()) {
            if (bar->GetAttached() != cell) {
                bar->Attach(cell);
                bar->Refresh();
            } else if (!bar->isVisible()) {
                bar->show();
                bar->Refresh();
            }
        } else if (event->type() == QEvent::Hide && bar->GetAttached() == cell) {
            bar->Detach();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace INFRA
