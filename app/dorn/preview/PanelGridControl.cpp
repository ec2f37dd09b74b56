/*
 * Carries out each action on a cell by fetching the cell's record and player, calling the media
 * engine, and writing listening or recording state back to the record once the engine has returned
 * 0. A recording's engine handle is kept in the record, so StartLocalRecord and StopLocalRecord
 * meet there and not in this object. The continuous snapshot is the exception: its cells, counters
 * and timer belong to the instance, and OnContinuiusSnapshot works through them on each tick.
 * CloseGrid ties the parts together by ending them all before the panel closes the cell. Message
 * boxes here are modal, so other events can run in the middle of a call.
 */
#include "PanelGridControl.h"
#include "InstantPlaybackControlBar.h"

#include "settings/SysConfigPage.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelDownload.h>
#include <KelCore/KelPlayer.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

// The translation context is fixed here because free functions have no tr() of their own; Qt
// returns the key itself when no translation is loaded.
QString Tr(const char* key)
{
    return QCoreApplication::translate("PanelGridControl", key);
}

// Shows the directory without the file name: for pics/a.jpg the text ends in the absolute path of
// pics.
QString FolderText(const char* key, const QString& file)
{
    return QStringLiteral("%1 %2").arg(Tr(key), QFileInfo(file).absolutePath());
}

// The player whose picture the cell shows: its instant playback's while it plays back.
bool ResolvePlayer(INFRA::VideoGrid* cell, IVMSDataPanelGrid** record, KEL_PLAYER* player)
{
    *record = nullptr;
    *player = nullptr;
    // Both outputs are null by now, and callers test those instead of the return value. A true
    // result still allows a null record or player.
    if (!cell)
        return false;
    *record = cell->GetGridData();
    *player = static_cast<KEL_PLAYER>(cell->GetPlayer());
    // The cell's own player stays in place when the playback bar has none yet, so a snapshot taken
    // at that moment uses the live picture.
    if (cell->IsPlayback()) {
        if (auto* bar = qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar())) {
            if (bar->GetPlayer())
                *player = bar->GetPlayer();
        }
    }
    return true;
}

} // namespace

PanelGridControl::PanelGridControl()
{
    ReadOptions();
    connect(&m_snapshotTimer, &QTimer::timeout, this, &PanelGridControl::OnContinuiusSnapshot);
    // The callback object ties the static handler to this instance, which comes back to it as the
    // context argument.
    m_settingsCallback = new IKelCallback(this, &PanelGridControl::OnSettingsChanged);
    SysConfigPage::AttachConfigSignal(m_settingsCallback, &IKelCallback::OnSignal);
}

PanelGridControl::~PanelGridControl()
{
    // Detach first: a settings signal arriving after the delete would call through a freed
    // callback.
    SysConfigPage::DetachConfigSignal(m_settingsCallback, &IKelCallback::OnSignal);
    delete m_settingsCallback;
}

// Both values are held at 1 or more: an interval of 0 would make the timer fire continuously, and
// a count of 0 would end a series without a picture. A running timer keeps the interval it was
// started with, while a changed count applies from the next cell checked.
void PanelGridControl::ReadOptions()
{
    const Dorn::VideoOption& video = DornConfiguration::GetDornConfig()->GetVideoOption();
    m_snapshotInterval = qMax(1, video.snapshotInterval);
    m_snapshotCount = qMax(1, video.snapshotCount);
}

int PanelGridControl::OnSettingsChanged(void* context, unsigned code, void*, void*, void*)
{
    if (context && code == SysConfigPage::VideoPage)
        static_cast<PanelGridControl*>(context)->ReadOptions();
    return 0;
}

// Does nothing with the notice itself. The same function and context must be given to attach and
// detach, as StartLocalRecord and StopLocalRecord do.
int PanelGridControl::OnRecordNotice(void* context, unsigned, void*, void*, void*)
{
    return context ? 0 : -1;
}

qint64 PanelGridControl::RecordFreeBytes()
{
    return VMSUtility::getGBtoByte(2);
}

bool PanelGridControl::HasAudioInput()
{
    if (VMSUtility::HasAudioInput())
        return true;
    INFRA::MessageBox::Warning(nullptr, Tr("K0804_Error"), Tr("K0803_OpenAudioCaptureFailed"));
    return false;
}

// Listening cannot be switched on while a talk is running, which a non-empty talk URL shows;
// switching it off skips that test. The record changes only if the engine accepts the call.
int PanelGridControl::SetListen(INFRA::VideoGrid* cell, bool on)
{
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    if (!record)
        return -1;
    if (on && !VMSUtility::GetTalkUrl().first.isEmpty()) {
        INFRA::MessageBox::Warning(nullptr, Tr("K4602_LbTitle"), Tr("K6873_OpenAudioFail"));
        return -1;
    }
    auto* player = static_cast<KEL_PLAYER>(cell->GetPlayer());
    if (!player)
        return -1;
    const int rc = KelPlayerListen(player, on ? 1 : 0);
    if (rc == 0) {
        record->SetListening(on);
        // The application-wide entry names the cell being heard by device id and channel index, so
        // device 12 with index 3 gives "12-3".
        if (on)
            VMSUtility::SetListen(qMakePair(QStringLiteral("%1-%2").arg(record->GetDevID()).arg(record->GetChanIndex()),
                                            static_cast<QWidget*>(cell)));
        else
            VMSUtility::SetListen(qMakePair(QString(), static_cast<QWidget*>(nullptr)));
    }
    return rc;
}

void PanelGridControl::SetZoom(INFRA::VideoGrid* cell, bool on)
{
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    if (!record)
        return;
    cell->SetZoomState(on);
    record->SetZoomIn(on);
}

// Returns -1 without a record or player, otherwise the engine's code. The path is written only on
// success, so callers start with an empty string and can also test that.
int PanelGridControl::Snapshot(INFRA::VideoGrid* cell, QString& path)
{
    IVMSDataPanelGrid* record = nullptr;
    KEL_PLAYER player = nullptr;
    ResolvePlayer(cell, &record, &player);
    if (!record)
        return -1;
    CKelTime now;
    now.FillCurrentTime(false);
    const QString target = VMSUtility::getSaveUrl(false, unsigned(record->GetDevID()), 0, 900, 0) + QStringLiteral("&filename=") +
                           VMSUtility::getSaveFileName(unsigned(record->GetDevID()), record->GetChanIndex(), record->GetRealStream(), now,
                                                       false, false, true);
    const QByteArray local = VMSUtility::getLocalChar(target);
    if (!player)
        return -1;
    // The format code given to the engine has to agree with the format named in the target, so it
    // is derived from that text instead of being read from the options again.
    const bool bmp = target.contains(QLatin1String("&format=bmp"));
    CKelString out;
    const int rc = KelPlayerSnapshot(player, 0, local.constData(), out, bmp ? 35 : 3);
    if (rc == 0) {
        // The file name is taken from the engine's output, not from the target, and the fisheye
        // step needs it because it works on the finished file.
        path = out.ToQString();
        if (cell->IsFisheye())
            cell->SnapShotFisheyeView(path, bmp ? 1 : 0);
    }
    return rc;
}

void PanelGridControl::SnapshotWithMessage(INFRA::VideoGrid* cell)
{
    QString path;
    if (Snapshot(cell, path) != 0) {
        INFRA::MessageBox::Warning(nullptr, Tr("K0804_Error"), Tr("K0805_CaptureFailed"));
        return;
    }
    // Success without a file name leaves nothing to show or open, so it ends silently.
    if (path.isEmpty())
        return;
    INFRA::MessageBox::Information(nullptr, Tr("K4602_LbTitle"), FolderText("K8665_PictureSavePath", path));
    // The desktop opens the picture with its program: no command interpreter sees the path.
    VMSUtility::OpenPicture(path);
}

void PanelGridControl::StartContinuousSnapshot(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    if (!record)
        return;
    // A cell already in the series keeps its counter; a second start neither adds it twice nor
    // gives it more pictures.
    for (const SeriesCell& entry : qAsConst(m_series)) {
        if (entry.cell == cell)
            return;
    }
    SeriesCell entry;
    entry.cell = cell;
    entry.group = record->GetGroupID();
    entry.device = record->GetDevID();
    entry.channel = record->GetChanID();
    m_series.append(entry);
    // With the timer running, the new cell waits for the next tick and shares the rhythm of the
    // others.
    if (m_snapshotTimer.isActive())
        return;
    // The first picture is taken at once, not after one interval: interval 2 and count 3 give
    // pictures at about 0, 2 and 4 seconds. With count 1 this pass can already finish and clear
    // the series, hence the test before the timer starts.
    OnContinuiusSnapshot();
    if (!m_series.isEmpty())
        m_snapshotTimer.start(m_snapshotInterval * 1000);
}

void PanelGridControl::StopContinuousSnapshot(INFRA::VideoGrid* cell)
{
    if (!cell)
        return;
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (int i = m_series.size() - 1; i >= 0; --i) {
        if (m_series[i].cell == cell)
            m_series.removeAt(i);
    }
    if (m_series.isEmpty())
        m_snapshotTimer.stop();
}

bool PanelGridControl::ShowsChannelOf(const SeriesCell& entry)
{
    IVMSDataPanelGrid* record = entry.cell ? entry.cell->GetGridData() : nullptr;
    return record && record->GetGroupID() == entry.group && record->GetDevID() == entry.device &&
           record->GetChanID() == entry.channel;
}

void PanelGridControl::OnContinuiusSnapshot()
{
    if (m_inPass)
        return;
    m_inPass = true;
    // Clears the flag on every way out of the function; if it stayed set, all later ticks would
    // return at once.
    struct PassEnd
    {
        bool& flag;
        ~PassEnd() { flag = false; }
    } passEnd{m_inPass};
    // Cells deleted, closed or given another channel since the last pass leave the series.
    for (int i = m_series.size() - 1; i >= 0; --i) {
        if (!ShowsChannelOf(m_series[i]))
            m_series.removeAt(i);
    }
    bool pending = false;
    for (int i = 0; i < m_series.size(); ++i) {
        // Finished cells stay in the list until the whole series is done, so they are passed over
        // here. Until then StartContinuousSnapshot treats them as already present.
        if (m_series[i].taken >= m_snapshotCount)
            continue;
        QString path;
        // A failed picture is not counted, so the cell stays pending and is tried again on the
        // next tick. The folder box comes once per cell, with its last picture: for count 3, after
        // the third.
        if (Snapshot(m_series[i].cell, path) == 0 && !path.isEmpty()) {
            if (++m_series[i].taken >= m_snapshotCount)
                INFRA::MessageBox::Information(nullptr, Tr("K4602_LbTitle"), FolderText("K8665_PictureSavePath", path));
        }
        // The message box runs an event loop: the series may have changed meanwhile.
        if (i < m_series.size() && m_series[i].taken < m_snapshotCount)
            pending = true;
    }
    if (pending)
        return;
    // Reached when no cell has pictures left to take, which includes a list emptied by the check
    // above.
    m_series.clear();
    m_snapshotTimer.stop();
}

// Tests the free space before anything is opened. StartLocalRecord does not test it, so direct
// callers must do so themselves.
int PanelGridControl::SetLocalRecord(INFRA::VideoGrid* cell, bool on)
{
    if (!on)
        return StopLocalRecord(cell, true, true);
    const QString folder = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    if (!VMSUtility::CheckDiskFreeSpace(folder, RecordFreeBytes())) {
        INFRA::MessageBox::Warning(nullptr, Tr("K0804_Error"), Tr("K0806_DiskFreeLittle"));
        return -22; // the tool bar's button must not stay checked
    }
    return StartLocalRecord(cell);
}

void PanelGridControl::RestartLocalRecord(INFRA::VideoGrid* cell)
{
    // The status and the record mark are left alone and no box appears, so a restart looks like
    // one continuing recording.
    StopLocalRecord(cell, false, false);
    const QString folder = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    if (VMSUtility::CheckDiskFreeSpace(folder, RecordFreeBytes()))
        StartLocalRecord(cell);
    else
        INFRA::MessageBox::Warning(nullptr, Tr("K0804_Error"), Tr("K0806_DiskFreeLittle"));
}

int PanelGridControl::StartLocalRecord(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* record = nullptr;
    KEL_PLAYER player = nullptr;
    ResolvePlayer(cell, &record, &player);
    if (!record)
        return -1;
    CKelTime now;
    now.FillCurrentTime(false);
    // At least one minute, passed on in seconds: a setting of 0 gives 60, and 30 gives 1800.
    const int minutes = qMax(1, DornConfiguration::GetDornConfig()->GetVideoOption().recordFileMinutes);
    QString target = VMSUtility::getSaveUrl(true, unsigned(record->GetDevID()), unsigned(record->GetChanID()), minutes * 60, 0);
    // Must be cut out before the file name is appended, since it takes everything after
    // "pathname=" and would otherwise include the name.
    const QString path = target.section(QStringLiteral("pathname="), 1, -1);
    target += QStringLiteral("&filename=") + VMSUtility::getSaveFileName(unsigned(record->GetDevID()), record->GetChanIndex(),
                                                                          record->GetStream(), now, true, false, true);
    const QByteArray local = VMSUtility::getLocalChar(target);
    KEL_DOWNLOAD handle = nullptr;
    int rc = KelDownloadOpenLive(&handle, local.constData(), record->StreamURL().constData());
    if (rc != 0)
        return rc;
    KelDownloadAttachStream(handle, this, &PanelGridControl::OnRecordNotice);
    // The key has to be set before the start. The local array keeps its bytes alive while the
    // engine is given the same pointer three times.
    const QByteArray key = record->GetAccessKey();
    KelDownloadSetKey(handle, key.constData(), key.constData(), key.constData());
    rc = KelDownloadStart(handle);
    if (rc != 0) {
        KelDownloadDetachStream(handle, this, &PanelGridControl::OnRecordNotice);
        KelDownloadClose(handle);
        return rc; // reported: the record still says not recording
    }
    // From here the record holds the only reference to the open recording, and StopLocalRecord
    // needs it to close the engine side.
    record->SetRecordHandle(handle);
    record->SetRecordStatus(1);
    cell->UpdateRecordMark();
    // The folder as the engine reads it (the target's escapes undone).
    QString folder = path;
    // "%25" must be undone last. A folder a%3Db is escaped as a%253Db and comes back correctly;
    // undoing "%25" first would produce "%3D" and then wrongly "=".
    folder.replace(QLatin1String("%3D"), QLatin1String("=")).replace(QLatin1String("%26"), QLatin1String("&")).replace(QLatin1String("%25"), QLatin1String("%"));
    record->SetRecordPath(folder);
    return 0;
}

// Returns -1 when nothing is being recorded, so CloseGrid can call it for any cell. If the engine
// refuses to stop, the handle stays in the record and the call can be repeated.
int PanelGridControl::StopLocalRecord(INFRA::VideoGrid* cell, bool resetStatus, bool showMessage)
{
    IVMSDataPanelGrid* record = nullptr;
    KEL_PLAYER player = nullptr;
    ResolvePlayer(cell, &record, &player);
    if (!record || !record->GetRecordHandle())
        return -1;
    auto* handle = static_cast<KEL_DOWNLOAD>(record->GetRecordHandle());
    int rc = KelDownloadStop(handle);
    if (rc != 0)
        return rc;
    KelDownloadDetachStream(handle, this, &PanelGridControl::OnRecordNotice);
    rc = KelDownloadClose(handle);
    if (rc != 0)
        return rc;
    record->SetRecordHandle(nullptr);
    if (resetStatus) {
        record->SetRecordStatus(0);
        cell->UpdateRecordMark();
    }
    if (showMessage)
        INFRA::MessageBox::Information(nullptr, Tr("K4602_LbTitle"),
                                       QStringLiteral("%1 %2").arg(Tr("K8666_RecordingFilesSavePath"), record->GetRecordPath()));
    return 0;
}

void PanelGridControl::CloseGrid(INFRA::VideoGrid* cell, bool flag)
{
    if (!cell || !cell->GetGridData())
        return;
    // These steps read the record and player, so they come before the panel closes the cell. Their
    // results are ignored: a failing step does not keep the cell open.
    StopContinuousSnapshot(cell);
    StopLocalRecord(cell, true, true);
    SetListen(cell, false);
    SetZoom(cell, false);
    if (INFRA::VideoPanel* panel = cell->GetPanel())
        panel->CloseGrid(cell->Index(), flag);
}

void PanelGridControl::SetSmartLightFlag(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr)
        record->SetSmartLight(true);
}

void PanelGridControl::SnapshotPlates(const QList<INFRA::VideoGrid*>& cells)
{
    const QString folder = DornConfiguration::GetDornConfig()->GetFileOption().GetPicturePath() +
                           QStringLiteral("/smartSnapshot/licensePlate/%1/").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QString written;
    for (INFRA::VideoGrid* cell : cells) {
        IVMSDataPanelGrid* record = nullptr;
        KEL_PLAYER player = nullptr;
        ResolvePlayer(cell, &record, &player);
        // Cells that are not playing are left out and do not count as failures by themselves.
        if (!record || !player || !cell->IsPlaying())
            continue;
        CKelTime now;
        now.FillCurrentTime(false);
        QString target = QStringLiteral("filew://local/type=pic&format=jpg&pathname=") + folder;
        target += QStringLiteral("&filename=") + VMSUtility::getSaveFileName(unsigned(record->GetDevID()), record->GetChanIndex(),
                                                                              record->GetRealStream(), now, false, false, true);
        CKelString out;
        if (KelPlayerSnapshot(player, 0, VMSUtility::getLocalChar(target).constData(), out, 3) == 0)
            written = out.ToQString();
    }
    // One notice covers the whole batch and shows the folder of the last picture written. If two
    // of three cells succeed it reports success; the failure text appears only when no picture was
    // written.
    if (!written.isEmpty())
        INFRA::NotifierManager::instance()->notify(Tr("K4602_LbTitle"), FolderText("K8665_PictureSavePath", written), 0, QStringLiteral("#"));
    else
        INFRA::NotifierManager::instance()->notify(Tr("K0804_Error"), Tr("K0805_CaptureFailed"), 1, QStringLiteral("#"));
}

void PanelGridControl::StopTalkOfCell(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    const QByteArray talk = VMSUtility::GetTalkUrl().first;
    if (!record || talk.isEmpty() || record->TalkURLDev().isEmpty() || record->TalkURLChn().isEmpty())
        return;
    // The running talk belongs to this cell if it matches either the device's or the channel's
    // talk URL; a talk started from another cell is left running.
    if (record->TalkURLDev() != talk && record->TalkURLChn() != talk)
        return;
    cell->StopTalk(talk);
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
}
