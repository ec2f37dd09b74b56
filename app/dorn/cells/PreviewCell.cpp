/*
 * Runs one cell of the live-view grid: opens a channel's stream into a render view, steers PTZ
 * with the mouse, places the bars around the picture and paints a status overlay. Slow player
 * calls go through RunCellTask to a worker, under names that later let a reset, a close or the
 * destructor cancel them and wait. The controller reports back by signals, while OnStreamMessage
 * takes stream notices and stores them in the status that painting reads. All cells share one tool
 * bar and one set of display options, counted by reference. Views are released only after pending
 * view tasks have settled and the player is closed.
 */
#include "PreviewCell.h"
#include "core/DornLogging.h"

#include "AsyncTaskManager.h"
#include "InstantPlayCtrlBar.h"
#include "MediaHelper.h"
#include "PreviewActionCtrl.h"
#include "PreviewStatusBar.h"
#include "PreviewStitchingBar.h"
#include "PreviewToolBar.h"

#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Customization.h>
#include <SightInfra/RenderView.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The overlay's status icons, read once: every cell paints one, and a wall of cells paints them
// all at once after an open (UI thread only).
const QPixmap& StatusIcon(bool error)
{
    // Function statics load at the first call, when the application object exists; a QPixmap built
    // during static initialisation would come too early.
    static const QPixmap info(QStringLiteral(":res/default/image/common/info.png"));
    static const QPixmap warn(QStringLiteral(":res/default/image/common/warn.png"));
    return error ? warn : info;
}

// One tool bar serves every cell and moves to the one under the mouse. AcquireToolBar creates it
// for the first cell and ReleaseToolBar deletes it with the last, so the pointer is null while no
// cell exists.
PreviewToolBar* g_toolBar = nullptr;
int g_toolBarRefs = 0;
PreviewCell::DisplayOptions g_options;
// Source of the serial that TaskName puts into each task name. It only counts up, so a new cell
// does not inherit the name of a task begun by an earlier cell with the same index.
quint64 g_nextSerial = 1;

QString Tr(const char* key)
{
    return QCoreApplication::translate("PreviewCell", key);
}

// Texts of the stream notices, translated once.
const QString& TextOf(const char* key)
{
    static QHash<QByteArray, QString> texts;
    // Stream notices look texts up from the engine's threads while painting does so on the UI
    // thread, hence the lock. A text keeps the language it had at its first lookup.
    static QMutex lock;
    QMutexLocker guard(&lock);
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.insert(key, Tr(key));
    return it.value();
}

// Ordered clockwise from left, to match the numbers DirectionAt returns: 1 left, 2 left-up, 3 up,
// 4 right-up, 5 right, 6 right-down, 7 down, 8 left-down. Reordering one side without the other
// shows arrows that differ from the move sent.
const char* const kCursorImages[] = {
    ":res/default/image/preview/btn_left_normal.png",    ":res/default/image/preview/btn_leftUp_normal.png",
    ":res/default/image/preview/btn_up_normal.png",      ":res/default/image/preview/btn_rightUp_normal.png",
    ":res/default/image/preview/btn_right_normal.png",   ":res/default/image/preview/btn_rightDown_normal.png",
    ":res/default/image/preview/btn_down_normal.png",    ":res/default/image/preview/btn_leftDown_normal.png",
};

QCursor DirectionCursor(int direction)
{
    // Direction 0, the middle of the cell, gets the open hand. The check also keeps the index
    // direction - 1 within 0 to 7.
    if (direction < 1 || direction > 8)
        return QCursor(Qt::OpenHandCursor);
    const QPixmap pix(QLatin1String(kCursorImages[direction - 1]));
    if (pix.isNull())
        return QCursor(Qt::CrossCursor);
    // The hot spot is the middle of the image, so the zone is judged at the arrow's centre and not
    // at its corner.
    return QCursor(pix, pix.width() / 2, pix.height() / 2);
}

// Translated texts may carry their own line breaks; the overlay wraps them to the cell's width
// instead.
QString WithoutBreaks(QString s)
{
    return s.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

const QPixmap& Logo()
{
    static const QPixmap logo = [] {
        QPixmap p(QStringLiteral(":res/default/image/logo.jpg"));
        // The jpg is tried first, then the png. Both may fail, so PaintContent checks for a null
        // logo before it decides what to draw.
        if (p.isNull())
            p.load(QStringLiteral(":res/default/image/logo.png"));
        return p;
    }();
    return logo;
}

} // namespace

PreviewCell::PreviewCell(QWidget* parent) : VideoCell(parent), info(new PreviewCellInfo()), status(new PreviewCellStatus())
{
    // The serial must be set before any task is started, since TaskName reads it.
    serial = g_nextSerial++;
    InitCell();
    setMouseTracking(true);
}

// Tears down in a fixed order: tasks first, because their work holds a bare pointer to the
// controller, then the shared bar and the snapshots, then the controller, and last the records
// that the controller was built on or that callbacks write to.
PreviewCell::~PreviewCell()
{
    QStringList names{QStringLiteral("OnPreviewkBitreate")};
    // Holds every operation name this cell passes to RunCellTask. A new operation must be added
    // here too, or its work could still be using the controller after it is deleted.
    for (const char* op : {"OnLocalRecord", "OnStartPreview", "OnShowVideo", "OnPlaybackFile", "OnSwitchStream"})
        names << TaskName(op);
    AsyncTaskManager::Instance()->CancelList(names);
    AsyncTaskManager::Instance()->WaitList(names);
    ReleaseToolBar();
    CancelAndWaitSnapshots();
    // The controller closes the player (and with it the engine threads that call back into
    // this cell) before the base drops the stream callback.
    delete ctrl;
    ctrl = nullptr;
    // Stream callbacks read and write status until the player is closed, so both records outlive
    // the controller.
    delete info;
    delete status;
}

void PreviewCell::InitCell()
{
    // The controller comes first: the status bar takes it in its constructor and all the
    // connections below need it.
    ctrl = new PreviewActionCtrl(info->ChannelRef(), this);
    statusBar = new PreviewStatusBar(ctrl, this);
    ctrl->SetStreamCallback(GetStreamCallback());
    AcquireToolBar();
    connect(ctrl, &VideoActionCtrl::sigCloseWnd, this, &PreviewCell::OnCloseWnd);
    connect(ctrl, &VideoActionCtrl::sigZoomView, this, &VideoCell::SetZoom);
    connect(ctrl, &PreviewActionCtrl::sigClearInMeta, this, [this] { Send(2007, GetIndex()); });
    connect(ctrl, &PreviewActionCtrl::sigInstantPlayStop, this, &PreviewCell::OnInstantPlayStop);
    connect(ctrl, &VideoActionCtrl::sigFisheyeDewarp, this, &VideoCell::OnFisheyeDewarp);
    connect(ctrl, &VideoActionCtrl::sigErrorReported, this, &PreviewCell::OnErrorReported);
    connect(ctrl, &VideoActionCtrl::sigDevPwdChanged, this, &PreviewCell::OnDevPwdChanged);
    connect(ctrl, &PreviewActionCtrl::sigInstantPlayStart, this, &PreviewCell::OnInstantPlayStart);
    connect(ctrl, &VideoActionCtrl::sigActionCtrl, this, &PreviewCell::OnActionCtrl);
    connect(ctrl, &PreviewActionCtrl::sigPlaybackFile, this, &PreviewCell::OnPlaybackFile);
    connect(ctrl, &VideoActionCtrl::sigFisheyeClicked, this, &VideoCell::ToggleFisheyePopup);
    connect(ctrl, &PreviewActionCtrl::sigInstantPlayClicked, this, &PreviewCell::OnInstantPlayClicked);
    connect(ctrl, &VideoActionCtrl::sigStopRenderView, this, &VideoCell::StopRenderViews);
    // The direct connection runs the lambda on whichever thread emits the signal. It captures
    // nothing, so it must stay free of cell members.
    connect(
        ctrl, &VideoActionCtrl::sigContinousSnapshot, ctrl,
        [](int ret, QString path) { MediaHelper::NotifySnapshotResult(ret != 0, path); }, Qt::DirectConnection);
}

// Builds names such as "OnStartPreview#3@17" for index 3 and serial 17. The serial keeps two cells
// apart when they have held the same index.
QString PreviewCell::TaskName(const char* op) const
{
    return QStringLiteral("%1#%2@%3").arg(QLatin1String(op)).arg(GetIndex()).arg(serial);
}

// Runs work on a worker and hands its int result to done, which may be empty. Returns false, with
// nothing started, while a task of the same operation is still registered for this cell. Work
// should capture the values it needs beforehand, as the callers do with the window handle, and
// leave widgets alone.
bool PreviewCell::RunCellTask(const char* op, std::function<int()> work, std::function<void(int)> done)
{
    const QString name = TaskName(op);
    // Tasks start on this thread only, so a name free now is free when Run registers it.
    if (AsyncTaskManager::Instance()->Contains(name))
        return false;
    AsyncTaskManager::Instance()->Run(
        name, [work] { return QVariant(work()); },
        [done](const QVariant& v) {
            if (done)
                done(v.toInt());
        },
        {}, this);
    return true;
}

// Asks the owner through the command callback. Without one the answer is an invalid QVariant,
// which toInt() turns into 0, and ChooseStream takes that as no choice.
QVariant PreviewCell::Send(unsigned code, const QVariant& arg)
{
    if (!command)
        return QVariant();
    return command(code, arg);
}

VideoActionCtrl* PreviewCell::GetActionCtrl()
{
    return ctrl;
}

// True as soon as an instant playback is asked for, not only once it runs, so that live opening,
// stream changes on resize and local recording stay out of its way in the meantime.
bool PreviewCell::IsReplaying() const
{
    return ctrl->LiveState().instantType > 0 || ctrl->InstantPending() > 0 || ctrl->LiveState().localFile > 0;
}

// ---- opening, showing, closing ----

void PreviewCell::ShowCell(bool visible)
{
    // A cell that waits for its page keeps its record untouched while it stays hidden.
    if (info->HasChannel() && (visible || GetState(CellStateWorking))) {
        // A channel that is not ready is reset, yet the cell is still shown below, so that the
        // overlay can tell the reason.
        if (!ctrl->CheckReady(true))
            ResetCtrl();
        else if (!visible)
            ShowVideo(false);
        else if (!IsReplaying()) {
            // A working cell already has its player and just gets its picture back; opening is
            // left to cells that are not working yet. During a replay neither happens and the
            // replay goes on.
            if (GetState(CellStateWorking))
                ShowVideo(true);
            else
                StartPreview();
        }
    }
    setVisible(visible);
}

void PreviewCell::StartPreview()
{
    if (!ctrl->CheckReady(true))
        return;
    // The stream must be settled before the open starts, because this call writes liveStream
    // without switching. The views must exist as well, since the window handle is taken from view
    // 0.
    ChooseStream(false);
    EnsureRenderViews(false);
    LayoutRenderViews();
    INFRA::RenderView* view = GetRenderView(0);
    if (!view)
        return;
    // The handle is fetched here on the UI thread and copied into the task, so the worker never
    // touches the view object.
    void* window = KelPlayerWindow(view);
    PreviewActionCtrl* c = ctrl;
    const bool started = RunCellTask("OnStartPreview", [c, window] { return c->OpenLiveOn(window); }, [this](int rc) {
        // A successful open proves the stored password right, so the enter-password hint is
        // withdrawn.
        if (rc == 0)
            OnDevPwdChanged(false);
        Send(2006, GetIndex());
        update();
    });
    // A refused start leaves the cell as it was: it is not working without an open under way.
    if (!started)
        return;
    // Set once the task is under way and not when it succeeds. A failed open therefore leaves the
    // cell working, and the overlay shows the error.
    SetState(CellStateWorking, true);
    update();
}

void PreviewCell::ShowVideo(bool show)
{
    if (!GetState(CellStateWorking) || GetRenderViews().isEmpty())
        return;
    void* window = KelPlayerWindow(GetRenderView(0));
    PreviewActionCtrl* c = ctrl;
    RunCellTask("OnShowVideo", [c, window, show] { return c->ShowPictureOn(window, show); }, [this, show](int rc) {
        // While the picture was hidden the grid may have changed, so the stream is chosen anew
        // after it is back.
        if (rc == 0 && show)
            ChooseStream(true);
    });
}

// Decides which stream the cell plays. A stream fixed in the play state wins; otherwise the owner
// is asked, and an answer of 0 or less leaves things as they are. With switchNow false the answer
// is just stored for the coming open. With it true, liveStream 2 and answer 1 start a switch to 1,
// while answer 2 does nothing.
void PreviewCell::ChooseStream(bool switchNow)
{
    PreviewPlayState& s = ctrl->LiveState();
    if (s.stream != 0) {
        s.liveStream = s.stream;
        return;
    }
    const int answer = Send(2001, GetIndex()).toInt();
    if (answer <= 0)
        return;
    if (!switchNow) {
        s.liveStream = answer;
        return;
    }
    if (answer == s.liveStream)
        return;
    // A move started on one stream must not run on into the other.
    ctrl->StopPtzMove();
    // A switch may reopen the stream: off the UI thread.
    PreviewActionCtrl* c = ctrl;
    RunCellTask("OnSwitchStream", [c, answer] { return c->SwitchStream(answer); }, [this](int) { update(); });
}

void PreviewCell::SetCellInfo(const PreviewCellInfo& next)
{
    AssignCellInfo(next);
    // A cell off the current page waits for its page: the panel shows it then.
    if (!GetState(CellStateHidden))
        ShowCell(true);
}

void PreviewCell::AssignCellInfo(const PreviewCellInfo& next)
{
    // The reset has to come before the record is overwritten, so that pending tasks and the player
    // finish with the old channel. The same channel with other settings keeps playing.
    if (GetState(CellStateWorking) && !info->SameChannel(next))
        ResetCtrl();
    *info = next;
    // The controller's play state holds its own copy of the fixed stream, which ChooseStream
    // reads, so it is updated along with the record.
    ctrl->LiveState().stream = next.stream;
}

// Cancels the tasks that open, show or switch a picture and blocks until they are gone. Callers
// may change the player or the views only after this returns. A local-record task is not among
// them.
void PreviewCell::SettleViewTasks()
{
    const QStringList names{TaskName("OnStartPreview"), TaskName("OnShowVideo"), TaskName("OnPlaybackFile"),
                            TaskName("OnSwitchStream")};
    AsyncTaskManager::Instance()->CancelList(names);
    AsyncTaskManager::Instance()->WaitList(names);
}

void PreviewCell::ResetCtrl()
{
    SettleViewTasks();
    ctrl->StopPtzMove();
    ctrl->Reset();
}

void PreviewCell::Stop()
{
    SettleViewTasks();
    ctrl->Stop();
}

// Unlike Stop, this neither cancels tasks nor waits for them; it just tells the controller to end
// the player.
void PreviewCell::PrepareStop()
{
    if (ctrl)
        ctrl->EndPlayerSoon();
}

void PreviewCell::OnCloseWnd()
{
    // The close may come from the controller itself (the status bar's close button): an open
    // still running would hand the engine a view about to go, or leave a player behind.
    SettleViewTasks();
    ctrl->StopPtzMove();
    if (ctrl->Player())
        ctrl->Close();
    // Working is cleared before the views and bars go, so that mouse and resize events from here
    // on find an idle cell and put no bar back.
    SetState(CellStateWorking, false);
    ReleaseRenderViews(false);
    HideBars();
    // Comes after the close, which still needs to know the channel.
    ClearCellInfo();
    ResetFisheyeLayout();
    update();
}

// Empties the record but carries streamShown over, as it belongs to the cell's place in the grid
// and not to the channel. The owner is told first, while the old smartOverlay value can still
// decide whether 2008 is sent.
void PreviewCell::ClearCellInfo()
{
    if (command) {
        Send(2006, GetIndex());
        if (info->smartOverlay)
            Send(2008, GetIndex());
    }
    const int shown = info->streamShown;
    *info = PreviewCellInfo();
    info->enabled = 0;
    info->streamShown = shown;
}

// Describes what the cell holds: type 4 with the group's id for a group, otherwise type 1 or 2
// with the device's id for device types 0 and 1. Any other device type leaves the caller's type as
// it was, so callers should initialise it. Returns -1 without a device, and then no output has
// been written.
int PreviewCell::GetChannelStatus(int& type, unsigned& itemId, unsigned& chnId, int& open)
{
    if (info->groupId != 0) {
        type = 4;
        itemId = info->groupId;
    } else {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(ctrl->GetDevice());
        if (!dev)
            return -1;
        if (dev->GetType() == 0)
            type = 1;
        else if (dev->GetType() == 1)
            type = 2;
        itemId = info->deviceId;
    }
    chnId = info->channelId;
    // Open needs both: the cell at work and a live stream actually running. A cell whose open is
    // still under way, or has failed, reports 0.
    open = GetState(CellStateWorking) && ctrl->LiveState().liveOpen > 0 ? 1 : 0;
    return 0;
}

// Calls the controller on the caller's own thread and returns its result, where ShowVideo goes
// through a worker.
int PreviewCell::SetRenderVisible(bool show)
{
    return ctrl->ShowPicture(show);
}

// ---- actions ----

void PreviewCell::OnActionCtrl(int act)
{
    const PreviewPlayState& s = ctrl->LiveState();
    switch (act) {
    case VideoActionCtrl::ActLocalRecord: {
        const bool recording = s.localRecording > 0;
        statusBar->SetRecording(recording);
        // With the mouse over the cell the bar stays up with its close button, whatever the
        // recording does. Otherwise it is shown just while recording runs.
        if (rect().contains(mapFromGlobal(QCursor::pos())) && underMouse())
            PlaceStatusBar(true, true);
        else
            PlaceStatusBar(recording, false);
        if (!recording)
            MediaHelper::NotifyRecordResult(0, ctrl->RecordPath());
        break;
    }
    case VideoActionCtrl::ActStitching:
        if (s.stitchingView > 0) {
            if (!stitchingBar)
                stitchingBar = new PreviewStitchingBar(ctrl, this);
            PlaceStitchingBar(true);
        } else {
            PlaceStitchingBar(false);
        }
        break;
    case VideoActionCtrl::ActTalkDevice:
    case VideoActionCtrl::ActTalkChannel: qCDebug(lcDornCells) << "talk open"; break;
    case VideoActionCtrl::ActPtzPanel:
        status->ptzMode = s.ptzPanel > 0;
        // Puts the arrow back at once; otherwise a direction cursor would stay until the next
        // mouse move.
        if (!status->ptzMode)
            setCursor(Qt::ArrowCursor);
        break;
    case VideoActionCtrl::ActRemoteConfig: Send(2003, info->deviceId); break;
    case VideoActionCtrl::ActGotoPlayback: Send(2004, QVariant()); break;
    case VideoActionCtrl::ActSystemConfig: Send(2005, QVariant()); break;
    default: break;
    }
    statusBar->OnActionCtrl(act);
    if (g_toolBar && g_toolBar->IsAttached())
        g_toolBar->OnActionCtrl(act);
    update();
}

void PreviewCell::OnInstantPlayClicked()
{
    QMenu menu(this);
    static const char* const spans[] = {"30s", "1min", "3min", "5min", "10min"};
    // The type is the position in spans plus one, so 1 is "30s" and 5 is "10min"; 0 is left to
    // mean no instant playback.
    for (int type = 1; type <= 5; ++type) {
        QAction* a = menu.addAction(QLatin1String(spans[type - 1]));
        connect(a, &QAction::triggered, this, [this, type] { StartInstantPlayback(type); });
    }
    const QSize hint = menu.sizeHint();
    menu.exec(mapToGlobal(rect().center()) - QPoint(hint.width() / 2, hint.height() / 2));
}

// Returns 0 without doing anything if that span is already playing or being fetched, so a second
// click on it does not restart it. Failures reach the user through done, whether they come at once
// or later from the worker.
int PreviewCell::StartInstantPlayback(int type)
{
    if (type == ctrl->LiveState().instantType || (type > 0 && type == ctrl->InstantPending()))
        return 0;
    // The sources answer on a worker; the failure is told once they did.
    QPointer<PreviewActionCtrl> c(ctrl);
    const auto done = [c](int rc) {
        if (rc != 0 && c)
            MediaHelper::NotifyInstantPlaybackResult(true, c->GetDisplayName(0));
    };
    const int rc = ctrl->InstantPlayback(type, done);
    if (rc != 0)
        done(rc);
    return rc;
}

void PreviewCell::OnInstantPlayStart(int type, CKelTime beginTime, RecordTimePeriods periods)
{
    // The cell may have been closed between the request and this signal; a bar must not appear on
    // an empty cell.
    if (!GetState(CellStateWorking) || type <= 0)
        return;
    // A change of span while one is playing reuses the bar. After a stop the pointer is null and a
    // new bar is made.
    if (!instantBar)
        instantBar = new InstantPlayCtrlBar(ctrl, this);
    instantBar->Start(beginTime, periods);
    instantBar->StartTimer();
    PlaceInstantBar(true);
    update();
}

void PreviewCell::OnInstantPlayStop()
{
    PlaceInstantBar(false);
    update();
}

// A result of 0 means either nothing to do or handed to the worker; the outcome is told later by a
// notification. -1 comes back just when the right to start recording is missing. Stopping needs no
// right.
int PreviewCell::SetLocalRecord(bool on)
{
    if (IsReplaying() || (ctrl->LiveState().localRecording > 0) == on)
        return 0;
    if (on && !ctrl->CheckLocalRecordRight())
        return -1;
    PreviewActionCtrl* c = ctrl;
    RunCellTask("OnLocalRecord", [c, on] { return c->LocalRecord(on); }, [this, on](int rc) {
        if (on)
            MediaHelper::NotifyFailCode(rc);
        else
            MediaHelper::NotifyRecordResult(rc, rc == 0 ? ctrl->RecordPath() : QString());
    });
    return 0;
}

void PreviewCell::OnPlaybackFile(QString fileName)
{
    EnsureRenderViews(false);
    LayoutRenderViews();
    if (GetRenderViews().isEmpty())
        return;
    void* window = KelPlayerWindow(GetRenderView(0));
    PreviewActionCtrl* c = ctrl;
    RunCellTask("OnPlaybackFile", [c, window, fileName] { return c->OpenLocalFile(window, fileName); },
                [this](int rc) { SetState(CellStateWorking, rc == 0); });
    update();
}

// Splits the cell into a 4 by 4 grid whose outer ring gives directions 1 to 8 and whose middle
// gives 0. In a 400 x 300 cell the steps are 100 and 75, so point (350, 20) falls into column 3,
// row 0 and yields 4, right-up.
int PreviewCell::DirectionAt(const QPoint& p) const
{
    const int qw = width() / 4, qh = height() / 4;
    // A cell under 4 px has no border zones.
    if (qw <= 0 || qh <= 0)
        return 0;
    // Integer division can yield 4 at the far edge: at width 403 the step is 100, and x = 402
    // gives column 4. That is why the tests below use >= 3.
    const int column = p.x() / qw, row = p.y() / qh;
    if (column <= 0)
        return row <= 0 ? 2 : row >= 3 ? 8 : 1;
    if (column >= 3)
        return row <= 0 ? 4 : row >= 3 ? 6 : 5;
    return row <= 0 ? 3 : row >= 3 ? 7 : 0;
}

void PreviewCell::mouseMoveEvent(QMouseEvent* event)
{
    VideoCell::mouseMoveEvent(event);
    if (!GetState(CellStateWorking))
        return;
    if (status->ptzMode) {
        const int d = DirectionAt(event->pos());
        // The cursor is rebuilt from its image just when the zone changes, not on every pixel of
        // movement.
        if (d != status->direction) {
            status->direction = d;
            setCursor(DirectionCursor(d));
        }
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void PreviewCell::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Uses the direction stored by the last mouse move, so the command matches the cursor the user
    // sees. The second argument is 0 here and 1 on release.
    if (status->ptzMode && status->direction != 0)
        ctrl->PtzControl(status->direction, 0, 10);
}

void PreviewCell::mouseReleaseEvent(QMouseEvent* event)
{
    VideoCell::mouseReleaseEvent(event);
    if (status->ptzMode && status->direction != 0)
        ctrl->PtzControl(status->direction, 1, 10);
    else
        ctrl->StopPtzMove(); // dragged into the middle while pressed: the move still runs
}

void PreviewCell::focusOutEvent(QFocusEvent* event)
{
    VideoCell::focusOutEvent(event);
    // The release may never come to this cell now.
    ctrl->StopPtzMove();
}

bool PreviewCell::event(QEvent* event)
{
    // Another window took the mouse and keyboard: a move must not run on unattended.
    if (event->type() == QEvent::WindowDeactivate)
        ctrl->StopPtzMove();
    return VideoCell::event(event);
}

void PreviewCell::SetupRenderView(INFRA::RenderView* view)
{
    VideoCell::SetupRenderView(view);
    // The view may be null or have no controller. The unique connection keeps a second setup of
    // the same view from sending each locate twice; Qt supports that for member functions but not
    // for lambdas.
    if (INFRA::RenderViewCtrl* vc = view ? view->GetViewCtrl() : nullptr) {
        vc->SetPTZ3DEnable(ctrl->GetAbilities().ptz3D);
        connect(vc, &INFRA::RenderViewCtrl::sigPTZ3DLocate, this, &PreviewCell::OnPTZ3DLocate, Qt::UniqueConnection);
    }
}

// Turns a rectangle dragged on the picture into a 3D locate. Points are scaled to a 0 to 8192
// range independent of the cell's size: in a cell 640 wide, x = 320 becomes 4096.
void PreviewCell::OnPTZ3DLocate(const QPoint& start, const QPoint& end)
{
    if (width() <= 0 || height() <= 0)
        return;
    const auto scale = [this](const QPoint& p) {
        return QPoint(int(p.x() * 8192.0 / width()), int(p.y() * 8192.0 / height()));
    };
    const QPoint a = scale(start), b = scale(end);
    QPoint from, to;
    int operation = 0;
    // A click gives operation 0, a drag to the right 1 and a drag to the left 2. For the last the
    // ends are swapped, so from has the smaller x in both drags; y is not ordered. A purely
    // vertical drag spans no width and is ignored.
    if (a == b) {
        from = b, to = a, operation = 0;
    } else if (a.x() < b.x()) {
        from = a, to = b, operation = 1;
    } else if (a.x() > b.x()) {
        from = b, to = a, operation = 2;
    } else {
        return;
    }
    if (!ctrl)
        return;
    // The device's PTZ queue sends it on a worker, so a slow answer holds no cell.
    ctrl->Ptz3DLocate(from, to, operation);
}

// ---- bars ----

PreviewToolBar* PreviewCell::SharedToolBar()
{
    return g_toolBar;
}

int PreviewCell::SharedToolBarRefs()
{
    return g_toolBarRefs;
}

const PreviewCell::DisplayOptions& PreviewCell::Options()
{
    return g_options;
}

void PreviewCell::AcquireToolBar()
{
    // Later cells just raise the count. The first one builds the bar and reads the display
    // options, so a changed customization takes effect once all cells are gone and a new one is
    // made.
    if (g_toolBarRefs > 0) {
        ++g_toolBarRefs;
        return;
    }
    g_toolBar = new PreviewToolBar(nullptr);
    const INFRA::Customization custom;
    const int mode = custom.GetVideoGridHintMode();
    // Any mode other than 1 is folded to 0, so painting has two cases to tell apart.
    g_options.hintMode = mode == 1 ? 1 : 0;
    g_options.noStreamShowsLost = custom.GetNoStreamShowVideoLost() != 0;
    g_options.hideLogoShowError = custom.GetHideLogoShowErrorInfo() != 0;
    g_options.keepLogo = custom.GetCruiseShowLogo() > 0;
    g_options.textColor = custom.GetUxColor(QStringLiteral("UX_Font"), QColor(Qt::black));
    RegisterCellMetaTypes();
    g_toolBarRefs = 1;
}

void PreviewCell::ReleaseToolBar()
{
    // The bar may sit in this cell as a child: take it out before the cell goes.
    if (g_toolBar && g_toolBar->parentWidget() == this)
        g_toolBar->Detach();
    if (--g_toolBarRefs <= 0) {
        g_toolBarRefs = 0;
        delete g_toolBar;
        g_toolBar = nullptr;
    }
}

// Hover decides about the close button when showing. When hiding, a bar that is recording stays
// visible, without its button, so that the user still sees the recording.
void PreviewCell::PlaceStatusBar(bool show, bool hover)
{
    if (show) {
        statusBar->ShowCloseButton(hover);
        statusBar->setGeometry(1, 1, width() - 2, 26);
        statusBar->raise();
        statusBar->show();
        return;
    }
    statusBar->ShowCloseButton(false);
    if (!statusBar->IsRecording()) {
        statusBar->lower();
        statusBar->hide();
    }
}

void PreviewCell::PlaceToolBar(bool attach)
{
    if (!g_toolBar)
        return;
    if (attach) {
        g_toolBar->Attach(ctrl, this);
        // One pixel is left free all round for the cell's border: in a cell 300 high, bottom() is
        // 299, so the bar covers rows 273 to 298.
        g_toolBar->setGeometry(1, rect().bottom() - 26, width() - 2, 26);
        g_toolBar->raise();
        g_toolBar->show();
        return;
    }
    g_toolBar->lower();
    g_toolBar->hide();
    g_toolBar->Detach();
}

void PreviewCell::PlaceInstantBar(bool show)
{
    if (!instantBar)
        return;
    if (show) {
        instantBar->setFixedWidth(width() - 2);
        // Sits directly above the tool bar, or takes its place at the bottom edge if it is not
        // attached. With a cell 300 high and a bar of 40, y is 233 in the first case and 259 in
        // the second.
        const int y = height() - instantBar->height() - 27 + (g_toolBar && g_toolBar->IsAttached() ? 0 : 26);
        instantBar->move(1, y);
        instantBar->raise();
        instantBar->show();
        return;
    }
    instantBar->lower();
    instantBar->hide();
    // Deleted later, so a call still running inside the bar can return first. The pointer is
    // cleared now, which makes further calls do nothing until a new bar exists.
    instantBar->deleteLater();
    instantBar = nullptr;
}

void PreviewCell::PlaceStitchingBar(bool show)
{
    if (!stitchingBar)
        return;
    if (show) {
        stitchingBar->move((width() - stitchingBar->width()) / 2, 1);
        stitchingBar->raise();
        stitchingBar->show();
        return;
    }
    stitchingBar->lower();
    stitchingBar->hide();
    stitchingBar->deleteLater();
    stitchingBar = nullptr;
}

void PreviewCell::HideBars()
{
    statusBar->StopRecordDisplay();
    // Recording has to be cleared before PlaceStatusBar, which would otherwise leave the bar on
    // screen.
    statusBar->SetRecording(false);
    PlaceStatusBar(false, true);
    PlaceInstantBar(false);
    PlaceStitchingBar(false);
    PlaceToolBar(false);
    update();
}

void PreviewCell::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!GetState(CellStateWorking))
        return;
    // Queued, as in leaveEvent. When the mouse goes from one cell to the next, the leave is posted
    // first and so detaches the shared tool bar before this call attaches it here. A call still
    // waiting is dropped if the cell is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            PlaceStatusBar(true, true);
            PlaceToolBar(true);
            if (IsReplaying())
                PlaceInstantBar(true);
        },
        Qt::QueuedConnection);
}

void PreviewCell::leaveEvent(QEvent* event)
{
    VideoCell::leaveEvent(event);
    // A move steered from this cell ends when the mouse leaves it, pressed or not.
    ctrl->StopPtzMove();
    QMetaObject::invokeMethod(
        this,
        [this] {
            PlaceStatusBar(false, true);
            PlaceToolBar(false);
            // Placed again because the tool bar has just gone: the instant bar moves 26 pixels
            // down into the free space.
            if (IsReplaying())
                PlaceInstantBar(true);
        },
        Qt::QueuedConnection);
}

void PreviewCell::resizeEvent(QResizeEvent* event)
{
    VideoCell::resizeEvent(event);
    if (!GetState(CellStateWorking))
        return;
    // The shared bar is resized just when it sits in this cell; otherwise a resize would pull it
    // away from the cell under the mouse.
    if (g_toolBar && g_toolBar->parentWidget() == this && g_toolBar->isVisible()) {
        PlaceStatusBar(true, true);
        PlaceToolBar(true);
    }
    // Does nothing if the cell has no stitching bar, so no check is needed here.
    PlaceStitchingBar(true);
    if (IsReplaying())
        PlaceInstantBar(true);
    // Enlarged or put back (also from the menu, which shows nothing anew): the size may call
    // for the other stream.
    else if (ctrl->LiveState().liveOpen > 0)
        ChooseStream(true);
}

// ---- overlay ----

void PreviewCell::OnErrorReported(int err, QString name)
{
    status->SetError(err, name);
    // A readiness check that finds the device password changed offers the enter-password hint.
    if (err == 1003)
        OnDevPwdChanged(true);
    update();
}

// Besides storing the flag, withdraws the link together with the password hint, so a click is not
// taken for it before the next paint.
void PreviewCell::OnDevPwdChanged(bool changed)
{
    if (changed == status->pwdChanged)
        return;
    status->pwdChanged = changed;
    if (!changed)
        status->hintShown = false;
}

// Tests against the rectangles the last paint left behind, and only while the hint is marked as
// shown. devId is set to 0 on a miss.
bool PreviewCell::HitPasswordLink(const QPoint& pos, int& devId) const
{
    if (status->hintShown && (status->hintIconRect.contains(pos) || status->hintTextRect.contains(pos))) {
        devId = int(info->deviceId);
        return true;
    }
    devId = 0;
    return false;
}

// Maps player and device codes to translation keys; -43 and -42 share one, as do -34 and -28. The
// code itself is still shown by OverlayLines, so an unknown one can be told apart.
const char* PreviewCell::StreamErrorKey(int code)
{
    switch (code) {
    case -122: return "K8691_DigitalChannelNoVideoSrc";
    case -121: return "K8690_DigitalChannelConnecting";
    case -120: return "K8985_PasswordIncorrecCamera";
    case -46: return "K8687_ShareNoPeriod";
    case -45: return "K8686_ShareNoPermission";
    case -43:
    case -42: return "K4720_ChannelStreamInfo";
    case -34:
    case -28: return "K0468_NotFoundHostErr";
    case -32: return "K0465_LockErr";
    case -30: return "K0469_InactiveErr";
    case -29: return "K0461_PasswordErr";
    case -2: return "K8689_ConnectTimeout";
    default: return "K3564_Unknown";
    }
}

void PreviewCell::MapStreamError(int code)
{
    if (code == 0)
        return;
    // Works on a copy and stores it back whole. The detail code is set for -120 but not reset by
    // other errors, so the camera-password message outlasts whatever error follows through this
    // path.
    PreviewCellStatus::Stream s = status->GetStream();
    s.errorCode = code;
    s.errorText = TextOf(StreamErrorKey(code));
    if (code == -120)
        s.detailCode = -120;
    status->SetStream(s);
}

int PreviewCell::OnStreamMessage(void*, unsigned code, void* packet)
{
    auto* pkt = static_cast<CPacket*>(packet);
    switch (code) {
    case KelNotice::StreamStatus:
    case KelNotice::LoginStatus:
    case KelNotice::Offline: {
        // A notice without a packet counts as status 0, which is shown as "no stream" and not as
        // an error.
        const int value = pkt ? pkt->GetStatus() : 0;
        if (value == 0) {
            status->SetError(0, TextOf("K1008_NoStream"));
        } else if (code == KelNotice::StreamStatus) {
            MapStreamError(value);
        } else {
            status->SetError(value, TextOf(code == KelNotice::LoginStatus ? "K0460_LoginFail" : "K1005_DevOffline"));
        }
        break;
    }
    // Leaves the status as it is; without this case the default below would wipe the error on
    // display.
    case 4100: break;
    case KelNotice::Frame: {
        // A picture again: the error is over; the camera-password state ends with a key frame.
        PreviewCellStatus::Stream s = status->GetStream();
        s.errorCode = 0;
        s.errorText.clear();
        // Only key frames report a size and clear the detail code; other frames merely end the
        // error.
        if (pkt && pkt->FrameIsVideo() && pkt->FrameIsKey()) {
            ApplyFrameSize(pkt->FrameGetWidth(), pkt->FrameGetHeight());
            s.detailCode = 0;
        }
        status->SetStream(s);
        break;
    }
    default: status->SetError(0, QString()); break;
    }
    return 0;
}

void PreviewCell::ApplyFrameSize(int w, int h)
{
    // Compared before posting, so repeated key frames of one size cost the UI thread nothing. 1920
    // x 1080 is posted once, and again only after another size came between.
    if (w == seenWidth && h == seenHeight)
        return;
    seenWidth = w;
    seenHeight = h;
    // The play state belongs to the UI thread; the cell outlives every call of its player.
    QMetaObject::invokeMethod(
        this,
        [this, w, h] {
            ctrl->LiveState().frameWidth = w;
            ctrl->LiveState().frameHeight = h;
            ctrl->OnFrameShape();
        },
        Qt::QueuedConnection);
}

// Chooses between logo, status overlay and nothing. With keepLogo the logo is drawn whenever it
// could be loaded. With noStreamShowsLost off, an idle cell without an error shows the logo and a
// working one the overlay. With noStreamShowsLost and hideLogoShowError both on, an error such as
// -29 brings the overlay, while no error brings the logo.
void PreviewCell::PaintContent(QPainter* painter, const QRect& cellRect)
{
    const QRect inner = cellRect.adjusted(1, 1, -1, -1);
    const PreviewCellStatus::Stream s = status->GetStream();
    const DisplayOptions& o = g_options;
    const bool errorRule = (!o.noStreamShowsLost || (o.hideLogoShowError && s.errorCode != 0)) && !o.keepLogo;
    const bool busy = GetState(CellStateWorking) || s.errorCode != 0;
    if (!Logo().isNull() && !(errorRule && busy)) {
        painter->drawPixmap(inner, Logo());
        return;
    }
    if (o.noStreamShowsLost && !o.hideLogoShowError)
        return;
    PaintStatusOverlay(painter, inner);
}

// Paints one of four contents, the first that applies: the camera-password message, the
// enter-password link, a single hint line, or the two lines from OverlayLines. Every early return
// must restore the painter saved at the top.
void PreviewCell::PaintStatusOverlay(QPainter* painter, const QRect& r)
{
    const PreviewCellStatus::Stream s = status->GetStream();
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(12);
    font.setWeight(75);
    painter->setFont(font);
    // The text colour darkened; on a background of about its own lightness (both black by
    // default) the status would be invisible, so it turns to the opposite end then.
    QColor pen = g_options.textColor.lighter(70);
    // Example with both colours black: the difference in lightness is 0, below 80, and the
    // background is under 128, so the text becomes light grey.
    if (qAbs(pen.lightness() - GetPanelBackground().lightness()) < 80)
        pen = GetPanelBackground().lightness() < 128 ? QColor(220, 220, 220) : QColor(30, 30, 30);
    painter->setPen(pen);
    const QFontMetrics fm(font);
    const int lh = fm.height();

    if (s.detailCode == -120) {
        const QString text = WithoutBreaks(TextOf("K8985_PasswordIncorrecCamera"));
        // Estimates the wrapped lines from the unwrapped width: 450 pixels of text in a cell 200
        // wide give n = 2, so three lines, whose block ends at the cell's centre.
        const int n = r.width() > 0 ? fm.horizontalAdvance(text) / r.width() : 0;
        const int h = (n + 1) * lh;
        painter->drawText(QRect(r.left(), r.center().y() - h, r.width(), h), Qt::AlignHCenter | Qt::TextWordWrap, text);
        painter->restore();
        return;
    }
    if (status->pwdChanged) {
        // Painting is what makes the link clickable: the flag and both rectangles set here are
        // what HitPasswordLink tests.
        status->hintShown = true;
        const QPixmap lock(QStringLiteral(":res/default/image/common/lock.png"));
        const QSize iconSize = lock.isNull() ? QSize(16, 16) : lock.size();
        status->hintIconRect = QRect(r.center().x() - iconSize.width() / 2, r.center().y() - iconSize.height(),
                                     iconSize.width(), iconSize.height());
        if (!lock.isNull())
            painter->drawPixmap(status->hintIconRect, lock);
        const QString text = WithoutBreaks(Tr("K8982_EnterPassword"));
        const QRect bound = fm.boundingRect(QRect(r.left(), 0, r.width(), r.height()), Qt::AlignHCenter | Qt::TextWordWrap, text);
        status->hintTextRect = QRect(r.left() + (r.width() - bound.width()) / 2, r.center().y() + 3, bound.width(), bound.height());
        painter->drawText(status->hintTextRect, Qt::AlignHCenter | Qt::TextWordWrap, text);
        painter->restore();
        return;
    }
    // An empty rectangle contains no point, so the old link area takes no more clicks.
    status->hintIconRect = status->hintTextRect = QRect();

    const QPixmap& icon = StatusIcon(s.errorCode != 0);
    const int iconW = icon.isNull() ? 0 : icon.width();
    const QRect band(r.left() + 5, r.top(), r.width() - 5, r.height());
    // Puts the icon just left of the centred text. With r starting at 1 and 400 wide, a text of
    // 200 begins at 101, so an icon of 16 goes to x = 85. It is left out where it would not fit on
    // the cell.
    const auto drawIcon = [&](int textWidth, int lineTop) {
        const int right = r.left() + (r.width() - textWidth) / 2;
        const QRect ir(right - iconW, lineTop - 2, iconW, iconW);
        if (iconW > 0 && ir.left() > 0 && ir.top() > 0)
            painter->drawPixmap(ir, icon);
    };
    if (g_options.hintMode == 1) {
        // Only "no error" and -34 have a hint of their own; other errors fall through to the two
        // lines with the code.
        const char* hint = s.errorCode == 0 ? "K8628_118_HintVideoSearch" : s.errorCode == -34 ? "K8629_118_HintDeviceOffline" : nullptr;
        if (hint) {
            const QString text = fm.elidedText(Tr(hint), Qt::ElideRight, band.width() - iconW);
            const int top = r.top() + (r.height() - lh) / 2;
            painter->drawText(QRect(band.left(), top, band.width(), lh), Qt::AlignHCenter | Qt::AlignVCenter, text);
            drawIcon(fm.horizontalAdvance(text), top);
            painter->restore();
            return;
        }
    }
    // Room for three lines is reserved, which sets the two drawn a little above the middle. With a
    // line height of 14 and r 40 high that gives -4, so the second formula reserves two and yields
    // 4.
    int top = (r.height() - 3 * lh - 6) / 2;
    if (top < 0)
        top = (r.height() - 2 * lh - 3) / 2;
    top += r.top();
    const QStringList lines = OverlayLines();
    const QString t1 = lines.at(0), t2 = lines.at(1);
    painter->drawText(QRect(band.left(), top, band.width(), lh), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextExpandTabs, t1);
    drawIcon(fm.horizontalAdvance(t1), top);
    painter->drawText(QRect(band.left(), top + lh + 3, band.width(), lh), Qt::AlignHCenter | Qt::AlignVCenter, t2);
    painter->restore();
}

// Returns exactly two lines, already shortened to fit; PaintStatusOverlay reads both without
// checking the count.
QStringList PreviewCell::OverlayLines() const
{
    const PreviewCellStatus::Stream s = status->GetStream();
    QFont font = this->font();
    // Size and weight must match those PaintStatusOverlay sets, as the widths measured here decide
    // where the text drawn there is cut.
    font.setPixelSize(12);
    font.setWeight(75);
    const QFontMetrics fm(font);
    const QPixmap& icon = StatusIcon(s.errorCode != 0);
    const int iconW = icon.isNull() ? 0 : icon.width();
    const int bandWidth = width() - 4 - 5;
    // 2 and 3 name the sub and third stream; any other value, 0 included, reads as the main
    // stream.
    const char* streamKey = info->streamShown == 2 ? "K0436_SubStream" : info->streamShown == 3 ? "K0642_ThirdStream" : "K0435_MainStream";
    const QString line1 = QStringLiteral("%1: %2").arg(Tr("K0433_Device")).arg(info->deviceId) + QLatin1Char('\t') +
                          QStringLiteral("%1: %2,%3").arg(Tr("K0478_Channel")).arg(info->channelIndex).arg(Tr(streamKey));
    QString line2;
    if (s.errorCode != 0)
        line2 = QStringLiteral("%1: %2,%3").arg(Tr("K0074_ErrorCode")).arg(s.errorCode).arg(s.errorText);
    else if (!s.errorText.isEmpty())
        line2 = s.errorText; // a stream with nothing to show says so
    else
        line2 = Tr("K0217_VLost");
    // The first line gives up the icon's width because the icon is drawn beside it; the second has
    // the whole band.
    return {fm.elidedText(line1, Qt::ElideRight, bandWidth - iconW), fm.elidedText(line2, Qt::ElideRight, bandWidth)};
}
