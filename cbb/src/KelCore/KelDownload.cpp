#include <KelCore/KelDownload.h>
#include <test/KelDownloadTest.h>

#include "KelClipHead.h"
#include "KelMediaInternal.h"
#include "KelPlayerImpl.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <set>
#include <thread>

using namespace kelmedia;

namespace {

// How much of a streamed span may be missing at its end before the download counts as cut
// short: a frame period or two, and the last incomplete group.
constexpr int64_t kCutShortMarginMs = 2000;
// The most of a group of pictures a clip keeps to encode its last pictures again.
constexpr int64_t kGroupBytes = 64 * 1024 * 1024;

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
AVRational FrameRateOf(const AVFormatContext* in, const AVStream* st)
{
    const AVRational r = av_guess_frame_rate(const_cast<AVFormatContext*>(in), const_cast<AVStream*>(st), nullptr);
    if (r.num > 0 && r.den > 0 && av_q2d(r) <= 1000)
        return r;
    return AVRational{25, 1};
}

bool IsPictureFormat(const CKelString& format)
{
    return format.ToByteArray() == "jpg";
}

const char* MuxerOf(const CKelString& format)
{
    const QByteArray f = format.ToByteArray();
    if (f == "dav")
        return "matroska";
    if (f == "avi")
        return "avi";
    if (f == "mp4")
        return "mp4";
    return nullptr;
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

enum Kind { KindFile, KindLive, KindPicture };

class DownloadImpl
{
public:
    Kind kind = KindFile;
    KelLocalTarget target;
    CKelFileDescList list{true};
    std::string url;
    CKelFileDesc pictureDesc;
    CPacket** pictureOut = nullptr;
    std::string keys[3];
    std::string targetText;
    // Test entry: fixed progress values in place of the transfer's own.
    bool injected = false;
    int injStatus = 0, injEnd = 0, injPercent = 0, injBitrate = 0;
    int64_t injBytes = 0;

    std::mutex mutex;
    int status = 0x01;
    int endCode = 0;
    int progress = 0;
    int64_t bytes = 0;
    int bitrate = 0;
    QString lastFile;

    std::recursive_mutex cbMutex;
    std::vector<std::pair<void*, KelCallbackFn>> callbacks;

    std::thread thread;
    std::atomic<bool> abort{false};
    Interrupt irq;

    DownloadImpl() { irq.abort = &abort; }
    ~DownloadImpl() { Stop(); }

    void Stop()
    {
        abort = true;
        if (thread.joinable())
            thread.join();
    }

    void Notify(unsigned code, int status, void* param0)
    {
        std::lock_guard<std::recursive_mutex> l(cbMutex);
        CKelMsg msg(status, param0);
        for (const auto& cb : callbacks)
            cb.second(cb.first, code, this, nullptr, &msg);
    }

    void End(int code)
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            endCode = code;
            status = (status & 0x01) | (code == 0 ? 0x20 : 0x40);
            if (code == 0 && kind != KindLive)
                progress = 100;
        }
        Notify(KelNotice::DownloadEnd, code, nullptr);
    }

    void Account(int64_t written, int64_t& windowStart, int64_t& windowBytes)
    {
        const int64_t now = NowMs();
        std::lock_guard<std::mutex> l(mutex);
        bytes = written;
        if (bitrate == 0 && now > windowStart) {
            // Until the first whole second: the rate so far.
            bitrate = int((written - windowBytes) * 8 * 1000 / (now - windowStart));
        }
        if (now - windowStart >= 1000) {
            bitrate = int((written - windowBytes) * 8 * 1000 / std::max<int64_t>(1, now - windowStart));
            windowStart = now;
            windowBytes = written;
        }
    }

    QString OutputPath(int segment, const CKelFileDesc* desc) const
    {
        CKelString name;
        CKelFileDesc d = desc ? *desc : CKelFileDesc();
        if (!desc) {
            CKelTime now(false);
            d.SetTimeS(now);
            d.SetTimeE(now);
        }
        // With the target, so that the descriptor's save name keeps the target's extension.
        KelFSFileNameBuildFile(&d, targetText.empty() ? nullptr : targetText.c_str(), nullptr, nullptr, &name);
        QString file = target.filename.IsEmpty() ? name.ToQString() : target.filename.ToQString();
        file = QFileInfo(file).fileName();
        const QString ext = target.format.ToQString();
        if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
            file = QStringLiteral("record");
        QString base = QFileInfo(file).suffix().toLower() == ext ? QFileInfo(file).completeBaseName() : file;
        if (QFileInfo(base).suffix().toLower() == QLatin1String("dav"))
            base = QFileInfo(base).completeBaseName();
        if (segment > 0)
            base += QStringLiteral("_%1").arg(segment);
        // A Windows folder ("c:/Record/...") goes to its place on this platform.
        return QDir(Platform::LocalFolder(target.pathname.ToQString())).filePath(base + QStringLiteral(".") + ext);
    }

    void RunFiles();
    void RunLive();
    void RunPicture();
    void RunPictureFiles();
    int FetchJpeg(const CKelFileDesc& desc, QByteArray* jpeg);
};

std::mutex g_dlMutex;
std::set<void*> g_downloads;

DownloadImpl* D(KEL_DOWNLOAD h)
{
    std::lock_guard<std::mutex> l(g_dlMutex);
    return g_downloads.count(h) ? static_cast<DownloadImpl*>(h) : nullptr;
}

void DownloadImpl::RunFiles()
{
    const char* muxer = MuxerOf(target.format);
    // Total duration of the list, for the progress.
    std::vector<int64_t> durations;
    int64_t total = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CKelFileDesc* d = list.GetAt(i);
        int64_t ms = d->GetTimeS().IsEmpty() || d->GetTimeE().IsEmpty() ? 0 : CKelTime::GetTimeSpan(d->GetTimeE(), d->GetTimeS());
        durations.push_back(std::max<int64_t>(ms, 0));
        total += durations.back();
    }
    OutputFile out;
    bool outOpen = false;
    int64_t offsetMs = 0, doneMs = 0;
    int64_t windowStart = NowMs(), windowBytes = 0;
    AVPacket* pkt = av_packet_alloc();
    int rc = 0;
    for (int i = 0; i < list.GetCount() && !rc && !abort; ++i) {
        const CKelFileDesc* d = list.GetAt(i);
        AVFormatContext* in = nullptr;
        rc = OpenInput(&in, SourceOf(*d), 0, &irq);
        if (rc)
            break;
        const int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int audio = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (video < 0) {
            avformat_close_input(&in);
            rc = KelMediaError::NoVideo;
            break;
        }
        // A clip of the first file. The span comes from the target (offsets in the file) or
        // from the descriptor's URI ("&from=&len=", absolute times, the length in whole seconds;
        // the descriptor's own end gives the milliseconds when it agrees with them. The file
        // starts where the record descriptors say: its creation time, else its modification
        // time less its duration).
        int64_t clipFrom = target.clipFrom, clipTo = target.clipTo;
        int64_t spanStartMs = 0;
        {
            QByteArray base;
            int64_t fromMs = 0, lengthS = 0;
            if (SplitSpan(d->GetUri().ToByteArray(), &base, &fromMs, &lengthS)) {
                int64_t fileStartMs = CreationTimeMs(in);
                if (!fileStartMs) {
                    const QFileInfo fi(QString::fromStdString(SourceOf(*d)));
                    fileStartMs = fi.lastModified().toMSecsSinceEpoch() - (in->duration > 0 ? in->duration / 1000 : 0);
                }
                int64_t lengthMs = lengthS * 1000;
                if (!d->GetTimeS().IsEmpty() && !d->GetTimeE().IsEmpty() && d->GetTimeS().GetTimeMS() == fromMs) {
                    const int64_t exact = CKelTime::GetTimeSpan(d->GetTimeE(), d->GetTimeS());
                    if (exact >= 0 && exact / 1000 == lengthS)
                        lengthMs = exact;
                }
                clipFrom = std::max<int64_t>(0, fromMs - fileStartMs);
                clipTo = std::max<int64_t>(0, fromMs + lengthMs - fileStartMs);
                spanStartMs = fileStartMs + clipFrom;
            }
        }
        const bool clip = i == 0 && list.GetCount() == 1 && clipTo >= 0;
        int64_t clipBaseUs = AV_NOPTS_VALUE;
        const int64_t fileBaseUs = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
        const int64_t clipFromUs = fileBaseUs + clipFrom * 1000;
        if (clip && clipFrom > 0)
            av_seek_frame(in, -1, clipFromUs, AVSEEK_FLAG_BACKWARD);
        if (in->duration > 0 && durations[size_t(i)] == 0) {
            durations[size_t(i)] = in->duration / 1000;
            total += durations[size_t(i)];
        }
        // A clip's file is opened at its first picture, which gives its start time: the one
        // asked for, or the key picture before it when its group cannot be encoded again.
        const bool lateOpen = clip && spanStartMs && !outOpen;
        auto openOut = [&](int64_t startMs) {
            const int r = out.Open(OutputPath(0, d), muxer, in, video, audio, startMs);
            if (!r)
                outOpen = true;
            return r;
        };
        if (!outOpen && !lateOpen) {
            const int64_t startMs = d->GetTimeS().IsEmpty() ? CreationTimeMs(in) : d->GetTimeS().GetTimeMS();
            rc = openOut(startMs);
            if (rc) {
                avformat_close_input(&in);
                break;
            }
        }
        int64_t startPts[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};
        int64_t fileEndMs = 0;
        // Where the file's times begin (AV_TIME_BASE units), and the time given to a first
        // picture that came without one (in its stream's time base).
        int64_t fileStartUs = in->start_time, untimedFirst = AV_NOPTS_VALUE;
        bool firstPacket = true;
        // The pictures of the group the clip starts in, from the start on: encoded again.
        std::unique_ptr<ClipHead> head;
        const AVStream* vst = in->streams[video];
        // Half a frame period (AV_TIME_BASE units): a picture this close to the start is the one
        // at the start.
        const int64_t halfFrameUs = av_rescale_q(1, av_inv_q(FrameRateOf(in, vst)), AVRational{1, AV_TIME_BASE}) / 2;
        const int64_t headFromTs = av_rescale_q(clipFromUs - halfFrameUs, AVRational{1, AV_TIME_BASE}, vst->time_base);
        const int64_t headToTs = av_rescale_q(fileBaseUs + clipTo * 1000 - halfFrameUs, AVRational{1, AV_TIME_BASE}, vst->time_base) - 1;
        // Writes one packet of the clip or file (times in its input stream's base) after the ones
        // before it, and counts it.
        auto put = [&](AVPacket* p, int index) -> int {
            const AVStream* st = in->streams[index];
            if (!outOpen) {
                const int64_t startMs = spanStartMs + (clipBaseUs != AV_NOPTS_VALUE ? (clipBaseUs - clipFromUs) / 1000 : 0);
                if (const int r = openOut(startMs))
                    return r;
            }
            int64_t& sp = startPts[index == video ? 0 : 1];
            if (clip && sp == AV_NOPTS_VALUE)
                sp = av_rescale_q(clipBaseUs, AVRational{1, AV_TIME_BASE}, st->time_base);
            const int64_t first = st->start_time != AV_NOPTS_VALUE ? st->start_time : (p->dts != AV_NOPTS_VALUE ? p->dts : 0);
            if (sp == AV_NOPTS_VALUE) {
                sp = fileStartUs != AV_NOPTS_VALUE ? av_rescale_q(fileStartUs, AVRational{1, AV_TIME_BASE}, st->time_base) : first;
                if (index == video && untimedFirst != AV_NOPTS_VALUE)
                    sp = std::min(sp, untimedFirst);
            }
            const int64_t off = av_rescale_q(offsetMs, AVRational{1, 1000}, st->time_base) - sp;
            if (p->pts != AV_NOPTS_VALUE)
                p->pts += off;
            if (p->dts != AV_NOPTS_VALUE)
                p->dts += off;
            const int64_t endTs = (p->pts != AV_NOPTS_VALUE ? p->pts : p->dts) + std::max<int64_t>(p->duration, 0);
            fileEndMs = std::max(fileEndMs, av_rescale_q(endTs, st->time_base, AVRational{1, 1000}) - offsetMs);
            const int r = out.Write(p, index);
            if (r)
                return r;
            Account(out.Written(), windowStart, windowBytes);
            if (total > 0) {
                std::lock_guard<std::mutex> l(mutex);
                progress = int(std::min<int64_t>(99, (doneMs + fileEndMs) * 100 / total));
            }
            return 0;
        };
        // The pictures at the clip's end that the file codes after one past the end: encoded
        // again, from a decode of their group (kept as read, up to a bound).
        std::unique_ptr<ClipHead> tail;
        bool tailTried = false;
        std::vector<AVPacket*> group;
        int64_t groupBytes = 0;
        int64_t lastVideoPts = AV_NOPTS_VALUE; // the latest copied picture (input time base)
        auto clearGroup = [&](bool resetBytes = true) {
            for (AVPacket*& g : group)
                av_packet_free(&g);
            group.clear();
            if (resetBytes)
                groupBytes = 0;
        };
        // The clip's times count from its first re-encoded picture.
        const ClipHead::Sink toClip = [&](AVPacket* p) {
            if (clipBaseUs == AV_NOPTS_VALUE)
                clipBaseUs = av_rescale_q(p->pts, vst->time_base, AVRational{1, AV_TIME_BASE});
            return put(p, video);
        };
        // The group the clip starts in ends (its next key picture came, or the clip or file
        // ended): the re-encoded pictures are out.
        auto endHead = [&]() -> int {
            if (!head)
                return 0;
            const int r = head->Finish(headFromTs, headToTs, toClip);
            const bool any = head->Encoded() > 0;
            head.reset();
            // Nothing could be encoded: the clip starts at the next key picture.
            if (!r && !any)
                clipBaseUs = AV_NOPTS_VALUE;
            return r;
        };
        while (!abort) {
            irq.Arm(KelCoreGetSettings().readTimeoutMs);
            const int ret = av_read_frame(in, pkt);
            if (ret == AVERROR_EOF)
                break;
            if (ret < 0) {
                rc = abort ? 0 : MapError(ret, &irq);
                break;
            }
            const int idx = pkt->stream_index;
            if ((idx != video && idx != audio) || (outOpen && !out.Maps(idx))) {
                av_packet_unref(pkt);
                continue;
            }
            const AVStream* st = in->streams[idx];
            if (firstPacket) {
                firstPacket = false;
                if (idx == video && pkt->pts == AV_NOPTS_VALUE && pkt->dts == AV_NOPTS_VALUE && st->start_time != AV_NOPTS_VALUE) {
                    // A device's stream sends its first picture, the one at the span's start,
                    // without a time. It is a frame period before the first timed picture, and
                    // the file's times count from it: the span starts with it, and the next
                    // picture follows a frame later.
                    untimedFirst = st->start_time - av_rescale_q(1, av_inv_q(FrameRateOf(in, st)), st->time_base);
                    pkt->pts = pkt->dts = untimedFirst;
                    const int64_t us = av_rescale_q_rnd(untimedFirst, st->time_base, AVRational{1, AV_TIME_BASE}, AV_ROUND_DOWN);
                    if (fileStartUs == AV_NOPTS_VALUE || us < fileStartUs)
                        fileStartUs = us;
                }
            }
            if (clip) {
                const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
                const int64_t us = ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                                        : av_rescale_q(ts, st->time_base, AVRational{1, AV_TIME_BASE});
                const bool key = idx == video && (pkt->flags & AV_PKT_FLAG_KEY);
                if (head && key && us != AV_NOPTS_VALUE && us >= clipFromUs - halfFrameUs) {
                    // The next group: copied from here on.
                    rc = endHead();
                    if (rc) {
                        av_packet_unref(pkt);
                        break;
                    }
                }
                // A picture shows until the next one: those that begin half a frame or more
                // before the end are the span's.
                const int64_t endUs = fileBaseUs + clipTo * 1000 - halfFrameUs;
                if (us != AV_NOPTS_VALUE && us >= endUs) {
                    if (idx != video) {
                        av_packet_unref(pkt);
                        continue;
                    }
                    // A picture past the end that is decoded before the end: pictures of the
                    // span may follow it in the file, coded after it. Those are decoded from
                    // their group's key picture and encoded again.
                    const int64_t dtsUs = pkt->dts != AV_NOPTS_VALUE ? av_rescale_q(pkt->dts, st->time_base, AVRational{1, AV_TIME_BASE}) : us;
                    if (!tail && !tailTried && !head && dtsUs < endUs && !group.empty() && lastVideoPts != AV_NOPTS_VALUE) {
                        tailTried = true;
                        tail = ClipHead::Open(in, video);
                        for (size_t g = 0; tail && g < group.size() && !rc; ++g)
                            rc = tail->Feed(group[g], lastVideoPts + 1, headToTs, toClip);
                    }
                    if (tail && !rc && dtsUs < endUs) {
                        rc = tail->Feed(pkt, lastVideoPts + 1, headToTs, toClip);
                        av_packet_unref(pkt);
                        if (rc)
                            break;
                        continue;
                    }
                    av_packet_unref(pkt);
                    break;
                }
                if (tail && idx == video) {
                    // A picture of the span after one past its end: decoded, not copied.
                    rc = tail->Feed(pkt, lastVideoPts + 1, headToTs, toClip);
                    av_packet_unref(pkt);
                    if (rc)
                        break;
                    continue;
                }
                if (head) {
                    if (idx == video) {
                        rc = head->Feed(pkt, headFromTs, headToTs, toClip);
                        av_packet_unref(pkt);
                        if (rc)
                            break;
                        continue;
                    }
                    if (clipBaseUs == AV_NOPTS_VALUE) {
                        av_packet_unref(pkt);
                        continue;
                    }
                }
                // The clip's times count from its first key frame; nothing before it is written.
                // A key frame well before the start begins the group the start falls in: that
                // group is decoded and its pictures from the start on are encoded again.
                if (clipBaseUs == AV_NOPTS_VALUE) {
                    if (idx != video || !key || us == AV_NOPTS_VALUE) {
                        av_packet_unref(pkt);
                        continue;
                    }
                    if (clipFrom > 0 && us < clipFromUs - halfFrameUs && !head) {
                        head = ClipHead::Open(in, video);
                        if (head) {
                            rc = head->Feed(pkt, headFromTs, headToTs, toClip);
                            av_packet_unref(pkt);
                            if (rc)
                                break;
                            continue;
                        }
                    }
                    clipBaseUs = us;
                }
                if (us != AV_NOPTS_VALUE && us < clipBaseUs) {
                    av_packet_unref(pkt);
                    continue;
                }
            }
            if (clip && idx == video) {
                // The group being copied, as read: the start of a decode of its last pictures.
                if (pkt->flags & AV_PKT_FLAG_KEY)
                    clearGroup();
                if (groupBytes + pkt->size <= kGroupBytes) {
                    group.push_back(av_packet_clone(pkt));
                    groupBytes += pkt->size;
                } else {
                    groupBytes = kGroupBytes + 1; // too large: its end is copied only
                    clearGroup(false);
                }
                if (pkt->pts != AV_NOPTS_VALUE && (lastVideoPts == AV_NOPTS_VALUE || pkt->pts > lastVideoPts))
                    lastVideoPts = pkt->pts;
            }
            rc = put(pkt, idx);
            av_packet_unref(pkt);
            if (rc)
                break;
        }
        if (!rc)
            rc = endHead();
        head.reset();
        if (tail && !rc)
            rc = tail->Finish(lastVideoPts + 1, headToTs, toClip);
        tail.reset();
        clearGroup();
        if (!rc && !outOpen && lateOpen) {
            // Nothing of the file falls in the span: an empty clip, as before.
            rc = openOut(spanStartMs);
        }
        // A device stream that ends well before the span it was asked for was cut (the device
        // went away, the connection dropped): that is a failed transfer, not a short file.
        if (!rc && !abort && durations[size_t(i)] > 0 && IsLiveSource(in, SourceOf(*d))
            && fileEndMs + kCutShortMarginMs < durations[size_t(i)])
            rc = KelMediaError::StreamLost;
        avformat_close_input(&in);
        offsetMs += fileEndMs;
        doneMs += durations[size_t(i)] ? durations[size_t(i)] : fileEndMs;
    }
    av_packet_free(&pkt);
    if (!rc && abort)
        rc = KelMediaError::StreamLost; // stopped before the end: not complete
    if (!rc && !outOpen)
        rc = KelMediaError::BadParameter;
    QString path;
    if (!rc)
        rc = out.Finish(&path);
    else
        out.Abort();
    if (!rc) {
        std::lock_guard<std::mutex> l(mutex);
        lastFile = path;
        bytes = QFileInfo(path).size(); // the file as written, index and trailer included
    }
    if (!rc) {
        const QByteArray p = path.toLocal8Bit();
        Notify(KelNotice::SegmentDone, 0, const_cast<char*>(p.constData()));
    }
    if (abort && rc == KelMediaError::StreamLost) {
        // A stop by the caller is an end, not a failure of the source.
        rc = KelMediaError::StreamLost;
    }
    End(rc);
}

void DownloadImpl::RunLive()
{
    const char* muxer = MuxerOf(target.format);
    AVFormatContext* in = nullptr;
    int rc = OpenInput(&in, url, 0, &irq);
    if (rc) {
        End(rc);
        return;
    }
    const int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video < 0) {
        avformat_close_input(&in);
        End(KelMediaError::NoVideo);
        return;
    }
    std::unique_ptr<OutputFile> out;
    int segment = 0;
    int64_t segStartMs = 0, segStartTs[2] = {0, 0};
    int64_t windowStart = NowMs(), windowBytes = 0, writtenBefore = 0;
    AVPacket* pkt = av_packet_alloc();
    const int64_t segMs = int64_t(target.time) * 1000;
    auto finishSegment = [&]() -> int {
        QString path;
        const int r = out->Finish(&path);
        writtenBefore += r ? out->Written() : QFileInfo(path).size();
        out.reset();
        if (r)
            return r;
        {
            std::lock_guard<std::mutex> l(mutex);
            lastFile = path;
            bytes = writtenBefore;
        }
        const QByteArray p = path.toLocal8Bit();
        Notify(KelNotice::SegmentDone, 0, const_cast<char*>(p.constData()));
        return 0;
    };
    while (!rc) {
        irq.Arm(KelCoreGetSettings().readTimeoutMs);
        const int ret = av_read_frame(in, pkt);
        if (ret == AVERROR(EAGAIN))
            continue;
        if (ret < 0) {
            if (!abort)
                rc = ret == AVERROR_EOF ? KelMediaError::StreamLost : MapError(ret, &irq);
            break;
        }
        const int idx = pkt->stream_index;
        const bool key = idx == video && (pkt->flags & AV_PKT_FLAG_KEY);
        const AVStream* st = in->streams[idx];
        const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        const int64_t tsMs = ts == AV_NOPTS_VALUE ? 0 : av_rescale_q(ts, st->time_base, AVRational{1, 1000});
        if (out && key && segMs > 0 && tsMs - segStartMs >= segMs) {
            rc = finishSegment();
            ++segment;
            if (rc)
                break;
        }
        if (!out) {
            // Every file starts on a key frame with a time: the times of the file count from it
            // (a live stream's first packet may carry none).
            if (!key || ts == AV_NOPTS_VALUE) {
                av_packet_unref(pkt);
                continue;
            }
            out.reset(new OutputFile);
            out->SetLimit(target.maxBytes);
            rc = out->Open(OutputPath(segment, nullptr), muxer, in, video, audio, QDateTime::currentMSecsSinceEpoch());
            if (rc)
                break;
            segStartMs = tsMs;
            segStartTs[0] = ts;
            segStartTs[1] = audio >= 0 ? av_rescale_q(ts, st->time_base, in->streams[audio]->time_base) : 0;
        }
        if ((idx == video || idx == audio) && out->Maps(idx)) {
            const int64_t base = idx == video ? segStartTs[0] : segStartTs[1];
            if (pkt->pts != AV_NOPTS_VALUE)
                pkt->pts -= base;
            if (pkt->dts != AV_NOPTS_VALUE)
                pkt->dts -= base;
            if ((pkt->dts != AV_NOPTS_VALUE && pkt->dts < 0) || (pkt->pts != AV_NOPTS_VALUE && pkt->pts < 0)) {
                av_packet_unref(pkt);
                continue;
            }
            rc = out->Write(pkt, idx);
            Account(writtenBefore + out->Written(), windowStart, windowBytes);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&in);
    // What was recorded up to a stop or a lost stream is a complete file; a write failure is not.
    if (out) {
        if (rc == KelMediaError::DiskFull || rc == KelMediaError::WriteFailed)
            out->Abort();
        else {
            const int r = finishSegment();
            if (!rc)
                rc = r;
        }
    }
    End(rc);
}

void DownloadImpl::RunPicture()
{
    QByteArray jpeg;
    const int rc = FetchJpeg(pictureDesc, &jpeg);
    if (!rc) {
        auto* p = new CPacket(jpeg.constData(), jpeg.size());
        std::lock_guard<std::mutex> l(mutex);
        if (pictureOut) {
            if (*pictureOut)
                (*pictureOut)->Release();
            *pictureOut = p;
        } else {
            p->Release();
        }
    }
    End(rc);
}

// Pictures to a folder: one JPEG a descriptor, all or the download fails.
void DownloadImpl::RunPictureFiles()
{
    int rc = list.GetCount() > 0 ? 0 : KelMediaError::BadParameter;
    for (int i = 0; i < list.GetCount() && !rc && !abort; ++i) {
        QByteArray jpeg;
        rc = FetchJpeg(*list.GetAt(i), &jpeg);
        if (rc)
            break;
        const QString path = FreeFileName(OutputPath(0, list.GetAt(i)));
        if (path.isEmpty()) {
            rc = KelMediaError::WriteFailed;
            break;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path + QStringLiteral(".part"));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) {
            rc = KelMediaError::WriteFailed;
            break;
        }
        f.close();
        if (!QFile::rename(f.fileName(), path)) {
            QFile::remove(f.fileName());
            rc = KelMediaError::WriteFailed;
            break;
        }
        {
            std::lock_guard<std::mutex> l(mutex);
            lastFile = path;
            bytes += jpeg.size();
            progress = std::min(99, (i + 1) * 100 / list.GetCount());
        }
        const QByteArray p = path.toLocal8Bit();
        Notify(KelNotice::SegmentDone, 0, const_cast<char*>(p.constData()));
    }
    if (!rc && abort)
        rc = KelMediaError::StreamLost;
    End(rc);
}

int DownloadImpl::FetchJpeg(const CKelFileDesc& desc, QByteArray* out)
{
    const std::string src = SourceOf(desc);
    const QString path = QString::fromStdString(src);
    QByteArray& jpeg = *out;
    int rc = 0;
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) || path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            rc = KelMediaError::NoSuchFile;
        else
            jpeg = f.readAll();
    } else {
        // The first video frame of a record file or stream, as JPEG.
        AVFormatContext* in = nullptr;
        rc = OpenInput(&in, src, 0, &irq);
        AVCodecContext* dec = nullptr;
        int video = -1;
        if (!rc) {
            video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            const AVCodec* codec = video >= 0 ? avcodec_find_decoder(in->streams[video]->codecpar->codec_id) : nullptr;
            dec = codec ? avcodec_alloc_context3(codec) : nullptr;
            if (!dec || avcodec_parameters_to_context(dec, in->streams[video]->codecpar) < 0 || avcodec_open2(dec, codec, nullptr) < 0)
                rc = KelMediaError::BadCodec;
        }
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool got = false;
        while (!rc && !got && !abort) {
            irq.Arm(KelCoreGetSettings().readTimeoutMs);
            const int ret = av_read_frame(in, pkt);
            if (ret < 0) {
                if (ret == AVERROR_EOF) {
                    avcodec_send_packet(dec, nullptr);
                    got = avcodec_receive_frame(dec, frame) == 0;
                    if (!got)
                        rc = KelMediaError::NoVideo;
                } else
                    rc = MapError(ret, &irq);
                break;
            }
            if (pkt->stream_index == video && avcodec_send_packet(dec, pkt) >= 0)
                got = avcodec_receive_frame(dec, frame) == 0;
            av_packet_unref(pkt);
        }
        if (got) {
            QImage img(frame->width, frame->height, QImage::Format_RGB32);
            SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                             frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
            int lines[4] = {int(img.bytesPerLine()), 0, 0, 0};
            if (sws)
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
            sws_freeContext(sws);
            QBuffer buf(&jpeg);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "JPG", 90);
        }
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&dec);
        if (in)
            avformat_close_input(&in);
    }
    if (!rc && jpeg.isEmpty())
        rc = KelMediaError::BadParameter;
    return rc;
}

KEL_DOWNLOAD Register(DownloadImpl* d)
{
    std::lock_guard<std::mutex> l(g_dlMutex);
    g_downloads.insert(d);
    return d;
}

int CheckTarget(const char* target, KelLocalTarget* t)
{
    *t = KelLocalTarget::Parse(target);
    if (!t->valid || !t->write || (!MuxerOf(t->format) && !IsPictureFormat(t->format)) || t->pathname.IsEmpty())
        return KelMediaError::BadParameter;
    return 0;
}

} // namespace

int KelDownloadOpenFile(KEL_DOWNLOAD* dl, const char* target, const CKelFileDescList* list)
{
    if (!dl)
        return KelMediaError::BadHandle;
    *dl = nullptr;
    KelLocalTarget t;
    if (int rc = CheckTarget(target, &t))
        return rc;
    if (!list || list->IsEmpty())
        return KelMediaError::BadParameter;
    auto* d = new DownloadImpl;
    d->kind = KindFile;
    d->target = t;
    d->targetText = target;
    d->list = *list;
    *dl = Register(d);
    return 0;
}

int KelDownloadOpenLive(KEL_DOWNLOAD* dl, const char* target, const char* url)
{
    if (!dl)
        return KelMediaError::BadHandle;
    *dl = nullptr;
    KelLocalTarget t;
    if (int rc = CheckTarget(target, &t))
        return rc;
    if (!url || !*url)
        return KelMediaError::BadParameter;
    auto* d = new DownloadImpl;
    d->kind = KindLive;
    d->target = t;
    d->targetText = target;
    d->url = url;
    *dl = Register(d);
    return 0;
}

int KelDownloadOpenPicture(KEL_DOWNLOAD* dl, CPacket** picture, const CKelFileDesc* desc)
{
    if (!dl)
        return KelMediaError::BadHandle;
    *dl = nullptr;
    if (!picture || !desc)
        return KelMediaError::BadParameter;
    *picture = nullptr;
    auto* d = new DownloadImpl;
    d->kind = KindPicture;
    d->pictureDesc = *desc;
    d->pictureOut = picture;
    *dl = Register(d);
    return 0;
}

int KelDownloadAttachStream(KEL_DOWNLOAD dl, void* context, KelCallbackFn fn)
{
    DownloadImpl* d = D(dl);
    if (!d)
        return KelMediaError::BadHandle;
    if (!fn)
        return KelMediaError::BadParameter;
    std::lock_guard<std::recursive_mutex> l(d->cbMutex);
    d->callbacks.emplace_back(context, fn);
    return 0;
}

int KelDownloadDetachStream(KEL_DOWNLOAD dl, void* context, KelCallbackFn fn)
{
    DownloadImpl* d = D(dl);
    if (!d)
        return KelMediaError::BadHandle;
    std::lock_guard<std::recursive_mutex> l(d->cbMutex);
    const auto it = std::find(d->callbacks.begin(), d->callbacks.end(), std::make_pair(context, fn));
    if (it == d->callbacks.end())
        return KelMediaError::BadParameter;
    d->callbacks.erase(it);
    return 0;
}

int KelDownloadSetKey(KEL_DOWNLOAD dl, const char* k1, const char* k2, const char* k3)
{
    DownloadImpl* d = D(dl);
    if (!d)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(d->mutex);
    d->keys[0] = k1 ? k1 : "";
    d->keys[1] = k2 ? k2 : "";
    d->keys[2] = k3 ? k3 : "";
    return 0;
}

int KelDownloadStart(KEL_DOWNLOAD dl)
{
    DownloadImpl* d = D(dl);
    if (!d)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(d->mutex);
    if (d->thread.joinable() || (d->status & 0x60))
        return 0;
    d->status = 0x01 | 0x10;
    d->thread = std::thread([d] {
        if (d->kind == KindFile && IsPictureFormat(d->target.format))
            d->RunPictureFiles();
        else if (d->kind == KindFile)
            d->RunFiles();
        else if (d->kind == KindLive)
            d->RunLive();
        else
            d->RunPicture();
        std::lock_guard<std::mutex> l2(d->mutex);
        d->status &= ~0x10;
    });
    return 0;
}

int KelDownloadStop(KEL_DOWNLOAD dl)
{
    DownloadImpl* d = D(dl);
    if (!d)
        return KelMediaError::BadHandle;
    if (d->thread.get_id() == std::this_thread::get_id())
        return KelMediaError::BadParameter; // from its own notice
    d->Stop();
    return 0;
}

int KelDownloadClose(KEL_DOWNLOAD dl)
{
    {
        std::lock_guard<std::mutex> l(g_dlMutex);
        if (!dl || !g_downloads.count(dl))
            return KelMediaError::BadHandle;
        if (static_cast<DownloadImpl*>(dl)->thread.get_id() == std::this_thread::get_id())
            return KelMediaError::BadParameter; // from its own notice
        g_downloads.erase(dl);
    }
    delete static_cast<DownloadImpl*>(dl);
    return 0;
}

int KelDownloadGetProgress(KEL_DOWNLOAD dl, int* status, int* endCode, int* progress)
{
    return KelDownloadGetProgressEx(dl, status, endCode, progress, nullptr);
}

int KelDownloadGetProgressEx(KEL_DOWNLOAD dl, int* status, int* endCode, int* percent, int64_t* bytesWritten)
{
    DownloadImpl* d = D(dl);
    if (!d)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(d->mutex);
    if (status)
        *status = d->injected ? d->injStatus : d->status;
    if (endCode)
        *endCode = d->injected ? d->injEnd : d->endCode;
    if (percent)
        *percent = d->injected ? d->injPercent : d->progress;
    if (bytesWritten)
        *bytesWritten = d->injected ? d->injBytes : d->bytes;
    return 0;
}

int KelDownloadGetBitrate(KEL_DOWNLOAD dl, int* bps)
{
    DownloadImpl* d = D(dl);
    if (!d || !bps)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(d->mutex);
    *bps = d->injected ? d->injBitrate : d->bitrate;
    return 0;
}

int KelDownloadGetFileName(KEL_DOWNLOAD dl, char* path, int size)
{
    DownloadImpl* d = D(dl);
    if (!d || !path || size <= 0)
        return KelMediaError::BadHandle;
    std::lock_guard<std::mutex> l(d->mutex);
    const QByteArray p = d->lastFile.toLocal8Bit();
    if (p.size() >= size)
        return KelMediaError::BadParameter;
    memcpy(path, p.constData(), size_t(p.size()) + 1);
    return 0;
}

namespace KelDownloadTest {

QByteArray SourceUri(KEL_DOWNLOAD dl, int index)
{
    DownloadImpl* d = D(dl);
    const CKelFileDesc* desc = d ? d->list.GetAt(index) : nullptr;
    return desc ? desc->GetUri().ToByteArray() : QByteArray();
}

QByteArray Target(KEL_DOWNLOAD dl)
{
    DownloadImpl* d = D(dl);
    return d ? QByteArray::fromStdString(d->targetText) : QByteArray();
}

bool SetProgress(KEL_DOWNLOAD dl, int status, int endCode, int percent, int64_t bytes, int bitrate)
{
    DownloadImpl* d = D(dl);
    if (!d)
        return false;
    std::lock_guard<std::mutex> l(d->mutex);
    d->injected = true;
    d->injStatus = status;
    d->injEnd = endCode;
    d->injPercent = percent;
    d->injBytes = bytes;
    d->injBitrate = bitrate;
    return true;
}

} // namespace KelDownloadTest
