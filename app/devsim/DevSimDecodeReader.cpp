/*
 * Plays an RTSP H.264 stream through a GStreamer pipeline and judges from the arriving frames
 * whether it is alive. Start builds the pipeline, whose sink calls OnSample for each decoded
 * frame; that runs on a streaming thread and reports just through the counters. State turns those
 * counters, the start time and the pipeline's bus messages into a number when asked. A null m_impl
 * means that decoding is stopped, and Stop must end the pipeline before the counters go away.
 */
#include "DevSimDecodeReader.h"

#include <test/FrameStamp.h>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QDateTime>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcDecodeReader, "devsim.decoder")

struct DevSimDecodeReader::Impl
{
    GstElement* pipeline = nullptr;
    GstBus* bus = nullptr;
};

namespace {

qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

GstFlowReturn OnSample(GstAppSink* sink, gpointer data)
{
    auto* counters = static_cast<DevSimDecodeReader::Counters*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    // Noted before the picture is examined, so a frame without a readable stamp still shows that
    // the stream is alive.
    counters->lastFrameMs.store(Now());
    ++counters->frames;
    // Caps and buffer are borrowed from the sample and valid until it is released at the end.
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    int width = 0, height = 0;
    if (caps) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(s, "width", &width);
        gst_structure_get_int(s, "height", &height);
    }
    GstMapInfo map;
    if (buffer && width > 0 && height > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // GRAY8 rows are padded to 4 bytes.
        const int stride = (width + 3) & ~3;
        FrameStamp::Stamp stamp;
        if (map.size >= size_t(stride) * size_t(height) &&
            FrameStamp::Decode(map.data, width, height, stride, 1, &stamp))
            counters->lastStampMs.store(stamp.timeMs);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

} // namespace

DevSimDecodeReader::DevSimDecodeReader(const QString& url, const QString& user, const QString& password)
    : m_url(url), m_user(user), m_password(password)
{
    static std::once_flag once;
    // Several readers may be created, but GStreamer is initialised once, before the first pipeline
    // is built.
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
    Start();
}

DevSimDecodeReader::~DevSimDecodeReader()
{
    Stop();
}

void DevSimDecodeReader::Start()
{
    // Starting twice keeps the running pipeline; a failed one must be stopped before a new one can
    // be built.
    if (m_impl)
        return;
    m_failed = false;
    m_startedMs = Now();
    GError* error = nullptr;
    // The launch text is fixed; the URL and the credentials are set as properties.
    GstElement* pipeline = gst_parse_launch(
        "rtspsrc name=src protocols=tcp latency=0 ! rtph264depay ! h264parse ! avdec_h264 ! videoconvert ! "
        "video/x-raw,format=GRAY8 ! appsink name=sink sync=false max-buffers=2 drop=true",
        &error);
    if (!pipeline) {
        qCDebug(lcDecodeReader) << "no decode pipeline:" << (error ? error->message : "");
        if (error)
            g_error_free(error);
        m_failed = true;
        return;
    }
    // gst_bin_get_by_name returns a reference of its own, so src and sink are each released after
    // use while the pipeline keeps them.
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    g_object_set(src, "location", m_url.toUtf8().constData(), nullptr);
    if (!m_user.isEmpty())
        g_object_set(src, "user-id", m_user.toUtf8().constData(), "user-pw", m_password.toUtf8().constData(), nullptr);
    gst_object_unref(src);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    // GStreamer copies the struct, so it may be local. It is set before PLAYING so that no frame
    // arrives without a handler.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnSample;
    // The counters live as long as this reader, which stops the pipeline before they go.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &m_counters, nullptr);
    gst_object_unref(sink);
    m_impl = std::make_unique<Impl>();
    m_impl->pipeline = pipeline;
    m_impl->bus = gst_element_get_bus(pipeline);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        m_failed = true;
}

void DevSimDecodeReader::Stop()
{
    if (!m_impl)
        return;
    // Going to NULL ends the streaming threads, so OnSample no longer touches the counters
    // afterwards; GStreamer also requires this state before the last reference is dropped.
    gst_element_set_state(m_impl->pipeline, GST_STATE_NULL);
    gst_object_unref(m_impl->bus);
    gst_object_unref(m_impl->pipeline);
    m_impl.reset();
}

void DevSimDecodeReader::SetDecoding(bool on)
{
    if (on)
        Start();
    else
        Stop();
}

int DevSimDecodeReader::State(qint64 nowMs)
{
    if (m_impl) {
        // Bus messages are read just here, so an error or end of stream shows when State is next
        // called. The failure then stays until Start builds a new pipeline.
        while (GstMessage* m = gst_bus_pop_filtered(m_impl->bus, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
            m_failed = true;
            gst_message_unref(m);
        }
    }
    if (m_failed)
        return 2;
    const qint64 last = m_counters.lastFrameMs.load();
    if (!m_impl)
        return last > 0 ? 3 : 2; // decoding stopped: the link stands
    // nowMs must be epoch milliseconds like Now(). With no frame so far, the result is 1 for the
    // first 10 seconds and then 2; later, a last frame 2500 ms old gives 3 and one 3500 ms old
    // gives 2.
    if (last == 0)
        return nowMs - m_startedMs > 10000 ? 2 : 1;
    return nowMs - last <= 3000 ? 3 : 2;
}
