#pragma once

// A small cell's block averages made while the decoder writes the picture: each band of rows it
// finishes is averaged at once, while those rows are still in the processor's caches, instead of
// reading the whole frame back from memory when it is put out (a 1080p frame is 3 MB, more than
// a core's cache, and a stream's pictures wait for their time behind the other streams').

#include "KelPictureAverage.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace kelmedia {

class BandAverages
{
public:
    // The cell the pictures of a w x h stream are to be made for now (empty: none, nothing is
    // averaged). Called on the decoding thread as a picture begins.
    using Target = std::function<QSize(int w, int h)>;

    // Takes the bands of an opened software H.264 decoder that runs without threads of its own:
    // its bands come in order on the decoding thread, each final once told (deblocked). Any other
    // decoder is left alone (false). Either way what was kept for an earlier decoder is dropped.
    bool Attach(AVCodecContext* dec, Target target);
    // Before the attached decoder is freed or replaced.
    void Reset();
    // The averages of a frame the decoder put out, made for the cell with the layout: true with
    // their planes when every band of the picture was averaged and the decoder found no fault in
    // it (a picture it concealed was changed after its bands were told).
    bool Find(const AVFrame* f, const QSize& cell, const AverageLayout& l, uint8_t* planes[3]);

private:
    static void OnBand(AVCodecContext* dec, const AVFrame* src, int offset[AV_NUM_DATA_POINTERS], int y, int type, int height);
    static int GetBuffer(AVCodecContext* dec, AVFrame* f, int flags);
    void Band(const AVCodecContext* dec, const AVFrame* src, int y, int type, int height);

    // One picture's averages, known by its buffer from its first band until the decoder puts a
    // new picture in that buffer.
    struct Slot
    {
        const uint8_t* data[3] = {nullptr, nullptr, nullptr};
        int linesize[3] = {0, 0, 0};
        QSize cell;
        AverageLayout layout;
        int bandEnd = 0; // the row the next band must begin at
        int rows = 0;    // averages made (rows of the layout)
        bool broken = false;
        uint64_t serial = 0; // when it began: the oldest is taken for a new picture
        std::vector<uint8_t> buffer;
    };
    Slot* SlotOf(const uint8_t* data0);

    AVCodecContext* m_dec = nullptr;
    Target m_target;
    std::vector<Slot> m_slots;
    AverageScratch m_scratch;
    uint64_t m_serial = 0;
};

} // namespace kelmedia
