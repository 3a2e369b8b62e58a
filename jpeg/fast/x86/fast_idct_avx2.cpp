// InverseDct with AVX2 for targets with 16 vector registers (x86-64): the
// same arithmetic on eight 32-bit lanes at once (fast_idct_avx2_steps.h).
// The column pass runs on the eight rows as eight vectors, one lane per
// column; a transpose turns the workspace around so that the row pass runs
// with one lane per row; a byte shuffle turns the samples back.
#include "fast_idct_avx2_steps.h"
#include "fast_kernels_x86.h"

namespace {

// The butterfly's outputs from its halves: v[k] = y_k.
SPLASH_AVX2 inline void Outputs(const __m256i (&e)[4], const __m256i (&o)[4], __m256i (&v)[8]) {
  v[0] = _mm256_add_epi32(e[0], o[0]);
  v[7] = _mm256_sub_epi32(e[0], o[0]);
  v[1] = _mm256_add_epi32(e[1], o[1]);
  v[6] = _mm256_sub_epi32(e[1], o[1]);
  v[2] = _mm256_add_epi32(e[2], o[2]);
  v[5] = _mm256_sub_epi32(e[2], o[2]);
  v[4] = _mm256_add_epi32(e[3], o[3]);
  v[3] = _mm256_sub_epi32(e[3], o[3]);
}

// v[i] lane j becomes v[j] lane i.
SPLASH_AVX2 inline void Transpose(__m256i (&v)[8]) {
  const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]);
  const __m256i t1 = _mm256_unpackhi_epi32(v[0], v[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]);
  const __m256i t3 = _mm256_unpackhi_epi32(v[2], v[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(v[4], v[5]);
  const __m256i t5 = _mm256_unpackhi_epi32(v[4], v[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(v[6], v[7]);
  const __m256i t7 = _mm256_unpackhi_epi32(v[6], v[7]);
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);
  const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);
  const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);
  const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);
  const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);
  v[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  v[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  v[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  v[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  v[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  v[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  v[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  v[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// Descales and clamps the row pass's outputs (v[k] lane i is sample (i, k))
// and stores the 64 samples row by row.
SPLASH_AVX2 inline void StoreSamples(const __m256i (&v)[8], uint8_t* samples) {
  // Packs clamp to 0..255: bytes of columns 0-3 (and 4-7), in each 128-bit
  // half rows 0-3 (rows 4-7), column-major.
  const __m256i low = _mm256_packus_epi16(Descaled(v[0], v[1]), Descaled(v[2], v[3]));
  const __m256i high = _mm256_packus_epi16(Descaled(v[4], v[5]), Descaled(v[6], v[7]));
  // Byte 4k + i -> byte 4i + k: lane i holds row i of the half.
  const __m256i inOrder = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  StoreRowHalves(low, high, inOrder, samples);
}

}  // namespace

SPLASH_AVX2 void InverseDctAvx2(int16_t* coefficients, const int32_t* quant, uint8_t* samples) {
  __m256i v[8];
  for (int i = 0; i < 8; ++i) v[i] = DequantisedRow(coefficients, quant, i);
  ClearRows(coefficients, 4);
  __m256i e[4];
  __m256i o[4];
  EvenHalf(v[0], v[2], v[4], v[6], e);
  OddHalf(v[1], v[3], v[5], v[7], o);
  Outputs(e, o, v);
  for (__m256i& row : v) row = WorkspaceValues(row);

  // Row pass, one lane per row.
  Transpose(v);
  EvenHalf(LevelShifted(v[0]), v[2], v[4], v[6], e);
  OddHalf(v[1], v[3], v[5], v[7], o);
  Outputs(e, o, v);
  StoreSamples(v, samples);
}

SPLASH_AVX2 void InverseDctCornerAvx2(int16_t* coefficients, const int32_t* quant, uint8_t* samples) {
  // Only rows 0-3 and columns 0-3 hold coefficients: the column pass needs
  // four row vectors, and its lanes 4-7 come out zero.
  __m256i v[8];
  for (int i = 0; i < 4; ++i) v[i] = DequantisedRow(coefficients, quant, i);
  ClearRows(coefficients, 2);
  __m256i e[4];
  __m256i o[4];
  CornerEvenHalf(v[0], v[2], e);
  CornerOddHalf(v[1], v[3], o);
  Outputs(e, o, v);

  // Workspace columns 4-7 are zero. Row i's columns 0-3 and row i + 4's go
  // into one vector; a 4x4 transpose in each half then gives column k of
  // rows 0-3 and of rows 4-7: one lane per row, as for the full transform.
  __m256i w[4];
  for (int i = 0; i < 4; ++i) w[i] = WorkspaceValues(_mm256_permute2x128_si256(v[i], v[i + 4], 0x20));
  const __m256i a = _mm256_unpacklo_epi32(w[0], w[1]);
  const __m256i b = _mm256_unpackhi_epi32(w[0], w[1]);
  const __m256i c = _mm256_unpacklo_epi32(w[2], w[3]);
  const __m256i d = _mm256_unpackhi_epi32(w[2], w[3]);
  v[0] = _mm256_unpacklo_epi64(a, c);
  v[1] = _mm256_unpackhi_epi64(a, c);
  v[2] = _mm256_unpacklo_epi64(b, d);
  v[3] = _mm256_unpackhi_epi64(b, d);
  CornerEvenHalf(LevelShifted(v[0]), v[2], e);
  CornerOddHalf(v[1], v[3], o);
  Outputs(e, o, v);
  StoreSamples(v, samples);
}
