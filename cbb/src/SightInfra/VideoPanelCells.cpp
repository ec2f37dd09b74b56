// The video panel's cells: the drawing surface with its geometry marks and lost-signal picture,
// the plain cell, and the video cell that plays, talks and shows the stream's notices.
#include <SightCore/VMSDataView.h>
#include <SightInfra/GridToolBar.h>
#include <SightInfra/VideoPanel.h>
#include <SightInfra/FullScreenToolbar.h>

#include "CellPlayerJob.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cstring>

#include <mutex>

namespace INFRA {

namespace {
// Notice codes of the engine that the cells read.
enum : unsigned {
    kStreamStatus = 2104,
    kFrame = 2106,
    kPlayEnd = 2118,
    kLogin = 4101,
    kOffline = 4102,
};
} // namespace

// ---------------------------------------------------------------------------------------------
// GridView

GridView::GridView(QWidget* parent) : QWidget(parent)
{
    // The player paints the picture first; the view only fills while it has none.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

// Repaints only on a change, because each picture notice of the stream calls this with true.
void GridView::SetHaveVideo(bool have)
{
    if (m_haveVideo != have) {
        m_haveVideo = have;
        update();
    }
}

// While stopped, paintEvent shows the filled background with logo and text even if the view still
// counts as having video.
void GridView::SetStop(bool stop)
{
    m_stop = stop;
    update();
}

void GridView::UpdateLostPaint()
{
    update();
}

void GridView::SetLostText(const QString& text)
{
    m_lostText = text;
    update();
}

void GridView::SetLostLogo(const QPixmap& logo)
{
    m_logo = logo;
    update();
}

// Size in bytes of what getGeometryPos writes: a line is 2 points of two 4-byte numbers, so 16, an
// area is 4 points, so 32, and motion has one byte per cell. The 0 for an unknown kind is what the
// callers test for.
int GridView::GeometrySize(int kind)
{
    return kind == GeometryLine ? 16 : kind == GeometryArea ? 32 : kind == GeometryMotion ? MotionCells * MotionCells : 0;
}

// Clears the earlier mark of this kind only; marks of the other kinds stay and are still painted.
// For motion, a nonzero whole starts with each cell marked. An unknown kind gives -1 and changes
// nothing.
int GridView::startDrawGeometry(int kind, int whole)
{
    if (GeometrySize(kind) == 0)
        return -1;
    m_drawKind = kind;
    m_pressed = false;
    if (kind == GeometryLine)
        m_line.clear();
    else if (kind == GeometryArea)
        m_area.clear();
    else
        m_cells = QByteArray(MotionCells * MotionCells, whole ? 1 : 0);
    update();
    return 0;
}

// Ends the mouse input but keeps the marks, so they can still be read and painted.
void GridView::stopDrawGeometry()
{
    m_drawKind = -1;
    m_pressed = false;
    update();
}

// The caller's buffer must hold GeometrySize(kind) bytes. It is zeroed before the mark is checked,
// so an unfinished mark gives -1 with a cleared buffer; an unknown kind or a null buffer gives -1
// with nothing written.
int GridView::getGeometryPos(int kind, void* out) const
{
    const int size = GeometrySize(kind);
    if (!size || !out)
        return -1;
    auto* bytes = static_cast<unsigned char*>(out);
    std::memset(bytes, 0, size_t(size));
    // Writes four bytes, lowest first, whatever the machine's byte order: 1000 becomes E8 03 00
    // 00.
    auto put = [bytes](int at, int value) {
        const quint32 v = quint32(value);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uchar(v >> (8 * i));
    };
    if (kind == GeometryLine) {
        if (m_line.size() != 2)
            return -1;
        // Each point takes 8 bytes, x then y: the second point's x is at 8 and its y at 12.
        for (int i = 0; i < 2; ++i) {
            put(8 * i, m_line[i].x());
            put(8 * i + 4, m_line[i].y());
        }
        return 0;
    }
    if (kind == GeometryArea) {
        if (m_area.size() != 4)
            return -1;
        for (int i = 0; i < 4; ++i) {
            put(8 * i, m_area[i].x());
            put(8 * i + 4, m_area[i].y());
        }
        return 0;
    }
    // A motion grid without any marked cell counts as no mark at all.
    if (m_cells.size() != size || !m_cells.contains(char(1)))
        return -1;
    std::memcpy(bytes, m_cells.constData(), size_t(size));
    return 0;
}

void GridView::onDraw(void*, unsigned code, void*, void*)
{
    if (code == 1101 && (!m_line.isEmpty() || !m_area.isEmpty() || m_cells.contains(char(1))))
        update();
}

// Marks are kept in thousandths of the view, so they stay in place when the cell is resized: x =
// 100 in a view 400 wide is 250. A drag beyond the edge is held at 0 or 1000, and qMax avoids a
// division by zero in a view without size.
QPoint GridView::ToPicture(const QPoint& pos) const
{
    const int w = qMax(1, width()), h = qMax(1, height());
    return QPoint(qBound(0, pos.x() * 1000 / w, 1000), qBound(0, pos.y() * 1000 / h, 1000));
}

// Whole-number division both ways can lose a pixel: 100 of 300 is kept as 333 and comes back as
// 99.
QPoint GridView::FromPicture(const QPoint& p) const
{
    return QPoint(p.x() * width() / 1000, p.y() * height() / 1000);
}

// Only sets cells, so dragging back over one does not clear it; startDrawGeometry starts afresh.
// Positions outside the view are ignored here, unlike those of a line, which are held at the edge.
void GridView::MarkCell(const QPoint& pos)
{
    if (m_cells.size() != MotionCells * MotionCells || !rect().contains(pos))
        return;
    const int col = qBound(0, pos.x() * MotionCells / qMax(1, width()), MotionCells - 1);
    const int row = qBound(0, pos.y() * MotionCells / qMax(1, height()), MotionCells - 1);
    // The grid is stored row by row, the order in which getGeometryPos copies it out.
    m_cells[row * MotionCells + col] = 1;
    update();
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    if (m_drawKind < 0 || event->button() != Qt::LeftButton) {
        // The base handler ignores the press, so it travels on to the cell around the view, which
        // emits SignalSelected. A press used for drawing is accepted below and does not select the
        // cell.
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = ToPicture(event->pos());
    if (m_drawKind == GeometryLine) {
        // Both ends start at the press; moving and releasing shift the second.
        m_line = {at, at};
    } else if (m_drawKind == GeometryArea) {
        // A fifth click starts a new area.
        if (m_area.size() >= 4)
            m_area.clear();
        m_area.append(at);
    } else {
        MarkCell(event->pos());
    }
    m_pressed = true;
    update();
    event->accept();
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so moves arrive with no button held as well; m_pressed tells a drag
    // from those.
    if (m_drawKind < 0 || !m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // An area has no case here, since its corners come from single presses.
    if (m_drawKind == GeometryLine && m_line.size() == 2)
        m_line[1] = ToPicture(event->pos());
    else if (m_drawKind == GeometryMotion)
        MarkCell(event->pos());
    update();
    event->accept();
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drawKind < 0 || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_drawKind == GeometryLine && m_line.size() == 2) {
        m_line[1] = ToPicture(event->pos());
        // A click without a drag draws no line.
        if (m_line[0] == m_line[1])
            m_line.clear();
    }
    update();
    event->accept();
}

void GridView::PaintGeometry(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    if (m_cells.size() == MotionCells * MotionCells && m_cells.contains(char(1))) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 64, 64, 90));
        for (int i = 0; i < m_cells.size(); ++i)
            if (m_cells[i]) {
                const int r = i / MotionCells, c = i % MotionCells;
                // Each cell ends one pixel before the next begins, so the half-transparent fills
                // neither overlap nor leave gaps.
                p.drawRect(QRect(QPoint(c * width() / MotionCells, r * height() / MotionCells),
                                 QPoint((c + 1) * width() / MotionCells - 1, (r + 1) * height() / MotionCells - 1)));
            }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 220, 0), 2));
    if (m_line.size() == 2)
        p.drawLine(FromPicture(m_line[0]), FromPicture(m_line[1]));
    if (!m_area.isEmpty()) {
        QPolygon poly;
        for (const QPoint& pt : m_area)
            poly << FromPicture(pt);
        // Until the fourth corner is set the outline stays open, which shows that the area is
        // unfinished.
        if (m_area.size() == 4)
            p.drawPolygon(poly);
        else
            p.drawPolyline(poly);
    }
}

void GridView::paintEvent(QPaintEvent*)
{
    const bool drawn = !m_line.isEmpty() || !m_area.isEmpty() || m_cells.contains(char(1));
    // Nothing may be filled in this case, or the fill would cover the picture. A painter is made
    // only if there are marks to draw.
    if (m_haveVideo && !m_stop) {
        // Over the player's picture, which it painted first.
        if (drawn) {
            QPainter p(this);
            PaintGeometry(p);
        }
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1e, 0x1e, 0x1e));
    if (!m_logo.isNull()) {
        // Fits the logo into half the view's width and height without distorting it.
        const QPixmap s = m_logo.scaled(size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap((width() - s.width()) / 2, (height() - s.height()) / 2, s);
    }
    if (!m_lostText.isEmpty()) {
        p.setPen(QColor(0xd0, 0xd0, 0xd0));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_lostText);
    }
    if (drawn)
        PaintGeometry(p);
}

// ---------------------------------------------------------------------------------------------
// VideoPanelGrid

VideoPanelGrid::VideoPanelGrid(VideoPanel* panel, int index, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_index(index)
{
}

void VideoPanelGrid::SetEnlarged(bool on)
{
    m_enlarged = on;
}

void VideoPanelGrid::SetLoading(bool on)
{
    m_loading = on;
    update();
}

// Builds the state from separate bits, so they add up: a selected cell with data that is still
// loading gives 0x01 + 0x02 + 0x08 = 0x0B.
unsigned VideoPanelGrid::GetState() const
{
    unsigned s = 0;
    if (m_panel && m_panel->GetCurrentGrid() == m_index)
        s |= 0x01;
    if (m_binded)
        s |= 0x02;
    if (m_loading)
        s |= 0x08;
    if (m_enlarged)
        s |= 0x400;
    return s;
}

// Only entering depends on m_fullScreenAble; leaving is open to a cell at any time, so the panel
// cannot get stuck in full screen.
void VideoPanelGrid::FullScreen()
{
    if (m_fullScreenAble && m_panel)
        m_panel->FullScreen();
}

void VideoPanelGrid::ExitFullScreen()
{
    if (m_panel)
        m_panel->ExitFullScreen();
}

// A plain cell has no stream to switch and refuses; VideoGrid has its own version.
int VideoPanelGrid::SwitchStream(int)
{
    return -10;
}

void VideoPanelGrid::mousePressEvent(QMouseEvent* event)
{
    emit SignalSelected(m_index);
    QWidget::mousePressEvent(event);
}

void VideoPanelGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool selected = m_panel && m_panel->GetCurrentGrid() == m_index;
    p.setPen(selected ? QColor(0x2e, 0x8b, 0xff) : QColor(0x40, 0x40, 0x40));
    p.drawRect(GetBorderRect());
}

// ---------------------------------------------------------------------------------------------
// VideoGrid

VideoGrid::VideoGrid(VideoPanel* panel, int index, QWidget* parent)
    : VideoPanelGrid(panel, index, parent), m_view(new GridView(this))
{
    auto* l = new QVBoxLayout(this);
    // Leaves one pixel free around the view for the frame the cell paints, which the view would
    // otherwise cover.
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(m_view);
    if (panel)
        m_view->SetLostLogo(panel->VideoLostLogo());
}

// m_talkState is 1 while a start is pending, 2 while a stop is, and 0 otherwise. A running talk
// therefore shows as state 0 with m_talkUrl set. A call while a change is pending is ignored.
void VideoGrid::StartTalk(const QByteArray& url)
{
    if (url.isEmpty() || m_talkState != 0)
        return;
    TalkThread* t = TalkThread::Instance();
    // Connected once per talk thread, as a second connection would report each change twice. The
    // destroyed handler resets the flag, so the next talk connects to the new thread.
    if (!m_talkConnected) {
        m_talkConnected = true;
        connect(t, &TalkThread::talkStarted, this, [this](const QByteArray& u, int code) {
            // The thread's signals reach each connected cell, so the address picks out the cell
            // meant. The state test drops a start's result when a stop was asked for meanwhile;
            // that stop reports on its own.
            if (u != m_talkUrl || m_talkState != 1)
                return;
            m_talkState = 0;
            if (code != 0)
                m_talkUrl.clear();
            emit signalTalkChanged(m_index, code == 0, code);
        });
        connect(t, &TalkThread::talkStopped, this, [this](const QByteArray& u, int code) {
            // There is no state test here, because a talk can also end unasked, when another
            // cell's start pushes it out.
            if (u != m_talkUrl)
                return;
            m_talkState = 0;
            m_talkUrl.clear();
            emit signalTalkChanged(m_index, false, code);
        });
        connect(t, &QObject::destroyed, this, [this] { m_talkConnected = false; m_talkState = 0; m_talkUrl.clear(); });
    }
    m_talkUrl = url;
    m_talkState = 1;
    t->StartTalk(url, m_data ? m_data->GetAccessKey() : QByteArray());
}

// Ends only the talk this cell asked for, also while it is still starting. The address is kept
// until talkStopped arrives, which is matched against it.
void VideoGrid::StopTalk(const QByteArray& url)
{
    if (url.isEmpty() || url != m_talkUrl || m_talkState == 2)
        return;
    m_talkState = 2;
    TalkThread::Instance()->StopTalk(url);
}

void VideoGrid::StopTalkForce(const QByteArray& url)
{
    if (url.isEmpty())
        return;
    TalkThread* t = TalkThread::Instance();
    if (t->Involves(url)) {
        // In order behind a start that still waits or is under way, so that the talk it opens
        // ends too (a stop made beside it would find nothing to end yet).
        t->StopTalk(url);
    } else {
        // The talk thread knows nothing of this address, so the engine is called directly, on the
        // caller's thread.
        const TalkEngine e = GetTalkEngine();
        if (e.stop)
            e.stop(url);
    }
    if (url == m_talkUrl) {
        // Forgotten at once, so a later talkStopped no longer matches and this cell emits no
        // signalTalkChanged for it.
        m_talkUrl.clear();
        m_talkState = 0;
    }
}

VideoGrid::~VideoGrid()
{
    // The panel's tool bar and the page's stitching bar are only lent to the cell (the panel
    // itself may be going: only the cell's own children are asked).
    for (GridToolBar* bar : findChildren<GridToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->Detach();
    if (QWidget* w = m_stitchingWidget.data()) {
        // The bar may have moved on to another cell by now. If it is still here it must be
        // unparented, or it would be deleted with this cell's children.
        if (w->parentWidget() == this) {
            w->hide();
            w->setParent(nullptr);
        }
    }
    // No notice reaches this cell afterwards; the player closes on the worker pool.
    StopPlay(false);
    // Without a connection the talk thread is gone already, and Instance() would start a new one
    // just to stop nothing.
    if (!m_talkUrl.isEmpty() && m_talkConnected)
        TalkThread::Instance()->StopTalk(m_talkUrl);
}

// The cell keeps its own copy of the record. Null unbinds the cell but does not stop its player;
// CloseGrid does that separately.
void VideoGrid::SetGridData(const IVMSDataPanelGrid* data)
{
    if (data) {
        // Keeps the old record alive to the end of the block, so data may point to the cell's own
        // record. Its live state is carried over only when device and channel are the same.
        std::unique_ptr<IVMSDataPanelGrid> before = std::move(m_data);
        m_data.reset(new IVMSDataPanelGrid(*data));
        if (before && before->GetDevID() == data->GetDevID() && before->GetChanIndex() == data->GetChanIndex())
            m_data->TakeLiveState(*before);
        // A stream number set in the record wins; with 0 or less it is derived from the address.
        m_stream = data->GetStream() > 0 ? data->GetStream() : AutoStreamOf(data->GetStreamURL());
    } else {
        m_data.reset();
    }
    m_binded = data != nullptr;
    UpdateNameItem();
    UpdateRecordMark();
}

// An empty address means the one in the cell's data, and -9 that there is none there either.
// Asking again for the address that is opening or playing returns 0 without a restart, unless
// replay is set. After a new open, 0 only says that it has begun; signalPlayLiveResult brings the
// outcome.
int VideoGrid::PlayLive(const QByteArray& url, void*, void*, bool replay)
{
    const QByteArray target = url.isEmpty() && m_data ? m_data->GetStreamURL() : url;
    if (target.isEmpty())
        return -9;
    if (!replay && m_job && target == m_url && (m_opening || IsPlaying()))
        return 0;
    m_url = target;
    if (m_data && m_data->GetStream() == 0)
        m_stream = AutoStreamOf(target);
    return Reopen();
}

int VideoGrid::Reopen()
{
    // Lets go of the old player first, so its notices cannot mix with those of the new one.
    StopPlay(false);
    std::unique_ptr<IVideoCellPlayer> made = CreateVideoCellPlayer();
    if (!made) {
        SetErrMsg(tr("K1008_NoStream"));
        return -10;
    }
    // Binding is quick and touches the render view, so it stays here; the open does not.
    const int bound = made->Bind(m_view);
    if (bound != 0) {
        // No job owns the player yet, so it is closed right here. The bind error then goes through
        // the same notice path as a failed login.
        made->Close();
        OnStreamInfo(nullptr, kLogin, QString(), bound);
        return bound;
    }
    auto job = std::make_shared<CellPlayerJob>(std::move(made));
    // Grows with each open. The callbacks below hold their own number, so after a quick second
    // PlayLive the results of the first no longer match.
    const quint64 id = ++m_jobId;
    m_job = job;
    // Until OpenFinished() clears this, Player() gives null, which keeps other methods off a
    // player that is still being opened.
    m_opening = true;
    // Notices and the result come queued to this cell, each with the job it belongs to, so
    // those of a player closed since then are dropped.
    job->Attach(this, [this, id](unsigned code, int status) {
        if (m_job && m_jobId == id)
            OnStreamInfo(m_job->Player()->Handle(), code, QString(), status);
    });
    SetLoading(true);
    m_err = 0;
    m_view->SetLostText(QString());
    const QByteArray key = m_data ? m_data->GetAccessKey() : QByteArray();
    // Comes last, when the job, its number and the loading state are set, as OpenFinished() checks
    // them.
    job->Open(m_url, m_view, key, [this, id](int rc) { OpenFinished(id, rc); });
    return 0;
}

void VideoGrid::OpenFinished(quint64 job, int rc)
{
    if (!m_job || m_jobId != job || !m_opening)
        return;
    m_opening = false;
    // Copied before the signals go out: a slot may start another address, and the result below
    // must name the one that was opened.
    const QByteArray url = m_url;
    if (rc != 0) {
        // The job is dropped before the notice, so OnStreamInfo finds no player and reports 0x01
        // as the state.
        m_job->Detach();
        m_job.reset();
        SetLoading(false);
        OnStreamInfo(nullptr, kLogin, QString(), rc);
    } else {
        if (m_data)
            m_data->SetRealStream(m_stream);
        emit signalPlayStatusChanged(m_index, m_job->Player()->State(), 0);
    }
    emit signalPlayLiveResult(m_index, url, rc);
    if (m_autoSwitchPending) {
        m_autoSwitchPending = false;
        if (m_panel)
            emit m_panel->SignalAutoStreamChanged(m_index);
    }
}

// Detaching comes before letting go of the job, so no notice of the old player arrives afterwards.
// Without a job it still clears the loading mark and the picture, but emits no status change.
// keepPicture only preserves a picture that was there.
void VideoGrid::StopPlay(bool keepPicture)
{
    const bool had = m_job != nullptr;
    m_autoSwitchPending = false;
    if (m_job) {
        m_job->Detach();
        m_job.reset();
    }
    m_opening = false;
    if (had)
        emit signalPlayStatusChanged(m_index, 0x01, 0);
    SetLoading(false);
    m_view->SetHaveVideo(keepPicture && m_view->HaveVideo());
}

void VideoGrid::WaitForPlayerJobs()
{
    CellPlayerJob::WaitForPool();
}

IVideoCellPlayer* VideoGrid::Player() const
{
    return m_job && !m_opening ? m_job->Player() : nullptr;
}

// Bit 0x10 of the player's state is read as playing; while the open is under way there is no
// player to ask and the answer is false.
bool VideoGrid::IsPlaying() const
{
    IVideoCellPlayer* p = Player();
    return p && (p->State() & 0x10);
}

int VideoGrid::GetStream() const
{
    return m_stream;
}

// Switches the open player in place, without a reopen. Streams 0 to 3 are accepted and 0 is taken
// as 1; another number, or no open player, gives -9. The new number is recorded only if the player
// agrees, so a failed switch leaves the old one.
int VideoGrid::SwitchStream(int stream)
{
    if (stream < 0 || stream > 3)
        return -9;
    const int s = stream == 0 ? 1 : stream;
    IVideoCellPlayer* player = Player();
    if (!player)
        return -9;
    const int rc = player->SwitchStream(s);
    if (rc == 0) {
        m_stream = s;
        if (m_data) {
            m_data->SetStream(s);
            m_data->SetRealStream(s);
        }
    }
    return rc;
}

void* VideoGrid::GetPlayer() const
{
    IVideoCellPlayer* p = Player();
    return p ? p->Handle() : nullptr;
}

QWidget* VideoGrid::GetPlayerWnd() const
{
    return m_view;
}

// A panel that hides error information gets an empty text; the code in m_err is kept all the same.
void VideoGrid::SetErrMsg(const QString& text)
{
    m_view->SetLostText(m_panel && !m_panel->ShowErrInfo() ? QString() : text);
}

// Turns a notice into the cell's picture, loading and error state. A message that comes with the
// notice wins over the texts chosen here. If a text results, the cell counts as failed, except for
// picture and play-end notices.
void VideoGrid::OnStreamInfo(void*, unsigned code, const QString& message, int status)
{
    // The page restarts a cell's live actions on its first picture and asks for a new password
    // when the device refused the one it has.
    if (m_panel && code == kFrame && !m_view->HaveVideo())
        QMetaObject::invokeMethod(m_panel, "SignalGridConnected", Qt::QueuedConnection, Q_ARG(void*, this));
    // Queued, so the panel's listeners run after this notice is fully handled and may close or
    // restart the cell. The same -29 is the password error in StreamErrorText.
    if (m_panel && code == kLogin && status == -29)
        QMetaObject::invokeMethod(m_panel, "SignalGridReLogin", Qt::QueuedConnection, Q_ARG(void*, this));
    QString text = message;
    switch (code) {
    case kFrame:
        SetLoading(false);
        // Must stay behind the test at the top, which takes a view without video as the sign of a
        // first picture; set earlier, SignalGridConnected would not go out.
        m_view->SetHaveVideo(true);
        m_view->SetLostText(QString());
        break;
    case kLogin:
        // A positive status without a message yields no text, so it does not mark the cell as
        // failed.
        if (status < 0 && text.isEmpty())
            text = tr("K0460_LoginFail");
        else if (status == 0 && text.isEmpty())
            text = tr("K1008_NoStream");
        break;
    case kOffline:
        if (text.isEmpty())
            text = tr("K1005_DevOffline");
        break;
    case kStreamStatus:
        if (text.isEmpty() && status == 0)
            text = tr("K1008_NoStream");
        else if (text.isEmpty() && status < 0)
            text = StreamErrorText(status);
        break;
    default:
        break;
    }
    if (code != kFrame && code != kPlayEnd && !text.isEmpty()) {
        // m_err is nonzero after any failure: a stream status of 0 without a message shows the
        // no-stream text and is stored as -1.
        m_err = status ? status : -1;
        SetLoading(false);
        m_view->SetHaveVideo(false);
        SetErrMsg(text);
    }
    IVideoCellPlayer* p = Player();
    // Goes out for each notice, pictures included. Without an open player the state is given as
    // 0x01, the value StopPlay reports too.
    emit signalPlayStatusChanged(m_index, p ? p->State() : 0x01, status);
}

// Some codes share a text, such as -43 with -42 and -34 with -28; a code not listed gives the
// unknown-error text, so the result is not left to the caller to fill in.
QString VideoGrid::StreamErrorText(int code)
{
    switch (code) {
    case -122: return tr("K8691_DigitalChannelNoVideoSrc");
    case -121: return tr("K8690_DigitalChannelConnecting");
    case -120: return tr("K8985_PasswordIncorrecCamera");
    case -46: return tr("K8687_ShareNoPeriod");
    case -45: return tr("K8686_ShareNoPermission");
    case -43:
    case -42: return tr("K4720_ChannelStreamInfo");
    case -34:
    case -28: return tr("K0468_NotFoundHostErr");
    case -32: return tr("K0465_LockErr");
    case -30: return tr("K0469_InactiveErr");
    case -29: return tr("K0461_PasswordErr");
    case -2: return tr("K8689_ConnectTimeout");
    default: return tr("K3564_Unknown");
    }
}

} // namespace INFRA
