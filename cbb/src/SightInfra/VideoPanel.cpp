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

// ---------------------------------------------------------------------------------------------
// The player seam

namespace {
std::mutex g_factoryMutex;
VideoPlayerFactory g_factory;

// Notice codes of the engine that the cells read.
enum : unsigned {
    kStreamStatus = 2104,
    kFrame = 2106,
    kPlayEnd = 2118,
    kLogin = 4101,
    kOffline = 4102,
};
} // namespace

std::mutex g_talkEngineMutex;
TalkEngine g_talkEngine;

void SetTalkEngine(const TalkEngine& engine)
{
    std::lock_guard<std::mutex> l(g_talkEngineMutex);
    g_talkEngine = engine;
}

TalkEngine GetTalkEngine()
{
    std::lock_guard<std::mutex> l(g_talkEngineMutex);
    return g_talkEngine;
}

// ---------------------------------------------------------------------------------------------
// TalkThread

namespace {
std::mutex g_talkThreadMutex;
TalkThread* g_talkThread = nullptr;
constexpr int kNoTalkEngine = -10;
} // namespace

TalkThread* TalkThread::Instance()
{
    std::lock_guard<std::mutex> l(g_talkThreadMutex);
    if (!g_talkThread) {
        g_talkThread = new TalkThread;
        g_talkThread->start();
        // Joined before Qt goes at the program's end, when no page released it.
        if (QCoreApplication::instance())
            qAddPostRoutine(&TalkThread::Release);
    }
    return g_talkThread;
}

void TalkThread::Release()
{
    TalkThread* t;
    {
        std::lock_guard<std::mutex> l(g_talkThreadMutex);
        t = g_talkThread;
        g_talkThread = nullptr;
    }
    delete t;
}

TalkThread::~TalkThread()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_quit = true;
    }
    m_cv.notify_all();
    wait();
}

void TalkThread::StartTalk(const QByteArray& url, const QByteArray& k1, const QByteArray&, const QByteArray&)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_jobs.push_back({true, url, k1});
    }
    m_cv.notify_all();
}

void TalkThread::StopTalk(const QByteArray& url)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_jobs.push_back({false, url, QByteArray()});
    }
    m_cv.notify_all();
}

QByteArray TalkThread::TalkUrl() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_current;
}

bool TalkThread::Involves(const QByteArray& url) const
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_current == url || m_starting == url)
        return true;
    for (const Job& job : m_jobs) {
        if (job.start && job.url == url)
            return true;
    }
    return false;
}

int TalkThread::State() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_starting.isEmpty())
        return 1;
    if (m_stopping)
        return 2;
    if (!m_jobs.empty())
        return m_jobs.front().start ? 1 : 2;
    return 0;
}

void TalkThread::run()
{
    for (;;) {
        Job job;
        QByteArray current;
        {
            std::unique_lock<std::mutex> l(m_mutex);
            m_cv.wait(l, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                break;
            job = m_jobs.front();
            m_jobs.pop_front();
            current = m_current;
        }
        const TalkEngine e = GetTalkEngine();
        if (job.start) {
            // One talk at a time: the one before ends first.
            if (!current.isEmpty() && current != job.url) {
                const int rc = e.stop ? e.stop(current) : kNoTalkEngine;
                emit talkStopped(current, rc);
            }
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_starting = job.url;
            }
            const int rc = e.start ? e.start(job.url, job.key) : kNoTalkEngine;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_current = rc == 0 ? job.url : QByteArray();
                m_starting.clear();
            }
            emit talkStarted(job.url, rc);
        } else {
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_stopping = true;
            }
            const int rc = e.stop ? e.stop(job.url) : kNoTalkEngine;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                if (m_current == job.url)
                    m_current.clear();
                m_stopping = false;
            }
            emit talkStopped(job.url, rc);
        }
    }
    // The thread goes: so does its talk.
    QByteArray current;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        current = m_current;
        m_current.clear();
    }
    const TalkEngine e = GetTalkEngine();
    if (!current.isEmpty() && e.stop)
        e.stop(current);
}

namespace {
std::mutex g_rewriterMutex;
StreamUrlRewriter g_rewriter;
} // namespace

void SetStreamUrlRewriter(StreamUrlRewriter rewriter)
{
    std::lock_guard<std::mutex> l(g_rewriterMutex);
    g_rewriter = std::move(rewriter);
}

QByteArray RewriteStreamUrl(const QByteArray& url, int stream)
{
    StreamUrlRewriter f;
    {
        std::lock_guard<std::mutex> l(g_rewriterMutex);
        f = g_rewriter;
    }
    return f && !url.isEmpty() ? f(url, stream) : QByteArray();
}

void SetVideoPlayerFactory(VideoPlayerFactory factory)
{
    std::lock_guard<std::mutex> l(g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<IVideoCellPlayer> CreateVideoCellPlayer()
{
    VideoPlayerFactory f;
    {
        std::lock_guard<std::mutex> l(g_factoryMutex);
        f = g_factory;
    }
    return f ? f() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// GridView

GridView::GridView(QWidget* parent) : QWidget(parent)
{
    // The player paints the picture first; the view only fills while it has none.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

void GridView::SetHaveVideo(bool have)
{
    if (m_haveVideo != have) {
        m_haveVideo = have;
        update();
    }
}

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

int GridView::GeometrySize(int kind)
{
    return kind == GeometryLine ? 16 : kind == GeometryArea ? 32 : kind == GeometryMotion ? MotionCells * MotionCells : 0;
}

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

void GridView::stopDrawGeometry()
{
    m_drawKind = -1;
    m_pressed = false;
    update();
}

int GridView::getGeometryPos(int kind, void* out) const
{
    const int size = GeometrySize(kind);
    if (!size || !out)
        return -1;
    auto* bytes = static_cast<unsigned char*>(out);
    std::memset(bytes, 0, size_t(size));
    auto put = [bytes](int at, int value) {
        const quint32 v = quint32(value);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uchar(v >> (8 * i));
    };
    if (kind == GeometryLine) {
        if (m_line.size() != 2)
            return -1;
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

QPoint GridView::ToPicture(const QPoint& pos) const
{
    const int w = qMax(1, width()), h = qMax(1, height());
    return QPoint(qBound(0, pos.x() * 1000 / w, 1000), qBound(0, pos.y() * 1000 / h, 1000));
}

QPoint GridView::FromPicture(const QPoint& p) const
{
    return QPoint(p.x() * width() / 1000, p.y() * height() / 1000);
}

void GridView::MarkCell(const QPoint& pos)
{
    if (m_cells.size() != MotionCells * MotionCells || !rect().contains(pos))
        return;
    const int col = qBound(0, pos.x() * MotionCells / qMax(1, width()), MotionCells - 1);
    const int row = qBound(0, pos.y() * MotionCells / qMax(1, height()), MotionCells - 1);
    m_cells[row * MotionCells + col] = 1;
    update();
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    if (m_drawKind < 0 || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = ToPicture(event->pos());
    if (m_drawKind == GeometryLine) {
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
    if (m_drawKind < 0 || !m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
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
        if (m_area.size() == 4)
            p.drawPolygon(poly);
        else
            p.drawPolyline(poly);
    }
}

void GridView::paintEvent(QPaintEvent*)
{
    const bool drawn = !m_line.isEmpty() || !m_area.isEmpty() || m_cells.contains(char(1));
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
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(m_view);
    if (panel)
        m_view->SetLostLogo(panel->VideoLostLogo());
}

void VideoGrid::StartTalk(const QByteArray& url)
{
    if (url.isEmpty() || m_talkState != 0)
        return;
    TalkThread* t = TalkThread::Instance();
    if (!m_talkConnected) {
        m_talkConnected = true;
        connect(t, &TalkThread::talkStarted, this, [this](const QByteArray& u, int code) {
            if (u != m_talkUrl || m_talkState != 1)
                return;
            m_talkState = 0;
            if (code != 0)
                m_talkUrl.clear();
            emit signalTalkChanged(m_index, code == 0, code);
        });
        connect(t, &TalkThread::talkStopped, this, [this](const QByteArray& u, int code) {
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
        const TalkEngine e = GetTalkEngine();
        if (e.stop)
            e.stop(url);
    }
    if (url == m_talkUrl) {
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
        if (w->parentWidget() == this) {
            w->hide();
            w->setParent(nullptr);
        }
    }
    // No notice reaches this cell afterwards; the player closes on the worker pool.
    StopPlay(false);
    if (!m_talkUrl.isEmpty() && m_talkConnected)
        TalkThread::Instance()->StopTalk(m_talkUrl);
}

void VideoGrid::SetGridData(const IVMSDataPanelGrid* data)
{
    if (data) {
        std::unique_ptr<IVMSDataPanelGrid> before = std::move(m_data);
        m_data.reset(new IVMSDataPanelGrid(*data));
        if (before && before->GetDevID() == data->GetDevID() && before->GetChanIndex() == data->GetChanIndex())
            m_data->TakeLiveState(*before);
        m_stream = data->GetStream() > 0 ? data->GetStream() : AutoStreamOf(data->GetStreamURL());
    } else {
        m_data.reset();
    }
    m_binded = data != nullptr;
    UpdateNameItem();
    UpdateRecordMark();
}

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
    StopPlay(false);
    std::unique_ptr<IVideoCellPlayer> made = CreateVideoCellPlayer();
    if (!made) {
        SetErrMsg(tr("K1008_NoStream"));
        return -10;
    }
    // Binding is quick and touches the render view, so it stays here; the open does not.
    const int bound = made->Bind(m_view);
    if (bound != 0) {
        made->Close();
        OnStreamInfo(nullptr, kLogin, QString(), bound);
        return bound;
    }
    auto job = std::make_shared<CellPlayerJob>(std::move(made));
    const quint64 id = ++m_jobId;
    m_job = job;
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
    job->Open(m_url, m_view, key, [this, id](int rc) { OpenFinished(id, rc); });
    return 0;
}

void VideoGrid::OpenFinished(quint64 job, int rc)
{
    if (!m_job || m_jobId != job || !m_opening)
        return;
    m_opening = false;
    const QByteArray url = m_url;
    if (rc != 0) {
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

bool VideoGrid::IsPlaying() const
{
    IVideoCellPlayer* p = Player();
    return p && (p->State() & 0x10);
}

int VideoGrid::GetStream() const
{
    return m_stream;
}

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

void VideoGrid::SetErrMsg(const QString& text)
{
    m_view->SetLostText(m_panel && !m_panel->ShowErrInfo() ? QString() : text);
}

void VideoGrid::OnStreamInfo(void*, unsigned code, const QString& message, int status)
{
    // The page restarts a cell's live actions on its first picture and asks for a new password
    // when the device refused the one it has.
    if (m_panel && code == kFrame && !m_view->HaveVideo())
        QMetaObject::invokeMethod(m_panel, "SignalGridConnected", Qt::QueuedConnection, Q_ARG(void*, this));
    if (m_panel && code == kLogin && status == -29)
        QMetaObject::invokeMethod(m_panel, "SignalGridReLogin", Qt::QueuedConnection, Q_ARG(void*, this));
    QString text = message;
    switch (code) {
    case kFrame:
        SetLoading(false);
        m_view->SetHaveVideo(true);
        m_view->SetLostText(QString());
        break;
    case kLogin:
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
        m_err = status ? status : -1;
        SetLoading(false);
        m_view->SetHaveVideo(false);
        SetErrMsg(text);
    }
    IVideoCellPlayer* p = Player();
    emit signalPlayStatusChanged(m_index, p ? p->State() : 0x01, status);
}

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

// ---------------------------------------------------------------------------------------------
// VideoPanelLayout

namespace {
// One big cell of big x big at the top left of a side x side grid, the rest single cells.
QVector<QRect> BigCellLayout(int side, int big)
{
    QVector<QRect> r{QRect(0, 0, big, big)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (x >= big || y >= big)
                r.append(QRect(x, y, 1, 1));
    return r;
}
// A wide cell over `wideRows` rows on top, then `below` single cells in one row per row.
QVector<QRect> WideTopLayout(int cols, int wideRows, int rowsBelow)
{
    QVector<QRect> r{QRect(0, 0, cols, wideRows)};
    for (int y = wideRows; y < wideRows + rowsBelow; ++y)
        for (int x = 0; x < cols; ++x)
            r.append(QRect(x, y, 1, 1));
    return r;
}
} // namespace

VideoPanelLayout VideoPanelLayout::GetPredefinedLayout(int id)
{
    VideoPanelLayout l;
    QVector<QRect> rects;
    switch (id) {
    case 1: l = VideoPanelLayout(1, 1); break;
    case 4: l = VideoPanelLayout(2, 2); break;
    case 5: l = VideoPanelLayout(4, 4); rects = WideTopLayout(4, 3, 1); break;
    case 6: l = VideoPanelLayout(3, 3); rects = BigCellLayout(3, 2); break;
    case 8: l = VideoPanelLayout(4, 4); rects = BigCellLayout(4, 3); break;
    case 9: l = VideoPanelLayout(3, 3); break;
    case 13: {
        l = VideoPanelLayout(4, 4);
        rects.append(QRect(1, 1, 2, 2));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (!(x >= 1 && x <= 2 && y >= 1 && y <= 2))
                    rects.append(QRect(x, y, 1, 1));
        break;
    }
    case 16: l = VideoPanelLayout(4, 4); break;
    case 20: l = VideoPanelLayout(4, 5); break;
    case 25: l = VideoPanelLayout(5, 5); break;
    case 32: l = VideoPanelLayout(4, 8); break;
    case 36: l = VideoPanelLayout(6, 6); break;
    case 64: l = VideoPanelLayout(8, 8); break;
    case 128: l = VideoPanelLayout(8, 16); break;
    case 256: l = VideoPanelLayout(16, 16); break;
    // Corridor: tall cells side by side.
    case 1000: l = VideoPanelLayout(1, 3); break;
    case 1001: l = VideoPanelLayout(1, 4); break;
    case 1002: l = VideoPanelLayout(1, 5); break;
    case 1003: l = VideoPanelLayout(1, 6); break;
    // Panoramic: wide cells on top of small ones.
    case 1004: l = VideoPanelLayout(2, 1); break;
    case 1005: l = VideoPanelLayout(2, 2); rects = WideTopLayout(2, 1, 1); break;
    case 1006: l = VideoPanelLayout(2, 5); rects = WideTopLayout(5, 1, 1); break;
    case 1007:
        l = VideoPanelLayout(3, 4);
        rects = {QRect(0, 0, 4, 1), QRect(0, 1, 4, 1), QRect(0, 2, 1, 1), QRect(1, 2, 1, 1), QRect(2, 2, 1, 1), QRect(3, 2, 1, 1)};
        break;
    case 1008: l = VideoPanelLayout(2, 7); rects = WideTopLayout(7, 1, 1); break;
    case 1009: l = VideoPanelLayout(4, 5); rects = WideTopLayout(5, 2, 2); break;
    default: return VideoPanelLayout();
    }
    l.m_rects = rects;
    l.SetLayoutId(id);
    l.SetSysLayout(true);
    return l;
}

void VideoPanelLayout::SetBases(int w, int h, bool sys)
{
    m_cols = w;
    m_rows = h;
    m_sys = sys;
    m_rects.clear();
}

QVector<QRect> VideoPanelLayout::CellRects() const
{
    if (!m_rects.isEmpty())
        return m_rects;
    QVector<QRect> r;
    for (int y = 0; y < m_rows; ++y)
        for (int x = 0; x < m_cols; ++x)
            r.append(QRect(x, y, 1, 1));
    return r;
}

bool VideoPanelLayout::SetCellRects(const QVector<QRect>& rects)
{
    const QRect grid(0, 0, m_cols, m_rows);
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].isEmpty() || !grid.contains(rects[i]))
            return false;
        for (int j = 0; j < i; ++j)
            if (rects[j].intersects(rects[i]))
                return false;
    }
    // A plain grid is kept as such, so that equal layouts compare equal.
    bool uniform = rects.size() == m_rows * m_cols;
    for (int i = 0; uniform && i < rects.size(); ++i)
        uniform = rects[i] == QRect(i % m_cols, i / m_cols, 1, 1);
    m_rects = uniform ? QVector<QRect>() : rects;
    return true;
}

void VideoPanelLayout::CopyFrom(const IVMSDataPanelLayout* rec)
{
    if (!rec)
        return;
    SetBases(qBound(1, rec->GetWidth(), 10), qBound(1, rec->GetHeight(), 10), false);
    m_id = int(rec->GetID());
    QVector<QRect> rects;
    for (const PanelGridRect& c : rec->GetLayout())
        rects.append(QRect(c.col, c.row, c.colspan, c.rowspan));
    if (!rects.isEmpty() && !SetCellRects(rects))
        m_rects.clear(); // a damaged record shows as its plain grid
}

void VideoPanelLayout::CopyTo(IVMSDataPanelLayout* rec) const
{
    if (!rec)
        return;
    rec->SetWidth(m_cols);
    rec->SetHeight(m_rows);
    QList<PanelGridRect> cells;
    for (const QRect& r : CellRects())
        cells.append({r.x(), r.y(), r.width(), r.height()});
    rec->SetLayout(cells);
}

bool VideoPanelLayout::IsValidDefaultLayoutId(int id)
{
    return GetPredefinedLayout(id).IsValidLayout();
}

// ---------------------------------------------------------------------------------------------
// VideoPanel

VideoPanel::VideoPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x10, 0x10, 0x10));
    setPalette(pal);
    // The first cell is made on first use, so that a derived panel's CreateGrid makes it.
    m_cells.append(nullptr);
}

VideoPanel::VideoPanel(QWidget* parent, int gridType) : VideoPanel(parent)
{
    m_gridType = gridType;
}

VideoPanel::~VideoPanel()
{
    delete m_fsWatch;
    // Players go before the widgets they paint into.
    ClosePanel();
}

void VideoPanel::SetGridLayout(int rows, int cols, int page, int count)
{
    SetGridLayout(VideoPanelLayout(rows, cols), page, count);
}

void VideoPanel::SetGridLayout(const VideoPanelLayout& layout, int page, int count)
{
    if (!layout.IsValidLayout())
        return;
    m_layout = layout;
    const int total = count > 0 ? count : layout.GetGridCount();
    // Cells beyond the new count close and go.
    while (m_cells.size() > total) {
        VideoGrid* g = m_cells.takeLast();
        if (g) {
            g->StopPlay(false);
            delete g;
        }
    }
    while (m_cells.size() < total)
        m_cells.append(nullptr);
    if (m_current >= total)
        m_current = 0;
    m_page = page >= 0 && page < GetPageCount() ? page : 0;
    Relayout();
}

VideoPanelLayout VideoPanel::GetGridPageLayout(int page) const
{
    if (page < 0 || page >= GetPageCount())
        return VideoPanelLayout();
    return m_layout;
}

int VideoPanel::GetPageCount() const
{
    const int per = qMax(1, m_layout.GetGridCount());
    return qMax(1, (m_cells.size() + per - 1) / per);
}

void VideoPanel::SetCurrentPage(int page)
{
    if (page >= 0 && page < GetPageCount() && page != m_page) {
        m_page = page;
        Relayout();
    }
}

void VideoPanel::RefreshPages()
{
    Relayout();
}

VideoGrid* VideoPanel::GetIndexGrid(int i, bool alloc)
{
    if (i < 0 || i >= m_cells.size())
        return nullptr;
    if (!m_cells[i] && alloc) {
        VideoGrid* g = CreateGrid(i);
        m_cells[i] = g;
        connect(g, &VideoPanelGrid::SignalSelected, this, [this, g] { SetCurrentGrid(g->Index()); });
        if (m_toolBar)
            g->installEventFilter(this);
        connect(g, &VideoGrid::signalPlayStatusChanged, this,
                [this](int index, unsigned state, int code) { emit signalPlayStatusChanged(uint(index), state, code); });
        InitGridWidget(g);
        Relayout();
    }
    return m_cells[i];
}

VideoGrid* VideoPanel::CreateGrid(int index)
{
    return new VideoGrid(this, index, this);
}

void VideoPanel::SetCurrentGrid(int i)
{
    if (i < 0 || i >= m_cells.size())
        return;
    const int old = m_current;
    m_current = i;
    if (old != i) {
        if (VideoGrid* g = GetIndexGrid(old, false))
            g->update();
    }
    if (VideoGrid* g = GetIndexGrid(i, false))
        g->update();
    OnSelectGrid(i);
}

void VideoPanel::OnSelectGrid(int index)
{
    emit SignalGridSelected(index);
}

QWidget* VideoPanel::GetCurrentView()
{
    VideoGrid* g = GetIndexGrid(m_current, false);
    return g ? g->GetPlayView() : nullptr;
}

QList<QWidget*> VideoPanel::GetAllViews()
{
    QList<QWidget*> views;
    for (int i = 0; i < m_cells.size(); ++i)
        views.append(GetIndexGrid(i, true)->GetPlayView());
    return views;
}

bool VideoPanel::ExchangeGrid(int a, int b)
{
    if (a < 0 || b < 0 || a >= m_cells.size() || b >= m_cells.size() || a == b)
        return false;
    std::swap(m_cells[a], m_cells[b]);
    if (m_cells[a])
        m_cells[a]->setIndex(a);
    if (m_cells[b])
        m_cells[b]->setIndex(b);
    Relayout();
    emit SignalGridExchanged(a, b);
    return true;
}

QWidget* VideoPanel::CreatePlayerWnd(int i)
{
    if (m_gridType == PictureGrids)
        return nullptr; // picture cells play nothing
    VideoGrid* g = GetIndexGrid(i, true);
    return g ? g->GetPlayerWnd() : nullptr;
}

QWidget* VideoPanel::GetPlayerWnd(int i)
{
    VideoGrid* g = GetIndexGrid(i, false);
    return g ? g->GetPlayerWnd() : nullptr;
}

void VideoPanel::CloseGrid(int i, bool clearData)
{
    VideoGrid* g = GetIndexGrid(i, false);
    if (!g)
        return;
    if (m_toolBar && m_toolBar->GetAttached() == g)
        m_toolBar->Detach();
    g->StopPlay(false);
    g->SetErrMsg(QString());
    if (clearData)
        g->SetGridData(nullptr);
}

void VideoPanel::ClosePanel()
{
    for (int i = 0; i < m_cells.size(); ++i)
        CloseGrid(i, true);
}

QMenu* VideoPanel::GetMenu()
{
    if (!m_menu)
        m_menu = new QMenu(this);
    return m_menu;
}

namespace {
// While its panel is in full screen: the mouse over any widget of the panel's window (render
// views may be native windows of their own) and Escape wherever the focus is.
class FullScreenWatch : public QObject
{
public:
    explicit FullScreenWatch(VideoPanel* panel) : QObject(panel), m_panel(panel) { qApp->installEventFilter(this); }
    ~FullScreenWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        const QWidget* own = w->window();
        if (type == QEvent::MouseMove) {
            if (own == m_panel->window())
                m_panel->OnFullScreenMouseMove(static_cast<QMouseEvent*>(event)->globalPos());
            return false;
        }
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && (own == m_panel->window() || own == m_panel->GetFullScreenToolbar())) {
            m_panel->ExitFullScreen();
            return true;
        }
        return false;
    }

private:
    VideoPanel* m_panel;
};
} // namespace

void VideoPanel::FullScreen()
{
    QWidget* w = window();
    m_savedState = w->windowState();
    w->setWindowState(m_savedState | Qt::WindowFullScreen);
    // The strip at the top edge; the application filter sees the mouse over any cell (render
    // views may be native windows of their own) and Escape wherever the focus is.
    if (!m_fsToolbar) {
        m_fsToolbar = new FullScreenToolbar(this);
        connect(m_fsToolbar, &FullScreenToolbar::btnClicked, this, &VideoPanel::OnFullScreenToolbarButton);
        connect(m_fsToolbar, &FullScreenToolbar::mouseLeave, this, [this] {
            if (!m_fsToolbar->IsPinned())
                m_fsToolbar->hide();
        });
    }
    if (!m_fsWatch)
        m_fsWatch = new FullScreenWatch(this);
    m_fullScreen = true;
    if (m_fsToolbar->IsPinned())
        m_fsToolbar->ShowOver(this);
    emit SignalPanelFullScreen();
}

void VideoPanel::ExitFullScreen()
{
    if (m_fullScreen) {
        m_fullScreen = false;
        // Escape may come through the watch itself: it goes once the event is done.
        qApp->removeEventFilter(m_fsWatch);
        m_fsWatch->deleteLater();
        m_fsWatch = nullptr;
        m_fsToolbar->Dismiss();
    }
    QWidget* w = window();
    if (w->windowState() & Qt::WindowFullScreen) {
        w->setWindowState(m_savedState & ~Qt::WindowFullScreen);
        emit SignalPanelExitFullScreen();
    }
}

void VideoPanel::OnFullScreenMouseMove(const QPoint& globalPos)
{
    if (!m_fullScreen || !m_fsToolbar || m_fsToolbar->isVisible())
        return;
    const QPoint p = mapFromGlobal(globalPos);
    // A few pixels of the top edge bring the strip; it covers the first cell row's top then.
    if (p.y() >= 0 && p.y() < 8 && p.x() >= 0 && p.x() < width())
        m_fsToolbar->ShowOver(this);
}

void VideoPanel::OnFullScreenToolbarButton(int type, bool)
{
    switch (type) {
    case FullScreenToolbar::BtnExitFullScreen:
        ExitFullScreen();
        break;
    case FullScreenToolbar::BtnPrevPage:
        SetCurrentPage((m_page + GetPageCount() - 1) % GetPageCount());
        break;
    case FullScreenToolbar::BtnNextPage:
        SetCurrentPage((m_page + 1) % GetPageCount());
        break;
    default:
        break;
    }
}

void VideoPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

// Cells of the current page fill the panel in equal parts (rounding spread over the cells);
// the others are hidden and keep playing.
void VideoPanel::Relayout()
{
    const int per = qMax(1, m_layout.GetGridCount());
    const int first = m_page * per;
    const int rows = m_layout.Rows(), cols = m_layout.Cols();
    const QVector<QRect> rects = m_layout.CellRects();
    for (int i = 0; i < m_cells.size(); ++i) {
        if (i >= first && i < first + per && !m_cells[i])
            GetIndexGrid(i, true);
        VideoGrid* g = m_cells[i];
        if (!g)
            continue;
        const int k = i - first;
        if (k < 0 || k >= per) {
            g->hide();
            continue;
        }
        const QRect cell = k < rects.size() ? rects[k] : QRect(k % cols, k / cols, 1, 1);
        const int x0 = width() * cell.left() / cols, x1 = width() * (cell.right() + 1) / cols;
        const int y0 = height() * cell.top() / rows, y1 = height() * (cell.bottom() + 1) / rows;
        const QRect geo(x0, y0, x1 - x0, y1 - y0);
        if (g->geometry() != geo) {
            g->setGeometry(geo);
            emit SignalGridSizeChanged(i, geo.size());
        }
        g->show();
    }
}

} // namespace INFRA
