// The video tab of the result details: the recording of the 20 seconds before the capture,
// searched on the device's main stream, sub stream and recording server, played in one cell;
// its export as one mp4 and a snapshot of the playing picture.

#include "smart/RealtimeResultDetails.h"

#include "smart/RealtimeResult.h"
#include "smart/SmartInfo.h"

#include "core/CVMSApplication.h"
#include "preview/InstantPlaybackBar.h"

#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDownload.h>
#include <KelCore/KelMedia.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataPanelGrid.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/PageMainWindow.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QTimerEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>

Q_LOGGING_CATEGORY(lcSmartDetails, "dorn.smart.details")

namespace {

// Size of the last video key frame, 0 before the first. The stream callback writes it and the
// refresh timer reads it, hence the atomics. The callback is static and ignores its context, so
// all dialogs share this one pair.
std::atomic<int> g_frameWidth{0}, g_frameHeight{0};

// Null while there is no application object.
DORN_HANDLE Server()
{
    return CVMSApplication::GetInstance() ? CVMSApplication::GetInstance()->GetServerHandle() : nullptr;
}

// Points into the record, so it is valid only while the caller holds a reference to it. The type
// number is checked before the casts: types other than 0, 2 and 3 give null even if a cast would
// succeed.
const CKelTime* CaptureTime(const ISmartInfo* info)
{
    if (!info || (info->GetType() != 0 && info->GetType() != 2 && info->GetType() != 3))
        return nullptr;
    if (auto* f = dynamic_cast<const INimboSmartFace*>(info))
        return &f->GetCaptureTime();
    if (auto* h = dynamic_cast<const IHumanShapeInfo*>(info))
        return &h->GetCaptureTime();
    if (auto* v = dynamic_cast<const IVehicleShapeInfo*>(info))
        return &v->GetCaptureTime();
    return nullptr;
}

// The device's search address with its account in it (handed to the engine only, never logged).
QByteArray SearchAddress(const IVMSDataDEV* dev)
{
    // The device's own address wins. Without one it is put together from protocol, address and
    // port; an empty protocol counts as vesk and a set one is lower-cased.
    QString base = dev->GetDeviceURL();
    if (base.isEmpty())
        base = QStringLiteral("%1://%2:%3/")
                   .arg(dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower(), dev->GetAddress())
                   .arg(dev->GetIPPort());
    QUrl url(base);
    // An account already in the address is kept. QUrl encodes the name and password in the result,
    // so a character such as @ in a password does not split the address in the wrong place.
    if (!dev->GetUser().isEmpty() && url.userName().isEmpty()) {
        url.setUserName(dev->GetUser());
        url.setPassword(dev->GetPwd());
    }
    return url.toEncoded();
}

} // namespace

int RealtimeResultDetails::FrameWidth() { return g_frameWidth.load(); }
int RealtimeResultDetails::FrameHeight() { return g_frameHeight.load(); }

// Turns the form's sample video tab into the working one. It relies on the object names and the
// item order of BuildForm.
void RealtimeResultDetails::SetupVideoTab()
{
    QWidget* main = GetMainWidget();
    QWidget* widget3 = main->findChild<QWidget*>(QStringLiteral("widget3"));
    m_controls = main->findChild<QWidget*>(QStringLiteral("widget"));
    m_timeLbl2->setText(QStringLiteral("00:00/00:00"));
    m_rateLbl->setText(QStringLiteral("%1  (0Kbps,  0*0)").arg(tr("K0435_MainStream")));
    m_panel = new INFRA::VideoDisplayPanel(widget3);
    // One row and one column: the tab has a single cell, number 0, which is made the current one.
    // The search, playback, zoom and export code all ask the panel for its current cell.
    m_panel->SetGridLayout(1, 1, -1, -1);
    // The one cell and its record, which the search fills with the result's channel.
    if (INFRA::VideoGrid* cell = m_panel->AllocIndexVideoGrid(0)) {
        IVMSDataPanelGrid rec;
        rec.SetIndex(0);
        cell->SetGridData(&rec);
        m_panel->SetCurrentGrid(0);
    }
    m_panel->installEventFilter(this);
    // The panel fills the area; the controls float over its bottom edge.
    auto* box = qobject_cast<QVBoxLayout*>(widget3->layout());
    // Item 0 is the expanding spacer from BuildForm. The panel takes its place with stretch 1.
    box->removeItem(box->itemAt(0));
    box->insertWidget(0, m_panel, 1);
    // The panel was created after the controls and so lies above them. Without this they would be
    // covered by the video.
    m_controls->raise();
    m_controls->hide();
    // The panel and the controls are both watched, since eventFilter shows the controls while the
    // mouse is over either.
    m_controls->installEventFilter(this);
    main->findChild<QToolButton*>(QStringLiteral("prevBtn2"))->hide();
    connect(m_panel, &INFRA::VideoPanel::SignalPanelFullScreen, this, &RealtimeResultDetails::OnGridFullScreen);
    connect(m_panel, &INFRA::VideoPanel::SignalPanelExitFullScreen, this, &RealtimeResultDetails::OnGridExitFullScreen);
}

// --- search ----------------------------------------------------------------------------------------

void RealtimeResultDetails::ChannelMasks(int i, uint64_t masks[4])
{
    // The masks are cleared first, so a channel outside 1 to 256 leaves all four at 0 and selects
    // nothing.
    for (int w = 0; w < 4; ++w)
        masks[w] = 0;
    // Channel 70 has bit index 69, which is word 1, bit 5, so masks[1] becomes 32. The 1 is
    // widened to 64 bits before the shift, because an int cannot be shifted that far.
    if (i >= 1 && i <= 256)
        masks[(i - 1) / 64] = uint64_t(1) << ((i - 1) % 64);
}

QString RealtimeResultDetails::RecorderCuid(const QString& cuid)
{
    // A shorter identifier stays whole; one of 24 characters loses its last 5.
    return cuid.left(19);
}

// For user a@b and password p, x/cloudid=7 becomes x/authen=a%40b&p/cloudid=7. An account already
// standing before the cloud part is replaced. An address without a cloud part, or with its account
// after it, comes back unchanged.
QString RealtimeResultDetails::WithAuthen(const QString& uri, const QString& user, const QString& password)
{
    const int cloud = uri.indexOf(QLatin1String("/cloudid="));
    if (cloud < 0)
        return uri;
    // Encoding keeps an & or / in the account from being read as a separator. One arg call fills
    // both places in a single pass, so percent signs in the encoded user are not taken for place
    // markers.
    const QString part = QStringLiteral("/authen=%1&%2")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)), QString::fromLatin1(QUrl::toPercentEncoding(password)));
    const int authen = uri.indexOf(QLatin1String("/authen="));
    if (authen < 0)
        return uri.left(cloud) + part + uri.mid(cloud);
    // Everything from the old account up to the cloud part is dropped, with whatever stands
    // between them.
    if (authen < cloud)
        return uri.left(authen) + part + uri.mid(cloud);
    return uri;
}

void RealtimeResultDetails::StartSearch(ISmartInfo* info)
{
    // The search reads its device and channel from the cell's record, so without a cell or a
    // result there is nothing to do.
    INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid();
    IVMSDataPanelGrid* rec = cell ? cell->GetGridData() : nullptr;
    if (!rec || !info)
        return;
    // One search runs at a time, because searches share the file list and the cell's record. A
    // request made meanwhile only sets the flag; however many come, one search for the newest
    // result follows.
    if (m_busy && m_busy->IsRunning()) {
        m_searchAgain = true;
        return;
    }
    // Filled before the worker starts, as SearchRecord reads both values from here. Playback and
    // export later read the device from it too.
    rec->SetDevID(info->GetDevId());
    rec->SetChanIndex(info->GetChnIndex());
    // The worker's own reference: SetResult may release the dialog's copy while the search is
    // still reading it.
    info->AddRef();
    m_searching = info;
    m_busy = INFRA::BusyLoading::animate(this, this, &RealtimeResultDetails::SearchRecord, info);
    connect(m_busy, &INFRA::BusyLoading::returned, this, [this](int result) {
        // The member is cleared before anything else, because StartSearch below may set it again
        // for the next search.
        ISmartInfo* done = m_searching;
        m_searching = nullptr;
        if (done)
            done->Release();
        // The files found belong to a result no longer shown, so they are not played. The search
        // starts over with the current copy, and a null copy ends the matter there.
        if (m_searchAgain) {
            m_searchAgain = false;
            StartSearch(m_result);
            return;
        }
        StartPlay(result);
    });
}

// Fills m_files with the recordings of the 20 seconds before the capture and returns 0 or an error
// code; -1 stands for no capture time or no cell. It runs as the busy window's worker, and
// StartPlay gets its return value afterwards.
int RealtimeResultDetails::SearchRecord(void* arg)
{
    auto* info = static_cast<ISmartInfo*>(arg);
    const CKelTime* capture = CaptureTime(info);
    if (!capture)
        return -1;
    INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid();
    IVMSDataPanelGrid* rec = cell ? cell->GetGridData() : nullptr;
    if (!rec)
        return -1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (int rc = DornGetDev(Server(), unsigned(rec->GetDevID()), dev.Get()))
        return rc;
    // Made by the first search that gets this far and then reused, which is why the other methods
    // check it for null.
    if (!m_files)
        m_files.reset(new CKelFileDescList(true));
    m_files->RemoveAll();
    IKelFSSearchParam param(1);
    // The end is the capture itself: 12:00:00 searches from 11:59:40 to 12:00:00. The start has to
    // equal m_seekStart, from which the player seeks and the bar measures.
    CKelTime from = *capture;
    from -= 20;
    param.SetTimeS(from);
    param.SetTimeE(*capture);
    uint64_t masks[4];
    ChannelMasks(rec->GetChanIndex(), masks);
    // Each call covers 64 channels: 1 to 64, 65 to 128, 129 to 192 and 193 to 256. At most one of
    // the four masks is not 0.
    param.SetChannelMask(0, masks[0]);
    param.SetChannelMaskEx128(0, masks[1]);
    param.SetChannelMaskEx192(0, masks[2]);
    param.SetChannelMaskEx256(0, masks[3]);
    param.SetStreamType(0);
    param.SetRecordType(0xffff);
    const QByteArray url = SearchAddress(dev.Get());
    const QByteArray key = dev->GetAccessKey().toUtf8();
    // Main stream first, then sub stream, then the recording server, each tried only if the one
    // before returned an error. A search that returns 0 with no files is not repeated elsewhere.
    // The server is asked with stream type 1 still set, so m_streamKind stays 1 for its files.
    m_streamKind = 0;
    int rc = KelMediaSearch(url.constData(), &param, m_files.get(), 0, key.constData(), key.constData());
    if (rc != 0) {
        m_streamKind = 1;
        param.SetStreamType(1);
        rc = KelMediaSearch(url.constData(), &param, m_files.get(), 0, key.constData(), key.constData());
    }
    if (rc != 0) {
        // The recording server knows the channel by its identifier, which is added to the same
        // search parameters.
        param.AddCUID(RecorderCuid(dev->GetCUID(rec->GetChanIndex())).toUtf8().constData());
        CKelString recorder;
        DornRECGetDeviceURL(Server(), dev->GetID(), recorder);
        rc = KelMediaSearch(recorder.GetBuffer(), &param, m_files.get(), 0, "", "");
    }
    qCDebug(lcSmartDetails) << "record search:" << rc << "stream kind" << m_streamKind << "files" << m_files->GetCount();
    // Files of cloud devices carry the account in their address.
    for (int i = 0; i < m_files->GetCount(); ++i) {
        CKelFileDesc* f = m_files->GetAt(i);
        const QString uri = QString::fromUtf8(f->GetUri().GetBuffer());
        if (!uri.contains(QLatin1String("/cloudid=")))
            continue;
        QString user, password;
        // Devices with passwords per sub-device are looked up by channel, the file's channel 0
        // being asked for as 1. If no password is found, the file keeps its address as it came.
        if (dev->GetSubDevPwd()) {
            QString pwd;
            if (!dev->CheckSubDevList(f->GetChannelNum() + 1, false, &pwd) || pwd.isEmpty())
                continue;
            user = dev->GetUser();
            password = pwd;
        } else if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4) {
            user = dev->GetUser();
            password = dev->GetPwd();
        } else {
            continue;
        }
        // Only the address inside the list changes; the return value remains that of the last
        // search.
        f->SetUri(CKelString(WithAuthen(uri, user, password)));
    }
    return rc;
}

// --- playing ---------------------------------------------------------------------------------------

void RealtimeResultDetails::StartPlay(int result)
{
    qCDebug(lcSmartDetails) << "search returned" << result;
    // A failed or empty search ends quietly here, without a warning to the user.
    if (result != 0 || !m_files || m_files->IsEmpty())
        return;
    // Ends a player that is still there, for instance a finished one being replayed. Its handles
    // would be overwritten below and could not be closed any more.
    OnStopVideo();
    INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid();
    IVMSDataPanelGrid* rec = cell ? cell->GetGridData() : nullptr;
    if (!rec)
        return;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Server(), unsigned(rec->GetDevID()), dev.Get()) != 0)
        return;
    KEL_TASK task = nullptr;
    if (KelPlayerTaskCreate(&task, 128) != 0)
        return;
    KEL_PLAYER player = nullptr;
    // A failed step closes what the start made so far.
    auto fail = [&] {
        if (player) {
            // Detached before it is stopped and deleted, so that no notice arrives from a player
            // being taken down. The task goes last, since the player was created on it.
            KelPlayerDetachStream(player, m_streamCallback, &IKelCallback::OnSignal);
            KelPlayerStop(player);
            KelPlayerDelete(player);
        }
        KelPlayerTaskDelete(task);
        if (cell)
            cell->SetStop(true);
    };
    m_panel->CreatePlayerWnd(rec->GetIndex());
    QWidget* window = m_panel->GetPlayerWnd(rec->GetIndex());
    if (!window || KelPlayerCreate(&player, KelPlayerWindow(window), task) != 0) {
        // Reset so that fail deletes only the task and does not touch a player that was not
        // created.
        player = nullptr;
        fail();
        return;
    }
    // One callback object serves all playbacks of the dialog and is deleted in the destructor,
    // after the last player is detached.
    if (!m_streamCallback)
        m_streamCallback = new IKelCallback(this, &RealtimeResultDetails::OnStreamNotice);
    KelPlayerAttachStream(player, m_streamCallback, &IKelCallback::OnSignal);
    cell->SetStop(false);
    cell->SetIsPlayback(true);
    const QByteArray key = dev->GetAccessKey().toUtf8();
    // Each call runs only if the one before returned 0, and step counts how many succeeded. The
    // logged number therefore names the failing call: 0 open, 1 key, 2 start, 3 seek, 4 direction.
    int step = 0, rc = KelPlayerOpenFile(player, m_files.get());
    if (rc == 0 && ++step)
        rc = KelPlayerSetKey(player, key.constData(), key.constData(), key.constData());
    if (rc == 0 && ++step)
        rc = KelPlayerStart(player);
    // Without a start time the playback is given up, as the seek, the bar and the time label all
    // depend on it.
    if (rc == 0 && ++step)
        rc = m_seekStart.IsEmpty() ? -1 : KelPlayerSeekTime(player, m_seekStart);
    if (rc == 0 && ++step)
        rc = KelPlayerSetPlayBackMode(player, 1);
    if (rc != 0) {
        qCDebug(lcSmartDetails) << "playback start failed at step" << step << "code" << rc;
        fail();
        return;
    }
    // The player paints the cell from now on; the view stops filling it.
    cell->GetPlayView()->SetHaveVideo(true);
    m_direction = 1;
    // The members are set only after every step has succeeded. After a failure m_player stays
    // null, and the slots that check it do nothing.
    m_player = player;
    m_task = task;
    // Runs as long as this playback; OnStopVideo kills it.
    m_timerId = startTimer(500, Qt::CoarseTimer);
    FillRecordBar();
}

void RealtimeResultDetails::FillRecordBar()
{
    // Cleared before the check, so an empty list leaves an empty bar and not the spans of the
    // result before.
    m_bar->ClearRecordSections();
    m_bar->SetPos(0);
    if (!m_files || m_files->IsEmpty())
        return;
    // Spans and position share one origin, the start of the search window, so that the
    // position line stands over the span it plays.
    for (int i = 0; i < m_files->GetCount(); ++i) {
        const CKelFileDesc* f = m_files->GetAt(i);
        // Seconds from the window's start. A file from 11:59:30 to 11:59:50 in a window starting
        // at 11:59:40 gives the span 0 to 10: its early part is cut off at 0, while the end is
        // taken as it is.
        const int s = int(qMax<int64_t>(0, f->GetTimeS() - m_seekStart));
        const int e = int(f->GetTimeE() - m_seekStart);
        m_bar->AddRecordSection(s, e, QColor(QStringLiteral("#1d6dc3")));
    }
}

int RealtimeResultDetails::OnStreamNotice(void*, unsigned code, void*, void* b, void*)
{
    // The notice's packet is this receiver's own reference (a frame's holds the picture's
    // bytes): it goes back on every notice, read or not.
    auto* packet = static_cast<CPacket*>(b);
    if (!packet)
        return 0;
    // The size is taken from video key frames alone; other packets leave the last one standing.
    if (code == KelNotice::Frame && packet->FrameIsVideo() && packet->FrameIsKey()) {
        g_frameWidth = packet->FrameGetWidth();
        g_frameHeight = packet->FrameGetHeight();
    }
    packet->Release();
    return 0;
}

QString RealtimeResultDetails::RateText(int kind, int64_t bps, int width, int height)
{
    // Kinds other than 0 and 1 show two dashes. The rate is divided by 1024: 2097152 bits per
    // second at 1920 by 1080 reads 2048Kbps, 1920*1080.
    const QString stream = kind == 0 ? tr("K0435_MainStream") : kind == 1 ? tr("K0436_SubStream") : QStringLiteral("--");
    return QStringLiteral("%1  (%2Kbps,  %3*%4)").arg(stream).arg(bps >> 10).arg(width).arg(height);
}

void RealtimeResultDetails::RefreshPlayState()
{
    if (!m_player)
        return;
    unsigned state = 0;
    KelPlayerGetState(m_player, &state);
    // Bit 0x10 means playing, 0x20 finished and 0x40 paused; OnPlayPause relies on the same bits.
    const bool playing = state & 0x10;
    const bool finished = state & 0x20;
    // In a state with none of the three bits the buttons keep their look.
    if (playing || (state & 0x40) || finished) {
        m_playBtn->setChecked(playing);
        m_playBtn2->setChecked(playing);
    }
    int64_t bps = 0;
    KelPlayerGetBitrate(m_player, &bps);
    m_rateLbl->setText(RateText(m_streamKind, bps, FrameWidth(), FrameHeight()));
    CKelTime now;
    KelPlayerGetPlaybackTime(m_player, &now);
    const int elapsed = int(now - m_seekStart);
    // A time before the window's start would give a negative position, so the bar and the time
    // label wait until the player has reached the window.
    if (playing) {
        if (elapsed < 0)
            return;
        m_bar->SetPos(elapsed);
    }
    // When the playback ends short of the bar's duration, the label keeps its last text.
    if (finished && elapsed < m_bar->GetDuration())
        return;
    // The minutes are fixed at 00, since the window is 20 seconds long: 7 seconds in reads
    // 00:07/00:20.
    m_timeLbl2->setText(QString::asprintf("00:%02d/00:%2d", elapsed, 20));
    update();
}

void RealtimeResultDetails::timerEvent(QTimerEvent* e)
{
    // m_timerId is -1 while nothing plays, which matches no running timer. Timers of the base
    // class are passed on.
    if (e->timerId() == m_timerId)
        RefreshPlayState();
    else
        INFRA::FrameLessDialog::timerEvent(e);
}

void RealtimeResultDetails::OnPlayPause()
{
    if (!m_player)
        return;
    // The player is asked for its state here and the buttons are not consulted, because a click
    // has already toggled the pressed one.
    unsigned state = 0;
    KelPlayerGetState(m_player, &state);
    if (state & 0x10)
        KelPlayerPause(m_player);
    else if (state & 0x40)
        KelPlayerResume(m_player);
    else if (state & 0x20)
        StartSearch(m_result);
}

void RealtimeResultDetails::OnNextFrame()
{
    if (!m_player)
        return;
    // After backward play the direction is turned first. m_direction changes only if the player
    // accepted it, so a refused change is tried again on the next press.
    if (m_direction != 1) {
        if (KelPlayerSetPlayBackMode(m_player, 1) == 0)
            m_direction = 1;
        KelPlayerSetSpeed(m_player, 1);
    }
    KelPlayerStep(m_player);
}

void RealtimeResultDetails::OnPrevFrame()
{
    if (!m_player)
        return;
    if (m_direction == -1) {
        KelPlayerStep(m_player);
        return;
    }
    // The first press only turns the direction and lets the video run backward; once that was
    // accepted, further presses step one frame each.
    const int rc = KelPlayerSetPlayBackMode(m_player, -1);
    KelPlayerSetSpeed(m_player, 1);
    KelPlayerResume(m_player);
    if (rc == 0)
        m_direction = -1;
}

// Undoes StartPlay and may be called at any time, as it returns at once without a player.
// SetResult, StartPlay and the destructor rely on that.
void RealtimeResultDetails::OnStopVideo()
{
    if (!m_player)
        return;
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    // Detach, stop, delete, then the task: notices end before the player goes, and the player goes
    // before the task it was created on.
    KelPlayerDetachStream(m_player, m_streamCallback, &IKelCallback::OnSignal);
    KelPlayerStop(m_player);
    KelPlayerDelete(m_player);
    m_player = nullptr;
    if (m_task)
        KelPlayerTaskDelete(m_task);
    m_task = nullptr;
    if (INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid()) {
        // The view fills the cell again, now that no player paints it.
        cell->GetPlayView()->SetHaveVideo(false);
        cell->SetStop(true);
    }
}

void RealtimeResultDetails::OnMuteVideo()
{
    // The unchecked button shows the muted picture, so checked means that the sound is on.
    if (m_player)
        KelPlayerListen(m_player, m_muteBtn->isChecked() ? 1 : 0);
}

void RealtimeResultDetails::OnZoomVideo()
{
    INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid();
    if (!cell)
        return;
    // The zoom state is kept twice, in the cell and in its record, and both have to be set
    // together.
    cell->SetZoomState(m_zoomBtn->isChecked());
    if (IVMSDataPanelGrid* rec = cell->GetGridData())
        rec->SetZoomIn(m_zoomBtn->isChecked());
}

void RealtimeResultDetails::OnFullVideo()
{
    m_panel->FullScreen();
}

void RealtimeResultDetails::OnGridFullScreen()
{
    // The dialog steps aside while its panel is full screen; OnGridExitFullScreen shows it again
    // and makes it the active window.
    hide();
    lower();
}

void RealtimeResultDetails::OnGridExitFullScreen()
{
    show();
    raise();
    activateWindow();
}

bool RealtimeResultDetails::eventFilter(QObject* watched, QEvent* e)
{
    const bool enter = e->type() == QEvent::Enter, leave = e->type() == QEvent::Leave;
    if ((enter || leave) && (watched == m_controls || watched == m_panel)) {
        // Each widget has its own hover flag, and mine refers to that of the watched one. Entering
        // either shows the controls; leaving one hides them only if the mouse is not over the
        // other.
        bool& mine = watched == m_controls ? m_controlsHovered : m_panelHovered;
        const bool other = watched == m_controls ? m_panelHovered : m_controlsHovered;
        mine = enter;
        if (enter)
            m_controls->show();
        else if (!other)
            m_controls->hide();
        return true;
    }
    return INFRA::FrameLessDialog::eventFilter(watched, e);
}

// --- export and snapshot ---------------------------------------------------------------------------

QByteArray RealtimeResultDetails::ExportTarget(const QString& folder)
{
    // The limit counts bytes after the conversion, not characters, so a folder name in a
    // multi-byte code page reaches it sooner. 255 bytes pass and 256 are refused.
    const QByteArray local = VMSUtility::getLocalChar(QDir::toNativeSeparators(folder));
    if (local.size() >= 256)
        return QByteArray();
    return QByteArray("filew://local/type=rec&format=mp4&merge=true&pathname=") + local;
}

QByteArray RealtimeResultDetails::SnapshotTarget(const QString& path, int snapshotFormat, int* flag)
{
    // Format 1 gives bmp and any other value jpg. The flag is set before the length check, so the
    // caller has it even when the path is refused.
    const bool bmp = snapshotFormat == 1;
    if (flag)
        *flag = bmp ? 35 : 3;
    const QByteArray local = VMSUtility::getLocalChar(path);
    if (local.size() >= 256)
        return QByteArray();
    return QByteArray("filew://local/type=pic&format=") + (bmp ? "bmp" : "jpg") + "&pathname=" + local;
}

void RealtimeResultDetails::OnDownVideo()
{
    // Stays set until the watcher has closed the export, so only one export runs at a time.
    if (m_download.load()) {
        warn(this, tr("K0498_UpgDownloding"));
        return;
    }
    INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid();
    IVMSDataPanelGrid* rec = cell ? cell->GetGridData() : nullptr;
    if (!rec)
        return;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Server(), unsigned(rec->GetDevID()), dev.Get()) != 0)
        return;
    const QString folder = folderChooser ? folderChooser(this) : QString();
    if (folder.isEmpty())
        return;
    // A folder that does not fit the engine's 256-byte field is refused, never cut.
    const QByteArray target = ExportTarget(folder);
    // A refused folder is not created. The empty target then leads to the error warning below.
    if (!target.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    KEL_DOWNLOAD dl = nullptr;
    int rc = target.isEmpty() ? -1 : KelDownloadOpenFile(&dl, target.constData(), m_files.get());
    if (rc == 0) {
        const QByteArray key = dev->GetAccessKey().isEmpty() ? QByteArray("5274093816502947") : dev->GetAccessKey().toUtf8();
        KelDownloadSetKey(dl, key.constData(), key.constData(), key.constData());
        rc = KelDownloadStart(dl);
    }
    // The handle may be open although a later step failed, so it is closed here; the watcher has
    // not been started yet.
    if (rc != 0) {
        if (dl)
            KelDownloadClose(dl);
        warn(this, tr("K3522_MsgDownloadFileErr"));
        return;
    }
    // An export that has ended leaves its thread joinable, and assigning a new thread over it
    // would end the program. The join is short, because clearing m_download is the watcher's last
    // act.
    if (m_watcher.joinable())
        m_watcher.join();
    // Both members are set before the thread starts, since WatchDownload reads them at once.
    m_endExport = false;
    m_download = dl;
    m_watcher = std::thread([this] { WatchDownload(); });
}

void RealtimeResultDetails::WatchDownload()
{
    void* dl = m_download.load();
    int status = 0, value = 0, progress = 0;
    KelDownloadGetProgress(dl, &status, &value, &progress);
    // Ends on a negative value, on either of the two status bits, or when EndExport asks for it.
    while (value >= 0 && !(status & 0x20) && !(status & 0x40) && !m_endExport.load()) {
        // The 500 ms between two queries are slept in ten parts of 50 ms, so that closing the
        // dialog does not wait for the full pause.
        for (int i = 0; i < 10 && !m_endExport.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        KelDownloadGetProgress(dl, &status, &value, &progress);
    }
    // The watcher closes the export however it ended. m_download is cleared last, so no new export
    // can start before this one is closed.
    KelDownloadStop(dl);
    KelDownloadClose(dl);
    m_download = nullptr;
}

void RealtimeResultDetails::EndExport()
{
    // The flag comes before the join; the other way round, the dialog would wait for the whole
    // export to finish.
    m_endExport = true;
    if (m_watcher.joinable())
        m_watcher.join();
}

void RealtimeResultDetails::OnSnapVideo()
{
    const Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
    QString path = files.GetSnapshotPath() + QLatin1Char('/') + VMSUtility::GetSnapshotPath(2, 0, 0);
    path = QDir::toNativeSeparators(path);
    int flag = 3;
    const QByteArray target = SnapshotTarget(path, DornConfiguration::GetDornConfig()->GetVideoOption().GetSnapshotFormat(), &flag);
    CKelString saved;
    // Without a playing video, or with a path that was refused, the result is -1 and the user sees
    // the same warning as for a failed snapshot.
    const int rc = m_player && !target.isEmpty() ? KelPlayerSnapshot(m_player, 0, target.constData(), saved, flag) : -1;
    if (rc != 0) {
        warn(this, tr("K0805_CaptureFailed"));
        return;
    }
    // Opens the file under the name the player reported, not under the path asked for.
    VMSUtility::OpenPicture(QString::fromUtf8(saved.GetBuffer()));
}
