// The live cell tools of the video panel: the tool bar that follows the mouse from cell to cell,
// and the instant playback and stitching bars that cells carry.
#include <SightInfra/GridToolBar.h>
#include <SightInfra/VideoPanel.h>
#include <SightInfra/VideoPlayerSeam.h>
#include <SightCore/VMSDataPanelGrid.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QFrame>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>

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

int VideoGrid::SnapShotFisheyeView(const QString& path, int format)
{
    if (!m_fisheye || path.isEmpty())
        return -1;
    // The dewarped views as the cell shows them, beside the whole picture the engine wrote.
    const QFileInfo info(path);
    const QString target = info.dir().filePath(info.completeBaseName() + QStringLiteral("_fisheye.") +
                                               (format == 1 ? QStringLiteral("bmp") : QStringLiteral("jpg")));
    const QImage views = m_view->grab().toImage();
    if (views.isNull() || !views.save(target, format == 1 ? "BMP" : "JPG"))
        return -1;
    return 0;
}

void VideoGrid::ClearFisheyeView(bool keep, void* player)
{
    // The views go back to the live player (or stay with the given one when kept).
    if (keep && player)
        m_delegate = player;
    else
        m_delegate = nullptr;
    m_view->update();
}

void VideoGrid::OnStopPlay(void* player)
{
    if (player && m_delegate == player)
        m_delegate = nullptr;
    if (player && m_zoomPlayer == player)
        m_zoomPlayer = nullptr;
    m_view->SetHaveVideo(false);
    m_view->update();
}

void VideoGrid::StartAlarm(int durationMs)
{
    if (!m_alarmFrame) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("alarmFrame"));
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->setStyleSheet(QStringLiteral("#alarmFrame{border:3px solid #ff2020;background:transparent;}"));
        m_alarmFrame = frame;
    }
    m_alarmFrame->setGeometry(rect());
    if (!m_alarmTimer) {
        m_alarmTimer = new QTimer(this);
        m_alarmTimer->setInterval(500);
        connect(m_alarmTimer, &QTimer::timeout, this, [this] {
            if (--m_alarmTicks <= 0) {
                StopAlarm();
                return;
            }
            m_alarmFrame->setVisible(!m_alarmFrame->isVisible());
        });
    }
    m_alarmTicks = qMax(1, durationMs / 500);
    m_alarmFrame->show();
    m_alarmFrame->raise();
    m_alarmTimer->start();
}

void VideoGrid::StopAlarm()
{
    delete m_alarmTimer;
    m_alarmTimer = nullptr;
    if (m_alarmFrame)
        m_alarmFrame->hide();
}

void VideoGrid::InitNameItem()
{
    if (m_nameItem)
        return;
    m_nameItem = new QLabel(this);
    m_nameItem->setObjectName(QStringLiteral("nameItem"));
    // Above the picture, but clicks and drags still reach the cell.
    m_nameItem->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameItem->setStyleSheet(QStringLiteral("#nameItem{color:#ffffff;background:rgba(0,0,0,120);padding:1px 4px;}"));
    UpdateNameItem();
}

void VideoGrid::UpdateNameItem()
{
    if (!m_nameItem)
        return;
    const QString name = m_data ? m_data->GetName().trimmed() : QString();
    if (name.isEmpty()) {
        m_nameItem->clear();
        m_nameItem->hide();
        return;
    }
    // A name longer than the cell is cut at its end, so the corner never covers the whole cell.
    const int room = qMax(0, width() - 8);
    const int textRoom = qMax(0, room - 10); // less the label's padding
    m_nameItem->setText(m_nameItem->fontMetrics().elidedText(name, Qt::ElideRight, textRoom));
    m_nameItem->adjustSize();
    m_nameItem->setGeometry(4, 4, qMin(m_nameItem->width(), room), m_nameItem->height());
    m_nameItem->show();
    m_nameItem->raise();
}

void VideoGrid::UpdateRecordMark()
{
    const bool recording = m_data && m_data->GetRecordStatus() > 0;
    if (!recording) {
        if (m_recordMark)
            m_recordMark->hide();
        return;
    }
    if (!m_recordMark) {
        m_recordMark = new QLabel(this);
        m_recordMark->setObjectName(QStringLiteral("recordMark"));
        m_recordMark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_recordMark->setFixedSize(12, 12);
        m_recordMark->setStyleSheet(
            QStringLiteral("#recordMark{background:#e53935;border:1px solid #ffffff;border-radius:6px;}"));
    }
    m_recordMark->move(qMax(0, width() - m_recordMark->width() - 6), 6);
    m_recordMark->show();
    m_recordMark->raise();
}

void VideoGrid::OnRefresh(bool restart)
{
    if (restart && GetGridData()) {
        m_view->SetStop(false);
        PlayLive(QByteArray(), nullptr, nullptr, true);
    }
    update();
}

int VideoGrid::AutoStreamFor(const QSize& size)
{
    return size.width() < AutoMainSize.width() || size.height() < AutoMainSize.height() ? 2 : 1;
}

int VideoGrid::AutoStreamOf(const QByteArray& url)
{
    const QByteArray sub = RewriteStreamUrl(url, 2);
    return !sub.isEmpty() && sub == url ? 2 : 1;
}

QByteArray VideoGrid::GetRealUrl(const QByteArray& fullUrl) const
{
    const QByteArray chosen = RewriteStreamUrl(fullUrl, AutoStreamFor(size()));
    return chosen.isEmpty() ? fullUrl : chosen;
}

void VideoGrid::CheckAutoStream()
{
    if (!m_data || m_data->GetStream() != 0 || m_playback || m_url.isEmpty() || !(m_opening || IsPlaying()))
        return;
    const int wanted = AutoStreamFor(size());
    if (wanted == m_stream)
        return;
    const QByteArray url = RewriteStreamUrl(m_url, wanted);
    if (url.isEmpty() || url == m_url)
        return;
    m_stream = wanted;
    m_data->SetStreamURL(url);
    // Told once the new stream has opened: the page then puts listening back on its player.
    if (PlayLive(url) == 0)
        m_autoSwitchPending = true;
}

void VideoGrid::resizeEvent(QResizeEvent* event)
{
    VideoPanelGrid::resizeEvent(event);
    // A layout change resizes cells several times in a row: the stream follows the size once it
    // has settled, not each step.
    if (m_data && m_data->GetStream() == 0) {
        if (!m_autoStreamTimer) {
            m_autoStreamTimer = new QTimer(this);
            m_autoStreamTimer->setSingleShot(true);
            m_autoStreamTimer->setInterval(300);
            connect(m_autoStreamTimer, &QTimer::timeout, this, &VideoGrid::CheckAutoStream);
        }
        m_autoStreamTimer->start();
    }
    if (m_instantBar && m_instantBar->isVisible())
        ShowInstantBar(true);
    if (m_alarmFrame)
        m_alarmFrame->setGeometry(rect());
    UpdateNameItem();
    UpdateRecordMark();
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
    if (cell && cell->GetPanel() == this && event->type() == QEvent::ContextMenu && m_usingMenu && cell->GetGridData()) {
        // The cell's menu: the owner fills it for this cell first.
        SetCurrentGrid(cell->Index());
        emit SignalGridSelected(cell->Index());
        emit SignalMenuPopup();
        emit SignalGridMenuPopup(cell);
        GetMenu()->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace INFRA
