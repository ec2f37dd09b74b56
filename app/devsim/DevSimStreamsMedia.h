#pragma once
// What the stream servers and their media share: a channel's PTZ position and what it serves, a
// mount point's data, the count of streams still running, and the GStreamer types of the media
// factory and the server. GLib's headers come first, as in the sources that include this.

#include <gst/gst.h>

#include "DevSimClock.h"
#include "DevSimStreams.h"
#include "DevSimWorld.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

// The media factory whose pipeline depends on the URL, and the server whose clients are not held
// to real time when they play a recording.
GType devsim_factory_get_type(void);
GType devsim_server_get_type(void);

namespace DevSimMedia {

inline qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// PTZ motion follows the simulator's PTZ clock (tests may step it).
inline qint64 PtzNowMs()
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
extern std::atomic<int> g_liveStreams;

// Encoded loops of bench mode, one per picture size and rate, made at first use.
class ClipCache;
std::shared_ptr<ClipCache> NewClipCache();

// What a mount point serves.
struct FactoryData
{
    std::shared_ptr<ChannelInfo> ch;
    int kind = 0; // 0 main, 1 sub, 2 playback
    int preEncodedSeconds = 0;
    std::shared_ptr<ClipCache> clips;
};

} // namespace DevSimMedia
