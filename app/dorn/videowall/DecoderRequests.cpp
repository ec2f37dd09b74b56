#include "videowall/DecoderRequests.h"

#include "core/CVMSApplication.h"
#include "devices/DeviceUrls.h"
#include "videowall/DecoderView.h"
#include "videowall/VideoWall.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/IVMSList.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcDecoderRequests, "dorn.videowall.requests", QtInfoMsg)

namespace {

std::atomic<int> g_pending{0};

// Counts a request from its post until its answer has run or been dropped: the last copy of
// the answer's closure takes it along.
struct PendingToken
{
    PendingToken() { ++g_pending; }
    ~PendingToken() { --g_pending; }
    PendingToken(const PendingToken&) = delete;
    PendingToken& operator=(const PendingToken&) = delete;
};

struct Job
{
    std::function<void()> work;
    QPointer<QObject> context;
    std::function<void()> done;
    std::shared_ptr<PendingToken> token;
};

struct Lane
{
    std::deque<Job> waiting;
    bool running = false;
};

std::mutex g_mutex;
std::map<unsigned, Lane> g_lanes;
bool g_closing = false;
// The lanes' own threads: decoders that do not answer hold these, never the toolkit's pool that
// other pages share. One thread per decoder at most; idle ones end after a while.
QThreadPool* g_pool = nullptr;

// At the application's end the requests still waiting are dropped (nobody is left to see
// them) and the lanes' threads end with the application object: a request running on a
// decoder that does not answer is waited for, one call's time-outs at most.
void DropWaiting()
{
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_closing = true;
        for (auto& lane : g_lanes) {
            for (Job& job : lane.second.waiting)
                dropped.push_back(std::move(job));
            lane.second.waiting.clear();
        }
    }
    if (!dropped.empty())
        qCDebug(lcDecoderRequests) << dropped.size() << "decoder requests dropped at the end";
    dropped.clear();
    QThreadPool* pool = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        pool = g_pool;
        g_pool = nullptr;
    }
    if (pool) {
        pool->waitForDone();
        delete pool;
    }
}

void Drain(unsigned decoderId)
{
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            Lane& lane = g_lanes[decoderId];
            if (lane.waiting.empty()) {
                lane.running = false;
                g_lanes.erase(decoderId);
                return;
            }
            job = std::move(lane.waiting.front());
            lane.waiting.pop_front();
        }
        job.work();
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            continue;
        // The context is looked at on the UI thread only: one deleted meanwhile gets nothing.
        QPointer<QObject> context = job.context;
        auto done = std::move(job.done);
        auto token = std::move(job.token);
        QMetaObject::invokeMethod(
            app,
            [context, done, token] {
                if (context)
                    done();
            },
            Qt::QueuedConnection);
    }
}

DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

} // namespace

void DecoderRequests::Post(unsigned decoderId, std::function<void()> work, QObject* context, std::function<void()> done)
{
    Job job{std::move(work), QPointer<QObject>(context), std::move(done), std::make_shared<PendingToken>()};
    QThreadPool* start = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_closing)
            return;
        if (!g_pool) {
            g_pool = new QThreadPool;
            g_pool->setMaxThreadCount(64);
            qAddPostRoutine(&DropWaiting);
        }
        Lane& lane = g_lanes[decoderId];
        lane.waiting.push_back(std::move(job));
        if (!lane.running)
            start = g_pool;
        lane.running = true;
    }
    if (start)
        start->start([decoderId] { Drain(decoderId); });
}

int DecoderRequests::Pending()
{
    return g_pending.load();
}

int DecoderRequests::Pending(unsigned decoderId)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_lanes.find(decoderId);
    return it == g_lanes.end() ? 0 : int(it->second.waiting.size()) + (it->second.running ? 1 : 0);
}

namespace DecoderCalls {

QByteArray CgiUrl(unsigned decoderId)
{
    auto dev = Make<IVMSDataDEV>();
    if (DornGetDev(Server(), decoderId, dev.Get()) != 0 || dev->IsOnline() != 1)
        return QByteArray();
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
        return QByteArray();
    const QByteArray base = dev->GetCgiUrl().toUtf8();
    return base.isEmpty() ? base : CgiUrlWithAccount(base, dev->GetUser(), dev->GetPwd());
}

int On(const QByteArray& url, const std::function<int(KEL_CGI)>& call)
{
    if (url.isEmpty())
        return -1;
    KEL_CGI cgi = nullptr;
    const int created = KelCGIConfigCreate(&cgi, url.constData());
    if (created != 0)
        return created;
    const int rc = call(cgi);
    KelCGIConfigDelete(cgi);
    return rc;
}

int On(unsigned decoderId, const std::function<int(KEL_CGI)>& call)
{
    return On(CgiUrl(decoderId), call);
}

int Windows(KEL_CGI cgi, QVector<KelCGIWallWindowEntry>* entries)
{
    KelCGIWallWindowAnswer answer;
    const int rc = KelCGIGetWallWindowConfig(cgi, &answer);
    if (rc == 0 && entries)
        *entries = QVector<KelCGIWallWindowEntry>(answer.entries, answer.entries + answer.count);
    return rc;
}

int UnbindAll(KEL_CGI cgi, const KelCGIWallConfig& config, const QSet<int>& keep)
{
    const qint64 windows = qBound<qint64>(0, qint64(config.count0) * qint64(config.count1), 100);
    for (int i = 0; i < windows; ++i) {
        if (config.records[i].source == -1 || keep.contains(i))
            continue;
        const int rc = KelCGIUnbindWall(cgi, config.records[i].windowId);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int BindChannel(unsigned decoderId, int windowId, int index, unsigned channelId)
{
    auto chn = Make<IVMSDataCHN>();
    auto dev = Make<IVMSDataDEV>();
    if (DornGetChn(Server(), channelId, chn.Get()) != 0 || DornGetDev(Server(), chn->GetDeviceId(), dev.Get()) != 0 ||
        dev->IsOnline() != 1)
        return -1;
    WallBindInfo info;
    std::memset(&info, 0, sizeof info);
    CopyUtf8Field(info.address, int(sizeof info.address), dev->GetAddress().toUtf8());
    info.port = int32_t(quint16(dev->GetIPPort()));
    info.protocol = DecoderView::ProtocolOf(dev->GetProtocal());
    CopyUtf8Field(info.user, int(sizeof info.user), dev->GetUser().toUtf8());
    CopyUtf8Field(info.password, int(sizeof info.password), dev->GetPwd().toUtf8());
    CopyUtf8Field(info.mainPath, int(sizeof info.mainPath), "mode=real&idc=1&ids=0");
    CopyUtf8Field(info.subPath, int(sizeof info.subPath), "mode=real&idc=1&ids=1");
    info.channelIndex = chn->GetChnIndex();
    const int rc = On(decoderId, [&](KEL_CGI cgi) { return KelCGIBindDeviceWall(cgi, windowId, index, &info); });
    // The record held the device's password: it does not outlive the call.
    std::memset(&info, 0, sizeof info);
    return rc;
}

unsigned FirstChannel(unsigned deviceId)
{
    auto list = Make<IVMSList>();
    DornGetVideoChnList(Server(), deviceId, list.Get());
    for (IVMSData* d : list->GetTable())
        if (VMSDataCast<IVMSDataCHN>(d))
            return d->GetID();
    return 0;
}

bool LookUpChannel(unsigned deviceId, unsigned channelId, ChannelFacts* facts)
{
    if (channelId == 0)
        channelId = FirstChannel(deviceId);
    auto chn = Make<IVMSDataCHN>();
    if (channelId == 0 || !facts || DornGetChn(Server(), channelId, chn.Get()) != 0)
        return false;
    facts->id = channelId;
    facts->deviceId = chn->GetDeviceId();
    facts->channelIndex = unsigned(chn->GetChnIndex());
    facts->outputId = chn->GetOutputId();
    facts->name = chn->GetChnName().toUtf8();
    return true;
}

} // namespace DecoderCalls
