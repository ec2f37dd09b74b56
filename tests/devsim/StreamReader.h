#pragma once

// Test helper: receives an RTSP stream over TCP with GStreamer, decodes it and hands out the
// luma plane of each frame, so that tests can read the frame stamp (test/FrameStamp.h).

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <test/FrameStamp.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <mutex>

struct DecodedFrame
{
    QByteArray luma; // width * height bytes
    int width = 0, height = 0;
    bool Stamp(FrameStamp::Stamp* s) const
    {
        return !luma.isEmpty() &&
               FrameStamp::Decode(reinterpret_cast<const uint8_t*>(luma.constData()), width, height, width, 1, s);
    }
    // Mean absolute difference over rows [y0, y1) of another frame of the same size.
    double Difference(const DecodedFrame& o, int y0, int y1) const
    {
        if (o.width != width || o.height != height || y1 <= y0)
            return 255.0;
        qint64 sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x)
                sum += qAbs(int(uchar(luma[y * width + x])) - int(uchar(o.luma[y * width + x])));
        return double(sum) / (double(y1 - y0) * width);
    }
};

class StreamReader
{
public:
    // keepAll: every frame is kept (playback); else only the newest few.
    explicit StreamReader(const QString& url, bool keepAll = false)
    {
        static std::once_flag once;
        std::call_once(once, [] { gst_init(nullptr, nullptr); });
        const QString launch = QStringLiteral("rtspsrc location=\"%1\" protocols=tcp latency=100 buffer-mode=none ! "
                                              "rtph264depay ! avdec_h264 ! videoconvert ! video/x-raw,format=GRAY8 ! "
                                              "appsink name=sink sync=false emit-signals=false max-buffers=%2 drop=%3")
                                   .arg(url)
                                   .arg(keepAll ? 0 : 3)
                                   .arg(keepAll ? "false" : "true");
        GError* error = nullptr;
        m_pipeline = gst_parse_launch(launch.toUtf8().constData(), &error);
        if (error)
            g_error_free(error);
        if (!m_pipeline)
            return;
        m_sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    ~StreamReader()
    {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_sink);
            gst_object_unref(m_pipeline);
        }
    }
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    // The next frame within timeoutMs; false at the end of the stream, on an error or a time-out.
    bool Next(DecodedFrame* frame, int timeoutMs)
    {
        if (!m_sink)
            return false;
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink), GstClockTime(timeoutMs) * GST_MSECOND);
        if (!sample)
            return false;
        GstCaps* caps = gst_sample_get_caps(sample);
        GstStructure* st = caps ? gst_caps_get_structure(caps, 0) : nullptr;
        int w = 0, h = 0;
        if (st) {
            gst_structure_get_int(st, "width", &w);
            gst_structure_get_int(st, "height", &h);
        }
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        bool ok = false;
        if (buffer && w > 0 && h > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // GRAY8 rows are padded to four bytes.
            const int stride = (w + 3) & ~3;
            if (map.size >= gsize(stride) * gsize(h)) {
                frame->width = w;
                frame->height = h;
                frame->luma.resize(w * h);
                for (int y = 0; y < h; ++y)
                    memcpy(frame->luma.data() + y * w, map.data + y * stride, size_t(w));
                ok = true;
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return ok;
    }

    // The next frame that carries a stamp.
    bool NextStamped(DecodedFrame* frame, FrameStamp::Stamp* stamp, int timeoutMs)
    {
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
        while (QDateTime::currentMSecsSinceEpoch() < until) {
            if (!Next(frame, int(qMax<qint64>(1, until - QDateTime::currentMSecsSinceEpoch()))))
                return false;
            if (frame->Stamp(stamp))
                return true;
        }
        return false;
    }

    // True once the stream ended (end of stream or an error), waiting at most timeoutMs.
    bool Ended(int timeoutMs)
    {
        if (!m_pipeline)
            return true;
        GstBus* bus = gst_element_get_bus(m_pipeline);
        GstMessage* m = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND,
                                                   GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        gst_object_unref(bus);
        if (m)
            gst_message_unref(m);
        return m != nullptr;
    }

private:
    GstElement* m_pipeline = nullptr;
    GstElement* m_sink = nullptr;
};
