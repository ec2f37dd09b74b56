// Block averages of picture planes. Built with the compiler's loop vectorisation (see the
// library's build file): the sums run over every element of a frame.

#include "KelPictureAverage.h"

#include <QSize>

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// Each entry is built twice on x86-64, for AVX2 and for the baseline, and the loader picks the
// one the processor runs: twice the vector width, and 32-bit multiplies and clamps the baseline's
// vectors lack (the colour conversion's arithmetic).
#if defined(__x86_64__) && defined(__GNUC__)
#define KEL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define KEL_INLINE __attribute__((always_inline)) inline
#else
#define KEL_VECTOR_CLONES
#define KEL_INLINE inline
#endif

namespace {
// Each KX x KY block of a plane averaged into one element (rounded): dw x dh elements made from
// the plane's first dw * KX columns and dh * KY rows. sums: dw * KX counters.
template <int KX, int KY>
KEL_INLINE void AverageBlocks(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh, uint16_t* sums)
{
    static_assert(KX * KY <= 256, "the sums fit 16 bits");
    constexpr int n = KX * KY;
    constexpr int shift = n >= 64 ? 6 : n >= 32 ? 5 : n >= 16 ? 4 : n >= 8 ? 3 : n >= 4 ? 2 : n >= 2 ? 1 : 0;
    static_assert((1 << shift) == n, "blocks of a power of two");
    const int sw = dw * KX;
    for (int y = 0; y < dh; ++y) {
        const uint8_t* row = src + size_t(y) * KY * srcStride;
        for (int x = 0; x < sw; ++x)
            sums[x] = row[x];
        for (int r = 1; r < KY; ++r) {
            row += srcStride;
            for (int x = 0; x < sw; ++x)
                sums[x] = uint16_t(sums[x] + row[x]);
        }
        uint8_t* out = dst + size_t(y) * dstStride;
        for (int o = 0; o < dw; ++o) {
            unsigned s = 0;
            for (int i = 0; i < KX; ++i)
                s += sums[o * KX + i];
            out[o] = uint8_t((s + n / 2) >> shift);
        }
    }
}

KEL_VECTOR_CLONES void AverageSquareVectorised(int k, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh,
                                               uint16_t* sums)
{
    if (k == 8)
        AverageBlocks<8, 8>(src, srcStride, dst, dstStride, dw, dh, sums);
    else if (k == 4)
        AverageBlocks<4, 4>(src, srcStride, dst, dstStride, dw, dh, sums);
    else if (k == 2)
        AverageBlocks<2, 2>(src, srcStride, dst, dstStride, dw, dh, sums);
    else
        AverageBlocks<1, 1>(src, srcStride, dst, dstStride, dw, dh, sums);
}

KEL_VECTOR_CLONES void AverageHalfHeightVectorised(int k, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh,
                                                  uint16_t* sums)
{
    if (k == 8)
        AverageBlocks<8, 4>(src, srcStride, dst, dstStride, dw, dh, sums);
    else if (k == 4)
        AverageBlocks<4, 2>(src, srcStride, dst, dstStride, dw, dh, sums);
    else
        AverageBlocks<2, 1>(src, srcStride, dst, dstStride, dw, dh, sums);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The sums of the 16 pairs of 32 elements.
__attribute__((target("avx2"), always_inline)) inline __m256i Pairs(const uint8_t* p, __m256i ones8)
{
    return _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), ones8);
}

// Blocks 2 or 4 wide (1 to 4 high) in AVX2 registers, 32 averages at a time: the byte pairs of
// each row summed by one multiply-add, the rows added, for 4 wide the pairs of pairs by another;
// no counters go through memory. Returns the averages made (a multiple of 32); the rest is the
// caller's.
template <int KX, int KY>
__attribute__((target("avx2"))) int AverageRowAvx2(const uint8_t* row, int stride, uint8_t* out, int dw)
{
    static_assert((KX == 2 || KX == 4) && KY >= 1 && KY <= 4, "2 or 4 wide, at most 4 high");
    constexpr int n = KX * KY;
    constexpr int shift = n == 2 ? 1 : n == 4 ? 2 : n == 8 ? 3 : 4;
    static_assert((1 << shift) == n, "blocks of a power of two");
    const __m256i ones8 = _mm256_set1_epi8(1);
    int o = 0;
    if (KX == 2) {
        const __m256i round = _mm256_set1_epi16(n / 2);
        for (; o + 32 <= dw; o += 32) {
            const uint8_t* p = row + o * 2;
            __m256i a = Pairs(p, ones8), b = Pairs(p + 32, ones8);
            for (int r = 1; r < KY; ++r) {
                a = _mm256_add_epi16(a, Pairs(p + r * stride, ones8));
                b = _mm256_add_epi16(b, Pairs(p + r * stride + 32, ones8));
            }
            a = _mm256_srli_epi16(_mm256_add_epi16(a, round), shift);
            b = _mm256_srli_epi16(_mm256_add_epi16(b, round), shift);
            // packus interleaves the halves: 64-bit quarters back in order.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
        }
    } else {
        const __m256i ones16 = _mm256_set1_epi16(1);
        const __m256i round = _mm256_set1_epi32(n / 2);
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (; o + 32 <= dw; o += 32) {
            const uint8_t* p = row + o * 4;
            __m256i q[4];
            for (int j = 0; j < 4; ++j) {
                __m256i t = Pairs(p + 32 * j, ones8);
                for (int r = 1; r < KY; ++r)
                    t = _mm256_add_epi16(t, Pairs(p + r * stride + 32 * j, ones8));
                q[j] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(t, ones16), round), shift);
            }
            const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), _mm256_permutevar8x32_epi32(packed, order));
        }
    }
    return o;
}

// KX x KY blocks: the vector rows, then the averages past the last 32 one by one.
template <int KX, int KY>
void AverageBlocksAvx2(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh)
{
    constexpr int n = KX * KY;
    for (int y = 0; y < dh; ++y) {
        const uint8_t* row = src + size_t(y) * KY * srcStride;
        uint8_t* out = dst + size_t(y) * dstStride;
        for (int o = AverageRowAvx2<KX, KY>(row, srcStride, out, dw); o < dw; ++o) {
            unsigned s = 0;
            for (int r = 0; r < KY; ++r)
                for (int i = 0; i < KX; ++i)
                    s += row[size_t(r) * srcStride + o * KX + i];
            out[o] = uint8_t((s + n / 2) / n);
        }
    }
}

const bool g_avx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

void kelmedia::AverageSquare(int k, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh, uint16_t* sums)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (g_avx2 && k == 2)
        return AverageBlocksAvx2<2, 2>(src, srcStride, dst, dstStride, dw, dh);
    if (g_avx2 && k == 4)
        return AverageBlocksAvx2<4, 4>(src, srcStride, dst, dstStride, dw, dh);
#endif
    AverageSquareVectorised(k, src, srcStride, dst, dstStride, dw, dh, sums);
}

void kelmedia::AverageHalfHeight(int k, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dw, int dh, uint16_t* sums)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (g_avx2 && k == 2)
        return AverageBlocksAvx2<2, 1>(src, srcStride, dst, dstStride, dw, dh);
    if (g_avx2 && k == 4)
        return AverageBlocksAvx2<4, 2>(src, srcStride, dst, dstStride, dw, dh);
#endif
    AverageHalfHeightVectorised(k, src, srcStride, dst, dstStride, dw, dh, sums);
}

KEL_VECTOR_CLONES void kelmedia::YuvToRgb32(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int cStride, uint8_t* dst,
                          int dstStride, int w, int h, bool fullRange)
{
    // The coefficients of BT.601, as the scaler converts by default, in 16-bit fractions.
    const int cy = fullRange ? 65536 : 76309;   // 1 or 255 / 219
    const int yOff = fullRange ? 0 : 16;
    const int crv = fullRange ? 91881 : 104597;  // 1.402, 1.596
    const int cgu = fullRange ? 22554 : 25675;   // 0.344, 0.392
    const int cgv = fullRange ? 46802 : 53279;   // 0.714, 0.813
    const int cbu = fullRange ? 116130 : 132201; // 1.772, 2.017
    auto clamp = [](int c) { return c < 0 ? 0 : c > 255 ? 255 : c; };
    for (int row = 0; row < h; ++row) {
        const uint8_t* py = y + size_t(row) * yStride;
        const uint8_t* pu = u + size_t(row) * cStride;
        const uint8_t* pv = v + size_t(row) * cStride;
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + size_t(row) * dstStride);
        for (int x = 0; x < w; ++x) {
            const int l = (py[x] - yOff) * cy + 32768;
            const int cu = pu[x] - 128, cv = pv[x] - 128;
            const int r = clamp((l + crv * cv) >> 16);
            const int g = clamp((l - cgu * cu - cgv * cv) >> 16);
            const int b = clamp((l + cbu * cu) >> 16);
            out[x] = 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
}

void kelmedia::AverageLayout::Planes(uint8_t* buffer, uint8_t* planes[3]) const
{
    uint8_t* base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(buffer) + 63) & ~uintptr_t(63));
    planes[0] = base;
    planes[1] = base + size_t(yStride) * rh;
    planes[2] = planes[1] + size_t(cStride) * rh;
}

bool kelmedia::PlanAverages(int w, int h, const QSize& cell, AverageLayout* l)
{
    const int ow = cell.width(), oh = cell.height();
    if (ow <= 0 || oh <= 0)
        return false;
    int k = 8;
    while (k >= 2 && !(w >= k * ow && h >= k * oh && w % (2 * k) == 0 && h % k == 0))
        k /= 2;
    if (k < 2)
        return false;
    auto aligned = [](int v) { return (v + 63) & ~63; };
    l->w = w;
    l->h = h;
    l->k = k;
    l->rw = w / k;
    l->rh = h / k;
    l->exact = l->rw == ow && l->rh == oh;
    l->cw = l->exact ? l->rw : l->rw / 2;
    l->yStride = aligned(l->rw);
    l->cStride = aligned(l->cw);
    return true;
}

void kelmedia::AverageRows(const AverageLayout& l, const uint8_t* const src[3], const int srcStride[3], int first, int n,
                           uint8_t* const planes[3], uint16_t* sums)
{
    if (n <= 0)
        return;
    AverageSquare(l.k, src[0] + size_t(first) * l.k * srcStride[0], srcStride[0], planes[0] + size_t(first) * l.yStride,
                  l.yStride, l.rw, n, sums);
    for (int c = 1; c <= 2; ++c) {
        const uint8_t* from = src[c] + size_t(first) * (l.k / 2) * srcStride[c];
        uint8_t* to = planes[c] + size_t(first) * l.cStride;
        if (l.exact)
            AverageSquare(l.k / 2, from, srcStride[c], to, l.cStride, l.cw, n, sums);
        else
            AverageHalfHeight(l.k, from, srcStride[c], to, l.cStride, l.cw, n, sums);
    }
}
