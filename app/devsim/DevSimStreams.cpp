// The stream servers of the simulated devices: a server per RTSP port with a mount point per
// channel and stream, their credentials, and the PTZ position, presets, runs and sessions of each
// channel that the public calls reach.
// GLib's headers come before Qt's, whose "signals" keyword they would otherwise meet.
#include <gst/gst.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/rtsp-server/rtsp-server.h>

#include "DevSimStreams.h"

#include "DevSimStreamsMedia.h"

#include <QHash>
#include <QLoggingCategory>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <pthread.h>

Q_LOGGING_CATEGORY(lcDevSimStreams, "sight.devsim.streams", QtWarningMsg)

namespace {

// Threads for the RTSP requests of one port's clients (each starts its own pipeline).
const int ClientThreads = 32;
// Connects a port queues before they are accepted. A camera or recorder takes many clients at
// once (a 64-cell page opens them together); with the server's default of 5, the connects past
// the fifth were dropped and retried only after a second or three.
const int ListenBacklog = 256;

} // namespace

using DevSimMedia::ChannelInfo;
using DevSimMedia::ClipCache;
using DevSimMedia::FactoryData;
using DevSimMedia::PtzNowMs;
using DevSimMedia::PtzState;
using DevSimMedia::g_liveStreams;

// --- the servers ----------------------------------------------------------------------------------

class DevSimStreams::Impl
{
public:
    // One listening port. Both pointers are references held here and are given up in CloseServers,
    // on the loop's thread.
    struct PortServer
    {
        GstRTSPServer* server = nullptr;
        GSource* source = nullptr;
    };
    // What is known of one served device. Serve fills it completely before it enters the map, so a
    // lookup never meets a half-built entry. Channels are indexed from 0 here, while the mount
    // paths count from 1.
    struct DeviceEntry
    {
        QString address;
        int port = 0;
        int rtspPort = 0;
        QString auth; // "", "basic" or "digest"
        std::vector<PortServer> servers;
        std::vector<std::shared_ptr<ChannelInfo>> channels;
        QStringList urls;
        QHash<int, QStringList> liveUrls; // channel -> main, sub
    };

    Impl()
    {
        // GStreamer is initialised once per process, however many of these objects are made.
        static std::once_flag once;
        std::call_once(once, [] { gst_init(nullptr, nullptr); });
        // A context of its own lets the servers run without the application's main loop.
        context = g_main_context_new();
        loop = g_main_loop_new(context, FALSE);
        thread = std::thread([this] {
            // Named, so that a thread left behind at the program's end is seen for what it is.
            pthread_setname_np(pthread_self(), "devsim-streams");
            // Makes this context the default for GLib code running on this thread, so sources
            // created there without a named context land on this loop.
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_main_context_pop_thread_default(context);
        });
    }
    ~Impl()
    {
        // The keys are copied first because RemoveEntry locks the same non-recursive mutex and
        // erases from the map being walked.
        std::vector<QString> keys;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto& kv : devices)
                keys.push_back(kv.first);
        }
        for (const QString& k : keys)
            RemoveEntry(k);
        // The clients are closed; their media tear down their pipelines on the loop and the
        // server's thread pool. Left to the program's end, a pipeline's streaming thread would
        // still draw frames while the process's globals are destroyed.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The loop has to keep running during this wait, since the teardown needs it. The wait
        // looks every 10 ms and gives up after 5 seconds, so a stuck stream delays the end but
        // cannot block it.
        while (g_liveStreams.load() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (g_liveStreams.load() > 0)
            qCWarning(lcDevSimStreams) << g_liveStreams.load() << "streams still running as the stream servers stop";
        // Quitting from inside the loop means that it is already running; a quit given before
        // g_main_loop_run starts would be lost and the join below would never return.
        InLoop([this] { g_main_loop_quit(loop); });
        // The thread uses loop and context until it returns, so they are released only after the
        // join.
        thread.join();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    static QString Key(const QString& address, int port)
    {
        const QString a = address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1") : address;
        return a.toLower() + QLatin1Char(':') + QString::number(port);
    }

    // Runs f on the loop's thread and waits for it.
    void InLoop(const std::function<void()>& f)
    {
        // Lives on this stack frame and reaches the loop as a raw pointer, so the wait at the end
        // is what keeps it alive while f runs.
        struct Call
        {
            std::function<void()> f;
            std::promise<void> done;
        } call{f, {}};
        std::future<void> done = call.done.get_future();
        // Called on the loop's own thread, GLib runs the function directly, so the wait does not
        // block itself. Callers let go of the mutex before they come here, so lookups go on while
        // the loop is busy.
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer p) -> gboolean {
                auto* c = static_cast<Call*>(p);
                c->f();
                c->done.set_value();
                // Runs once; a second run would use a call that is gone from the stack.
                return G_SOURCE_REMOVE;
            },
            &call, nullptr);
        done.wait();
    }

    static GstRTSPFilterResult RemoveClient(GstRTSPServer*, GstRTSPClient*, gpointer)
    {
        return GST_RTSP_FILTER_REMOVE;
    }

    // Takes the servers down on the thread that serves them. The listening source goes first, so
    // that no new client is accepted while the present ones are being closed, and the server's
    // reference goes last.
    void CloseServers(std::vector<PortServer>& servers)
    {
        InLoop([&] {
            for (PortServer& s : servers) {
                if (s.source) {
                    g_source_destroy(s.source);
                    // Destroying takes the source off the loop; the reference from its creation is
                    // still held and is dropped here.
                    g_source_unref(s.source);
                }
                // Closing the clients ends their sessions: players see the stream end.
                gst_rtsp_server_client_filter(s.server, RemoveClient, nullptr);
                g_object_unref(s.server);
            }
        });
        servers.clear();
    }

    // Credentials the server asks for (loop thread); method "" lets anyone play.
    static void SetAuth(GstRTSPServer* server, const QString& method, const QString& user, const QString& password)
    {
        // Any method other than the two known ones, not just the empty one, removes the
        // credentials check.
        if (method != QLatin1String("basic") && method != QLatin1String("digest")) {
            gst_rtsp_server_set_auth(server, nullptr);
            return;
        }
        GstRTSPAuth* auth = gst_rtsp_auth_new();
        // The role has to be spelled as in Serve, which grants "viewer" access to each mount
        // point. With another name a correct login would still be turned away.
        GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
        // Named variables keep the UTF-8 bytes alive for the constData() pointers used below.
        const QByteArray u = user.toUtf8(), p = password.toUtf8();
        if (method == QLatin1String("digest")) {
            gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
            gst_rtsp_auth_add_digest(auth, u.constData(), p.constData(), token);
        } else {
            gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_BASIC);
            // Basic credentials are compared as one encoded string of user and password, which
            // GLib allocates and which is freed after the call.
            gchar* basic = gst_rtsp_auth_make_basic(u.constData(), p.constData());
            gst_rtsp_auth_add_basic(auth, basic, token);
            g_free(basic);
        }
        // The auth object keeps its own reference to the token, and the server its own to the auth
        // object, so the local ones are dropped.
        gst_rtsp_token_unref(token);
        gst_rtsp_server_set_auth(server, auth);
        g_object_unref(auth);
    }

    // Changes user and password but keeps the method the device was served with. An unknown
    // device, or one served without credentials, is left as it is.
    void SetCredentials(const QString& address, int port, const QString& user, const QString& password)
    {
        QString method;
        std::vector<GstRTSPServer*> servers;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = devices.find(Key(address, port));
            if (it == devices.end() || it->second.auth.isEmpty())
                return;
            method = it->second.auth;
            // The extra reference, taken under the lock, keeps each server alive if another thread
            // removes the device before the loop gets to it. The loop's function drops it again.
            for (const PortServer& s : it->second.servers)
                servers.push_back(GST_RTSP_SERVER(g_object_ref(s.server)));
        }
        InLoop([&] {
            for (GstRTSPServer* s : servers) {
                SetAuth(s, method, user, password);
                g_object_unref(s);
            }
        });
    }

    // Takes the device out of the map under the lock, then closes its servers without it, because
    // closing waits for the loop. An unknown key is no error.
    void RemoveEntry(const QString& key)
    {
        std::vector<PortServer> servers;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = devices.find(key);
            if (it == devices.end())
                return;
            // Moves the servers out before the entry is erased; erasing alone would destroy the
            // vector but release neither sources nor servers.
            servers.swap(it->second.servers);
            devices.erase(it);
        }
        CloseServers(servers);
    }

    // Builds the whole device in a local entry and puts it in the map only when all its ports
    // listen. On failure the ports already opened are closed again and the device is not served.
    bool Serve(const KelWorldDevice& d, QString* error)
    {
        const QString key = Key(d.address, d.port);
        // The old servers must free their ports before the new ones bind to the same numbers. An
        // earlier entry is therefore gone even when this call fails.
        RemoveEntry(key);
        DevSimVideoOptions o;
        {
            std::lock_guard<std::mutex> lock(mutex);
            o = defaults;
        }
        DeviceEntry e;
        e.address = d.address;
        e.port = d.port;
        e.rtspPort = d.rtspPort;
        e.auth = d.rtspAuth;
        // mount path per port
        std::map<int, std::vector<std::pair<QString, std::pair<int, int>>>> mounts; // port -> (path, (channel, kind))
        for (int i = 0; i < d.channels.size(); ++i) {
            auto ch = std::make_shared<ChannelInfo>();
            ch->address = d.address;
            ch->port = d.port;
            ch->channel1 = i + 1;
            ch->deviceName = d.name;
            ch->channelName = d.channels[i].name;
            // Each measure falls back by itself: a device with a main width of 1920 and height 0
            // gets 1920 by the default height.
            ch->width[0] = d.mainWidth > 0 ? d.mainWidth : o.mainWidth;
            ch->height[0] = d.mainHeight > 0 ? d.mainHeight : o.mainHeight;
            ch->width[1] = d.subWidth > 0 ? d.subWidth : o.subWidth;
            ch->height[1] = d.subHeight > 0 ? d.subHeight : o.subHeight;
            if (d.channels[i].fisheye) {
                // A fisheye picture is square and overrides the sizes above: 1200 gives a main
                // stream of 1200 by 1200 and a sub stream of 600 by 600. The sub stream's side
                // never falls below 16.
                const int side = d.channels[i].fisheyeSize > 0 ? d.channels[i].fisheyeSize : 1024;
                ch->width[0] = ch->height[0] = side;
                ch->width[1] = ch->height[1] = qMax(16, side / 2);
            }
            ch->cameraRefused = d.channels[i].cameraPasswordWrong;
            ch->audio = d.channels[i].audio;
            ch->fps = d.fps > 0 ? d.fps : o.fps;
            // A start of 0 stands for a channel that is not recording now.
            ch->SetSpans(d.channels[i].recordings, d.channels[i].recording ? d.channels[i].recordingSince : 0);
            e.channels.push_back(ch);
            // Paths count channels from 1, so index 0 is served under "/ch1/".
            const QString base = QStringLiteral("/ch%1/").arg(i + 1);
            QStringList live;
            // Without an RTSP port the device gets none of these three mount points, and
            // PlaybackUrl answers with an empty string.
            if (d.rtspPort > 0) {
                // The second number of the pair is the kind: 0 main, 1 sub, 2 playback. It travels
                // into FactoryData, and Sessions counts by the same three numbers.
                mounts[d.rtspPort].push_back({base + QStringLiteral("main"), {i, 0}});
                mounts[d.rtspPort].push_back({base + QStringLiteral("sub"), {i, 1}});
                mounts[d.rtspPort].push_back({base + QStringLiteral("playback"), {i, 2}});
                const QString root = QStringLiteral("rtsp://%1:%2").arg(d.address).arg(d.rtspPort);
                live << root + base + QStringLiteral("main") << root + base + QStringLiteral("sub");
            }
            // An "rtsp" device answers at the addresses its channels list.
            if (d.protocol == QLatin1String("rtsp")) {
                const QStringList& streams = d.channels[i].streams;
                // At most two listed addresses count, the first as main and the second as sub
                // stream.
                for (int k = 0; k < streams.size() && k < 2; ++k) {
                    const QUrl u(streams[k]);
                    // Only loopback addresses are served, since the server runs on this machine.
                    // An address on the device's own port or its HTTP port is passed over, because
                    // an RTSP server cannot share that port.
                    if (u.scheme() != QLatin1String("rtsp") || !DevSimWorld::IsLoopback(u.host()) || u.port() <= 0 ||
                        u.path().isEmpty() || u.port() == d.port || u.port() == d.httpPort)
                        continue;
                    if (u.port() == d.rtspPort && u.path().startsWith(base))
                        continue; // already there
                    mounts[u.port()].push_back({u.path(), {i, k}});
                    // With an RTSP port the list already holds main and sub, and the listed
                    // address takes the place of one; without it the list starts empty and grows
                    // here.
                    if (live.size() > k)
                        live[k] = streams[k];
                    else
                        live << streams[k];
                }
            }
            e.liveUrls.insert(i, live);
            e.urls << live;
        }
        bool ok = true;
        QString why;
        // Servers are created on the loop's thread. InLoop waits, so the lambda may use the locals
        // by reference.
        InLoop([&] {
            // One server per port, however many paths it carries; the map has already gathered
            // paths that share a port, which could be bound only once.
            for (const auto& m : mounts) {
                PortServer ps;
                ps.server = GST_RTSP_SERVER(g_object_new(devsim_server_get_type(), nullptr));
                // Clients are set up side by side: the default pool serves every client of a
                // port on one thread, so that sixteen cells seeking at once wait for each
                // other's pipelines to start.
                if (GstRTSPThreadPool* pool = gst_rtsp_server_get_thread_pool(ps.server)) {
                    gst_rtsp_thread_pool_set_max_threads(pool, ClientThreads);
                    g_object_unref(pool);
                }
                gst_rtsp_server_set_address(ps.server, d.address == QLatin1String("localhost") ? "127.0.0.1" : d.address.toUtf8().constData());
                gst_rtsp_server_set_service(ps.server, QByteArray::number(m.first).constData());
                gst_rtsp_server_set_backlog(ps.server, ListenBacklog);
                // Returns a reference of our own, given back after the paths are added.
                GstRTSPMountPoints* points = gst_rtsp_server_get_mount_points(ps.server);
                for (const auto& p : m.second) {
                    GstRTSPMediaFactory* f = GST_RTSP_MEDIA_FACTORY(g_object_new(devsim_factory_get_type(), nullptr));
                    // Each client gets media of its own instead of joining a running one, so two
                    // players can ask for different playback times on the same path.
                    gst_rtsp_media_factory_set_shared(f, FALSE);
                    auto* fd = new FactoryData{e.channels[size_t(p.second.first)], p.second.second, o.preEncodedSeconds, clips};
                    // Ties the data to the factory, which deletes it when its last reference goes.
                    g_object_set_data_full(G_OBJECT(f), "devsim", fd, [](gpointer x) { delete static_cast<FactoryData*>(x); });
                    // Who may play when the server asks for credentials.
                    gst_rtsp_media_factory_add_role(f, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                                    GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
                    gst_rtsp_mount_points_add_factory(points, p.first.toUtf8().constData(), f); // takes f
                }
                g_object_unref(points);
                // Set before the port is opened, so that no client gets in ahead of the
                // credentials check.
                SetAuth(ps.server, e.auth, d.user, d.password);
                GError* err = nullptr;
                // This opens the listening port, and it fails, for instance, when another program
                // holds that port.
                ps.source = gst_rtsp_server_create_source(ps.server, nullptr, &err);
                if (!ps.source) {
                    why = QStringLiteral("%1:%2 rtsp: %3").arg(d.address).arg(m.first).arg(err ? err->message : "cannot listen");
                    if (err)
                        g_error_free(err);
                    // This server is not in the entry's list yet, so it is released here; those of
                    // the earlier ports are closed after the loop call.
                    g_object_unref(ps.server);
                    ok = false;
                    break;
                }
                // From here on the loop accepts clients on this port.
                g_source_attach(ps.source, context);
                e.servers.push_back(ps);
            }
        });
        if (!ok) {
            CloseServers(e.servers);
            if (error)
                *error = why;
            return false;
        }
        // The lock is taken only now. From RemoveEntry at the top until this point, a lookup finds
        // no such device.
        std::lock_guard<std::mutex> lock(mutex);
        devices[key] = std::move(e);
        return true;
    }

    // The step shared by the public calls on a channel: channel counts from 0, and an unknown
    // device or number gives null. The caller gets a shared pointer, so the channel outlives the
    // lock even if the device is removed meanwhile.
    std::shared_ptr<ChannelInfo> Channel(const QString& address, int port, int channel) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = devices.find(Key(address, port));
        if (it == devices.end() || channel < 0 || channel >= int(it->second.channels.size()))
            return nullptr;
        return it->second.channels[size_t(channel)];
    }

    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    // Guards defaults and devices. The PTZ state of a channel has a mutex of its own, so moving
    // one camera does not hold up the others.
    mutable std::mutex mutex;
    DevSimVideoOptions defaults;
    std::map<QString, DeviceEntry> devices;
    // One cache for all mount points made by this object.
    std::shared_ptr<ClipCache> clips = DevSimMedia::NewClipCache();
};

DevSimStreams::DevSimStreams() : m_impl(new Impl) {}

DevSimStreams::~DevSimStreams() = default;

// Takes effect at the next Serve, which copies the options; devices already served keep theirs.
void DevSimStreams::SetDefaults(const DevSimVideoOptions& options)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->defaults = options;
}

bool DevSimStreams::Serve(const KelWorldDevice& device, QString* error)
{
    return m_impl->Serve(device, error);
}

void DevSimStreams::Unserve(const QString& address, int port)
{
    m_impl->RemoveEntry(Impl::Key(address, port));
}

QStringList DevSimStreams::Urls(const QString& address, int port) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->devices.find(Impl::Key(address, port));
    return it == m_impl->devices.end() ? QStringList() : it->second.urls;
}

QString DevSimStreams::LiveUrl(const QString& address, int port, int channel, int stream) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->devices.find(Impl::Key(address, port));
    if (it == m_impl->devices.end())
        return QString();
    // An unknown channel or a missing stream gives an empty string, since value() answers with a
    // default. Any stream number but 1 means main.
    return it->second.liveUrls.value(channel).value(stream == 1 ? 1 : 0);
}

// Builds the address without asking whether the span was recorded. Channel 0, start 1000, end 2000
// and stream 1 end in "/ch1/playback?start=1000&end=2000&stream=sub".
QString DevSimStreams::PlaybackUrl(const QString& address, int port, int channel, int stream, qint64 start, qint64 end) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->devices.find(Impl::Key(address, port));
    if (it == m_impl->devices.end() || it->second.rtspPort <= 0 || channel < 0 || channel >= int(it->second.channels.size()))
        return QString();
    return QStringLiteral("rtsp://%1:%2/ch%3/playback?start=%4&end=%5&stream=%6")
        .arg(it->second.address)
        .arg(it->second.rtspPort)
        .arg(channel + 1)
        .arg(start)
        .arg(end)
        .arg(stream == 1 ? "sub" : "main");
}

// Carries out one PTZ command; stop marks the release of a button. False means an unknown channel,
// command or preset. Cases that return are finished at once, while those that break only choose
// speeds, which the end of the method sets or clears.
bool DevSimStreams::Ptz(const QString& address, int port, int channel, int command, int p1, int p2, bool stop)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    PtzState& s = *ch->ptz;
    std::lock_guard<std::mutex> lock(s.mutex);
    // Brings the position up to now under the old speeds before they change; otherwise the new
    // speed would count for time already past.
    s.AdvanceLocked(PtzNowMs());
    // Speeds run from 1 to 8; zero or less means 5, and 12 is cut to 8. A pan at speed 4 makes 4 *
    // 100 = 400 tenths, so 40 degrees per second.
    auto speed = [](int v) { return double(v > 0 ? qMin(v, 8) : 5); };
    // Tenths of a degree (or of zoom) per second at speed 1.
    constexpr double Turn = 100.0, Zoom = 5.0;
    double vp = 0, vt = 0, vz = 0;
    // A move of the operator (or a preset call) ends what runs on its own.
    if (command <= 5 || (command >= 32 && command <= 35) || command == 10)
        s.StopRunLocked();
    switch (command) {
    // The lens and the light: a press does it, its release nothing more.
    case 6:
    case 7:
        if (!stop)
            s.focus = QStringLiteral("MF");
        return true;
    case 8:
    case 9:
        // The iris moves one step per press and stays within 0 to 10.
        if (!stop)
            s.iris = qBound(0, s.iris + (command == 8 ? 1 : -1), 10);
        return true;
    case 16:
        if (!stop)
            s.focus = QStringLiteral("RESET");
        return true;
    case 66:
        if (!stop)
            s.light = !s.light;
        return true;
    case 69:
        if (!stop)
            s.focus = QStringLiteral("AF");
        return true;
    case 39:
        // Horizontal scan: pans on until 40.
        s.StopRunLocked();
        s.run = QStringLiteral("hscan");
        s.vPan = speed(p1) * Turn;
        return true;
    // Ends whatever runs on its own, not just the horizontal scan.
    case 40:
        s.StopRunLocked();
        return true;
    // Single directions take their speed from p2 and zoom takes it from p1. The diagonals use
    // both: command 33 with p1 = 2 and p2 = 8 pans at 200 and tilts at 800 tenths of a degree per
    // second.
    case 0: vt = speed(p2) * Turn; break;
    case 1: vt = -speed(p2) * Turn; break;
    case 2: vp = -speed(p2) * Turn; break;
    case 3: vp = speed(p2) * Turn; break;
    case 32: vp = -speed(p1) * Turn; vt = speed(p2) * Turn; break;
    case 33: vp = speed(p1) * Turn; vt = speed(p2) * Turn; break;
    case 34: vp = -speed(p1) * Turn; vt = -speed(p2) * Turn; break;
    case 35: vp = speed(p1) * Turn; vt = -speed(p2) * Turn; break;
    case 4: vz = speed(p1) * Zoom; break;
    case 5: vz = -speed(p1) * Zoom; break;
    // Jumps to the preset at once instead of travelling there. The stored order is pan, tilt,
    // zoom, as SetPreset and StorePreset write it.
    case 10: {
        const auto it = s.presets.constFind(p2);
        if (it == s.presets.constEnd())
            return false;
        s.pan = (*it)[0];
        s.tilt = (*it)[1];
        s.zoom = (*it)[2];
        s.vPan = s.vTilt = s.vZoom = 0;
        s.lastPreset = p2;
        return true;
    }
    default:
        return false;
    }
    // A release halts all three axes, whichever command it names.
    if (stop) {
        s.vPan = s.vTilt = s.vZoom = 0;
    } else {
        // Axes the command does not use were left at 0, so a new direction replaces the old one
        // and does not add to it.
        s.vPan = vp;
        s.vTilt = vt;
        s.vZoom = vz;
    }
    return true;
}

// Centres the view on the middle of a dragged rectangle, then zooms by its width; its height plays
// no part in the zoom. Coordinates run from 0 to 8192 on both axes, whatever the picture's size.
bool DevSimStreams::Locate3D(const QString& address, int port, int channel, int fromX, int fromY, int toX, int toY)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    constexpr double Side = 8192.0;
    // Field of view at zoom 1x, in tenths of a degree.
    constexpr double ViewPan = 600.0, ViewTilt = 340.0;
    PtzState& s = *ch->ptz;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.AdvanceLocked(PtzNowMs());
    s.vPan = s.vTilt = s.vZoom = 0;
    // Zoom is kept in tenths, 10 being 1x. The view narrows as the zoom grows, so the same
    // distance on the picture is a smaller turn.
    const double factor = s.zoom / 10.0;
    const double cx = qBound(0.0, (fromX + toX) / 2.0, Side), cy = qBound(0.0, (fromY + toY) / 2.0, Side);
    // A centre of x = 6144 at zoom 20 turns by (0.75 - 0.5) * 600 / 2 = 75 tenths, 7.5 degrees.
    // Adding 3600 before the remainder keeps a turn left past zero from going negative.
    s.pan = std::fmod(s.pan + (cx / Side - 0.5) * ViewPan / factor + 3600.0, 3600.0);
    // Picture rows count downwards while tilt counts upwards, hence the minus; the result stays
    // within 90 degrees either way.
    s.tilt = qBound(-900.0, s.tilt - (cy / Side - 0.5) * ViewTilt / factor, 900.0);
    const double width = qAbs(toX - fromX);
    // A plain click has width 0 and only centres the view. A drag to the right 2048 wide gives
    // ratio 4 and takes zoom 10 to 40; the same drag to the left takes 40 back to 10. The limits
    // are 1x and 20x.
    if (width > 0 && width < Side) {
        const double ratio = Side / width;
        s.zoom = qBound(10.0, toX > fromX ? s.zoom * ratio : s.zoom / ratio, 200.0);
    }
    return true;
}

// As in Serve, a since of 0 stands for no recording in progress. An unknown channel is ignored.
void DevSimStreams::SetRecording(const QString& address, int port, int channel, const QList<KelWorldSpan>& spans, qint64 since)
{
    if (const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel))
        ch->SetSpans(spans, since);
}

bool DevSimStreams::SetPreset(const QString& address, int port, int channel, int preset)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch || preset < 1 || preset > 255)
        return false;
    std::lock_guard<std::mutex> lock(ch->ptz->mutex);
    // Without this, a preset stored during a move would hold the position of the last update and
    // not the present one.
    ch->ptz->AdvanceLocked(PtzNowMs());
    ch->ptz->presets.insert(preset, {ch->ptz->pan, ch->ptz->tilt, ch->ptz->zoom});
    return true;
}

bool DevSimStreams::DeletePreset(const QString& address, int port, int channel, int preset)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> lock(ch->ptz->mutex);
    // False also when the preset was not there; a number outside 1 to 255 is simply not found.
    return ch->ptz->presets.remove(preset) > 0;
}

// Stores a given position without moving the camera. Pan and tilt are in tenths of a degree and
// zoom in tenths, so 10 is 1x; the values are not checked against any limits.
bool DevSimStreams::StorePreset(const QString& address, int port, int channel, int preset, double pan, double tilt,
                                double zoom)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch || preset < 1 || preset > 255)
        return false;
    std::lock_guard<std::mutex> lock(ch->ptz->mutex);
    ch->ptz->presets.insert(preset, {pan, tilt, zoom});
    return true;
}

// Starts a named run over the given steps in place of the present one. An empty name or an empty
// list only ends what runs, and still counts as success.
bool DevSimStreams::RunPtz(const QString& address, int port, int channel, const QString& run, const QList<PtzStep>& steps,
                           bool loop)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    PtzState& s = *ch->ptz;
    std::lock_guard<std::mutex> lock(s.mutex);
    const qint64 now = PtzNowMs();
    s.AdvanceLocked(now);
    s.StopRunLocked();
    if (run.isEmpty() || steps.isEmpty())
        return true;
    s.run = run;
    s.steps = steps;
    s.loop = loop;
    s.step = 0;
    s.stepStartMs = now;
    // The first step starts from where the camera stands now, so the position has to be brought up
    // to date before this line.
    s.stepFrom = {{s.pan, s.tilt, s.zoom}};
    return true;
}

QString DevSimStreams::PtzAux(const QString& address, int port, int channel) const
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return QString();
    std::lock_guard<std::mutex> lock(ch->ptz->mutex);
    return ch->ptz->AuxLocked();
}

bool DevSimStreams::SetWiper(const QString& address, int port, int channel, bool on)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> lock(ch->ptz->mutex);
    ch->ptz->wiper = on;
    return true;
}

bool DevSimStreams::PtzRun(const QString& address, int port, int channel, QString* run, int* lastPreset) const
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> lock(ch->ptz->mutex);
    // What runs and which preset came last can change with time alone, so the state is advanced
    // before it is read. Either output pointer may be null.
    ch->ptz->AdvanceLocked(PtzNowMs());
    if (run)
        *run = ch->ptz->run;
    if (lastPreset)
        *lastPreset = ch->ptz->lastPreset;
    return true;
}

bool DevSimStreams::PtzPosition(const QString& address, int port, int channel, int* pan, int* tilt, int* zoom) const
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    ch->ptz->Get(pan, tilt, zoom);
    return true;
}

// Kind is 0 main, 1 sub, 2 playback. The answer -1 means an unknown channel or kind, which sets it
// apart from 0, nobody watching.
int DevSimStreams::Sessions(const QString& address, int port, int channel, int kind) const
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    return ch && kind >= 0 && kind < 3 ? ch->sessions[kind].load() : -1;
}

DevSimStreams::Totals DevSimStreams::AllSessions() const
{
    Totals t;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (const auto& kv : m_impl->devices)
            for (const std::shared_ptr<ChannelInfo>& ch : kv.second.channels)
                for (int k = 0; k < 3; ++k)
                    t.sessions[k] += ch->sessions[k].load();
    }
    // Read after the lock is released, from a counter outside this object. It can include streams
    // of devices already removed, so it need not equal the sum of the sessions.
    t.pipelines = g_liveStreams.load();
    return t;
}

// Holds until the next Serve of this device, which sets it again from the device's description.
bool DevSimStreams::SetCameraRefused(const QString& address, int port, int channel, bool refused)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (ch)
        ch->cameraRefused = refused;
    return ch != nullptr;
}

bool DevSimStreams::StallRecorded(const QString& address, int port, int channel)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    // A counter and not a flag, so that a second stall still changes the value.
    if (ch)
        ++ch->stallEpoch;
    return ch != nullptr;
}

// The size in force after defaults and fisheye were applied, not the one the device's description
// asks for; an empty size for an unknown channel.
QSize DevSimStreams::PictureSize(const QString& address, int port, int channel, int stream) const
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    const int s = stream == 1 ? 1 : 0;
    return ch ? QSize(ch->width[s], ch->height[s]) : QSize();
}

void DevSimStreams::SetCredentials(const QString& address, int port, const QString& user, const QString& password)
{
    m_impl->SetCredentials(address, port, user, password);
}
