/*
 * Runs the operations of a video cell on one player handle and, for a fisheye picture, one
 * dewarper. An operation typically checks that a player exists, passes the request to MediaHelper,
 * and records the outcome in the play state that the subclass supplies, often followed by a
 * signal. Most of them hold the member lock while they use the player, and some call each other
 * with it held, so the lock must let the same thread take it again. ClosePlayer ends the chain: it
 * undoes listening, dewarping and the stream callback before the handle goes. The channel record
 * belongs to the cell and is read afresh by each call.
 */
#include "VideoActionCtrl.h"
#include "CellDataAccess.h"

#include "AudioTalkState.h"
#include "MediaHelper.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelGuard.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <KelFishEye/CKelFishEyeDewarper.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using CellData::Server;
using CellData::Lookup;

// Zero counts as negative, so the result is a step of one in either direction and never a
// standstill.
int Sign(int v) { return v > 0 ? 1 : -1; }

} // namespace

VideoActionCtrl::VideoActionCtrl(VideoChannelRef* ref, QObject* parent)
    : QObject(parent), channelRef(ref), snapshotTimer(new QTimer(this))
{
    connect(snapshotTimer, &QTimer::timeout, this, &VideoActionCtrl::ContinuousSnapshotTick);
}

// The subclasses close their players; the base only frees what it owns.
VideoActionCtrl::~VideoActionCtrl() = default;

IVMSDataDEV* VideoActionCtrl::GetDevice() const
{
    // An id of 0 means that no device is set, so no lookup is tried.
    if (!channelRef || channelRef->devId == 0)
        return nullptr;
    return Lookup<IVMSDataDEV>(VMSType::Device, channelRef->devId);
}

IVMSDataGRP* VideoActionCtrl::GetGroup() const
{
    if (!channelRef)
        return nullptr;
    return Lookup<IVMSDataGRP>(VMSType::Group, channelRef->groupId);
}

// Tries the stored object id first and falls back to device and index, so an id that no longer
// resolves does not end the search. An index of 0 is unset, because indexes start at 1.
IVMSDataCHN* VideoActionCtrl::GetChannel()
{
    if (!channelRef)
        return nullptr;
    if (channelRef->chnObjectId != 0) {
        if (IVMSDataCHN* chn = Lookup<IVMSDataCHN>(VMSType::Channel, channelRef->chnObjectId))
            return chn;
    }
    if (channelRef->devId == 0 || channelRef->chnIndex == 0)
        return nullptr;
    IVMSDataCHN* chn = nullptr;
    DornQueryChanByIDX(Server(), channelRef->devId, int(channelRef->chnIndex), &chn);
    // The id found is written back to the shared record, so that the next call takes the direct
    // lookup and the rights check and listening see it too.
    if (chn)
        channelRef->chnObjectId = chn->GetID();
    return chn;
}

// The adopted references release the data objects on return; the name is taken while they are
// still held.
QString VideoActionCtrl::GetDisplayName(int kind)
{
    switch (kind) {
    case 0: {
        auto grp = KelRefPtr<IVMSDataGRP>::Adopt(GetGroup());
        if (!grp || !channelRef || channelRef->chnIndex == 0)
            return QString();
        // The record counts from 1 and the group's items from 0: channel 3 is item 2.
        IVMSDataGRPVideoItem* item = grp->GetVideoItemByIndex(int(channelRef->chnIndex) - 1);
        return item ? item->GetName() : QString();
    }
    case 1: {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
        return dev ? dev->GetName() : QString();
    }
    case 2: {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
        return chn ? chn->GetChnName() : QString();
    }
    default:
        return QString();
    }
}

// The first failed check decides the code: 1001 no device, 1002 not online, 1003 password changed,
// 2001 no channel, 2002 wrong channel state. The channel is looked up only once the device has
// passed. The error is reported under the group item's name, which is empty when the group or the
// item is missing.
bool VideoActionCtrl::CheckReady(bool checkChannelState)
{
    int code = 0;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev)
        code = 1001;
    else if (dev->IsOnline() != 1)
        code = 1002;
    else if (dev->IsPwdChanged())
        code = 1003;
    else {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
        if (!chn)
            code = 2001;
        else if (checkChannelState && chn->GetChnStatus() != 2)
            code = 2002;
    }
    if (code == 0)
        return true;
    emit sigErrorReported(code, GetDisplayName(0));
    return false;
}

// Turns the engine's state bits into the cell's status: 0x10 gives 2, 0x20 adds 4, both together
// give 6 and neither gives 0. When the engine fails, status keeps the caller's value.
int VideoActionCtrl::GetPlayStatus(int& status, CKelTime& time)
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    unsigned state = 0;
    const int rc = MediaHelper::PlayerGetPosition(player, &state, &time);
    if (rc)
        return rc;
    status = 0;
    if (state & 0x10)
        status = 2;
    if (state & 0x20)
        status |= 4;
    return 0;
}

int VideoActionCtrl::UpdateBitrate()
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    int64_t bps = 0;
    const int rc = MediaHelper::PlayerGetBitrate(player, &bps);
    if (rc)
        return rc;
    GetPlayState()->bitrate = bps;
    // The signal goes out with the lock held, so a directly connected receiver runs inside it. The
    // value is stored first, for the signal carries only the action code.
    emit sigActionCtrl(ActBitrate);
    return 0;
}

// 1 pauses, 2 resumes and 0 toggles; other values do nothing and return 0.
int VideoActionCtrl::PauseResume(int how)
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    switch (how) {
    case 1:
        return MediaHelper::PlayerPause(player);
    case 2:
        return MediaHelper::PlayerResume(player);
    case 0: {
        unsigned state = 0;
        CKelTime t;
        const int rc = MediaHelper::PlayerGetPosition(player, &state, &t);
        if (rc)
            return rc;
        // The toggle relies on the same bits as GetPlayStatus: 0x10 leads to a pause and 0x20 to a
        // resume. With both set the pause wins; with neither the player is left alone.
        if (state & 0x10)
            return MediaHelper::PlayerPause(player);
        if (state & 0x20)
            return MediaHelper::PlayerResume(player);
        return 0;
    }
    default:
        return 0;
    }
}

int VideoActionCtrl::SeekTime(const CKelTime& time)
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    return MediaHelper::PlayerStartAt(player, time);
}

int VideoActionCtrl::SetDisplayScale(int choice)
{
    // The range is checked before the player, so a bad choice gives -4 even when nothing is open.
    if (choice < 0 || choice > 4)
        return -4;
    CKelGuard guard(lock);
    if (!player)
        return -9;
    int mode = 0;
    float ratio = 1.0f;
    MediaHelper::DisplayScaleOf(choice, &mode, &ratio);
    // The adaptive choice fills the cell, but a square picture (a fisheye lens's circle) keeps
    // its own shape: stretched to the cell it would be an ellipse.
    if (choice == 0 && IsSquareFrame())
        mode = 2;
    const int rc = MediaHelper::PlayerSetDisplayScale(player, mode, ratio);
    // The choice is stored, not the mode that may have replaced it. OnFrameShape needs to find 0
    // here to know that the scale must follow the shape.
    if (rc == 0)
        GetPlayState()->displayScale = choice;
    return rc;
}

// Acts only when the picture turns from square to not square or back. For example, going from 1920
// x 1080 to 2048 x 2048 with choice 0 applies the scale again, now with mode 2; a change to 1280 x
// 720 would do nothing.
void VideoActionCtrl::OnFrameShape()
{
    const bool square = IsSquareFrame();
    if (square == squareShown)
        return;
    squareShown = square;
    if (GetPlayState()->displayScale == 0)
        SetDisplayScale(0);
}

int VideoActionCtrl::EnableShowSmart(bool on)
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    // The stored flag follows the engine: it changes only when the call succeeds.
    if (MediaHelper::PlayerEnableShowSmart(player, on) == 0)
        GetPlayState()->smartOverlay = on ? 1 : 0;
    return 0;
}

// Only records the flag and tells the views; no player is needed, since the enlarging is left to
// the receivers of sigZoomView.
int VideoActionCtrl::SetZoom(bool on)
{
    GetPlayState()->digitalZoom = on ? 1 : 0;
    emit sigZoomView(on);
    emit sigActionCtrl(ActZoom);
    return 0;
}

// The listen and talk slots are shared through one AudioTalkState instance, so switching on is
// refused with -27 while either is taken. The player is switched first; flag and slot change only
// if that worked, which keeps the three in step. Asking for the state already in force returns 0
// without a signal.
int VideoActionCtrl::SetListen(bool on)
{
    if (!player)
        return -9;
    VideoPlayState* st = GetPlayState();
    if ((st->listening > 0) == on)
        return 0;
    AudioTalkState* audio = AudioTalkState::Instance();
    if (on) {
        if (audio->IsInUse(AudioTalkState::listenSlot) || audio->IsInUse(AudioTalkState::talkSlot))
            return -27;
        const int rc = MediaHelper::PlayerListenOn(player);
        if (rc)
            return rc;
        st->listening = 1;
        // Records which channel occupies the slot; without a channel record the reference keeps
        // its defaults.
        TalkChannelRef ref;
        if (channelRef) {
            ref.reserved = channelRef->groupId;
            ref.devId = channelRef->devId;
            ref.chnObjectId = channelRef->chnObjectId;
            ref.chnIndex = channelRef->chnIndex;
        }
        audio->SetSlot(AudioTalkState::listenSlot, AudioTalkState::KindListen, ref);
    } else {
        const int rc = MediaHelper::PlayerListenOff(player);
        if (rc)
            return rc;
        st->listening = 0;
        audio->ClearSlot(AudioTalkState::listenSlot);
    }
    emit sigActionCtrl(ActListen);
    return 0;
}

bool VideoActionCtrl::HasSnapshotRight()
{
    __AolAct act;
    act.kind = 1;
    // The object id is used as it stands in the record, where GetChannel puts it after a lookup by
    // index.
    act.a = channelRef ? channelRef->chnObjectId : 0;
    act.b = channelRef ? channelRef->groupId : 0;
    act.c = 0;
    if (INFRA::VMSPermWidget::VerifyUserPermission(21, act, nullptr))
        return true;
    INFRA::NotifierManager::instance()->notify(QCoreApplication::translate("VideoActionCtrl", "K2356_Fail"),
                                               QCoreApplication::translate("VideoActionCtrl", "K4755_ErrNoPri"),
                                               INFRA::NotifierManager::Failure, QStringLiteral("#"));
    return false;
}

// Checks everything that can refuse a picture before saving one. A mode with dewarped views needs
// the dewarper as well as the player, because the picture is then taken from it. The file name
// ends up in snapshotPath, where SnapshotPath() reads it.
int VideoActionCtrl::Snapshot()
{
    if (!player || ((GetPlayState()->fisheyeMode & 0xF) && !fisheye))
        return -9;
    if (!channelRef || channelRef->devId == 0 || channelRef->chnIndex == 0)
        return -4;
    if (!HasSnapshotRight())
        return -1;
    return SaveSnapshot(snapshotPath);
}

int VideoActionCtrl::SaveSnapshot(QString& outPath)
{
    const unsigned dev = channelRef ? channelRef->devId : 0;
    const int chn = channelRef ? int(channelRef->chnIndex) : 0;
    const QString folder = QDir::cleanPath(DornConfiguration::GetDornConfig()->GetFileOption().GetPicturePath() +
                                           QLatin1Char('/') + MediaHelper::SnapshotSubFolder(IsPlayback() != 0, dev, chn));
    const QString name = MediaHelper::SaveFileName(dev, chn, GetPlayState()->stream, QDateTime::currentDateTime(), false);
    const int format = MediaHelper::GetVideoOptions().snapshotFormat;
    // Held from the check of the player to the end of saving, so that ClosePlayer cannot close the
    // handle while a picture is being taken from it.
    CKelGuard guard(lock);
    if (!player)
        return -9;
    QDir().mkpath(folder);
    const QString suffix = format == 1 ? QStringLiteral(".bmp") : QStringLiteral(".jpg");
    // Set before the picture is saved, so after a failed save it names the intended file. Format 1
    // gives .bmp and every other value .jpg.
    outPath = folder + QLatin1Char('/') + name + suffix;
    // No dewarped views: the player saves its own picture. Otherwise the dewarper composes one.
    if ((GetPlayState()->fisheyeMode & 0xF) == 0) {
        SnapshotSpec spec;
        spec.format = format;
        spec.folder = folder;
        spec.fileName = name;
        CKelString saved;
        const int rc = MediaHelper::SaveSnapshot(player, spec, &saved);
        // The engine may report the name it really used, which then replaces the one built here.
        if (rc == 0 && !saved.IsEmpty())
            outPath = saved.ToQString();
        return rc;
    }
    FisheyeSnapSizes sizes;
    int rc = MediaHelper::GetFisheyeSnapSizes(GetPlayState()->streamKind, GetPlayState()->fisheyeMode, &sizes);
    if (rc)
        return rc;
    sizes.format = format;
    sizes.path = outPath;
    return MediaHelper::SnapFisheyePicture(fisheye, sizes);
}

// Takes the first picture at once and leaves the others to the timer. With a count of 5 and 2
// seconds, pictures come at 0, 2, 4, 6 and 8 seconds if each succeeds. With a count of 1 there is
// a single attempt, and the timer is not started even if it failed.
int VideoActionCtrl::StartContinuousSnapshot()
{
    if (snapshotTimer->isActive())
        return -27;
    if (!channelRef)
        return -1;
    if (!HasSnapshotRight())
        return -1;
    snapshotCount = 0;
    ContinuousSnapshotTick();
    // The first picture may already have been the last one.
    if (snapshotCount == 0 && MediaHelper::GetVideoOptions().continuousSnapshotCount <= 1)
        return 0;
    // At least one second, because a QTimer interval of 0 would fire on every pass of the event
    // loop.
    snapshotTimer->start(qMax(1, MediaHelper::GetVideoOptions().continuousSnapshotSeconds) * 1000);
    return 0;
}

void VideoActionCtrl::ContinuousSnapshotTick()
{
    QString path;
    const int rc = SaveSnapshot(path);
    // Only saved pictures count. A failure is still reported below, and the running timer simply
    // tries again at its next tick.
    if (rc == 0) {
        ++snapshotCount;
        // The option is read at each picture, so a lowered count ends a running series early.
        if (snapshotCount >= MediaHelper::GetVideoOptions().continuousSnapshotCount) {
            snapshotTimer->stop();
            snapshotCount = 0;
        }
    }
    emit sigContinousSnapshot(rc, path);
}

// The order matters: each step needs what a later one destroys. Calling it without a player is
// harmless and returns 0.
int VideoActionCtrl::ClosePlayer()
{
    if (!player)
        return 0;
    // Both calls give up with -9 once the player is gone, which would leave the shared listen slot
    // taken and the dewarper undeleted.
    SetListen(false);
    CloseFisheyeDewarp();
    // The engine delivers a notice holding its callback lock, and the receiver may take this
    // lock for it (a playback's file change does): the callback leaves first, without this lock,
    // so that the notice being delivered can end. The caller must not hold it either.
    if (streamCallback)
        MediaHelper::PlayerDetachStream(player, streamCallback, &IKelCallback::OnSignal);
    CKelGuard guard(lock);
    // A task that is not owned is left open for its owner.
    if (ownsPlayTask && playTask)
        MediaHelper::PlayTaskClose(&playTask);
    MediaHelper::PlayerClose(&player);
    player = nullptr;
    snapshotPath.clear();
    recordPath.clear();
    // Otherwise the ticks would go on reporting -9. QTimer can be stopped only from the thread it
    // lives in.
    snapshotTimer->stop();
    return 0;
}

// A size of 0 means that no frame size is known yet and counts as not square, so fisheye modes are
// refused until then.
bool VideoActionCtrl::IsSquareFrame()
{
    const VideoPlayState* st = GetPlayState();
    return st->frameWidth != 0 && st->frameHeight != 0 && st->frameWidth == st->frameHeight;
}

// The upper four bits of a mode pick the installation and the lower four the views. Not every
// pairing exists: 34 (0x22) is refused although 32 and 18 are accepted, so a range check cannot
// replace the list.
bool VideoActionCtrl::IsFisheyeModeValid(int mode)
{
    switch (mode) {
    case 0: case 16: case 17: case 18: case 19: case 20: case 22: case 24:
    case 32: case 33: case 35: case 36: case 40:
    case 48: case 49: case 50: case 51: case 52: case 54: case 56:
        return true;
    default:
        return false;
    }
}

// Only stores and announces the mode; the dewarper is set up when OpenFisheyeDewarp receives the
// windows of the views.
int VideoActionCtrl::SetFisheyeMode(int mode)
{
    CKelGuard guard(lock);
    if (!IsSquareFrame())
        return -10;
    if (!IsFisheyeModeValid(mode))
        return -4;
    VideoPlayState* st = GetPlayState();
    // If dewarped views are showing, the player is detached from the dewarper, which itself stays
    // for reuse. Coming from the plain picture, digital zoom is switched off instead.
    if (st->fisheyeMode & 0xF)
        MediaHelper::PlayerCloseDewarp(player, fisheye);
    else
        SetZoom(false);
    // Stored before the signal, so that a receiver reading the play state finds the new mode.
    st->fisheyeMode = mode;
    emit sigFisheyeDewarp(uint(mode), true);
    return 0;
}

int VideoActionCtrl::OpenFisheyeDewarp(int installMode, int viewType, const QList<void*>& windows)
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    // A mode without dewarped views arrives as an empty list (mode 16 gives VideoCell just its
    // plain view) and means closing the dewarper.
    if (windows.isEmpty()) {
        CloseFisheyeDewarp();
        emit sigActionCtrl(ActFisheye);
        return 0;
    }
    DewarpSetup setup;
    setup.installMode = installMode;
    setup.viewType = viewType;
    setup.param1 = GetPlayState()->streamKind <= 1 ? 416 : 232;
    setup.param2 = 1280;
    setup.param3 = 544;
    setup.param4 = 272;
    setup.mainWindow = windows.first();
    // Keeps the copy inside the eight sub window entries; the main window is not among them.
    const int subs = qMin(8, windows.size() - 1);
    for (int i = 0; i < subs; ++i)
        setup.subWindows[i] = windows.at(i + 1);
    setup.subViewCount = windows.size() - 1;
    setup.threads = 4;
    // An existing dewarper is changed in place, so going from one mode to another keeps the
    // object.
    int rc = fisheye ? MediaHelper::UpdateDewarper(&fisheye, setup) : MediaHelper::CreateDewarper(&fisheye, setup);
    if (rc == 0)
        rc = MediaHelper::PlayerOpenDewarp(player, fisheye);
    if (rc == 0) {
        emit sigActionCtrl(ActFisheye);
        return 0;
    }
    // A failed setup falls back to the plain picture: with the mode left set and no dewarper,
    // Snapshot would refuse with -9.
    GetPlayState()->fisheyeMode = 0;
    MediaHelper::PlayerCloseDewarp(player, fisheye);
    MediaHelper::DeleteDewarper(&fisheye);
    fisheye = nullptr;
    return rc;
}

int VideoActionCtrl::CloseFisheyeDewarp()
{
    CKelGuard guard(lock);
    if (!player || !fisheye)
        return -9;
    // The player must let go of the dewarper before it is deleted, or it would be left with a
    // freed one.
    MediaHelper::PlayerCloseDewarp(player, fisheye);
    MediaHelper::DeleteDewarper(&fisheye);
    fisheye = nullptr;
    return 0;
}

// Region 1 is the main view and region i + 2 is sub view i, the same numbers that VideoCell uses
// as view ids. A point inside the third outline (i = 2) gives 4; where outlines overlap, the first
// wins. On an error region is not written, so the caller should preset it.
int VideoActionCtrl::FisheyeHitTest(const QPoint& point, int& region)
{
    if (!fisheye || !player)
        return -9;
    const int mainType = fisheye->GetMainViewType();
    if (mainType >= 2)
        return -10;
    KelFEPoint test{short(point.x()), short(point.y())};
    // For this main view type the dewarper first maps the point back; if it cannot, the point is
    // tested as it came.
    if (mainType == 1) {
        KelFEPoint original;
        if (fisheye->GetOriginalPoint(test, &original) == 0)
            test = original;
    }
    const int views = GetPlayState()->fisheyeMode & 0xF;
    region = 1;
    for (int i = 0; i < views; ++i) {
        QPolygon polygon;
        if (!FisheyeViewOutline(fisheye, i, views, &polygon))
            continue;
        if (polygon.containsPoint(QPoint(test.x, test.y), Qt::WindingFill)) {
            region = i + 2;
            break;
        }
    }
    return 0;
}

bool VideoActionCtrl::FisheyeViewOutline(const CKelFishEyeDewarper* dewarper, int view, int views, QPolygon* outline)
{
    KelFEPointSet set;
    if (!dewarper || dewarper->GetSubViewPoints(&set, view) != 0)
        return false;
    outline->clear();
    if (views == 8) {
        // Eight small views: a 20 x 20 square around the point the view's centre shows, its
        // corners taken round the square (corner order across would make a bow-tie that misses
        // the square's left and right quarters).
        const int cx = set.centre.x, cy = set.centre.y;
        *outline << QPoint(cx - 10, cy - 10) << QPoint(cx + 10, cy - 10) << QPoint(cx + 10, cy + 10)
                 << QPoint(cx - 10, cy + 10);
        return true;
    }
    std::vector<KelFEPoint>& points = set.points;
    if (points.empty())
        return false;
    // std::unique removes only neighbouring duplicates, so equal points must be sorted together
    // first. A point left in twice would pull the middle towards itself.
    std::sort(points.begin(), points.end(), [](const KelFEPoint& a, const KelFEPoint& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    points.erase(std::unique(points.begin(), points.end(), [](const KelFEPoint& a, const KelFEPoint& b) {
        return a.x == b.x && a.y == b.y;
    }), points.end());
    // Round the corners' middle, so that the outline does not cross itself (in the order of x
    // the four corners of a view would join as a bow-tie).
    double mx = 0, my = 0;
    for (const KelFEPoint& p : points)
        mx += p.x, my += p.y;
    mx /= double(points.size());
    my /= double(points.size());
    // Corners (0,0), (0,10), (10,0), (10,10) have the middle (5,5) and the angles -135, 135, -45
    // and 45 degrees, which gives the order (0,0), (10,0), (10,10), (0,10).
    std::stable_sort(points.begin(), points.end(), [mx, my](const KelFEPoint& a, const KelFEPoint& b) {
        return std::atan2(a.y - my, a.x - mx) < std::atan2(b.y - my, b.x - mx);
    });
    for (const KelFEPoint& p : points)
        *outline << QPoint(p.x, p.y);
    return true;
}

// Chooses among three moves: a drag on the main view with a sub view linked puts that sub view at
// pos; another drag on the main view turns the whole picture; a drag on a sub view turns that
// view. The turns take one step per call, whatever the length of delta.
int VideoActionCtrl::FisheyeDrag(int region, int view, const QPoint& pos, const QPoint& delta)
{
    if (!fisheye || !player)
        return -9;
    DewarpControl control;
    control.view = -1;
    const int install = fisheye->GetInstallMode();
    if (region == 1 && pos != QPoint(0, 0) && view > 1) {
        // View ids start at 2 for sub views and the dewarper's indexes at 0: view 3 is index 1.
        control.view = view - 2;
        control.moveFlag = 1;
        control.pointX = short(pos.x());
        control.pointY = short(pos.y());
    } else if (region <= 1) {
        int angle = 0;
        fisheye->GetGroundParam(&angle);
        angle -= Sign(delta.x());
        // From 0, a drag to the right gives -1, which becomes 359.
        if (angle < 0)
            angle += 360;
        fisheye->SetGroundAngle(angle);
        control.groundOrWall = angle;
    } else {
        KelFENormalParam param;
        fisheye->GetNormalParam(region - 2, &param);
        control.view = region - 2;
        // The longer axis decides and a tie counts as horizontal; horizontal drags change z and
        // vertical ones y.
        const bool horizontal = qAbs(delta.x()) >= qAbs(delta.y());
        control.zFlag = horizontal ? 1 : 0;
        const float base = horizontal ? param.z : param.y;
        const int s = Sign(horizontal ? delta.x() : delta.y());
        if (install == 2) {
            // Installation 2 works in radians, so one step is a degree converted, and it goes with
            // the drag rather than against it.
            control.wallAngle = base + s * 3.1415925f / 180.0f;
        } else {
            // Whole degrees: horizontally 0 minus 1 wraps to 359, while vertically the value stops
            // at 0.
            int value = int(base - s);
            if (horizontal && value < 0)
                value += 360;
            if (!horizontal && value < 0)
                value = 0;
            control.angle = value;
        }
    }
    return MediaHelper::ApplyDewarpControl(fisheye, control);
}

int VideoActionCtrl::FisheyeZoom(int region, int step)
{
    if (!fisheye || !player)
        return -9;
    // Only sub views zoom here. A caller that has no linked view passes 0 and gets -10.
    if (region < 2)
        return -10;
    return fisheye->ZoomNormalView(step, region - 2);
}
