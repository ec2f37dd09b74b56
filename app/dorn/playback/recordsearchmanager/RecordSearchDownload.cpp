// The record search panel's file locks and downloads: locking a record file, the download
// folders, the downloads of files and of events, and their progress.
#include "RecordSearch.h"
#include "RecordSearchSupport.h"

#include "IRecordSearchOwner.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "ui_RecordSearch.h"

#include "CDisplayManager.h"
#include "PlaybackResultDelegate.h"
#include "PlaybackResultModel.h"
#include "WidgetResult.h"
#include "core/CVMSApplication.h"
#include "core/DornLogging.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelPlayBackLock.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <DownloadRecManager.h>
#include <Platform/Platform.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/Customization.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/JalaaliCalendar.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <cstring>

using namespace RecordSearchSupport;

// ---- file lock and download folders ----

void RecordSearch::OnResultClicked(const QModelIndex& index)
{
    // The lock column toggles the file's lock on the device.
    if (!index.isValid() || index.column() != 2 || !m_model || !m_model->IsLockColumn())
        return;
    // The view shows rows as the filter model maps them, while LockRecordFile indexes the
    // unfiltered model, so the clicked row is mapped back first.
    LockRecordFile(m_filter->MapToSourceRow(index), false);
}

// Opens a session to the device, writes the lock, reads it back and then copies the answer into
// the model. Until the device has answered without error the row keeps its old state, so a failed
// call needs no rollback in the list.
int RecordSearch::LockRecordFile(int row, bool force)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return -1;
    auto* file = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(row));
    if (!file)
        return -1;
    CKelPlayBackLock lock;
    lock.set_file_name(file->GetFileName());
    // A toggle sends the opposite of the state the row holds, not of the state on the device: a
    // row shown as locked sends false. With force the row's state does not matter.
    lock.set_lock(force ? true : !file->GetFileLockStatus());
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(m_currentWindow) : nullptr;
    if (!record)
        return -1;
    // A lock changes what the device keeps: the operator needs the download right for the channel.
    if (!VerifyUserPermission(13, __AolAct{1, unsigned(record->GetChanID()), unsigned(record->GetGroupID()), 0}, nullptr)) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return -1;
    }
    auto dev = Object<IVMSDataDEV>(VMSType::Device, unsigned(record->GetDevID()));
    if (!dev)
        return -1;
    const CKelUrl url(dev->GetDeviceURL().toUtf8().constData());
    // A device with an access key is opened with that key as both user and password; the stored
    // account is used when the key is empty.
    const QByteArray key = dev->GetAccessKey().toUtf8();
    const QByteArray user = key.isEmpty() ? dev->GetUser().toUtf8() : key;
    const QByteArray password = key.isEmpty() ? dev->GetPwd().toUtf8() : key;
    KEL_DEVICE session = nullptr;
    int rc = KelDeviceOpen(&session, &url, user.constData(), password.constData());
    if (rc != 0)
        return rc;
    // The same lock object serves both calls, so after a successful read it holds the state the
    // device reports rather than the one requested. A failed write skips the read.
    rc = KelDeviceIoControl(session, KelIoCode::PlayBackLockWrite, nullptr, &lock, 5000);
    if (rc == 0)
        rc = KelDeviceIoControl(session, KelIoCode::PlayBackLockRead, nullptr, &lock, 5000);
    // Closed before rc is looked at, so a failed write or read does not leave the session open.
    KelDeviceClose(session);
    if (rc != 0)
        return rc;
    // Rows are matched by file name, and the first match takes the state the device reported.
    for (int i = 0; i < m_model->rowCount(); ++i) {
        auto* other = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(i));
        if (other && other->GetFileName().ToByteArray() == file->GetFileName().ToByteArray()) {
            other->SetFileLockStatus(lock.get_lock());
            break;
        }
    }
    // The state was set on the row object directly, not through the model, so the view is told to
    // repaint the lock column.
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr)
        Part<QTableView>(w, "m_listResult")->viewport()->update();
    return 0;
}

// A kind outside 0 to 3 returns 0 at once, with no folder made and the output left as it was. For
// example, with the record option "D:/Rec", device "Gate" and channel "Cam1", the folder is
// "D:/Rec/Download/Gate/Cam1"; a picture folder stops at the device level.
int RecordSearch::PrepareDownloadFolder(int kind, const QString& device, const QString& channel, QString* folder)
{
    if (kind < 0 || kind > 3)
        return 0;
    const Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
    const bool pictures = kind == 3;
    const QString option = pictures ? files.GetPicturePath() : files.GetRecordPath();
    const QString base = option.isEmpty() ? Platform::LocalFolder(pictures ? QStringLiteral("c:/Picture/Download") : QStringLiteral("c:/Record/Download"))
                                          : option + QStringLiteral("/Download");
    QString path = base;
    QStringList levels{device};
    if (!pictures)
        levels << channel;
    for (QString name : levels) {
        // An empty name adds no level. Event downloads pass two empty names and so get the base
        // download folder itself.
        if (name.isEmpty())
            continue;
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return -1;
        VMSUtility::ReplaceSpecialCharacters(name);
        // A name that names no folder of its own would climb out of the one above.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
            || name.contains(QLatin1Char('\\')))
            return -1;
        path += QLatin1Char('/') + name;
    }
    const QString clean = QDir::cleanPath(path);
    // The limit counts encoded bytes, not characters: 100 characters of three bytes each make 300
    // bytes and are refused.
    if (!clean.startsWith(QDir::cleanPath(base)) || QFile::encodeName(clean).size() > 255)
        return -1;
    // mkpath also succeeds when the folder is already there. The members are set after it, so
    // after a failure the getters still return the last folder that could be made.
    if (!QDir().mkpath(clean))
        return -1;
    (pictures ? m_pictureFolder : m_recordFolder) = clean;
    if (folder)
        *folder = clean;
    return 0;
}

// ---- downloads ----

bool RecordSearch::event(QEvent* e)
{
    // Progress is posted as an event because it comes from the download worker too, and widgets
    // may be touched on the UI thread only. While the type is still 0 no event is taken for
    // progress.
    if (m_progressEventType && e->type() == m_progressEventType) {
        auto* m = static_cast<CMessageEvent*>(e);
        ShowDownloadProgress(m->GetIndex(), m->GetTotal());
        return true;
    }
    return INFRA::VMSPermWidget::event(e);
}

// Whichever result list is visible decides the path: checked files become tasks of the download
// queue, while ticked events go to StartEventDownload and its worker.
void RecordSearch::on_m_btnDownLoad_clicked()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w || !m_display || !m_search)
        return;
    // While an event download runs, the same button stops it. The forced finish closes the running
    // file and joins the worker.
    if (m_downloading) {
        if (INFRA::MessageBox::Information(this, tr("K4602_LbTitle"), tr("K3517_MsgStopDownloading"), QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok)
            FinishEventDownload(true);
        return;
    }
    QComboBox* windows = Part<QComboBox>(w, "m_cmbChannel");
    // The window comes from the result widget's channel box, not from m_currentWindow.
    const int window = windows->currentData(Qt::UserRole).toInt();
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    if (!record)
        return;
    const bool files = Part<QTableView>(w, "m_listResult")->isVisible();
    INFRA::TableWidget* events = Part<INFRA::TableWidget>(w, "m_listEventResult");
    int checked = 0;
    if (files) {
        // All listed files belong to this one channel, so one check covers them. Event rows carry
        // their own channel and are checked row by row in StartEventDownload.
        if (!VerifyUserPermission(13, __AolAct{1, unsigned(record->GetChanID()), unsigned(record->GetGroupID()), 0}, nullptr)) {
            Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
            return;
        }
        // This walks the unfiltered model, so files that are checked but hidden by the filter
        // count too; the queueing loop below walks it the same way.
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->GetRowData(r) && m_model->data(m_model->index(r, 0), 1256).toInt() == Qt::Checked)
                ++checked;
    } else if (events->isVisible()) {
        for (int r = 0; r < events->rowCount() && r < m_eventRows.size(); ++r)
            if (events->item(r, 0) && events->item(r, 0)->checkState() == Qt::Checked)
                ++checked;
    }
    if (checked == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3521_SelectDownloadFile"));
        return;
    }
    RecordSearchManager* m = m_search->GetRecordSearchManager(window);
    if (!m)
        return;
    const int type = m->GetType();
    int format = 0;
    if (type == 3)
        format = 4;
    else if (type >= 0 && type <= 2)
        format = Part<QRadioButton>(w, "m_rdbtnMp4")->isChecked()   ? 3
                 : Part<QRadioButton>(w, "m_rdbtnDav")->isChecked() ? 1
                 : Part<QRadioButton>(w, "m_rdbtnAvi")->isChecked() ? 2
                                                                    : 0;
    static const char* const formats[] = {"", "&format=dav", "&format=avi", "&format=mp4", "&format=jpg"};
    QByteArray target = QByteArray("filew://local/type=") + (type == 3 ? "pic" : "rec") + formats[format];
    if (!files) {
        QString folder;
        if (PrepareDownloadFolder(type, QString(), QString(), &folder) != 0)
            return;
        // The parts of the target are joined by "&", so the path is escaped before it becomes one
        // of them.
        target += "&pathname=" + KelLocalTarget::Escape(folder.toUtf8());
        if (StartEventDownload(CKelString(target.constData())))
            Part<QPushButton>(w, "m_btnDownLoad")->setText(tr("K3523_StopDownload"));
        return;
    }
    auto dev = Object<IVMSDataDEV>(VMSType::Device, unsigned(record->GetDevID()));
    auto chn = Object<IVMSDataCHN>(VMSType::Channel, unsigned(record->GetChanID()));
    if (!dev)
        return;
    // A cloud device's folder is named after its cloud ID, except for login type 4, which uses the
    // device name as other devices do.
    const QString devName = dev->GetCloud() && dev->GetCloudLoginType() != 4 ? dev->GetCloudID() : dev->GetName();
    QString folder;
    if (PrepareDownloadFolder(type, devName, chn ? chn->GetChnName() : QString(), &folder) != 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
        return;
    }
    target += "&pathname=" + KelLocalTarget::Escape(QFile::encodeName(folder));
    DownloadRecManager* queue = DownloadRecManager::GetInstance();
    const int channel = record->GetChanIndex();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        auto* row = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(r));
        if (!row || m_model->data(m_model->index(r, 0), 1256).toInt() != Qt::Checked)
            continue;
        // A list of its own for each file makes each file a separate task in the queue.
        CKelFileDescList one(true);
        auto* desc = new CKelFileDesc;
        desc->Setup(&row->GetInfo());
        desc->SetUri(row->GetURI());
        one.Add(desc);
        queue->AddSingleTask(&one, record->GetDevID(), channel, format, 0);
    }
    Notify(tr("K4712_Success"), tr("K3587_JoinDownloadQueueSuccess"), 0);
    const QByteArray key = dev->GetAccessKey().toUtf8();
    // The queue is started when no task is running. The notice above speaks of joining the queue,
    // so this warning can still follow it when the start fails.
    if (!queue->HasRunningTask() && queue->StartDown(record->GetDevID(), unsigned(channel), target.constData(), key.constData(), 0) < 0)
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
}

// Sets up and starts the worker that fetches the ticked events. The order matters: the old worker
// is joined before the list and target it uses change, and the shared state is reset before the
// new one starts.
bool RecordSearch::StartEventDownload(const CKelString& target)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return false;
    m_eventDownloader.ThreadStop();
    // Must be true before the worker starts, because DownloadEventFiles returns at once when it is
    // false.
    m_downloading = true;
    m_eventFiles.RemoveAll();
    m_eventDownloader.SetTarget(target);
    // A box without a selection has index -1 and counts as entry 0, and an index above 6 is held
    // at 6, so the table is not read out of bounds.
    const int before = qMax(0, Part<QComboBox>(w, "m_ComboxPlayBefore")->currentIndex());
    const int after = qMax(0, Part<QComboBox>(w, "m_ComboxPlayDelay")->currentIndex());
    m_beforeSeconds = BeforeAfterSeconds[qMin(before, 6)];
    m_afterSeconds = BeforeAfterSeconds[qMin(after, 6)];
    INFRA::TableWidget* events = Part<INFRA::TableWidget>(w, "m_listEventResult");
    // Ticked rows the operator may not download are left out without a word; the notice below
    // appears when no row remains.
    for (int r = 0; r < events->rowCount() && r < m_eventRows.size(); ++r) {
        if (!events->item(r, 0) || events->item(r, 0)->checkState() != Qt::Checked
            || !VerifyUserPermission(13, __AolAct{1, m_eventRows[r].itemId, m_eventRows[r].groupId, 0}, nullptr))
            continue;
        tag_eventInfo info;
        info.groupId = m_eventRows[r].groupId;
        info.itemId = m_eventRows[r].itemId;
        std::memcpy(&info.event, m_eventRows[r].event, sizeof info.event);
        m_eventDownloader.AddEvent(info);
    }
    if (m_eventDownloader.EventCount() == 0) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        m_downloading = false;
        return false;
    }
    {
        // Idle lets the first event pass its wait at once. A count of 0 keeps FinishEventDownload
        // from taking the download as complete before a file has begun.
        std::lock_guard<std::mutex> l(m_dlLock);
        m_idle = true;
        m_fileIndex = m_fileCount = 0;
    }
    m_failedEvents = 0;
    m_eventDownloader.ThreadStart();
    m_pollTimer->start();
    m_stall.restart();
    return true;
}

// Turns an event into a search around its time. With the default spans of 5 seconds, an event at
// 12:00:10 searches from 12:00:05 to 12:00:15. It runs on the worker, which is why the spans are
// atomic.
bool RecordSearch::BuildEventSearchParam(const tag_KelEVT* event, IKelFSSearchParam* param)
{
    if (!event || !param)
        return false;
    param->SetMediaType(1);
    CKelTime t(&event->time, event->ms);
    CKelTime start = t, end = t;
    start.Sub(int64_t(m_beforeSeconds) * 1000);
    end.Add(int64_t(m_afterSeconds) * 1000);
    param->SetTimeS(start);
    param->SetTimeE(end);
    // An alarm input's event names its input; the others the channel of the recording.
    const int channel = (event->kind == 1 ? event->alarmChannel : event->mainChannel) & 63;
    const int stream = event->subChannel ? 1 : 0;
    // One bit for the channel: channel 3 gives the mask 8. The & 63 above keeps the shift within
    // the 64 bits, since a larger shift is undefined.
    param->SetChannelMask(stream, uint64_t(1) << channel);
    param->SetRecordType(0xFFFF);
    param->SetStreamType(stream);
    return true;
}

// Fetches one event's recordings and blocks the worker until that file is over, so events follow
// one another. It opens the handle and watches it; once started, the handle is closed by
// FinishEventDownload on the UI thread.
void RecordSearch::DownloadEventFiles(const CKelString& target, int index, int count, const QByteArray& key)
{
    {
        // With the default stall time this waits at most 65000 ms. Two stall periods are allowed
        // for because handleTimeout may need two checks to notice that a file stands still.
        std::unique_lock<std::mutex> l(m_dlLock);
        // The previous file ends within the stall time; a download ended meanwhile wakes this.
        m_idleCond.wait_for(l, std::chrono::milliseconds(2 * m_stallMs + 5000), [this] { return m_idle || !m_downloading; });
        // The wake may also mean that the download was ended, and then no file may be opened.
        if (!m_downloading)
            return;
        m_idle = false;
        m_fileIndex = index;
        m_fileCount = count;
        m_progress = m_lastProgress = 0;
        bool opened = false;
        // A file that opens but does not start is closed here, so a set m_handle means a started
        // download. The key has to be set before the start.
        if (!m_eventFiles.IsEmpty() && KelDownloadOpenFile(&m_handle, target.GetBuffer(), &m_eventFiles) == 0) {
            KelDownloadSetKey(m_handle, key.constData(), key.constData(), key.constData());
            opened = KelDownloadStart(m_handle) == 0;
            if (!opened) {
                KelDownloadClose(m_handle);
                m_handle = nullptr;
            }
        }
        if (!opened) {
            // Nothing to fetch for this event: it is done at once (and failed), and the last one
            // ends the download.
            ++m_failedEvents;
            m_idle = true;
            l.unlock();
            m_idleCond.notify_all();
            QCoreApplication::postEvent(this, new CMessageEvent(m_progressEventType, index, count));
            // For the last event, say index 2 of 3, the finish is queued to the UI thread. It
            // joins this worker, so a direct call would make the thread wait for itself.
            if (index + 1 >= count)
                QMetaObject::invokeMethod(this, [this] { FinishEventDownload(false); }, Qt::QueuedConnection);
            return;
        }
    }
    QCoreApplication::postEvent(this, new CMessageEvent(m_progressEventType, index, count));
    QElapsedTimer unchanged;
    unchanged.start();
    // No progress value is expected to be -1, so the first reading counts as a change.
    int last = -1;
    for (;;) {
        int status = 0, end = 0, progress = 0;
        {
            std::lock_guard<std::mutex> l(m_dlLock);
            // The lock is held for each query so that the UI thread cannot close the handle in the
            // middle of it. A null handle means FinishEventDownload has already closed the file.
            if (!m_handle || KelDownloadGetProgress(m_handle, &status, &end, &progress) != 0 || end != 0)
                break;
        }
        if (status & 0x20)
            break;
        // Ten seconds without change end the watching, not the file: the handle stays open, and
        // the next event still waits for idle above.
        if (progress != last) {
            last = progress;
            unchanged.restart();
        } else if (unchanged.elapsed() > 10000) {
            break;
        }
        QThread::msleep(50);
    }
}

// Decides on the UI side when the running file is over: completed, ended by itself or stalled. It
// then lets FinishEventDownload close it and move on.
void RecordSearch::handleTimeout()
{
    bool finish = false;
    {
        std::lock_guard<std::mutex> l(m_dlLock);
        if (m_handle) {
            int status = 0, end = 0, progress = 0;
            KelDownloadGetProgress(m_handle, &status, &end, &progress);
            m_progress = progress;
            bool stalled = false;
            // Progress is compared once per stall period. A file that reaches 40 and then stops
            // passes the first check, which stores 40, and is found stalled at the second.
            if (m_stall.elapsed() > m_stallMs) {
                stalled = m_progress == m_lastProgress;
                m_lastProgress = m_progress;
                m_stall.restart();
            }
            finish = (status & 0x20) || end != 0 || stalled;
            // Bit 0x20 marks a completed file; one that ended or stalled without it counts as
            // failed.
            if (finish && !(status & 0x20))
                ++m_failedEvents;
        } else if (m_stall.elapsed() > m_stallMs) {
            // No file has been open for a whole stall period, so idle is set to keep a waiting
            // worker from being held up.
            m_progress = m_lastProgress = 0;
            m_idle = true;
            m_stall.restart();
        }
    }
    m_idleCond.notify_all();
    // Called after the lock is released, because FinishEventDownload takes the same non-recursive
    // mutex and would deadlock inside it.
    if (finish)
        FinishEventDownload(false);
}

// Closes the running file, which also ends the worker's watching loop. Then it either frees the
// worker for the next event or, after the last event or when forced, shuts the whole download
// down.
int RecordSearch::FinishEventDownload(bool force)
{
    {
        std::lock_guard<std::mutex> l(m_dlLock);
        if (m_handle) {
            KelDownloadStop(m_handle);
            KelDownloadClose(m_handle);
            m_handle = nullptr;
        }
        m_progress = m_lastProgress = 0;
    }
    // The index counts from 0, so index 2 of 3 is the last event. A count of 0 means no event has
    // begun.
    const bool done = m_fileCount > 0 && m_fileCount == m_fileIndex + 1;
    // More events remain: idle wakes the worker for the next one. After index 0 of 3 this returns
    // 1.
    if (!done && !force) {
        {
            std::lock_guard<std::mutex> l(m_dlLock);
            m_idle = true;
        }
        m_idleCond.notify_all();
        m_stall.restart();
        return m_fileIndex + 1;
    }
    // The exchange lets one call alone do the closing report; a later call finds false and returns
    // 0 without a message.
    const bool wasDownloading = m_downloading.exchange(false);
    {
        std::lock_guard<std::mutex> l(m_dlLock);
        m_idle = true;
    }
    // With m_downloading already false, a worker waiting for idle wakes and leaves. This must come
    // before ThreadStop, which would otherwise wait until that wait ran out, and the lock must be
    // free because the worker needs it to leave.
    m_idleCond.notify_all();
    m_eventDownloader.ThreadStop();
    m_eventFiles.RemoveAll();
    if (m_pollTimer)
        m_pollTimer->stop();
    const int next = m_fileIndex + 1;
    if (!wasDownloading)
        return 0;
    // Posted before the message boxes, whose own event loop delivers it, so the bar is hidden and
    // the button text restored while a box is open.
    QCoreApplication::postEvent(this, new CMessageEvent(m_progressEventType, 0, 0));
    if (done && !force) {
        QString folder;
        RecordSearchManager* m = m_search ? m_search->GetRecordSearchManager(m_currentWindow < 0 ? 0 : m_currentWindow) : nullptr;
        // Called with empty names to get the base folder for the message text.
        PrepareDownloadFolder(m ? m->GetType() : 0, QString(), QString(), &folder);
        // Of 3 events, 0 failed reports success, 1 or 2 failed warn but still name the folder, and
        // 3 failed warn without it, as nothing was saved there.
        const int failed = m_failedEvents;
        if (failed == 0)
            INFRA::MessageBox::Information(this, QString(), tr("K6013_Downloaded") + QLatin1Char('\n') + folder);
        else if (failed < m_fileCount)
            INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr") + QLatin1Char('\n') + folder);
        else
            INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
        return 0;
    }
    // Reached by a forced stop, which shows no message: it returns the number of the next event,
    // or 0 if the last one was running.
    return done ? 0 : next;
}

void RecordSearch::ShowDownloadProgress(int index, int count)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (w) {
        QProgressBar* bar = Part<QProgressBar>(w, "m_progCtrl");
        if (count > 0) {
            if (index == 0)
                bar->show();
            // The bar counts events begun, not data received: index 1 of 4 shows 50 percent and
            // "2/4", and the last event shows 100 while it is still loading.
            bar->setValue((index + 1) * 100 / count);
            bar->setFormat(QStringLiteral("%1/%2").arg(index + 1).arg(count));
        } else {
            bar->hide();
            bar->setValue(0);
            Part<QPushButton>(w, "m_btnDownLoad")->setText(tr("K0069_strDownLoad"));
        }
    }
    // The end of the download clears the counters even when there is no result widget, under the
    // lock because the worker writes them too.
    if (count <= 0) {
        std::lock_guard<std::mutex> l(m_dlLock);
        m_fileIndex = m_fileCount = 0;
    }
    emit downloadProgress(index, count);
}
