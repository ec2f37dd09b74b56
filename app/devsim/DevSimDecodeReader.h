#pragma once

// What a simulated decoder's window does with a bound camera: it plays the camera's RTSP stream
// (over TCP, with the credentials it was given), decodes every picture and reads the frame stamp
// the simulator draws into it. Threads of GStreamer feed it; the getters may be called from any
// thread.

#include <QString>

#include <atomic>
#include <memory>

class DevSimDecodeReader
{
public:
    DevSimDecodeReader(const QString& url, const QString& user, const QString& password);
    ~DevSimDecodeReader();
    DevSimDecodeReader(const DevSimDecodeReader&) = delete;
    DevSimDecodeReader& operator=(const DevSimDecodeReader&) = delete;

    // Plays (decoding) or stops.
    void SetDecoding(bool on);
    // 3 while pictures arrive (the last within the last 3 s), 1 while waiting for the first, 2 on
    // failure (refused, no such stream, a stream that stalled).
    int State(qint64 nowMs);
    // When the last picture arrived (local clock, ms since the epoch), 0 none yet.
    qint64 LastFrameMs() const { return m_counters.lastFrameMs.load(); }
    // The stamp time of the last picture whose stamp could be read, 0 none.
    qint64 LastStampMs() const { return m_counters.lastStampMs.load(); }
    qint64 Frames() const { return m_counters.frames.load(); }

    // What the pipeline's thread writes.
    struct Counters
    {
        std::atomic<qint64> lastFrameMs{0}, lastStampMs{0}, frames{0};
    };

private:
    struct Impl;
    void Start();
    void Stop();
    QString m_url, m_user, m_password;
    std::unique_ptr<Impl> m_impl;
    Counters m_counters;
    std::atomic<bool> m_failed{false};
    qint64 m_startedMs = 0;
};
