/*
 * Runs one playback cell on the UI thread: it fills the request, lets its PlaybackActionCtrl open
 * the recording in render view 0 on a named worker task, and reacts to the controller's signals.
 * An Open, Stop or close that comes while that task runs is noted in m_pending and settled in
 * OnStartFinished, because the worker still uses the request and the window. CellStateWorking, set
 * there after a good start, gates player calls such as Pause and SeekTime. All cells share one
 * tool bar. Clips and downloads both end in QueueDownload, which hands the files to
 * DownloadRecManager.
 */
#include "PlaybackCell.h"

#include <QPointer>

#include <memory>

#include "AsyncTaskManager.h"
#include "MediaHelper.h"
#include "PlaybackStatusBar.h"
#include "PlaybackToolBar.h"

#include <DownloadRecManager.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelPlayer.h>
#include <Platform/Platform.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/RenderView.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace {

// One bar for all cells: the first cell creates it, the last one deletes it, and ShowBars attaches
// it to the cell that needs it.
PlaybackToolBar* g_toolBar = nullptr;
int g_toolBarRefs = 0;

// Render views of playback cells and the generation of their count: a trim is due only when the
// count stayed at zero for the whole delay. UI thread only.
int g_liveViews = 0;
// Raised on each creation and each destruction of a view. Example: a view comes (1) and goes (2),
// so its timer remembers 2; a new view within the delay makes it 3 and the old timer does nothing,
// even if that view is gone again by then.
quint64 g_viewGeneration = 0;
int g_pendingTrims = 0;

// Kept callable: SetMemoryTrim puts the default back when it is given an empty function, so the
// timer can call it without a test.
std::function<void()>& TrimFunction()
{
    static std::function<void()> trim = [] { Platform::TrimProcessMemory(); };
    return trim;
}

// Empty until SetClipDialog is called; ClipRange treats an empty dialog like a cancelled one.
PlaybackCell::ClipDialog& ClipDialogFn()
{
    static PlaybackCell::ClipDialog dialog;
    return dialog;
}

PlaybackCell::DownloadDialog& DownloadDialogFn()
{
    static PlaybackCell::DownloadDialog dialog;
    return dialog;
}

// Queued connections need their argument types registered. The once flag matters because the tool
// bar count can fall to zero and rise again, which brings the constructor back here.
void RegisterPlaybackMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<CKelString>("CKelString");
        qRegisterMetaType<PlaybackDownload>("PlaybackDownload");
    });
}

// Fills the next place of a text; a text without one (no translation loaded) gets the value
// appended, so that nothing of the message is lost.
QString Fill(const QString& text, const QString& value)
{
    // QString::arg replaces the lowest numbered place, so nested calls fill %1 and then %2.
    // Without places, the key "K10535_SearchFailed" with "Cam 3" and then "-4" becomes
    // "K10535_SearchFailed Cam 3 -4".
    static const QRegularExpression place(QStringLiteral("%\\d"));
    return text.contains(place) ? text.arg(value) : text + QLatin1Char(' ') + value;
}

void WipePassword(QString& password)
{
    // Overwritten before the clear, because clear alone releases the buffer with the characters
    // still in it.
    password.fill(QChar(0));
    password.clear();
}

} // namespace

void PlaybackCell::SetClipDialog(ClipDialog dialog)
{
    ClipDialogFn() = std::move(dialog);
}

void PlaybackCell::SetDownloadDialog(DownloadDialog dialog)
{
    DownloadDialogFn() = std::move(dialog);
}

void PlaybackCell::SetMemoryTrim(std::function<void()> trim)
{
    // An empty function restores the default; calling an empty std::function would throw from the
    // timer.
    TrimFunction() = trim ? std::move(trim) : [] { Platform::TrimProcessMemory(); };
}

int PlaybackCell::LiveRenderViews()
{
    return g_liveViews;
}

int PlaybackCell::PendingTrims()
{
    return g_pendingTrims;
}

PlaybackToolBar* PlaybackCell::SharedToolBar()
{
    return g_toolBar;
}

// The controller gets a pointer to m_request, not a copy, so a later write to m_request is what
// the controller reads next. That is why Open must not touch it while a start runs.
PlaybackCell::PlaybackCell(QWidget* parent) : VideoCell(parent)
{
    static std::atomic<quint64> serials{0};
    // Sets cells apart in their task names even when two of them have the same index.
    m_serial = ++serials;
    m_ctrl = new PlaybackActionCtrl(&m_request, this);
    m_statusBar = new PlaybackStatusBar(m_ctrl, this);
    m_ctrl->SetStreamCallback(GetStreamCallback());
    if (g_toolBarRefs++ == 0) {
        RegisterPlaybackMetaTypes();
        g_toolBar = new PlaybackToolBar;
    }
    connect(m_ctrl, &VideoActionCtrl::sigCloseWnd, this, &PlaybackCell::OnClosed);
    connect(m_ctrl, &VideoActionCtrl::sigZoomView, this, &VideoCell::SetZoom);
    connect(m_ctrl, &VideoActionCtrl::sigFisheyeDewarp, this, &VideoCell::OnFisheyeDewarp);
    connect(m_ctrl, &VideoActionCtrl::sigActionCtrl, this, &PlaybackCell::OnAction);
    connect(m_ctrl, &PlaybackActionCtrl::sigDownloadFile, this, &PlaybackCell::DownloadRange);
    connect(m_ctrl, &PlaybackActionCtrl::sigPlayFileDesc, this, &PlaybackCell::OnPlayFile);
    connect(m_ctrl, &VideoActionCtrl::sigFisheyeClicked, this, &VideoCell::ToggleFisheyePopup);
    connect(m_ctrl, &VideoActionCtrl::sigStopRenderView, this, &VideoCell::StopRenderViews);
    connect(m_ctrl, &VideoActionCtrl::sigErrorReported, this, &PlaybackCell::ShowError);
    connect(m_ctrl, &VideoActionCtrl::sigContinousSnapshot, this,
            [](int rc, QString path) { MediaHelper::NotifySnapshotResult(rc != 0, path); });
    setMouseTracking(true);
}

// The order matters: the tasks end first because the start task holds a bare pointer to the
// controller, then the shared bar is released, and the controller goes last.
PlaybackCell::~PlaybackCell()
{
    AsyncTaskManager* tasks = AsyncTaskManager::Instance();
    const QStringList names{QLatin1String(PlaybackToolBar::BitrateTaskName), StartTaskName()};
    tasks->CancelList(names);
    tasks->WaitList(names);
    // Qt deletes child widgets with their parent, so the shared bar must leave this cell before
    // the base destructor runs, or the other cells would lose it.
    if (g_toolBar && g_toolBar->parentWidget() == this)
        g_toolBar->Detach();
    if (--g_toolBarRefs == 0) {
        delete g_toolBar;
        g_toolBar = nullptr;
    }
    // Cleared before the controller is deleted, so that anything signalled during the teardown no
    // longer reaches the owner.
    m_command = nullptr;
    CancelAndWaitSnapshots();
    // The player goes before the base drops the stream callback it calls.
    delete m_ctrl;
    m_ctrl = nullptr;
}

// Blocks until the start task has ended, since resetting the player while the worker opens it
// would have both threads at the same controller. The owner hears nothing of this close, because
// m_command is cleared first.
void PlaybackCell::ClosePlayerForPanel()
{
    m_command = nullptr;
    const QString name = StartTaskName();
    AsyncTaskManager::Instance()->Cancel(name);
    AsyncTaskManager::Instance()->Wait(name);
    m_ctrl->Reset();
}

// Index 3 and serial 17 give "OnStartPlayback#3@17". StartPlayback, ClosePlayerForPanel and the
// destructor must build the same name to find the task.
QString PlaybackCell::StartTaskName() const
{
    return QStringLiteral("OnStartPlayback#%1@%2").arg(GetIndex()).arg(m_serial);
}

// Without a command function the message is dropped, as it is after ClosePlayerForPanel.
void PlaybackCell::Send(unsigned command, const QVariant& arg)
{
    if (m_command)
        m_command(command, arg);
}

// A working cell is reset first, then starts anew at once. During a start the request is parked in
// m_queued; a further Open overwrites it, so of several quick calls the last one plays.
void PlaybackCell::Open(const PlaybackRequest& request)
{
    if (GetState(CellStateWorking))
        m_ctrl->Reset();
    if (m_starting) {
        // The running start reads the request on its thread: the new one waits beside it.
        m_queued = request;
        m_pending = PendingRestart;
        return;
    }
    m_request = request;
    if (GetState(CellStateBusy))
        m_pending = PendingRestart;
    else
        StartPlayback();
}

void PlaybackCell::Stop()
{
    if (GetState(CellStateBusy)) {
        // Replaces a waiting restart, so a Stop after an Open wins: OnStartFinished then resets
        // the player and starts nothing.
        m_pending = PendingStop;
        return;
    }
    m_pending = PendingNone;
    m_ctrl->Stop();
}

void PlaybackCell::ShowCell(bool onPage)
{
    setVisible(onPage && !GetState(CellStateHidden));
}

// Prepares the state and the views on the UI thread, then leaves the slow open to the worker. The
// result comes back through OnStartFinished, also when the task fails with a text, which counts as
// -1.
void PlaybackCell::StartPlayback()
{
    if (!m_ctrl->CheckReady(false))
        return;
    PlaybackState& st = m_ctrl->State();
    st.stream = m_request.stream;
    st.source = m_request.source;
    st.recordType = m_request.recordType;
    st.start = m_request.start;
    st.end = m_request.end;
    // The views must exist before the window handle is taken from view 0 below.
    EnsureRenderViews(false);
    LayoutRenderViews();

    AsyncTaskManager* tasks = AsyncTaskManager::Instance();
    const QString name = StartTaskName();
    // Only this cell runs tasks of its name; one still registered has done its work and is
    // about to leave the registry.
    if (tasks->Contains(name))
        tasks->Wait(name);
    m_busy = INFRA::BusyLoading::animate(this);
    // Both marks are set before the task is run, so an Open or Stop that arrives from now on is
    // deferred instead of disturbing the worker.
    SetState(CellStateBusy, true);
    m_starting = true;
    // Asked beside the open, never in its way: the smart kinds follow the answer when it comes.
    m_ctrl->QuerySmartAbility();
    void* window = KelPlayerWindow(GetRenderView(0));
    PlaybackActionCtrl* ctrl = m_ctrl;
    tasks->Run(name, [ctrl, window] { return QVariant(ctrl->StartInWindow(window)); },
               [this](const QVariant& result) { OnStartFinished(result.toInt()); },
               [this](const QString&) { OnStartFinished(-1); }, this);
}

void PlaybackCell::StopBusy()
{
    if (m_busy)
        m_busy->stop();
    m_busy = nullptr;
}

// Settles a start. A good result counts only if nothing is pending. Example: request B arrives
// while A opens; A returns 0, is reset all the same, and B is taken from m_queued and started.
void PlaybackCell::OnStartFinished(int result)
{
    // Must come before the reset: while it is set, OnClosed returns early and would keep the
    // render views.
    m_starting = false;
    if (result != 0 || m_pending != PendingNone) {
        m_ctrl->Reset();
    } else {
        m_ctrl->State().state = 1;
        SetState(CellStateWorking, true);
        Send(3002, QVariant(GetIndex()));
    }
    StopBusy();
    SetState(CellStateBusy, false);
    // Taken out and cleared before the restart, so that the new start does not find the old order
    // still pending when it ends.
    const int pending = m_pending;
    m_pending = PendingNone;
    if (pending == PendingRestart) {
        m_request = m_queued;
        StartPlayback();
    }
    update();
}

void PlaybackCell::OnClosed()
{
    if (m_starting) {
        // Reset while the start runs on its thread with view 0: the start's end resets again
        // and only then do the views go.
        m_pending = PendingStop;
        HideBars();
        return;
    }
    // Read before the flags are cleared. A cell that was neither working nor busy closes without
    // telling the owner.
    const bool wasActive = GetState(CellStateWorking | CellStateBusy);
    SetState(CellStateBusy, false);
    SetState(CellStateWorking, false);
    ReleaseRenderViews(false);
    HideBars();
    ResetFisheyeLayout();
    update();
    if (wasActive)
        Send(1003, QVariant(GetIndex()));
}

// Some actions are passed to the owner as commands or start a clip here; both bars are then
// updated for every action, including those the switch leaves alone.
void PlaybackCell::OnAction(int act)
{
    switch (act) {
    case VideoActionCtrl::ActSystemConfig:
        Send(3001, QVariant());
        break;
    case VideoActionCtrl::ActClip:
        ClipRange();
        break;
    case VideoActionCtrl::ActPlayLive:
        Send(3003, QVariant(GetIndex()));
        break;
    default:
        break;
    }
    m_statusBar->UpdateAction(act);
    if (g_toolBar && g_toolBar->IsAttached())
        g_toolBar->UpdateAction(act);
    update();
}

void PlaybackCell::OnPlayFile(QString url)
{
    // The url goes along with the cell index, so the owner can tell which cell changed its file.
    Send(3004, QVariantList{GetIndex(), url});
}

// Code 0 shows nothing. The offline text uses the display name from the controller instead of the
// name passed in, and an unlisted code is shown as a number behind the name.
void PlaybackCell::ShowError(int code, QString name)
{
    QString text;
    switch (code) {
    case 0:
        return;
    case 1002:
        text = Fill(tr("K10536_DeviceOffline"), m_ctrl->GetDisplayName(0));
        break;
    case 3001:
        text = tr("K1006_OprNotSupport");
        break;
    case -11:
        text = Fill(tr("K10537_NoRecording"), name);
        break;
    case -10:
        text = Fill(tr("K10534_NotSupportType"), name);
        break;
    default:
        text = Fill(Fill(tr("K10535_SearchFailed"), name), QString::number(code));
        break;
    }
    INFRA::MultiMessageBox::Instance();
    INFRA::MultiMessageBox::Notify(tr("K6404_OperationFail"), text, 1);
}

int PlaybackCell::OnStreamMessage(void* a, unsigned code, void* b)
{
    // Engine thread: only the controller is touched (its file list under its lock).
    auto* packet = static_cast<CPacket*>(b);
    // Size is checked on video key frames alone. The cast packet is tested for null before each
    // use.
    if (code == KelNotice::Frame && packet && packet->FrameIsVideo() && packet->FrameIsKey()) {
        const int w = packet->FrameGetWidth(), h = packet->FrameGetHeight();
        const bool changed = m_ctrl->State().frameWidth != w || m_ctrl->State().frameHeight != h;
        m_ctrl->State().frameWidth = w;
        m_ctrl->State().frameHeight = h;
        // Queued to the controller's own thread, because this runs on the engine's. With the
        // controller as context, Qt drops the call if the controller is deleted first.
        if (changed)
            QMetaObject::invokeMethod(m_ctrl, [ctrl = m_ctrl] { ctrl->OnFrameShape(); }, Qt::QueuedConnection);
    } else if (code == KelNotice::FileChanged && a && packet) {
        m_ctrl->OnUrlChanged(packet->GetURLFull().ToQString());
    }
    return 0;
}

void PlaybackCell::SetupRenderView(INFRA::RenderView* view)
{
    ++g_liveViews;
    ++g_viewGeneration;
    // The application is the context instead of the cell, and the lambda uses globals only, so the
    // count stays right for views destroyed together with their cell.
    connect(view, &QObject::destroyed, QCoreApplication::instance(), [] {
        --g_liveViews;
        const quint64 generation = ++g_viewGeneration;
        if (g_liveViews != 0 || QCoreApplication::closingDown())
            return;
        ++g_pendingTrims;
        QTimer::singleShot(TrimDelayMs, QCoreApplication::instance(), [generation] {
            --g_pendingTrims;
            if (generation == g_viewGeneration && g_liveViews == 0 && !QCoreApplication::closingDown())
                TrimFunction()();
        });
    });
}

// Combines the day's file segments with the event list periods. On an error out stays as the
// caller passed it, since it is filled only after both lists were obtained.
int PlaybackCell::GetRecordPeriods(int mask, QVector<RecordTimePeriod>& out)
{
    if (!GetState(CellStateWorking))
        return -1;
    QVector<RecordTimePeriod> files, events;
    int rc = m_ctrl->GetFileSegments(files);
    if (rc == 0)
        rc = m_ctrl->GetEventListPeriods(mask, events);
    if (rc)
        return rc;
    PlaybackActionCtrl::IntersectPeriods(files, events, out);
    return 0;
}

// Like GetRecordPeriods, but the second list comes from the search marks instead of the event
// list.
int PlaybackCell::GetEventPeriods(int mask, QVector<RecordTimePeriod>& out)
{
    if (!GetState(CellStateWorking))
        return -1;
    QVector<RecordTimePeriod> files, marks;
    int rc = m_ctrl->GetFileSegments(files);
    if (rc == 0)
        rc = m_ctrl->GetMarkPeriods(mask, marks);
    if (rc)
        return rc;
    PlaybackActionCtrl::IntersectPeriods(files, marks, out);
    return 0;
}

int PlaybackCell::GetFileSegments(QVector<RecordTimePeriod>& out)
{
    if (!GetState(CellStateWorking))
        return -1;
    return m_ctrl->GetFileSegments(out);
}

int PlaybackCell::GetPlaybackMode(int& out)
{
    if (!GetState(CellStateWorking))
        return -1;
    out = m_ctrl->State().mode;
    return 0;
}

// Unlike GetPlaybackMode this answers for an idle cell too, with the value held in the state.
int PlaybackCell::GetSpeed(int& out)
{
    out = m_ctrl->State().speed;
    return 0;
}

int PlaybackCell::GetPlayState(int& out)
{
    out = m_ctrl->State().state;
    return 0;
}

int PlaybackCell::GetPlayerStatus(CKelTime& out)
{
    if (!GetState(CellStateWorking))
        return -1;
    int status = 0;
    return m_ctrl->GetPlayStatus(status, out);
}

int PlaybackCell::GetDownloadInfo(PlaybackDownloadInfo* info)
{
    return info ? m_ctrl->GetDownloadInfo(*info) : -4;
}

int PlaybackCell::Pause()
{
    if (!GetState(CellStateWorking))
        return -1;
    const int rc = m_ctrl->PauseResume(1);
    // The state follows the player: it changes only when the call succeeded, so a failed pause
    // leaves it as it was.
    if (rc == 0)
        m_ctrl->State().state = 2;
    return rc;
}

int PlaybackCell::Resume()
{
    if (!GetState(CellStateWorking))
        return -1;
    const int rc = m_ctrl->PauseResume(2);
    if (rc == 0)
        m_ctrl->State().state = 1;
    return rc;
}

// A change of direction also puts the speed back to 1; with the same mode that part is skipped.
// Either way the cell resumes, so a paused one plays on afterwards.
int PlaybackCell::SetPlaybackMode(int mode)
{
    if (!GetState(CellStateWorking))
        return -1;
    if (mode != m_ctrl->State().mode) {
        m_ctrl->SetPlaybackMode(mode);
        m_ctrl->SetSpeed(1);
    }
    const int rc = m_ctrl->PauseResume(2);
    if (rc == 0)
        m_ctrl->State().state = 1;
    return rc;
}

// With mode 1 and a speed above 0 the forward mode is set again after the speed. Example: paused
// (2) at speed 4 takes the speed, then the mode, then a new pause. In other cases the speed alone
// is set.
int PlaybackCell::SetSpeed(int speed)
{
    if (!GetState(CellStateWorking))
        return -1;
    int rc = m_ctrl->SetSpeed(speed);
    if (rc)
        return rc;
    PlaybackState& st = m_ctrl->State();
    if (st.mode != 1 || speed <= 0)
        return 0;
    rc = m_ctrl->SetPlaybackMode(1);
    if (rc)
        return rc;
    if (st.state == 2 || st.state == 4) {
        // A paused or stepping cell stays paused at its new speed; the state says paused only
        // when the player really is.
        rc = m_ctrl->PauseResume(1);
        if (rc == 0)
            st.state = 2;
    }
    return rc;
}

int PlaybackCell::StepFrame()
{
    if (!GetState(CellStateWorking))
        return -1;
    return m_ctrl->Step();
}

int PlaybackCell::SeekTime(const CKelTime& time)
{
    if (!GetState(CellStateWorking))
        return -1;
    return m_ctrl->SeekTime(time);
}

void PlaybackCell::PlayFileByUrl(const QString& uri)
{
    if (GetState(CellStateWorking))
        m_ctrl->SeekFile(uri);
}

void PlaybackCell::CheckPlayEnd(int second)
{
    if (GetState(CellStateWorking))
        m_ctrl->CheckPlayEnd(second);
}

int PlaybackCell::Refresh()
{
    if (!GetState(CellStateWorking))
        return -1;
    return m_ctrl->Refresh();
}

// Returns 0 for yes and -1 for no. A paused cell still counts, as Pause leaves the working flag
// set.
int PlaybackCell::IsCellPlaying() const
{
    return GetState(CellStateWorking) ? 0 : -1;
}

// Clears what was found for the current type, then searches with type 1, all records; the type
// kept in the state is not changed.
int PlaybackCell::ResearchRecords()
{
    if (!GetState(CellStateWorking))
        return -1;
    m_ctrl->ClearResults(m_ctrl->State().recordType);
    return m_ctrl->SearchEvents(1);
}

// Type 1 clears the results, 2 searches by the drawn figure, any other value is searched as a
// record type. Only type 2 uses done; for the rest the return value is the whole answer.
int PlaybackCell::SmartSearch(int type, std::function<void(int rc)> done)
{
    if (!GetState(CellStateWorking))
        return -1;
    const int recordType = m_ctrl->State().recordType;
    INFRA::RenderView* view = GetRenderView(0);
    if (type == 1) {
        if (recordType == 2 && view)
            view->StopDrawGraph();
        return m_ctrl->ClearResults(recordType);
    }
    if (type == 2) {
        QByteArray detail;
        // Fetched before the old results are cleared: without a view (-9) or a usable figure the
        // earlier results stay.
        const int rc = view ? view->GetGraphDetail(m_graphType, &detail) : -9;
        if (rc)
            return rc;
        m_ctrl->ClearResults(recordType);
        return m_ctrl->SearchByGraph(m_graphType, detail, std::move(done));
    }
    m_ctrl->ClearResults(recordType);
    return m_ctrl->SearchEvents(type);
}

int PlaybackCell::BeginSmartSearch()
{
    // Marks the cell as searching by a figure; SmartSearch with type 1 looks for this value to end
    // the drawing.
    m_ctrl->State().recordType = 2;
    return 0;
}

void PlaybackCell::StartDrawGraph(int type, int flag)
{
    m_graphType = type;
    if (INFRA::RenderView* view = GetRenderView(0))
        view->StartDrawGraph(type, flag != 0);
}

void PlaybackCell::StopDrawGraph()
{
    m_graphType = -1;
    if (INFRA::RenderView* view = GetRenderView(0))
        view->StopDrawGraph();
}

// This and the two setters below write the state alone and do not call the player; SetPlaybackMode
// and SetSpeed do both jobs.
void PlaybackCell::SetModeField(int value)
{
    if (GetState(CellStateWorking))
        m_ctrl->State().mode = value;
}

void PlaybackCell::SetSpeedField(int value)
{
    if (GetState(CellStateWorking))
        m_ctrl->State().speed = value;
}

void PlaybackCell::SetStateField(int value)
{
    if (GetState(CellStateWorking))
        m_ctrl->State().state = value;
}

void PlaybackCell::SetPlayerTask(KEL_TASK task)
{
    m_ctrl->SetPlayerTask(task);
}

// Shared end of clip (kind 2) and download (kind 1). The password comes by reference and is wiped
// on each way out, so callers cannot use it again after the call.
bool PlaybackCell::QueueDownload(PlaybackDownloadInfo& info, int kind, int format, bool encrypt, QString& password)
{
    PlaybackDownloadTarget target;
    target.format = format;
    target.kind = kind;
    target.naming = 0;
    if (m_ctrl->MakeDownloadTarget(target) != 0) {
        WipePassword(password);
        return false;
    }
    // Named arrays, because the pointers from constData are used down to StartDown and must not
    // outlive their data.
    const QByteArray address = target.uri.ToByteArray();
    const QByteArray key = target.accessKey.ToByteArray();
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    int64_t batch = 0;
    if (encrypt) {
        // A batch of 0 means no encrypted group, so 0 from this call is a failure and ends the
        // queuing before any task is added.
        batch = manager->AddEncryptGroup(address.constData(), password);
        WipePassword(password);
        if (batch == 0)
            return false;
    }
    WipePassword(password);
    const int devId = int(target.deviceId);
    const int channel = int(target.channelIndex);
    if (kind == 2) {
        // A clip passes its whole list as one task, while a download of three files makes three.
        manager->AddTask(info.fileList, devId, channel, format, 1, batch);
    } else {
        // One task per chosen file, each taken off the list.
        const int n = info.fileList ? info.fileList->GetCount() : 0;
        for (int i = 0; i < n; ++i) {
            CKelFileDescList one(true);
            one.AddCopy(*info.fileList->GetAt(i));
            manager->AddTask(&one, devId, channel, format, 0, batch);
        }
        if (info.fileList)
            info.fileList->RemoveAll();
    }
    PlaybackDownload record;
    record.deviceId = devId;
    record.channelIndex = target.channelIndex;
    record.target = target.uri;
    record.key = target.accessKey;
    const unsigned command = kind == 2 ? 3006 : 3005;
    // With a task already running the new ones are only added; otherwise the download is started
    // here. The owner and the user are told after that has succeeded.
    if (!manager->HasRunningTask()) {
        if (manager->StartDown(devId, target.channelIndex, address.constData(), key.constData(), 0) != 0)
            return false;
    }
    Send(command, QVariant::fromValue(record));
    INFRA::NotifierManager::instance()->notify(tr("K4712_Success"), tr("K3587_JoinDownloadQueueSuccess"), 0,
                                               QStringLiteral("#"));
    return true;
}

// Works as a toggle. The first call at 10:00:00 stores the start and returns; the second at
// 10:05:30 stores the end and opens the dialog. If the position cannot be read, the toggle keeps
// its value.
void PlaybackCell::ClipRange()
{
    int status = 0;
    CKelTime position;
    if (m_ctrl->GetPlayStatus(status, position) != 0)
        return;
    PlaybackState& st = m_ctrl->State();
    if (st.clipToggle == 0) {
        st.clipToggle = 1;
        st.clipStart = position;
        return;
    }
    st.clipToggle = 0;
    st.clipEnd = position;
    PlaybackDownloadInfo info(true);
    if (m_ctrl->GetDownloadInfo(info) != 0)
        return;
    const ClipDialog& dialog = ClipDialogFn();
    ClipChoice choice;
    choice.start = st.clipStart;
    choice.end = st.clipEnd;
    if (!dialog || !dialog(info.channelName, st.clipStart, st.clipEnd, &choice)) {
        WipePassword(choice.password);
        return;
    }
    // The dialog may have changed the range; it goes back into the state because SearchClipFiles
    // reads the clip start and end from there.
    st.clipStart = choice.start;
    st.clipEnd = choice.end;
    // The clip's files are searched at the device on a worker; the download is queued here
    // with the answer. The password lives only as long as the search.
    auto found = std::make_shared<PlaybackDownloadInfo>(true);
    found->source = info.source;
    found->uri = info.uri;
    found->channelName = info.channelName;
    // Wiped however the search ends, also when the cell has gone by then.
    struct Secret
    {
        QString text;
        ~Secret() { WipePassword(text); }
    };
    auto secret = std::make_shared<Secret>();
    // QString detaches on write, so wiping the dialog's copy next leaves this one intact.
    secret->text = choice.password;
    WipePassword(choice.password);
    QPointer<PlaybackCell> self(this);
    const int format = choice.format;
    const bool encrypt = choice.encrypt;
    const auto finish = [self, found, secret, format, encrypt](int rc) {
        // The answer may come after the cell was destroyed; the QPointer is then null.
        if (!self)
            return;
        const bool queued = rc == 0 && self->QueueDownload(*found, 2, format, encrypt, secret->text);
        WipePassword(secret->text);
        if (!queued)
            INFRA::MessageBox::Warning(self, QString(), tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
    };
    const int rc = m_ctrl->SearchClipFiles(found, finish);
    // A search that could not be asked calls no done, so the failure is reported from here.
    if (rc != 0)
        finish(rc);
}

// Runs the dialog and queues the chosen files in one go, with no search in between. A cancelled or
// unset dialog ends quietly; only a failed queuing warns.
void PlaybackCell::DownloadRange()
{
    PlaybackDownloadInfo info(true);
    if (m_ctrl->GetDownloadInfo(info) != 0)
        return;
    const DownloadDialog& dialog = DownloadDialogFn();
    CKelFileDescList chosen(true);
    int format = 1;
    bool encrypt = false;
    QString password;
    if (!dialog || !dialog(this, info.fileList, info.channelName, info.source, &chosen, &format, &encrypt, &password)) {
        WipePassword(password);
        return;
    }
    *info.fileList = chosen;
    if (!QueueDownload(info, 1, format, encrypt, password))
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
}

void PlaybackCell::ShowBars()
{
    if (!GetState(CellStateWorking) || !g_toolBar)
        return;
    m_statusBar->setGeometry(1, 1, width() - 2, 26);
    m_statusBar->raise();
    m_statusBar->show();
    g_toolBar->Attach(m_ctrl, this);
    // Leaves a one pixel border: at a height of 300 the bar starts at 273 and covers 26 rows to
    // 298, with row 299 free.
    g_toolBar->setGeometry(1, height() - 1 - 26, width() - 2, 26);
    g_toolBar->raise();
    g_toolBar->show();
}

void PlaybackCell::HideBars()
{
    m_statusBar->lower();
    m_statusBar->hide();
    // The bar may already belong to another cell that the mouse entered; then it is left alone.
    if (g_toolBar && g_toolBar->parentWidget() == this) {
        g_toolBar->lower();
        g_toolBar->hide();
        g_toolBar->Detach();
    }
}

void PlaybackCell::enterEvent(QEvent* event)
{
    VideoCell::enterEvent(event);
    // Queued, so the bars appear after the event is fully handled; Qt drops the call if the cell
    // is destroyed first.
    QMetaObject::invokeMethod(this, [this] { ShowBars(); }, Qt::QueuedConnection);
}

void PlaybackCell::leaveEvent(QEvent* event)
{
    VideoCell::leaveEvent(event);
    QMetaObject::invokeMethod(this, [this] { HideBars(); }, Qt::QueuedConnection);
}

void PlaybackCell::resizeEvent(QResizeEvent* event)
{
    VideoCell::resizeEvent(event);
    // The bars get their geometry in ShowBars alone, so after a resize they are hidden until the
    // mouse enters again.
    QMetaObject::invokeMethod(this, [this] { HideBars(); }, Qt::QueuedConnection);
}
