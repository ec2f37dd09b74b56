// A download's run over a list of recorded files: the files read in turn into one output file,
// a clip of a single file cut to its span (the partial groups at its ends decoded from their key
// picture and encoded again), progress and bit rate, and the notice of the file written.

#include "KelDownloadImpl.h"
#include "KelDownloadOutput.h"

#include "KelClipHead.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavutil/dict.h>
}

#include <algorithm>

namespace kelmedia::download {

namespace {

// How much of a streamed span may be missing at its end before the download counts as cut
// short: a frame period or two, and the last incomplete group.
constexpr int64_t kCutShortMarginMs = 2000;
// The most of a group of pictures a clip keeps to encode its last pictures again.
constexpr int64_t kGroupBytes = 64 * 1024 * 1024;

} // namespace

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

} // namespace kelmedia::download
