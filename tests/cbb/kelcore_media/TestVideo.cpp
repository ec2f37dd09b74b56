#include "TestVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {
constexpr int kBits = 16;
}

QString H264OrFallback()
{
    return avcodec_find_encoder_by_name("libx264") ? QStringLiteral("libx264") : QStringLiteral("mpeg4");
}

int WriteTestVideo(const TestVideoSpec& s)
{
    const QByteArray path = s.path.toLocal8Bit();
    AVFormatContext* fmt = nullptr;
    int ret = avformat_alloc_output_context2(&fmt, nullptr, s.container.isEmpty() ? nullptr : s.container.toLatin1().constData(), path.constData());
    if (ret < 0)
        return ret;
    const AVCodec* codec = avcodec_find_encoder_by_name(s.codec.toLatin1().constData());
    if (!codec) {
        avformat_free_context(fmt);
        return AVERROR_ENCODER_NOT_FOUND;
    }
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = s.width;
    enc->height = s.height;
    enc->time_base = AVRational{1, s.fps};
    enc->framerate = AVRational{s.fps, 1};
    enc->gop_size = s.gop;
    enc->max_b_frames = s.codec == QLatin1String("libx264") ? s.bframes : 0;
    enc->pix_fmt = s.codec == QLatin1String("mjpeg") ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    enc->bit_rate = 400000;
    if (s.codec == QLatin1String("libx264")) {
        av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
        if (s.bframes == 0)
            av_opt_set(enc->priv_data, "tune", "zerolatency", 0);
    }
    if (s.codec == QLatin1String("libx265")) {
        av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
        av_opt_set(enc->priv_data, "x265-params", "log-level=error:bframes=0", 0);
    }
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ret = avcodec_open2(enc, codec, nullptr);
    if (ret >= 0)
        ret = avcodec_parameters_from_context(st->codecpar, enc);
    st->time_base = enc->time_base;
    st->avg_frame_rate = enc->framerate;
    av_dict_set(&fmt->metadata, "creation_time", s.creationTime.toLatin1().constData(), 0);
    if (ret >= 0)
        ret = avio_open(&fmt->pb, path.constData(), AVIO_FLAG_WRITE);
    if (ret >= 0)
        ret = avformat_write_header(fmt, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = s.width;
    frame->height = s.height;
    if (ret >= 0)
        ret = av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    auto drain = [&]() {
        while (avcodec_receive_packet(enc, pkt) == 0) {
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    const int blockW = s.width / kBits, blockH = qMax(8, s.height / 12);
    for (int n = 0; n < s.frames && ret >= 0; ++n) {
        av_frame_make_writable(frame);
        for (int y = 0; y < s.height; ++y) {
            uint8_t* row = frame->data[0] + y * frame->linesize[0];
            for (int x = 0; x < s.width; ++x) {
                uint8_t v;
                if (y < blockH) {
                    const int bit = x / blockW;
                    v = bit < kBits && ((n >> (kBits - 1 - bit)) & 1) ? 235 : 16;
                } else if (s.stripes) {
                    v = (x & 1) ? 235 : 16;
                } else if (s.squares > 0) {
                    v = ((x / s.squares + y / s.squares) & 1) ? 16 : 235;
                } else {
                    // A bar that moves by 4 pixels a frame, on a soft gradient.
                    const int bar = (n * 4) % s.width;
                    v = (x >= bar && x < bar + 16) ? 200 : uint8_t(40 + (x + y) % 64);
                }
                row[x] = v;
            }
        }
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < s.height / 2; ++y)
                memset(frame->data[p] + y * frame->linesize[p], p == 1 ? s.chromaU : s.chromaV, size_t(s.width / 2));
        frame->pts = n;
        ret = avcodec_send_frame(enc, frame);
        if (ret >= 0)
            drain();
    }
    avcodec_send_frame(enc, nullptr);
    drain();
    if (ret >= 0)
        ret = av_write_trailer(fmt);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ret < 0 ? ret : 0;
}

int ReadStamp(const QImage& picture)
{
    if (picture.isNull() || picture.width() < kBits)
        return -1;
    const int blockW = picture.width() / kBits;
    const int y = qMax(2, picture.height() / 12 / 2);
    int n = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const int gray = qGray(picture.pixel(bit * blockW + blockW / 2, y));
        n = (n << 1) | (gray > 128 ? 1 : 0);
    }
    return n;
}
