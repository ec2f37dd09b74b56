/*
 * Converts 16-bit mono PCM at 8000 Hz to G.711 and back through libavcodec. Encoder and decoder
 * each open one context in the constructor and reuse it, with one frame and one packet, for every
 * call, so an object serves one thread at a time. Construction does not report failure: IsValid
 * does, and Encode and Decode return an empty array when a part is missing.
 */
#include <KelCore/KelG711.h>

#include <QLoggingCategory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcG711, "kel.audio.g711")

AVCodecID CodecId(KelG711::Law law)
{
    return law == KelG711::MuLaw ? AV_CODEC_ID_PCM_MULAW : AV_CODEC_ID_PCM_ALAW;
}

// An opened context of 8000 Hz mono s16 for the law; null when libavcodec lacks it.
AVCodecContext* OpenContext(KelG711::Law law, bool encoder)
{
    const AVCodec* codec = encoder ? avcodec_find_encoder(CodecId(law)) : avcodec_find_decoder(CodecId(law));
    if (!codec) {
        qCWarning(lcG711) << "no G.711 codec for" << KelG711::Name(law);
        return nullptr;
    }
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c)
        return nullptr;
    // Raw G.711 has no header to tell rate or channels, so they have to be set before the codec is
    // opened.
    c->sample_rate = 8000;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&c->ch_layout, &mono);
    const int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) {
        qCWarning(lcG711) << "G.711 codec not opened:" << rc;
        avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

} // namespace

QString KelG711::Name(Law law)
{
    return law == MuLaw ? QStringLiteral("g711u") : QStringLiteral("g711a");
}

// Names match exactly, in lower case. On false, law keeps its old value.
bool KelG711::FromName(const QString& name, Law* law)
{
    if (name == QLatin1String("g711a"))
        *law = ALaw;
    else if (name == QLatin1String("g711u"))
        *law = MuLaw;
    else
        return false;
    return true;
}

struct KelG711Encoder::Codec
{
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // The FFmpeg free functions accept null, so a Codec whose context failed to open is released
    // the same way.
    ~Codec()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

KelG711Encoder::KelG711Encoder(KelG711::Law law) : m_law(law), m_codec(new Codec)
{
    m_codec->context = OpenContext(law, true);
    m_codec->frame = av_frame_alloc();
    m_codec->packet = av_packet_alloc();
}

KelG711Encoder::~KelG711Encoder() = default;

bool KelG711Encoder::IsValid() const
{
    return m_codec->context && m_codec->frame && m_codec->packet;
}

QByteArray KelG711Encoder::Encode(const QByteArray& pcm)
{
    // Two bytes make a sample and an odd last byte is dropped: 321 bytes give 160 samples, hence
    // 160 bytes of G.711.
    const int samples = pcm.size() / 2;
    if (!IsValid() || samples <= 0)
        return QByteArray();
    AVFrame* f = m_codec->frame;
    // Drops the previous call's buffer and resets the fields, which is why format, rate, count and
    // layout are set again each time before a new buffer is requested.
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = 8000;
    f->nb_samples = samples;
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&f->ch_layout, &mono);
    if (av_frame_get_buffer(f, 0) < 0)
        return QByteArray();
    std::memcpy(f->data[0], pcm.constData(), size_t(samples) * 2);
    QByteArray out;
    if (avcodec_send_frame(m_codec->context, f) < 0)
        return out;
    // Takes out everything the frame produced, so nothing is left for the next call. The context
    // is never flushed, since a flushed encoder would refuse further frames.
    while (avcodec_receive_packet(m_codec->context, m_codec->packet) == 0) {
        out.append(reinterpret_cast<const char*>(m_codec->packet->data), m_codec->packet->size);
        av_packet_unref(m_codec->packet);
    }
    return out;
}

struct KelG711Decoder::Codec
{
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Codec()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

KelG711Decoder::KelG711Decoder(KelG711::Law law) : m_law(law), m_codec(new Codec)
{
    m_codec->context = OpenContext(law, false);
    m_codec->frame = av_frame_alloc();
    m_codec->packet = av_packet_alloc();
}

KelG711Decoder::~KelG711Decoder() = default;

bool KelG711Decoder::IsValid() const
{
    return m_codec->context && m_codec->frame && m_codec->packet;
}

QByteArray KelG711Decoder::Decode(const QByteArray& g711)
{
    if (!IsValid() || g711.isEmpty())
        return QByteArray();
    AVPacket* p = m_codec->packet;
    av_packet_unref(p);
    // The input is copied because FFmpeg decoders may read past the end of the data; av_new_packet
    // adds the padding for that.
    if (av_new_packet(p, g711.size()) < 0)
        return QByteArray();
    std::memcpy(p->data, g711.constData(), size_t(g711.size()));
    QByteArray out;
    const int rc = avcodec_send_packet(m_codec->context, p);
    // The decoder holds its own reference by now, so ours is dropped before the result is tested
    // and neither path leaks it.
    av_packet_unref(p);
    if (rc < 0)
        return out;
    while (avcodec_receive_frame(m_codec->context, m_codec->frame) == 0) {
        // Mono samples lie in the first plane, two bytes each: 160 bytes of G.711 become 320 bytes
        // of PCM.
        out.append(reinterpret_cast<const char*>(m_codec->frame->data[0]), m_codec->frame->nb_samples * 2);
        av_frame_unref(m_codec->frame);
    }
    return out;
}
