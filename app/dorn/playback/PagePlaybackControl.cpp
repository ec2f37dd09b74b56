// Playback control of the selected cell: transport, speed, sync, seeks and the poll.
#include "playback/PagePlaybackNew.h"

#include "PagePlaybackNewForm.h"
#include "PlaybackControlMath.h"
#include "RecordFileTreeView.h"
#include "TimeControlBar.h"

#include "AsyncTaskManager.h"
#include "PictureCellPanel.h"
#include "PlaybackActionCtrl.h"
#include "PlaybackCellPanel.h"

#include <SightInfra/NotifierManager.h>

#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>
#include <QUuid>

using namespace PlaybackControlMath;

namespace {

// Gives a new name on each call. The shared prefix matters: the destructor finds the page's
// running tasks by it.
QString TaskName()
{
    return QStringLiteral("PLAYBACK#") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// Returns the recording side to its starting state: recording mode, four cells, the first one
// selected, sync shown as off and both control bars disabled. It needs the cell panel, so
// InitCellPanels has to run before the first call.
void PagePlaybackNew::ResetPlayPanel()
{
    Ui_PagePlaybackNew* ui = m_ui.get();
    ui->btnRecording->setChecked(true);
    ui->comboRecType->setEnabled(false);
    // The value 2 is neither toggle (0) nor show (1), so the file bar is hidden whatever its state
    // was.
    ShowFileBar(2);
    ui->timeEdit->setTime(QTime(0, 0, 0));
    ui->btnAsync->hide();
    ui->btnSync->show();
    ui->btnPause->hide();
    ui->btnBackPause->hide();
    ui->btnPrevFR->hide();
    ui->btnPlay2->show();
    ui->btnPause2->hide();
    ui->btnExitResult->setEnabled(false);
    ui->btnOpenSmart->setChecked(false);
    ui->btnOpenSmart->setEnabled(false);
    // If the layout is not found, m_layout keeps its earlier value and is applied again.
    if (const CellLayout* four = GetCellLayoutById(4))
        m_layout = *four;
    m_playPanel->SetLayout(m_layout, -1, -1);
    m_playPanel->SelectCell(0);
    ui->btnSnapshotAll->setEnabled(false);
    SetPlayMode(1);
    EnableControlBar(false, false);
    EnableControlBar(true, false);
}


// Switches one of the two bars, chosen by the first argument, and leaves the other alone. The full
// screen buttons are in neither list, so they keep their state when no cell is working.
void PagePlaybackNew::EnableControlBar(bool pictures, bool on)
{
    Ui_PagePlaybackNew* ui = m_ui.get();
    if (pictures) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->btnClosePic, ui->btnPrev2, ui->btnPlay2, ui->btnNext2,
                                                          ui->btnDownload2})
            w->setEnabled(on);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnAsync, ui->btnSync, ui->btnPlay, ui->btnStop,
                                                      ui->btnBackPlay, ui->btnBackward30s, ui->btnForward30s,
                                                      ui->btnSlower, ui->btnFaster, ui->labPlaySpeed, ui->btnLocate,
                                                      ui->timeEdit, ui->btnDownload})
        w->setEnabled(on);
    // Single frames are stepped only outside sync, so this button needs both conditions. OnSync
    // and OnAsync set it by the same rule when sync changes.
    ui->btnNextFR->setEnabled(on && !m_data.syncOn);
}

void PagePlaybackNew::ShowSpeed(int speed)
{
    m_ui->labPlaySpeed->setText(SpeedText(speed));
}

// Sets the four play and pause buttons from the cell's real state rather than from the last click.
// The cell -1 means the selected one. Playing forward gives direction 1, so the forward pause and
// the backward play button show; playing backward gives -1 and the opposite pair.
void PagePlaybackNew::UpdatePlayButtons(int cell)
{
    if (!m_ui)
        return;
    if (cell == -1)
        cell = m_playPanel->GetSelectedIndex();
    Ui_PagePlaybackNew* ui = m_ui.get();
    int state = 0;
    if (m_playPanel->GetPlayState(cell, state) != 0)
        state = 0;
    // States 0, 2 and 4 offer both play buttons and no pause. A state that cannot be read counts
    // as 0 and ends here too.
    if (state == 0 || state == 2 || state == 4) {
        ui->btnPlay->show();
        ui->btnBackPlay->show();
        ui->btnPause->hide();
        ui->btnBackPause->hide();
        return;
    }
    int direction = 1;
    if (m_playPanel->GetPlaybackMode(cell, direction) != 0)
        direction = 1;
    const bool backward = direction == -1;
    ui->btnPlay->setVisible(backward);
    ui->btnBackPause->setVisible(backward);
    ui->btnPause->setVisible(!backward);
    ui->btnBackPlay->setVisible(!backward);
}

// Swaps the buttons at once for a quick response, then lets UpdatePlayButtons correct them from
// the cell's state. A click on a cell in state 0 therefore ends with both play buttons showing
// again.
void PagePlaybackNew::OnPlay(int direction)
{
    const int cell = m_playPanel->GetSelectedIndex();
    if (direction == 1) {
        m_ui->btnPlay->hide();
        m_ui->btnPause->show();
    } else {
        m_ui->btnBackPlay->hide();
        m_ui->btnBackPause->show();
    }
    m_playPanel->SetPlaybackMode(cell, direction);
    int speed = 1;
    if (m_playPanel->GetSpeed(cell, speed) == 0)
        ShowSpeed(speed);
    UpdatePlayButtons(cell);
}

// The buttons change only after the panel has accepted the pause, so a refused pause leaves the
// pause button in place.
void PagePlaybackNew::OnPause(int direction)
{
    if (m_playPanel->Pause(m_playPanel->GetSelectedIndex()) != 0)
        return;
    if (direction == 1) {
        m_ui->btnPlay->show();
        m_ui->btnPause->hide();
    } else {
        m_ui->btnBackPlay->show();
        m_ui->btnBackPause->hide();
    }
}

// In sync the cells run together, so stop acts on the whole panel instead of the selected cell.
void PagePlaybackNew::OnStop()
{
    if (m_data.syncOn)
        m_playPanel->ResetCells();
    else
        m_playPanel->StopSelectedCell();
}

// After a successful step the play button replaces pause, so the next click resumes forward play.
void PagePlaybackNew::OnNextFrame()
{
    if (m_playPanel->StepFrame(m_playPanel->GetSelectedIndex()) != 0)
        return;
    m_ui->btnPlay->show();
    m_ui->btnPause->hide();
}

void PagePlaybackNew::OnPrevFrame()
{
    if (!m_playPanel->IsCellWorking(m_playPanel->GetSelectedIndex()))
        return;
    m_ui->btnPlay->show();
    m_ui->btnPause->hide();
}

// StepSpeed reports whether there is a further step and writes it to next. Without one, or without
// a readable speed, no task is started and the label stays as it is.
void PagePlaybackNew::OnFaster()
{
    const int cell = m_playPanel->GetSelectedIndex();
    int speed = 0;
    int next = 0;
    if (m_playPanel->GetSpeed(cell, speed) == 0 && StepSpeed(speed, true, &next))
        SetSpeedAsync(cell, next);
}

void PagePlaybackNew::OnSlower()
{
    const int cell = m_playPanel->GetSelectedIndex();
    int speed = 0;
    int next = 0;
    if (m_playPanel->GetSpeed(cell, speed) == 0 && StepSpeed(speed, false, &next))
        SetSpeedAsync(cell, next);
}

// Sets the speed on a worker and updates label and buttons in the callback, only if the panel
// returned 0. The worker holds a bare panel pointer; that works because the destructor waits for
// tasks with this prefix before the child widgets are deleted.
void PagePlaybackNew::SetSpeedAsync(int cell, int speed)
{
    PlaybackCellPanel* panel = m_playPanel;
    AsyncTaskManager::Instance()->Run(
        QStringLiteral("PLAYBACK#SetPlaySpeed"), [panel, cell, speed] { return QVariant(panel->SetSpeed(cell, speed)); },
        [this, cell, speed](const QVariant& r) {
            if (r.toInt() != 0)
                return;
            ShowSpeed(speed);
            UpdatePlayButtons(cell);
        },
        {}, this);
}

// Sync is entered only if three things hold in turn: not too many working cells, a readable
// position in the selected cell, and a panel that accepts that position as the common one. The
// flag and the buttons change last, so each failure leaves the page unsynchronised.
void PagePlaybackNew::OnSync()
{
    if (m_data.syncOn)
        return;
    // A count equal to the limit still passes: with a limit of 4, four working cells synchronise
    // and five bring the notice.
    if (m_playPanel->GetWorkingCellCount() > m_data.maxSyncNum) {
        INFRA::NotifierManager::instance()->notify(tr("K4711_Fail"),
                                                   tr("K8611_SyncSupportMax").arg(m_data.maxSyncNum), 1);
        UpdatePlayButtons(-1);
        m_data.syncOn = false;
        return;
    }
    CKelTime position(true);
    // An unreadable position gives nothing to play in step from: stay unsynchronised.
    if (m_playPanel->GetPlayerStatus(m_playPanel->GetSelectedIndex(), position) != 0 || position.IsEmpty()
        || m_playPanel->SetSyncPlay(&position, true) != 0) {
        UpdatePlayButtons(-1);
        return;
    }
    UpdatePlayButtons(-1);
    m_data.syncOn = true;
    m_ui->btnNextFR->setEnabled(false);
    m_ui->btnAsync->show();
    m_ui->btnSync->hide();
}

// Leaves sync only when the panel agrees. On failure the flag stays set and the async button stays
// visible, so the operator can try again.
void PagePlaybackNew::OnAsync()
{
    if (!m_data.syncOn)
        return;
    const int r = m_playPanel->SetSyncPlay(nullptr, false);
    UpdatePlayButtons(-1);
    if (r != 0)
        return;
    m_data.syncOn = false;
    m_ui->btnNextFR->setEnabled(true);
    m_ui->btnAsync->hide();
    m_ui->btnSync->show();
}

// Without a readable position the search time stands in, which may itself be empty if nothing was
// searched yet. PostSeek therefore checks the time it is given.
CKelTime PagePlaybackNew::SelectedPosition() const
{
    CKelTime position(true);
    if (m_playPanel->GetPlayerStatus(m_playPanel->GetSelectedIndex(), position) != 0 || position.IsEmpty())
        return m_data.searchTime;
    return position;
}

// The common way for seeks from the 30 second buttons, the time field and the timeline. It only
// hands the request to the seek thread, which calls SeekFunction. The selected cell goes along
// even in sync, because positions are read from it.
void PagePlaybackNew::PostSeek(const CKelTime& time)
{
    if (time.IsEmpty())
        return;
    m_seek->PostSeek(m_playPanel->GetSelectedIndex(), time, m_data.syncOn);
}

void PagePlaybackNew::OnBackward30s()
{
    PostSeek(Backward30s(SelectedPosition()));
}

void PagePlaybackNew::OnForward30s()
{
    PostSeek(Forward30s(SelectedPosition()));
}

void PagePlaybackNew::OnLocate()
{
    const QTime t = m_ui->timeEdit->time();
    // The day comes from the search and only the time of day from the field: 01:02:03 becomes 3600
    // + 120 + 3 = 3723 seconds.
    PostSeek(TimeOfDay(m_data.searchTime, t.hour() * 3600 + t.minute() * 60 + t.second()));
}

void PagePlaybackNew::OnTimebarSelect(int seconds, bool final)
{
    // Selections not yet final are ignored, so only the last one of a drag causes a seek.
    if (!final || m_data.searchTime.IsEmpty())
        return;
    PostSeek(TimeOfDay(m_data.searchTime, seconds));
}

// Called through SeekFunction on the seek thread, so the button update is queued to the UI thread
// instead of being made here. Resume follows the seek whatever its result. With -1 for all cells,
// the queued update refreshes the selected cell.
int PagePlaybackNew::SeekCell(const SEEK_TIME& request)
{
    const int cell = request.allCells ? -1 : request.cell;
    const int result = m_playPanel->SeekTime(cell, request.time);
    m_playPanel->Resume(cell);
    QMetaObject::invokeMethod(this, [this, cell] { UpdatePlayButtons(cell); }, Qt::QueuedConnection);
    return result;
}

// The function the seek thread was given. It reports the position before and after the seek,
// reading request.cell even when all cells move. Each output is written only if its read succeeds,
// and a failed seek leaves after untouched.
int PagePlaybackNew::SeekFunction(const SEEK_TIME& request, CKelTime& before, CKelTime& after)
{
    const int cell = request.allCells ? -1 : request.cell;
    CKelTime t(true);
    if (m_playPanel->GetPlayerStatus(request.cell, t) == 0)
        before = t;
    const int r = SeekCell(request);
    if (r != 0)
        return r;
    (void)cell;
    CKelTime a(true);
    if (m_playPanel->GetPlayerStatus(request.cell, a) == 0)
        after = a;
    return 0;
}

void PagePlaybackNew::OnPlayFileFromTree(const QString& url)
{
    const int cell = m_playPanel->GetSelectedIndex();
    m_playPanel->PlayFileByUrl(url);
    m_playPanel->Resume(cell);
    UpdatePlayButtons(cell);
}

void PagePlaybackNew::OnFullScreen(bool pictures)
{
    // The cast gives both branches the common base type; two unrelated derived pointers would not
    // compile in one conditional.
    CellPanel* panel = pictures ? static_cast<CellPanel*>(m_picturePanel) : m_playPanel;
    if (panel->IsFullScreen())
        panel->ExitFullScreen();
    else
        panel->ShowFullScreen(nullptr);
}

// Brings timeline, file tree, speed and buttons in line with a cell. A cell that starts working
// passes forced as true, because it may already be the timeline's current channel while its
// segments are new; clicks and exchanges pass false.
void PagePlaybackNew::OnCellSelected(int cell, bool forced)
{
    const bool working = m_playPanel->IsCellWorking(cell);
    m_ui->comboRecType->setEnabled(working && m_data.searchSource == 1);
    m_ui->btnOpenSmart->setEnabled(working && m_data.searchSource == 1);
    UpdateTimebar(cell, forced);
    // Runs after UpdateTimebar: the bar first shows what the panel holds, and is rebuilt if the
    // further search brings results.
    FetchRecordPeriodsAsync(cell);
    PlaybackDownloadInfo info;
    if (m_playPanel->GetDownloadInfo(cell, &info) == 0) {
        m_ui->treeViewVideo->SetFileList(info.fileList, info.channelName);
        m_ui->treeViewVideo->SelectPlayingFile(info.uri);
    }
    int speed = 1;
    if (m_playPanel->GetSpeed(cell, speed) != 0)
        speed = 1;
    UpdatePlayButtons(cell);
    ShowSpeed(speed);
    SetPlayMode(1);
    EnableControlBar(false, working);
    m_ui->btnSnapshotAll->setEnabled(m_playPanel->HasWorkingCell());
}

void PagePlaybackNew::OnCellClosed(int cell)
{
    m_ui->comboRecType->setEnabled(false);
    m_ui->btnOpenSmart->setEnabled(false);
    m_ui->timebar->RemoveChannel(cell);
    m_ui->timebar->SetCurrentChannel(cell, 0);
    m_ui->treeViewVideo->SetFileList(nullptr, QString());
    UpdatePlayButtons(cell);
    ShowSpeed(1);
    UpdateSmartButtons();
    EnableControlBar(false, false);
}

// Outside normal play mode, or during a smart search, only the way out stays open: the target and
// drawing buttons are disabled and exit is enabled. Otherwise just the general buttons are
// restored, and the smart ones are left as they are.
void PagePlaybackNew::UpdateSmartButtons()
{
    Ui_PagePlaybackNew* ui = m_ui.get();
    if (m_data.playMode != 1 || m_playPanel->IsSmartSearchMode()) {
        for (QToolButton* b : {ui->btnHuman, ui->btnVehicle, ui->btnBicycle}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
        for (QToolButton* b : {ui->btnLineArea, ui->btnRectArea, ui->btnFullArea, ui->btnClearArea, ui->btnSmartSearch})
            b->setEnabled(false);
        ui->btnExitResult->setEnabled(true);
        ui->btnOpenSmart->setChecked(false);
        ui->btnOpenSmart->setEnabled(false);
        return;
    }
    ui->btnCloseAll->setEnabled(true);
    ui->btnSelectView->setEnabled(true);
    ui->btnSnapshotAll->setEnabled(m_playPanel->HasWorkingCell());
}

// Rebuilds the cell's segments and makes it the bar's current channel with the cursor on the
// playing position. Without forced, a cell that is already current is left alone, which spares a
// rebuild on repeated clicks.
void PagePlaybackNew::UpdateTimebar(int cell, bool forced)
{
    TimeControlBar* bar = m_ui->timebar;
    if (!forced && bar->GetCurrentChannel() == cell)
        return;
    bar->RemoveChannel(cell);
    QVector<RecordTimePeriod> files;
    if (m_playPanel->GetFileSegments(cell, files) != 0 || files.isEmpty()) {
        bar->RemoveChannel(cell);
        bar->SetCurrentChannel(cell, 0);
        return;
    }
    TimeSegments segs;
    // Types outside 0 to 2 take the nearest colour instead of reading past these entries: type 5
    // uses colour 2 and type -1 colour 0.
    for (const RecordTimePeriod& p : files)
        segs.push_back(TimeSegment{p.start, p.end, m_data.colors[std::clamp(p.type, 0, 2)]});
    QVector<RecordTimePeriod> events;
    if (m_data.playMode == 1 && m_playPanel->GetRecordPeriods(cell, 0, events) == 0)
        for (const RecordTimePeriod& p : events)
            segs.push_back(TimeSegment{p.start, p.end, m_data.colors[1]});
    bar->AddSegments(cell, segs);
    CKelTime position(true);
    int seconds = 0;
    if (m_playPanel->GetPlayerStatus(cell, position) == 0 && !position.IsEmpty() && !m_data.searchTime.IsEmpty())
        seconds = SecondsOfDay(m_data.searchTime, position);
    // Another key first, so that the switch below always reloads this key's segments.
    if (bar->GetCurrentChannel() == cell)
        bar->SetCurrentChannel(-2, 0);
    // The cursor is kept within one day: 86410 would become 86400 and -5 would become 0. Without a
    // position it stands at 0.
    bar->SetCurrentChannel(cell, std::clamp(seconds, 0, 86400));
}

void PagePlaybackNew::FetchRecordPeriodsAsync(int cell)
{
    if (m_data.playMode != 1 || m_data.searchedCells.contains(cell) || !m_playPanel->IsCellWorking(cell))
        return;
    // Marked before the task starts, so that further clicks on the cell during the search do not
    // start a second one.
    m_data.searchedCells.insert(cell);
    PlaybackCellPanel* panel = m_playPanel;
    AsyncTaskManager::Instance()->Run(
        TaskName(), [panel, cell] { return QVariant(panel->ResearchRecords(cell)); },
        [this, cell](const QVariant& r) {
            // Mode and selection are checked again, since both may have changed while the task
            // ran. The update is forced because the cell is normally the current channel already
            // and would be skipped.
            if (r.toInt() == 0 && m_data.playMode == 1 && m_playPanel->GetSelectedIndex() == cell)
                UpdateTimebar(cell, true);
        },
        {}, this);
}

// Runs once a second while the page is loaded. It keeps the cursor of the selected cell moving,
// refreshes cells in states 2 and 4, and looks for the end of playback. Nothing is done during a
// search or before one has set the search time.
void PagePlaybackNew::OnPollTimer()
{
    if (m_data.busy || m_data.searchTime.IsEmpty())
        return;
    const int selected = m_playPanel->GetSelectedIndex();
    for (int cell = 0; cell < m_data.maxWndNum; ++cell) {
        int state = 0;
        if (m_playPanel->GetPlayState(cell, state) != 0)
            state = 0;
        if (state == 0 || state == 3)
            continue;
        if (state == 2 || state == 4)
            m_playPanel->RefreshCell(cell);
        CKelTime position(true);
        if (m_playPanel->GetPlayerStatus(cell, position) != 0 || position.IsEmpty())
            continue;
        const int s = SecondsOfDay(m_data.searchTime, position);
        if (cell == selected) {
            bool inside = false;
            if (m_data.playMode != 1)
                for (const RecordTimePeriod& p : qAsConst(m_data.resultPeriods))
                    inside = inside || (p.start <= s && s <= p.end);
            // While a seek is pending the player may still report its old position, which would
            // pull the cursor back.
            if (!m_seek->IsSeekPending(cell, position))
                m_ui->timebar->SetCursorTime(cell, s);
            if (m_data.playMode != 1)
                ApplySmartPlayback(cell, s, state, inside);
        }
        if (!m_data.syncOn && m_data.playMode == 1 && m_ui->btnPause->isVisible())
            m_playPanel->CheckPlayEnd(cell, s);
    }
}
