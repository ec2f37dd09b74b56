// The engine's downloads: the calls that make, start, stop and ask a download, the registry of
// live handles, and the runs of a live stream, a picture and pictures to a folder (a list of
// files runs in KelDownloadFiles.cpp).

#include <KelCore/KelDownload.h>
#include <test/KelDownloadTest.h>

#include "KelDownloadImpl.h"
#include "KelDownloadOutput.h"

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
using namespace kelmedia::download;

namespace {

std::mutex g_dlMutex;
std::set<void*> g_downloads;

DownloadImpl* D(KEL_DOWNLOAD h)
{
    std::lock_guard<std::mutex> l(g_dlMutex);
    return g_downloads.count(h) ? static_cast<DownloadImpl*>(h) : nullptr;
}

} // namespace

namespace kelmedia::download {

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

} // namespace kelmedia::download

namespace {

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
