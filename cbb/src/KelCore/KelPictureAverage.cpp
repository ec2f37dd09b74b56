// Block averages of picture planes. Built with the compiler's loop vectorisation (see the
// library's build file): the sums run over every element of a frame.

#include "KelPictureAverage.h"

#include <QSize>

#include <algorithm>
#include <cstddef>
#include <numeric>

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

// Blocks of 3 or 6 counters (the thirds of a chroma plane and the sixths of the luma of a 1080p
// frame in a 320 x 180 cell) in AVX2 registers, 8 elements made at a time: the counters widened to
// 32 bits (for 6, their pairs summed by one multiply-add), each three of them in turn summed by
// adding the vector to itself one and two places on, and every third sum taken by a permute;
// then (sum + total / 2) * m >> shift in 32 bits. For counters below 32768, and m and the sums
// such that the product stays below 2^32 (the caller's). Returns the elements made (a multiple
// of 8); the rest is the caller's.
// The i-th 32-bit element onwards: a pair of counters for blocks of 6, a counter for 3.
template <int K>
__attribute__((target("avx2"), always_inline)) inline __m256i Widened(const uint16_t* sums, int i, __m256i ones)
{
    if (K == 6)
        return _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + 2 * i)), ones);
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i)));
}

// Each three widened elements from the i-th on summed.
template <int K>
__attribute__((target("avx2"), always_inline)) inline __m256i Threes(const uint16_t* sums, int i, __m256i ones)
{
    return _mm256_add_epi32(_mm256_add_epi32(Widened<K>(sums, i, ones), Widened<K>(sums, i + 1, ones)), Widened<K>(sums, i + 2, ones));
}

template <int K>
__attribute__((target("avx2"))) int BlockColumns3Avx2(const uint16_t* sums, int to, uint32_t half, uint32_t m, int shift, uint8_t* out)
{
    static_assert(K == 3 || K == 6, "blocks of 3 or 6");
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i take0 = _mm256_setr_epi32(0, 3, 6, 0, 0, 0, 0, 0);
    const __m256i take1 = _mm256_setr_epi32(0, 0, 0, 1, 4, 7, 0, 0);
    const __m256i take2 = _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 2, 5);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i vHalf = _mm256_set1_epi32(int(half)), vM = _mm256_set1_epi32(int(m));
    const __m128i vShift = _mm_cvtsi32_si128(shift);
    int o = 0;
    for (; o + 8 <= to; o += 8) {
        const int b = 3 * o;
        const __m256i r0 = Threes<K>(sums, b, ones), r1 = Threes<K>(sums, b + 8, ones), r2 = Threes<K>(sums, b + 16, ones);
        __m256i v = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(r0, take0), _mm256_permutevar8x32_epi32(r1, take1), 0x38);
        v = _mm256_blend_epi32(v, _mm256_permutevar8x32_epi32(r2, take2), 0xC0);
        v = _mm256_srl_epi32(_mm256_mullo_epi32(_mm256_add_epi32(v, vHalf), vM), vShift);
        // 8 bytes: the 32-bit values packed to 16 and to 8 bits in each half, the halves' first
        // four bytes side by side.
        const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(v, v), _mm256_setzero_si256());
        const __m256i joined = _mm256_permutevar8x32_epi32(packed, order);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), _mm256_castsi256_si128(joined));
    }
    return o;
}

#endif

// N rows of weight 1 (every row of a whole-number ratio) added into the counters at once: one
// store a counter instead of one a row.
template <int N>
KEL_INLINE void AddRows(const uint8_t* const* rows, int width, uint16_t* sums)
{
    for (int x = 0; x < width; ++x) {
        unsigned s = 0;
        for (int j = 0; j < N; ++j)
            s += rows[j][x];
        sums[x] = uint16_t(s);
    }
}

// The rows of a plane in an element's footprint summed by their weights into one counter a
// column.
KEL_VECTOR_CLONES void WeightedRows(const uint8_t* src, int srcStride, int first, const uint16_t* weight, int taps, int rows,
                                    int width, uint16_t* sums)
{
    const uint8_t* ones[8];
    int n = 0;
    bool plain = taps <= 8;
    for (int j = 0; j < taps && first + j < rows && plain; ++j) {
        if (weight[j] == 1)
            ones[n++] = src + size_t(first + j) * srcStride;
        else if (weight[j] != 0)
            plain = false;
    }
    if (plain) {
        switch (n) {
        case 1: return AddRows<1>(ones, width, sums);
        case 2: return AddRows<2>(ones, width, sums);
        case 3: return AddRows<3>(ones, width, sums);
        case 4: return AddRows<4>(ones, width, sums);
        case 5: return AddRows<5>(ones, width, sums);
        case 6: return AddRows<6>(ones, width, sums);
        case 7: return AddRows<7>(ones, width, sums);
        case 8: return AddRows<8>(ones, width, sums);
        default: break;
        }
    }
    bool started = false;
    for (int j = 0; j < taps && first + j < rows; ++j) {
        const unsigned w = weight[j];
        if (w == 0)
            continue;
        const uint8_t* row = src + size_t(first + j) * srcStride;
        if (!started) {
            for (int x = 0; x < width; ++x)
                sums[x] = uint16_t(w * row[x]);
            started = true;
        } else {
            for (int x = 0; x < width; ++x)
                sums[x] = uint16_t(sums[x] + w * row[x]);
        }
    }
    if (!started)
        for (int x = 0; x < width; ++x)
            sums[x] = 0;
}

// The counters of a row's columns weighted into each element made, divided by the weights'
// total with rounding: (sum + total / 2) / total as a multiply and a shift, exact for every sum
// the weights can make. TAPS 0: the axis's own count.
template <int TAPS>
KEL_INLINE void WeightedColumns(const uint16_t* sums, const kelmedia::AreaAxis& x, uint32_t half, uint64_t m, int shift, uint8_t* out)
{
    const int taps = TAPS > 0 ? TAPS : x.taps;
    const int* first = x.first.data();
    const uint16_t* weight = x.weight.data();
    for (int o = 0; o < x.to; ++o) {
        const uint16_t* s = sums + first[o];
        const uint16_t* w = weight + size_t(o) * taps;
        uint32_t acc = half;
        for (int j = 0; j < taps; ++j)
            acc += uint32_t(w[j]) * s[j];
        out[o] = uint8_t((acc * m) >> shift);
    }
}

// A whole-number ratio: each element made the sum of its K counters, divided.
template <int K>
KEL_INLINE void BlockColumns(const uint16_t* sums, int k, int to, uint32_t half, uint64_t m, int shift, uint8_t* out)
{
    const int n = K > 0 ? K : k;
    for (int o = 0; o < to; ++o) {
        uint32_t acc = half;
        for (int j = 0; j < n; ++j)
            acc += sums[o * n + j];
        out[o] = uint8_t((acc * m) >> shift);
    }
}

// The sums of the blocks of K counters.
template <int K>
KEL_INLINE void BlockSums(const uint16_t* sums, int k, int blocks, uint32_t* out)
{
    const int n = K > 0 ? K : k;
    for (int b = 0; b < blocks; ++b) {
        uint32_t acc = 0;
        for (int j = 0; j < n; ++j)
            acc += sums[b * n + j];
        out[b] = acc;
    }
}

// The blocks' sums weighted by their parts into each element made, divided.
template <int TAPS>
KEL_INLINE void BlockParts(const uint32_t* blockSums, const kelmedia::AreaAxis& x, uint32_t half, uint64_t m, int shift, uint8_t* out)
{
    const int taps = TAPS > 0 ? TAPS : x.blockTaps;
    const int* first = x.blockFirst.data();
    const uint16_t* weight = x.blockWeight.data();
    for (int o = 0; o < x.to; ++o) {
        const uint32_t* s = blockSums + first[o];
        const uint16_t* w = weight + size_t(o) * taps;
        uint32_t acc = half;
        for (int j = 0; j < taps; ++j)
            acc += w[j] * s[j];
        out[o] = uint8_t((acc * m) >> shift);
    }
}

// The columns of a row into the elements made: by the blocks' sums where the weights are exact
// (the sums of whole numbers of counters run in the processor's vectors), else by each
// counter's weight. blockSums: x.blocks + x.blockTaps counters.
KEL_VECTOR_CLONES void WeightedColumnsAny(const uint16_t* sums, uint32_t* blockSums, const kelmedia::AreaAxis& x, uint32_t half,
                                          uint64_t m, int shift, uint32_t most, uint8_t* out)
{
    if (!x.byBlocks) {
        switch (x.taps) {
        case 2: return WeightedColumns<2>(sums, x, half, m, shift, out);
        case 3: return WeightedColumns<3>(sums, x, half, m, shift, out);
        case 4: return WeightedColumns<4>(sums, x, half, m, shift, out);
        default: return WeightedColumns<0>(sums, x, half, m, shift, out);
        }
    }
    if (x.blocks == x.to) {
#if defined(__x86_64__) && defined(__GNUC__)
        // most: the largest counter.
        if (g_avx2 && (x.block == 3 || x.block == 6) && most < 32768 && (uint64_t(most) * x.block + half) * m < (uint64_t(1) << 32)) {
            const int done = x.block == 3 ? BlockColumns3Avx2<3>(sums, x.to, half, uint32_t(m), shift, out)
                                          : BlockColumns3Avx2<6>(sums, x.to, half, uint32_t(m), shift, out);
            if (done == x.to)
                return;
            sums += size_t(done) * x.block;
            out += done;
            if (x.block == 3)
                return BlockColumns<3>(sums, 3, x.to - done, half, m, shift, out);
            return BlockColumns<6>(sums, 6, x.to - done, half, m, shift, out);
        }
#endif
        switch (x.block) {
        case 1: return BlockColumns<1>(sums, 1, x.to, half, m, shift, out);
        case 2: return BlockColumns<2>(sums, 2, x.to, half, m, shift, out);
        case 3: return BlockColumns<3>(sums, 3, x.to, half, m, shift, out);
        case 4: return BlockColumns<4>(sums, 4, x.to, half, m, shift, out);
        case 5: return BlockColumns<5>(sums, 5, x.to, half, m, shift, out);
        case 6: return BlockColumns<6>(sums, 6, x.to, half, m, shift, out);
        case 7: return BlockColumns<7>(sums, 7, x.to, half, m, shift, out);
        case 8: return BlockColumns<8>(sums, 8, x.to, half, m, shift, out);
        default: return BlockColumns<0>(sums, x.block, x.to, half, m, shift, out);
        }
    }
    switch (x.block) {
    case 1: BlockSums<1>(sums, 1, x.blocks, blockSums); break;
    case 2: BlockSums<2>(sums, 2, x.blocks, blockSums); break;
    case 3: BlockSums<3>(sums, 3, x.blocks, blockSums); break;
    case 4: BlockSums<4>(sums, 4, x.blocks, blockSums); break;
    case 5: BlockSums<5>(sums, 5, x.blocks, blockSums); break;
    case 6: BlockSums<6>(sums, 6, x.blocks, blockSums); break;
    case 7: BlockSums<7>(sums, 7, x.blocks, blockSums); break;
    case 8: BlockSums<8>(sums, 8, x.blocks, blockSums); break;
    default: BlockSums<0>(sums, x.block, x.blocks, blockSums); break;
    }
    for (int b = x.blocks; b < x.blocks + x.blockTaps; ++b)
        blockSums[b] = 0;
    if (x.blockTaps == 2)
        return BlockParts<2>(blockSums, x, half, m, shift, out);
    if (x.blockTaps == 3)
        return BlockParts<3>(blockSums, x, half, m, shift, out);
    BlockParts<0>(blockSums, x, half, m, shift, out);
}

// An area average from `from` elements to `to` first sums blocks of the largest whole number of
// elements that divides `from` and leaves no fewer than `to` blocks: the rest of the footprint
// is then a fraction of a block at its ends. Fine detail (a line one element wide, light and
// dark in turn) is then the block's average everywhere, where the footprint's own ends would
// take a part of a line here and there and show a beat.
int AreaBlock(int from, int to)
{
    int k = std::max(1, from / std::max(1, to));
    while (k > 1 && from % k != 0)
        --k;
    return k;
}

// The elements made whose footprint ends within the first `have` of `from` (`to` made).
int AreaReady(int from, int to, int have)
{
    if (have >= from)
        return to;
    const int k = AreaBlock(from, to);
    return int(std::min<int64_t>(to, int64_t(have / k) * to / (from / k)));
}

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

void kelmedia::AreaAxis::Plan(int fromSize, int toSize, int most)
{
    if (fromSize == from && toSize == to && most == m_most && int(first.size()) == to)
        return;
    from = fromSize;
    to = toSize;
    m_most = most;
    first.assign(size_t(std::max(to, 0)), 0);
    weight.clear();
    taps = 0;
    total = 0;
    block = 1;
    blocks = blockTaps = 0;
    byBlocks = false;
    blockFirst.clear();
    blockWeight.clear();
    if (from <= 0 || to <= 0 || to > from)
        return;
    // Blocks of k first, then each element made the average of its footprint in the blocks; in
    // parts of 1 / (to / g) of a block, each element made spans sr of them and each block dr.
    const int k = AreaBlock(from, to), mid = from / k;
    const int64_t g = std::gcd(mid, to), sr = mid / g, dr = to / g;
    for (int o = 0; o < to; ++o) {
        const int64_t a = o * sr, b = a + sr;
        taps = std::max(taps, int((b - 1) / dr - a / dr + 1) * k);
    }
    weight.assign(size_t(to) * taps, 0);
    block = k;
    blocks = mid;
    blockTaps = taps / k;
    blockFirst.assign(size_t(to), 0);
    blockWeight.assign(size_t(to) * blockTaps, 0);
    // Each source element weighs its block's part (of sr * k in all); where that is more than
    // the counters hold, the parts are rounded to parts of `most` as they add up, so that they
    // still make `most` whole.
    const int64_t whole = sr * k;
    const bool exact = whole <= most;
    total = exact ? int(whole) : most;
    byBlocks = exact;
    for (int o = 0; o < to; ++o) {
        const int64_t a = o * sr, b = a + sr;
        const int64_t j0 = a / dr, j1 = (b - 1) / dr;
        first[o] = int(j0 * k);
        blockFirst[o] = int(j0);
        int64_t sum = 0, given = 0;
        uint16_t* w = weight.data() + size_t(o) * taps;
        for (int64_t j = j0; j <= j1; ++j) {
            const int64_t part = std::min(b, (j + 1) * dr) - std::max(a, j * dr);
            blockWeight[size_t(o) * blockTaps + size_t(j - j0)] = uint16_t(exact ? part : 0);
            for (int i = 0; i < k; ++i) {
                sum += part;
                const int64_t upTo = exact ? sum : (sum * most + whole / 2) / whole;
                *w++ = uint16_t(upTo - given);
                given = upTo;
            }
        }
    }
}

int kelmedia::AreaAxis::Ready(int have) const
{
    return AreaReady(from, to, have);
}

void kelmedia::AverageArea(const AreaAxis& x, const AreaAxis& y, const uint8_t* src, int srcStride, int first, int n, uint8_t* dst,
                           int dstStride, uint16_t* sums)
{
    if (x.to <= 0 || y.to <= 0 || x.taps <= 0 || y.taps <= 0)
        return;
    // (sum + total / 2) * m >> shift is the rounded quotient for every sum up to 255 x total:
    // m the total's reciprocal in `shift` bits, rounded up, the error it leaves below one.
    const uint32_t total = uint32_t(x.total) * uint32_t(y.total);
    int bits = 0;
    while ((1u << bits) < total)
        ++bits;
    const int shift = 9 + 2 * bits;
    const uint64_t m = ((uint64_t(1) << shift) + total - 1) / total;
    // The blocks' 32-bit sums after the counters of the columns, on a 4-byte boundary.
    uint32_t* blockSums =
        reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(sums + x.from + x.taps) + 3) & ~uintptr_t(3));
    for (int r = first; r < first + n && r < y.to; ++r) {
        WeightedRows(src, srcStride, y.first[r], y.weight.data() + size_t(r) * y.taps, y.taps, y.from, x.from, sums);
        WeightedColumnsAny(sums, blockSums, x, total / 2, m, shift, 255u * uint32_t(y.total), dst + size_t(r) * dstStride);
    }
}

bool kelmedia::PlanAverages(int w, int h, const QSize& cell, AverageLayout* l)
{
    const int ow = cell.width(), oh = cell.height();
    if (ow <= 0 || oh <= 0 || w < 2 * ow || h < 2 * oh)
        return false;
    // Square blocks where one size of them gives the cell; the area average otherwise.
    int k = 8;
    while (k >= 2 && !(w == k * ow && h == k * oh && w % (2 * k) == 0))
        k /= 2;
    auto aligned = [](int v) { return (v + 63) & ~63; };
    l->w = w;
    l->h = h;
    l->k = k >= 2 ? k : 0;
    l->rw = ow;
    l->rh = oh;
    l->cw = ow;
    l->yStride = aligned(l->rw);
    l->cStride = aligned(l->cw);
    return true;
}

int kelmedia::AverageLayout::RowsReady(int rows) const
{
    if (k > 0)
        return std::min(rows, h) / k;
    // The chroma of a band's rows comes with them, a row of it for two of the luma's.
    const int ch = (h + 1) / 2;
    return std::min(AreaReady(h, rh, rows), AreaReady(ch, rh, rows >= h ? ch : rows / 2));
}

void kelmedia::AverageRows(const AverageLayout& l, const uint8_t* const src[3], const int srcStride[3], int first, int n,
                           uint8_t* const planes[3], AverageScratch* scratch)
{
    if (n <= 0)
        return;
    if (l.k > 0) {
        if (scratch->sums.size() < size_t(l.w))
            scratch->sums.resize(size_t(l.w));
        uint16_t* sums = scratch->sums.data();
        AverageSquare(l.k, src[0] + size_t(first) * l.k * srcStride[0], srcStride[0], planes[0] + size_t(first) * l.yStride,
                      l.yStride, l.rw, n, sums);
        for (int c = 1; c <= 2; ++c)
            AverageSquare(l.k / 2, src[c] + size_t(first) * (l.k / 2) * srcStride[c], srcStride[c],
                          planes[c] + size_t(first) * l.cStride, l.cStride, l.cw, n, sums);
        return;
    }
    scratch->lumaX.Plan(l.w, l.rw, AreaAxis::kColumns);
    scratch->lumaY.Plan(l.h, l.rh, AreaAxis::kRows);
    scratch->chromaX.Plan((l.w + 1) / 2, l.cw, AreaAxis::kColumns);
    scratch->chromaY.Plan((l.h + 1) / 2, l.rh, AreaAxis::kRows);
    const size_t counters = std::max(scratch->lumaX.Counters(), scratch->chromaX.Counters());
    if (scratch->sums.size() < counters)
        scratch->sums.resize(counters);
    AverageArea(scratch->lumaX, scratch->lumaY, src[0], srcStride[0], first, n, planes[0], l.yStride, scratch->sums.data());
    for (int c = 1; c <= 2; ++c)
        AverageArea(scratch->chromaX, scratch->chromaY, src[c], srcStride[c], first, n, planes[c], l.cStride, scratch->sums.data());
}
