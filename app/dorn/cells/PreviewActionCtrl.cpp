#include "PreviewActionCtrl.h"
#include "PtzCommandQueue.h"
#include "CellDataAccess.h"

#include "AsyncTaskManager.h"
#include "AudioTalkState.h"
#include "MediaHelper.h"
#include "RecordSearchRequest.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelGuard.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelCore.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/Applicatioin.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>

#include "core/CVMSApplication.h"

#include <QCoreApplication>
#include <QThread>

#include <QDateTime>
#include <QFileDialog>
#include <QMutexLocker>

namespace {

using CellData::Server;
using CellData::DeviceUrl;

constexpr qint64 kMinRecordFree = qint64(2) * 1024 * 1024 * 1024;

QString KeyOf(const IVMSDataDEV* dev)
{
    const QString key = dev->GetAccessKey();
    return key.isEmpty() ? MediaHelper::DefaultDeviceKey() : key;
}

// What opens a device connection: its access key twice, or else its account.
void DeviceSecrets(const IVMSDataDEV* dev, CKelString* a, CKelString* b)
{
    if (!dev->GetAccessKey().isEmpty()) {
        *a = CKelString(dev->GetAccessKey());
        *b = *a;
    } else {
        *a = CKelString(dev->GetUser());
        *b = CKelString(dev->GetPwd());
    }
}

// The account a stream address carries: the device's own, or, for a device without an account
// of its own (one taken from a cloud account, reached through the relay with the account's
// login), the session key that login got, which the device takes in place of an account.
void StreamAccount(const IVMSDataDEV* dev, QByteArray* user, QByteArray* password)
{
    if (dev->GetUser().isEmpty() && !dev->GetAccessKey().isEmpty()) {
        *user = dev->GetAccessKey().toUtf8();
        *password = *user;
    } else {
        *user = dev->GetUser().toUtf8();
        *password = dev->GetPwd().toUtf8();
    }
}

// The address of the recording server that records a channel (the first plan of the channel),
// empty when none does or its service does not answer.
QString InstantRecorderUrl(unsigned channelId)
{
    auto plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornQueryDataByObj(Server(), VMSType::RecordChannel, plans.Get(), VMSType::Channel, channelId, false);
    const auto* plan = plans->GetCount() > 0 ? VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(0)) : nullptr;
    CKelString url;
    if (!plan || DornRECGetDeviceURL(Server(), plan->GetRecID(), url) != 0)
        return QString();
    return url.ToQString();
}

// Index of a stream type in a channel's address list: 0 and 1 the main stream, 2 sub, 3 third.
int StreamUrlIndex(int stream)
{
    return stream <= 1 ? 0 : stream - 1;
}

} // namespace

PreviewActionCtrl::PreviewActionCtrl(VideoChannelRef* ref, QObject* parent) : VideoActionCtrl(ref, parent)
{
    qRegisterMetaType<RecordTimePeriods>("RecordTimePeriods");
    qRegisterMetaType<CKelTime>("CKelTime");
}

PreviewActionCtrl::~PreviewActionCtrl()
{
    CancelAndWaitTasks();
    // Nobody listens any more: close without telling.
    blockSignals(true);
    Close();
}

void PreviewActionCtrl::RunTask(const QString& name, std::function<QVariant()> work,
                                std::function<void(const QVariant&)> onSuccess, std::function<void(const QString&)> onError)
{
    {
        QMutexLocker guard(&tasksMutex);
        if (dying)
            return;
        if (!tasks.contains(name))
            tasks.append(name);
    }
    AsyncTaskManager::Instance()->Run(name, std::move(work), std::move(onSuccess), std::move(onError), this);
}

void PreviewActionCtrl::CancelAndWaitTasks()
{
    // A task may start another (the open starts the ability query): repeat until none is left.
    for (;;) {
        QStringList names;
        {
            QMutexLocker guard(&tasksMutex);
            dying = true;
            names.swap(tasks);
        }
        if (names.isEmpty())
            break;
        AsyncTaskManager::Instance()->CancelList(names);
        AsyncTaskManager::Instance()->WaitList(names);
    }
}

void PreviewActionCtrl::EndPlayerSoon()
{
    // Only a hint: while an open of the cell holds the lock, the stop settles it and then ends
    // the player as ever.
    if (!lock.TryEnter())
        return;
    if (player && !recordDownload && playState.talkChannel <= 0 && playState.talkDevice <= 0)
        MediaHelper::PlayerAbort(player);
    lock.Leave();
}

int PreviewActionCtrl::Stop()
{
    Reset();
    emit sigClearInMeta();
    return 0;
}

int PreviewActionCtrl::OpenLiveOn(void* window)
{
    {
        CKelGuard guard(lock);
        renderWindow = window;
    }
    return OpenLive();
}

int PreviewActionCtrl::OpenLive()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!dev || !chn)
        return -4;
    const int stream = playState.liveStream;
    CKelString url;
    const QString streamUrl = chn->GetStreamURL(StreamUrlIndex(stream));
    QByteArray user, password;
    StreamAccount(dev.Get(), &user, &password);
    if (!streamUrl.isEmpty() && !CKelUrl::BuildURL(url, streamUrl.toUtf8().constData(), user.constData(), password.constData()))
        return -4;
    if (url.IsEmpty())
        return -9;
    const CKelString key(KeyOf(dev.Get()));
    LiveOpenSpec spec;
    spec.url = url;
    spec.key1 = spec.key2 = spec.key3 = key;
    if (streamCallback) {
        spec.context = streamCallback;
        spec.function = &IKelCallback::OnSignal;
    }
    int rc = 0;
    {
        CKelGuard guard(lock);
        iotDevice = dev->IsIOTDev();
        if (player)
            return 0; // already open; a second open would leak the first player
        liveUrl = url;
        accessKey = key;
        rc = MediaHelper::OpenLiveStream(&player, renderWindow, spec);
        if (rc == 0) {
            playState.liveOpen = 1;
            // stream stays the requested one (0 automatic): the cell re-chooses by it.
            playState.streamKind = stream >= 2 ? stream : 1;
        } else {
            liveUrl = CKelString();
            accessKey = CKelString();
        }
    }
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 3, "PreviewActionCtrl", "open live %s: %d",
                    VMSDBG_MaskSecrets(url.ToQString()).toUtf8().constData(), rc);
    if (rc)
        return rc;
    QString name;
    {
        QMutexLocker guard(&tasksMutex);
        if (dying)
            return 0;
        name = AsyncTaskManager::Instance()->RunAnonymous([this] { return QVariant(QueryAbilities()); },
                                                          [this](const QVariant&) { emit sigActionCtrl(ActAbilities); }, {}, this);
        tasks.append(name);
    }
    return 0;
}

int PreviewActionCtrl::QueryAbilities()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!dev || !chn || !channelRef)
        return -4;
    LiveAbilityFlags flags;
    if (dev->GetProtocal().compare(QLatin1String("onvif"), Qt::CaseInsensitive) == 0) {
        abilities = flags;
        return 0;
    }
    const int ch = int(channelRef->chnIndex);
    flags.thirdStream = dev->IsThirdStreamSupported(ch);
    flags.talkChannel = dev->IsSupport(9);
    flags.talkDevice = dev->IsSupport(15);
    flags.warningLight = dev->IsWarningLightSupported(ch);
    flags.smartLight = dev->IsSupport(8);
    flags.whistle = dev->IsWhistleSupported(ch);
    flags.stitching = dev->IsSupport(16);
    const QByteArray url = CgiUrl(dev.Get());
    KEL_CGI cgi = nullptr;
    if (!url.isEmpty() && KelCGIConfigCreate(&cgi, url.constData()) == 0 && cgi) {
        if (flags.warningLight || flags.whistle) {
            KelCGILightWhistle reply;
            memset(&reply, 0, sizeof(reply));
            KelCGIConfigGetWarnningLightWhistle(cgi, ch, &reply);
            if (flags.warningLight) {
                flags.warningLight = reply.lightPresent != 0;
                playState.warningLight = reply.light;
            }
            if (flags.whistle) {
                flags.whistle = reply.whistlePresent != 0;
                playState.whistle = reply.whistle;
            }
        }
        if (flags.stitching) {
            int32_t config[4] = {0, 0, 0, 0};
            KelCGIConfigGetImageStitchingConfig(cgi, ch, config);
            flags.stitching = (config[0] & 0xFF) != 0;
        }
        KelCGIChannelAbility request;
        memset(&request, 0, sizeof(request));
        request.words[0] = uint32_t(ch);
        KelCGIConfigGetChannelAbility(cgi, &request);
        flags.alarmOut = request.words[5] == 1;
        // The same record tells 3D positioning: the live cell's box drag follows it.
        flags.ptz3D = request.words[7] == 1;
    }
    KelCGIConfigDelete(cgi);
    abilities = flags;
    return 0;
}

bool PreviewActionCtrl::HasLocation() const
{
    return channelRef && channelRef->devId != 0 && channelRef->chnIndex != 0;
}

QString PreviewActionCtrl::CgiBaseUrl(unsigned devId) const
{
    if (cgiUrlSource)
        return cgiUrlSource(devId);
    // The application's service walks its pages: only on their thread. Elsewhere the device
    // record gives the same URL (cloud devices only through their tunnel).
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        CKelString url;
        if (CVMSApplication* app = CVMSApplication::GetInstance())
            app->GetDeviceCgiUrl(devId, url);
        if (!url.IsEmpty())
            return url.ToQString();
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev || (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4))
        return QString();
    return dev->GetCgiUrl();
}

QByteArray PreviewActionCtrl::CgiUrl(const IVMSDataDEV* dev) const
{
    if (!dev || !channelRef)
        return QByteArray();
    return MediaHelper::CgiWithAccount(CgiBaseUrl(channelRef->devId), dev->GetUser(), dev->GetPwd());
}

int PreviewActionCtrl::QueryImageStitching(int& state)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    int config[4] = {0, 0, 0, 0};
    const int rc = MediaHelper::GetImageStitching(url.constData(), int(channelRef->chnIndex), config);
    if (rc == 0) {
        state = config[1];
        abilities.stitching = config[0] != 0;
    }
    return rc;
}

int PreviewActionCtrl::SetImageStitching(int value)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = dev && HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    return MediaHelper::SetImageStitching(url.constData(), int(channelRef->chnIndex), value);
}

int PreviewActionCtrl::QueryWarningLightWhistle()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    KelCGILightWhistle reply;
    const int rc = MediaHelper::GetWarningLightWhistle(url.constData(), int(channelRef->chnIndex), &reply);
    if (rc == 0) {
        playState.warningLight = reply.light;
        playState.whistle = reply.whistle;
        emit sigActionCtrl(ActWarningLight);
    }
    return rc;
}

int PreviewActionCtrl::ToggleLightOrWhistle(bool light)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    const int ch = int(channelRef->chnIndex);
    const int rc = light ? MediaHelper::SetWarningLight(url.constData(), ch) : MediaHelper::SetWhistle(url.constData(), ch);
    if (rc == 0) {
        int& state = light ? playState.warningLight : playState.whistle;
        state = state ? 0 : 1;
        emit sigActionCtrl(ActWarningLight);
    }
    return rc;
}

int PreviewActionCtrl::ToggleWarningLight() { return ToggleLightOrWhistle(true); }
int PreviewActionCtrl::ToggleWhistle() { return ToggleLightOrWhistle(false); }

int PreviewActionCtrl::SetAlarmOut(int output, int state)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    return MediaHelper::SetAlarmOut(url.constData(), int(channelRef->chnIndex), output, state);
}

int PreviewActionCtrl::SmartLight(bool cycle)
{
    if (!HasLocation())
        return -4;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!player || !dev)
        return -9;
    SmartLightRequest r;
    r.channelIndex = int(channelRef->chnIndex);
    r.deviceUrl = CKelString(DeviceUrl(dev.Get()));
    DeviceSecrets(dev.Get(), &r.key1, &r.key2);
    int mode = playState.smartLightMode;
    const int rc = cycle ? r.Cycle(mode) : r.Query(mode);
    if (rc == 0)
        playState.smartLightMode = mode;
    emit sigActionCtrl(ActSmartLight);
    return rc;
}

int PreviewActionCtrl::Ptz3DLocate(const QPoint& from, const QPoint& to, int value)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev || !channelRef)
        return -9;
    Ptz3DLocateRequest r;
    r.fromX = from.x();
    r.fromY = from.y();
    r.toX = to.x();
    r.toY = to.y();
    r.operation = value;
    r.channelIndex = int(channelRef->chnIndex);
    r.cgiUrl = CKelString(CgiBaseUrl(channelRef->devId));
    r.user = CKelString(dev->GetUser());
    r.password = CKelString(dev->GetPwd());
    return r.Send();
}

int PreviewActionCtrl::Close()
{
    if (playState.liveOpen > 0)
        return CloseLive();
    return CloseFilePlay();
}

int PreviewActionCtrl::Reset()
{
    Close();
    abilities = LiveAbilityFlags();
    playState = PreviewPlayState();
    switches = FeatureSwitches();
    {
        CKelGuard guard(lock);
        renderWindow = nullptr;
    }
    emit sigCloseWnd();
    return 0;
}

int PreviewActionCtrl::SwitchStream(int stream)
{
    CKelGuard guard(lock);
    if (!player)
        return -1;
    int rc = MediaHelper::PlayerSwitchStream(player, stream);
    // The engine rewrites only addresses of the device protocol; a channel that gives plain
    // stream addresses switches by opening the other address in the same window.
    if (rc == KelMediaError::NotSupported && playState.liveOpen > 0 && playState.instantType == 0)
        rc = ReopenLive(stream);
    if (rc == 0) {
        playState.liveStream = stream;
        // The stream it runs now, whichever way it switched.
        playState.streamKind = stream >= 2 ? stream : 1;
    }
    return 0;
}

int PreviewActionCtrl::ReopenLive(int stream)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!dev || !chn)
        return -4;
    const QString streamUrl = chn->GetStreamURL(StreamUrlIndex(stream));
    CKelString url;
    QByteArray user, password;
    StreamAccount(dev.Get(), &user, &password);
    if (streamUrl.isEmpty() || !CKelUrl::BuildURL(url, streamUrl.toUtf8().constData(), user.constData(), password.constData()) ||
        url.IsEmpty())
        return -4;
    if (QByteArray(url.GetBuffer()) == QByteArray(liveUrl.GetBuffer()))
        return 0;
    LiveOpenSpec spec;
    spec.url = url;
    spec.key1 = spec.key2 = spec.key3 = accessKey;
    if (streamCallback) {
        spec.context = streamCallback;
        spec.function = &IKelCallback::OnSignal;
    }
    KEL_PLAYER next = nullptr;
    const int rc = MediaHelper::OpenLiveStream(&next, renderWindow, spec);
    if (rc)
        return rc; // the old stream plays on
    // Listening follows the picture; a running local recording keeps its own connection.
    const bool listening = playState.listening > 0;
    if (streamCallback)
        MediaHelper::PlayerDetachStream(player, streamCallback, &IKelCallback::OnSignal);
    MediaHelper::PlayerClose(&player);
    player = next;
    if (listening && MediaHelper::PlayerListenOn(player) != 0) {
        playState.listening = 0;
        AudioTalkState::Instance()->ClearSlot(AudioTalkState::listenSlot);
    }
    liveUrl = url;
    playState.streamKind = stream >= 2 ? stream : 1;
    return 0;
}

int PreviewActionCtrl::ShowPicture(bool show)
{
    CKelGuard guard(lock);
    if (!player || !renderWindow)
        return -9;
    return MediaHelper::PlayerShowPicture(player, renderWindow, show);
}

int PreviewActionCtrl::ShowPictureOn(void* window, bool show)
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    return MediaHelper::PlayerShowPicture(player, window, show);
}

int PreviewActionCtrl::LocalRecord(bool on)
{
    CKelGuard guard(lock);
    if (!player)
        return -9;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev || liveUrl.IsEmpty())
        return -4;
    if (!on) {
        if (!recordDownload)
            return -4;
        const int rc = MediaHelper::DownloadClose(&recordDownload, nullptr, nullptr);
        if (rc)
            return rc;
        recordDownload = nullptr;
        playState.localRecording = 0;
        emit sigActionCtrl(ActLocalRecord);
        return 0;
    }
    if (recordDownload)
        return -27;
    const QString folder = MediaHelper::LocalRecordFolder(channelRef->devId, channelRef->chnObjectId);
    if (!MediaHelper::HasFreeSpace(folder, kMinRecordFree))
        return -22;
    const MediaHelper::VideoOptions options = MediaHelper::GetVideoOptions();
    LocalRecordSpec spec;
    spec.format = options.localRecordFormat;
    spec.segmentSeconds = options.recordSegmentSeconds;
    spec.folder = folder;
    spec.fileName = MediaHelper::SaveFileName(channelRef->devId, int(channelRef->chnIndex), playState.streamKind,
                                              QDateTime::currentDateTime(), true);
    spec.url = liveUrl;
    spec.key1 = spec.key2 = spec.key3 = accessKey;
    const int rc = MediaHelper::StartLocalRecord(&recordDownload, spec);
    if (rc) {
        recordDownload = nullptr;
        return rc;
    }
    playState.localRecording = 1;
    recordPath = folder + QLatin1Char('/') + spec.fileName;
    emit sigActionCtrl(ActLocalRecord);
    return 0;
}

bool PreviewActionCtrl::CheckLocalRecordRight()
{
    __AolAct act;
    act.kind = 1;
    act.a = channelRef ? channelRef->chnObjectId : 0;
    act.b = channelRef ? channelRef->groupId : 0;
    act.c = 0;
    if (INFRA::VMSPermWidget::VerifyUserPermission(22, act, nullptr))
        return true;
    INFRA::NotifierManager::instance()->notify(QCoreApplication::translate("VideoActionCtrl", "K2356_Fail"),
                                               QCoreApplication::translate("VideoActionCtrl", "K4755_ErrNoPri"),
                                               INFRA::NotifierManager::Failure, QStringLiteral("#"));
    return false;
}

int PreviewActionCtrl::InstantSpanSeconds(int type)
{
    static const int spans[] = {30, 60, 180, 300, 600};
    return type >= 1 && type <= 5 ? spans[type - 1] : 0;
}

int PreviewActionCtrl::InstantPlayback(int type)
{
    if (type <= 0) {
        CloseFilePlay();
        OpenLive();
        emit sigActionCtrl(ActInstantPlay);
        emit sigInstantPlayStop();
        return 0;
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!dev || !chn || !channelRef || channelRef->chnIndex == 0)
        return -4;
    const int span = InstantSpanSeconds(type);
    if (span == 0)
        return -4;
    // The device and the recording server that records the channel, if one does.
    RecordSearchRequest request;
    request.sources = 3;
    request.mediaType = 1;
    request.channel = int(channelRef->chnIndex);
    request.streamType = 0;
    request.end.FillCurrentTime();
    request.start.SetTimeMS(request.end.GetTimeMS() - qint64(span) * 1000);
    request.deviceUrl = CKelString(DeviceUrl(dev.Get()));
    DeviceSecrets(dev.Get(), &request.key1, &request.key2);
    request.key3 = request.key1;
    request.recorderUrl = CKelString(InstantRecorderUrl(chn->GetID()));
    request.recorderChannelId = CKelString(dev->GetCUID(int(channelRef->chnIndex)).left(19));
    request.user = CKelString(dev->GetUser());
    QString channelPwd;
    request.password = CKelString(dev->CheckSubDevList(int(channelRef->chnIndex), false, &channelPwd) && !channelPwd.isEmpty()
                                      ? channelPwd : dev->GetPwd());

    if (playState.liveOpen > 0)
        CloseLive();
    else
        CloseFilePlay();

    CKelTime base;
    QList<int> starts, ends;
    int rc = 0;
    {
        CKelGuard guard(lock);
        rc = MediaHelper::OpenInstantPlayback(&player, &playTask, renderWindow, request, &base, &starts, &ends);
        if (rc == -11) {
            request.streamType = 1;
            starts.clear();
            ends.clear();
            rc = MediaHelper::OpenInstantPlayback(&player, &playTask, renderWindow, request, &base, &starts, &ends);
        }
        if (rc == 0 && streamCallback)
            KelPlayerAttachStream(player, streamCallback, &IKelCallback::OnSignal);
    }
    if (rc) {
        OpenLive();
        return rc;
    }
    playState.instantType = type;
    RecordTimePeriods periods;
    for (int i = 0; i < qMin(starts.size(), ends.size()); ++i)
        periods.append(RecordTimePeriod{starts.at(i), ends.at(i), 0});
    emit sigInstantPlayStart(type, base, periods);
    return 0;
}

int PreviewActionCtrl::PlayLocalFile(bool open)
{
    if (open) {
        const QString path = QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                                          QStringLiteral("Video Files (*.dav *.avi *.mp4)"));
        if (path.isEmpty())
            return -9;
        Close();
        emit sigPlaybackFile(path);
        return 0;
    }
    playState.localFile = 0;
    CloseFilePlay();
    emit sigActionCtrl(ActLocalFile);
    return 0;
}

int PreviewActionCtrl::OpenLocalFile(void* window, const QString& path)
{
    if (!window)
        return -9;
    int rc = 0;
    {
        CKelGuard guard(lock);
        if (player)
            return -27; // something plays here: close it first
        rc = MediaHelper::OpenLocalFile(&player, &playTask, window, path);
        if (rc == 0) {
            renderWindow = window;
            playState.localFile = 1;
        }
    }
    if (rc == 0)
        emit sigActionCtrl(ActLocalFile);
    return rc;
}

int PreviewActionCtrl::Talk(bool device, bool on)
{
    if (!player)
        return -9;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev)
        return device ? -9 : -4;
    if (!(device ? abilities.talkDevice : abilities.talkChannel))
        return -10;
    int& state = device ? playState.talkDevice : playState.talkChannel;
    if ((state > 0) == on)
        return 0;
    // "vesk://user:password@host:port/mode=talk&idc=<channel, 0 = the device>"; never logged.
    CKelUrl url(CKelString(DeviceUrl(dev.Get())));
    url.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    url.SetPath("/");
    CKelString talkUrl(url.GetURLFull().ToQString() +
                       QStringLiteral("mode=talk&idc=%1").arg(device ? 0 : int(channelRef->chnIndex)));
    AudioTalkState* audio = AudioTalkState::Instance();
    const int act = device ? ActTalkDevice : ActTalkChannel;
    if (on) {
        if (audio->IsInUse(AudioTalkState::listenSlot) || audio->IsInUse(AudioTalkState::talkSlot))
            return -27;
        const int rc = MediaHelper::TalkStart(talkUrl.GetBuffer(), CKelString(KeyOf(dev.Get())).GetBuffer());
        if (rc)
            return rc;
        state = 1;
        TalkChannelRef ref;
        ref.reserved = channelRef->groupId;
        ref.devId = channelRef->devId;
        ref.chnObjectId = channelRef->chnObjectId;
        ref.chnIndex = channelRef->chnIndex;
        audio->SetSlot(AudioTalkState::talkSlot, device ? AudioTalkState::KindTalkDevice : AudioTalkState::KindTalkChannel, ref);
    } else {
        const int rc = MediaHelper::TalkStop(talkUrl.GetBuffer());
        if (rc)
            return rc;
        state = 0;
        audio->ClearSlot(AudioTalkState::talkSlot);
    }
    emit sigActionCtrl(act);
    return 0;
}

int PreviewActionCtrl::TalkToChannel(bool on) { return Talk(false, on); }
int PreviewActionCtrl::TalkToDevice(bool on) { return Talk(true, on); }

int PreviewActionCtrl::ShowStitching(bool show)
{
    playState.stitchingView = show ? 1 : 0;
    emit sigActionCtrl(ActStitching);
    return 0;
}

int PreviewActionCtrl::ShowPtzPanel(bool show)
{
    playState.ptzPanel = show ? 1 : 0;
    emit sigActionCtrl(ActPtzPanel);
    return 0;
}

int PreviewActionCtrl::PtzCommandOf(int direction)
{
    static const int commands[] = {2, 32, 0, 33, 3, 35, 1, 34};
    return direction >= 1 && direction <= 8 ? commands[direction - 1] : -1;
}

int PreviewActionCtrl::SendPtz(int command, bool stop, int speed)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev || !channelRef)
        return -4;
    PtzControlRequest r;
    r.command = command;
    r.stop = stop;
    r.channelIndex = int(channelRef->chnIndex);
    r.speed1 = r.speed2 = speed;
    // Through the stream needs the stream; without it the device connection still stops a move.
    r.throughStream = iotDevice && player && !liveUrl.IsEmpty();
    r.streamUrl = liveUrl;
    r.streamKey = accessKey;
    r.deviceUrl = CKelString(DeviceUrl(dev.Get()));
    DeviceSecrets(dev.Get(), &r.key1, &r.key2);
    // The device answers on a worker; a move it refused or never answered no longer runs, unless
    // something newer was asked for meanwhile.
    const unsigned sent = ++ptzSent;
    PtzCommandQueue::Instance()->Post(r, this, [this, sent, stop](int rc) {
        if (rc != 0 && !stop && sent == ptzSent)
            ptzCommand = -1;
    });
    return 0;
}

int PreviewActionCtrl::PtzControl(int direction, int stop, int speed)
{
    const int command = PtzCommandOf(direction);
    if (command < 0)
        return -4;
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
        if (!dev)
            return -4;
    }
    if (stop) {
        // Stop what runs, whatever direction the release names; a stop is asked for once.
        const int running = ptzCommand >= 0 ? ptzCommand : command;
        const int rc = SendPtz(running, true, ptzCommand >= 0 ? ptzSpeed : speed);
        ptzCommand = -1;
        return rc;
    }
    if (ptzCommand >= 0 && ptzCommand != command) {
        SendPtz(ptzCommand, true, ptzSpeed);
        ptzCommand = -1;
    }
    const int rc = SendPtz(command, false, speed);
    if (rc == 0) {
        ptzCommand = command;
        ptzSpeed = speed;
    }
    return rc;
}

int PreviewActionCtrl::StopPtzMove()
{
    if (ptzCommand < 0)
        return 0;
    const int rc = SendPtz(ptzCommand, true, ptzSpeed);
    ptzCommand = -1;
    return rc;
}

int PreviewActionCtrl::ReLoginDevice()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev)
        return -1;
    if (dev->IsOnline() != 1) {
        dev->SetReLogin(true);
        DornUpdateDev(Server(), dev.Get());
    }
    return 0;
}

int PreviewActionCtrl::CloseLive()
{
    emit sigStopRenderView();
    emit sigZoomView(false);
    emit sigActionCtrl(ActZoom);
    {
        CKelGuard guard(lock);
        if (recordDownload)
            LocalRecord(false);
        // A move must not outlive the picture it was started from.
        StopPtzMove();
        // Talk lives on top of the stream and holds the process-wide talk slot.
        if (playState.talkChannel > 0)
            TalkToChannel(false);
        if (playState.talkDevice > 0)
            TalkToDevice(false);
        ShowPtzPanel(false);
        playState.digitalZoom = 0;
        playState.liveOpen = 0;
        liveUrl = CKelString();
        accessKey = CKelString();
    }
    return ClosePlayer(); // not under the lock (see there)
}

int PreviewActionCtrl::CloseFilePlay()
{
    playState.digitalZoom = 0;
    playState.localFile = 0;
    playState.instantType = 0;
    ClosePlayer(); // not under the lock (see there)
    CKelGuard guard(lock);
    MediaHelper::PlayTaskClose(&playTask);
    playTask = nullptr;
    return 0;
}
