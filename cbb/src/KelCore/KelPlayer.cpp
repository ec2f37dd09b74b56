// A player's sources and its play loop: opening a device's stream or a list of files, the
// decoder threads they want, start, stop and the commands of the player's thread, its notices,
// and the loop that reads, decodes and hands on the pictures.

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

using namespace kelmedia;

namespace {

// Threads of the process's open decoders (one for a decoder without threads of its own).
std::atomic<int> g_decoderThreads{0};

} // namespace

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

std::shared_ptr<PlayTaskImpl> PlayerImpl::Task()
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_task;
}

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
    if (m_surface)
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
    TakeBands();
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
    m_bands.Reset();
    avcodec_free_context(&m_dec);
    m_dec = dec;
    TakeBands();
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
    m_bands.Reset();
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

void PlayerImpl::EndRunLocked()
{
    m_abort = true;
    // A read waiting on the network gives up now rather than at its next look.
    if (m_inRead)
        WakeBlockedRead(m_runThread);
}

// What Stop does before it waits.
int PlayerImpl::Abort()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (!m_thread.joinable())
            return 0;
        // From a notice of this player: its own thread cannot wait for itself.
        if (m_thread.get_id() == std::this_thread::get_id())
            return KelMediaError::BadParameter;
        EndRunLocked();
    }
    m_cv.notify_all();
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
        EndRunLocked();
    }
    m_cv.notify_all();
    m_thread.join();
    std::lock_guard<std::mutex> l(m_mutex);
    m_state = 0x01 | (m_state & 0xA0);
    return 0;
}

void PlayerImpl::PrepareDelete()
{
    m_surface->SetRefreshHandler(nullptr);
    Stop();
    {
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        m_callbacks.clear();
        m_draw = {nullptr, nullptr};
    }
    {
        std::lock_guard<std::mutex> d(m_dewarpMutex);
        std::lock_guard<std::mutex> l(m_mutex);
        m_dewarper = nullptr;
    }
    // The surface belongs with its widget: it goes now, while the widget is known to be there.
    m_surface.reset();
    if (std::shared_ptr<PlayTaskImpl> t = Task())
        t->Unbind(this);
    g_decoderThreads -= m_decoderThreads;
    m_decoderThreads = 0;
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
