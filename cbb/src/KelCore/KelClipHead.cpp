// The re-encoded first pictures of a clip that starts inside a group of pictures.

#include "KelClipHead.h"

#include <KelCore/KelMedia.h>

extern "C" {
#include <libavutil/opt.h>
}

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace kelmedia {

namespace {

// Reads unsigned Exp-Golomb numbers from the start of a NAL unit's payload (emulation
// prevention bytes removed).
class BitReader
{
public:
    // Copies no more than 32 bytes, since only the front is read. The bytes 00 00 03 01 are stored
    // as 00 00 01: the 3 was put in by the encoder to avoid a false start code.
    BitReader(const uint8_t* data, int size)
    {
        for (int i = 0; i < size && m_bytes.size() < 32; ++i) {
            if (i >= 2 && data[i] == 3 && data[i - 1] == 0 && data[i - 2] == 0)
                continue;
            m_bytes.push_back(data[i]);
        }
    }
    int Bit()
    {
        if (m_pos >= int(m_bytes.size()) * 8)
            return -1;
        const int b = (m_bytes[size_t(m_pos / 8)] >> (7 - m_pos % 8)) & 1;
        ++m_pos;
        return b;
    }
    // -1 when the data ends first.
    int Ue()
    {
        // With z zeros before the first 1 and v in the z bits after it, the number is 2^z - 1 + v.
        // The bits 00101 have z = 2 and v = 1, which gives 4. More than 16 zeros are refused,
        // which keeps the shifts in range.
        int zeros = 0;
        for (int b = Bit(); b == 0; b = Bit())
            if (++zeros > 16)
                return -1;
        if (m_pos > int(m_bytes.size()) * 8)
            return -1;
        int value = 0;
        for (int i = 0; i < zeros; ++i) {
            const int b = Bit();
            if (b < 0)
                return -1;
            value = (value << 1) | b;
        }
        return (1 << zeros) - 1 + value;
    }

private:
    std::vector<uint8_t> m_bytes;
    int m_pos = 0;
};

// The parameter set ids an avcC record names, and its length size; false when it is none.
bool ReadAvcC(const uint8_t* p, int size, std::set<int>* ids, int* lengthSize)
{
    // An avcC record begins with version 1; extradata in start-code form begins with 0 and is
    // turned away here.
    if (size < 7 || p[0] != 1)
        return false;
    *lengthSize = (p[4] & 3) + 1;
    int at = 6;
    const int sps = p[5] & 0x1F;
    for (int i = 0; i < sps; ++i) {
        if (at + 2 > size)
            return false;
        const int n = (p[at] << 8) | p[at + 1];
        at += 2;
        if (n < 5 || at + n > size)
            return false;
        // NAL header, profile, constraints, level, then the id.
        BitReader r(p + at + 4, n - 4);
        const int id = r.Ue();
        if (id < 0)
            return false;
        // SPS and PPS IDs go into one set, because libx264 gives its PPS the same ID as its SPS
        // and Open needs a number free in both.
        ids->insert(id);
        at += n;
    }
    // A record that ends after its SPS list is accepted.
    if (at >= size)
        return true;
    const int pps = p[at++];
    for (int i = 0; i < pps; ++i) {
        if (at + 2 > size)
            return false;
        const int n = (p[at] << 8) | p[at + 1];
        at += 2;
        // The ID of a PPS directly follows its one-byte NAL header, so two bytes are the least
        // that can hold one.
        if (n < 2 || at + n > size)
            return false;
        BitReader r(p + at + 1, n - 1);
        const int id = r.Ue();
        if (id < 0)
            return false;
        ids->insert(id);
        at += n;
    }
    return true;
}

// The NAL units of a start-code stream, each with a big-endian length of lengthSize bytes.
std::vector<uint8_t> LengthPrefixed(const uint8_t* data, int size, int lengthSize)
{
    // The first pass marks where the units lie, the second writes them. Bytes before the first
    // start code are dropped; with no start code the result is empty, and Emit then sends nothing.
    std::vector<std::pair<int, int>> units; // begin, end
    int begin = -1;
    for (int i = 0; i + 2 < size;) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (begin >= 0)
                units.emplace_back(begin, i);
            begin = i + 3;
            i += 3;
        } else {
            ++i;
        }
    }
    if (begin >= 0)
        units.emplace_back(begin, size);
    std::vector<uint8_t> out;
    for (auto [b, e] : units) {
        while (e > b && data[e - 1] == 0)
            --e; // the zero of the next four-byte start code, trailing zeros
        const int n = e - b;
        if (n <= 0)
            continue;
        // Highest byte first: a unit of 300 bytes with lengthSize 4 gets 00 00 01 2C.
        for (int k = lengthSize - 1; k >= 0; --k)
            out.push_back(uint8_t((unsigned(n) >> (8 * k)) & 0xFF));
        out.insert(out.end(), data + b, data + e);
    }
    return out;
}

} // namespace

// Null means that the head cannot be re-encoded and covers unsuitable streams as well as failed
// setup. Once h exists, an early return leaves the cleanup to the destructor.
std::unique_ptr<ClipHead> ClipHead::Open(const AVFormatContext* in, int video)
{
    if (!in || video < 0 || unsigned(video) >= in->nb_streams)
        return nullptr;
    const AVStream* st = in->streams[video];
    const AVCodecParameters* par = st->codecpar;
    std::set<int> ids;
    int lengthSize = 4;
    // Length fields under three bytes are refused: two bytes end at 65535, which an encoded key
    // picture can exceed.
    if (par->codec_id != AV_CODEC_ID_H264 || !ReadAvcC(par->extradata, par->extradata_size, &ids, &lengthSize) || lengthSize < 3
        || par->width <= 0 || par->height <= 0)
        return nullptr;
    // The lowest ID the source does not use; with 0 and 1 taken it is 2. The new parameter sets
    // travel in the stream, and under a used ID they would replace sets that the source's own
    // pictures still refer to.
    int id = 0;
    while (id < 32 && ids.count(id))
        ++id;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (id >= 32 || !decoder || !encoder)
        return nullptr;
    std::unique_ptr<ClipHead> h(new ClipHead);
    h->m_lengthSize = lengthSize;
    h->m_dec = avcodec_alloc_context3(decoder);
    if (!h->m_dec || avcodec_parameters_to_context(h->m_dec, par) < 0)
        return nullptr;
    h->m_dec->pkt_timebase = st->time_base;
    // A single thread avoids the delay of frame threading, where pictures come out several packets
    // late.
    h->m_dec->thread_count = 1;
    if (avcodec_open2(h->m_dec, decoder, nullptr) < 0)
        return nullptr;
    h->m_enc = avcodec_alloc_context3(encoder);
    if (!h->m_enc)
        return nullptr;
    AVCodecContext* e = h->m_enc;
    e->width = par->width;
    e->height = par->height;
    e->pix_fmt = par->format >= 0 ? AVPixelFormat(par->format) : AV_PIX_FMT_YUV420P;
    e->sample_aspect_ratio = par->sample_aspect_ratio;
    e->color_range = par->color_range;
    // The time base of the stream, so the timestamps of decoded pictures pass through the encoder
    // without conversion.
    e->time_base = st->time_base;
    const AVRational rate = av_guess_frame_rate(const_cast<AVFormatContext*>(in), const_cast<AVStream*>(st), nullptr);
    if (rate.num > 0 && rate.den > 0)
        e->framerate = rate;
    // One key picture, the first; the rest refer back. The parameter sets go before it, in the
    // stream (no global header).
    e->gop_size = 1 << 20;
    // Without B-pictures the packets come out in display order.
    e->max_b_frames = 0;
    e->thread_count = 2;
    av_opt_set(e->priv_data, "preset", "veryfast", 0);
    av_opt_set(e->priv_data, "tune", "zerolatency", 0);
    av_opt_set(e->priv_data, "crf", "18", 0);
    // The stream's record names the source's profile: the new pictures keep to it.
    const bool planar420 = e->pix_fmt == AV_PIX_FMT_YUV420P || e->pix_fmt == AV_PIX_FMT_YUVJ420P;
    // Byte 1 of an avcC record is the profile number. Other profiles and pixel formats leave the
    // choice to the encoder.
    const int profile = par->extradata[1];
    if (planar420 && (profile == 66 || profile == 77 || profile == 100))
        av_opt_set(e->priv_data, "profile", profile == 66 ? "baseline" : profile == 77 ? "main" : "high", 0);
    // scenecut=0 keeps x264 from starting another key picture at a change of scene, which the
    // large gop_size alone would not prevent.
    const std::string params = "sps-id=" + std::to_string(id) + ":scenecut=0:log-level=error";
    av_opt_set(e->priv_data, "x264-params", params.c_str(), 0);
    if (avcodec_open2(e, encoder, nullptr) < 0)
        return nullptr;
    h->m_frame = av_frame_alloc();
    h->m_out = av_packet_alloc();
    if (!h->m_frame || !h->m_out)
        return nullptr;
    return h;
}

ClipHead::~ClipHead()
{
    av_packet_free(&m_out);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_enc);
    avcodec_free_context(&m_dec);
}

// Packets from before fromTs must be fed too, beginning at a key picture: later pictures are
// decoded from them, though Receive does not encode them. Both limits are inclusive and in the
// time base of the stream. After Finish this does nothing.
int ClipHead::Feed(const AVPacket* pkt, int64_t fromTs, int64_t toTs, const Sink& sink)
{
    if (m_finished)
        return 0;
    // A damaged packet costs its pictures, not the clip.
    avcodec_send_packet(m_dec, pkt);
    return Receive(fromTs, toTs, sink);
}

int ClipHead::Finish(int64_t fromTs, int64_t toTs, const Sink& sink)
{
    if (m_finished)
        return 0;
    // Set before the work, so a second call does nothing even if this one fails.
    m_finished = true;
    // The null packet makes the decoder give up the pictures it still holds. They must reach the
    // encoder before the null frame below ends it, or they would be refused.
    avcodec_send_packet(m_dec, nullptr);
    int rc = Receive(fromTs, toTs, sink);
    if (rc)
        return rc;
    avcodec_send_frame(m_enc, nullptr);
    return Drain(sink);
}

int ClipHead::Receive(int64_t fromTs, int64_t toTs, const Sink& sink)
{
    while (avcodec_receive_frame(m_dec, m_frame) == 0) {
        int64_t t = m_frame->best_effort_timestamp;
        if (t == AV_NOPTS_VALUE)
            t = m_frame->pts;
        // For limits 100 and 200, a picture at 90 is dropped, one at 100 passes and a second at
        // 100 is dropped, because the encoder needs rising timestamps. A picture of another size
        // or format is dropped as well, since the encoder was opened for just one.
        const bool wanted = t != AV_NOPTS_VALUE && t >= fromTs && t <= toTs && (m_lastPts == AV_NOPTS_VALUE || t > m_lastPts)
                            && m_frame->format == m_enc->pix_fmt && m_frame->width == m_enc->width && m_frame->height == m_enc->height;
        if (wanted) {
            m_frame->pts = t;
            // Clears the type the picture had in the source; libx264 would otherwise take it as an
            // order and could code another key picture.
            m_frame->pict_type = AV_PICTURE_TYPE_NONE;
            m_lastPts = t;
            const int ret = avcodec_send_frame(m_enc, m_frame);
            av_frame_unref(m_frame);
            if (ret < 0)
                return KelMediaError::WriteFailed;
            if (const int rc = Drain(sink))
                return rc;
        } else {
            av_frame_unref(m_frame);
        }
    }
    return 0;
}

// Runs until the encoder has no packet ready. A non-zero result of the sink stops it at once and
// goes back through Receive to the caller of Feed or Finish.
int ClipHead::Drain(const Sink& sink)
{
    while (avcodec_receive_packet(m_enc, m_out) == 0) {
        const int rc = Emit(m_out, sink);
        av_packet_unref(m_out);
        if (rc)
            return rc;
    }
    return 0;
}

// Copies the encoder's start-code data into a new packet with the source's length fields. The
// packet is freed once the sink returns, so a sink that keeps the data needs its own reference.
int ClipHead::Emit(AVPacket* encoded, const Sink& sink)
{
    const std::vector<uint8_t> data = LengthPrefixed(encoded->data, encoded->size, m_lengthSize);
    if (data.empty())
        return 0;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, int(data.size())) < 0) {
        av_packet_free(&pkt);
        return KelMediaError::WriteFailed;
    }
    std::memcpy(pkt->data, data.data(), data.size());
    pkt->pts = encoded->pts;
    // Falls back to the pts, which is right here because pictures are not reordered.
    pkt->dts = encoded->dts != AV_NOPTS_VALUE ? encoded->dts : encoded->pts;
    pkt->duration = encoded->duration;
    pkt->flags = encoded->flags & AV_PKT_FLAG_KEY;
    ++m_encoded;
    const int rc = sink(pkt);
    av_packet_free(&pkt);
    return rc;
}

} // namespace kelmedia
