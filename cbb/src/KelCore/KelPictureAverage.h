#pragma once

// Block averages of picture planes: the small cells' pictures are made from them.

#include <cstdint>

namespace kelmedia {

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
