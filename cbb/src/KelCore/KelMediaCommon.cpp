/*
 * Provides what the media code shares: settings, address resolvers, opening an input, error codes,
 * recording addresses and the play clock. OpenInput ties much of it together: it resolves the
 * address, checks a local file, then opens and probes under an Interrupt deadline, and MapError
 * translates FFmpeg failures. Settings and resolvers are copied out under their mutexes, so no
 * lock is held during slow work. PlayClock computes media time from a pair of anchors, which every
 * change of rate, direction or pause renews first.
 */
#include "KelMediaInternal.h"
#include "KelPlayerImpl.h"

#include <KelFSBase/KelFSBase.h>
#include <KelFSBase/KelFSWholeBoxes.h>
#include <SightCore/VMSDebug.h>

#include <QDateTime>
#include <QFile>
#include <QMutex>

extern "C" {
#include <libavutil/dict.h>
}

#include <KelBase/CKelString.h>

#include <KelCore/KelDevice.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <cstdio>

namespace {
QMutex g_settingsMutex;

struct Resolver
{
    KelUrlResolver fn = nullptr;
    void* context = nullptr;
};
// Live addresses of the device protocol open as the RTSP address the device gives for them.
int ResolveVeskLive(void*, const char* url, CKelString* resolved)
{
    QString rtsp;
    const int rc = KelDeviceResolveLiveUrl(url, nullptr, nullptr, &rtsp);
    // The address is set on success only; any other code travels back through ResolveUrl to the
    // caller of OpenInput.
    if (rc == 0)
        *resolved = CKelString(rtsp);
    return rc;
}

QMutex g_resolverMutex;
// The built-in entry can be replaced or removed through KelCoreSetUrlResolver like any other.
std::map<std::string, Resolver> g_resolvers{{"vesk", Resolver{&ResolveVeskLive, nullptr}}};

// FFmpeg's own messages down to its warning level go to the debug log (errors at the log's
// level 0, warnings at 1), with credentials and keys masked as the debug log masks them; none
// reaches the terminal.
void LogLine(void* avcl, int level, const char* fmt, va_list vl)
{
    // FFmpeg's level numbers grow as messages matter less.
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix);
    // The message is passed as an argument, not as the format, because addresses in it may contain
    // percent signs.
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, level <= AV_LOG_ERROR ? 0 : 1, "ffmpeg", "%s",
                    VMSDBG_MaskSecrets(kelmedia::MaskUrl(line)).c_str());
}

KelCoreSettings g_settings;
} // namespace

KelCoreSettings KelCoreGetSettings()
{
    QMutexLocker lock(&g_settingsMutex);
    return g_settings;
}

void KelCoreSetSettings(const KelCoreSettings& settings)
{
    QMutexLocker lock(&g_settingsMutex);
    g_settings = settings;
}

// Register the scheme in lower case: ResolveUrl lowers the scheme of an address before the lookup,
// so a key such as "VESK" would never match. A null fn removes the entry. The context is handed
// back to fn as given and must stay valid while registered.
void KelCoreSetUrlResolver(const char* scheme, KelUrlResolver fn, void* context)
{
    if (!scheme || !*scheme)
        return;
    QMutexLocker lock(&g_resolverMutex);
    if (fn)
        g_resolvers[scheme] = Resolver{fn, context};
    else
        g_resolvers.erase(scheme);
}

int KelCoreInitialize(const char*)
{
    avformat_network_init();
    av_log_set_callback(&LogLine);
    return 0;
}

int KelCoreInvalidate()
{
    kelmedia::FinishPlayerTeardowns();
    return 0;
}

namespace kelmedia {

// Monotonic time for spans and deadlines, unaffected by changes of the system clock; it is not a
// date.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// FFmpeg asks this repeatedly during blocking calls, and 1 makes the call give up. Abort and cut
// are tested before the deadline, so a deliberate stop is not recorded as a time-out. A deadline
// of 0 means none.
int Interrupt::Callback(void* opaque)
{
    auto* irq = static_cast<Interrupt*>(opaque);
    if ((irq->abort && irq->abort->load()) || irq->cut.load())
        return 1;
    const int64_t d = irq->deadlineMs.load();
    if (d && NowMs() > d) {
        irq->timedOut = true;
        return 1;
    }
    return 0;
}

namespace {
// The signal that ends a wait; its handler does nothing. SIGURG: ignored by default and by
// debuggers, and never raised here otherwise (no socket asks for out-of-band notices).
int WakeSignal()
{
    // The static initialiser runs once, even with several threads calling, so the handler is
    // installed a single time.
    static const int sig = [] {
        const int s = SIGURG;
        struct sigaction old = {};
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO))
            return 0; // someone else uses it: waits end at the next poll as before
        struct sigaction sa = {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        // Ordinary system calls resume after the handler, but poll and select return EINTR
        // regardless. The waits therefore end while reads and writes in progress are not
        // disturbed.
        sa.sa_flags = SA_RESTART;
        return sigaction(s, &sa, nullptr) == 0 ? s : 0;
    }();
    return sig;
}
} // namespace

// Set the abort or cut flag before calling: the signal only ends the wait, and the thread goes on
// waiting if the interrupt callback finds no reason to stop. The thread must not have been joined
// yet, as its id would no longer be valid.
void WakeBlockedRead(pthread_t thread)
{
    if (pthread_equal(thread, pthread_self()))
        return;
    if (const int sig = WakeSignal())
        pthread_kill(thread, sig);
}

int MapError(int averr, const Interrupt* irq)
{
    // Comes first because FFmpeg reports an interrupted call with a general exit code that does
    // not mention the deadline. irq may be null.
    if (irq && irq->timedOut)
        return KelMediaError::Timeout;
    switch (averr) {
    case AVERROR(ETIMEDOUT):
        return KelMediaError::Timeout;
    case AVERROR(ECONNREFUSED):
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
    case AVERROR(EADDRNOTAVAIL):
        return KelMediaError::HostNotFound;
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return KelMediaError::Unauthorized;
    case AVERROR(ENOENT):
    case AVERROR_HTTP_NOT_FOUND:
        return KelMediaError::NoSuchFile;
    case AVERROR_DECODER_NOT_FOUND:
        return KelMediaError::BadCodec;
    case AVERROR_STREAM_NOT_FOUND:
        return KelMediaError::NoVideo;
    case AVERROR(ENOSPC):
        return KelMediaError::DiskFull;
    case AVERROR(ECONNRESET):
    case AVERROR(EPIPE):
    case AVERROR_EOF:
        return KelMediaError::StreamLost;
    // An interrupted call without a time-out also ends here, since AVERROR_EXIT has no case of its
    // own.
    default:
        return KelMediaError::BadParameter;
    }
}

// Returns 0 with the address unchanged when it has no scheme or no resolver is registered for it,
// so plain paths and ordinary network addresses pass straight through.
int ResolveUrl(const std::string& url, std::string* resolved)
{
    *resolved = url;
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return 0;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), ::tolower);
    Resolver r;
    {
        QMutexLocker lock(&g_resolverMutex);
        const auto it = g_resolvers.find(scheme);
        if (it == g_resolvers.end())
            return 0;
        // Copied so that the resolver runs without the lock: it may take long, and it could
        // register resolvers itself, which would block on this mutex.
        r = it->second;
    }
    CKelString out;
    const int rc = r.fn(r.context, url.c_str(), &out);
    if (rc)
        return rc;
    if (out.IsEmpty())
        return KelMediaError::BadParameter;
    *resolved = out.GetBuffer();
    return 0;
}

namespace {
// True when the streams of an opened RTSP session are known from its description alone: probing
// them would wait for several decoded pictures (H.264's reorder guess takes seven), which is most
// of the time a seek or a first picture takes.
bool DescribedWhole(const AVFormatContext* fmt)
{
    bool video = false;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* cp = fmt->streams[i]->codecpar;
        if (cp->codec_type == AVMEDIA_TYPE_VIDEO) {
            // The extradata holds the parameter sets from the session description; without them
            // the picture size is unknown until packets arrive.
            if ((cp->codec_id != AV_CODEC_ID_H264 && cp->codec_id != AV_CODEC_ID_HEVC) || cp->extradata_size <= 0)
                return false;
            video = true;
        } else if (cp->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (cp->codec_id == AV_CODEC_ID_NONE || cp->sample_rate <= 0 || cp->ch_layout.nb_channels <= 0)
                return false;
        } else {
            return false;
        }
    }
    // A session with audio alone is not enough and goes through normal probing.
    return video;
}
} // namespace

// On 0 the caller owns *out and closes it; on failure it is null. irq must not be null and has to
// live as long as the context, which calls it during later reads too. For RTSP, flags 1 forces TCP
// and 2 forces UDP, while other values follow the settings.
int OpenInput(AVFormatContext** out, const std::string& given, int flags, Interrupt* irq, bool quickStart)
{
    *out = nullptr;
    if (given.empty())
        return KelMediaError::BadParameter;
    std::string url;
    if (int rc = ResolveUrl(given, &url))
        return rc;
    // A local file must be a regular one: opening a FIFO or a device would wait for a writer for
    // good, past every time-out (the interrupt is asked only once the open returns).
    if (url.find("://") == std::string::npos || url.compare(0, 7, "file://") == 0 || url.compare(0, 5, "file:") == 0) {
        const std::string path = url.compare(0, 7, "file://") == 0 ? url.substr(7)
                                 : url.compare(0, 5, "file:") == 0 ? url.substr(5)
                                                                   : url;
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0)
            return KelMediaError::NoSuchFile;
        if (!S_ISREG(st.st_mode))
            return KelMediaError::NotSupported;
        // An mp4 cut short inside a fragment's header is read up to that fragment: the reader
        // would refuse the whole file for the broken one.
        const int64_t whole = KelFSWholeBoxesLength(QFile::decodeName(path.c_str()));
        // FFmpeg's subfile protocol shows only the given byte range, so with 5000 whole bytes the
        // reader meets the end of the file at 5000. A negative length leaves the address as it
        // was.
        if (whole >= 0)
            url = "subfile,,start,0,end," + std::to_string(whole) + ",,:" + path;
    }
    static std::once_flag netInit;
    std::call_once(netInit, [] {
        avformat_network_init();
        av_log_set_callback(&LogLine);
    });
    const KelCoreSettings s = KelCoreGetSettings();
    AVFormatContext* fmt = avformat_alloc_context();
    if (!fmt)
        return KelMediaError::BadParameter;
    // Set before opening, because connecting can already block.
    fmt->interrupt_callback.callback = &Interrupt::Callback;
    fmt->interrupt_callback.opaque = irq;
    AVDictionary* opts = nullptr;
    const bool rtsp = url.compare(0, 7, "rtsp://") == 0 || url.compare(0, 8, "rtsps://") == 0;
    if (rtsp) {
        const bool tcp = flags == 1 || (flags != 2 && s.rtspOverTcp);
        av_dict_set(&opts, "rtsp_transport", tcp ? "tcp" : "udp", 0);
        // The option counts in microseconds: 5000 ms become 5000000.
        av_dict_set_int(&opts, "timeout", int64_t(s.readTimeoutMs) * 1000, 0);
        if (quickStart)
            av_dict_set_int(&opts, "fpsprobesize", 0, 0);
    }
    if (url.compare(0, 4, "http") == 0)
        av_dict_set_int(&opts, "rw_timeout", int64_t(s.readTimeoutMs) * 1000, 0);
    // One deadline covers both opening and probing. It is lifted with Arm(0) on success, or later
    // reads would fail once it had passed.
    irq->Arm(s.openTimeoutMs);
    int ret = avformat_open_input(&fmt, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    // Tested apart from the rest, since MapError would turn it into BadParameter.
    if (ret == AVERROR_PROTOCOL_NOT_FOUND)
        return KelMediaError::NotSupported;
    if (ret < 0) {
        // avformat_open_input frees the context on failure.
        return MapError(ret, irq);
    }
    if (quickStart && rtsp && DescribedWhole(fmt)) {
        irq->Arm(0);
        *out = fmt;
        return 0;
    }
    ret = avformat_find_stream_info(fmt, nullptr);
    // Probing cut off by the deadline may still return success with streams only half known, so
    // timedOut is tested as well.
    if (ret < 0 || irq->timedOut) {
        const int code = MapError(ret < 0 ? ret : AVERROR(ETIMEDOUT), irq);
        avformat_close_input(&fmt);
        return code;
    }
    irq->Arm(0);
    *out = fmt;
    return 0;
}

// "A&from=T&len=30", with T a percent-encoded ISO time, gives base "A", the time of T in
// milliseconds and a length of 30 seconds. On false, base holds the whole address and the other
// two outputs are untouched.
bool SplitSpan(const QByteArray& uri, QByteArray* base, int64_t* fromMs, int64_t* lengthS)
{
    *base = uri;
    // The last "&from=" counts, so an earlier one inside the base address stays part of it.
    const int from = uri.lastIndexOf("&from=");
    const int len = from >= 0 ? uri.indexOf("&len=", from) : -1;
    if (len < 0)
        return false;
    const QByteArray lenText = uri.mid(len + 5);
    bool ok = false;
    const qlonglong seconds = lenText.toLongLong(&ok);
    CKelTime start;
    if (!ok || seconds < 0 || !start.ParseISO8601(QByteArray::fromPercentEncoding(uri.mid(from + 6, len - from - 6)).constData()))
        return false;
    *base = uri.left(from);
    *fromMs = start.GetTimeMS();
    *lengthS = seconds;
    return true;
}

std::string SourceOf(const CKelFileDesc& desc)
{
    QByteArray uri;
    int64_t spanFrom = 0, spanLength = 0;
    // The result can be ignored: without a span, uri is the whole address. The span itself is not
    // needed here.
    SplitSpan(desc.GetUri().ToByteArray(), &uri, &spanFrom, &spanLength);
    if (uri.startsWith("filer://")) {
        const KelLocalTarget t = KelLocalTarget::Parse(uri.constData());
        return t.filename.ToByteArray().toStdString();
    }
    // A file of a recorder disk of this computer (KelDiskFolderSearch): its "path=" item.
    if (uri.startsWith("kelfs://local/")) {
        const int at = uri.indexOf("&path=");
        // The value runs to the next "&" or to the end: "&path=%2Fa%2Fb.dav&x=1" gives "/a/b.dav".
        // Without this item the address is returned whole.
        if (at >= 0) {
            const int end = uri.indexOf('&', at + 6);
            return QByteArray::fromPercentEncoding(uri.mid(at + 6, end < 0 ? -1 : end - at - 6)).toStdString();
        }
    }
    if (uri.isEmpty())
        return desc.GetFileName().ToByteArray().toStdString();
    return uri.toStdString();
}

bool IsLiveSource(const AVFormatContext* fmt, const std::string& url)
{
    // Demuxers with this flag do their own input, as RTSP does. Before opening, fmt may be null
    // and the prefixes below decide alone.
    if (fmt && fmt->iformat && (fmt->iformat->flags & AVFMT_NOFILE))
        return true;
    for (const char* p : {"rtsp://", "rtsps://", "rtp://", "udp://", "rtmp://", "srt://"})
        if (url.compare(0, strlen(p), p) == 0)
            return true;
    return false;
}

// 0 stands for unknown: no tag, or one that parses neither with milliseconds nor without.
int64_t CreationTimeMs(const AVFormatContext* fmt)
{
    const AVDictionaryEntry* e = fmt ? av_dict_get(fmt->metadata, "creation_time", nullptr, 0) : nullptr;
    if (!e || !e->value)
        return 0;
    QDateTime dt = QDateTime::fromString(QString::fromLatin1(e->value), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(QString::fromLatin1(e->value), Qt::ISODate);
    return dt.isValid() ? dt.toMSecsSinceEpoch() : 0;
}

namespace {
// The wall time of the play clocks: the system's steady clock, or the test's held time
// (test/KelPlayerTest.h), which moves only when the test moves it.
std::atomic<bool> g_clockHeld{false};
std::atomic<int64_t> g_heldClockNs{0};

std::chrono::steady_clock::time_point PlayWall()
{
    if (g_clockHeld.load(std::memory_order_acquire))
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(g_heldClockNs.load()));
    return std::chrono::steady_clock::now();
}
} // namespace

void HoldPlayClocks(bool held)
{
    if (held && !g_clockHeld.load()) {
        // Starts from the present time, so running clocks freeze without a jump. The value is
        // stored before the flag, whose release pairs with the acquire in PlayWall, so a reader
        // that sees the flag also sees the time.
        g_heldClockNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    }
    g_clockHeld.store(held, std::memory_order_release);
}

// Shows only while the clocks are held; the next hold from the running state overwrites the sum.
void AdvancePlayClocks(int64_t ms)
{
    g_heldClockNs += ms * 1000000;
}

// The caller holds m_mutex. Anchored at 10000 with rate 2 and direction -1, 500 ms of wall time
// give 10000 - 1000 = 9000. An unanchored clock gives 0, which only Anchored tells apart from a
// real time of 0.
int64_t PlayClock::nowLocked() const
{
    if (!m_anchored)
        return 0;
    if (m_paused)
        return m_anchorMedia;
    const double wall = std::chrono::duration<double, std::milli>(PlayWall() - m_anchorWall).count();
    return m_anchorMedia + int64_t(wall * m_rate * m_dir);
}

int64_t PlayClock::Now() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return nowLocked();
}

bool PlayClock::Anchored() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_anchored;
}

void PlayClock::Anchor(int64_t mediaMs)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_anchorMedia = mediaMs;
    m_anchorWall = PlayWall();
    m_anchored = true;
}

void PlayClock::Unanchor()
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_anchored = false;
}

void PlayClock::SetRate(double rate)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // The time so far is settled at the old rate before m_rate changes. One second at rate 1 from
    // 10000 gives 11000, and rate 4 continues from there; without the new anchors the clock would
    // leap to 14000.
    m_anchorMedia = nowLocked();
    m_anchorWall = PlayWall();
    m_rate = rate > 0 ? rate : 1.0;
}

double PlayClock::Rate() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_rate;
}

void PlayClock::SetDirection(int dir)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_anchorMedia = nowLocked();
    m_anchorWall = PlayWall();
    // Changed after the new anchors for the same reason as the rate; 0 counts as forward.
    m_dir = dir < 0 ? -1 : 1;
}

int PlayClock::Direction() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_dir;
}

void PlayClock::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (paused == m_paused)
        return;
    // Read while m_paused still has its old value: pausing stores the running time, and resuming
    // keeps the frozen one. The new wall anchor leaves the pause itself out of the count.
    m_anchorMedia = nowLocked();
    m_anchorWall = PlayWall();
    m_paused = paused;
}

bool PlayClock::Paused() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_paused;
}

// Positive codes speed up and negative ones slow down: 4 gives 4.0 and -4 gives 0.25, with both
// capped at 16.
double SpeedRate(int code)
{
    if (code == 0 || code == 1 || code == -1)
        return 1.0;
    if (code > 0)
        return qMin(code, 16);
    return 1.0 / qMin(-code, 16);
}

std::string MaskUrl(const std::string& url)
{
    // Every "scheme://user:password@" in the text.
    std::string out = url;
    size_t from = 0;
    for (;;) {
        const size_t scheme = out.find("://", from);
        if (scheme == std::string::npos)
            break;
        const size_t start = scheme + 3;
        const size_t end = out.find_first_of("/ \t\n'\"", start);
        // Takes the last "@" before the address's first slash, blank or quote, so a password that
        // contains "@" is hidden whole and an "@" in the path is not mistaken for the separator.
        const size_t at = out.rfind('@', end == std::string::npos ? std::string::npos : end);
        if (at != std::string::npos && at >= start && (end == std::string::npos || at < end)) {
            out.replace(start, at - start, "*****");
            // Continues after the five stars and the "@".
            from = start + 6;
        } else {
            from = start;
        }
    }
    return out;
}

} // namespace kelmedia
