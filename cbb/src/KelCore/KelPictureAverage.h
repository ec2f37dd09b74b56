#pragma once

// Block and area averages of picture planes: the small cells' pictures are made from them.

#include <cstddef>
#include <cstdint>
#include <vector>

class QSize;

namespace kelmedia {

// One axis of an area average from `from` elements down to `to`: each element made is the
// average of its footprint, in blocks of the largest whole number of source elements that
// divides `from` and leaves at least `to` of them (the whole footprint where the sizes are a
// whole multiple), each block weighted by the part of it in the footprint. `taps` weights an
// element made, from its first source element on (zeros past its footprint); the weights of
// each sum to `total`: exact where that is at most `most`, else rounded to parts of `most`.
// The rows of a plane are summed into 16-bit counters (kRows), its columns into 32-bit ones
// (kColumns, more than any picture's width: always exact).
struct AreaAxis
{
    static constexpr int kRows = 256, kColumns = 32768;
    int from = 0, to = 0, taps = 0, total = 0;
    std::vector<int> first;       // to entries
    std::vector<uint16_t> weight; // to * taps entries
    // The same by the blocks (block elements each, `blocks` of them): the parts of the blocks an
    // element made takes, from its first block on (blockTaps for each element made); their sum times
    // `block` is `total` where the weights are exact (byBlocks).
    int block = 1, blocks = 0, blockTaps = 0;
    bool byBlocks = false;
    std::vector<int> blockFirst;       // to entries
    std::vector<uint16_t> blockWeight; // to * blockTaps entries
    // Sets the axis up for the sizes (kept when they are those it has).
    void Plan(int fromSize, int toSize, int most);
    // The elements made whose footprint ends within the first `have` source elements.
    int Ready(int have) const;
    // The 16-bit counters an area average of rows of `from` elements along this axis takes.
    size_t Counters() const { return size_t(from + taps) + 2 * size_t(blocks + blockTaps) + 4; }
private:
    int m_most = 0;
};

// What an area average keeps between calls: the axes of the planes (set up once for their sizes)
// and the counters of a row.
struct AverageScratch
{
    AreaAxis lumaX, lumaY, chromaX, chromaY;
    std::vector<uint16_t> sums;
};

// How a 4:2:0 frame of w x h is averaged for a cell at half its size or less, into planes of
// luma and of chroma at the cell's size (rw x rh, each element with its own chroma): by k x k
// blocks of its luma and k/2 x k/2 of its chroma where a k of 8, 4 or 2 gives the cell exactly,
// else (k 0) by an area average of each plane to the cell, whole or fractional elements.
struct AverageLayout
{
    int w = 0, h = 0, k = 0, rw = 0, rh = 0, cw = 0, yStride = 0, cStride = 0;
    // The planes' bytes, and those of a buffer for them: 63 more to start them on a 64-byte
    // boundary, and room for vector reads past the end of the last line.
    size_t Bytes() const { return size_t(yStride) * rh + 2 * size_t(cStride) * rh; }
    size_t BufferBytes() const { return Bytes() + 128; }
    void Planes(uint8_t* buffer, uint8_t* planes[3]) const;
    // The rows of averages that the frame's first `rows` rows (its luma's) make whole.
    int RowsReady(int rows) const;
    bool operator==(const AverageLayout& o) const
    {
        return w == o.w && h == o.h && k == o.k && rw == o.rw && rh == o.rh && cw == o.cw;
    }
};
// False when the cell is more than half the frame's size either way.
bool PlanAverages(int w, int h, const QSize& cell, AverageLayout* layout);
// Rows [first, first + n) of the averages from the frame's planes.
void AverageRows(const AverageLayout& l, const uint8_t* const src[3], const int srcStride[3], int first, int n,
                 uint8_t* const planes[3], AverageScratch* scratch);

// A plane by k x k blocks (k 1, 2, 4 or 8): dw x dh elements, each the rounded average of its block,
// from the plane's first dw * k columns and dh * k rows. sums: dw * k counters.
void AverageSquare(int k, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh, uint16_t* sums);
// Rows [first, first + n) of a plane's area average by the axes (x: its columns, planned with
// AreaAxis::kColumns at most; y: its rows, with kRows), each element rounded; src and dst are the
// planes' first rows. sums: x.Counters() counters.
void AverageArea(const AreaAxis& x, const AreaAxis& y, const uint8_t* src, int srcStride, int first, int n, uint8_t* dst,
                 int dstStride, uint16_t* sums);
// Planes of luma and of chroma at the same size to 0xffRRGGBB (a QImage's RGB32), with the
// coefficients of BT.601; fullRange: elements of 0..255 rather than 16..235.
void YuvToRgb32(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int cStride, uint8_t* dst,
                int dstStride, int w, int h, bool fullRange);

} // namespace kelmedia
