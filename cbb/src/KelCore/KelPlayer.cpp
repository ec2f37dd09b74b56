#include <KelCore/KelPlayer.h>

#include <cstdlib>

#include "KelMediaInternal.h"
#include "KelPlayerImpl.h"
#include "KelAudioOut.h"

#include <KelBase/KelThreadPriority.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelFrameSink.h>
#include <KelCore/KelVideoSurface.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <KelFishEye/CKelFishEyeDewarper.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <test/KelPlayerTest.h>

using namespace kelmedia;


// Test-only log, failures and holds of the player calls (test/KelPlayerTest.h).
namespace kelplayertest {
std::atomic<bool> g_active{false};
bool Enter(const char* name, const std::string& arg, int* code);
std::string UrisOf(const CKelFileDescList* list);
} // namespace kelplayertest
#define KEL_PLAYER_TEST_CALL(name, arg)                                                            \
    do {                                                                                           \
        if (kelplayertest::g_active.load(std::memory_order_relaxed))                               \
            if (int injected_ = 0; kelplayertest::Enter(name, arg, &injected_))                    \
                return injected_;                                                                  \
    } while (0)

namespace {

std::mutex g_registryMutex;
std::set<void*> g_players;
std::map<void*, std::shared_ptr<PlayTaskImpl>> g_tasks;
// Threads of the process's open decoders (one for a decoder without threads of its own).
std::atomic<int> g_decoderThreads{0};

PlayerImpl* P(KEL_PLAYER h)
{
    std::lock_guard<std::mutex> l(g_registryMutex);
    return g_players.count(h) ? static_cast<PlayerImpl*>(h) : nullptr;
}

} // namespace

PlayerImpl* kelmedia::KelPlayerImplOf(KEL_PLAYER h)
{
    return P(h);
}

int kelmedia::DecoderThreads(int setting, bool live, int pixels, int held, int cores, double pictureRate)
{
    if (setting > 0)
        return setting;
    // A camera rarely sends more than one slice a picture: slice threads of a small live stream
    // would idle.
    if (live && pixels < 1280 * 720)
        return 1;
    // A file played at a pace one thread keeps with time to spare.
    if (!live && pictureRate > 0 && double(pixels) * pictureRate <= OneThreadPixelRate)
        return 1;
    // What the open decoders leave of the cores, at most four.
    return std::max(1, std::min(4, cores - held));
}

std::shared_ptr<PlayTaskImpl> kelmedia::LookupTask(KEL_TASK h)
{
    std::lock_guard<std::mutex> l(g_registryMutex);
    const auto it = g_tasks.find(h);
    return it == g_tasks.end() ? nullptr : it->second;
}

std::shared_ptr<PlayTaskImpl> PlayerImpl::Task()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_task;
}

namespace {
// A frame notice's packet that shares the demuxer's bytes instead of copying them: it holds a
// reference to the packet's buffer for as long as a receiver holds the notice. FFmpeg's buffers
// are written only by a sole owner, so the decoder fed the same packet leaves them as they are.
class SharedFramePacket : public CPacket
{
public:
    explicit SharedFramePacket(const AVPacket* pkt)
    {
        if (pkt->buf && pkt->data && (m_buf = av_buffer_ref(pkt->buf)))
            SetData(QByteArray::fromRawData(reinterpret_cast<const char*>(pkt->data), pkt->size));
        else
            SetData(QByteArray(reinterpret_cast<const char*>(pkt->data), pkt->size)); // not counted: a copy
    }

protected:
    ~SharedFramePacket() override
    {
        SetData(QByteArray()); // lets go of the bytes before their buffer
        av_buffer_unref(&m_buf);
    }

private:
    AVBufferRef* m_buf = nullptr;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Player

PlayerImpl::PlayerImpl(void* window, std::shared_ptr<PlayTaskImpl> task)
    : m_task(std::move(task))
{
    m_surface.reset(new KelVideoSurface(static_cast<QWidget*>(window)));
    // Shown again or resized: the player's thread makes the last frame's picture for it.
    m_surface->SetRefreshHandler([this] {
        m_refresh = true;
        m_cv.notify_all();
    });
    m_lastFrame = av_frame_alloc();
    m_irq.abort = &m_abort;
    if (m_task)
        m_task->Bind(this);
}

PlayerImpl::~PlayerImpl()
{
    m_surface->SetRefreshHandler(nullptr);
    Stop();
    CloseSource();
    av_frame_free(&m_lastFrame);
    av_frame_free(&m_hwFrame);
    if (m_snapSws)
        sws_freeContext(m_snapSws);
    if (std::shared_ptr<PlayTaskImpl> t = Task())
        t->Unbind(this);
}

PlayClock& PlayerImpl::Clock()
{
    if (m_task && m_task->Synced())
        return m_task->SharedClock();
    return m_clock;
}

void PlayerImpl::Notify(unsigned code, int status, CPacket* packet, const CKelFileDesc* desc, const CKelUrl* url)
{
    std::lock_guard<std::recursive_mutex> l(m_cbMutex);
    if (m_callbacks.empty()) {
        if (packet)
            packet->Release();
        return;
    }
    CKelMsg msg(status, const_cast<CKelFileDesc*>(desc));
    // Parsed once a URL, not with every frame's notice.
    if (m_noticeUrlText != m_currentUrl) {
        m_noticeUrlText = m_currentUrl;
        m_noticeUrl = CKelUrl(m_currentUrl.c_str());
    }
    msg.SetUrl(url ? *url : m_noticeUrl);
    for (size_t i = 0; i < m_callbacks.size(); ++i) {
        // Every receiver gets its own reference.
        if (packet && i + 1 < m_callbacks.size())
            packet->AddRef();
        m_callbacks[i].second(m_callbacks[i].first, code, this, packet, &msg);
    }
}

void PlayerImpl::NotifyStatus(unsigned code, int status)
{
    bool any;
    {
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        any = !m_callbacks.empty();
    }
    if (!any)
        return;
    auto* p = new CPacket;
    p->SetStatus(status);
    p->SetURL(NoticeUrlText());
    Notify(code, status, p, nullptr);
}

CKelString PlayerImpl::NoticeUrlText()
{
    // Made again only when the source changed: the frames' notices share the text.
    std::lock_guard<std::recursive_mutex> l(m_cbMutex);
    if (m_noticeUrlSource != m_currentUrl || m_noticeUrlString.IsEmpty()) {
        m_noticeUrlSource = m_currentUrl;
        m_noticeUrlString = CKelString(m_currentUrl.c_str());
    }
    return m_noticeUrlString;
}

// 2116: the message's param0 is the descriptor, the packet carries its URI (status 1).
void PlayerImpl::NotifyFile(int index)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_fileUnreported = false;
    }
    {
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        if (m_callbacks.empty())
            return;
    }
    CKelFileDesc desc;
    if (!DescAt(index, &desc))
        return;
    auto* p = new CPacket;
    p->SetStatus(1);
    p->SetURL(desc.GetUri());
    // The message's URL is the file's own address (a device file's ends in "&filename=<name>"),
    // so that a receiver can tell the file by its name as well as by the descriptor.
    const CKelUrl fileUrl(desc.GetUri());
    Notify(KelNotice::FileChanged, 1, p, &desc, &fileUrl);
}

int PlayerImpl::OpenUrl(const std::string& url, int flags)
{
    Stop();
    CloseSource();
    m_waitStatus = 0;
    // The stop of an earlier run leaves the abort flag set; it would end this open at once.
    m_abort = false;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_list.RemoveAll();
        m_url = url;
        m_openFlags = flags;
        m_fileMode = false;
        m_fileUnreported = false;
        m_state = 0x02;
    }
    const int rc = OpenCurrent(url);
    std::lock_guard<std::mutex> l(m_mutex);
    m_state = rc == 0 ? 0x01 : (0x01 | 0x80);
    return rc;
}

int PlayerImpl::OpenList(const CKelFileDescList* list)
{
    Stop();
    CloseSource();
    // The stop of an earlier run leaves the abort flag set; it would end this open at once.
    m_abort = false;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_list = *list;
        m_fileMode = true;
        m_fileIndex = 0;
        m_fileUnreported = true;
        m_state = 0x02;
    }
    if (m_list.IsEmpty()) {
        std::lock_guard<std::mutex> l(m_mutex);
        m_state = 0x01;
        return KelMediaError::BadParameter;
    }
    const int rc = OpenFileAt(0);
    std::lock_guard<std::mutex> l(m_mutex);
    m_state = rc == 0 ? 0x01 : (0x01 | 0x80);
    return rc;
}

int64_t PlayerImpl::RateRequestAt()
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_seekPending)
        return INT64_MIN;
    if (m_hadFrame)
        return m_lastMs;
    // The seek asked last may be under way (no longer pending, the file not yet asked again):
    // its place, not the one the file was opened at.
    if (m_seekTarget != 0 && m_seekTarget != INT64_MIN)
        return m_seekTarget;
    return m_fileBaseMs != 0 ? m_fileBaseMs : INT64_MIN;
}

bool PlayerImpl::DescAt(int index, CKelFileDesc* out)
{
    // The list may change from other threads (add and delete files): copies only.
    std::lock_guard<std::mutex> l(m_mutex);
    const CKelFileDesc* d = m_list.GetAt(index);
    if (d)
        *out = *d;
    return d != nullptr;
}

int PlayerImpl::OpenFileAt(int index, int64_t fromMs, int64_t toMs, int rate)
{
    CKelFileDesc desc;
    if (!DescAt(index, &desc))
        return KelMediaError::BadParameter;
    const CKelFileDesc* d = &desc;
    CloseSource();
    std::string source = SourceOf(*d);
    const QString remote = QString::fromStdString(source);
    const bool isRemote = remote.startsWith(QLatin1String("rtsp://")) && remote.contains(QLatin1String("/playback?"));
    int64_t base = d->GetTimeS().IsEmpty() ? 0 : d->GetTimeS().GetTimeMS();
    if (isRemote && !d->GetTimeS().IsEmpty() && !d->GetTimeE().IsEmpty()) {
        const int64_t endMs = d->GetTimeE().GetTimeMS();
        int64_t at = fromMs == INT64_MIN ? base : std::max(base, std::min(fromMs, endMs - 1000));
        at -= at % 1000;
        const int speed = rate > 0 ? rate : m_speed.load();
        const int64_t until = toMs == INT64_MIN ? endMs : std::min(endMs, std::max(at + 1000, toMs));
        source = KelDevicePlaybackUrl(remote, at / 1000, (until + 999) / 1000, speed > 1 ? speed : 1).toStdString();
        base = at;
    }
    const int rc = OpenCurrent(source);
    if (rc == 0) {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fileIndex = index;
        }
        if (!base)
            base = CreationTimeMs(m_fmt);
        m_fileBaseMs = base;
        m_remoteFile = isRemote;
        if (isRemote) {
            // Served at the pace asked for: paced by the clock like a file, seekable by reopening.
            m_live = false;
            m_unpaced = false;
        }
    }
    return rc;
}

namespace {
// Device answers for a live channel that exists but has no video yet: the stream waits for it.
// (A lost connection, -121, stays a failure of the open: FFmpeg gives it too.)
bool IsWaitStatus(int rc)
{
    return rc == KelMediaError::CameraRefused || rc == KelMediaError::NoVideoSource;
}
} // namespace

int PlayerImpl::OpenCurrent(const std::string& url, bool retrying)
{
    AVFormatContext* fmt = nullptr;
    m_currentUrl = url;
    int rc = OpenInput(&fmt, url, m_openFlags, &m_irq, true);
    if (rc != 0 && !m_fileMode && IsWaitStatus(rc)) {
        // The login worked: the open succeeds and the stream tells the status once it runs.
        m_waitStatus = rc;
        return 0;
    }
    if (rc != 0) {
        if (!retrying)
            NotifyStatus(KelNotice::LoginStatus, rc);
        return rc;
    }
    const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vi < 0) {
        avformat_close_input(&fmt);
        NotifyStatus(KelNotice::LoginStatus, KelMediaError::NoVideo);
        return KelMediaError::NoVideo;
    }
    AVStream* st = fmt->streams[vi];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!dec || avcodec_parameters_to_context(dec, st->codecpar) < 0) {
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
        return KelMediaError::BadCodec;
    }
    AttachHwDecoder(dec, codec);
    const KelCoreSettings s = KelCoreGetSettings();
    const bool live = IsLiveSource(fmt, url);
    // This player's decoder is closed (CloseSource ran): the threads held are the others'.
    dec->thread_count = WantedDecoderThreads(st, live);
    // A stream that comes at its own pace gains nothing from frame threads but their delay: each
    // one holds a picture back (three pictures before the first is shown with four threads).
    dec->thread_type = live ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(dec, codec, nullptr) < 0) {
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
        return KelMediaError::BadCodec;
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != vi)
            fmt->streams[i]->discard = fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m_audio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    m_hasAudio = m_audio >= 0;
    m_fmt = fmt;
    m_dec = dec;
    m_decoderThreads = std::max(1, dec->thread_count);
    g_decoderThreads += m_decoderThreads;
    m_video = vi;
    m_live = IsLiveSource(fmt, url);
    m_startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    m_unpaced = s.unpacedFiles && !m_live;
    m_fileBaseMs = 0;
    m_hadFrame = false;
    m_waitStatus = 0;
    m_lastPacketMs = NowMs();
    return 0;
}

int PlayerImpl::WantedDecoderThreads(const AVStream* st, bool live)
{
    AVRational fps = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    const double rate = fps.num > 0 && fps.den > 0 ? av_q2d(fps) * std::max(1.0, SpeedRate(m_speed)) : 0;
    // The threads held by the other decoders: this one's own are not among them.
    return DecoderThreads(KelCoreGetSettings().decodeThreads, live, st->codecpar->width * st->codecpar->height,
                          g_decoderThreads.load() - m_decoderThreads, int(std::thread::hardware_concurrency()), rate);
}

// On the player's thread, after the play rate changed: a local file's software decoder opens
// again with the threads the new rate wants, and decoding goes on from the key picture before the
// one shown (the pictures the old decoder held go with it). A device's file is asked for again
// at the new rate and gets its decoder then; a decoder that does not open leaves the old one.
void PlayerImpl::RethreadDecoder()
{
    if (!m_rethread)
        return;
    {
        // A paused or ended player keeps its picture: it changes its decoder once it plays on.
        std::lock_guard<std::mutex> l(m_mutex);
        if ((Clock().Paused() && m_stepKind == 0) || m_ended)
            return;
        m_rethread = false;
        if (m_decodeHw || !m_dec || !m_fmt || m_video < 0 || m_live || m_remoteFile)
            return;
    }
    const AVStream* st = m_fmt->streams[m_video];
    const int wanted = WantedDecoderThreads(st, false);
    if (wanted == m_dec->thread_count)
        return;
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!dec || avcodec_parameters_to_context(dec, st->codecpar) < 0) {
        avcodec_free_context(&dec);
        return;
    }
    dec->thread_count = wanted;
    dec->thread_type = m_dec->thread_type;
    if (avcodec_open2(dec, codec, nullptr) < 0) {
        avcodec_free_context(&dec);
        return;
    }
    avcodec_free_context(&m_dec);
    m_dec = dec;
    const int threads = std::max(1, dec->thread_count);
    g_decoderThreads += threads - m_decoderThreads;
    m_decoderThreads = threads;
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_seekPending && m_hadFrame) {
        m_seekPending = true;
        m_seekTarget = m_lastMs + m_dir;
    }
}

bool PlayerImpl::WaitForSource()
{
    int shown = m_waitStatus.load();
    NotifyStatus(KelNotice::StreamStatus, shown);
    std::string url;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        url = m_url;
    }
    while (!m_abort) {
        {
            std::unique_lock<std::mutex> l(m_mutex);
            m_cv.wait_for(l, std::chrono::milliseconds(std::max(10, KelCoreGetSettings().sourceRetryMs)),
                          [this] { return m_abort.load(); });
        }
        if (m_abort)
            return false;
        const int rc = OpenCurrent(url, true);
        if (rc == 0 && m_fmt)
            return true;
        const int status = rc != 0 ? rc : m_waitStatus.load();
        if (status != shown) {
            shown = status;
            NotifyStatus(KelNotice::StreamStatus, status);
        }
    }
    return false;
}

void PlayerImpl::CloseSource()
{
    m_audioOut.reset();
    m_audio = -1;
    avcodec_free_context(&m_dec);
    g_decoderThreads -= m_decoderThreads;
    m_decoderThreads = 0;
    if (m_fmt)
        avformat_close_input(&m_fmt);
    if (m_sws) {
        sws_freeContext(m_sws);
        m_sws = nullptr;
    }
    m_video = -1;
    KelHwDecodeRelease(&m_hw);
}

int PlayerImpl::Start()
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_thread.joinable())
        return 0;
    if (!m_fmt && !m_waitStatus)
        return KelMediaError::BadParameter;
    m_abort = false;
    m_ended = false;
    m_state = 0x10;
    if (m_task) {
        m_clock.SetRate(m_task->Rate());
        if (m_task->Paused()) {
            m_clock.SetPaused(true);
            m_state = 0x40;
        }
    }
    m_thread = std::thread([this] {
        // Below the UI thread, whoever started the player (its decoder threads inherit this).
        KelThreadPriority::LowerToBackground();
        Run();
    });
    return 0;
}

int PlayerImpl::Stop()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (!m_thread.joinable())
            return 0;
        // From a notice of this player: its own thread cannot wait for itself.
        if (m_thread.get_id() == std::this_thread::get_id())
            return KelMediaError::BadParameter;
        m_abort = true;
        // A read waiting on the network gives up now rather than at its next look.
        if (m_inRead)
            WakeBlockedRead(m_runThread);
    }
    m_cv.notify_all();
    m_thread.join();
    std::lock_guard<std::mutex> l(m_mutex);
    m_state = 0x01 | (m_state & 0xA0);
    return 0;
}

bool PlayerImpl::OnOwnThread()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

int PlayerImpl::Close()
{
    if (OnOwnThread())
        return KelMediaError::BadParameter;
    Stop();
    CloseSource();
    m_waitStatus = 0;
    std::lock_guard<std::mutex> l(m_mutex);
    m_state = 0x01;
    return 0;
}

void PlayerImpl::Command(const std::function<void()>& fn)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        fn();
        m_commands++;
    }
    m_cv.notify_all();
}

void PlayerImpl::WakeForSeekLocked()
{
    if (!m_inRead || !m_remoteFile)
        return;
    m_irq.cut = true;
    WakeBlockedRead(m_runThread);
}

int PlayerImpl::SeekTime(int64_t ms)
{
    Command([&] {
        m_seekTarget = ms;
        m_seekPending = true;
        m_ended = false;
        WakeForSeekLocked();
    });
    return 0;
}

int PlayerImpl::SeekFile(const CKelFileDesc* desc)
{
    std::lock_guard<std::mutex> l(m_mutex);
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (m_list.GetAt(i)->GetUri().ToByteArray() == desc->GetUri().ToByteArray()) {
            m_seekFile = i;
            m_seekPending = true;
            m_seekTarget = INT64_MIN;
            m_ended = false;
            WakeForSeekLocked();
            m_commands++;
            m_cv.notify_all();
            return 0;
        }
    }
    return KelMediaError::BadParameter;
}

void PlayerImpl::SetPaused(bool paused)
{
    Command([&] {
        const int64_t now = NowMs();
        const bool wasPaused = m_clock.Paused();
        if (paused && !wasPaused)
            m_pausedAtMs = now;
        // A device's file whose pictures stopped coming while it played (its read hangs, or it
        // timed out) is asked for again from the picture shown when it is resumed: a pause and
        // resume is how a stalled stream is nudged. A file that ended whole is left at its end.
        if (!paused && wasPaused && m_remoteFile && m_hadFrame && !(m_ended && (m_state & 0x80) == 0)) {
            const int64_t pausedFor = m_pausedAtMs ? now - m_pausedAtMs : 0;
            if (now - m_lastPacketMs.load() - pausedFor >= StallMs) {
                m_seekPending = true;
                m_seekTarget = m_lastMs + 1;
                m_ended = false;
                m_irq.cut = true; // the read waiting for the stalled stream gives up now
            }
        }
        m_clock.SetPaused(paused);
        if (m_state & (0x10 | 0x40))
            m_state = (m_state & ~0x50u) | (paused ? 0x40 : 0x10);
    });
}

int PlayerImpl::Step(int kind)
{
    Command([&] {
        m_clock.SetPaused(true);
        if (m_state & (0x10 | 0x40))
            m_state = (m_state & ~0x50u) | 0x40;
        m_stepKind = kind == 2 ? 2 : 0;
        // Key-frame steps are seeks: to the key frame before the picture shown, or after it.
        if (kind < 0 || kind == 3) {
            m_seekPending = true;
            m_seekTarget = kind < 0 ? m_lastMs - 1 : m_lastMs + 1;
            m_seekKeyOnly = kind < 0;
            m_seekKeyForward = kind == 3;
            WakeForSeekLocked();
        }
    });
    return 0;
}

void PlayerImpl::SetRate(double rate)
{
    Command([&] { m_clock.SetRate(rate); });
}

bool PlayerImpl::CanPlayBackward()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return !m_live && m_fileMode;
}

int PlayerImpl::SetMode(int mode)
{
    if (mode != 1 && mode != -1)
        return KelMediaError::BadParameter;
    if (mode == -1 && !CanPlayBackward())
        return KelMediaError::NotSupported;
    Command([&] {
        if (m_dir == mode)
            return;
        m_dir = mode;
        m_clock.SetDirection(mode);
        m_seekPending = true;
        m_seekTarget = m_lastMs;
        m_ended = false;
    });
    return 0;
}

unsigned PlayerImpl::State()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_state;
}

// Converts a decoded frame into a picture of the size given (the source's size when empty):
// the pixels a surface shows, so that it paints them unscaled. into: a buffer to reuse when no
// one else holds it.
QImage PlayerImpl::Convert(const AVFrame* f, QSize size, SwsContext** sws, QImage* into, int flags)
{
    const int w = f->width, h = f->height;
    int ow = w, oh = h;
    if (size.width() > 0 && size.height() > 0) {
        ow = size.width();
        oh = size.height();
    }
    *sws = sws_getCachedContext(*sws, w, h, AVPixelFormat(f->format), ow, oh, AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
    if (!*sws)
        return QImage();
    QImage img;
    if (into && into->width() == ow && into->height() == oh && into->isDetached())
        img = std::move(*into); // sole owner: bits() writes in place
    else
        img = QImage(ow, oh, QImage::Format_RGB32);
    uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {int(img.bytesPerLine()), 0, 0, 0};
    sws_scale(*sws, f->data, f->linesize, 0, h, dst, lines);
    if (into)
        *into = img;
    return img;
}

int64_t PlayerImpl::FrameMs(const AVFrame* f) const
{
    const AVStream* st = m_fmt->streams[m_video];
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = f->pts;
    // A picture without a time (the first of an RTSP stream may come before its first time
    // stamp) stands where the last one stood, or at the start of its file: taking time 0 would
    // anchor a file's clock decades before its next picture.
    if (pts == AV_NOPTS_VALUE)
        return m_hadFrame ? m_lastMs : m_fileBaseMs;
    return m_fileBaseMs + av_rescale_q(pts - m_startPts, st->time_base, AVRational{1, 1000});
}

// Waits until the clock reaches the frame's time. False when a command or stop came first.
bool PlayerImpl::WaitFor(int64_t t)
{
    std::unique_lock<std::mutex> l(m_mutex);
    const uint64_t cmd = m_commands;
    const std::shared_ptr<PlayTaskImpl> task = m_task; // keeps the shared clock alive while waiting
    // The task may leave sync while a picture waits (one far ahead of the shared time, say):
    // the picture then waits for this player's own clock, which goes on from what it shows.
    auto clockNow = [&]() -> PlayClock& { return task && task->Synced() ? task->SharedClock() : m_clock; };
    PlayClock* clock = &clockNow();
    if (m_live && m_playMode == 2)
        return WaitFluent(l, t);
    if (m_live || m_unpaced)
        return true;
    if (!clock->Anchored()) {
        if (task && task->Synced())
            task->SharedClock().Anchor(t);
        else
            clock->Anchor(t);
    }
    (void)cmd;
    for (;;) {
        PlayClock* const was = clock;
        clock = &clockNow();
        // Left sync while waiting: this player's clock goes on from the waiting picture.
        if (clock != was && clock == &m_clock)
            m_clock.Anchor(t);
        // Only a seek, a change of direction or a key-frame step drops the picture waiting here;
        // pause, speed and frame steps let it wait on.
        if (m_abort || m_seekPending)
            return false;
        if (m_kick) {
            m_kick = false;
            return false;
        }
        if (m_stepKind != 0)
            return true;
        if (m_refresh) {
            // Paused with a picture waiting: the shown one is made again for its window.
            l.unlock();
            RefreshPicture();
            l.lock();
            continue;
        }
        const int dir = m_dir;
        const int64_t now = clock->Now();
        const bool paused = clock->Paused() || m_clock.Paused();
        if (!paused && (t - now) * dir <= 0)
            return true;
        // A player of a paused task that fell behind the shared clock (a busy machine) goes on
        // to the task's picture, so that every window of the task stops on the same moment.
        if (paused && task && task->Synced() && clock->Paused() && (t - now) * dir <= 0)
            return true;
        int waitMs = 20;
        if (!paused)
            waitMs = int(qBound<int64_t>(1, int64_t(std::abs(t - now) / std::max(0.01, clock->Rate())), 20));
        m_cv.wait_for(l, std::chrono::milliseconds(waitMs));
    }
}

bool PlayerImpl::WaitFluent(std::unique_lock<std::mutex>& l, int64_t t)
{
    const int64_t delay = m_playDelayMs;
    const int64_t now = NowMs();
    // The first picture, or a stream that fell behind or jumped by more than a second beyond the
    // delay, anchors the stamps to the wall clock again.
    if (!m_fluentAnchored || std::llabs((t - m_fluentT0) - (now - m_fluentW0)) > 1000 + delay) {
        m_fluentAnchored = true;
        m_fluentT0 = t;
        m_fluentW0 = now;
    }
    const int64_t due = m_fluentW0 + (t - m_fluentT0) + delay;
    for (;;) {
        if (m_abort || m_seekPending)
            return false;
        const int64_t left = due - NowMs();
        if (left <= 0)
            return true;
        m_cv.wait_for(l, std::chrono::milliseconds(std::min<int64_t>(left, 20)));
    }
}

void PlayerImpl::Present(const AVFrame* frame, int64_t t)
{
    // A picture of the hardware decoder is copied to system memory first.
    if (m_hw.hwFormat != AV_PIX_FMT_NONE) {
        if (!m_hwFrame)
            m_hwFrame = av_frame_alloc();
        frame = KelHwDecodeDownload(m_hw, frame, m_hwFrame);
        if (!frame)
            return;
    }
    // Held while the dewarper takes the picture, so that its close waits for it.
    std::unique_lock<std::mutex> dewarping(m_dewarpMutex);
    KelFrameSink* dw;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // The decoded frame stays for snapshots; pictures are made only for what is shown.
        av_frame_unref(m_lastFrame);
        av_frame_ref(m_lastFrame, frame);
        m_lastMs = t;
        m_hadFrame = true;
        dw = m_dewarper;
        if (m_stepKind > 0)
            m_stepKind = 0;
        // While paused the clock stays at the picture shown.
        if (m_clock.Paused())
            m_clock.Anchor(t);
    }
    if (dw) {
        dw->ProcessFrame(Convert(frame, QSize(), &m_sws, nullptr, SWS_FAST_BILINEAR));
        dewarping.unlock();
    } else {
        dewarping.unlock();
        ShowFrame(frame);
    }
    // One draw notice per picture presented: a receiver draws its geometry over it.
    std::lock_guard<std::recursive_mutex> l(m_cbMutex);
    if (m_draw.second)
        m_draw.second(m_draw.first, KelNotice::Draw, this, nullptr, nullptr);
}

void PlayerImpl::ShowFrame(const AVFrame* frame)
{
    // Hidden, minimised or covered: nothing to make; the last frame waits for the refresh.
    const QSize size = m_surface->PictureSize(QSize(frame->width, frame->height));
    if (size.isEmpty())
        return;
    // Three buffers: one shown, one waiting to be painted, one being filled.
    Picture* slot = &m_ring[m_ringNext];
    m_ringNext = (m_ringNext + 1) % 3;
    m_surface->Present(ConvertSmall(frame, size, slot), QSize(frame->width, frame->height));
}

QImage PlayerImpl::ConvertSmall(const AVFrame* f, QSize size, Picture* into)
{
    // A cell at half the frame's size or less takes the average of each element's whole
    // footprint: the fast bilinear filter's two taps (or a point sample) skip the elements between
    // them there, and fine detail then aliases and flickers as it moves.
    const bool small = size.width() * 2 <= f->width && size.height() * 2 <= f->height;
    return Convert(f, size, &m_sws, &into->image, small ? SWS_AREA : SWS_FAST_BILINEAR);
}

void PlayerImpl::RefreshPicture()
{
    if (!m_refresh.exchange(false))
        return;
    AVFrame* last = av_frame_alloc();
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_dewarper || !m_lastFrame->data[0] || av_frame_ref(last, m_lastFrame) < 0) {
            av_frame_free(&last);
            return;
        }
    }
    ShowFrame(last);
    av_frame_free(&last);
}

void PlayerImpl::EmitFrame(const AVPacket* pkt)
{
    {
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        if (m_callbacks.empty())
            return;
    }
    CPacket* p = new SharedFramePacket(pkt);
    const AVCodecParameters* cp = m_fmt->streams[m_video]->codecpar;
    p->SetVideo(true, pkt->flags & AV_PKT_FLAG_KEY, cp->width, cp->height);
    CKelTime t;
    t.SetTimeMS(m_lastMs > 0 ? m_lastMs : 0);
    p->SetTime(t);
    p->SetURL(NoticeUrlText());
    Notify(KelNotice::Frame, 0, p, nullptr);
}

bool PlayerImpl::DoSeek()
{
    int64_t target;
    int file;
    bool keyOnly, keyForward;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        target = m_seekTarget;
        file = m_seekFile;
        keyOnly = m_seekKeyOnly;
        keyForward = m_seekKeyForward;
        m_seekPending = false;
        m_seekFile = -1;
        m_seekKeyOnly = false;
        m_seekKeyForward = false;
    }
    if (m_live)
        return true;
    int dir;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        dir = m_dir;
    }
    // Which file of the list holds the time.
    if (file < 0 && m_fileMode && target != INT64_MIN) {
        std::lock_guard<std::mutex> l(m_mutex);
        for (int i = 0; i < m_list.GetCount(); ++i) {
            const CKelFileDesc* d = m_list.GetAt(i);
            if (!d->GetTimeE().IsEmpty() && target < d->GetTimeE().GetTimeMS()) {
                file = i;
                break;
            }
        }
    }
    if (dir < 0) {
        // Backward: the pictures before the target are decoded group by group as they are due;
        // a device's file is asked for each span then.
        if (file >= 0 && file != m_fileIndex) {
            if (OpenFileAt(file) != 0)
                return false;
            NotifyFile(file);
        }
        std::lock_guard<std::mutex> l(m_mutex);
        m_revEnd = target == INT64_MIN ? INT64_MAX : target;
        m_dropBefore = INT64_MIN;
        m_keyOnlyOnce = false;
        if (!(m_task && m_task->Synced()))
            m_clock.Unanchor();
        if (Clock().Paused() && m_stepKind == 0)
            m_stepKind = 1;
        return true;
    }
    if (m_remoteFile) {
        // A device's file is asked for again from the second wanted.
        const int at = file >= 0 ? file : m_fileIndex;
        const bool moved = at != m_fileIndex;
        if (OpenFileAt(at, target) != 0)
            return false;
        if (moved)
            NotifyFile(at);
        std::lock_guard<std::mutex> l(m_mutex);
        m_dropBefore = target == INT64_MIN ? INT64_MIN : target - target % 1000;
        m_keyOnlyOnce = false;
        if (!(m_task && m_task->Synced()))
            m_clock.Unanchor();
        if (Clock().Paused() && m_stepKind == 0)
            m_stepKind = 1;
        return true;
    }
    if (file >= 0 && file != m_fileIndex) {
        if (OpenFileAt(file) != 0)
            return false;
        NotifyFile(file);
    } else if (file >= 0 && target == INT64_MIN) {
        target = m_fileBaseMs;
    }
    if (target == INT64_MIN)
        target = m_fileBaseMs;
    const AVStream* st = m_fmt->streams[m_video];
    const int64_t ts = m_startPts + av_rescale_q(std::max<int64_t>(0, target - m_fileBaseMs), AVRational{1, 1000}, st->time_base);
    av_seek_frame(m_fmt, m_video, ts, keyForward ? 0 : AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_dec);
    std::lock_guard<std::mutex> l(m_mutex);
    m_dropBefore = keyOnly || keyForward ? INT64_MIN : target;
    m_keyOnlyOnce = keyOnly || keyForward;
    if (!(m_task && m_task->Synced()))
        m_clock.Unanchor();
    // A paused player shows the picture at the new place.
    if (Clock().Paused() && m_stepKind == 0)
        m_stepKind = 1;
    return true;
}

namespace {

// Decoded pictures kept for one backward group: at most this many bytes of picture data (and at
// least a few pictures), so that a large stream or a long group cannot take the memory.
constexpr int64_t BackwardCacheBytes = 64 * 1024 * 1024;
constexpr int BackwardCacheMin = 4;
// A device's file is asked for this many seconds at a time when played backward, at this rate.
constexpr int BackwardSpanSeconds = 2;
constexpr int BackwardFetchRate = 16;

struct TimedFrame
{
    int64_t t;
    AVFrame* frame;
};

} // namespace

// Backward play: the group of pictures before the last one shown (from the key picture at or
// before it, or a device's span of seconds before it) is decoded forward into a bounded cache
// and presented from its last picture to its first, paced by the clock running back. False at
// the start of the file (or when nothing before it can be read).
bool PlayerImpl::PlayBackward()
{
    int64_t end;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        end = m_revEnd;
    }
    std::vector<TimedFrame> frames;
    size_t cap = SIZE_MAX;
    auto keep = [&](AVFrame* decoded) {
        // A device's first picture may come without a time: it is the span's first.
        const bool untimed = decoded->best_effort_timestamp == AV_NOPTS_VALUE && decoded->pts == AV_NOPTS_VALUE;
        const int64_t t = !untimed ? FrameMs(decoded) : frames.empty() ? m_fileBaseMs : frames.back().t + 1;
        if (t >= end)
            return false;
        AVFrame* copy = av_frame_alloc();
        const AVFrame* sw = KelHwDecodeDownload(m_hw, decoded, copy);
        if (!sw) {
            av_frame_free(&copy);
            return true;
        }
        if (sw == decoded)
            av_frame_ref(copy, decoded);
        if (cap == SIZE_MAX) {
            const int bytes = std::max(1, av_image_get_buffer_size(AVPixelFormat(copy->format), copy->width, copy->height, 1));
            cap = size_t(std::max<int64_t>(BackwardCacheMin, BackwardCacheBytes / bytes));
        }
        frames.push_back({t, copy});
        // Full: the earliest pictures go; the next group ends where the kept ones begin.
        while (frames.size() > cap) {
            av_frame_free(&frames.front().frame);
            frames.erase(frames.begin());
        }
        return true;
    };
    auto commandCame = [&] {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_abort || m_seekPending || m_dir > 0;
    };
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Reads and decodes from where the source stands until a picture at or after the end.
    auto decodeForward = [&] {
        bool past = false;
        while (!past && !m_abort) {
            m_irq.Arm(KelCoreGetSettings().readTimeoutMs);
            const int ret = av_read_frame(m_fmt, pkt);
            if (ret < 0)
                avcodec_send_packet(m_dec, nullptr);
            else if (pkt->stream_index != m_video) {
                av_packet_unref(pkt);
                continue;
            } else {
                avcodec_send_packet(m_dec, pkt);
                av_packet_unref(pkt);
            }
            while (avcodec_receive_frame(m_dec, frame) == 0) {
                if (!keep(frame))
                    past = true;
                av_frame_unref(frame);
            }
            if (ret < 0 || commandCame())
                break;
        }
        avcodec_flush_buffers(m_dec);
    };
    if (m_remoteFile) {
        CKelFileDesc desc;
        const int index = m_fileIndex;
        if (DescAt(index, &desc) && !desc.GetTimeS().IsEmpty()) {
            const int64_t fileStart = desc.GetTimeS().GetTimeMS();
            const int64_t until = end == INT64_MAX ? desc.GetTimeE().GetTimeMS() : end;
            if (until > fileStart) {
                int64_t from = std::max(fileStart, until - 1 - BackwardSpanSeconds * 1000);
                from -= from % 1000;
                const bool hadFrame = m_hadFrame;
                if (OpenFileAt(index, from, until, BackwardFetchRate) == 0) {
                    m_hadFrame = hadFrame;
                    // The device's pictures come as fast as it sends them: they are only cached.
                    decodeForward();
                }
            }
        }
    } else {
        // The key picture at or before the end; when the demuxer lands after it, further back.
        const AVStream* st = m_fmt->streams[m_video];
        for (int attempt = 0; attempt < 4 && frames.empty() && !m_abort; ++attempt) {
            int64_t ts;
            if (end == INT64_MAX) {
                // From the end of the file: its last key picture.
                const int64_t lengthMs = m_fmt->duration > 0 ? m_fmt->duration / 1000 : 0;
                ts = m_startPts + av_rescale_q(lengthMs, AVRational{1, 1000}, st->time_base);
            } else {
                const int64_t target = end - 1 - attempt * 2000;
                if (target < m_fileBaseMs && attempt > 0)
                    break;
                ts = m_startPts + av_rescale_q(std::max<int64_t>(0, target - m_fileBaseMs), AVRational{1, 1000}, st->time_base);
            }
            if (av_seek_frame(m_fmt, m_video, ts, AVSEEK_FLAG_BACKWARD) < 0 && end != INT64_MAX)
                av_seek_frame(m_fmt, m_video, m_startPts, AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(m_dec);
            decodeForward();
            if (commandCame())
                break;
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    const bool any = !frames.empty();
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (any && !m_seekPending)
            m_revEnd = frames.front().t;
    }
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (commandCame())
            break;
        if (!WaitFor(it->t))
            continue;
        // Behind a shared clock that runs back (the picture is above it): a device's span holds
        // the clock for the others, a file's picture far behind is skipped, as forward.
        const std::shared_ptr<PlayTaskImpl> task = Task();
        if (task && task->Synced()) {
            std::lock_guard<std::mutex> l(m_mutex);
            if (m_stepKind == 0) {
                const int64_t lag = it->t - task->SharedClock().Now();
                if (m_remoteFile && lag > 60)
                    task->SharedClock().Anchor(it->t);
                else if (!m_remoteFile && lag > 400 * task->SharedClock().Rate())
                    continue;
            }
        }
        Present(it->frame, it->t);
    }
    for (TimedFrame& f : frames)
        av_frame_free(&f.frame);
    return any;
}

void PlayerImpl::EndOfData()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_ended = true;
        m_state = 0x01 | 0x20;
    }
    Notify(KelNotice::PlayEnd, 0, nullptr, nullptr);
}

// Next file of the list after the end of one (or looping). False at the end of everything.
bool PlayerImpl::NextFile()
{
    if (!m_fileMode)
        return false;
    int next, mode;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        mode = m_filePlayMode;
        next = m_fileIndex + (m_dir > 0 ? 1 : -1);
        if (mode == 1 || mode == 0)
            next = mode == 1 ? m_fileIndex : -1;
        if (next >= m_list.GetCount())
            next = mode == 3 ? 0 : -1;
    }
    if (next < 0)
        return false;
    if (OpenFileAt(next) != 0)
        return false;
    NotifyFile(next);
    {
        // Each file keeps its own times: a replay starts over, and the next file of a list may
        // begin before the last one ended (their spans overlap) or long after it. The clock
        // anchors again at the new file's first picture, which then plays at the normal pace
        // from its start, neither rushing through the overlap nor waiting out the gap.
        std::lock_guard<std::mutex> l(m_mutex);
        if (!(m_task && m_task->Synced()))
            m_clock.Unanchor();
    }
    return true;
}

void PlayerImpl::Run()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_runThread = pthread_self();
    }
    // Named for the tools that list a process's threads (a thread takes its creator's name).
    pthread_setname_np(pthread_self(), "KelPlayer");
    if (!m_fmt && !WaitForSource())
        return;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int readTimeout = KelCoreGetSettings().readTimeoutMs;
    int64_t byteWindowStart = NowMs();
    int64_t bytes = 0;
    // The last read ran into the time-out and still handed over a packet: what the demuxer held
    // back (the parser keeps a picture until the next one begins, and gives it up when the
    // stream fails). The stream has sent nothing for a whole time-out already, so the next read
    // keeps that deadline and ends at once instead of waiting a time-out more.
    bool drained = false;
    while (!m_abort) {
        RefreshPicture();
        RethreadDecoder();
        bool seek, ended;
        int dir;
        {
            std::unique_lock<std::mutex> l(m_mutex);
            seek = m_seekPending;
            ended = m_ended;
            dir = m_dir;
            if (ended && !seek) {
                m_cv.wait_for(l, std::chrono::milliseconds(50));
                continue;
            }
        }
        if (seek) {
            m_irq.cut = false;
            drained = false;
            if (!DoSeek()) {
                EndOfData();
                continue;
            }
            std::lock_guard<std::mutex> l(m_mutex);
            // Played again after its end or a lost stream (a stalled device file asked again).
            if (m_state & (0x20 | 0x80))
                m_state = Clock().Paused() ? 0x40 : 0x10;
        }
        {
            // The file a list opened in is named like every later one, so that a receiver knows
            // which file plays before the player moves on (after the seek that may pick another).
            int unreported = -1;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                if (m_fileUnreported && !m_seekPending)
                    unreported = m_fileIndex;
            }
            if (unreported >= 0)
                NotifyFile(unreported);
        }
        {
            // A paused player without a step waits.
            std::unique_lock<std::mutex> l(m_mutex);
            if (Clock().Paused() && m_stepKind == 0 && !m_seekPending) {
                m_cv.wait_for(l, std::chrono::milliseconds(50));
                continue;
            }
        }
        if (dir < 0) {
            drained = false;
            if (!PlayBackward() && !m_abort) {
                bool pending;
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    pending = m_seekPending || m_dir > 0;
                }
                // The start of the file: the one before it plays backward from its end.
                if (!pending && NextFile()) {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_revEnd = INT64_MAX;
                    continue;
                }
                bool ended = false;
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    if (!m_seekPending && m_dir < 0) {
                        m_ended = true;
                        m_state = 0x01 | 0x20;
                        ended = true;
                    }
                }
                if (ended)
                    Notify(KelNotice::PlayEnd, 0, nullptr, nullptr);
            }
            continue;
        }
        {
            // A seek that came meanwhile goes first.
            std::lock_guard<std::mutex> l(m_mutex);
            if (m_seekPending)
                continue;
            m_inRead = true;
        }
        if (!drained)
            m_irq.Arm(readTimeout);
        const int ret = av_read_frame(m_fmt, pkt);
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_inRead = false;
        }
        drained = ret >= 0 && m_irq.timedOut;
        if (ret == AVERROR(EAGAIN))
            continue;
        if (ret >= 0 && !drained)
            m_lastPacketMs = NowMs();
        if (ret < 0) {
            if (m_abort)
                break;
            if (m_irq.cut.load())
                continue; // a stalled stream asked again: the seek that cut the read follows
            if (ret == AVERROR_EOF && !m_live && !m_irq.timedOut) {
                // Drain the decoder, then the next file or the end.
                avcodec_send_packet(m_dec, nullptr);
                while (avcodec_receive_frame(m_dec, frame) == 0) {
                    HandleFrame(frame);
                    av_frame_unref(frame);
                }
                if (!NextFile())
                    EndOfData();
                continue;
            }
            const int code = ret == AVERROR_EOF ? 0 : MapError(ret, &m_irq);
            NotifyStatus(KelNotice::StreamStatus, code);
            if (m_hadFrame)
                NotifyStatus(KelNotice::Offline, code ? code : KelMediaError::StreamLost);
            std::lock_guard<std::mutex> l(m_mutex);
            m_ended = true;
            m_state = 0x01 | 0x80 | (code == 0 ? 0x20 : 0);
            continue;
        }
        if (pkt->stream_index == m_video) {
            bytes += pkt->size;
            AVCodecParameters* cp = m_fmt->streams[m_video]->codecpar;
            const bool sized = cp->width > 0 && cp->height > 0;
            if (sized)
                EmitFrame(pkt);
            const int sent = avcodec_send_packet(m_dec, pkt);
            if (!sized) {
                // Opened without probing: the decoder knows the size once it has a picture's
                // parameter sets, and the frame notice tells it from the first key frame on.
                if (m_dec->width > 0 && m_dec->height > 0) {
                    cp->width = m_dec->width;
                    cp->height = m_dec->height;
                }
                EmitFrame(pkt);
            }
            if (sent >= 0) {
                while (avcodec_receive_frame(m_dec, frame) == 0) {
                    HandleFrame(frame);
                    av_frame_unref(frame);
                }
            }
        } else {
            bytes += pkt->size;
            if (pkt->stream_index == m_audio && m_listen) {
                if (!m_audioOut)
                    m_audioOut.reset(new AudioOut(this));
                m_audioOut->Play(m_fmt->streams[m_audio]->codecpar, pkt, m_volume);
            } else if (m_audioOut && !m_listen) {
                m_audioOut.reset();
            }
        }
        av_packet_unref(pkt);
        const int64_t now = NowMs();
        if (now - byteWindowStart >= 1000) {
            m_bitrate = bytes * 8 * 1000 / (now - byteWindowStart);
            bytes = 0;
            byteWindowStart = now;
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
}

void PlayerImpl::HandleFrame(AVFrame* frame)
{
    const int64_t t = FrameMs(frame);
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_seekPending)
            return;
        if (m_dropBefore != INT64_MIN && t < m_dropBefore)
            return;
        m_dropBefore = INT64_MIN;
        if (m_keyOnlyOnce) {
            m_keyOnlyOnce = false;
            m_stepKind = 1;
        }
    }
    if (!WaitFor(t))
        return;
    // Far behind a shared clock: skip the picture to catch up. A device's file comes paced by
    // the device and can never catch up by skipping (after a seek it starts late, and it may
    // come slower than the clock runs): as soon as it falls behind it holds the clock back
    // instead, so that the others wait for it and all show the same instant.
    const std::shared_ptr<PlayTaskImpl> task = Task();
    if (!m_live && task && task->Synced() && m_stepKind == 0) {
        // A picture a seek overtook after it was due (the task was synchronised meanwhile) is
        // from before the seek: shown, it would pull the shared clock back to where this player
        // stood, and every player of the task would wait there for the clock to come round.
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_seekPending)
            return;
        const int64_t lag = task->SharedClock().Now() - t;
        if (m_remoteFile && lag > 60)
            task->SharedClock().Anchor(t);
        else if (!m_remoteFile && lag > 400 * task->SharedClock().Rate())
            return;
    }
    Present(frame, t);
    if (m_stepKind == 2) {
        std::lock_guard<std::mutex> l(m_mutex);
        m_stepKind = 0;
    }
}

QImage PlayerImpl::LastPicture()
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_lastFrame->data[0])
        return QImage();
    return Convert(m_lastFrame, QSize(), &m_snapSws, nullptr, SWS_FAST_BILINEAR);
}

// ---------------------------------------------------------------------------------------------
// Public calls

void* KelPlayerWindow(QWidget* widget)
{
    return widget;
}

void* KelPlayerWindowFromNative(unsigned long long nativeId)
{
    return QWidget::find(WId(nativeId));
}

int KelPlayerCreate(KEL_PLAYER* player, void* window, KEL_TASK task)
{
    KEL_PLAYER_TEST_CALL("Create", std::string());
    if (!player)
        return KelMediaError::BadHandle;
    *player = nullptr;
    std::shared_ptr<PlayTaskImpl> t;
    if (task) {
        t = LookupTask(task);
        if (!t)
            return KelMediaError::BadHandle;
    }
    auto* p = new PlayerImpl(window, t);
    std::lock_guard<std::mutex> l(g_registryMutex);
    g_players.insert(p);
    *player = p;
    return 0;
}

int KelPlayerOpen(KEL_PLAYER player, const char* url, int flags)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!url || !*url)
        return KelMediaError::BadParameter;
    return p->OpenUrl(url, flags);
}

int KelPlayerOpenFile(KEL_PLAYER player, const CKelFileDescList* list)
{
    KEL_PLAYER_TEST_CALL("OpenFile", kelplayertest::UrisOf(list));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!list)
        return KelMediaError::BadParameter;
    return p->OpenList(list);
}

int KelPlayerAddFile(KEL_PLAYER player, const CKelFileDescList* list)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!list)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    for (int i = 0; i < list->GetCount(); ++i)
        p->m_list.AddCopy(*list->GetAt(i));
    return 0;
}

int KelPlayerDeleteFile(KEL_PLAYER player, const CKelFileDescList* list)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!list)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    CKelFileDescList kept(true);
    int current = -1;
    for (int i = 0; i < p->m_list.GetCount(); ++i) {
        const CKelFileDesc* d = p->m_list.GetAt(i);
        bool drop = false;
        for (int j = 0; j < list->GetCount() && !drop; ++j)
            drop = list->GetAt(j)->GetUri().ToByteArray() == d->GetUri().ToByteArray();
        // The file playing now stays.
        if (drop && i != p->m_fileIndex)
            continue;
        if (i == p->m_fileIndex)
            current = kept.GetCount();
        kept.AddCopy(*d);
    }
    p->m_list = kept;
    p->m_fileIndex = std::max(0, current);
    return 0;
}

int KelPlayerSetKey(KEL_PLAYER player, const char* k1, const char* k2, const char* k3)
{
    KEL_PLAYER_TEST_CALL("SetKey", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_keys[0] = k1 ? k1 : "";
    p->m_keys[1] = k2 ? k2 : "";
    p->m_keys[2] = k3 ? k3 : "";
    return 0;
}

int KelPlayerEnableHWDecoder(KEL_PLAYER player, bool enable)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    return p->ApplyHwDecoder(enable);
}

int KelPlayerAttachStream(KEL_PLAYER player, void* context, KelCallbackFn fn)
{
    KEL_PLAYER_TEST_CALL("AttachStream", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!fn)
        return KelMediaError::BadParameter;
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    p->m_callbacks.emplace_back(context, fn);
    return 0;
}

int KelPlayerDetachStream(KEL_PLAYER player, void* context, KelCallbackFn fn)
{
    KEL_PLAYER_TEST_CALL("DetachStream", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // Taking the lock waits for a notice being delivered now.
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    auto& cbs = p->m_callbacks;
    const auto it = std::find(cbs.begin(), cbs.end(), std::make_pair(context, fn));
    if (it == cbs.end())
        return KelMediaError::BadParameter;
    cbs.erase(it);
    return 0;
}

int KelPlayerAttachDraw(KEL_PLAYER player, void* context, KelCallbackFn fn)
{
    KEL_PLAYER_TEST_CALL("AttachDraw", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    p->m_draw = {context, fn};
    return 0;
}

int KelPlayerDetachDraw(KEL_PLAYER player, void*, KelCallbackFn)
{
    KEL_PLAYER_TEST_CALL("DetachDraw", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
    p->m_draw = {nullptr, nullptr};
    return 0;
}

int KelPlayerStart(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Start", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Start() : KelMediaError::BadHandle;
}

int KelPlayerStop(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Stop", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Stop() : KelMediaError::BadHandle;
}

int KelPlayerClose(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Close", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Close() : KelMediaError::BadHandle;
}

int KelPlayerDelete(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Delete", std::string());
    {
        std::lock_guard<std::mutex> l(g_registryMutex);
        if (!player || !g_players.count(player))
            return KelMediaError::BadHandle;
        if (static_cast<PlayerImpl*>(player)->OnOwnThread())
            return KelMediaError::BadParameter;
        g_players.erase(player);
    }
    delete static_cast<PlayerImpl*>(player);
    return 0;
}

int KelPlayerSeekTime(KEL_PLAYER player, const CKelTime* time)
{
    KEL_PLAYER_TEST_CALL("SeekTime", std::to_string(time ? time->GetTimeMS() : 0));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (p->m_live)
        return KelMediaError::NotSupported;
    if (!time || time->IsEmpty()) {
        CKelFileDesc head;
        if (p->DescAt(0, &head))
            return p->SeekFile(&head);
        return p->SeekTime(INT64_MIN);
    }
    const std::shared_ptr<PlayTaskImpl> task = p->Task();
    if (task && task->Synced())
        return KelPlayerTaskSeekTime(task.get(), *time);
    return p->SeekTime(time->GetTimeMS());
}

int KelPlayerSeekTime(KEL_PLAYER player, const CKelTime& time)
{
    return KelPlayerSeekTime(player, &time);
}

int KelPlayerSeekFile(KEL_PLAYER player, const CKelFileDesc* desc)
{
    KEL_PLAYER_TEST_CALL("SeekFile", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!desc)
        return KelMediaError::BadParameter;
    return p->SeekFile(desc);
}

int KelPlayerSetPlayBackMode(KEL_PLAYER player, int mode)
{
    KEL_PLAYER_TEST_CALL("SetPlayBackMode", std::to_string(mode));
    PlayerImpl* p = P(player);
    return p ? p->SetMode(mode) : KelMediaError::BadHandle;
}

int KelPlayerPause(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Pause", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->SetPaused(true);
    return 0;
}

int KelPlayerResume(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Resume", std::string());
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->SetPaused(false);
    return 0;
}

int KelPlayerStep(KEL_PLAYER player)
{
    KEL_PLAYER_TEST_CALL("Step", std::string());
    PlayerImpl* p = P(player);
    return p ? p->Step(2) : KelMediaError::BadHandle;
}

int KelPlayerStepI(KEL_PLAYER player)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (p->m_live)
        return KelMediaError::NotSupported;
    return p->Step(3);
}

int KelPlayerStepBackI(KEL_PLAYER player)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (p->m_live)
        return KelMediaError::NotSupported;
    return p->Step(-1);
}

int KelPlayerSetSpeed(KEL_PLAYER player, int speed)
{
    KEL_PLAYER_TEST_CALL("SetSpeed", std::to_string(speed));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (speed > 16 || speed < -16)
        return KelMediaError::BadParameter;
    const bool faster = speed != p->m_speed.load() && (speed > 1 || p->m_speed.load() > 1);
    p->m_speed = speed;
    if (!p->m_remoteFile && !p->m_live)
        p->m_rethread = true;
    p->SetRate(SpeedRate(speed));
    // A device serves its file at the rate asked for when it was opened: ask again from here, or,
    // before the first picture, from where it was asked last. A seek still to come asks at the
    // new rate itself.
    if (faster && p->m_remoteFile) {
        const int64_t at = p->RateRequestAt();
        if (at != INT64_MIN)
            p->SeekTime(at);
    }
    return 0;
}

int KelPlayerSetFilePlayMode(KEL_PLAYER player, int mode)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (mode < 0 || mode > 3)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_filePlayMode = mode;
    return 0;
}

int KelPlayerListen(KEL_PLAYER player, int on)
{
    KEL_PLAYER_TEST_CALL("Listen", std::to_string(on));
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_listen = on != 0;
    return p->m_hasAudio || !on ? 0 : KelMediaError::NotSupported;
}

int KelPlayerSetVolume(KEL_PLAYER player, int volume)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_volume = qBound(0, volume, 100);
    return 0;
}

int KelPlayerSetDisplayScale(KEL_PLAYER player, int mode, float ratio)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (mode < 0 || mode > 3)
        return KelMediaError::BadParameter;
    p->m_surface->SetScale(mode, ratio);
    return 0;
}

int KelPlayerEnableShowSmart(KEL_PLAYER player, bool show)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_showSmart = show;
    return 0;
}

int KelPlayerSetPlayMode(KEL_PLAYER player, int mode, int delayMs)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if ((mode != 1 && mode != 2) || delayMs < 0 || delayMs > 10000)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_playDelayMs = delayMs;
    p->m_playMode = mode;
    p->m_fluentAnchored = false;
    p->m_cv.notify_all();
    return 0;
}

int KelPlayerGetPlayMode(KEL_PLAYER player, int* mode, int* delayMs)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (mode)
        *mode = p->m_playMode;
    if (delayMs)
        *delayMs = p->m_playDelayMs;
    return 0;
}

int KelPlayerSwitchStream(KEL_PLAYER player, int stream)
{
    PlayerImpl* p = P(player);
    return p ? p->SwitchStream(stream) : KelMediaError::BadHandle;
}

int KelPlayerGetBitrate(KEL_PLAYER player, int64_t* bps)
{
    PlayerImpl* p = P(player);
    if (!p || !bps)
        return KelMediaError::BadHandle;
    *bps = p->m_bitrate;
    return 0;
}

int KelPlayerGetState(KEL_PLAYER player, unsigned* state)
{
    PlayerImpl* p = P(player);
    if (!p || !state)
        return KelMediaError::BadHandle;
    *state = p->State();
    return 0;
}

int KelPlayerGetPlaybackTime(KEL_PLAYER player, CKelTime* time)
{
    PlayerImpl* p = P(player);
    if (!p || !time)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(p->m_mutex);
    if (!p->m_hadFrame)
        return KelMediaError::BadParameter;
    if (p->m_live)
        time->FillCurrentTime();
    else
        time->SetTimeMS(p->m_lastMs);
    return 0;
}

int KelPlayerRefresh(KEL_PLAYER player, void*, int)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_surface->Repaint();
    return 0;
}

int KelPlayerShowPause(KEL_PLAYER player, void*, bool pause)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_surface->SetFrozen(pause);
    return 0;
}

int KelPlayerShow(KEL_PLAYER player, bool show)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    p->m_surface->SetShown(show);
    return 0;
}

// A free name beside path: "x.jpg", "x (1).jpg", "x (2).jpg" ...
QString kelmedia::FreeFileName(const QString& path)
{
    QFileInfo fi(path);
    if (!fi.exists() && !QFileInfo::exists(path + QStringLiteral(".part")))
        return path;
    const QString dir = fi.path(), base = fi.completeBaseName(), suffix = fi.suffix();
    for (int i = 1; i < 100000; ++i) {
        const QString candidate = QStringLiteral("%1/%2 (%3)%4").arg(dir, base).arg(i)
                                      .arg(suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + QStringLiteral(".part")))
            return candidate;
    }
    return QString();
}

int KelPlayerSnapshot(KEL_PLAYER player, int, const char* target, CKelString& savedName, int format)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!target || !*target)
        return KelMediaError::BadParameter;
    const QImage img = p->LastPicture();
    if (img.isNull())
        return KelMediaError::BadParameter;
    QString path;
    const KelLocalTarget t = KelLocalTarget::Parse(target);
    const char* kind = format == 35 ? "BMP" : "JPG";
    const QString ext = format == 35 ? QStringLiteral("bmp") : QStringLiteral("jpg");
    if (t.valid) {
        if (t.pathname.IsEmpty())
            return KelMediaError::BadParameter;
        QString name = t.filename.ToQString();
        if (name.isEmpty())
            name = QStringLiteral("snapshot");
        if (QFileInfo(name).suffix().toLower() != ext)
            name += QStringLiteral(".") + ext;
        path = QDir(Platform::LocalFolder(t.pathname.ToQString())).filePath(QFileInfo(name).fileName());
    } else {
        path = Platform::LocalFolder(QString::fromLocal8Bit(target));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    path = FreeFileName(path);
    if (path.isEmpty() || !img.save(path, kind, 90))
        return KelMediaError::WriteFailed;
    savedName = path.toLocal8Bit();
    return 0;
}

int KelPlayerSnapshot(KEL_PLAYER player, int flags, const char* target, CKelString* savedName, int format)
{
    CKelString name;
    const int rc = KelPlayerSnapshot(player, flags, target, name, format);
    if (rc == 0 && savedName)
        *savedName = name;
    return rc;
}

int KelPlayerOpenFishEyeDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    if (!dewarper)
        return KelMediaError::BadParameter;
    std::lock_guard<std::mutex> d(p->m_dewarpMutex);
    std::lock_guard<std::mutex> l(p->m_mutex);
    p->m_dewarper = static_cast<KelFrameSink*>(dewarper);
    return 0;
}

int KelPlayerCloseFishEyeDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    // Taking the dewarper's lock waits for a picture being handed to it: the caller may free it
    // once this returns.
    std::lock_guard<std::mutex> d(p->m_dewarpMutex);
    std::lock_guard<std::mutex> l(p->m_mutex);
    if (p->m_dewarper != static_cast<KelFrameSink*>(dewarper))
        return KelMediaError::BadParameter;
    p->m_dewarper = nullptr;
    return 0;
}

int KelPlayerTransparent(KEL_PLAYER player, int, const void* data, int length, int, int)
{
    PlayerImpl* p = P(player);
    return p ? p->Transparent(data, length) : KelMediaError::BadHandle;
}

// ---------------------------------------------------------------------------------------------
// Play tasks

void PlayTaskImpl::Bind(PlayerImpl* p)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_players.push_back(p);
}

void PlayTaskImpl::Unbind(PlayerImpl* p)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_players.erase(std::remove(m_players.begin(), m_players.end(), p), m_players.end());
}

std::vector<PlayerImpl*> PlayTaskImpl::Players()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_players;
}

int KelPlayerTaskCreate(KEL_TASK* task, int players)
{
    if (!task)
        return KelMediaError::BadHandle;
    auto t = std::make_shared<PlayTaskImpl>(players);
    std::lock_guard<std::mutex> l(g_registryMutex);
    g_tasks[t.get()] = t;
    *task = t.get();
    return 0;
}

int KelPlayerTaskDelete(KEL_TASK task)
{
    std::shared_ptr<PlayTaskImpl> t;
    {
        std::lock_guard<std::mutex> l(g_registryMutex);
        const auto it = task ? g_tasks.find(task) : g_tasks.end();
        if (it == g_tasks.end())
            return KelMediaError::BadHandle;
        t = it->second;
        g_tasks.erase(it);
    }
    // Players still bound go on alone, on their own clocks.
    t->m_synced = false;
    for (PlayerImpl* p : t->Players()) {
        std::lock_guard<std::mutex> pl(p->m_mutex);
        if (p->m_task == t)
            p->m_task.reset();
        p->m_cv.notify_all();
    }
    return 0;
}

namespace {
// Pauses or resumes a task's clock and every player bound to it.
int SetTaskPaused(KEL_TASK task, bool paused)
{
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    t->m_paused = paused;
    t->SharedClock().SetPaused(paused);
    for (PlayerImpl* p : t->Players())
        p->SetPaused(paused);
    return 0;
}
} // namespace

int KelPlayerTaskPause(KEL_TASK task)
{
    KEL_PLAYER_TEST_CALL("TaskPause", std::string());
    return SetTaskPaused(task, true);
}

int KelPlayerTaskResume(KEL_TASK task)
{
    KEL_PLAYER_TEST_CALL("TaskResume", std::string());
    return SetTaskPaused(task, false);
}

int KelPlayerTaskSync(KEL_TASK task, const CKelTime* time, bool on)
{
    KEL_PLAYER_TEST_CALL("TaskSync", std::to_string(int(on)));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    const std::vector<PlayerImpl*> players = t->Players();
    if (!on) {
        t->m_synced = false;
        // A picture waiting for the shared time now waits for its player's own clock.
        for (PlayerImpl* p : players) {
            std::lock_guard<std::mutex> l(p->m_mutex);
            p->m_clock.Anchor(p->m_lastMs);
            p->m_clock.SetRate(t->Rate());
            p->m_cv.notify_all();
        }
        return 0;
    }
    int64_t at;
    if (time && !time->IsEmpty())
        at = time->GetTimeMS();
    else if (!players.empty()) {
        std::lock_guard<std::mutex> l(players.front()->m_mutex);
        at = players.front()->m_lastMs;
    } else
        return 0;
    t->m_synced = true;
    CKelTime when;
    when.SetTimeMS(at);
    return KelPlayerTaskSeekTime(task, when);
}

int KelPlayerTaskSync(KEL_TASK task, const CKelTime& time, bool on)
{
    return KelPlayerTaskSync(task, &time, on);
}

int KelPlayerTaskSeekTime(KEL_TASK task, const CKelTime& time)
{
    KEL_PLAYER_TEST_CALL("TaskSeekTime", std::to_string(time.GetTimeMS()));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    const int64_t at = time.GetTimeMS();
    // The shared clock starts a little before the time so that every player of a local file has
    // decoded it. Devices' files come paced from the new time and hold the clock back when they
    // are late, so with only those a lead would merely delay the first picture.
    bool local = false;
    for (PlayerImpl* p : t->Players())
        if (!p->m_live && !p->m_remoteFile)
            local = true;
    // Every player's seek is pending before the clock moves: a picture decoded before the seek
    // then finds it pending and is dropped, instead of holding the moved clock back.
    for (PlayerImpl* p : t->Players())
        if (!p->m_live)
            p->SeekTime(at);
    t->SharedClock().SetRate(t->Rate());
    t->SharedClock().Anchor(at - (local ? int64_t(300 * t->Rate()) : 0));
    return 0;
}

int KelPlayerTaskSetSpeed(KEL_TASK task, int speed)
{
    KEL_PLAYER_TEST_CALL("TaskSetSpeed", std::to_string(speed));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    if (speed > 16 || speed < -16)
        return KelMediaError::BadParameter;
    // 0 for a task: a player of it closes; the others keep their speed, and the shared clock
    // goes on from the picture the players show, so that the one leaving holds nobody back.
    if (speed == 0) {
        const std::vector<PlayerImpl*> players = t->Players();
        if (t->Synced() && !players.empty()) {
            std::lock_guard<std::mutex> l(players.front()->m_mutex);
            t->SharedClock().Anchor(players.front()->m_lastMs);
        }
        return 0;
    }
    t->m_speed = speed;
    t->SharedClock().SetRate(SpeedRate(speed));
    // Each player as by its own speed call: a device's file is asked for again at the new rate.
    for (PlayerImpl* p : t->Players())
        KelPlayerSetSpeed(p, speed);
    return 0;
}

int KelPlayerTaskGetSpeed(KEL_TASK task)
{
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    return t ? (t->m_speed == 0 ? 1 : t->m_speed.load()) : 1;
}

int KelPlayerTaskGetSpeed(KEL_TASK task, int* speed)
{
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t || !speed)
        return KelMediaError::BadHandle;
    *speed = KelPlayerTaskGetSpeed(task);
    return 0;
}

int KelPlayerTaskSetPlayBackMode(KEL_TASK task, int mode)
{
    KEL_PLAYER_TEST_CALL("TaskSetPlayBackMode", std::to_string(mode));
    const std::shared_ptr<PlayTaskImpl> t = LookupTask(task);
    if (!t)
        return KelMediaError::BadHandle;
    if (mode != 1 && mode != -1)
        return KelMediaError::BadParameter;
    // A player that cannot go backward refuses for the task before anything changes: the
    // shared clock and every player keep their direction.
    const std::vector<PlayerImpl*> players = t->Players();
    for (PlayerImpl* p : players)
        if (mode == -1 && !p->CanPlayBackward())
            return KelMediaError::NotSupported;
    t->SharedClock().SetDirection(mode);
    int rc = 0;
    for (PlayerImpl* p : players) {
        const int r = p->SetMode(mode);
        if (r && !rc)
            rc = r;
    }
    return rc;
}

namespace kelplayertest {
namespace {
struct State
{
    std::mutex mutex;
    std::condition_variable cv;
    bool logging = false;
    QStringList calls;
    std::map<std::string, std::deque<int>> fail;
    std::set<std::string> hold;
    int held = 0;
};
State& S()
{
    static State s;
    return s;
}
void UpdateActive(State& s)
{
    g_active = s.logging || !s.fail.empty() || !s.hold.empty();
}
} // namespace

std::string UrisOf(const CKelFileDescList* list)
{
    std::string out;
    for (int i = 0; list && i < list->GetCount(); ++i)
        out += (i ? " " : "") + list->GetAt(i)->GetUri().ToByteArray().toStdString();
    return out;
}

bool Enter(const char* name, const std::string& arg, int* code)
{
    State& s = S();
    std::unique_lock<std::mutex> l(s.mutex);
    if (s.logging)
        s.calls << (arg.empty() ? QString::fromLatin1(name) : QStringLiteral("%1 %2").arg(QLatin1String(name), QString::fromStdString(arg)));
    if (s.hold.count(name)) {
        ++s.held;
        s.cv.notify_all();
        s.cv.wait(l, [&] { return !s.hold.count(name); });
        --s.held;
    }
    const auto it = s.fail.find(name);
    if (it == s.fail.end())
        return false;
    *code = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        s.fail.erase(it);
    UpdateActive(s);
    return true;
}
} // namespace kelplayertest

namespace KelPlayerTest {

void StartLog()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.calls.clear();
    s.logging = true;
    kelplayertest::UpdateActive(s);
}

void StopLog()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.logging = false;
    kelplayertest::UpdateActive(s);
}

QStringList Calls()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.calls;
}

void FailNext(const char* call, int code)
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.fail[call].push_back(code);
    kelplayertest::UpdateActive(s);
}

void Hold(const char* call, bool hold)
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (hold)
        s.hold.insert(call);
    else
        s.hold.erase(call);
    kelplayertest::UpdateActive(s);
    s.cv.notify_all();
}

int Held()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.held;
}

void Reset()
{
    auto& s = kelplayertest::S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.logging = false;
    s.calls.clear();
    s.fail.clear();
    s.hold.clear();
    kelplayertest::UpdateActive(s);
    s.cv.notify_all();
}

int Notify(KEL_PLAYER player, unsigned code, const char* url, const CKelFileDesc* desc)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::thread t([&] {
        std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
        CKelMsg msg(0, const_cast<CKelFileDesc*>(desc));
        msg.SetUrl(CKelUrl(url ? url : ""));
        for (const auto& cb : p->m_callbacks)
            cb.second(cb.first, code, p, nullptr, &msg);
    });
    t.join();
    return 0;
}

int NotifyDraw(KEL_PLAYER player, unsigned code)
{
    PlayerImpl* p = P(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::thread t([&] {
        std::lock_guard<std::recursive_mutex> l(p->m_cbMutex);
        if (p->m_draw.second)
            p->m_draw.second(p->m_draw.first, code, p, nullptr, nullptr);
    });
    t.join();
    return 0;
}

} // namespace KelPlayerTest
