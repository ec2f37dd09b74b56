// GLib's headers come before Qt's, whose "signals" keyword they would otherwise meet.
#include <gst/gst.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/rtsp-server/rtsp-server.h>

#include "DevSimStreams.h"

#include "DevSimClock.h"

#include "DevSimPicture.h"

#include <test/FrameStamp.h>

#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QUrl>
#include <QUrlQuery>

#include <array>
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

qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// PTZ motion follows the simulator's PTZ clock (tests may step it).
qint64 PtzNowMs()
{
    return DevSimClock::NowMs();
}

// PTZ position of one channel, moved by continuous commands until they stop.
struct PtzState
{
    std::mutex mutex;
    double pan = 0, tilt = 0, zoom = 10;   // tenths
    double vPan = 0, vTilt = 0, vZoom = 0; // tenths per second
    qint64 lastMs = 0;
    QHash<int, std::array<double, 3>> presets;
    // What runs on its own (tour, line scan, pattern, horizontal scan; empty: nothing) and the
    // last preset it reached (0 none): the steps it walks, each a straight move to a position
    // followed by a dwell, from the start again when it loops.
    QString run;
    int lastPreset = 0;
    bool wiper = false, light = false;
    QString focus = QStringLiteral("AF");
    int iris = 5;
    QString AuxLocked() const
    {
        return QStringLiteral("WIPER %1 LIGHT %2 FOCUS %3 IRIS %4")
            .arg(wiper ? QStringLiteral("ON") : QStringLiteral("OFF"), light ? QStringLiteral("ON") : QStringLiteral("OFF"), focus)
            .arg(iris);
    }
    QList<DevSimStreams::PtzStep> steps;
    bool loop = false;
    int step = 0;
    qint64 stepStartMs = 0;
    std::array<double, 3> stepFrom{{0, 0, 10}};

    void StopRunLocked()
    {
        run.clear();
        steps.clear();
        vPan = vTilt = vZoom = 0;
    }
    // Walks the steps up to now: each moves linearly from where the last one ended.
    void AdvanceStepsLocked(qint64 now)
    {
        while (!steps.isEmpty()) {
            const DevSimStreams::PtzStep& st = steps[step];
            const qint64 spent = now - stepStartMs;
            const double share = st.moveMs > 0 ? qMin(1.0, double(spent) / st.moveMs) : 1.0;
            double dp = st.pan - stepFrom[0];
            if (dp > 1800)
                dp -= 3600;
            else if (dp < -1800)
                dp += 3600;
            pan = std::fmod(stepFrom[0] + dp * share + 3600.0, 3600.0);
            tilt = stepFrom[1] + (st.tilt - stepFrom[1]) * share;
            zoom = stepFrom[2] + (st.zoom - stepFrom[2]) * share;
            if (share >= 1.0 && st.preset > 0)
                lastPreset = st.preset;
            if (spent < qint64(st.moveMs) + st.dwellMs)
                return;
            stepStartMs += qint64(st.moveMs) + st.dwellMs;
            stepFrom = {{st.pan, st.tilt, st.zoom}};
            if (step + 1 < steps.size()) {
                ++step;
            } else if (loop) {
                step = 0;
            } else {
                steps.clear();
                run.clear();
                return;
            }
        }
    }

    void AdvanceLocked(qint64 now)
    {
        if (!steps.isEmpty()) {
            lastMs = now;
            AdvanceStepsLocked(now);
            return;
        }
        const double dt = lastMs > 0 ? double(now - lastMs) / 1000.0 : 0.0;
        lastMs = now;
        pan = std::fmod(pan + vPan * dt, 3600.0);
        if (pan < 0)
            pan += 3600.0;
        tilt = qBound(-900.0, tilt + vTilt * dt, 900.0);
        zoom = qBound(10.0, zoom + vZoom * dt, 200.0);
    }
    void Get(int* p, int* t, int* z)
    {
        std::lock_guard<std::mutex> lock(mutex);
        AdvanceLocked(PtzNowMs());
        *p = int(pan) % 3600;
        *t = int(tilt);
        *z = int(zoom);
    }
};

struct ChannelInfo
{
    QString address;
    int port = 0;     // service port: the device's identity in the stamp
    int channel1 = 1; // 1-based
    QString deviceName, channelName;
    int width[2] = {0, 0}, height[2] = {0, 0};
    int fps = 25;
    std::shared_ptr<PtzState> ptz = std::make_shared<PtzState>();
    // The recorder cannot reach the camera: no video is served.
    std::atomic<bool> cameraRefused{false};
    // Streams being served now: 0 main, 1 sub, 2 recorded.
    std::atomic<int> sessions[3] = {{0}, {0}, {0}};
    // Sound of the live streams ("pcma", "pcmu", "aac"; empty none).
    QString audio;
    // Raised by a stall: recorded sessions begun before stop sending pictures.
    std::atomic<int> stallEpoch{0};

    // The recorded spans now (the running recording grows until now).
    QList<KelWorldSpan> Spans() const
    {
        std::lock_guard<std::mutex> lock(spanMutex);
        return DevSimWorld::Spans(spans, since, NowMs() / 1000);
    }
    void SetSpans(const QList<KelWorldSpan>& s, qint64 recordingSince)
    {
        std::lock_guard<std::mutex> lock(spanMutex);
        spans = s;
        since = recordingSince;
    }

private:
    mutable std::mutex spanMutex;
    QList<KelWorldSpan> spans;
    qint64 since = 0;
};

// Streams of every server of the process whose pipeline is not yet freed: a server going away
// waits for its own to end, so no streaming thread outlives it.
std::atomic<int> g_liveStreams{0};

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

// Encoded loops of bench mode, one per picture size and rate, made at first use.
class ClipCache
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

// What a mount point serves.
struct FactoryData
{
    std::shared_ptr<ChannelInfo> ch;
    int kind = 0; // 0 main, 1 sub, 2 playback
    int preEncodedSeconds = 0;
    std::shared_ptr<ClipCache> clips;
};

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

// --- the servers ----------------------------------------------------------------------------------

class DevSimStreams::Impl
{
public:
    struct PortServer
    {
        GstRTSPServer* server = nullptr;
        GSource* source = nullptr;
    };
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
        static std::once_flag once;
        std::call_once(once, [] { gst_init(nullptr, nullptr); });
        context = g_main_context_new();
        loop = g_main_loop_new(context, FALSE);
        thread = std::thread([this] {
            // Named, so that a thread left behind at the program's end is seen for what it is.
            pthread_setname_np(pthread_self(), "devsim-streams");
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_main_context_pop_thread_default(context);
        });
    }
    ~Impl()
    {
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
        while (g_liveStreams.load() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (g_liveStreams.load() > 0)
            qCWarning(lcDevSimStreams) << g_liveStreams.load() << "streams still running as the stream servers stop";
        InLoop([this] { g_main_loop_quit(loop); });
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
        struct Call
        {
            std::function<void()> f;
            std::promise<void> done;
        } call{f, {}};
        std::future<void> done = call.done.get_future();
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer p) -> gboolean {
                auto* c = static_cast<Call*>(p);
                c->f();
                c->done.set_value();
                return G_SOURCE_REMOVE;
            },
            &call, nullptr);
        done.wait();
    }

    static GstRTSPFilterResult RemoveClient(GstRTSPServer*, GstRTSPClient*, gpointer)
    {
        return GST_RTSP_FILTER_REMOVE;
    }

    void CloseServers(std::vector<PortServer>& servers)
    {
        InLoop([&] {
            for (PortServer& s : servers) {
                if (s.source) {
                    g_source_destroy(s.source);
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
        if (method != QLatin1String("basic") && method != QLatin1String("digest")) {
            gst_rtsp_server_set_auth(server, nullptr);
            return;
        }
        GstRTSPAuth* auth = gst_rtsp_auth_new();
        GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
        const QByteArray u = user.toUtf8(), p = password.toUtf8();
        if (method == QLatin1String("digest")) {
            gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
            gst_rtsp_auth_add_digest(auth, u.constData(), p.constData(), token);
        } else {
            gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_BASIC);
            gchar* basic = gst_rtsp_auth_make_basic(u.constData(), p.constData());
            gst_rtsp_auth_add_basic(auth, basic, token);
            g_free(basic);
        }
        gst_rtsp_token_unref(token);
        gst_rtsp_server_set_auth(server, auth);
        g_object_unref(auth);
    }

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

    void RemoveEntry(const QString& key)
    {
        std::vector<PortServer> servers;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = devices.find(key);
            if (it == devices.end())
                return;
            servers.swap(it->second.servers);
            devices.erase(it);
        }
        CloseServers(servers);
    }

    bool Serve(const KelWorldDevice& d, QString* error)
    {
        const QString key = Key(d.address, d.port);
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
            ch->width[0] = d.mainWidth > 0 ? d.mainWidth : o.mainWidth;
            ch->height[0] = d.mainHeight > 0 ? d.mainHeight : o.mainHeight;
            ch->width[1] = d.subWidth > 0 ? d.subWidth : o.subWidth;
            ch->height[1] = d.subHeight > 0 ? d.subHeight : o.subHeight;
            if (d.channels[i].fisheye) {
                const int side = d.channels[i].fisheyeSize > 0 ? d.channels[i].fisheyeSize : 1024;
                ch->width[0] = ch->height[0] = side;
                ch->width[1] = ch->height[1] = qMax(16, side / 2);
            }
            ch->cameraRefused = d.channels[i].cameraPasswordWrong;
            ch->audio = d.channels[i].audio;
            ch->fps = d.fps > 0 ? d.fps : o.fps;
            ch->SetSpans(d.channels[i].recordings, d.channels[i].recording ? d.channels[i].recordingSince : 0);
            e.channels.push_back(ch);
            const QString base = QStringLiteral("/ch%1/").arg(i + 1);
            QStringList live;
            if (d.rtspPort > 0) {
                mounts[d.rtspPort].push_back({base + QStringLiteral("main"), {i, 0}});
                mounts[d.rtspPort].push_back({base + QStringLiteral("sub"), {i, 1}});
                mounts[d.rtspPort].push_back({base + QStringLiteral("playback"), {i, 2}});
                const QString root = QStringLiteral("rtsp://%1:%2").arg(d.address).arg(d.rtspPort);
                live << root + base + QStringLiteral("main") << root + base + QStringLiteral("sub");
            }
            // An "rtsp" device answers at the addresses its channels list.
            if (d.protocol == QLatin1String("rtsp")) {
                const QStringList& streams = d.channels[i].streams;
                for (int k = 0; k < streams.size() && k < 2; ++k) {
                    const QUrl u(streams[k]);
                    if (u.scheme() != QLatin1String("rtsp") || !DevSimWorld::IsLoopback(u.host()) || u.port() <= 0 ||
                        u.path().isEmpty() || u.port() == d.port || u.port() == d.httpPort)
                        continue;
                    if (u.port() == d.rtspPort && u.path().startsWith(base))
                        continue; // already there
                    mounts[u.port()].push_back({u.path(), {i, k}});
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
        InLoop([&] {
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
                GstRTSPMountPoints* points = gst_rtsp_server_get_mount_points(ps.server);
                for (const auto& p : m.second) {
                    GstRTSPMediaFactory* f = GST_RTSP_MEDIA_FACTORY(g_object_new(devsim_factory_get_type(), nullptr));
                    gst_rtsp_media_factory_set_shared(f, FALSE);
                    auto* fd = new FactoryData{e.channels[size_t(p.second.first)], p.second.second, o.preEncodedSeconds, clips};
                    g_object_set_data_full(G_OBJECT(f), "devsim", fd, [](gpointer x) { delete static_cast<FactoryData*>(x); });
                    // Who may play when the server asks for credentials.
                    gst_rtsp_media_factory_add_role(f, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                                    GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
                    gst_rtsp_mount_points_add_factory(points, p.first.toUtf8().constData(), f); // takes f
                }
                g_object_unref(points);
                SetAuth(ps.server, e.auth, d.user, d.password);
                GError* err = nullptr;
                ps.source = gst_rtsp_server_create_source(ps.server, nullptr, &err);
                if (!ps.source) {
                    why = QStringLiteral("%1:%2 rtsp: %3").arg(d.address).arg(m.first).arg(err ? err->message : "cannot listen");
                    if (err)
                        g_error_free(err);
                    g_object_unref(ps.server);
                    ok = false;
                    break;
                }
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
        std::lock_guard<std::mutex> lock(mutex);
        devices[key] = std::move(e);
        return true;
    }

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
    mutable std::mutex mutex;
    DevSimVideoOptions defaults;
    std::map<QString, DeviceEntry> devices;
    std::shared_ptr<ClipCache> clips = std::make_shared<ClipCache>();
};

DevSimStreams::DevSimStreams() : m_impl(new Impl) {}

DevSimStreams::~DevSimStreams() = default;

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
    return it->second.liveUrls.value(channel).value(stream == 1 ? 1 : 0);
}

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

bool DevSimStreams::Ptz(const QString& address, int port, int channel, int command, int p1, int p2, bool stop)
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    if (!ch)
        return false;
    PtzState& s = *ch->ptz;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.AdvanceLocked(PtzNowMs());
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
    case 40:
        s.StopRunLocked();
        return true;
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
    if (stop) {
        s.vPan = s.vTilt = s.vZoom = 0;
    } else {
        s.vPan = vp;
        s.vTilt = vt;
        s.vZoom = vz;
    }
    return true;
}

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
    const double factor = s.zoom / 10.0;
    const double cx = qBound(0.0, (fromX + toX) / 2.0, Side), cy = qBound(0.0, (fromY + toY) / 2.0, Side);
    s.pan = std::fmod(s.pan + (cx / Side - 0.5) * ViewPan / factor + 3600.0, 3600.0);
    s.tilt = qBound(-900.0, s.tilt - (cy / Side - 0.5) * ViewTilt / factor, 900.0);
    const double width = qAbs(toX - fromX);
    if (width > 0 && width < Side) {
        const double ratio = Side / width;
        s.zoom = qBound(10.0, toX > fromX ? s.zoom * ratio : s.zoom / ratio, 200.0);
    }
    return true;
}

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
    return ch->ptz->presets.remove(preset) > 0;
}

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

int DevSimStreams::Sessions(const QString& address, int port, int channel, int kind) const
{
    const std::shared_ptr<ChannelInfo> ch = m_impl->Channel(address, port, channel);
    return ch && kind >= 0 && kind < 3 ? ch->sessions[kind].load() : -1;
}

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
    if (ch)
        ++ch->stallEpoch;
    return ch != nullptr;
}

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
