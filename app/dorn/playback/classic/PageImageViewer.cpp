/*
 * Builds the picture page around a shell widget and runs its slide show. OnPlay() takes the
 * selected pictures into m_playList, and OnNextFrame() moves m_page on and queues one download for
 * each cell of that page. Results come back through SigFileDl to OnFileDownloadMessage(), which
 * fills the cell and notes the arrival time. The timer calls OnFrame(), which turns the page once
 * arrivals have gone quiet. OnCloseAll() ends the show and sets m_closed, after which the next and
 * previous commands are ignored until OnPlay().
 */
#include "PageImageViewer.h"

#include <PictureViewerCtrl.h>
#include <PictureViewerPanel.h>
#include <PicutreSearchResult.h>
#include <UxPagePlayback.h>
#include <UxRecordSearch.h>

#include <KelBase/CPacket.h>
#include <SightInfra/NotifierManager.h>

#include <QHBoxLayout>
#include <QTimer>

PageImageViewer::PageImageViewer(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageImageViewer"), {}, false)
{
    setObjectName(QStringLiteral("PageImageViewer"));
    m_shell = new UxPagePlayback(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_shell);
    m_shell->Init();
    m_shell->SetPanelBases(1, 1);
    UxRecordSearch* form = m_shell->GetSearchForm();
    form->SetSearchKind(2);
    connect(form, &UxRecordSearch::SigSearchFinished, this, &PageImageViewer::OnSearchPictureFinished);
    m_result = new PicutreSearchResult(this);
    connect(form, &UxRecordSearch::SigClearResult, m_result, &PicutreSearchResult::ClearResult);
    connect(m_shell, &UxPagePlayback::SigResultPop, m_result, &PicutreSearchResult::OnResultPop);
    connect(m_shell, &UxPagePlayback::SigResultCollaped, m_result, &PicutreSearchResult::OnResultCollapsed);
    connect(m_result, &PicutreSearchResult::SigChnChanged, this, &PageImageViewer::OnChnChanged);
    m_shell->SetResultWidget(m_result, ResultWidth);

    m_timer = new QTimer(this);
    m_timer->setInterval(FrameMs);
    connect(m_timer, &QTimer::timeout, this, &PageImageViewer::OnFrame);
    PictureViewerCtrl* bar = m_shell->GetControlBar();
    connect(bar, &PbControlPanel::SigPlay, this, &PageImageViewer::OnPlay);
    connect(bar, &PbControlPanel::SigPause, this, &PageImageViewer::OnPause);
    connect(bar, &PbControlPanel::SigNext, this, &PageImageViewer::OnNextPage);
    connect(bar, &PbControlPanel::SigPrevious, this, &PageImageViewer::OnPreviousPage);
    connect(bar, &PbControlPanel::SigClearScreen, this, &PageImageViewer::CloseAll);
    connect(bar, &PbControlPanel::SigFullScreen, this, &PageImageViewer::OnCtrlFullscreen);
    connect(bar, &PbControlPanel::SigDownList, m_shell, &UxPagePlayback::OnToggleResult);

    m_thread = std::make_unique<PicDownloadThread>(this);
    // Emitted on the download thread: queued to the UI thread.
    connect(this, &PageImageViewer::SigFileDl, this, &PageImageViewer::OnFileDownloadMessage);
}

// The download thread was given a pointer to this page, so it is emptied, stopped and destroyed
// here, before the page's members and bases go.
PageImageViewer::~PageImageViewer()
{
    m_thread->ClearPictures();
    m_thread->ThreadStop();
    m_thread.reset();
}

bool PageImageViewer::IsTimerRunning() const
{
    return m_timer->isActive();
}

// The signal carries an untyped pointer, which must point to a VMSMediaSearch because the cast
// cannot check it. Null is ignored.
void PageImageViewer::OnSearchPictureFinished(void* searcher)
{
    auto* s = static_cast<VMSMediaSearch*>(searcher);
    if (!s)
        return;
    m_result->SetSearchResult(s->GetRequest(), s->GetResults());
    m_shell->ExpandResult();
}

void PageImageViewer::OnPlay()
{
    // After a pause the play list and the page are kept, and the show goes on with the page that
    // follows. Otherwise the selection is read anew, and an empty one closes the panel.
    if (!m_paused) {
        m_playList.clear();
        m_result->GetSelectedPictures(m_playList);
        if (m_playList.empty()) {
            OnCloseAll(true);
            return;
        }
        // OnNextFrame() turns a negative page into page 0.
        m_page = -1;
    }
    m_timer->start();
    m_thread->ThreadStart();
    OnNextFrame(true);
    // Cleared after the page is queued, so the timer waits for a picture of this page before it
    // turns to the next.
    m_arrived = false;
    m_paused = false;
    m_closed = false;
}

void PageImageViewer::OnPause()
{
    m_timer->stop();
    m_paused = true;
}

void PageImageViewer::OnNextPage()
{
    if (m_closed)
        return;
    m_timer->stop();
    ShowCtrlStopped();
    m_thread->ClearPictures();
    OnNextFrame(true);
}

void PageImageViewer::OnPreviousPage()
{
    if (m_closed)
        return;
    m_timer->stop();
    ShowCtrlStopped();
    // OnNextFrame() adds one again, so page 3 goes to 1 and then 2. Page 0 becomes -2, which
    // restarts at page 0.
    m_page -= 2;
    m_thread->ClearPictures();
    OnNextFrame(true);
}

void PageImageViewer::OnFrame()
{
    OnNextFrame(false);
}

// A manual call turns the page at once. A timer call first checks for the end of the list, then
// needs an arrival followed by 2 s without another.
void PageImageViewer::OnNextFrame(bool bManual)
{
    const int cells = m_shell->GetVideoPanel()->GetGridLayout().GetGridCount();
    const int count = int(m_playList.size());
    m_paused = false;
    if (!bManual) {
        if (cells * m_page >= count) {
            OnCloseAll(false);
            return;
        }
        if (!m_arrived || m_lastArrival.elapsed() < QuietMs)
            return;
        m_arrived = false;
    }
    m_page = m_page < 0 ? 0 : m_page + 1;
    if (m_page * cells > count) {
        OnCloseAll(false);
        return;
    }
    // What the page before still waits for is not shown any more.
    m_thread->LeavePage();
    // With 4 cells and 6 pictures, page 1 covers entries 4 to 7 and stops at 6, so the last page
    // may fill only some of its cells.
    for (int i = 0; i < cells; ++i) {
        const int p = m_page * cells + i;
        if (p >= count)
            break;
        const PictureFileDesc& entry = m_playList[size_t(p)];
        m_result->MarkCurrentRow(entry.row);
        m_result->update();
        EnqueuePicture(i, entry);
    }
}

void PageImageViewer::EnqueuePicture(int cell, const PictureFileDesc& record)
{
    PictureDownloadItem item;
    item.cell = cell;
    item.desc = record;
    m_thread->PushPicture(item);
    if (PicturePanelGrid* grid = m_shell->GetVideoPanel()->PictureGrid(cell)) {
        grid->update();
        grid->SetLoading(true);
    } else if (auto* made = qobject_cast<PicturePanelGrid*>(m_shell->GetVideoPanel()->GetIndexGrid(cell, true))) {
        made->SetLoading(true);
    }
}

// The message carries one reference to the packet, which is given back on each path, also when the
// cell is gone. A null packet is allowed, for instance beside an error state.
void PageImageViewer::OnFileDownloadMessage(int state, int grid, QString, void* data)
{
    auto* packet = static_cast<CPacket*>(data);
    PicturePanelGrid* cell = grid < m_shell->GetVideoPanel()->GetGridLayout().GetGridCount() ? m_shell->GetVideoPanel()->PictureGrid(grid) : nullptr;
    if (!cell) {
        if (packet)
            packet->Release();
        return;
    }
    cell->SetPacket(packet);
    if (packet)
        packet->Release();
    if (state != 0) {
        cell->SetErrorCode(state);
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), DownloadErrorText(state), 1, QStringLiteral("#"));
    } else {
        cell->SetLoading(false);
        cell->SetErrorCode(0);
    }
    cell->DecodePacket();
    cell->RefreshLoading();
    // A failed download counts as an arrival too, so one bad picture does not stall the show. With
    // arrivals at 0 s and 1.5 s, the page turns at the first timer test from 3.5 s on.
    m_lastArrival.start();
    m_arrived = true;
    // A download may still report after the show was closed; the panel is then closed again so
    // that its picture does not stay.
    if (m_closed)
        m_shell->GetVideoPanel()->ClosePanel();
}

QString PageImageViewer::DownloadErrorText(int code)
{
    switch (code) {
    case -46:
        return tr("K8687_ShareNoPeriod");
    case -45:
        return tr("K8686_ShareNoPermission");
    case -2:
        return tr("K8689_ConnectTimeout");
    default:
        return tr("K3522_MsgDownloadFileErr");
    }
}

// At the natural end of the list bClosePanel is false, which leaves the last pictures on the
// screen. User commands, a channel change and an empty selection pass true.
void PageImageViewer::OnCloseAll(bool bClosePanel)
{
    m_timer->stop();
    m_thread->ClearPictures();
    m_thread->ThreadStop();
    if (bClosePanel)
        m_shell->GetVideoPanel()->ClosePanel();
    ShowCtrlStopped();
    m_result->MarkCurrentRow(-1);
    m_paused = false;
    m_closed = true;
    m_page = 0;
}

void PageImageViewer::ShowCtrlStopped()
{
    PictureViewerCtrl* bar = m_shell->GetControlBar();
    bar->SetCtrlState(PbControlPanel::Playing, false);
    bar->SetCtrlState(PbControlPanel::Stopped, true);
}

void PageImageViewer::SetCellPicture(int cell, const PictureFileDesc& record)
{
    if (PicturePanelGrid* grid = m_shell->GetVideoPanel()->PictureGrid(cell))
        grid->SetPictureInfo(record.GetUri().ToQString(), record.localPath);
}

void PageImageViewer::OnCtrlFullscreen()
{
    m_shell->GetVideoPanel()->FullScreen();
}

// Whatever the new group or channel is, the running show belongs to the old selection and ends.
void PageImageViewer::OnChnChanged(int, int)
{
    OnCloseAll(true);
}
