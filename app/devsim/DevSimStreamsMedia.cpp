// The media of the simulated streams: what a client's pipeline draws, live or recorded and
// paced, the bench loops encoded once, the pipelines built from the URL, and the GStreamer
// factory, client and server types that serve them.
// GLib's headers come before Qt's, whose "signals" keyword they would otherwise meet.
#include <gst/gst.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/rtsp-server/rtsp-server.h>

#include "DevSimStreamsMedia.h"

#include "DevSimPicture.h"

#include <test/FrameStamp.h>

#include <QUrlQuery>

#include <chrono>
#include <map>
#include <thread>

using DevSimMedia::ChannelInfo;
using DevSimMedia::ClipCache;
using DevSimMedia::FactoryData;
using DevSimMedia::NowMs;
using DevSimMedia::g_liveStreams;

std::atomic<int> DevSimMedia::g_liveStreams{0};

namespace {

// What one client's stream draws: live (wall clock) or recorded (span times).
struct Generator
{
    Generator(std::shared_ptr<ChannelInfo> c, int k) : ch(std::move(c)), kind(k), epoch(ch->stallEpoch.load())
    {
        ++ch->sessions[kind];
        ++g_liveStreams;
    }
    ~Generator()
    {
        --ch->sessions[kind];
        --g_liveStreams;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    std::shared_ptr<ChannelInfo> ch;
    const int kind; // what the session counts as
    const int epoch; // stall epoch of the channel when the session began
    bool sub = false;
    bool recorded = false;
    int width = 0, height = 0;
    QList<KelWorldSpan> spans; // recorded: as they stood when the client came
    // Recorded: the frame times, walked span by span.
    qint64 periodMs = 40;
    qint64 nextMs = 0, endMs = 0, firstMs = 0;
    int span = 0;
    int rate = 1;
    qint64 frames = 0;
    int loopFps = 0; // bench loop: the stamp's time is the frame's place in the loop
    std::chrono::steady_clock::time_point t0;

    // Moves to the first frame time at or after t (within [.., endMs)); false when none.
    bool Seek(qint64 t)
    {
        while (span < spans.size()) {
            const KelWorldSpan& s = spans[span];
            const qint64 from = qMax(t, s.start * 1000);
            if (from < s.end * 1000 && from < endMs) {
                nextMs = from;
                return true;
            }
            if (s.start * 1000 >= endMs)
                return false;
            ++span;
        }
        return false;
    }
};

// The number of frames of [startMs, endMs) that the recorded spans cover.
qint64 RecordedFrames(const QList<KelWorldSpan>& spans, qint64 startMs, qint64 endMs, qint64 periodMs)
{
    qint64 n = 0;
    for (const KelWorldSpan& s : spans) {
        const qint64 from = qMax(startMs, s.start * 1000), to = qMin(endMs, s.end * 1000);
        if (to > from)
            n += (to - from + periodMs - 1) / periodMs;
    }
    return n;
}

GstPadProbeReturn OnFrame(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* g = static_cast<Generator*>(data);
    if (!(GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER))
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    qint64 timeMs = NowMs();
    if (g->loopFps > 0)
        timeMs = g->frames++ * 1000 / g->loopFps;
    if (g->recorded) {
        if (g->frames == 0)
            g->t0 = std::chrono::steady_clock::now();
        timeMs = g->nextMs;
        // Timestamps follow the recorded time (a gap is a jump); sending is paced by the count of
        // frames, rate times faster than real time, one frame ahead: a receiver knows a picture is
        // whole only when the next one begins, so the first picture of a session (the key frame
        // it starts on) is shown at once rather than a frame period later.
        GST_BUFFER_PTS(buffer) = GST_BUFFER_DTS(buffer) = GstClockTime(timeMs - g->firstMs) * GST_MSECOND;
        GST_BUFFER_DURATION(buffer) = GstClockTime(g->periodMs) * GST_MSECOND;
        const qint64 ahead = qMax<qint64>(0, g->frames - 1);
        const auto due = g->t0 + std::chrono::microseconds(ahead * g->periodMs * 1000 / qMax(1, g->rate));
        std::this_thread::sleep_until(due);
        ++g->frames;
        if (!g->Seek(g->nextMs + g->periodMs))
            g->nextMs = g->endMs;
        // A stalled session keeps its pace and connection but sends no picture.
        if (g->epoch != g->ch->stallEpoch.load())
            return GST_PAD_PROBE_DROP;
    }
    DevSimFrame frame;
    frame.deviceName = g->ch->deviceName;
    frame.channelName = g->ch->channelName;
    frame.sub = g->sub;
    frame.recorded = g->recorded;
    frame.timeMs = timeMs;
    frame.devicePort = g->ch->port;
    frame.channel = g->ch->channel1;
    g->ch->ptz->Get(&frame.pan, &frame.tilt, &frame.zoom);
    {
        std::lock_guard<std::mutex> lock(g->ch->ptz->mutex);
        frame.ptzRun = g->ch->ptz->run;
        frame.lastPreset = g->ch->ptz->lastPreset;
        frame.ptzAux = g->ch->ptz->AuxLocked();
    }
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        if (map.size >= gsize(g->width) * gsize(g->height) * 4)
            DevSimDrawFrame(frame, map.data, g->width, g->height, g->width * 4);
        gst_buffer_unmap(buffer, &map);
    }
    return GST_PAD_PROBE_OK;
}

// The H.264 encoder answers the allocation query by asking its encoder for the frames it holds
// back, and does so without a check that the encoder is open: a query that meets an encoder not
// (or no longer) open, as a pipeline of many starting and stopping side by side can make it,
// crashes the simulator. The query is answered by none: the converter before the encoder then
// keeps a pool of its own, and nothing else changes.
GstPadProbeReturn DropAllocationQuery(GstPad*, GstPadProbeInfo* info, gpointer)
{
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    return query && GST_QUERY_TYPE(query) == GST_QUERY_ALLOCATION ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// The encoder of a pipeline is named "enc".
void GuardEncoder(GstElement* pipeline)
{
    GstElement* enc = gst_bin_get_by_name(GST_BIN(pipeline), "enc");
    if (!enc)
        return;
    if (GstPad* pad = gst_element_get_static_pad(enc, "sink")) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, DropAllocationQuery, nullptr, nullptr);
        gst_object_unref(pad);
    }
    gst_object_unref(enc);
}

} // namespace

// Encoded loops of bench mode, one per picture size and rate, made at first use.
class DevSimMedia::ClipCache
{
public:
    struct Clip
    {
        std::vector<GstBuffer*> frames; // H.264 access units, byte-stream; the first is a key frame
        ~Clip()
        {
            for (GstBuffer* b : frames)
                gst_buffer_unref(b);
        }
    };

    std::shared_ptr<const Clip> Get(int width, int height, int fps, int seconds)
    {
        const QString key = QStringLiteral("%1x%2@%3/%4").arg(width).arg(height).arg(fps).arg(seconds);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_clips.find(key);
        if (it != m_clips.end())
            return it->second;
        auto clip = Encode(width, height, fps, seconds);
        if (clip && !clip->frames.empty())
            m_clips[key] = clip;
        return clip;
    }

private:
    static std::shared_ptr<Clip> Encode(int width, int height, int fps, int seconds)
    {
        auto ch = std::make_shared<ChannelInfo>();
        ch->deviceName = QStringLiteral("BENCH");
        ch->channelName = QStringLiteral("LOOP %1X%2").arg(width).arg(height);
        ch->port = 0;
        ch->channel1 = 0;
        const QString launch = QStringLiteral("videotestsrc name=src is-live=false pattern=black num-buffers=%1 ! "
                                              "video/x-raw,format=BGRx,width=%2,height=%3,framerate=%4/1 ! videoconvert ! "
                                              "x264enc name=enc tune=zerolatency speed-preset=ultrafast sliced-threads=false key-int-max=%4 bitrate=%5 ! "
                                              "video/x-h264,profile=constrained-baseline,stream-format=byte-stream,alignment=au ! "
                                              "appsink name=sink sync=false max-buffers=0")
                                   .arg(fps * seconds)
                                   .arg(width)
                                   .arg(height)
                                   .arg(fps)
                                   .arg(qMax(256, width * height / 500));
        GstElement* pipeline = gst_parse_launch(launch.toUtf8().constData(), nullptr);
        if (!pipeline)
            return nullptr;
        GuardEncoder(pipeline);
        // The loop's frames: the time within the loop on the stamp.
        auto* g = new Generator(ch, 0);
        g->width = width;
        g->height = height;
        g->loopFps = fps;
        GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
        GstPad* pad = gst_element_get_static_pad(src, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnFrame, g, [](gpointer p) { delete static_cast<Generator*>(p); });
        gst_object_unref(pad);
        gst_object_unref(src);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
        auto clip = std::make_shared<Clip>();
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
            clip->frames.push_back(gst_buffer_ref(gst_sample_get_buffer(sample)));
            gst_sample_unref(sample);
        }
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(sink);
        gst_object_unref(pipeline);
        return clip;
    }

    std::mutex m_mutex;
    std::map<QString, std::shared_ptr<Clip>> m_clips;
};

namespace {

// Feeds a bench loop into an appsrc, frame after frame with running timestamps.
struct LoopFeeder
{
    LoopFeeder(std::shared_ptr<const ClipCache::Clip> c, qint64 period, std::shared_ptr<ChannelInfo> channel, int k)
        : clip(std::move(c)), periodNs(period), ch(std::move(channel)), kind(k)
    {
        ++ch->sessions[kind];
        ++g_liveStreams;
    }
    ~LoopFeeder()
    {
        --ch->sessions[kind];
        --g_liveStreams;
    }
    LoopFeeder(const LoopFeeder&) = delete;
    LoopFeeder& operator=(const LoopFeeder&) = delete;
    std::shared_ptr<const ClipCache::Clip> clip;
    qint64 periodNs = 40000000;
    quint64 next = 0;
    std::shared_ptr<ChannelInfo> ch;
    const int kind;
};

void FeedLoop(GstAppSrc* src, guint, gpointer data)
{
    auto* f = static_cast<LoopFeeder*>(data);
    GstBuffer* b = gst_buffer_copy(f->clip->frames[size_t(f->next % f->clip->frames.size())]);
    GST_BUFFER_PTS(b) = GST_BUFFER_DTS(b) = GstClockTime(f->next * quint64(f->periodNs));
    GST_BUFFER_DURATION(b) = GstClockTime(f->periodNs);
    ++f->next;
    gst_app_src_push_buffer(src, b);
}

} // namespace

// A media factory whose pipeline depends on the URL (the playback span).
typedef struct
{
    GstRTSPMediaFactory parent;
} DevSimFactory;
typedef struct
{
    GstRTSPMediaFactoryClass parent_class;
} DevSimFactoryClass;

G_DEFINE_TYPE(DevSimFactory, devsim_factory, GST_TYPE_RTSP_MEDIA_FACTORY)

namespace {

// True when a playback address names recorded time of the channel.
bool HasRecording(const FactoryData* fd, const GstRTSPUrl* url)
{
    const QUrlQuery q(QString::fromUtf8(url && url->query ? url->query : ""));
    const qint64 start = q.queryItemValue(QStringLiteral("start")).toLongLong();
    const qint64 end = q.queryItemValue(QStringLiteral("end")).toLongLong();
    return end > start && RecordedFrames(fd->ch->Spans(), start * 1000, end * 1000, 1000) > 0;
}

// The pipeline branch of a live stream's sound (payloader pay1), empty for none.
QString LiveSound(const QString& kind)
{
    const char* tone = "audiotestsrc is-live=true wave=sine freq=1000 volume=0.5 samplesperbuffer=%1 ! audioconvert ! "
                       "audioresample ! audio/x-raw,format=S16LE,channels=1,rate=%2 ! ";
    if (kind == QLatin1String("pcma"))
        return QString::fromLatin1(tone).arg(320).arg(8000) + QStringLiteral("alawenc ! rtppcmapay name=pay1 pt=8");
    if (kind == QLatin1String("pcmu"))
        return QString::fromLatin1(tone).arg(320).arg(8000) + QStringLiteral("mulawenc ! rtppcmupay name=pay1 pt=0");
    if (kind == QLatin1String("aac"))
        return QString::fromLatin1(tone).arg(1024).arg(16000) + QStringLiteral("voaacenc bitrate=32000 ! rtpmp4gpay name=pay1 pt=97");
    return QString();
}

GstElement* CreateElement(GstRTSPMediaFactory* factory, const GstRTSPUrl* url)
{
    auto* fd = static_cast<FactoryData*>(g_object_get_data(G_OBJECT(factory), "devsim"));
    if (!fd)
        return nullptr;
    // A camera the recorder cannot log in to sends nothing: the request fails.
    if (fd->kind != 2 && fd->ch->cameraRefused)
        return nullptr;
    auto* g = new Generator(fd->ch, fd->kind);
    g->sub = fd->kind == 1;
    g->recorded = fd->kind == 2;
    qint64 frames = -1;
    const int fps = qMax(1, fd->ch->fps);
    if (g->recorded) {
        const QUrlQuery q(QString::fromUtf8(url && url->query ? url->query : ""));
        const qint64 start = q.queryItemValue(QStringLiteral("start")).toLongLong();
        const qint64 end = q.queryItemValue(QStringLiteral("end")).toLongLong();
        g->sub = q.queryItemValue(QStringLiteral("stream")) == QLatin1String("sub");
        g->rate = qBound(1, q.queryItemValue(QStringLiteral("rate")).toInt(), 64);
        g->periodMs = 1000 / fps;
        g->endMs = end * 1000;
        g->spans = g->ch->Spans();
        frames = end > start ? RecordedFrames(g->spans, start * 1000, g->endMs, g->periodMs) : 0;
        // Nothing recorded there: the request fails rather than play an empty stream.
        if (frames <= 0 || !g->Seek(start * 1000)) {
            delete g;
            return nullptr;
        }
        g->firstMs = g->nextMs;
    }
    const int s = g->sub ? 1 : 0;
    g->width = fd->ch->width[s];
    g->height = fd->ch->height[s];
    if (!g->recorded && fd->preEncodedSeconds > 0 && fd->clips) {
        std::shared_ptr<const ClipCache::Clip> clip = fd->clips->Get(g->width, g->height, fps, fd->preEncodedSeconds);
        delete g;
        if (!clip)
            return nullptr;
        GstElement* bin = gst_parse_launch("( appsrc name=src is-live=true format=time do-timestamp=false max-bytes=1000000 ! "
                                           "h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1 )",
                                           nullptr);
        if (!bin)
            return nullptr;
        GstElement* src = gst_bin_get_by_name(GST_BIN(bin), "src");
        GstCaps* caps = gst_caps_from_string("video/x-h264,stream-format=byte-stream,alignment=au");
        g_object_set(src, "caps", caps, nullptr);
        gst_caps_unref(caps);
        auto* feeder = new LoopFeeder(clip, 1000000000LL / fps, fd->ch, fd->kind);
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = FeedLoop;
        gst_app_src_set_callbacks(GST_APP_SRC(src), &callbacks, feeder, [](gpointer p) { delete static_cast<LoopFeeder*>(p); });
        gst_object_unref(src);
        return bin;
    }
    const int bitrate = qMax(256, g->width * g->height / 500);
    // Live sound beside the picture: a 1 kHz tone as the channel's microphone would send it.
    const QString sound = g->recorded ? QString() : LiveSound(fd->ch->audio);
    // A recording is encoded on one thread: each further frame thread holds a picture back, and
    // a session is ready to play only once its first picture is out of the encoder.
    const QString launch =
        QStringLiteral("( videotestsrc name=src is-live=%1 pattern=black num-buffers=%2 ! "
                       "video/x-raw,format=BGRx,width=%3,height=%4,framerate=%5/1 ! videoconvert ! video/x-raw,format=I420 ! "
                       "x264enc name=enc tune=zerolatency speed-preset=ultrafast sliced-threads=false key-int-max=%5 bitrate=%6 threads=%8 ! "
                       "video/x-h264,profile=constrained-baseline ! rtph264pay name=pay0 pt=96 config-interval=-1 %7 )")
            .arg(g->recorded ? "false" : "true")
            .arg(frames)
            .arg(g->width)
            .arg(g->height)
            .arg(fps)
            .arg(bitrate)
            .arg(sound)
            .arg(g->recorded ? 1 : 2);
    GError* error = nullptr;
    GstElement* bin = gst_parse_launch(launch.toUtf8().constData(), &error);
    if (error) {
        g_warning("devsim: %s", error->message);
        g_error_free(error);
    }
    if (!bin) {
        delete g;
        return nullptr;
    }
    GstElement* src = gst_bin_get_by_name(GST_BIN(bin), "src");
    GstPad* pad = src ? gst_element_get_static_pad(src, "src") : nullptr;
    if (!pad) {
        if (src)
            gst_object_unref(src);
        gst_object_unref(bin);
        delete g;
        return nullptr;
    }
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnFrame, g, [](gpointer p) { delete static_cast<Generator*>(p); });
    gst_object_unref(pad);
    gst_object_unref(src);
    GuardEncoder(bin);
    return bin;
}

void Configure(GstRTSPMediaFactory* factory, GstRTSPMedia* media)
{
    GST_RTSP_MEDIA_FACTORY_CLASS(devsim_factory_parent_class)->configure(factory, media);
    auto* fd = static_cast<FactoryData*>(g_object_get_data(G_OBJECT(factory), "devsim"));
    // Recorded video is paced by its generator, so that a download may go faster than real time.
    if (fd && fd->kind == 2)
        gst_rtsp_media_set_rate_control(media, FALSE);
}

} // namespace

static void devsim_factory_class_init(DevSimFactoryClass* klass)
{
    GstRTSPMediaFactoryClass* f = GST_RTSP_MEDIA_FACTORY_CLASS(klass);
    f->create_element = CreateElement;
    f->configure = Configure;
}

static void devsim_factory_init(DevSimFactory*) {}

// Clients whose PLAY of a recording is not held to real time by the server (the generator paces
// it), and a server that makes them.
typedef struct
{
    GstRTSPClient parent;
} DevSimClient;
typedef struct
{
    GstRTSPClientClass parent_class;
} DevSimClientClass;

G_DEFINE_TYPE(DevSimClient, devsim_client, GST_TYPE_RTSP_CLIENT)

static GstRTSPStatusCode AdjustPlayMode(GstRTSPClient* client, GstRTSPContext* ctx, GstRTSPTimeRange** range, GstSeekFlags* flags,
                                        gdouble* rate, GstClockTime* interval, gboolean* rateControl)
{
    GstRTSPClientClass* parent = GST_RTSP_CLIENT_CLASS(devsim_client_parent_class);
    if (parent->adjust_play_mode) {
        const GstRTSPStatusCode code = parent->adjust_play_mode(client, ctx, range, flags, rate, interval, rateControl);
        if (code != GST_RTSP_STS_OK)
            return code;
    }
    if (ctx && ctx->uri && ctx->uri->abspath && g_str_has_suffix(ctx->uri->abspath, "/playback"))
        *rateControl = FALSE;
    return GST_RTSP_STS_OK;
}

// A playback address with no recording in its span is not found, rather than an empty stream.
static GstRTSPStatusCode PreDescribe(GstRTSPClient* client, GstRTSPContext* ctx)
{
    if (!ctx || !ctx->uri || !ctx->uri->abspath || !g_str_has_suffix(ctx->uri->abspath, "/playback"))
        return GST_RTSP_STS_OK;
    GstRTSPMountPoints* mounts = gst_rtsp_client_get_mount_points(client);
    GstRTSPMediaFactory* factory = mounts ? gst_rtsp_mount_points_match(mounts, ctx->uri->abspath, nullptr) : nullptr;
    GstRTSPStatusCode code = GST_RTSP_STS_OK;
    if (factory) {
        auto* fd = static_cast<FactoryData*>(g_object_get_data(G_OBJECT(factory), "devsim"));
        if (fd && !HasRecording(fd, ctx->uri))
            code = GST_RTSP_STS_NOT_FOUND;
        g_object_unref(factory);
    }
    if (mounts)
        g_object_unref(mounts);
    return code;
}

static void devsim_client_class_init(DevSimClientClass* klass)
{
    GST_RTSP_CLIENT_CLASS(klass)->adjust_play_mode = AdjustPlayMode;
    GST_RTSP_CLIENT_CLASS(klass)->pre_describe_request = PreDescribe;
}

static void devsim_client_init(DevSimClient*) {}

typedef struct
{
    GstRTSPServer parent;
} DevSimServer;
typedef struct
{
    GstRTSPServerClass parent_class;
} DevSimServerClass;

G_DEFINE_TYPE(DevSimServer, devsim_server, GST_TYPE_RTSP_SERVER)

static GstRTSPClient* CreateClient(GstRTSPServer* server)
{
    // As the default, with our client class.
    GstRTSPClient* client = GST_RTSP_CLIENT(g_object_new(devsim_client_get_type(), nullptr));
    GstRTSPSessionPool* sessions = gst_rtsp_server_get_session_pool(server);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    GstRTSPThreadPool* threads = gst_rtsp_server_get_thread_pool(server);
    gst_rtsp_client_set_session_pool(client, sessions);
    gst_rtsp_client_set_mount_points(client, mounts);
    gst_rtsp_client_set_thread_pool(client, threads);
    // A device that asks for its credentials ("rtspAuth") checks them for every new client.
    if (GstRTSPAuth* auth = gst_rtsp_server_get_auth(server)) {
        gst_rtsp_client_set_auth(client, auth);
        g_object_unref(auth);
    }
    g_object_unref(sessions);
    g_object_unref(mounts);
    g_object_unref(threads);
    return client;
}

static void devsim_server_class_init(DevSimServerClass* klass)
{
    GST_RTSP_SERVER_CLASS(klass)->create_client = CreateClient;
}

static void devsim_server_init(DevSimServer*) {}

std::shared_ptr<DevSimMedia::ClipCache> DevSimMedia::NewClipCache()
{
    return std::make_shared<DevSimMedia::ClipCache>();
}
