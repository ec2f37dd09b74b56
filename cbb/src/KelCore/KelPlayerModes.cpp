// A player's play modes: seeking, backward play through a bounded cache of pictures, and
// the walk from one file of a list to the next at the end of data.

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
