// The video panel: the player, talk and stream-address seams of the engine, the talk thread, the
// predefined layouts, and the panel that lays out its cells by page and shows them full screen.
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
// Held only while g_factory is copied or replaced; the factory itself runs after the lock is
// dropped, so a slow one does not block SetVideoPlayerFactory.
std::mutex g_factoryMutex;
VideoPlayerFactory g_factory;
} // namespace

std::mutex g_talkEngineMutex;
TalkEngine g_talkEngine;

void SetTalkEngine(const TalkEngine& engine)
{
    std::lock_guard<std::mutex> l(g_talkEngineMutex);
    g_talkEngine = engine;
}

// Returns a copy, so the talk thread can spend as long as it needs in start or stop without
// holding g_talkEngineMutex. An engine set meanwhile does not touch a copy already taken.
TalkEngine GetTalkEngine()
{
    std::lock_guard<std::mutex> l(g_talkEngineMutex);
    return g_talkEngine;
}

// ---------------------------------------------------------------------------------------------
// TalkThread

namespace {
std::mutex g_talkThreadMutex;
// Null before the first Instance() and again after Release(); read and written under
// g_talkThreadMutex.
TalkThread* g_talkThread = nullptr;
// Result reported in place of an engine's own code when the start or stop function is not set. It
// must not be 0, because run() takes 0 from a start as a running talk.
constexpr int kNoTalkEngine = -10;
} // namespace

// The lock spans the test and the creation, so two first callers cannot make two threads. A call
// after Release() makes a fresh thread, so code that only wants to clean up should check that
// there is something to clean up first.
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

// The pointer is taken out under the lock but deleted outside it, because the destructor waits for
// the engine call in hand and Instance() would block for as long. A second call finds null and
// deletes nothing.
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
        // Set under m_mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. Jobs still queued are dropped, while the one in hand is finished before
        // wait() returns.
        m_quit = true;
    }
    m_cv.notify_all();
    wait();
}

// Only queues the job and returns; the outcome comes later through talkStarted.
void TalkThread::StartTalk(const QByteArray& url, const QByteArray& k1, const QByteArray&, const QByteArray&)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_jobs.push_back({true, url, k1});
    }
    m_cv.notify_all();
}

// Queued like a start, so a stop posted after a start of the same address runs after it and finds
// the talk that start opened.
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

// True for an address that is running, being opened or waiting in a queued start. A queued stop
// does not count. VideoGrid::StopTalkForce uses this to decide between queueing its stop and
// calling the engine itself.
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

// Gives 1 for starting, 2 for stopping and 0 when nothing is pending, which includes a talk that
// simply runs. The job in hand counts before the queue, and of the queue only the front counts:
// with nothing in hand, a waiting stop followed by a start gives 2.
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

// Takes one job at a time in the order posted. The engine is called and the signals are emitted
// without m_mutex, so callers that post or ask for the state do not wait for a slow engine, and a
// directly connected slot may call back into this class without a deadlock.
void TalkThread::run()
{
    for (;;) {
        Job job;
        QByteArray current;
        {
            std::unique_lock<std::mutex> l(m_mutex);
            // The condition is tested before sleeping as well, so a job posted while the worker
            // was busy is found even though its notify woke nobody.
            m_cv.wait(l, [this] { return m_quit || !m_jobs.empty(); });
            // Tested before the queue, so quitting does not work through the waiting jobs first.
            if (m_quit)
                break;
            job = m_jobs.front();
            m_jobs.pop_front();
            current = m_current;
        }
        // Fetched anew for each job, so an engine set while the thread runs serves from the next
        // job on.
        const TalkEngine e = GetTalkEngine();
        if (job.start) {
            // One talk at a time: the one before ends first.
            if (!current.isEmpty() && current != job.url) {
                // With A running and a start of B queued, the order is stop(A), talkStopped(A),
                // start(B), talkStarted(B). A start of the address that already runs skips the
                // stop and goes straight to the engine.
                const int rc = e.stop ? e.stop(current) : kNoTalkEngine;
                emit talkStopped(current, rc);
            }
            {
                std::lock_guard<std::mutex> l(m_mutex);
                // Published before the engine call, which may take long, so that State() gives 1
                // and Involves() finds the address in the meantime.
                m_starting = job.url;
            }
            const int rc = e.start ? e.start(job.url, job.key) : kNoTalkEngine;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                // A failed start leaves no current talk. The new address is set and m_starting
                // cleared under one lock, so Involves() cannot fall between the two and miss a
                // talk that has just opened.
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
                // The engine is asked to stop whatever address the job names, but only a stop of
                // the current one clears m_current; another talk stays recorded as running.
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
        // Reached only through m_quit. The talk still running is taken out and ended here, on the
        // thread that started it, and no talkStopped is emitted for it.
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

// Works on a copy of the rewriter taken under the lock and calls it after the lock is dropped, so
// a rewriter may itself call SetStreamUrlRewriter. With no rewriter set or an empty address the
// result is an empty array, not the address passed in.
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

// Null when no factory is set, or when the factory returns null; VideoGrid::Reopen turns that into
// -10 and a text in the cell.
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
// VideoPanelLayout

namespace {
// One big cell of big x big at the top left of a side x side grid, the rest single cells.
QVector<QRect> BigCellLayout(int side, int big)
{
    // The big cell comes first and so gets index 0. For side 3 and big 2 the single cells follow
    // as (2,0), (2,1), (0,2), (1,2), (2,2), which makes 9 - 4 + 1 = 6 cells.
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
    // The grid must have wideRows + rowsBelow rows for the cells to fit. For 4 columns, 3 wide
    // rows and 1 below, this gives the 4 x 3 cell and four single cells at y = 3, five in all.
    QVector<QRect> r{QRect(0, 0, cols, wideRows)};
    for (int y = wideRows; y < wideRows + rowsBelow; ++y)
        for (int x = 0; x < cols; ++x)
            r.append(QRect(x, y, 1, 1));
    return r;
}
} // namespace

// The constructor takes rows before columns, so id 20 is 4 rows of 5. Ids below 1000 equal their
// number of cells; those from 1000 on are plain keys. An unknown id returns a default-made layout
// without an id or the system mark, and IsValidDefaultLayoutId relies on that one being invalid.
VideoPanelLayout VideoPanelLayout::GetPredefinedLayout(int id)
{
    VideoPanelLayout l;
    // Stays empty for a plain grid, which CellRects() then builds from the rows and columns.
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
        // The middle cell goes in first to get index 0; the twelve around it follow row by row.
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
    // Assigned without the checks of SetCellRects, so a new case has to keep its rects inside its
    // grid and clear of each other. This and the two calls below come after the switch because
    // each case replaces the whole of l.
    l.m_rects = rects;
    l.SetLayoutId(id);
    l.SetSysLayout(true);
    return l;
}

// Takes the width first, the other way round from the constructor's rows and columns. The cell
// rects go because they were laid out for the old grid; the layout id stays as it was.
void VideoPanelLayout::SetBases(int w, int h, bool sys)
{
    m_cols = w;
    m_rows = h;
    m_sys = sys;
    m_rects.clear();
}

// The order of the list is the cell index within a page. A plain grid runs row by row: with 2 rows
// of 3, index 4 is column 1 of row 1.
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

// Checks everything before storing, so a refused list leaves the layout as it was. Rects must lie
// inside the grid and not overlap, but they need not fill it: a 2 x 2 grid accepts one cell over
// the top row and one at the lower left. An empty list is accepted and means the plain grid.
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
    // Only single cells in row order count as plain. The same cells in another order are kept as a
    // list, because the order decides which index sits where.
    for (int i = 0; uniform && i < rects.size(); ++i)
        uniform = rects[i] == QRect(i % m_cols, i / m_cols, 1, 1);
    m_rects = uniform ? QVector<QRect>() : rects;
    return true;
}

// Null changes nothing. The size is limited to 1 to 10 each way and set before the rects, which
// are checked against it: a record 12 wide becomes 10 wide, and if it has a cell in column 11 its
// rects are refused and a plain grid remains.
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

// Writes out a cell list for a plain grid too; CopyFrom recognises such a list and folds it back.
// The id is not written to the record.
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
    // The watch calls into the panel from the application's event filter. Left to the QObject base
    // as a child, it would live on until after the panel's own members are gone.
    delete m_fsWatch;
    // Players go before the widgets they paint into.
    ClosePanel();
}

void VideoPanel::SetGridLayout(int rows, int cols, int page, int count)
{
    SetGridLayout(VideoPanelLayout(rows, cols), page, count);
}

// Cells are kept by index, so those that remain go on playing under the new layout. An invalid
// layout changes nothing.
void VideoPanel::SetGridLayout(const VideoPanelLayout& layout, int page, int count)
{
    if (!layout.IsValidLayout())
        return;
    m_layout = layout;
    // Without a count the panel holds one page. A 2 x 2 layout with a count of 10 gives ten cells
    // on three pages.
    const int total = count > 0 ? count : layout.GetGridCount();
    // Cells beyond the new count close and go.
    while (m_cells.size() > total) {
        // Taken off the list before it stops, so a slot reached by the status signal of StopPlay
        // cannot get the dying cell from GetIndexGrid.
        VideoGrid* g = m_cells.takeLast();
        if (g) {
            g->StopPlay(false);
            delete g;
        }
    }
    // New places start as null; Relayout makes the widgets when their page is shown.
    while (m_cells.size() < total)
        m_cells.append(nullptr);
    if (m_current >= total)
        m_current = 0;
    // Must follow the changes to m_layout and m_cells, as GetPageCount() is worked out from both.
    m_page = page >= 0 && page < GetPageCount() ? page : 0;
    Relayout();
}

VideoPanelLayout VideoPanel::GetGridPageLayout(int page) const
{
    if (page < 0 || page >= GetPageCount())
        return VideoPanelLayout();
    return m_layout;
}

// Rounds up, so a partly filled last page counts: 10 cells at 4 a page give 13 / 4 = 3. The inner
// qMax keeps a layout without cells from dividing by zero, the outer one gives an empty panel one
// page.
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

// Null for an index out of range, and for a cell not made yet unless alloc is set. Callers that
// only look or close pass false, so they do not create widgets.
VideoGrid* VideoPanel::GetIndexGrid(int i, bool alloc)
{
    if (i < 0 || i >= m_cells.size())
        return nullptr;
    if (!m_cells[i] && alloc) {
        VideoGrid* g = CreateGrid(i);
        // Stored before anything can lead to Relayout(), which calls back here for missing cells
        // of the shown page. Were the place still null then, the same cell would be made again and
        // again.
        m_cells[i] = g;
        // Asks the cell for its index at the time of the click; the i of creation would be wrong
        // once ExchangeGrid has moved the cell.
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

// Repaints the old and the new cell, since each draws its frame by comparing its index with the
// current one. OnSelectGrid runs even when the same cell is selected again.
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

// Creates the cells of the other pages too, so the list has one entry for each index.
QList<QWidget*> VideoPanel::GetAllViews()
{
    QList<QWidget*> views;
    for (int i = 0; i < m_cells.size(); ++i)
        views.append(GetIndexGrid(i, true)->GetPlayView());
    return views;
}

// Swaps the widgets themselves, so players and data move along without a restart. Either place may
// still be null. The selection belongs to the place, not the cell, and does not move.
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

// Empties the cell but keeps its widget for the next use. The shared tool bar is detached first,
// while the cell it hangs on is still playing.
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

    // Sees the events of the whole application, so anything other than mouse moves and key presses
    // leaves at once.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::KeyPress)
            return false;
        // The application filter also gets events sent to objects that are not widgets, such as
        // native window objects; these are passed over.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        const QWidget* own = w->window();
        if (type == QEvent::MouseMove) {
            // Only looked at and passed on, so cells still get their mouse moves, for instance
            // while a line is drawn.
            if (own == m_panel->window())
                m_panel->OnFullScreenMouseMove(static_cast<QMouseEvent*>(event)->globalPos());
            return false;
        }
        // The strip is compared on its own because it can be a window of its own, with the focus
        // in it. Escape is swallowed here, so the focused widget does not act on it as well.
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
    // Kept so that leaving restores it: a maximized window goes to maximized plus full screen and
    // back to maximized. If the window was in full screen already, ExitFullScreen() masks that bit
    // out.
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

// May be called at any time: the watch and the strip are handled only if FullScreen() was called
// on this panel, the window only if it is in full screen now.
void VideoPanel::ExitFullScreen()
{
    if (m_fullScreen) {
        m_fullScreen = false;
        // Escape may come through the watch itself: it goes once the event is done.
        qApp->removeEventFilter(m_fsWatch);
        m_fsWatch->deleteLater();
        // Cleared so that the next FullScreen() makes a new watch and the destructor does not
        // delete this one a second time.
        m_fsWatch = nullptr;
        m_fsToolbar->Dismiss();
    }
    QWidget* w = window();
    if (w->windowState() & Qt::WindowFullScreen) {
        w->setWindowState(m_savedState & ~Qt::WindowFullScreen);
        emit SignalPanelExitFullScreen();
    }
}

// Called for each mouse move in the window, so it leaves early while the strip is already up. The
// position is turned into panel coordinates, because the panel need not start at the top of the
// screen.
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
        // One page count is added before the modulo so that the value stays positive: from page 0
        // of 3 it is (0 + 3 - 1) % 3 = 2, the last page.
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
    // Index of the page's first cell: on page 1 with 4 cells a page, cells 4 to 7 are shown.
    const int first = m_page * per;
    const int rows = m_layout.Rows(), cols = m_layout.Cols();
    const QVector<QRect> rects = m_layout.CellRects();
    for (int i = 0; i < m_cells.size(); ++i) {
        if (i >= first && i < first + per && !m_cells[i])
            GetIndexGrid(i, true);
        // Read after the call above, which fills the place and runs a nested Relayout() of its
        // own.
        VideoGrid* g = m_cells[i];
        if (!g)
            continue;
        const int k = i - first;
        if (k < 0 || k >= per) {
            g->hide();
            continue;
        }
        const QRect cell = k < rects.size() ? rects[k] : QRect(k % cols, k / cols, 1, 1);
        // Both edges are computed from the whole width, so neighbours share an edge and no pixel
        // is left over: 100 pixels in 3 columns give the edges 0, 33, 66, 100. QRect::right() is
        // the last column covered, hence the + 1.
        const int x0 = width() * cell.left() / cols, x1 = width() * (cell.right() + 1) / cols;
        const int y0 = height() * cell.top() / rows, y1 = height() * (cell.bottom() + 1) / rows;
        const QRect geo(x0, y0, x1 - x0, y1 - y0);
        // Keeps SignalGridSizeChanged to real changes, as Relayout() runs on page changes and new
        // cells too.
        if (g->geometry() != geo) {
            g->setGeometry(geo);
            emit SignalGridSizeChanged(i, geo.size());
        }
        g->show();
    }
}

} // namespace INFRA
