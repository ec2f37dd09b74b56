/*
 * Draws one row per download task and drives the queue from the rows' timers. The task records
 * belong to the engine, while the destination and key texts are kept here only on the row widgets.
 * Each list entry carries a timer id under Qt::UserRole, and that id ties a tick to its entry and
 * its stall record. A tick asks for progress, then finishes, fails or postpones the transfer and
 * may start the row behind it. Reordering changes the engine's task list first and then rebuilds
 * all rows from it, so row pointers taken before a rebuild are stale afterwards.
 */
#include "download/DownLoadDialog.h"

#include "download/DornPlayer.h"
#include "download/DownLoadItemWidget.h"
#include "download/DownloadRecManager.h"
#include "download/PlayerWidget.h"

#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>
#include <Platform/Platform.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/NotifierManager.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int RowHeight = 70;
constexpr int PollMs = 1000;
// Counted in polls, so with PollMs at 1000 a transfer is given about 20 seconds without change
// before it is moved back.
constexpr int StallPolls = 20;

void RunModally(DornPlayer* player)
{
    player->exec(INFRA::ShowWaitClose);
}

// One runner is shared by all dialogs, since it is a function-local static set up on first use.
// slotPlayFile calls it and SetPlayerRunner replaces it.
DownLoadDialog::PlayerRunner& Runner()
{
    static DownLoadDialog::PlayerRunner runner = RunModally;
    return runner;
}

// Both texts are translation keys looked up in the context of DownLoadDialog. The callers here
// pass kind 0 for a success and 1 for a failure.
void Notify(const char* title, const char* text, int kind)
{
    INFRA::NotifierManager::instance()->notify(DownLoadDialog::tr(title), DownLoadDialog::tr(text), kind,
                                               QStringLiteral("#"));
}

} // namespace

DownLoadDialog::DownLoadDialog(QWidget* parent)
    : INFRA::FrameLessDialog(parent)
    , m_layout(new QVBoxLayout(GetMainWidget()))
    , m_labelNoTask(new QLabel(GetMainWidget()))
    , m_list(new QListWidget(GetMainWidget()))
{
    setObjectName(QStringLiteral("DownLoadDialog"));
    resize(281, 306);
    setAutoFillBackground(true);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_labelNoTask->setObjectName(QStringLiteral("label_noTask"));
    m_labelNoTask->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_labelNoTask->setAlignment(Qt::AlignCenter);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_labelNoTask);
    m_layout->addWidget(m_list);

    setWindowFlags(Qt::Popup | Qt::NoDropShadowWindowHint);
    SetTitle(tr("K3581_PlayBackDownload"));
    m_menu = new QMenu(this);
    m_actionClearAll = new QAction(tr("K6498_ClearAll"), m_menu);
    m_actionClearAll->setData(QStringLiteral("clear"));
    connect(m_menu, &QMenu::triggered, this, &DownLoadDialog::MenuTriggered);
    m_menu->addAction(m_actionClearAll);
    // Must come before SetEngineCalls, which copies this pointer into the default calls.
    m_downloadManager = DownloadRecManager::GetInstance();
    SetEngineCalls(EngineCalls());
    m_labelNoTask->setText(tr("K3515_NoTask"));
    checkIsHaveTask();
    connect(this, &DownLoadDialog::SignalDeviceKeyChanged, this, &DownLoadDialog::OnDevKeyChanged);
}

DownLoadDialog::~DownLoadDialog() = default;

// Fills only the empty members, so a caller may replace one call and keep the other two. The
// lambdas hold the manager pointer by value and do not refer to the dialog. Passing an empty
// EngineCalls later brings all three defaults back.
void DownLoadDialog::SetEngineCalls(const EngineCalls& calls)
{
    DownloadRecManager* e = m_downloadManager;
    m_calls = calls;
    if (!m_calls.progress) {
        m_calls.progress = [e](int devId, unsigned chn, int& status, int& percent, uint32_t& bitrate,
                               uint64_t& downloaded, uint64_t& total, uint64_t& left, int64_t id) {
            return e->GetProgress(devId, chn, status, percent, bitrate, downloaded, total, left, id);
        };
    }
    if (!m_calls.start) {
        m_calls.start = [e](int devId, unsigned chn, const char* dst, const char* key, int64_t id) {
            return e->StartDown(devId, chn, dst, key, id);
        };
    }
    if (!m_calls.stop) {
        m_calls.stop = [e](int devId, unsigned chn, int64_t id, int finalState) {
            return e->StopDown(devId, chn, id, finalState);
        };
    }
}

// Returns the runner that was in force, so the caller can put it back later. An empty function
// restores RunModally, which keeps Runner() callable at all times.
DownLoadDialog::PlayerRunner DownLoadDialog::SetPlayerRunner(PlayerRunner runner)
{
    PlayerRunner old = Runner();
    Runner() = runner ? std::move(runner) : PlayerRunner(RunModally);
    return old;
}

bool DownLoadDialog::IsDownloading() const
{
    return m_downloadManager->HasRunningTask();
}

QList<DownLoadItemWidget*> DownLoadDialog::Rows() const
{
    QList<DownLoadItemWidget*> rows;
    for (int i = 0; i < m_list->count(); ++i)
        rows << RowAt(i);
    return rows;
}

// Gives null for an index outside the list, which lets callers ask for index + 1 without checking
// for the end.
DownLoadItemWidget* DownLoadDialog::RowAt(int index) const
{
    QListWidgetItem* item = m_list->item(index);
    return item ? qobject_cast<DownLoadItemWidget*>(m_list->itemWidget(item)) : nullptr;
}

int DownLoadDialog::IndexOf(DownLoadItemWidget* row) const
{
    return row && row->GetListItem() ? m_list->row(row->GetListItem()) : -1;
}

// Works only inside a slot reached through a row's signal. On a direct call sender() is null, so
// the result is null and the slots that use it return without doing anything.
DownLoadItemWidget* DownLoadDialog::SenderRow() const
{
    return qobject_cast<DownLoadItemWidget*>(sender());
}

// Looks the task up afresh on each call instead of storing a pointer in the row, because the
// engine may have deleted the record meanwhile. Callers must be ready for null.
DownloadTask* DownLoadDialog::TaskOf(const DownLoadItemWidget* row) const
{
    return row ? m_downloadManager->FindTask(row->GetDevId(), row->GetChanId(), row->GetTaskId()) : nullptr;
}

void DownLoadDialog::ConnectRow(DownLoadItemWidget* row)
{
    connect(row, &DownLoadItemWidget::signal_stopDown, this, &DownLoadDialog::slotDownloadStop);
    connect(row, &DownLoadItemWidget::signal_delTask, this, &DownLoadDialog::slotDelItemAndTask);
    connect(row, &DownLoadItemWidget::signal_showFile, this, &DownLoadDialog::slotShowFile);
    connect(row, &DownLoadItemWidget::signal_playfile, this, &DownLoadDialog::slotPlayFile);
    connect(row, &DownLoadItemWidget::signal_orderUp, this, &DownLoadDialog::slotOrderUp);
    connect(row, &DownLoadItemWidget::signal_orderDown, this, &DownLoadDialog::slotOrderDown);
    connect(row, &DownLoadItemWidget::signal_quicktop, this, &DownLoadDialog::SlotQuickTop);
    connect(row, &DownLoadItemWidget::signal_clear, this, &DownLoadDialog::SlotClearAll);
    connect(row, &DownLoadItemWidget::signal_downloadretry, this, &DownLoadDialog::SlotDownloadRetry);
}

// Builds the widget, fills it from the task and the given texts, and appends it at the end of the
// list. The texts are copied into the row, so the caller's buffers need not outlive the call. The
// timer must already be running: the caller starts it, and Rebuild passes the same id again.
DownLoadItemWidget* DownLoadDialog::AppendRow(int devId, int chn, const char* dst, const char* key,
                                              const DownloadTask* task, int timerId)
{
    auto* row = new DownLoadItemWidget;
    row->SetDevId(devId);
    row->SetChanId(chn);
    row->SetDst(dst);
    row->SetKey(key);
    row->SetTaskId(task->id);
    row->SetTaskName(task->saveName);
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(0, RowHeight));
    item->setData(Qt::UserRole, timerId);
    // The list takes ownership of the widget here, which is why it was created without a parent.
    // The row in turn remembers its entry, so that IndexOf and RemoveRow can find it.
    m_list->setItemWidget(item, row);
    row->SetListItem(item);
    row->SetTitle(QString::fromLocal8Bit(task->saveName));
    ConnectRow(row);
    // Every new row begins with a fresh stall record, so a rebuild also restarts the stall count
    // of the running transfer.
    m_stallRecords[timerId] = StallRecord();
    return row;
}

void DownLoadDialog::ShowTaskName(DownLoadItemWidget* row) const
{
    const DownloadTask* t = TaskOf(row);
    // Leaves the label alone when the name is unchanged or the task is gone.
    if (!t || QByteArray(row->GetTaskName()) == t->SaveName())
        return;
    row->SetTaskName(t->saveName);
    row->SetTitle(QString::fromLocal8Bit(t->saveName));
}

// Turns the tasks still marked as added into rows; tasks in other states are passed over, so
// calling it again does not add them twice. All rows made in one call share the given device,
// channel, destination and key.
void DownLoadDialog::slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey)
{
    DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList();
    if (tasks) {
        for (size_t i = 0; i < tasks->size(); ++i) {
            DownloadTask* t = (*tasks)[i];
            if (t->state != DownloadTask::Added && t->state != DownloadTask::AddedStarted)
                continue;
            const bool started = t->state == DownloadTask::AddedStarted;
            t->state = started ? DownloadTask::Downloading : DownloadTask::Waiting;
            // The order buttons are withheld from the first task, from a running one and from the
            // one right behind a running one. With AddedStarted, Added, Added the flags become
            // false, false, true. This relies on walking forward, because the previous task's
            // state has already been converted when it is read.
            t->orderFlag = !(i == 0 || (*tasks)[i - 1]->state == DownloadTask::Downloading || started);
            const int timerId = startTimer(PollMs, Qt::CoarseTimer);
            t->rowTimerId = timerId;
            DownLoadItemWidget* row = AppendRow(int(devid), int(chn), strDst, szKey, t, timerId);
            // The task's state is handed over as a plain number, so the states of DownloadTask and
            // DownLoadItemWidget must keep the same values.
            row->SetState(t->state);
            if (!started)
                row->SetProgressInfo(0, 0, 0, 0);
            row->SetOrderVisible(t->orderFlag);
        }
    }
    checkIsHaveTask();
}

// Shows either the list or the "no task" label, never both. It has to be called after each change
// that can make the list empty or fill it.
void DownLoadDialog::checkIsHaveTask()
{
    const bool any = m_list->count() > 0;
    m_list->setVisible(any);
    m_labelNoTask->setVisible(!any);
}

bool DownLoadDialog::StartRow(DownLoadItemWidget* row)
{
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 3, "download", "start task %lld (%s) of device %d channel %d",
                    static_cast<long long>(row->GetTaskId()), row->GetTaskName(), row->GetDevId(), row->GetChanId());
    const int rc = m_calls.start(row->GetDevId(), unsigned(row->GetChanId()), row->GetDst(), row->GetKey(),
                                 row->GetTaskId());
    QListWidgetItem* item = row->GetListItem();
    // The count starts again with each attempt; otherwise polls counted in an earlier run would
    // shorten the time this one is given.
    if (item)
        m_stallRecords[item->data(Qt::UserRole).toInt()] = StallRecord();
    if (rc == 0) {
        ShowTaskName(row);
        row->SetState(DownLoadItemWidget::Downloading);
        return true;
    }
    // A refused start leaves no transfer behind: the row says so and offers a retry.
    if (DownloadTask* t = TaskOf(row))
        t->state = DownloadTask::Failed;
    row->SetErrorCode(rc);
    row->SetState(DownLoadItemWidget::Failed);
    // Comes after SetErrorCode and SetState because the text is composed from both: a failed row
    // with a code shows the failure and not the figures.
    row->SetProgressInfo(0, 0, 0, 0);
    return false;
}

// Clears the flag in the task as well as on the row. Rebuild takes the buttons' visibility from
// the task, so hiding them on the widget alone would be undone by the next reordering.
void DownLoadDialog::HideOrderOf(DownLoadItemWidget* row)
{
    if (!row)
        return;
    row->SetOrderVisible(false);
    if (DownloadTask* t = TaskOf(row))
        t->orderFlag = false;
}

void DownLoadDialog::StartNextAt(int index)
{
    DownLoadItemWidget* next = RowAt(index);
    // Only a waiting row: a finished or failed one is not downloaded again over its file.
    if (!next || next->GetState() != DownLoadItemWidget::Waiting)
        return;
    StartRow(next);
    // The row behind the started one is now next in line, so it loses its order buttons. Past the
    // end RowAt gives null and HideOrderOf does nothing.
    HideOrderOf(RowAt(index + 1));
}

// Every row has its own timer, so a tick is first matched to an entry by timer id. A tick that
// belongs to no row is dropped.
void DownLoadDialog::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    DownLoadItemWidget* row = nullptr;
    int index = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toInt() == id) {
            row = RowAt(i);
            index = i;
            break;
        }
    }
    if (!row)
        return;
    // Rows that are not transferring use their tick to pick up the packed and encrypted marks from
    // the task. That is how a finished row learns of a mark set after it finished, and its play
    // button follows.
    if (row->GetState() != DownLoadItemWidget::Downloading) {
        if (DownloadTask* t = TaskOf(row)) {
            if (t->packed)
                row->SetPacked(true);
            else
                row->SetEncryptMember(t->encryptedBatch);
        }
        return;
    }

    int status = 0, percent = 0;
    uint32_t bitrate = 0;
    uint64_t downloaded = 0, total = 0, left = 0;
    const int rc = m_calls.progress(row->GetDevId(), unsigned(row->GetChanId()), status, percent, bitrate, downloaded,
                                    total, left, row->GetTaskId());
    const int type = m_downloadManager->GetTaskType(row->GetDevId(), row->GetChanId(), row->GetTaskId());
    if (rc < 0) {
        // The transfer ended with a failure (device gone, stream cut, disk full): its partial file
        // is closed unsealed, the row offers a retry, and the queue goes on with the next row.
        row->SetErrorCode(rc);
        m_calls.stop(row->GetDevId(), unsigned(row->GetChanId()), row->GetTaskId(), DownloadTask::Failed);
        if (DownloadTask* t = TaskOf(row))
            t->state = DownloadTask::Failed;
        row->SetState(DownLoadItemWidget::Failed);
        row->SetProgressInfo(0, 0, 0, 0);
        // The failed task has left the sum by now, since OverallPercent skips that state, so the
        // bar is refreshed before the next row starts.
        emit signal_showwholeprogress(OverallPercent());
        StartNextAt(index + 1);
        return;
    }
    // Arriving data ends an earlier failure. A row that was moved back with an error code keeps
    // showing it until the first bytes come in, and this must precede SetProgressInfo, which
    // prefers the code to the figures.
    if (downloaded > 0)
        row->SetErrorCode(0);
    emit signal_showwholeprogress(OverallPercent());
    row->SetProgress(percent);
    // For this type the largest 32-bit value is passed as the bitrate, which SetProgressInfo takes
    // as "no figures" and leaves the text empty.
    if (type == DownloadTask::Jpg)
        row->SetProgressInfo(4294967295u, 0, 0, 0);
    else
        row->SetProgressInfo(bitrate, downloaded, total, left);

    if (status & 0x20) {
        row->SetState(DownLoadItemWidget::Finished);
        DownloadTask* t = TaskOf(row);
        if (t && t->encryptedBatch)
            row->SetEncryptMember(true);
        // The file is sealed by this call, so the next transfer is started only after it has
        // returned without an error.
        if (m_calls.stop(row->GetDevId(), unsigned(row->GetChanId()), row->GetTaskId(), DownloadTask::Finished) < 0) {
            row->SetState(DownLoadItemWidget::Failed);
            Notify("K4711_Fail", "Failed to apply recording integrity protection.", 1);
            return;
        }
        StartNextAt(index + 1);
        return;
    }

    // The record holds the last percent and byte count seen, and any change in either resets the
    // counter. If a row stays at 40 percent and 5000 bytes, the first such poll stores the values,
    // the next 20 raise the counter to 20, and the one after that moves the row.
    StallRecord& r = m_stallRecords[id];
    if (r.unchanged >= StallPolls) {
        // This rebuilds the list and rewrites the stall records, so neither row nor r may be used
        // after it.
        SlotQuickBottom(row);
    } else if (percent == r.percent && downloaded == r.downloaded) {
        ++r.unchanged;
    } else {
        r = StallRecord{percent, 0, downloaded};
    }
}

// For example, a task of 300 bytes at 50 percent and a waiting one of 100 bytes give done = 15000
// and total = 40000, hence 37 after rounding down. Failed tasks count in neither sum, and with
// nothing to count the result is 0.
int DownLoadDialog::OverallPercent() const
{
    // Each task counts with the share of its file list's size, and within it by the percent its
    // row shows: the bar and the rows then tell one story, also when the bytes a recording takes
    // differ from the size its device listed.
    uint64_t done = 0, total = 0;
    for (const auto& dev : m_downloadManager->GetTaskStore()) {
        for (const auto& chn : dev.second) {
            if (!chn.second)
                continue;
            for (const DownloadTask* t : *chn.second) {
                const uint64_t listed = t->fileList ? t->fileList->GetTotalSize() : 0;
                // The weight is at least 1, so a task with no listed size and no bytes yet still
                // counts. Bytes beyond the listed size raise the weight.
                const uint64_t weight = std::max<uint64_t>(listed, std::max<uint64_t>(t->downloadedBytes, 1));
                switch (t->state) {
                case DownloadTask::Finished:
                    done += weight * 100;
                    total += weight * 100;
                    break;
                case DownloadTask::Downloading:
                    done += weight * uint64_t(qBound(0, t->lastPercent, 100));
                    total += weight * 100;
                    break;
                case DownloadTask::Waiting:
                    total += weight * 100;
                    break;
                default:
                    break;
                }
            }
        }
    }
    return total == 0 ? 0 : int(done * 100 / total);
}

// Must run before Rebuild, which destroys the rows that hold these texts. Everything else a row
// needs is read from its task.
void DownLoadDialog::CollectTexts(TextMap& dsts, TextMap& keys) const
{
    for (DownLoadItemWidget* row : Rows()) {
        dsts[row->GetTaskId()] = QByteArray(row->GetDst());
        keys[row->GetTaskId()] = QByteArray(row->GetKey());
    }
}

// Recreates all rows in the order of the engine's task list. The timers are not killed, because
// each new entry takes over its task's rowTimerId. Error codes live on the old widgets and are
// lost here, so a caller that wants to keep one must save it first.
void DownLoadDialog::Rebuild(const TextMap& dsts, const TextMap& keys)
{
    // Clearing the list resets the scroll bar, so the position is saved and put back once the rows
    // exist again.
    const int scroll = m_list->verticalScrollBar()->value();
    m_list->clear();
    if (DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList()) {
        for (DownloadTask* t : *tasks) {
            DownLoadItemWidget* row = AppendRow(t->deviceId, t->channel, dsts.value(t->id).constData(),
                                                keys.value(t->id).constData(), t, t->rowTimerId);
            row->SetState(t->state);
            row->SetOrderVisible(t->orderFlag);
            if (t->state != DownloadTask::Downloading)
                row->SetProgressInfo(0, 0, 0, 0);
        }
    }
    m_list->verticalScrollBar()->setValue(scroll);
}

// Moves a task to the end of the queue and starts the first waiting one. With A running and B, C
// waiting, the order becomes B, C, A; B is started, B and C lose their order buttons and A gets
// them. A task that is alone in the list is itself the first waiting one and is started again.
void DownLoadDialog::SlotQuickBottom(DownLoadItemWidget* itemWidget)
{
    if (!itemWidget)
        return;
    TextMap dsts, keys;
    CollectTexts(dsts, keys);
    DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList();
    DownloadTask* task = TaskOf(itemWidget);
    if (!tasks || !task)
        return;
    // If the engine refuses to stop the transfer, nothing has been changed yet and the order stays
    // as it was.
    if (m_calls.stop(task->deviceId, unsigned(task->channel), task->id, DownloadTask::Waiting) != 0)
        return;
    const int errorCode = itemWidget->GetErrorCode();
    const int64_t movedId = task->id;
    tasks->erase(std::find(tasks->begin(), tasks->end(), task));
    task->state = DownloadTask::Waiting;
    task->orderFlag = true;
    tasks->push_back(task);
    DownloadTask* next = nullptr;
    for (size_t i = 0; i < tasks->size(); ++i) {
        if ((*tasks)[i]->state == DownloadTask::Waiting) {
            next = (*tasks)[i];
            next->orderFlag = false;
            // The place behind the task about to start is fixed too, matching what StartNextAt
            // does.
            if (i + 1 < tasks->size())
                (*tasks)[i + 1]->orderFlag = false;
            break;
        }
    }
    // The flags and states must be final by now, as the new rows copy them from the tasks.
    Rebuild(dsts, keys);
    for (DownLoadItemWidget* row : Rows()) {
        // The moved row keeps its own failure text; the others have none of theirs.
        if (movedId == row->GetTaskId() && errorCode != 0) {
            row->SetErrorCode(errorCode);
            row->SetProgressInfo(0, 0, 0, 0);
        }
        if (next && next->id == row->GetTaskId()) {
            StartRow(row);
            m_list->setCurrentItem(row->GetListItem());
        }
    }
}

// Puts the sender's task right behind the running one without interrupting it. With R running,
// then B, C, D, choosing D gives R, D, B, C. Nothing happens when no task runs, when the running
// one is last, or when the chosen task already follows it.
void DownLoadDialog::SlotQuickTop()
{
    DownLoadItemWidget* row = SenderRow();
    DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList();
    if (!row || !tasks)
        return;
    TextMap dsts, keys;
    CollectTexts(dsts, keys);
    DownloadTask* chosen = TaskOf(row);
    if (!chosen || chosen->state == DownloadTask::Downloading || chosen->state == DownloadTask::Finished)
        return;
    auto running = std::find_if(tasks->begin(), tasks->end(),
                                [](const DownloadTask* t) { return t->state == DownloadTask::Downloading; });
    if (running == tasks->end() || running + 1 == tasks->end() || *(running + 1) == chosen)
        return;
    // Kept as a task pointer because the erase below invalidates iterators; the insert position is
    // searched again from it.
    DownloadTask* formerNext = *(running + 1);
    tasks->erase(std::find(tasks->begin(), tasks->end(), chosen));
    tasks->insert(std::find(tasks->begin(), tasks->end(), formerNext), chosen);
    // The chosen task now holds the fixed place behind the running one, and the task it displaced
    // becomes movable.
    chosen->orderFlag = false;
    formerNext->orderFlag = true;
    Rebuild(dsts, keys);
    for (DownLoadItemWidget* r : Rows())
        if (formerNext->id == r->GetTaskId())
            m_list->setCurrentItem(r->GetListItem());
}

void DownLoadDialog::slotOrderUp()
{
    DownLoadItemWidget* row = SenderRow();
    DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList();
    DownloadTask* task = TaskOf(row);
    if (!tasks || !task)
        return;
    auto it = std::find(tasks->begin(), tasks->end(), task);
    if (it == tasks->begin())
        return;
    TextMap dsts, keys;
    CollectTexts(dsts, keys);
    // The records move whole (a batch holds them); the order flags belong to the places.
    std::iter_swap(it, it - 1);
    // Swapping the flags back leaves them where they were. If Y without buttons is followed by Z
    // with them, moving Z up gives Z without buttons and Y with them.
    std::swap((*it)->orderFlag, (*(it - 1))->orderFlag);
    Rebuild(dsts, keys);
    // Rows and tasks share the same order after Rebuild, so the position in the task list serves
    // as the row number.
    m_list->setCurrentRow(int(it - 1 - tasks->begin()));
}

void DownLoadDialog::slotOrderDown()
{
    DownLoadItemWidget* row = SenderRow();
    DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList();
    DownloadTask* task = TaskOf(row);
    if (!tasks || !task)
        return;
    auto it = std::find(tasks->begin(), tasks->end(), task);
    // The last task has nothing to change places with.
    if (it == tasks->end() || it + 1 == tasks->end())
        return;
    TextMap dsts, keys;
    CollectTexts(dsts, keys);
    std::iter_swap(it, it + 1);
    std::swap((*it)->orderFlag, (*(it + 1))->orderFlag);
    Rebuild(dsts, keys);
    m_list->setCurrentRow(int(it + 1 - tasks->begin()));
}

// The timer id is read from the entry, so the timer and stall record go first and the entry last.
// Callers must copy what they still need from the row beforehand. The row must have a list entry.
void DownLoadDialog::RemoveRow(DownLoadItemWidget* row)
{
    QListWidgetItem* item = row->GetListItem();
    const int timerId = item->data(Qt::UserRole).toInt();
    killTimer(timerId);
    m_stallRecords.remove(timerId);
    disconnect(row, nullptr, this, nullptr);
    delete m_list->takeItem(m_list->row(item)); // the row widget goes with its entry
}

void DownLoadDialog::slotDownloadStop()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !row->GetListItem())
        return;
    // The place and the ids are copied now because the row is gone before the engine is called.
    const int index = IndexOf(row);
    const int devId = row->GetDevId();
    const int chn = row->GetChanId();
    const int64_t id = row->GetTaskId();
    RemoveRow(row);
    checkIsHaveTask();
    emit signal_showwholeprogress(100);
    if (m_calls.stop(devId, unsigned(chn), id, DownloadTask::Failed) == 0)
        Notify("K4712_Success", "K3588_StopDownloadSuccess", 0);
    else
        Notify("K4711_Fail", "K3589_StopDownloadFail", 1);
    if (m_downloadManager->DelTask(devId, chn, id) != 0)
        return;
    // The removal has moved the following row up into this index, so it is index here and not
    // index + 1 as in timerEvent, where the row stays in the list.
    StartNextAt(index);
}

void DownLoadDialog::slotDelItemAndTask()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !row->GetListItem())
        return;
    const int index = IndexOf(row);
    DownloadTask* task = TaskOf(row);
    // The row behind moves up into the freed place and takes over that place's flag. If B is next
    // in line without buttons and C behind it has them, deleting B takes them from C.
    const bool flag = task ? task->orderFlag : true;
    if (DownLoadItemWidget* after = RowAt(index + 1)) {
        if (DownloadTask* t = TaskOf(after))
            t->orderFlag = flag;
        after->SetOrderVisible(flag);
    }
    const int64_t id = row->GetTaskId();
    const int devId = row->GetDevId(), chn = row->GetChanId();
    RemoveRow(row);
    m_downloadManager->DelTask(devId, chn, id);
    checkIsHaveTask();
}

// Unlike StartRow, a refused start changes nothing here: the row keeps its failure text and its
// retry button.
void DownLoadDialog::SlotDownloadRetry()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    const int rc = m_calls.start(row->GetDevId(), unsigned(row->GetChanId()), row->GetDst(), row->GetKey(),
                                 row->GetTaskId());
    if (rc != 0)
        return;
    ShowTaskName(row);
    // The old code must be cleared before SetProgressInfo, or the row would go on showing the
    // failure.
    row->SetErrorCode(0);
    row->SetState(DownLoadItemWidget::Downloading);
    row->SetProgressInfo(0, 0, 0, 0);
    if (QListWidgetItem* item = row->GetListItem())
        m_stallRecords[item->data(Qt::UserRole).toInt()] = StallRecord();
}

void DownLoadDialog::SlotClearAll()
{
    if (m_list->count() == 0)
        return;
    if (DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList()) {
        for (DownloadTask* t : *tasks) {
            if (t->state == DownloadTask::Downloading) {
                m_calls.stop(t->deviceId, unsigned(t->channel), t->id, DownloadTask::Failed);
                break;
            }
        }
    }
    // The timer ids are stored in the entries, so the timers have to be stopped before the list is
    // cleared.
    for (int i = 0; i < m_list->count(); ++i)
        killTimer(m_list->item(i)->data(Qt::UserRole).toInt());
    m_stallRecords.clear();
    m_list->clear();
    // The list is fetched anew for each deletion, and the loop ends when the engine returns none.
    // The break on a refused deletion keeps it from trying the same front task forever.
    while (DownloadRecManager::TaskList* tasks = m_downloadManager->GetTaskList()) {
        DownloadTask* t = tasks->front();
        if (m_downloadManager->DelTask(t->deviceId, t->channel, t->id) != 0)
            break;
    }
    emit signal_showwholeprogress(100);
    checkIsHaveTask();
}

void DownLoadDialog::MenuTriggered(QAction* action)
{
    // Compares the action's data and not its text, which changes with the language.
    if (action && action->data().toString() == QLatin1String("clear"))
        SlotClearAll();
}

// Stores the new key on the device's rows for their next start or retry; no running transfer is
// touched. Later rebuilds keep it, since CollectTexts reads it back from the rows.
void DownLoadDialog::OnDevKeyChanged(uint devid, QString key)
{
    const QByteArray bytes = key.toLatin1();
    for (DownLoadItemWidget* row : Rows())
        if (row->GetDevId() == int(devid))
            row->SetKey(bytes.constData());
}

bool DownLoadDialog::FolderAndPath(const DownLoadItemWidget* row, QString& path) const
{
    const QString dst = QString::fromLocal8Bit(row->GetDst());
    const int at = dst.indexOf(QLatin1String("pathname="));
    if (at < 0)
        return false;
    const QString folder = dst.mid(at + 9);
    path = QDir::toNativeSeparators(folder + QLatin1Char('/') + QString::fromLocal8Bit(row->GetTaskName()));
    return true;
}

void DownLoadDialog::slotPlayFile()
{
    DownLoadItemWidget* row = SenderRow();
    QString path;
    if (!row || !FolderAndPath(row, path))
        return;
    const QString name = QString::fromLocal8Bit(row->GetTaskName());
    CKelFileDescList list(true);
    auto* desc = new CKelFileDesc;
    // The name is expected to end in a dot and three letters: "cam1.mp4" gives the format "mp4"
    // here and the display name "cam1" below.
    desc->SetUri(CKelString(QByteArray("filer://local/type=rec&format=") + name.right(3).toLocal8Bit()
                            + "&filename=" + path.toLocal8Bit()));
    desc->SetFileName(CKelString(name.left(name.size() - 4).toLocal8Bit()));
    list.Add(desc);
    KelRecordGetFileDesc(&list);
    auto* player = new DornPlayer;
    player->GetPlayerWidget()->SetPlayMode(1);
    player->SetFileList(list);
    player->Play();
    // The player is deleted as soon as the runner returns, so a runner has to block until playing
    // is over and must neither delete the player nor keep the pointer.
    Runner()(player);
    delete player;
}

void DownLoadDialog::slotShowFile()
{
    DownLoadItemWidget* row = SenderRow();
    QString path;
    if (!row || !FolderAndPath(row, path))
        return;
    if (QFileInfo(path).isFile()) {
        Platform::ShowInFileManager(path, true);
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // When the file is not there, its folder is shown instead, and it is created first so that
    // there is something to open.
    QDir().mkpath(folder);
    Platform::ShowInFileManager(folder, false);
}

// A QWidget subclass has to draw this primitive itself for a style sheet background to appear.
void DownLoadDialog::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DownLoadDialog::contextMenuEvent(QContextMenuEvent*)
{
    m_menu->popup(QCursor::pos());
}

// A popup window also closes on a click outside it, so the signal is sent from here to cover every
// way of hiding.
void DownLoadDialog::hideEvent(QHideEvent* event)
{
    INFRA::FrameLessDialog::hideEvent(event);
    emit signal_hideDownLoadDialog();
}
