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
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>

#include "core/CVMSApplication.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <QDateTime>
#include <QFileDialog>
#include <QMutexLocker>

#include <atomic>
#include <memory>
#include <vector>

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
    {
        QMutexLocker guard(&tasksMutex);
        if (dying)
            return 0;
    }
    QueryAbilities();
    return 0;
}

namespace {
// Device feature calls asked and not yet answered on the UI thread, of all controllers.
std::atomic<int> g_deviceCallsWaiting{0};
} // namespace

int PreviewActionCtrl::DeviceCallsWaiting()
{
    return g_deviceCallsWaiting.load();
}

void PreviewActionCtrl::AskDevice(std::function<void(DeviceAnswer&)> call, std::function<void(const DeviceAnswer&)> apply,
                                  std::function<void()> settled)
{
    const unsigned epoch = featureEpoch.load();
    auto answer = std::make_shared<DeviceAnswer>();
    QPointer<PreviewActionCtrl> self(this);
    ++g_deviceCallsWaiting;
    // No context and no name of the controller: the controller neither waits for the call nor
    // is reached by it once gone; the answer checks for it on the UI thread.
    const auto finish = [self, epoch, answer, apply, settled](bool answered) {
        --g_deviceCallsWaiting;
        if (!self)
            return;
        if (settled)
            settled();
        if (answered && apply && self->featureEpoch.load() == epoch)
            apply(*answer);
    };
    AsyncTaskManager::Instance()->RunAnonymous(
        [call = std::move(call), answer] {
            call(*answer);
            return QVariant();
        },
        [finish](const QVariant&) { finish(true); }, [finish](const QString&) { finish(false); });
}

int PreviewActionCtrl::QueryAbilities()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!dev || !chn || !channelRef)
        return -4;
    // What the device record claims; the device's CGI confirms it per channel.
    LiveAbilityFlags flags;
    const bool onvif = dev->GetProtocal().compare(QLatin1String("onvif"), Qt::CaseInsensitive) == 0;
    const int ch = int(channelRef->chnIndex);
    QByteArray url;
    if (!onvif) {
        flags.thirdStream = dev->IsThirdStreamSupported(ch);
        flags.talkChannel = dev->IsSupport(9);
        flags.talkDevice = dev->IsSupport(15);
        flags.warningLight = dev->IsWarningLightSupported(ch);
        flags.smartLight = dev->IsSupport(8);
        flags.whistle = dev->IsWhistleSupported(ch);
        flags.stitching = dev->IsSupport(16);
        url = CgiUrl(dev.Get());
    }
    AskDevice(
        [flags, url, ch](DeviceAnswer& a) {
            a.flags = flags;
            KEL_CGI cgi = nullptr;
            if (url.isEmpty() || KelCGIConfigCreate(&cgi, url.constData()) != 0 || !cgi) {
                KelCGIConfigDelete(cgi);
                return;
            }
            LiveAbilityFlags& f = a.flags;
            if (f.warningLight || f.whistle) {
                KelCGILightWhistle reply;
                memset(&reply, 0, sizeof(reply));
                KelCGIConfigGetWarnningLightWhistle(cgi, ch, &reply);
                // values: light state, whistle state, which of them were read (1 light, 2 whistle)
                if (f.warningLight) {
                    f.warningLight = reply.lightPresent != 0;
                    a.values[0] = reply.light;
                    a.values[2] |= 1;
                }
                if (f.whistle) {
                    f.whistle = reply.whistlePresent != 0;
                    a.values[1] = reply.whistle;
                    a.values[2] |= 2;
                }
            }
            if (f.stitching) {
                int32_t config[4] = {0, 0, 0, 0};
                KelCGIConfigGetImageStitchingConfig(cgi, ch, config);
                f.stitching = (config[0] & 0xFF) != 0;
            }
            KelCGIChannelAbility request;
            memset(&request, 0, sizeof(request));
            request.words[0] = uint32_t(ch);
            KelCGIConfigGetChannelAbility(cgi, &request);
            f.alarmOut = request.words[5] == 1;
            // The same record tells 3D positioning: the live cell's box drag follows it.
            f.ptz3D = request.words[7] == 1;
            KelCGIConfigDelete(cgi);
        },
        [this](const DeviceAnswer& a) {
            abilities = a.flags;
            if (a.values[2] & 1)
                playState.warningLight = a.values[0];
            if (a.values[2] & 2)
                playState.whistle = a.values[1];
            emit sigActionCtrl(ActAbilities);
        });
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

int PreviewActionCtrl::QueryImageStitching(std::function<void(int rc, int distance)> done)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    // A read already waiting for the device answers this one too.
    stitchingWaiters.push_back(std::move(done));
    if (stitchingWaiters.size() > 1)
        return 0;
    const int ch = int(channelRef->chnIndex);
    // A distance set after this read was asked is newer than what the read brings.
    const unsigned sets = stitchingSets;
    auto waiters = std::make_shared<std::vector<std::function<void(int, int)>>>();
    AskDevice([url, ch](DeviceAnswer& a) { a.rc = MediaHelper::GetImageStitching(url.constData(), ch, a.values); },
              [this, sets, waiters](const DeviceAnswer& a) {
                  if (sets != stitchingSets)
                      return;
                  if (a.rc == 0)
                      abilities.stitching = a.values[0] != 0;
                  for (const auto& w : *waiters) {
                      if (w)
                          w(a.rc, a.values[1]);
                  }
              },
              [this, waiters] { waiters->swap(stitchingWaiters); });
    return 0;
}

int PreviewActionCtrl::SetImageStitching(int value, Done done)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = dev && HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    ++stitchingSets;
    const int ch = int(channelRef->chnIndex);
    AskDevice([url, ch, value](DeviceAnswer& a) { a.rc = MediaHelper::SetImageStitching(url.constData(), ch, value); },
              [done](const DeviceAnswer& a) {
                  if (done)
                      done(a.rc);
              });
    return 0;
}

int PreviewActionCtrl::QueryWarningLightWhistle(Done done)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    // A read already waiting for the device answers this one too.
    lightWaiters.push_back(std::move(done));
    if (lightWaiters.size() > 1)
        return 0;
    const int ch = int(channelRef->chnIndex);
    auto waiters = std::make_shared<std::vector<Done>>();
    AskDevice(
        [url, ch](DeviceAnswer& a) {
            KelCGILightWhistle reply;
            a.rc = MediaHelper::GetWarningLightWhistle(url.constData(), ch, &reply);
            a.values[0] = reply.light;
            a.values[1] = reply.whistle;
        },
        [this, waiters](const DeviceAnswer& a) {
            if (a.rc == 0) {
                playState.warningLight = a.values[0];
                playState.whistle = a.values[1];
                emit sigActionCtrl(ActWarningLight);
            }
            for (const Done& w : *waiters) {
                if (w)
                    w(a.rc);
            }
        },
        [this, waiters] { waiters->swap(lightWaiters); });
    return 0;
}

int PreviewActionCtrl::ToggleLightOrWhistle(bool light, Done done)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    const int ch = int(channelRef->chnIndex);
    AskDevice(
        [url, ch, light](DeviceAnswer& a) {
            a.rc = light ? MediaHelper::SetWarningLight(url.constData(), ch) : MediaHelper::SetWhistle(url.constData(), ch);
        },
        [this, light, done](const DeviceAnswer& a) {
            if (a.rc == 0) {
                int& state = light ? playState.warningLight : playState.whistle;
                state = state ? 0 : 1;
                emit sigActionCtrl(ActWarningLight);
            }
            if (done)
                done(a.rc);
        });
    return 0;
}

int PreviewActionCtrl::ToggleWarningLight(Done done) { return ToggleLightOrWhistle(true, std::move(done)); }
int PreviewActionCtrl::ToggleWhistle(Done done) { return ToggleLightOrWhistle(false, std::move(done)); }

int PreviewActionCtrl::SetAlarmOut(int output, int state, Done done)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    const QByteArray url = HasLocation() ? CgiUrl(dev.Get()) : QByteArray();
    if (url.isEmpty())
        return -4;
    const int ch = int(channelRef->chnIndex);
    AskDevice([url, ch, output, state](DeviceAnswer& a) { a.rc = MediaHelper::SetAlarmOut(url.constData(), ch, output, state); },
              [done](const DeviceAnswer& a) {
                  if (done)
                      done(a.rc);
              });
    return 0;
}

int PreviewActionCtrl::SmartLight(bool cycle, Done done)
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
    const int known = playState.smartLightMode;
    AskDevice(
        [r, cycle, known](DeviceAnswer& a) {
            int mode = known;
            a.rc = cycle ? r.Cycle(mode) : r.Query(mode);
            a.values[0] = mode;
        },
        [this, done](const DeviceAnswer& a) {
            if (a.rc == 0)
                playState.smartLightMode = a.values[0];
            emit sigActionCtrl(ActSmartLight);
            if (done)
                done(a.rc);
        });
    return 0;
}

std::string PreviewActionCtrl::PtzQueueKey(const IVMSDataDEV* dev) const
{
    // The key SendPtz's requests are queued under (PtzCommandQueue::Post).
    const bool throughStream = iotDevice && player && !liveUrl.IsEmpty();
    return throughStream ? std::string(liveUrl.GetBuffer()) : std::string(CKelString(DeviceUrl(dev)).GetBuffer());
}

int PreviewActionCtrl::Ptz3DLocate(const QPoint& from, const QPoint& to, int value, Done done)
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
    // Behind the moves and stops of the device asked before it, never in their place.
    PtzCommandQueue::Instance()->PostCall(PtzQueueKey(dev.Get()), r.channelIndex, [r] { return r.Send(); }, this,
                                          [done](int rc) {
                                              if (done)
                                                  done(rc);
                                          });
    return 0;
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
    // Answers of the device features asked before change nothing now.
    ++featureEpoch;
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

namespace {

// What the worker of an instant playback opens and brings back.
struct InstantOpen
{
    RecordSearchRequest request;
    unsigned channelId = 0;
    KEL_PLAYER player = nullptr;
    KEL_TASK task = nullptr;
    int rc = -1;
    CKelTime base;
    QList<int> starts, ends;
};

// Closes what an instant open made and nobody took, on a worker: its player may still wait for
// the source.
void DropInstantOpen(const std::shared_ptr<InstantOpen>& open)
{
    if (!open->player && !open->task)
        return;
    AsyncTaskManager::Instance()->RunAnonymous([open] {
        if (open->player)
            MediaHelper::PlayerClose(&open->player);
        open->player = nullptr;
        if (open->task)
            MediaHelper::PlayTaskClose(&open->task);
        open->task = nullptr;
        return QVariant();
    });
}

} // namespace

void PreviewActionCtrl::ForgetInstantOpen()
{
    instantPending = 0;
    ++instantRound;
}

void PreviewActionCtrl::BackToLive()
{
    // The device may be slow to answer: the stream opens on a task, as the cell's own open does.
    RunTask(QStringLiteral("InstantLive@%1").arg(quintptr(this)), [this] { return QVariant(OpenLive()); });
}

int PreviewActionCtrl::InstantPlayback(int type, Done done)
{
    if (type <= 0) {
        CloseFilePlay();
        BackToLive();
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
    // The device and the recording server that records the channel, if one does (its address
    // is asked of the store by the worker, once the device found nothing).
    auto open = std::make_shared<InstantOpen>();
    RecordSearchRequest& request = open->request;
    request.sources = 3;
    request.mediaType = 1;
    request.channel = int(channelRef->chnIndex);
    request.streamType = 0;
    request.end.FillCurrentTime();
    request.start.SetTimeMS(request.end.GetTimeMS() - qint64(span) * 1000);
    request.deviceUrl = CKelString(DeviceUrl(dev.Get()));
    DeviceSecrets(dev.Get(), &request.key1, &request.key2);
    request.key3 = request.key1;
    request.recorderChannelId = CKelString(dev->GetCUID(int(channelRef->chnIndex)).left(19));
    request.user = CKelString(dev->GetUser());
    QString channelPwd;
    request.password = CKelString(dev->CheckSubDevList(int(channelRef->chnIndex), false, &channelPwd) && !channelPwd.isEmpty()
                                      ? channelPwd : dev->GetPwd());
    open->channelId = chn->GetID();

    if (playState.liveOpen > 0)
        CloseLive();
    else
        CloseFilePlay();

    // The player and its play task are made here, where their window lives; the worker opens
    // the found files in them.
    void* window = nullptr;
    {
        CKelGuard guard(lock);
        window = renderWindow;
    }
    int rc = KelPlayerTaskCreate(&open->task, 1);
    if (rc == 0)
        rc = KelPlayerCreate(&open->player, window, open->task);
    if (rc) {
        DropInstantOpen(open);
        BackToLive();
        return rc;
    }
    ForgetInstantOpen();
    instantPending = type;
    const unsigned round = instantRound;
    emit sigActionCtrl(ActInstantPlay);

    QPointer<PreviewActionCtrl> self(this);
    ++g_deviceCallsWaiting;
    // No context and no name of the controller: it neither waits for the sources nor is reached
    // by their answer once gone, closed or asked again.
    const auto finish = [self, round, open, type, done](bool ran) {
        --g_deviceCallsWaiting;
        if (!self || self->instantRound != round) {
            DropInstantOpen(open);
            return;
        }
        PreviewActionCtrl* c = self;
        c->instantPending = 0;
        int rc = ran ? open->rc : -1;
        if (rc == 0) {
            CKelGuard guard(c->lock);
            if (c->player) {
                rc = -27; // something else opened here meanwhile: it stays
            } else {
                c->player = open->player;
                c->playTask = open->task;
                open->player = nullptr;
                open->task = nullptr;
                if (c->streamCallback)
                    KelPlayerAttachStream(c->player, c->streamCallback, &IKelCallback::OnSignal);
            }
        }
        if (rc != 0) {
            DropInstantOpen(open);
            bool playing = false;
            {
                CKelGuard guard(c->lock);
                playing = c->player != nullptr;
            }
            if (!playing)
                c->BackToLive();
            emit c->sigActionCtrl(ActInstantPlay);
            if (done)
                done(rc);
            return;
        }
        c->playState.instantType = type;
        RecordTimePeriods periods;
        for (int i = 0; i < qMin(open->starts.size(), open->ends.size()); ++i)
            periods.append(RecordTimePeriod{open->starts.at(i), open->ends.at(i), 0});
        emit c->sigActionCtrl(ActInstantPlay);
        emit c->sigInstantPlayStart(type, open->base, periods);
        if (done)
            done(0);
    };
    AsyncTaskManager::Instance()->RunAnonymous(
        [open] {
            RecordSearchRequest& r = open->request;
            const unsigned channelId = open->channelId;
            bool asked = false;
            CKelString recorder;
            const auto recorderUrl = [channelId, &asked, &recorder] {
                if (!asked)
                    recorder = CKelString(InstantRecorderUrl(channelId));
                asked = true;
                return recorder;
            };
            CKelFileDescList list(true);
            int rc = MediaHelper::SearchInstantRecords(r, recorderUrl, &list);
            if (rc == -11) {
                // The main stream recorded nothing of the span: the sub stream may have.
                r.streamType = 1;
                rc = MediaHelper::SearchInstantRecords(r, recorderUrl, &list);
            }
            if (rc == 0)
                rc = MediaHelper::PlayInstantRecords(open->player, &list, r.key1.GetBuffer(), r.start, &open->base,
                                                     &open->starts, &open->ends);
            open->rc = rc;
            return QVariant();
        },
        [finish](const QVariant&) { finish(true); }, [finish](const QString&) { finish(false); });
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

void PreviewActionCtrl::ForgetTalkStart()
{
    if (talkPending == 0)
        return;
    talkPending = 0;
    ++talkRound;
    AudioTalkState::Instance()->ClearSlot(AudioTalkState::talkSlot);
}

namespace {

// Ends a talk session on a worker: its thread may still wait for a device that stopped answering.
void EndTalkSession(const CKelString& talkUrl)
{
    AsyncTaskManager::Instance()->RunAnonymous([talkUrl] { return QVariant(MediaHelper::TalkStop(talkUrl.GetBuffer())); });
}

} // namespace

int PreviewActionCtrl::Talk(bool device, bool on, Done done)
{
    if (!player)
        return -9;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    if (!dev)
        return device ? -9 : -4;
    if (!(device ? abilities.talkDevice : abilities.talkChannel))
        return -10;
    int& state = device ? playState.talkDevice : playState.talkChannel;
    if (talkPending != 0)
        return -27; // a start waits for its device
    if ((state > 0) == on) {
        if (done)
            done(0);
        return 0;
    }
    // "vesk://user:password@host:port/mode=talk&idc=<channel, 0 = the device>"; never logged.
    CKelUrl url(CKelString(DeviceUrl(dev.Get())));
    url.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    url.SetPath("/");
    CKelString talkUrl(url.GetURLFull().ToQString() +
                       QStringLiteral("mode=talk&idc=%1").arg(device ? 0 : int(channelRef->chnIndex)));
    AudioTalkState* audio = AudioTalkState::Instance();
    const int act = device ? ActTalkDevice : ActTalkChannel;
    if (!on) {
        // Over for the cell at once; the session ends on a worker.
        state = 0;
        audio->ClearSlot(AudioTalkState::talkSlot);
        EndTalkSession(talkUrl);
        emit sigActionCtrl(act);
        if (done)
            done(0);
        return 0;
    }
    if (audio->IsInUse(AudioTalkState::listenSlot) || audio->IsInUse(AudioTalkState::talkSlot))
        return -27;
    // The slot is the cell's while the device is asked: no other talk starts meanwhile.
    TalkChannelRef ref;
    ref.reserved = channelRef->groupId;
    ref.devId = channelRef->devId;
    ref.chnObjectId = channelRef->chnObjectId;
    ref.chnIndex = channelRef->chnIndex;
    audio->SetSlot(AudioTalkState::talkSlot, device ? AudioTalkState::KindTalkDevice : AudioTalkState::KindTalkChannel, ref);
    talkPending = device ? 2 : 1;
    const unsigned round = ++talkRound;
    const CKelString key(KeyOf(dev.Get()));
    QPointer<PreviewActionCtrl> self(this);
    ++g_deviceCallsWaiting;
    // No context and no name of the controller: it never waits for the device's answer.
    const auto finish = [self, round, device, act, talkUrl, done](int rc) {
        --g_deviceCallsWaiting;
        if (!self || self->talkRound != round) {
            if (rc == 0)
                EndTalkSession(talkUrl); // nobody talks on it
            return;
        }
        PreviewActionCtrl* c = self;
        c->talkPending = 0;
        if (rc == 0)
            (device ? c->playState.talkDevice : c->playState.talkChannel) = 1;
        else
            AudioTalkState::Instance()->ClearSlot(AudioTalkState::talkSlot);
        // Before the state is told: a button put back by done then shows the state.
        if (done)
            done(rc);
        if (self)
            emit c->sigActionCtrl(act);
    };
    AsyncTaskManager::Instance()->RunAnonymous(
        [talkUrl, key] { return QVariant(MediaHelper::TalkStart(talkUrl.GetBuffer(), key.GetBuffer())); },
        [finish](const QVariant& v) { finish(v.toInt()); }, [finish](const QString&) { finish(-1); });
    return 0;
}

int PreviewActionCtrl::TalkToChannel(bool on, Done done) { return Talk(false, on, std::move(done)); }
int PreviewActionCtrl::TalkToDevice(bool on, Done done) { return Talk(true, on, std::move(done)); }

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
    ForgetInstantOpen();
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
        ForgetTalkStart();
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
    ForgetInstantOpen();
    playState.digitalZoom = 0;
    playState.localFile = 0;
    playState.instantType = 0;
    ClosePlayer(); // not under the lock (see there)
    CKelGuard guard(lock);
    MediaHelper::PlayTaskClose(&playTask);
    playTask = nullptr;
    return 0;
}
