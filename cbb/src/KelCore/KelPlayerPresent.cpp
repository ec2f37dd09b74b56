// A player's presentation: pictures converted for the surfaces, paced by the play clock,
// shown, refreshed and handed to the frame receivers.

#include <KelCore/KelPlayer.h>

#include <cstdlib>

#include "KelMediaInternal.h"
#include "KelPlayerImpl.h"
#include "KelAudioOut.h"
#include "KelPictureAverage.h"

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

std::atomic<int> kelmedia::g_liveFramePackets{0};

namespace {
// A frame notice's packet that shares the demuxer's bytes instead of copying them: it holds a
// reference to the packet's buffer for as long as a receiver holds the notice. FFmpeg's buffers
// are written only by a sole owner, so the decoder fed the same packet leaves them as they are.
class SharedFramePacket : public CPacket
{
public:
    explicit SharedFramePacket(const AVPacket* pkt)
    {
        ++g_liveFramePackets;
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
        --g_liveFramePackets;
    }

private:
    AVBufferRef* m_buf = nullptr;
};
} // namespace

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
    if (small) {
        QImage img = ConvertAveraged(f, size, &into->image);
        if (!img.isNull())
            return img;
    }
    return Convert(f, size, &m_sws, &into->image, small ? SWS_AREA : SWS_FAST_BILINEAR);
}

// A 4:2:0 frame at least twice the cell's size: each element of the cell is the average of its
// whole footprint in the frame, of the luma and of the chroma, by square blocks where a block of
// 2, 4 or 8 gives the cell exactly, else by an area average of whole and fractional elements;
// the picture of the cell's size is then converted to RGB with each element's own chroma. The
// same averages as an area filter over the whole frame gives, at a fraction of its cost: the
// sums are plain additions of the frame's rows and then of the sums' columns. The averages of
// the decoder's bands are taken where they were made for this picture and cell. Null when the
// frame is of another kind.
QImage PlayerImpl::ConvertAveraged(const AVFrame* f, QSize size, QImage* into)
{
    const AVPixelFormat fmt = AVPixelFormat(f->format);
    if ((fmt != AV_PIX_FMT_YUV420P && fmt != AV_PIX_FMT_YUVJ420P) || !f->data[0] || !f->data[1] || !f->data[2])
        return QImage();
    AverageLayout l;
    if (!PlanAverages(f->width, f->height, size, &l))
        return QImage();
    const int ow = size.width(), oh = size.height();
    uint8_t* planes[3];
    if (!m_bands.Find(f, size, l, planes)) {
        if (m_averaged.size() < l.BufferBytes())
            m_averaged.resize(l.BufferBytes());
        l.Planes(m_averaged.data(), planes);
        AverageRows(l, f->data, f->linesize, 0, l.rh, planes, &m_averageScratch);
    }
    QImage img;
    if (into && into->width() == ow && into->height() == oh && into->isDetached())
        img = std::move(*into); // sole owner: bits() writes in place
    else
        img = QImage(ow, oh, QImage::Format_RGB32);
    if (img.isNull())
        return QImage();
    YuvToRgb32(planes[0], l.yStride, planes[1], planes[2], l.cStride, img.bits(), int(img.bytesPerLine()), ow, oh,
               fmt == AV_PIX_FMT_YUVJ420P);
    if (into)
        *into = img;
    return img;
}

void PlayerImpl::TakeBands()
{
    // Only pictures shown as they decode in order are averaged as they come: not those decoded
    // up to a seek's target or for backward play, nor those the dewarper takes.
    m_bands.Attach(m_dec, [this](int w, int h) {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            if (m_dewarper || m_seekPending || m_dropBefore != INT64_MIN || m_dir < 0)
                return QSize();
        }
        return m_surface->PictureSize(QSize(w, h));
    });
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
