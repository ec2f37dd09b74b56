/*
 * A fixed-size array of flags behind a C-style handle. KelMASK_Alloc makes it with the flags
 * clear, and the caller ends it with KelMASK_Free; the calls in between check handle and index and
 * take no lock.
 */
#include <KelBase/KelMask.h>

#include <cstddef>
#include <vector>

struct KelMask
{
    std::vector<bool> bits;
};

KEL_MASK* KelMASK_Alloc(int bits)
{
    if (bits < 1)
        return nullptr;
    auto* m = new KelMask;
    m->bits.assign(size_t(bits), false);
    return m;
}

void KelMASK_Free(KEL_MASK* mask)
{
    delete mask;
}

int KelMASK_Set(KEL_MASK* mask, int index, int value)
{
    if (!mask)
        return -1;
    // Index -1 writes all flags at once, so it is tested before the range check that refuses
    // negatives.
    if (index == -1) {
        mask->bits.assign(mask->bits.size(), value != 0);
        return 0;
    }
    if (index < 0 || size_t(index) >= mask->bits.size())
        return -1;
    mask->bits[size_t(index)] = value != 0;
    return 0;
}

int KelMASK_Get(const KEL_MASK* mask, int index)
{
    if (!mask || index < 0 || size_t(index) >= mask->bits.size())
        return -1;
    return mask->bits[size_t(index)] ? 1 : 0;
}

int KelMASK_Count(const KEL_MASK* mask)
{
    return mask ? int(mask->bits.size()) : 0;
}

int KelMASK_CountSet(const KEL_MASK* mask)
{
    if (!mask)
        return 0;
    int n = 0;
    for (bool b : mask->bits)
        n += b ? 1 : 0;
    return n;
}
