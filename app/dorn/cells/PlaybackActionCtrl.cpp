#include "PlaybackActionCtrl.h"
#include "CellDataAccess.h"
#include "AsyncTaskManager.h"

#include "MediaHelper.h"
#include "RecordSearchRequest.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelGuard.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelCore.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DornConfiguration.h>

#include <QDate>
#include <QPointer>
#include <QDateTime>

#include <algorithm>
#include <memory>

namespace {

using CellData::Server;
using CellData::DeviceUrl;

constexpr int kDaySeconds = 86400;
constexpr int kLastSecond = kDaySeconds - 1;
// Smart searches asked and not yet answered, of all controllers.
std::atomic<int> g_searchesWaiting{0};
// Device object id under which the recording servers are filed.
constexpr unsigned kRecorderKey = 50;

// The password of the request's channel: a sub-device's own one, else the device's.
QString ChannelPassword(const IVMSDataDEV* dev, int channelIndex)
{
    QString pwd;
    if (dev->CheckSubDevList(channelIndex, false, &pwd) && !pwd.isEmpty())
        return pwd;
    return dev->GetPwd();
}

// The engine's keys: the device's access key, or without one its account, so that a device
// added by user and password opens too.
void FillKeys(const IVMSDataDEV* dev, const QString& password, RecordSearchRequest* r)
{
    if (!dev->GetAccessKey().isEmpty()) {
        r->key1 = r->key2 = r->key3 = CKelString(dev->GetAccessKey());
    } else {
        r->key1 = CKelString(dev->GetUser());
        r->key2 = CKelString(password);
        r->key3 = r->key2;
    }
    r->user = CKelString(dev->GetUser());
    r->password = CKelString(password);
}

// The device record's CGI address (the searches run off the UI thread), with the device's
// account when the address carries none; empty without one.
QByteArray CgiAddress(const IVMSDataDEV* dev)
{
    return MediaHelper::CgiWithAccount(dev->GetCgiUrl(), dev->GetUser(), dev->GetPwd());
}

QString DayText(const CKelTime& t)
{
    return QString::asprintf("%02d-%02d-%02d", t.GetYear(), t.GetMonth(), t.GetDay());
}

bool ByStartThenEnd(const RecordTimePeriod& a, const RecordTimePeriod& b)
{
    return a.start != b.start ? a.start < b.start : a.end < b.end;
}

int HighestBit(unsigned v)
{
    int b = -1;
    while (v) {
        v >>= 1;
        ++b;
    }
    return b;
}

} // namespace

PlaybackActionCtrl::PlaybackActionCtrl(PlaybackRequest* req, QObject* parent)
    : VideoActionCtrl(req ? req->ChannelRef() : nullptr, parent), request(req)
{
}

PlaybackActionCtrl::~PlaybackActionCtrl()
{
    ClosePlayer(); // not under the lock: a file change being delivered takes it
}

int PlaybackActionCtrl::Stop()
{
    Reset();
    return 0;
}

QString PlaybackActionCtrl::CurrentFileUri() const
{
    return currentFile.GetUri().ToQString();
}

CKelTime PlaybackActionCtrl::DayStart() const
{
    CKelTime day;
    if (!request || request->start.IsEmpty())
        return day;
    day = request->start;
    day.SetHour(0);
    day.SetMinute(0);
    day.SetSecond(0);
    day.SetMS(0);
    return day;
}

void PlaybackActionCtrl::EnsureMarks()
{
    if (!marks)
        marks.reset(new unsigned char[kDaySeconds]);
    std::fill(marks.get(), marks.get() + kDaySeconds, 0);
}

void PlaybackActionCtrl::FreeMarks()
{
    marks.reset();
}

int PlaybackActionCtrl::StartInWindow(void* window)
{
    renderWindow = window;
    const int rc = OpenPlayback();
    if (rc)
        emit sigErrorReported(rc, GetDisplayName(0));
    return rc;
}

int PlaybackActionCtrl::OpenPlayback()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!request || !dev || !chn || request->channelIndex == 0 || request->source == 0)
        return -4;
    playState.source = request->source;
    playState.recordType = request->recordType;
    playState.stream = request->stream;
    playState.start = request->start;
    playState.end = request->end;

    RecordSearchRequest r;
    r.sources = request->source;
    r.channel = int(request->channelIndex);
    r.streamType = request->stream != 1 ? 1 : 0;
    r.useCgi = dev->IsIOTDev();
    r.start = request->start;
    r.end = request->end;
    if (request->source & 1)
        r.deviceUrl = CKelString(DeviceUrl(dev.Get()));
    if (request->source & 2) {
        // The last recording server on record; an offline one leaves the address empty.
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornQueryDataByObj(Server(), VMSType::Device, list.Get(), VMSType::Device, kRecorderKey, false);
        const int n = list->GetCount();
        auto* recorder = n > 0 ? VMSDataCast<IVMSDataDEV>(list->GetDataByIndex(n - 1)) : nullptr;
        if (recorder && recorder->IsOnline() == 1) {
            // The session address the server answers searches on; the record's own address
            // when the client library gives none.
            CKelString session;
            if (DornRECGetDeviceURL(Server(), recorder->GetID(), session) == 0 && !session.IsEmpty())
                r.recorderUrl = session;
            else
                r.recorderUrl = CKelString(DeviceUrl(recorder));
        }
        // The server files its recordings under the channel's unique id; without it the server
        // is never asked.
        r.recorderChannelId = CKelString(dev->GetCUID(int(request->channelIndex)).left(19));
    }
    r.cgiUrl = CKelString(dev->GetCgiUrl());
    FillKeys(dev.Get(), ChannelPassword(dev.Get(), int(request->channelIndex)), &r);
    if (streamCallback) {
        r.context = streamCallback;
        r.function = &IKelCallback::OnSignal;
    }

    int rc;
    KEL_PLAYER failed = nullptr;
    {
        CKelGuard guard(lock);
        rc = MediaHelper::OpenRecordPlayback(&player, &playTask, renderWindow, r, &fileList);
        if (rc == 0) {
            if (const CKelFileDesc* head = fileList.GetHead())
                currentFile = *head;
            playState.state = 1;
            playState.mode = 1;
        } else {
            failed = player;
            player = nullptr;
        }
    }
    // Closed outside the lock: the player's first file notice may be waiting for it.
    MediaHelper::CloseFailedPlayback(&failed, r);
    if (rc == 0)
        EnableShowSmart(MediaHelper::GetVideoOptions().showSmart);
    return rc;
}

void PlaybackActionCtrl::Reset()
{
    emit sigStopRenderView();
    // Not under the lock: a file change being delivered takes it, and the player waits for
    // that notice to end before it lets its callback go.
    ClosePlayer();
    {
        CKelGuard guard(lock);
        fileList.RemoveAll();
        currentFile = CKelFileDesc();
    }
    playState = PlaybackState();
    renderWindow = nullptr;
    FreeMarks();
    ++abilityEpoch;
    ++searchRound;
    emit sigCloseWnd();
}

void PlaybackActionCtrl::SetPlayerTask(KEL_TASK task)
{
    playTask = task;
    ownsPlayTask = false;
}

int PlaybackActionCtrl::SetPlaybackMode(int mode)
{
    if (!player)
        return -9;
    const int rc = MediaHelper::PlayerSetPlayBackMode(player, mode);
    if (rc == 0)
        playState.mode = mode;
    return rc;
}

int PlaybackActionCtrl::SetSpeed(int speed)
{
    if (!player)
        return -9;
    const int rc = MediaHelper::PlayerSetSpeed(player, speed);
    if (rc == 0)
        playState.speed = speed;
    return rc;
}

int PlaybackActionCtrl::Step()
{
    if (!player)
        return -9;
    const int rc = MediaHelper::PlayerStep(player);
    if (rc == 0)
        playState.state = 4;
    return rc;
}

int PlaybackActionCtrl::Refresh()
{
    if (!player || !renderWindow)
        return -9;
    return MediaHelper::PlayerRefresh(player, renderWindow);
}

int PlaybackActionCtrl::SeekFile(const QString& uri)
{
    for (int i = 0; i < fileList.GetCount(); ++i) {
        const CKelFileDesc* d = fileList.GetAt(i);
        if (d->GetUri().ToQString() == uri)
            return MediaHelper::PlayerSeekFile(player, d);
    }
    return -1;
}

int PlaybackActionCtrl::OnUrlChanged(const QString& url)
{
    // Engine thread: the list and the current file change only under the lock.
    CKelGuard guard(lock);
    auto tail = [](const QString& text) { return text.mid(qMax(0, text.lastIndexOf(QLatin1String("filename")))); };
    const QString wanted = tail(url);
    for (int i = 0; i < fileList.GetCount(); ++i) {
        const CKelFileDesc* d = fileList.GetAt(i);
        const QString uri = d->GetUri().ToQString();
        if (tail(uri) != wanted)
            continue;
        currentFile = *d;
        if (!uri.isEmpty())
            emit sigPlayFileDesc(uri);
        return 0;
    }
    return -1;
}

int PlaybackActionCtrl::CheckPlayEnd(int second)
{
    PlaybackState& st = playState;
    if (second != st.stallPosition) {
        st.stallPosition = second;
        st.stallCount = 0;
        st.stallNudged = 0;
    }
    if (st.stallCount <= 10) {
        ++st.stallCount;
        return 0;
    }
    st.stallCount = 0;
    if (fileList.IsEmpty())
        return -1;
    QByteArray current;
    {
        // The current file moves on under the lock (engine thread); only read it here.
        CKelGuard guard(lock);
        current = currentFile.GetUri().ToByteArray();
    }
    const CKelFileDesc* last = fileList.GetAt(fileList.GetCount() - 1);
    if (last->GetUri().ToByteArray() == current) {
        // The last file: its end is the end of the span, nothing to move on to.
        unsigned state = 0;
        CKelTime time;
        return MediaHelper::PlayerGetPosition(player, &state, &time);
    }
    if (!st.stallNudged) {
        MediaHelper::PlayerPause(player);
        MediaHelper::PlayerResume(player);
        st.stallNudged = 1;
        return 0;
    }
    st.stallNudged = 0;
    const CKelFileDesc* next = nullptr;
    for (int i = 0; i + 1 < fileList.GetCount(); ++i) {
        if (fileList.GetAt(i)->GetUri().ToByteArray() == current) {
            next = fileList.GetAt(i + 1);
            break;
        }
    }
    if (!next)
        return 0;
    if (!player || next->GetTimeS().IsEmpty())
        return -9;
    return MediaHelper::PlayerStartAt(player, next->GetTimeS());
}

int PlaybackActionCtrl::ClearResults(int recordType)
{
    playState.recordType = 1;
    if (recordType != 2) {
        eventList.RemoveAll();
    } else {
        ++searchRound; // a search still waiting brings nothing now
        FreeMarks();
    }
    return 0;
}

int PlaybackActionCtrl::SearchEvents(int type)
{
    playState.recordType = type;
    const bool silent = type == 1;
    auto report = [this, silent](int code) {
        if (!silent)
            emit sigErrorReported(code, GetDisplayName(0));
        return code;
    };
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!request || !dev || !chn || request->channelIndex == 0)
        return report(-4);
    // Every kind is always searched on the device itself.
    if (!(playState.source & 1) && !silent)
        return report(-10);

    EventSearchRequest r;
    if (!silent && IsSmartKind(type) && smartAbility) {
        r.perMask = true;
        if (SmartEventIds(type, &r.masks) != 0)
            return report(-10);
    } else if (!silent) {
        if (DeviceEventMask(type, &r.eventMask) != 0)
            return report(-10);
    }
    r.sources = playState.source;
    r.channel = int(request->channelIndex);
    r.streamType = request->stream != 1 ? 1 : 0;
    r.start = request->start;
    r.end = request->end;
    r.deviceUrl = CKelString(DeviceUrl(dev.Get()));
    QString pwd;
    if (!dev->CheckSubDevList(int(request->channelIndex), false, &pwd) || pwd.isEmpty())
        pwd = dev->GetPwd();
    FillKeys(dev.Get(), pwd, &r);
    r.channelCount = qMax(dev->GetChanNumber(), int(request->channelIndex));
    eventList.RemoveAll();
    const int rc = r.Search(&eventList);
    return rc ? report(rc) : 0;
}

int PlaybackActionCtrl::SearchByGraph(int graphType, const QByteArray& detail, std::function<void(int rc)> done)
{
    playState.recordType = 2;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!request || !dev || !chn || request->channelIndex == 0)
        return -4;
    if (!(playState.source & 1))
        return -10;
    SmartSearchRequest r;
    r.channel = int(request->channelIndex);
    r.mode = graphType;
    // The whole picture has no figure of its own: an empty area of its size.
    r.area = graphType == 2 ? QByteArray(1024, '\0') : detail;
    r.start = request->start;
    r.end = request->end;
    r.cgiUrl = CKelString(CgiAddress(dev.Get()));
    // The marks of a search before go now; the new ones arrive whole with the answer, on the UI
    // thread, unless something newer (another search, cleared results, a reset) came first.
    FreeMarks();
    const unsigned round = ++searchRound;
    QPointer<PlaybackActionCtrl> self(this);
    std::shared_ptr<unsigned char> found(new unsigned char[kDaySeconds], std::default_delete<unsigned char[]>());
    const QString name = GetDisplayName(0);
    ++g_searchesWaiting;
    const auto finish = [self, round, found, done, name](int rc) {
        --g_searchesWaiting;
        if (!self || self->searchRound != round)
            return;
        if (rc == 0) {
            self->EnsureMarks();
            std::copy(found.get(), found.get() + kDaySeconds, self->marks.get());
        } else {
            emit self->sigErrorReported(rc, name);
        }
        if (done)
            done(rc);
    };
    AsyncTaskManager::Instance()->RunAnonymous([r, found] { return QVariant(r.Search(found.get())); },
                                               [finish](const QVariant& rc) { finish(rc.toInt()); },
                                               [finish](const QString&) { finish(-1); });
    return 0;
}

int PlaybackActionCtrl::SearchesWaiting()
{
    return g_searchesWaiting.load();
}

int PlaybackActionCtrl::GetFileSegments(QVector<RecordTimePeriod>& out)
{
    const CKelTime day = DayStart();
    for (int i = 0; i < fileList.GetCount(); ++i) {
        const CKelFileDesc* d = fileList.GetAt(i);
        RecordTimePeriod p;
        p.start = DayText(d->GetTimeS()) != DayText(d->GetTimeE()) ? 0 : int(d->GetTimeS() - day);
        p.end = int(d->GetTimeE() - day);
        const unsigned v = unsigned(d->GetRecordType()) & 0xFFDFu;
        if (playState.source & 2) {
            const int bit = HighestBit(v);
            p.type = bit == 1 || bit == 2 ? 1 : 0;
        } else {
            p.type = v == 1 || v == 2 ? 1 : 0;
        }
        out.append(p);
    }
    return 0;
}

int PlaybackActionCtrl::GetEventListPeriods(int mask, QVector<RecordTimePeriod>& out)
{
    QVector<unsigned> ids;
    if (mask != 0) {
        const int rc = SmartSubKindIds(playState.recordType, mask, &ids);
        if (rc)
            return rc;
        if (ids.isEmpty())
            return 0;
    }
    const Dorn::PlaybackOption& options = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    const int lead = options.leadSeconds, lag = options.lagSeconds;
    // Seconds of the timeline's day, as for the record files: a search that starts later in the
    // day must not shift its results towards midnight.
    const CKelTime base = DayStart();
    for (int i = 0; i < eventList.GetCount(); ++i) {
        const tag_KelEVT* e = eventList.GetAt(i);
        if (mask != 0 && !ids.contains(e->kind))
            continue;
        const CKelTime at(&e->time, e->ms);
        const qint64 t = at - base;
        RecordTimePeriod p;
        p.type = 2;
        if (e->duration > 0) {
            p.start = int(qMax<qint64>(t, 0));
            p.end = int(qMin<qint64>(t + e->duration, kLastSecond));
        } else {
            p.start = int(qMax<qint64>(t - lead, 0));
            p.end = int(qMin<qint64>(t + lag, kLastSecond));
        }
        out.append(p);
    }
    return 0;
}

int PlaybackActionCtrl::GetMarkPeriods(int mask, QVector<RecordTimePeriod>& out)
{
    if (!marks)
        return -1;
    auto matches = [mask](signed char m) {
        if (m <= 0)
            return false;
        return mask == 0 || ((mask & 1) && (m & 2)) || ((mask & 2) && (m & 4)) || ((mask & 4) && (m & 8));
    };
    QVector<RecordTimePeriod> runs;
    int first = -1;
    for (int s = 0; s < kDaySeconds; ++s) {
        const bool on = matches(static_cast<signed char>(marks[s]));
        if (on && first < 0)
            first = s;
        if (!on && first >= 0) {
            runs.append({first, s - 1, 0});
            first = -1;
        }
    }
    if (first >= 0)
        runs.append({first, kLastSecond, 0});
    if (runs.isEmpty())
        return -9;
    const Dorn::PlaybackOption& options = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    for (const RecordTimePeriod& r : runs) {
        const int start = qMax(r.start - options.leadSeconds, 0);
        const int end = qMin(r.end + options.lagSeconds, kLastSecond);
        if (out.isEmpty() || start > out.last().end + 1)
            out.append({start, end, 0});
        else
            out.last().end = qMax(out.last().end, end);
    }
    return 0;
}

void PlaybackActionCtrl::IntersectPeriods(QVector<RecordTimePeriod> a, QVector<RecordTimePeriod> b,
                                          QVector<RecordTimePeriod>& out)
{
    std::sort(a.begin(), a.end(), ByStartThenEnd);
    std::sort(b.begin(), b.end(), ByStartThenEnd);
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int c = qMax(a[i].start, b[j].start);
        const int d = qMin(a[i].end, b[j].end);
        if (c < d)
            out.append({c, d, 2});
        if (a[i].end > b[j].end) {
            ++j;
        } else if (a[i].end == b[j].end) {
            ++i;
            ++j;
        } else {
            ++i;
        }
    }
    std::sort(out.begin(), out.end(), ByStartThenEnd);
}

int PlaybackActionCtrl::GetDownloadInfo(PlaybackDownloadInfo& info)
{
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!chn)
        return -9;
    info.channelName = chn->GetChnName();
    info.source = playState.source;
    if (info.ownsList) {
        if (!info.fileList)
            info.fileList = new CKelFileDescList(true);
        *info.fileList = fileList;
    } else {
        info.fileList = &fileList;
    }
    info.uri = CurrentFileUri();
    return 0;
}

int PlaybackActionCtrl::SearchClipFiles(std::shared_ptr<PlaybackDownloadInfo> info, std::function<void(int rc)> done)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!request || !dev || !chn || request->channelIndex == 0 || request->source == 0 || !info || !info->fileList)
        return -4;
    RecordSearchRequest r;
    r.sources = request->source;
    r.channel = int(request->channelIndex);
    r.streamType = request->stream != 1 ? 1 : 0;
    r.start = playState.clipStart;
    r.end = playState.clipEnd;
    if (request->source & 1)
        r.deviceUrl = CKelString(DeviceUrl(dev.Get()));
    QString pwd;
    if (!dev->CheckSubDevList(int(request->channelIndex), false, &pwd) || pwd.isEmpty())
        pwd = dev->GetPwd();
    FillKeys(dev.Get(), pwd, &r);
    QPointer<PlaybackActionCtrl> self(this);
    ++g_searchesWaiting;
    const auto finish = [self, done](int rc) {
        --g_searchesWaiting;
        if (self && done)
            done(rc);
    };
    AsyncTaskManager::Instance()->RunAnonymous([r, info] { return QVariant(MediaHelper::SearchRecords(r, info->fileList)); },
                                               [finish](const QVariant& rc) { finish(rc.toInt()); },
                                               [finish](const QString&) { finish(-1); });
    return 0;
}

int PlaybackActionCtrl::MakeDownloadTarget(PlaybackDownloadTarget& target)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!request || !dev || !chn)
        return -9;
    target.deviceId = request->deviceId;
    target.channelIndex = request->channelIndex;
    target.accessKey = CKelString(dev->GetAccessKey());
    if (target.format < 1 || target.format > 4)
        return -4;
    DownloadTarget t;
    t.kind = target.kind;
    t.type = target.naming;
    t.format = target.format;
    if (target.kind != 2) {
        if (target.naming < 0 || target.naming > 3)
            return -4;
        const bool cloud = dev->GetType() == IVMSDataDEV::CloudIdDevice && dev->GetCloudLoginType() != 4;
        t.deviceName = cloud ? dev->GetCloudID() : dev->GetName();
        t.channelName = chn->GetChnName();
    }
    const Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
    t.baseFolder = target.naming == 3 ? files.GetPicturePath() : files.GetRecordPath();
    return t.BuildUri(target.uri);
}

namespace {
std::atomic<int> g_abilityQueries{0};
} // namespace

int PlaybackActionCtrl::SmartAbilityQueriesWaiting()
{
    return g_abilityQueries.load();
}

int PlaybackActionCtrl::QuerySmartAbility(std::function<void(int rc)> done)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel());
    if (!dev || !chn)
        return -4;
    if (dev->GetProtocal().compare(QLatin1String("onvif"), Qt::CaseInsensitive) == 0)
        return 0;
    const QByteArray url = CgiAddress(dev.Get());
    if (url.isEmpty())
        return 0;
    // The worker has the address only; the answer finds the controller on the UI thread, if it
    // is still there and was not reset meanwhile. A failed call leaves the flag as it is.
    QPointer<PlaybackActionCtrl> self(this);
    const unsigned epoch = abilityEpoch;
    ++g_abilityQueries;
    const auto finish = [self, epoch, done](int rc, int able) {
        --g_abilityQueries;
        if (!self)
            return;
        if (rc == 0 && self->abilityEpoch == epoch) {
            self->smartAbility = able != 0;
            emit self->sigActionCtrl(ActAbilities);
        }
        if (done)
            done(rc);
    };
    auto able = std::make_shared<int>(0);
    AsyncTaskManager::Instance()->RunAnonymous(
        [url, able] {
            KEL_CGI cgi = nullptr;
            int rc = KelCGIConfigCreate(&cgi, url.constData());
            if (rc == 0 && cgi) {
                char record[128] = {};
                rc = KelCGIConfigGetABility(cgi, record);
                *able = record[20] != 0;
            } else if (rc == 0) {
                rc = -1;
            }
            KelCGIConfigDelete(cgi);
            return QVariant(rc);
        },
        [finish, able](const QVariant& rc) { finish(rc.toInt(), *able); }, [finish](const QString&) { finish(-1, 0); });
    return 0;
}

int PlaybackActionCtrl::DeviceEventMask(int type, unsigned* mask)
{
    static const struct { int type; unsigned mask; } table[] = {
        {100, 0x4}, {201, 0x2}, {202, 0x2000000}, {301, 0x80000}, {302, 0x400000}, {303, 0x800000},
        {402, 0x8}, {403, 0x10}, {404, 0x100}, {405, 0x200}, {406, 0x400}, {407, 0x800},
        {408, 0x1000}, {409, 0x2000}, {410, 0x4000}, {411, 0x8000}, {412, 0x10000},
        // 413 and 414 are plain numbers, not bits.
        {413, 42}, {414, 43}, {415, 0x20000}, {416, 0x40000}, {1000, 0x200000}};
    for (const auto& row : table) {
        if (row.type == type) {
            if (mask)
                *mask = row.mask;
            return 0;
        }
    }
    return -10;
}

bool PlaybackActionCtrl::IsSmartKind(int type)
{
    return (type >= 401 && type <= 405) || type == 413 || type == 414 || (type >= 417 && type <= 423);
}

int PlaybackActionCtrl::SmartEventIds(int type, QVector<unsigned>* ids)
{
    static const struct { int type; QVector<unsigned> ids; } table[] = {
        {401, {32, 33, 44}}, {402, {8, 34, 35, 45}}, {403, {16, 36, 37, 46}}, {404, {256, 38, 39, 47}},
        {405, {512, 40, 41, 48}}, {413, {42}}, {414, {43}}, {417, {52}}, {418, {53}}, {419, {58}},
        {420, {59}}, {421, {60}}, {422, {61}}, {423, {62}}};
    for (const auto& row : table) {
        if (row.type == type) {
            if (ids)
                *ids = row.ids;
            return 0;
        }
    }
    return -10;
}

int PlaybackActionCtrl::SmartSubKindIds(int type, int mask, QVector<unsigned>* ids)
{
    if (type < 401 || type > 405)
        return -10;
    const unsigned k = unsigned(type - 401);
    QVector<unsigned> out;
    if (mask & 1)
        out.append(32 + 2 * k);
    if (mask & 2)
        out.append(33 + 2 * k);
    if (mask & 4)
        out.append(44 + k);
    if (ids)
        *ids = out;
    return 0;
}
