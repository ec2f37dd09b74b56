#pragma once

// A download's output file: the muxer's sink on a plain descriptor (a full disk reported as such)
// and the file written as "<name>.part", renamed when complete. Shared by the file and the live
// downloads (KelDownloadFiles.cpp, KelDownload.cpp).

#include "KelMediaInternal.h"
#include "KelPlayerImpl.h"

#include <KelBase/CKelString.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavutil/dict.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace kelmedia::download {

// The file sink of a muxer: plain writes, a full disk reported as such.
struct Sink
{
    int fd = -1;
    int64_t written = 0;
    int64_t limit = 0;

    static int Write(void* opaque, uint8_t* buf, int size)
    {
        auto* s = static_cast<Sink*>(opaque);
        if (s->limit > 0 && s->written + size > s->limit)
            return AVERROR(ENOSPC);
        int done = 0;
        while (done < size) {
            const ssize_t n = ::write(s->fd, buf + done, size_t(size - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return AVERROR(errno);
            }
            done += int(n);
        }
        s->written += size;
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* s = static_cast<Sink*>(opaque);
        if (whence == AVSEEK_SIZE) {
            struct stat st;
            return fstat(s->fd, &st) == 0 ? int64_t(st.st_size) : -1;
        }
        return lseek(s->fd, offset, whence & ~AVSEEK_FORCE);
    }
};

// The frame rate of a video stream as its demuxer tells it (the rate its times step by, or the
// average when that is far off); 25 when it tells none.
inline AVRational FrameRateOf(const AVFormatContext* in, const AVStream* st)
{
    const AVRational r = av_guess_frame_rate(const_cast<AVFormatContext*>(in), const_cast<AVStream*>(st), nullptr);
    if (r.num > 0 && r.den > 0 && av_q2d(r) <= 1000)
        return r;
    return AVRational{25, 1};
}

// One output file, written as "<name>.part" and renamed when complete.
class OutputFile
{
public:
    ~OutputFile()
    {
        Abort();
        av_bsf_free(&m_bsf);
    }

    int Open(const QString& path, const char* muxer, const AVFormatContext* in, int video, int audio, int64_t startMs)
    {
        m_final = FreeFileName(path);
        if (m_final.isEmpty())
            return KelMediaError::WriteFailed;
        m_part = m_final + QStringLiteral(".part");
        QDir().mkpath(QFileInfo(m_final).absolutePath());
        m_sink.fd = ::open(QFile::encodeName(m_part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_sink.fd < 0)
            return errno == ENOSPC ? KelMediaError::DiskFull : KelMediaError::WriteFailed;
        m_sink.limit = KelCoreGetSettings().maxRecordBytes;
        // A target's own cap (a recorder block's room) holds with the engine-wide one.
        if (m_ownLimit > 0 && (m_sink.limit <= 0 || m_ownLimit < m_sink.limit))
            m_sink.limit = m_ownLimit;
        if (avformat_alloc_output_context2(&m_fmt, nullptr, muxer, nullptr) < 0 || !m_fmt)
            return KelMediaError::NotSupported;
        const int bufSize = 64 * 1024;
        auto* buf = static_cast<unsigned char*>(av_malloc(bufSize));
        m_fmt->pb = avio_alloc_context(buf, bufSize, 1, &m_sink, nullptr, &Sink::Write, &Sink::Seek);
        m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        for (int idx : {video, audio}) {
            if (idx < 0)
                continue;
            const AVStream* is = in->streams[idx];
            if (idx == audio && avformat_query_codec(m_fmt->oformat, is->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
                continue;
            AVStream* os = avformat_new_stream(m_fmt, nullptr);
            avcodec_parameters_copy(os->codecpar, is->codecpar);
            os->codecpar->codec_tag = 0;
            os->time_base = is->time_base;
            if (idx == video && is->avg_frame_rate.num > 0)
                os->avg_frame_rate = is->avg_frame_rate;
            if (idx == video && !strcmp(muxer, "avi")) {
                // AVI tells its rate by its time base and has an index entry for every tick of
                // it: the video counts in frames, not in the input's clock ticks.
                const AVRational rate = FrameRateOf(in, is);
                os->time_base = av_inv_q(rate);
                os->avg_frame_rate = os->r_frame_rate = rate;
            }
            m_map[idx] = os->index;
            m_inTb[idx] = is->time_base;
            // AVI carries H.264 and H.265 as start-code streams, not as the length-prefixed form of mp4.
            const AVCodecID id = is->codecpar->codec_id;
            if (idx == video && !strcmp(muxer, "avi") && (id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC)
                && is->codecpar->extradata_size > 0 && is->codecpar->extradata[0] == 1) {
                const AVBitStreamFilter* f = av_bsf_get_by_name(id == AV_CODEC_ID_H264 ? "h264_mp4toannexb" : "hevc_mp4toannexb");
                if (f && av_bsf_alloc(f, &m_bsf) == 0) {
                    avcodec_parameters_copy(m_bsf->par_in, is->codecpar);
                    m_bsf->time_base_in = is->time_base;
                    if (av_bsf_init(m_bsf) == 0) {
                        avcodec_parameters_copy(os->codecpar, m_bsf->par_out);
                        os->codecpar->codec_tag = 0;
                        m_bsfStream = idx;
                    } else {
                        av_bsf_free(&m_bsf);
                    }
                }
            }
        }
        m_startMs = startMs;
        if (startMs > 0) {
            const QString iso = QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC).toString(Qt::ISODateWithMs);
            av_dict_set(&m_fmt->metadata, "creation_time", iso.toLatin1().constData(), 0);
        }
        AVDictionary* opts = nullptr;
        if (!strcmp(muxer, "matroska"))
            av_dict_set(&opts, "cluster_time_limit", "1000", 0);
        // Fragmented: each group of pictures is written whole as it comes, so a file cut short
        // (a full disk, a crash, a copy in progress) plays up to the cut. The trailer still adds
        // the fragment index, from which readers learn the duration.
        if (!strcmp(muxer, "mp4"))
            av_dict_set(&opts, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        const int ret = avformat_write_header(m_fmt, &opts);
        av_dict_free(&opts);
        if (ret < 0)
            return MapError(ret, nullptr) == KelMediaError::DiskFull ? KelMediaError::DiskFull : KelMediaError::WriteFailed;
        m_open = true;
        return 0;
    }

    bool Maps(int inIndex) const { return m_map.count(inIndex) != 0; }

    // Writes a packet whose times are relative to the output start (in the input's time base).
    int Write(AVPacket* pkt, int inIndex)
    {
        const auto it = m_map.find(inIndex);
        if (it == m_map.end())
            return 0;
        if (m_bsf && inIndex == m_bsfStream) {
            if (av_bsf_send_packet(m_bsf, pkt) < 0)
                return KelMediaError::WriteFailed;
            AVPacket* out = av_packet_alloc();
            int rc = 0;
            while (!rc && av_bsf_receive_packet(m_bsf, out) == 0) {
                rc = WriteOne(out, inIndex, it->second);
                av_packet_unref(out);
            }
            av_packet_free(&out);
            return rc;
        }
        return WriteOne(pkt, inIndex, it->second);
    }

    int WriteOne(AVPacket* pkt, int inIndex, int outIndex)
    {
        const auto it = m_map.find(inIndex);
        (void)outIndex;
        AVStream* os = m_fmt->streams[it->second];
        av_packet_rescale_ts(pkt, m_inTb[inIndex], os->time_base);
        pkt->stream_index = it->second;
        pkt->pos = -1;
        if (pkt->dts != AV_NOPTS_VALUE) {
            // Times only go forward: a packet at or before the last one written moves just past
            // it. The first packet of a stream keeps its own time.
            const auto last = m_lastDts.find(it->second);
            if (last != m_lastDts.end() && pkt->dts <= last->second)
                pkt->dts = last->second + 1;
            if (pkt->pts != AV_NOPTS_VALUE && pkt->pts < pkt->dts)
                pkt->pts = pkt->dts;
            m_lastDts[it->second] = pkt->dts;
        }
        const int64_t endTs = (pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts) + std::max<int64_t>(pkt->duration, 0);
        if (endTs != AV_NOPTS_VALUE)
            m_endMs = std::max(m_endMs, av_rescale_q(endTs, os->time_base, AVRational{1, 1000}));
        const int ret = av_interleaved_write_frame(m_fmt, pkt);
        if (ret < 0)
            return ret == AVERROR(ENOSPC) ? KelMediaError::DiskFull : KelMediaError::WriteFailed;
        return 0;
    }

    // Completes the file: index, trailer, rename. The final path on success.
    int Finish(QString* path)
    {
        if (!m_open)
            return KelMediaError::WriteFailed;
        int ret = av_write_trailer(m_fmt);
        if (ret >= 0 && m_fmt->pb) {
            avio_flush(m_fmt->pb);
            ret = m_fmt->pb->error;
        }
        if (ret >= 0 && ::fsync(m_sink.fd) != 0 && errno == ENOSPC)
            ret = AVERROR(ENOSPC);
        CloseIo();
        if (ret < 0)
            return ret == AVERROR(ENOSPC) ? KelMediaError::DiskFull : KelMediaError::WriteFailed;
        QString target = m_final;
        if (QFileInfo::exists(target))
            target = FreeFileName(target);
        if (target.isEmpty() || !QFile::rename(m_part, target))
            return KelMediaError::WriteFailed;
        // Containers without a start-time tag (avi) still tell it: the file's time is its end.
        if (m_startMs > 0) {
            const int64_t end = m_startMs + m_endMs;
            struct timespec times[2];
            times[0].tv_sec = times[1].tv_sec = time_t(end / 1000);
            times[0].tv_nsec = times[1].tv_nsec = long(end % 1000) * 1000000;
            utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
        }
        if (path)
            *path = target;
        return 0;
    }

    // Ends without completing: the ".part" file stays as it is.
    void Abort() { CloseIo(); }

    int64_t Written() const { return m_sink.written; }
    // Writes beyond this many bytes fail as a full disk (0: no cap of its own); before Open.
    void SetLimit(int64_t bytes) { m_ownLimit = bytes; }

private:
    void CloseIo()
    {
        if (m_fmt) {
            if (m_fmt->pb) {
                avio_flush(m_fmt->pb);
                av_freep(&m_fmt->pb->buffer);
                avio_context_free(&m_fmt->pb);
            }
            avformat_free_context(m_fmt);
            m_fmt = nullptr;
        }
        if (m_sink.fd >= 0) {
            ::close(m_sink.fd);
            m_sink.fd = -1;
        }
        m_open = false;
    }

    AVFormatContext* m_fmt = nullptr;
    Sink m_sink;
    QString m_final, m_part;
    int64_t m_ownLimit = 0;
    bool m_open = false;
    std::map<int, int> m_map;
    std::map<int, AVRational> m_inTb;
    std::map<int, int64_t> m_lastDts;
    AVBSFContext* m_bsf = nullptr;
    int m_bsfStream = -1;
    int64_t m_startMs = 0, m_endMs = 0;
};

} // namespace kelmedia::download
