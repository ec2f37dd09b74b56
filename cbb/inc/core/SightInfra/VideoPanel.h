#pragma once

// The toolkit's video panel: a grid of self-playing cells in pages.
//
//   VideoPanel / VideoDisplayPanel   the panel: layout (rows x columns per page, cell count),
//                                    pages, the current cell, close and exchange of cells
//   VideoPanelGrid                   the frame of one cell: index, selection border, state bits
//   VideoGrid                        a cell that plays: record, PlayLive, stream switch, the
//                                    error text of a stream notice
//   GridView                         the cell's render view: the player paints into it
//
// Players come through the seam of VideoPlayerSeam.h, so the toolkit does not link an engine.
// Every call is for the UI thread; stream notices arrive on engine threads and are passed on to
// the cell's thread, where OnStreamInfo shows them.

#include <SightInfra/GridToolBar.h>
#include <SightInfra/VideoPlayerSeam.h>

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class FullScreenToolbar;
class QLabel;
class QTimer;

class QMenu;
class QPainter;

// The record bound to one cell lives with the data model.
#include <SightCore/VMSDataPanelGrid.h>

class IVMSDataPanelLayout;

namespace INFRA {

class VideoPanel;
class VideoGrid;
class CellPlayerJob;

// The one talk thread of the cells: starts and stops talks in order, off the UI thread (a start
// waits for the device). At most one talk at a time: a start ends the talk before it. Results
// come as signals (queued to the receivers' threads).
class TalkThread : public QThread
{
    Q_OBJECT
public:
    static TalkThread* Instance();
    // Ends the talk, joins and frees the thread (page teardown); Instance makes a new one.
    static void Release();
    void StartTalk(const QByteArray& url, const QByteArray& k1, const QByteArray& k2 = QByteArray(), const QByteArray& k3 = QByteArray());
    void StopTalk(const QByteArray& url);
    // The talk that runs (or is being opened); empty when none.
    QByteArray TalkUrl() const;
    // Whether a talk of the URL runs, or a start of it waits or is under way.
    bool Involves(const QByteArray& url) const;
    // What the thread is doing for the whole client: 0 idle (or a talk runs), 1 a start waits or
    // is under way, 2 a stop waits or is under way.
    int State() const;

signals:
    void talkStarted(const QByteArray& url, int code);
    void talkStopped(const QByteArray& url, int code);

protected:
    void run() override;

private:
    TalkThread() = default;
    ~TalkThread() override;
    struct Job
    {
        bool start;
        QByteArray url, key;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    QByteArray m_current;
    QByteArray m_starting; // the talk whose start is under way
    bool m_stopping = false; // a stop is under way
    bool m_quit = false;
};

// Render view of a cell. The player paints the picture in its paint events; the view paints the
// "no video" look only while it has no video.
class GridView : public QWidget
{
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    void SetHaveVideo(bool have);
    bool HaveVideo() const { return m_haveVideo; }
    void SetStop(bool stop);
    bool IsStopped() const { return m_stop; }
    void UpdateLostPaint();
    void SetLostText(const QString& text);
    QString LostText() const { return m_lostText; }
    void SetLostLogo(const QPixmap& logo);
    // Geometry the operator draws on the picture for a smart search, read as a block of bytes
    // in thousandths of the picture (0 ... 1000, x to the right, y down), 32-bit values little
    // endian:
    //   kind 0 line    16 bytes: x1, y1, x2, y2 (press, drag, release);
    //   kind 1 area    32 bytes: the four corners x, y in the order clicked (four clicks);
    //   kind 2 motion  1024 bytes: 32 x 32 cells row by row from the top left, one byte each,
    //                  1 marked (press and drag over cells; whole marks them all at once).
    enum GeometryKind { GeometryLine = 0, GeometryArea = 1, GeometryMotion = 2 };
    static constexpr int MotionCells = 32;
    // The block size of a kind: 16, 32 or 1024; 0 for another kind.
    static int GeometrySize(int kind);
    // Starts drawing a kind (what was drawn of it before goes); 0, or -1 for an unknown kind.
    int startDrawGeometry(int kind, int whole);
    // Ends drawing; what was drawn stays shown and readable.
    void stopDrawGeometry();
    bool IsDrawingGeometry() const { return m_drawKind >= 0; }
    // Fills GeometrySize(kind) bytes of out (zeroes where nothing was drawn); 0, or -1 for an
    // unknown kind, a null block or a kind with nothing drawn.
    int getGeometryPos(int kind, void* out) const;
    // The draw notice of the player that paints the view (1101, once per picture): the drawn
    // geometry is painted again over the new picture.
    void onDraw(void* sender, unsigned code, void* a, void* b);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint ToPicture(const QPoint& pos) const;
    QPoint FromPicture(const QPoint& p) const;
    void MarkCell(const QPoint& pos);
    void PaintGeometry(QPainter& p) const;

    bool m_haveVideo = false, m_stop = false;
    int m_drawKind = -1;
    bool m_pressed = false;
    // In thousandths of the picture.
    QVector<QPoint> m_line, m_area;
    QByteArray m_cells;
    QString m_lostText;
    QPixmap m_logo;
};

// Frame of one cell. State bits: 0x01 selected, 0x02 bound to a record, 0x08 loading,
// 0x10 playing, 0x400 enlarged.
class VideoPanelGrid : public QWidget
{
    Q_OBJECT
public:
    VideoPanelGrid(VideoPanel* panel, int index, QWidget* parent = nullptr);
    int Index() const { return m_index; }
    VideoPanel* GetPanel() const { return m_panel; }
    bool IsEnlarged() const { return m_enlarged; }
    void SetEnlarged(bool on);
    bool GetBinded() const { return m_binded; }
    void SetLoading(bool on);
    bool IsLoading() const { return m_loading; }
    unsigned GetState() const;
    QRect GetBorderRect() const { return rect().adjusted(0, 0, -1, -1); }
    void SetFullScreenAble(bool able) { m_fullScreenAble = able; }
    void SetEnable3DPTZ(bool on) { m_ptz3d = on; }
    bool GetEnable3DPTZ() const { return m_ptz3d; }
    void FullScreen();
    void ExitFullScreen();
    void RefreshGrid() { update(); }
    void OnRefresh(bool) { update(); }
    virtual int SwitchStream(int stream);

signals:
    void SignalSelected(int index);

protected:
    friend class VideoPanel;
    void setIndex(int index) { m_index = index; }
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    VideoPanel* m_panel;
    int m_index;
    bool m_enlarged = false, m_binded = false, m_loading = false, m_fullScreenAble = true, m_ptz3d = false;
};

// A cell that plays. PlayLive opens a stream URL (or a local file) through the installed player
// factory; errors of the open and later stream notices show as text in the cell. The engine's
// open and close run on a worker pool, never on the UI thread: PlayLive answers what it can tell
// at once, and the open's own result follows as signalPlayLiveResult.
class VideoGrid : public VideoPanelGrid
{
    Q_OBJECT
public:
    VideoGrid(VideoPanel* panel, int index, QWidget* parent = nullptr);
    ~VideoGrid() override;

    // The record stays the caller's; the cell keeps a copy. Null unbinds. A record of the same
    // device channel keeps the cell's live state (a running recording's handle, listening ...).
    void SetGridData(const IVMSDataPanelGrid* data);
    IVMSDataPanelGrid* GetGridData() { return m_data.get(); }
    // url: the stream address; an empty one plays the bound record's. The two pointers are the
    // callers' callback slots and are not used (stream notices come through OnStreamInfo);
    // replay true opens again even when that URL plays already (after a device change).
    // At once: -9 no URL, -10 no player factory, the engine's code when it cannot make a player;
    // 0 when the open is under way (or that URL plays or opens already: then no result follows).
    // The open's code (0 or the engine's) comes as signalPlayLiveResult, unless the cell was
    // closed or opened again before; a failure shows in the cell as before.
    int PlayLive(const QByteArray& url, void* callback = nullptr, void* context = nullptr, bool replay = false);
    // An open of PlayLive has not answered yet.
    bool IsOpening() const { return m_opening; }
    // Blocks until every open and close of every cell's player has ended (tests, shut-down).
    static void WaitForPlayerJobs();
    void StopPlay(bool keepPicture = false);
    bool IsPlaying() const;
    QByteArray GetUrl() const { return m_url; }
    int GetStream() const;
    // The stream this cell plays for a stream type: its choice for 0 (automatic), else the type.
    int GetStream(int streamType) const { return streamType == 0 ? 1 : streamType; }
    // The address of the stream the cell chooses for an automatic stream: the sub stream while
    // the cell is smaller than AutoMainSize in either direction, else the main one. The address
    // itself when no other stream of it can be named.
    QByteArray GetRealUrl(const QByteArray& fullUrl) const;
    static constexpr QSize AutoMainSize{640, 360};
    // 1 main or 2 sub for a cell of that size.
    static int AutoStreamFor(const QSize& size);
    // Marks the cell's play state (2 playing) and reports it as a play-status change.
    void changePlayStatus(int status)
    {
        m_playStatus = status;
        emit signalPlayStatusChanged(Index(), unsigned(status), 0);
    }
    int GetPlayStatus() const { return m_playStatus; }
    // stream 0 automatic (main), 1 main, 2 sub, 3 third.
    int SwitchStream(int stream) override;
    void* GetPlayer() const;
    QWidget* GetPlayerWnd() const;
    GridView* GetPlayView() const { return m_view; }
    void SetRestartStream(bool on) { m_restart = on; }
    void ShowVideo() { m_view->show(); }
    void StopVideo() { StopPlay(false); }
    void SetStop(bool stop) { m_view->SetStop(stop); }
    void SetErr(int err) { m_err = err; }
    int GetErr() const { return m_err; }
    void SetErrMsg(const QString& text);
    QString GetErrMsg() const { return m_view->LostText(); }
    void SetPwdChange(bool on) { m_pwdChanged = on; }
    void SetLockState(bool on) { m_locked = on; }
    bool IsPlayback() const { return m_playback; }
    void SetIsPlayback(bool on) { m_playback = on; }
    // Shows a stream notice: 4101 login result, 4102 offline, 2104 stream status (status 0
    // "no stream"), 2106 the first picture came, 2118 the end.
    // A stream status < 0 (2104) is shown by StreamErrorText.
    void OnStreamInfo(void* sender, unsigned code, const QString& message, int status);
    // The text of a stream error code (the engine's codes; "K3564_Unknown" for others).
    static QString StreamErrorText(int code);
    void RefreshGrid() { update(); }
    void UpdateGrid() { update(); }

    // Talk of the cell through the shared talk thread. State: 0 idle or talking, 1 opening,
    // 2 stopping. IsTalking: a talk of this cell runs.
    int GetTalkState() const { return m_talkState; }
    bool IsTalking() const { return !m_talkUrl.isEmpty() && m_talkState == 0; }
    static TalkThread* GetTalkThread() { return TalkThread::Instance(); }
    static void ReleaseTalkThread() { TalkThread::Release(); }
    void StartTalk(const QByteArray& url);
    void StopTalk(const QByteArray& url);
    // Ends the talk at once on this thread (the cell goes away).
    void StopTalkForce(const QByteArray& url);

    // Live cell tools. The instant playback control bar is a child the cell keeps (created by
    // the page on first use); ShowInstantBar lays it along the bottom edge. The stitching bar
    // belongs to the page: the cell only remembers it and hands it back (unparented) when it
    // goes. Fisheye and zoom states are what the page and the cell framework set.
    void SetInstantBar(QWidget* bar);
    QWidget* GetInstantBar() const { return m_instantBar.data(); }
    void ShowInstantBar(bool show);
    void setSitichingWidget(QWidget* widget) { m_stitchingWidget = widget; }
    QWidget* getSitichingWidget() const { return m_stitchingWidget.data(); }
    void SetZoomState(bool on) { m_zoomState = on; }
    bool GetZoomState() const { return m_zoomState; }
    // The player whose picture the cell's digital zoom magnifies; null when none.
    void SetZoomPlayer(void* player) { m_zoomPlayer = player; }
    void* GetZoomPlayer() const { return m_zoomPlayer; }
    bool IsFisheye() const { return m_fisheye; }
    // A change of the flag is told by fisheyeChanged.
    void SetFisheye(bool on)
    {
        if (m_fisheye == on)
            return;
        m_fisheye = on;
        emit fisheyeChanged(on);
    }
    int GetFisheyeDewarpMode() const { return m_fisheyeMode; }
    void SetFisheyeDewarpMode(int mode) { m_fisheyeMode = mode; }
    // The fisheye views' picture (path, 1 BMP / 0 JPEG); 0, or -1 without fisheye views.
    int SnapShotFisheyeView(const QString& path, int format);
    void ClearFisheyeView(bool keep, void* player);
    // Another player paints the cell's view while set (instant playback); null gives it back.
    void DelegatePainting(void* player) { m_delegate = player; }
    void* GetDelegatePainting() const { return m_delegate; }
    // The player stops showing in the cell: the cell forgets it (delegate, zoom) and shows no
    // video. The caller releases the player afterwards and never hands it to the cell again.
    void OnStopPlay(void* player);
    // Refresh; restart opens the bound record's live stream again (after an instant playback).
    void OnRefresh(bool restart);

signals:
    void signalPlayStatusChanged(int index, unsigned state, int code);
    // The cell's picture became a fisheye picture (true) or stopped being one (false).
    void fisheyeChanged(bool isFisheye);
    // 3D positioning gesture of the cell (while SetEnable3DPTZ is on): the box drawn from pos1 to
    // pos2 in a 0..8191 square of the picture; zoomInstruction as the cell gives it.
    void on3dptzLocated(QPoint pos1, QPoint pos2, int zoomInstruction);
    void signalTalkChanged(int index, bool talking, int code);
    // The result of the open that PlayLive started for url: 0 playing, else the engine's code.
    void signalPlayLiveResult(int index, const QByteArray& url, int code);

public:
    // Alarm display: the cell's frame flashes red for a while (again from the start when it
    // flashes already).
    void StartAlarm(int durationMs = 10000);
    void StopAlarm();
    bool IsAlarming() const { return m_alarmTimer != nullptr; }

    // Name display: from now on the cell shows the name of its record (the channel's name) in
    // its top-left corner, in its child label "nameItem", following each record it is given; a
    // cell without a record or with an unnamed one shows none.
    void InitNameItem();
    // Local recording display: while the cell's record says it records (GetRecordStatus above
    // 0) a red mark stands in its top-right corner, the child "recordMark". Called by whoever
    // starts or stops the recording, and with each record the cell is given.
    void UpdateRecordMark();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Reopen();
    void OpenFinished(quint64 job, int code);
    // Automatic stream: the stream an address names (2 when it is the sub stream's, else 1), and
    // the check after the cell's size settled, which reopens on the other stream when the
    // choice changed and tells the panel (SignalAutoStreamChanged).
    static int AutoStreamOf(const QByteArray& url);
    void CheckAutoStream();
    QTimer* m_autoStreamTimer = nullptr;
    bool m_autoSwitchPending = false;
    IVideoCellPlayer* Player() const;
    void UpdateNameItem();
    QLabel* m_nameItem = nullptr;
    QLabel* m_recordMark = nullptr;
    QPointer<QWidget> m_instantBar, m_stitchingWidget;
    bool m_zoomState = false, m_fisheye = false;
    int m_fisheyeMode = 0;
    void* m_delegate = nullptr;
    void* m_zoomPlayer = nullptr;

    std::unique_ptr<IVMSDataPanelGrid> m_data;
    std::shared_ptr<CellPlayerJob> m_job;
    quint64 m_jobId = 0; // of m_job; results and notices of an earlier job are dropped
    bool m_opening = false;
    GridView* m_view;
    QByteArray m_url;
    int m_stream = 1;
    int m_err = 0;
    int m_talkState = 0;
    QByteArray m_talkUrl;
    bool m_talkConnected = false;
    bool m_restart = false, m_pwdChanged = false, m_locked = false, m_playback = false;
    int m_playStatus = 0;
    // Alarm display.
    QTimer* m_alarmTimer = nullptr;
    QWidget* m_alarmFrame = nullptr;
    int m_alarmTicks = 0;
};

// Layouts: rows x columns of equal cells per page, or cells of a grid with merges (each a
// rectangle in grid units: x column, y row, width and height in cells).
class VideoPanelLayout
{
public:
    VideoPanelLayout() = default;
    VideoPanelLayout(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    // Built-in layouts: standard ones by cell count (1, 4, 5, 6, 8, 9, 13, 16, 20, 25, 32, 36,
    // 64, 128, 256), corridor 1000-1003 (3-6 cells), panoramic 1004-1009 (2, 3, 6, 6, 8, 11
    // cells); an unknown id gives the empty layout.
    static VideoPanelLayout GetPredefinedLayout(int id);
    static bool IsValidDefaultLayoutId(int id);
    bool IsValidLayout() const { return m_rows > 0 && m_cols > 0; }
    int GetGridCount() const { return m_rects.isEmpty() ? m_rows * m_cols : m_rects.size(); }
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    int GetLayoutID() const { return m_id; }
    void SetLayoutId(int id) { m_id = id; }
    bool IsSysLayout() const { return m_sys; }
    void SetSysLayout(bool on) { m_sys = on; }
    bool IdenticalTo(const VideoPanelLayout& other) const
    {
        return m_rows == other.m_rows && m_cols == other.m_cols && CellRects() == other.CellRects();
    }
    // A uniform grid of w columns by h rows (merges dropped); sys marks a built-in layout.
    void SetBases(int w, int h, bool sys);
    // Cell rectangles in cell order (the uniform grid's when there is no merge).
    QVector<QRect> CellRects() const;
    // Rectangles outside the grid or overlapping an earlier one are refused (false).
    bool SetCellRects(const QVector<QRect>& rects);
    // From / into a stored custom layout (its size and cells).
    void CopyFrom(const IVMSDataPanelLayout* rec);
    void CopyTo(IVMSDataPanelLayout* rec) const;

private:
    int m_rows = 0, m_cols = 0, m_id = 0;
    bool m_sys = false;
    QVector<QRect> m_rects;
};

class VideoPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPanel(QWidget* parent = nullptr);
    // Grid type 4 (PictureGrids): cells that show pictures, without player windows.
    enum GridType { VideoGrids = 0, PictureGrids = 4 };
    VideoPanel(QWidget* parent, int gridType);
    ~VideoPanel() override;
    int GetGridType() const { return m_gridType; }

    // rows x cols cells a page; count = all cells (-1: one page); page = the page to show (-1 the
    // first). A smaller layout closes the cells beyond it.
    void SetGridLayout(int rows, int cols, int page = -1, int count = -1);
    void SetGridLayout(const VideoPanelLayout& layout, int page = -1, int count = -1);
    VideoPanelLayout GetGridLayout() const { return m_layout; }
    VideoPanelLayout GetGridPageLayout(int page) const;
    int GetCurrentPage() const { return m_page; }
    int GetPageCount() const;
    void SetCurrentPage(int page);
    int GridCount() const { return m_cells.size(); }
    void RefreshPages();
    // The cell of index i (created on demand when alloc is true); null outside the layout.
    VideoGrid* GetIndexGrid(int i, bool alloc = true);
    VideoGrid* AllocIndexVideoGrid(int i) { return GetIndexGrid(i, true); }
    int GetCurrentGrid() const { return m_current; }
    void SetCurrentGrid(int i);
    // Full screen: the strip at the top edge (made on the first full screen; null before).
    bool IsFullScreen() const { return m_fullScreen; }
    FullScreenToolbar* GetFullScreenToolbar() const { return m_fsToolbar; }
    // A mouse position (global) in full screen: within the top edge it shows the strip.
    void OnFullScreenMouseMove(const QPoint& globalPos);
    VideoGrid* GetCurrentVideoGrid() { return GetIndexGrid(m_current, false); }
    QWidget* GetCurrentView();
    // Render views of every cell, in cell order.
    QList<QWidget*> GetAllViews();
    // Swaps what two cells show (records and players move with their cells' positions).
    bool ExchangeGrid(int a, int b);
    QWidget* CreatePlayerWnd(int i);
    QWidget* GetPlayerWnd(int i);
    virtual void CloseGrid(int i, bool clearData = true);
    void ClosePanel();
    void CloseAllPanel() { ClosePanel(); }
    void SetUsingMenu(bool on) { m_usingMenu = on; }
    void SetSupportListen(bool on) { m_supportListen = on; }
    void SetShowErrInfo(bool on) { m_showErr = on; }
    bool ShowErrInfo() const { return m_showErr; }
    void SetHideAllThings(bool on) { m_hideAll = on; }
    void SetVideoLostLogoJPG(const QString& path) { m_lostLogo = QPixmap(path); }
    void SetVideoLostLogoPNG(const QString& path) { m_lostLogo = QPixmap(path); }
    QPixmap VideoLostLogo() const { return m_lostLogo; }
    QMenu* GetMenu();
    void FullScreen();
    void ExitFullScreen();
    // The tool bar the panel attaches to the bound cell under the mouse (the panel does not own
    // it); null takes it away.
    void SetToolBar(GridToolBar* bar);
    GridToolBar* GetToolBar() const { return m_toolBar.data(); }

signals:
    void SignalMenuPopup();
    void SignalGridExchanged(int a, int b);
    void SignalDataDroped(int index, const QString& data);
    void SignalPanelFullScreen();
    void SignalPanelExitFullScreen();
    void signalPlayStatusChanged(uint index, uint state, int code);
    void SignalGridSelected(int index);
    void SignalGridSizeChanged(int index, const QSize& size);
    // The page's hooks of a cell (a VideoGrid*): the context menu is about to show for it; it
    // shows its first picture after an open; its device refused the login.
    void SignalGridMenuPopup(void* cell);
    void SignalGridConnected(void* cell);
    void SignalGridReLogin(void* cell);
    // An automatic cell changed between main and sub stream (its cell index).
    void SignalAutoStreamChanged(int index);

protected:
    virtual void OnSelectGrid(int index);
    virtual void OnDropGridData(int, QString) {}
    virtual void OnDrawInstantMessage(QPainter*, QRect, VideoPanelGrid*, int) {}
    virtual VideoGrid* CreateGrid(int index);
    virtual void InitGridWidget(VideoGrid*) {}
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relayout();
    void OnFullScreenToolbarButton(int type, bool checked);

    VideoPanelLayout m_layout{1, 1};
    QVector<VideoGrid*> m_cells;
    FullScreenToolbar* m_fsToolbar = nullptr;
    QObject* m_fsWatch = nullptr; // sees the mouse and Escape while in full screen
    bool m_fullScreen = false;
    int m_page = 0, m_current = 0;
    bool m_usingMenu = false, m_supportListen = false, m_showErr = true, m_hideAll = false;
    QPixmap m_lostLogo;
    QMenu* m_menu = nullptr;
    Qt::WindowStates m_savedState;
    QPointer<GridToolBar> m_toolBar;
    int m_gridType = VideoGrids;
};

// The self-playing panel of the pages.
class VideoDisplayPanel : public VideoPanel
{
    Q_OBJECT
public:
    explicit VideoDisplayPanel(QWidget* parent = nullptr) : VideoPanel(parent) {}
};

class VideoDisplayPanel2 : public VideoDisplayPanel
{
    Q_OBJECT
public:
    explicit VideoDisplayPanel2(QWidget* parent = nullptr) : VideoDisplayPanel(parent) {}
    void SetGridAnimationPix(const QList<QPixmap>& frames) { m_animation = frames; }
    QList<QPixmap> GridAnimationPix() const { return m_animation; }

private:
    QList<QPixmap> m_animation;
};

} // namespace INFRA
