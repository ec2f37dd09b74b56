#pragma once

// Shared inner parts of the engine: opening sources with time-outs, error mapping, clocks.

#include <QByteArray>
#include <KelCore/KelMedia.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include <pthread.h>

class CKelFileDesc;

namespace kelmedia {

int64_t NowMs();

// While held, the play clocks of every player and task stand still but for what
// AdvancePlayClocks moves them by (the test entry's held clock).
void HoldPlayClocks(bool held);
void AdvancePlayClocks(int64_t ms);

// Interrupt state of one open or read: ends blocking calls at the deadline or on abort.
struct Interrupt
{
    std::atomic<bool>* abort = nullptr;
    std::atomic<int64_t> deadlineMs{0}; // 0 = none
    std::atomic<bool> timedOut{false};
    // Set to end a read that waits for a stream known to be stalled (its owner asks again).
    std::atomic<bool> cut{false};
    void Arm(int ms) { timedOut = false; deadlineMs = ms > 0 ? NowMs() + ms : 0; }
    static int Callback(void* opaque);
};

// Wakes a thread that waits in a blocking read of a network source (FFmpeg polls its socket and
// looks at the interrupt callback only every 100 ms): the wait ends at once, and the read then
// asks the callback, which must already answer "stop" for the read to give up. Other calls the
// signal meets restart, or return early as on any signal (poll, sleeps) and are retried.
// thread: a running thread (pthread_self of it); not the caller.
void WakeBlockedRead(pthread_t thread);

// Engine code of an FFmpeg error.
int MapError(int averr, const Interrupt* irq);

// The URL after the resolver of its scheme (itself when none).
int ResolveUrl(const std::string& url, std::string* resolved);

// Opens a source: a URL or a plain path (resolved first). flags as KelPlayerOpen. On success *fmt is open with
// its stream facts read; its interrupt callback stays bound to irq. quickStart (players): an RTSP
// source does not wait for a frame-rate estimate (about a second of frames), pictures are paced
// by their own time stamps, and when the session description names every stream whole (H.264 or
// H.265 with its parameter sets, audio with its rate and channels) nothing is probed at all: the
// picture size is learnt from the first decoded picture. Writers of files leave it off so that
// the rate is known.
int OpenInput(AVFormatContext** fmt, const std::string& url, int flags, Interrupt* irq, bool quickStart = false);

// The address of a descriptor for FFmpeg: "filer://" URIs give their path, others stay.
std::string SourceOf(const CKelFileDesc& desc);
// A span at the end of a descriptor's URI, "&from=<ISO 8601>&len=<seconds>": the URI without it,
// the span's start (ms since the epoch) and its length (s). False (base = the URI) without one.
bool SplitSpan(const QByteArray& uri, QByteArray* base, int64_t* fromMs, int64_t* lengthS);
bool IsLiveSource(const AVFormatContext* fmt, const std::string& url);

// Start of a file's content in ms since the epoch from its "creation_time" tag; 0 when absent.
int64_t CreationTimeMs(const AVFormatContext* fmt);

// One play clock: media time (ms, absolute) advancing with wall time at a rate and direction.
class PlayClock
{
public:
    int64_t Now() const;
    bool Anchored() const;
    void Anchor(int64_t mediaMs);
    void Unanchor();
    void SetRate(double rate);
    double Rate() const;
    void SetDirection(int dir);
    int Direction() const;
    void SetPaused(bool paused);
    bool Paused() const;

private:
    int64_t nowLocked() const;
    mutable std::mutex m_mutex;
    double m_rate = 1.0;
    int m_dir = 1;
    bool m_paused = false;
    bool m_anchored = false;
    int64_t m_anchorMedia = 0;
    std::chrono::steady_clock::time_point m_anchorWall;
};

double SpeedRate(int code);

// Credentials of a URL shown as "*****" (for the few diagnostics the engine prints).
std::string MaskUrl(const std::string& url);

} // namespace kelmedia
