#include "KelPictureBands.h"

#include <algorithm>

using namespace kelmedia;

namespace {
// The band's picture structure for a whole frame (not one field of it).
constexpr int kFramePicture = 3;
} // namespace

bool BandAverages::Attach(AVCodecContext* dec, Target target)
{
    Reset();
    // Slice threads tell their bands from several threads at once, and the deblocking of a
    // slice's edge may come after its band; frame threads do not tell them at all. A decoder
    // with a device (or with its own buffers) writes pictures where no band reaches.
    if (!dec || !dec->codec || dec->codec_id != AV_CODEC_ID_H264 || dec->active_thread_type != 0 || dec->hw_device_ctx ||
        dec->hwaccel || dec->draw_horiz_band || dec->get_buffer2 != avcodec_default_get_buffer2 || dec->opaque)
        return false;
    m_dec = dec;
    m_target = std::move(target);
    dec->opaque = this;
    dec->draw_horiz_band = &BandAverages::OnBand;
    dec->get_buffer2 = &BandAverages::GetBuffer;
    return true;
}

void BandAverages::Reset()
{
    if (m_dec && m_dec->opaque == this) {
        m_dec->draw_horiz_band = nullptr;
        m_dec->get_buffer2 = avcodec_default_get_buffer2;
        m_dec->opaque = nullptr;
    }
    m_dec = nullptr;
    m_target = nullptr;
    m_slots.clear();
}

void BandAverages::OnBand(AVCodecContext* dec, const AVFrame* src, int* /*offset*/, int y, int type, int height)
{
    if (auto* self = static_cast<BandAverages*>(dec->opaque))
        self->Band(dec, src, y, type, height);
}

int BandAverages::GetBuffer(AVCodecContext* dec, AVFrame* f, int flags)
{
    const int rc = avcodec_default_get_buffer2(dec, f, flags);
    // A new picture in a buffer: what was kept for the one before it there is gone.
    if (rc >= 0 && dec->opaque)
        if (Slot* s = static_cast<BandAverages*>(dec->opaque)->SlotOf(f->data[0]))
            s->data[0] = nullptr;
    return rc;
}

BandAverages::Slot* BandAverages::SlotOf(const uint8_t* data0)
{
    if (!data0)
        return nullptr;
    for (Slot& s : m_slots)
        if (s.data[0] == data0)
            return &s;
    return nullptr;
}

void BandAverages::Band(const AVCodecContext* dec, const AVFrame* src, int y, int type, int height)
{
    if (dec != m_dec || !src)
        return;
    Slot* s = SlotOf(src->data[0]);
    if (!s) {
        // A picture begins with its top band; one of another kind is not averaged.
        const AVPixelFormat fmt = AVPixelFormat(src->format);
        if (y != 0 || type != kFramePicture || (fmt != AV_PIX_FMT_YUV420P && fmt != AV_PIX_FMT_YUVJ420P))
            return;
        // The rows averaged are the decoder's picture size, within the buffer's.
        if (!src->data[0] || !src->data[1] || !src->data[2] || src->linesize[0] <= 0 || src->linesize[1] <= 0 ||
            src->linesize[2] <= 0 || src->width < dec->width || src->height < dec->height)
            return;
        const QSize cell = m_target ? m_target(dec->width, dec->height) : QSize();
        AverageLayout l;
        if (cell.isEmpty() || !PlanAverages(dec->width, dec->height, cell, &l))
            return;
        // The pictures between decoding and putting out, and the one put out last.
        const size_t kept = size_t(std::clamp(dec->has_b_frames + 4, 3, 10));
        if (m_slots.size() < kept) {
            m_slots.emplace_back();
            s = &m_slots.back();
        } else {
            s = &*std::min_element(m_slots.begin(), m_slots.end(),
                                   [](const Slot& a, const Slot& b) { return a.serial < b.serial; });
        }
        for (int i = 0; i < 3; ++i) {
            s->data[i] = src->data[i];
            s->linesize[i] = src->linesize[i];
        }
        s->cell = cell;
        s->layout = l;
        s->bandEnd = 0;
        s->rows = 0;
        s->broken = false;
        s->serial = ++m_serial;
        if (s->buffer.size() < l.BufferBytes())
            s->buffer.resize(l.BufferBytes());
    }
    if (s->broken)
        return;
    // Bands follow each other without a gap or an overlap; anything else (a lost or repeated
    // slice, a field) leaves the picture to be averaged whole when it is put out.
    if (type != kFramePicture || y != s->bandEnd || height <= 0 || src->data[1] != s->data[1] || src->data[2] != s->data[2]) {
        s->broken = true;
        return;
    }
    s->bandEnd = y + height;
    const AverageLayout& l = s->layout;
    const int ready = l.RowsReady(s->bandEnd);
    if (ready > s->rows) {
        uint8_t* planes[3];
        l.Planes(s->buffer.data(), planes);
        AverageRows(l, s->data, s->linesize, s->rows, ready - s->rows, planes, &m_scratch);
        s->rows = ready;
    }
}

bool BandAverages::Find(const AVFrame* f, const QSize& cell, const AverageLayout& l, uint8_t* planes[3])
{
    if (!m_dec || !f || f->decode_error_flags != 0 || (f->flags & AV_FRAME_FLAG_CORRUPT))
        return false;
    Slot* s = SlotOf(f->data[0]);
    if (!s || s->broken || s->rows != l.rh || !(s->layout == l) || s->cell != cell || f->width != l.w || f->height != l.h)
        return false;
    for (int i = 0; i < 3; ++i)
        if (f->data[i] != s->data[i] || f->linesize[i] != s->linesize[i])
            return false;
    l.Planes(s->buffer.data(), planes);
    return true;
}
