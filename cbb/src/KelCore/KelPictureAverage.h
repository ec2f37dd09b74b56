#pragma once

// Block averages of picture planes: the small cells' pictures are made from them.

#include <cstddef>
#include <cstdint>

class QSize;

namespace kelmedia {

// How a 4:2:0 frame of w x h is averaged for a cell at half its size or less: k x k blocks of its
// luma (k the largest of 8, 4 and 2 that leaves the averages no smaller than the cell) into
// rw x rh; the chroma over the same blocks, each element its own (cw = rw, 4:4:4) when the averages
// are the cell's size exactly, else at half the width (4:2:2) for the scaler to take on.
struct AverageLayout
{
    int w = 0, h = 0, k = 0, rw = 0, rh = 0, cw = 0, yStride = 0, cStride = 0;
    bool exact = false;
    // The planes' bytes, and those of a buffer for them: 63 more to start them on a 64-byte
    // boundary, and room for the scaler's vector reads past the end of the last line.
    size_t Bytes() const { return size_t(yStride) * rh + 2 * size_t(cStride) * rh; }
    size_t BufferBytes() const { return Bytes() + 128; }
    void Planes(uint8_t* buffer, uint8_t* planes[3]) const;
    bool operator==(const AverageLayout& o) const
    {
        return w == o.w && h == o.h && k == o.k && rw == o.rw && rh == o.rh && cw == o.cw && exact == o.exact;
    }
};
// False when the cell is more than half the frame's size or no block size divides the frame.
bool PlanAverages(int w, int h, const QSize& cell, AverageLayout* layout);
// Rows [first, first + n) of the averages from the frame's planes (their rows from first * k on).
// sums: w counters.
void AverageRows(const AverageLayout& l, const uint8_t* const src[3], const int srcStride[3], int first, int n,
                 uint8_t* const planes[3], uint16_t* sums);

// A plane by k x k blocks (k 1, 2, 4 or 8): dw x dh elements, each the rounded average of its block,
// from the plane's first dw * k columns and dh * k rows. sums: dw * k counters.
void AverageSquare(int k, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh, uint16_t* sums);
// The same by k x k/2 blocks (a chroma plane of 4:2:0 made 4:2:2).
void AverageHalfHeight(int k, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh, uint16_t* sums);
// Planes of luma and of chroma at the same size to 0xffRRGGBB (a QImage's RGB32), with the
// coefficients of BT.601; fullRange: elements of 0..255 rather than 16..235.
void YuvToRgb32(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int cStride, uint8_t* dst,
                int dstStride, int w, int h, bool fullRange);

} // namespace kelmedia
