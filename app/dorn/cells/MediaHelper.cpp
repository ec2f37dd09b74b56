/*
 * Drives the player, download, record and dewarp libraries from filled-in request structures.
 * Local targets are written as filew or filer addresses with escaped names, and device streams as
 * the addresses of their device. The two Run methods block the calling thread while they poll a
 * download; the player calls start playback and return. For fisheye pictures, CreateDewarper sets
 * up the views, GetFisheyeSnapSizes picks the sizes for a mode, and SnapFisheyePicture joins the
 * views into one picture with them.
 */
#include "MediaHelper.h"

#include <KelBase/CKelUrl.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelDownload.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <KelFishEye/CKelFishEyeDewarper.h>
#include <KelRecord/KelRecord.h>
#include <Platform/Platform.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

namespace {

// A folder or file name as an address value.
QByteArray Escaped(const QString& text)
{
    return KelLocalTarget::Escape(text.toUtf8());
}

// A device or channel name as one folder level.
QString FolderLevel(QString name)
{
    VMSUtility::ReplaceSpecialCharacters(name);
    // A name of dots alone, such as "..", would step out of the folder it is meant to name, so it
    // becomes "_". An empty name stays empty, and BuildUri then leaves that level out.
    if (!name.isEmpty() && name.count(QLatin1Char('.')) == name.size())
        name = QStringLiteral("_");
    return name;
}

// Puts the current video options on a player. OpenLiveStream calls it once the stream has started;
// the results of these calls are not passed on.
void ApplyOptions(KEL_PLAYER player)
{
    const MediaHelper::VideoOptions o = MediaHelper::GetVideoOptions();
    KelPlayerEnableHWDecoder(player, o.hwDecoder);
    int mode;
    float ratio;
    MediaHelper::DisplayScaleOf(o.displayScale, &mode, &ratio);
    KelPlayerSetDisplayScale(player, mode, ratio);
    KelPlayerEnableShowSmart(player, o.showSmart);
    KelPlayerSetPlayMode(player, o.playMode, o.playDelayMs);
}

} // namespace

// Builds the address in steps: picture or recording, format, merge flag, folder. out is written
// only on success, so a refused format leaves it as it was. With base folder D:/x, type 1, device
// Gate and channel Door, a download that is not a cut goes to D:/x/Download/Gate/Door.
int DownloadTarget::BuildUri(CKelString& out) const
{
    QByteArray uri("filew://local/");
    uri += type == 3 ? "type=pic" : "type=rec";
    static const char* const formats[] = {"&format=dav", "&format=avi", "&format=mp4", "&format=jpg"};
    if (format < 1 || format > 4)
        return -4;
    // Formats count from 1: format 3 takes index 2, mp4.
    uri += formats[format - 1];
    QString folder = baseFolder;
    // Kind 2 is tested before the type, so a cut goes to the Cut folder without device or channel
    // levels.
    if (kind == 2) {
        uri += "&merge=true";
        folder = baseFolder.isEmpty() ? Platform::LocalFolder(QStringLiteral("c:/Record/Cut")) : baseFolder + QStringLiteral("/Cut");
    } else if (type >= 0 && type <= 2) {
        folder = baseFolder.isEmpty() ? Platform::LocalFolder(QStringLiteral("c:/Record/Download")) : baseFolder + QStringLiteral("/Download");
        const QString dev = FolderLevel(deviceName), chn = FolderLevel(channelName);
        if (!dev.isEmpty())
            folder += QLatin1Char('/') + dev;
        if (!chn.isEmpty())
            folder += QLatin1Char('/') + chn;
    } else if (type == 3) {
        // Pictures are sorted by device only; the channel name is not used.
        folder = baseFolder.isEmpty() ? Platform::LocalFolder(QStringLiteral("c:/Picture/Download")) : baseFolder + QStringLiteral("/Download");
        const QString dev = FolderLevel(deviceName);
        if (!dev.isEmpty())
            folder += QLatin1Char('/') + dev;
    }
    // With no branch taken above and no base folder, the folder is empty and nothing is created.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    uri += "&pathname=" + Escaped(folder);
    out = uri;
    return 0;
}

// Polls until the picture is there, the download ends or the time is up. Past the check of desc
// the result is 0 even when no picture came, so callers must set *picture to null beforehand and
// test it afterwards. A picture handed out belongs to the caller, who has to release it.
int PictureDownloadRequest::Run(CPacket** picture) const
{
    if (!desc)
        return -4;
    CPacket* pic = nullptr;
    KEL_DOWNLOAD dl = nullptr;
    // The download is opened from this copy, which lives until after the close call below.
    CKelFileDesc copy(*desc);
    if (KelDownloadOpenPicture(&dl, &pic, &copy) != 0)
        return 0;
    KelDownloadSetKey(dl, key1.GetBuffer(), key2.GetBuffer(), key3.GetBuffer());
    if (KelDownloadStart(dl) == 0) {
        QElapsedTimer timer;
        timer.start();
        int status = 0, finished = 0, progress = 0;
        while (KelDownloadGetProgress(dl, &status, &finished, &progress) == 0 && finished == 0) {
            // Tested before the time limit, so a picture found complete on a late poll is still
            // delivered.
            if (status & 0x20) {
                if (pic && picture) {
                    *picture = pic;
                    // Clearing the local pointer keeps the Release at the end from dropping the
                    // reference just given away.
                    pic = nullptr;
                }
                break;
            }
            // The limit is checked once per poll: with 1000 ms and polls about 300 ms apart, the
            // loop gives up at the one near 1200 ms.
            if (timer.elapsed() > timeoutMs)
                break;
            QThread::msleep(300);
        }
    }
    KelDownloadStop(dl);
    KelDownloadClose(dl);
    if (pic)
        pic->Release();
    return 0;
}

// Returns 0 for a complete download and -2 for one that was cancelled or ran out of time. The code
// of a failed library call or a non-zero end code is returned as it came.
int FileDownloadRequest::Run() const
{
    if (!list)
        return -4;
    QByteArray local;
    if (int rc = MediaHelper::ToLocal8Bit(target, 256, &local))
        return rc;
    KEL_DOWNLOAD dl = nullptr;
    int rc = KelDownloadOpenFile(&dl, local.constData(), list);
    if (rc == 0) {
        KelDownloadSetKey(dl, key1.GetBuffer(), key2.GetBuffer(), key3.GetBuffer());
        rc = KelDownloadStart(dl);
    }
    if (rc == 0) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            int status = 0, endCode = 0, progress = 0;
            rc = KelDownloadGetProgress(dl, &status, &endCode, &progress);
            if (rc != 0)
                break;
            // Comes before the test of the status bit, so a download that reports both returns its
            // end code.
            if (endCode != 0) {
                rc = endCode;
                break;
            }
            if (status & 0x20)
                break;
            // cancel may be null, and a limit of 0 or less means no limit.
            if ((cancel && cancel->load()) || (timeLimitMs > 0 && timer.elapsed() > timeLimitMs)) {
                rc = -2;
                break;
            }
            // msleep takes an unsigned value: a negative pollMs would become a huge wait, and 0
            // would poll without rest.
            QThread::msleep(qMax(1, pollMs));
        }
    }
    // Also reached after a failed open or start, so the handle is tested and not the result.
    if (dl) {
        KelDownloadStop(dl);
        KelDownloadClose(dl);
    }
    return rc;
}

namespace MediaHelper {

// Each step runs only if the one before returned 0, and the first failure is returned. Nothing is
// undone here: a task or player already created stays in the caller's variables for it to delete,
// as OpenLocalFile does. task and player must not be null.
int StartListPlayer(KEL_TASK* task, KEL_PLAYER* player, void* window, CKelFileDescList* list, const char* key)
{
    int rc = KelPlayerTaskCreate(task, 1);
    if (rc == 0)
        rc = KelPlayerCreate(player, window, *task);
    if (rc == 0)
        rc = KelPlayerOpenFile(*player, list);
    if (rc == 0) {
        KelPlayerEnableHWDecoder(*player, GetVideoOptions().hwDecoder);
        // The key goes in after the open and before the start; with a null key the call is left
        // out.
        if (key)
            KelPlayerSetKey(*player, key, key, key);
        rc = KelPlayerStart(*player);
    }
    return rc;
}

// Opens and starts a live player. After a failed attach, open or start the player is deleted and
// *player is null, so the caller has nothing to clean up. The callback is used only if both
// context and function are given.
int OpenLiveStream(KEL_PLAYER* player, void* window, const LiveOpenSpec& spec)
{
    if (!player)
        return -4;
    if (spec.url.IsEmpty())
        return -9;
    int rc = KelPlayerCreate(player, window, nullptr);
    if (rc)
        return rc;
    if (spec.context && spec.function) {
        rc = KelPlayerAttachStream(*player, spec.context, spec.function);
        if (rc) {
            KelPlayerDelete(*player);
            *player = nullptr;
            return rc;
        }
    }
    rc = KelPlayerOpen(*player, spec.url.GetBuffer(), 0);
    if (rc == 0) {
        KelPlayerEnableHWDecoder(*player, GetVideoOptions().hwDecoder);
        KelPlayerSetKey(*player, spec.key1.GetBuffer(), spec.key2.GetBuffer(), spec.key3.GetBuffer());
        rc = KelPlayerStart(*player);
    }
    if (rc) {
        // The callback is detached while the player still exists; after the delete there is no
        // player left to detach it from.
        if (spec.context && spec.function)
            KelPlayerDetachStream(*player, spec.context, spec.function);
        KelPlayerDelete(*player);
        *player = nullptr;
        return rc;
    }
    ApplyOptions(*player);
    return 0;
}

// Derives the smart stream's address from a device address. Host, port and the idc value are kept
// and the rest is dropped, so port 4000 with idc=3 ends in :4000/mode=smart&idc=3. User and
// password leave in their own fields, not in the address. spec is changed only on success.
int BuildSmartStreamUrl(const char* deviceUrl, SmartStreamSpec* spec)
{
    if (!spec)
        return -4;
    const CKelUrl url(deviceUrl ? deviceUrl : "");
    if (url.GetURLFull().IsEmpty())
        return -1;
    if (QByteArray(url.GetProtocol().GetBuffer()) != "vesk")
        return -10;
    const QByteArray text(deviceUrl);
    unsigned idc = 1;
    const int at = text.indexOf("idc=");
    // No idc at all keeps the default of 1; an idc without a number after it is refused.
    if (at >= 0) {
        if (sscanf(text.constData() + at, "idc=%u", &idc) != 1)
            return -4;
    }
    CKelString s;
    s.Format("vesk://%s:%d/mode=smart&idc=%d", url.GetHost().GetBuffer(), url.GetPort(), int(idc));
    if (text.contains("127.0.0.1"))
        s.Append("&ap=2");
    spec->url = s;
    spec->user = url.GetUser();
    spec->password = url.GetPassword();
    return 0;
}

// Starts recording a live stream into a local folder. *download is cleared before the other checks
// and again when a later step fails, so after a failure it is null.
int StartLocalRecord(KEL_DOWNLOAD* download, const LocalRecordSpec& spec)
{
    if (!download)
        return -4;
    *download = nullptr;
    static const char* const formats[] = {"&format=dav", "&format=avi", "&format=mp4"};
    if (spec.format < 1 || spec.format > 3 || spec.folder.isEmpty() || spec.fileName.isEmpty())
        return -4;
    QByteArray t("filew://local/type=rec");
    t += formats[spec.format - 1];
    t += "&time=" + QByteArray::number(spec.segmentSeconds);
    t += "&pathname=" + Escaped(spec.folder);
    t += "&filename=" + Escaped(spec.fileName);
    QByteArray local;
    if (int rc = ToLocal8Bit(QString::fromUtf8(t), 256, &local))
        return rc;
    int rc = KelDownloadOpenLive(download, local.constData(), spec.url.GetBuffer());
    if (rc) {
        *download = nullptr;
        return rc;
    }
    if (spec.context && spec.function)
        rc = KelDownloadAttachStream(*download, spec.context, spec.function);
    if (rc == 0) {
        KelDownloadSetKey(*download, spec.key1.GetBuffer(), spec.key2.GetBuffer(), spec.key3.GetBuffer());
        rc = KelDownloadStart(*download);
    }
    // Serves a failed attach as well as a failed start: in both cases the download is already open
    // and has to be closed.
    if (rc) {
        KelDownloadClose(*download);
        *download = nullptr;
    }
    return rc;
}

// Folder and file name reach the player through the target address. The name it reports back is
// copied only on success, and savedName may be null.
int SaveSnapshot(KEL_PLAYER player, const SnapshotSpec& spec, CKelString* savedName)
{
    if (!player || spec.folder.isEmpty() || spec.fileName.isEmpty())
        return -4;
    QByteArray t("filew://local/type=pic");
    t += spec.format == 0 ? "&format=jpg" : "&format=bmp";
    t += "&pathname=" + Escaped(spec.folder);
    t += "&filename=" + Escaped(spec.fileName);
    QByteArray local;
    if (int rc = ToLocal8Bit(QString::fromUtf8(t), 512, &local))
        return rc;
    CKelString out;
    const int rc = KelPlayerSnapshot(player, 0, local.constData(), out, spec.format == 1 ? 35 : 3);
    if (rc == 0 && savedName)
        *savedName = out;
    return rc;
}

bool IsPlayableFile(const QString& suffix)
{
    // The suffix is expected without its dot, in upper or lower case: MP4 passes, .mp4 does not.
    const QString s = suffix.toLower();
    return s == QLatin1String("mp4") || s == QLatin1String("dav") || s == QLatin1String("avi") || s == QLatin1String("kelfs");
}

// Turns D:\clips\A.MP4 into an address with format=mp4 and the escaped name D:/clips/A.MP4: the
// suffix is lowered for the format while the name keeps its case. *uri is written only on success.
int LocalFileUri(const QString& path, CKelString* uri)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!IsPlayableFile(suffix))
        return -10;
    QString file = path;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The two-argument arg fills both markers in one pass, so a percent sign with a digit inside
    // the escaped name is not taken for a marker.
    const QString text = QStringLiteral("filer://local/type=rec&format=%1&filename=%2")
                             .arg(suffix, QString::fromUtf8(Escaped(file)));
    QByteArray local;
    if (int rc = ToLocal8Bit(text, 256, &local))
        return rc;
    *uri = local;
    return 0;
}

// *player and *task must be null on entry: if the task cannot be created, *player is not written,
// and the cleanup below tests it. When a start, seek or mode call fails, both end up null.
int OpenLocalFile(KEL_PLAYER* player, KEL_TASK* task, void* window, const QString& path)
{
    if (!player || !task)
        return -4;
    CKelFileDescList list(true);
    CKelString uri;
    const int urc = LocalFileUri(path, &uri);
    // Only -4 returns at once. After another failure no entry is added here, and the calls below
    // decide the result.
    if (urc == -4)
        return urc;
    if (urc == 0) {
        auto* d = new CKelFileDesc;
        d->SetUri(uri);
        list.Add(d);
    }
    KelRecordGetFileDesc(&list);
    int rc = StartListPlayer(task, player, window, &list, nullptr);
    if (rc == 0)
        rc = KelPlayerSeekFile(*player, list.GetHead());
    if (rc == 0)
        rc = KelPlayerSetPlayBackMode(*player, 1);
    if (rc) {
        // The player goes before the task it was created on.
        if (*player) {
            KelPlayerStop(*player);
            KelPlayerDelete(*player);
        }
        if (*task)
            KelPlayerTaskDelete(*task);
        *player = nullptr;
        *task = nullptr;
    }
    return rc;
}

// Builds the address of a recorded file on a device. Five asterisks in the device address stand in
// for the password and are replaced before CKelUrl parses the text. Null arguments count as empty.
CKelString RecordFileUri(const char* deviceUrl, const char* user, const char* password, const char* fileName)
{
    QByteArray text(deviceUrl ? deviceUrl : "");
    text.replace("*****", password ? password : "");
    CKelUrl url(text.constData());
    url.SetUser(user ? user : "", password ? password : "");
    CKelString out;
    out.Format("%s/mode=file&type=rec&filename=%s", url.GetURLFull().GetBuffer(), fileName ? fileName : "");
    return out;
}

// Puts the login in front of the cloud id of each entry: x/cloudid=7 becomes
// x/authen=u&p/cloudid=7. A login already standing before the cloud id is replaced along with
// everything up to it, so a second call does not add another. Entries without a cloud id, or with
// the login behind it, stay as they are.
int AddCloudAuthen(CKelFileDescList* list, const char* user, const char* password)
{
    if (!list)
        return -4;
    const QByteArray part = QByteArray("/authen=") + (user ? user : "") + "&" + (password ? password : "");
    for (int i = 0; i < list->GetCount(); ++i) {
        CKelFileDesc* d = list->GetAt(i);
        QByteArray uri = d->GetUri().ToByteArray();
        const int cloud = uri.indexOf("/cloudid=");
        if (cloud < 0)
            continue;
        const int authen = uri.indexOf("/authen=");
        if (authen < 0)
            uri.insert(cloud, part);
        else if (authen < cloud)
            uri.replace(authen, cloud - authen, part);
        else
            continue;
        d->SetUri(CKelString(uri));
    }
    return 0;
}

int PlayerDetachStream(KEL_PLAYER player, void* context, KelCallbackFn fn) { return KelPlayerDetachStream(player, context, fn); }
int PlayerPause(KEL_PLAYER player) { return KelPlayerPause(player); }
int PlayerResume(KEL_PLAYER player) { return KelPlayerResume(player); }
int PlayerStep(KEL_PLAYER player) { return KelPlayerStep(player); }
int PlayerSetSpeed(KEL_PLAYER player, int speed) { return KelPlayerSetSpeed(player, speed); }
int PlayerSeekFile(KEL_PLAYER player, const CKelFileDesc* desc) { return KelPlayerSeekFile(player, desc); }
int PlayerSetPlayBackMode(KEL_PLAYER player, int mode) { return KelPlayerSetPlayBackMode(player, mode); }
int PlayerSetDisplayScale(KEL_PLAYER player, int mode, float ratio) { return KelPlayerSetDisplayScale(player, mode, ratio); }
int PlayerGetBitrate(KEL_PLAYER player, int64_t* bps) { return KelPlayerGetBitrate(player, bps); }
int PlayerSwitchStream(KEL_PLAYER player, int stream) { return KelPlayerSwitchStream(player, stream); }
int PlayerListenOn(KEL_PLAYER player)
{
    // The sound goes to the output the video options name.
    VMSUtility::SetAudioOutput();
    return KelPlayerListen(player, 1);
}
int PlayerListenOff(KEL_PLAYER player) { return KelPlayerListen(player, 0); }
int PlayerRefresh(KEL_PLAYER player, void* window) { return KelPlayerRefresh(player, window, 0); }
int PlayerEnableShowSmart(KEL_PLAYER player, bool show) { return KelPlayerEnableShowSmart(player, show); }

// If the state cannot be read, its code is returned and the time is not asked for.
int PlayerGetPosition(KEL_PLAYER player, unsigned* state, CKelTime* time)
{
    const int rc = KelPlayerGetState(player, state);
    return rc ? rc : KelPlayerGetPlaybackTime(player, time);
}

// The seek is made only on a player that has started.
int PlayerStartAt(KEL_PLAYER player, const CKelTime& time)
{
    const int rc = KelPlayerStart(player);
    return rc ? rc : KelPlayerSeekTime(player, &time);
}

int PlayerShowPicture(KEL_PLAYER player, void* window, bool show)
{
    KelPlayerShowPause(player, window, true);
    KelPlayerShow(player, show);
    KelPlayerShowPause(player, window, false);
    return 0;
}

int PlayerOpenDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper)
{
    return dewarper ? KelPlayerOpenFishEyeDewarp(player, dewarper) : -1;
}

int PlayerCloseDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper)
{
    return dewarper ? KelPlayerCloseFishEyeDewarp(player, dewarper) : -1;
}

int PlayerAbort(KEL_PLAYER player) { return KelPlayerAbort(player); }

// The results of stop and delete are not reported, and the handle is null afterwards.
// DownloadClose differs: there a failed stop keeps the handle.
int PlayerClose(KEL_PLAYER* player)
{
    if (!player)
        return -4;
    KelPlayerStop(*player);
    KelPlayerDelete(*player);
    *player = nullptr;
    return 0;
}

int PlayTaskCreate(KEL_TASK* task, int windows) { return KelPlayerTaskCreate(task, windows); }
int PlayTaskPause(KEL_TASK task) { return KelPlayerTaskPause(task); }
int PlayTaskResume(KEL_TASK task) { return KelPlayerTaskResume(task); }
int PlayTaskSync(KEL_TASK task, const CKelTime* time, bool on) { return KelPlayerTaskSync(task, time, on); }
int PlayTaskSetSpeed(KEL_TASK task, int speed) { return KelPlayerTaskSetSpeed(task, speed); }
int PlayTaskSetPlayBackMode(KEL_TASK task, int mode) { return KelPlayerTaskSetPlayBackMode(task, mode); }
int PlayTaskGetSpeed(KEL_TASK* task) { return KelPlayerTaskGetSpeed(task ? *task : nullptr); }

// The handle is cleared even when the delete fails; the code returned is the only trace of that.
int PlayTaskClose(KEL_TASK* task)
{
    if (!task)
        return -4;
    const int rc = KelPlayerTaskDelete(*task);
    *task = nullptr;
    return rc;
}

int DownloadClose(KEL_DOWNLOAD* download, void* context, KelCallbackFn fn)
{
    if (!download || !*download)
        return -4;
    int rc = KelDownloadStop(*download);
    // Handle and callback are still in place here, so the caller can try again.
    if (rc)
        return rc;
    if (context && fn)
        KelDownloadDetachStream(*download, context, fn);
    rc = KelDownloadClose(*download);
    *download = nullptr;
    return rc;
}

// Replaces the dewarper: the one in *dewarper is deleted first, so the variable must hold null or
// an object made with new.
int CreateDewarper(CKelFishEyeDewarper** dewarper, const DewarpSetup& s)
{
    if (!dewarper)
        return -4;
    delete *dewarper;
    *dewarper = new CKelFishEyeDewarper(s.installMode, s.param1, s.viewType, s.param2, s.param3, s.param4, s.lastValue);
    CKelFishEyeDewarper::SetThreadNum(s.threads);
    CKelFishEyeDewarper* d = *dewarper;
    d->SetSubViewNum(s.subViewCount);
    d->SetMainViewHwnd(s.mainWindow);
    // All eight window slots are written whatever subViewCount says, so unused slots need a
    // defined value too.
    for (int i = 0; i < 8; ++i)
        d->SetSubViewHwnd(s.subWindows[i], i);
    d->SetMainViewType(s.viewType, false);
    d->SetLineMask(255);
    // Comes last, since the arrangement reads the view count and the main view type set above.
    ArrangeDewarpViews(d);
    return 0;
}

// Works on the existing object, so the install mode and the param values given to its constructor
// stay as they were; changing those takes CreateDewarper.
int UpdateDewarper(CKelFishEyeDewarper** dewarper, const DewarpSetup& s)
{
    if (!dewarper || !*dewarper)
        return -1;
    CKelFishEyeDewarper* d = *dewarper;
    CKelFishEyeDewarper::SetThreadNum(s.threads);
    d->SetSubViewNum(s.subViewCount);
    d->SetMainViewHwnd(s.mainWindow);
    for (int i = 0; i < 8; ++i)
        d->SetSubViewHwnd(s.subWindows[i], i);
    d->SetMainViewType(s.viewType, false);
    return ArrangeDewarpViews(d);
}

int DeleteDewarper(CKelFishEyeDewarper** dewarper)
{
    if (!dewarper || !*dewarper)
        return -1;
    delete *dewarper;
    *dewarper = nullptr;
    return 0;
}

// Gives the sub views their starting directions. The view count includes the main view, hence k =
// n - 1. Combinations without a branch are left alone and still return 0.
int ArrangeDewarpViews(CKelFishEyeDewarper* d)
{
    if (!d)
        return -1;
    const int n = d->GetAllViewNum(), k = n - 1;
    const int type = d->GetMainViewType(), install = d->GetInstallMode();
    if (type == 0 && k > 0) {
        for (int i = 0; i < k; ++i) {
            d->SetNormalY(80, i);
            // Spreads the sub views round the circle: four stand at 0, 90, 180 and 270. The
            // division is whole, so seven views step by 51.
            d->SetNormalZ(i * (360 / k), i);
        }
    } else if (type == 1 && (install == 0 || install == 1) && n != 1 && k > 0) {
        for (int i = 0; i < k; ++i) {
            d->SetNormalY(i < 2 ? 90 : 40, i);
            d->SetNormalZ(i * (360 / k), i);
        }
    } else if (type == 1 && install == 2) {
        d->ResetMainView();
        int w = 0, h = 0;
        d->GetWallParam(&w, &h);
        std::vector<std::pair<int, int>> pts;
        // The views stand at even fractions of the wall: on 400 x 300, a count of 4 gives (100,
        // 150), (200, 150) and (300, 150), one point for each sub view.
        if (n == 4)
            pts = {{w / 4, h / 2}, {2 * w / 4, h / 2}, {3 * w / 4, h / 2}};
        else if (n == 5)
            pts = {{w / 3, h / 3}, {2 * w / 3, h / 3}, {w / 3, 2 * h / 3}, {2 * w / 3, 2 * h / 3}};
        else if (n == 9) {
            // A grid of three by three without its centre (2a, 2b), which leaves eight points for
            // eight sub views.
            const int a = w / 4, b = h / 4;
            pts = {{a, b}, {2 * a, b}, {3 * a, b}, {a, 2 * b}, {3 * a, 2 * b}, {a, 3 * b}, {2 * a, 3 * b}, {3 * a, 3 * b}};
        }
        // For other counts pts is empty and no view is moved.
        for (size_t i = 0; i < pts.size(); ++i) {
            KelFEPoint p;
            p.x = short(pts[i].first);
            p.y = short(pts[i].second);
            d->MoveNormalView(p, int(i));
        }
    }
    return 0;
}

// Routes one control step by install mode and then by view: a negative view means the main view,
// other values number the sub views. With a dewarper it returns 0 even where no branch applies.
int ApplyDewarpControl(CKelFishEyeDewarper* d, const DewarpControl& c)
{
    if (!d)
        return -1;
    KelFEPoint p;
    p.x = c.pointX;
    p.y = c.pointY;
    if (d->GetInstallMode() == 2) {
        if (c.view < 0)
            d->SetWallStarty(c.groundOrWall);
        else if (c.moveFlag)
            d->MoveNormalView(p, c.view);
        else {
            KelFENormalParam n;
            // SetNormalView takes the whole parameter set, so the present values are read first
            // and one angle is changed.
            d->GetNormalParam(c.view, &n);
            if (c.zFlag)
                n.z = c.wallAngle;
            else
                n.y = c.wallAngle;
            d->SetNormalView(c.view, n);
        }
        return 0;
    }
    if (c.view < 0) {
        const int type = d->GetMainViewType();
        // For other main view types the angle is ignored.
        if (type == 1 || type == 2)
            d->SetGroundAngle(c.groundOrWall);
    } else if (c.moveFlag)
        d->MoveNormalView(p, c.view);
    else if (c.zFlag)
        d->SetNormalZ(c.angle, c.view);
    else
        d->SetNormalY(c.angle, c.view);
    return 0;
}

int DewarperZoomView(CKelFishEyeDewarper* dewarper, int zoom, int view)
{
    return dewarper ? dewarper->ZoomNormalView(zoom, view) : -4;
}

// Works from a whole picture of 1488 x 864 for stream kind 1 and 832 x 480 otherwise. Format and
// path are carried over, and an unknown mode leaves the sizes as they were.
int GetFisheyeSnapSizes(int streamKind, int mode, FisheyeSnapSizes* s)
{
    if (!s)
        return -4;
    const bool main = streamKind == 1;
    const int W = main ? 1488 : 832, H = main ? 864 : 480;
    const int x = int(H * 0.71428573);
    // Takes half the height, less one where needed to make its difference to half the width even,
    // so that two equal borders fill it. For 554 x 320 that is 159: 277 - 159 = 118, or 59 on each
    // side.
    auto dOf = [](int w, int h) { return h / 2 - ((w / 2 - h / 2) % 2); };
    switch (mode) {
    // The two heights add up to the whole: for 864, x is 617 and the rest 247.
    case 17: case 49:
        *s = FisheyeSnapSizes{W, H - x, W, x, W, H, s->format, s->path};
        return 0;
    case 18: case 33: case 50:
        s->mainWidth = W;
        s->mainHeight = H;
        s->picWidth = W;
        s->picHeight = H;
        return 0;
    case 19: case 35: case 51: {
        const int d = dOf(W, H);
        *s = FisheyeSnapSizes{W / 2, d, W / 2, d, W, H, s->format, s->path};
        return 0;
    }
    case 20: case 36: case 52: {
        // For W = 1488, q is 535 and g is 534: a square of 534 beside sub views of 476 x 267, two
        // of which stack to 534 again.
        const int q = int(W / 2.7777777), g = 2 * (q / 2);
        *s = FisheyeSnapSizes{g, g, (W - q) / 2, q / 2, W, g, s->format, s->path};
        return 0;
    }
    // Three sub views fill one row: 3 x 496 = 1488, and 3 x 277 = 831, hence 831 and not 832 for
    // the smaller picture.
    case 22: case 54:
        *s = FisheyeSnapSizes{main ? 1488 : 831, H - x, main ? 496 : 277, x / 2, W, H, s->format, s->path};
        return 0;
    case 24: case 40: case 56: {
        // Each view takes about a third of the picture both ways: 3 x 496 = 1488 and 3 x 288 =
        // 864.
        const int d = dOf(main ? 992 : 554, main ? 576 : 320);
        const int w = main ? 496 : 277;
        *s = FisheyeSnapSizes{w, d, w, d, W, H, s->format, s->path};
        return 0;
    }
    default:
        return -10;
    }
}

// Sizes the views, joins them in groups, joins the groups and saves the result. View 0 is the main
// view. Every way out after SnapStart passes SnapStop, and a failed save or an unknown view count
// returns -1.
int SnapFisheyePicture(CKelFishEyeDewarper* d, const FisheyeSnapSizes& s)
{
    if (!d)
        return -4;
    const int n = d->GetAllViewNum();
    d->SnapStart();
    if (d->GetMainViewType() != 0 || s.mainWidth == s.mainHeight)
        d->SnapResize(0, s.mainWidth, s.mainHeight);
    else {
        // A main view of type 0 is scaled to a square and widened with borders, so it is not
        // stretched: 744 x 432 becomes 432 x 432 with 156 on each side.
        d->SnapResize(0, s.mainHeight, s.mainHeight);
        d->SnapAddBlackBorder(0, (s.mainWidth - s.mainHeight) / 2);
    }
    for (int i = 1; i < n; ++i)
        d->SnapResize(i, s.subWidth, s.subHeight);
    std::vector<std::vector<int>> groups;
    bool insideAcross = true;
    // Each inner list is joined first, then the results are joined in the other direction. With
    // insideAcross the lists are rows, top to bottom; for 5 they are columns, left to right, with
    // the main view first. For 7 the main view is the bottom row, for 9 the centre.
    switch (n) {
    case 1: groups = {{0}}; break;
    case 2: groups = {{0}, {1}}; break;
    case 4: groups = {{0, 1}, {2, 3}}; break;
    case 5: groups = {{0}, {1, 3}, {2, 4}}; insideAcross = false; break;
    case 7: groups = {{1, 2, 3}, {4, 5, 6}, {0}}; break;
    case 9: groups = {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}}; break;
    default:
        d->SnapStop();
        return -1;
    }
    std::vector<int> joined;
    for (const auto& g : groups)
        joined.push_back(g.size() == 1 ? g[0] : (insideAcross ? d->SnapHorconcat(g) : d->SnapVerconcat(g)));
    // With a single view there is nothing to join, and view 0 is itself the whole picture.
    const int whole = joined.size() == 1 ? joined[0] : (insideAcross ? d->SnapVerconcat(joined) : d->SnapHorconcat(joined));
    // Evens out rounding in the parts: 534 + 2 x 476 gives 1486, which is brought to 1488 here.
    d->SnapResize(whole, s.picWidth, s.picHeight);
    QByteArray path;
    ToLocal8Bit(s.path, 512, &path);
    const int rc = d->SavePic(path.constData(), whole, s.format);
    d->SnapStop();
    return rc == 0 ? 0 : -1;
}

} // namespace MediaHelper
