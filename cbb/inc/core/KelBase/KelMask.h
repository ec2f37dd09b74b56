#pragma once

// Bit masks with one bit per channel (channel n = index n - 1). A mask starts with every bit clear.
typedef struct KelMask KEL_MASK;

// Null for a count below 1.
KEL_MASK* KelMASK_Alloc(int bits);
void KelMASK_Free(KEL_MASK* mask);
// index -1 sets or clears every bit; 0 when done, -1 for a null mask or an index out of range.
int KelMASK_Set(KEL_MASK* mask, int index, int value);
// 1 when the bit is set, 0 when clear, -1 for a null mask or an index out of range.
int KelMASK_Get(const KEL_MASK* mask, int index);
int KelMASK_Count(const KEL_MASK* mask); // number of bits, 0 for null
int KelMASK_CountSet(const KEL_MASK* mask);
