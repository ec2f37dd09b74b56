/*
 * Adds a saved-views tab and cell actions to the group panel, with the actions routed through a
 * PanelGridControl that the widget owns. Both constructors end in AddViews, which creates that
 * control before any slot can use it. A double-click in the view tree leaves as SignalPlayView, so
 * opening the cells is left to the receiver.
 */
#include "preview/PreviewWidget.h"

#include "preview/PagePreviewForm.h"
#include "preview/PanelGridControl.h"
#include "preview/PanelView.h"

#include <SightCore/IVMSData.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QCoreApplication>

PreviewWidget::PreviewWidget(QWidget* parent) : GroupPanelWidget(parent)
{
    AddViews();
}

PreviewWidget::PreviewWidget(int pageId, QWidget* parent) : GroupPanelWidget(pageId, parent)
{
    AddViews();
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::AddViews()
{
    m_gridControl = std::make_unique<PanelGridControl>();
    m_viewTree = new PanelView(nullptr);
    m_ui->wLeftCtrlBox->AddTab(QString(), QCoreApplication::translate("GroupPanelWidget", "K0834_ViewManager"))->AddClient(m_viewTree);
    // qOverload is needed because OnPlayView also has an empty version without arguments.
    connect(m_viewTree, qOverload<IVMSData*>(&PanelView::on_treeViewView_doubleClicked), this,
            qOverload<IVMSData*>(&PreviewWidget::OnPlayView));
}

void PreviewWidget::OnPlayView(IVMSData* data)
{
    // The embedder opens the view's cells.
    emit SignalPlayView(data);
}

void PreviewWidget::CloseCurrent()
{
    // Emitted before CloseGrid, so a directly connected receiver still finds the cell open.
    emit SignalCloseWnd();
    if (INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid())
        m_gridControl->CloseGrid(cell, true);
}

void PreviewWidget::CloseAll()
{
    emit SignalCloseAllWnd();
    for (int i = 0; i < m_panel->GridCount(); ++i)
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false))
            m_gridControl->CloseGrid(cell, true);
}

void PreviewWidget::SetAudio(bool on)
{
    m_gridControl->SetListen(m_panel->GetCurrentVideoGrid(), on);
}

void PreviewWidget::Snapshot()
{
    m_gridControl->SnapshotWithMessage(m_panel->GetCurrentVideoGrid());
}

void PreviewWidget::RestartGrid(INFRA::VideoGrid* cell)
{
    // A null or idle cell is left alone, so a restart never starts a stopped cell.
    if (!cell || !cell->IsPlaying())
        return;
    cell->StopPlay(false);
    cell->OnRefresh(true);
}
