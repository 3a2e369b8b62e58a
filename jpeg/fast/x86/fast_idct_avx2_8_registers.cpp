// InverseDct with AVX2 for 32-bit x86, whose eight vector registers the
// 16-register shape (fast_idct_avx2.cpp) overflows: built for i686, its
// whole transform stores to and loads from the stack 35 times a block, its
// corner transform 17 times. This shape, with the same steps
// (fast_idct_avx2_steps.h), keeps about eight values live at a time and
// comes to 16 and 10: each pass runs the butterfly's even half, then its odd
// half, then its outputs a pair (k, 7 - k) at a time, each pair consumed as
// it comes - by the transpose after the column pass, by the packs after the
// row pass - so that the halves' results free their registers as they go.
// The row pass's lanes hold the rows in the order the pairs give them, and
// the final byte shuffle puts them back in order.
#include "fast_idct_avx2_steps.h"
#include "fast_kernels_x86.h"

namespace {

// Output pair k of the butterfly: outputs k and 7 - k, the lower one first
// (for k = 3 the sum is y4 and the difference y3). Taken one pair at a time,
// the pairs free the halves' results as they go.
struct OutputPair {
  __m256i lower;
  __m256i upper;
};

SPLASH_AVX2 inline OutputPair Pair(const __m256i (&e)[4], const __m256i (&o)[4], int k) {
  const __m256i sum = _mm256_add_epi32(e[k], o[k]);
  const __m256i difference = _mm256_sub_epi32(e[k], o[k]);
  return k == 3 ? OutputPair{difference, sum} : OutputPair{sum, difference};
}

// The row pass's outputs descaled, clamped and packed, pair by pair: in each
// 128-bit half of `low` byte 4k + s is output k (column k) of lane s, and of
// `high` output k + 4.
SPLASH_AVX2 inline void PackSamples(const __m256i (&e)[4], const __m256i (&o)[4], __m256i& low, __m256i& high) {
  const OutputPair p0 = Pair(e, o, 0);  // columns 0, 7
  const OutputPair p1 = Pair(e, o, 1);  // 1, 6
  const __m256i columns01 = Descaled(p0.lower, p1.lower);
  const __m256i columns67 = Descaled(p1.upper, p0.upper);
  const OutputPair p2 = Pair(e, o, 2);  // 2, 5
  const OutputPair p3 = Pair(e, o, 3);  // 3, 4
  low = _mm256_packus_epi16(columns01, Descaled(p2.lower, p3.lower));
  high = _mm256_packus_epi16(Descaled(p3.upper, p2.upper), columns67);
}

// Row pass input C (workspace column C, one lane per row) from the column
// pass's transposed groups (see InverseDctAvx2).
template <int C>
SPLASH_AVX2 inline __m256i ColumnOf(const __m256i (&u)[2][4]) {
  return _mm256_permute2x128_si256(u[0][C % 4], u[1][C % 4], C < 4 ? 0x20 : 0x31);
}

}  // namespace

SPLASH_AVX2 void InverseDctAvx2(int16_t* coefficients, const int32_t* quant, uint8_t* samples) {
  __m256i e[4];
  __m256i o[4];
  EvenHalf(DequantisedRow(coefficients, quant, 0), DequantisedRow(coefficients, quant, 2),
           DequantisedRow(coefficients, quant, 4), DequantisedRow(coefficients, quant, 6), e);
  OddHalf(DequantisedRow(coefficients, quant, 1), DequantisedRow(coefficients, quant, 3),
          DequantisedRow(coefficients, quant, 5), DequantisedRow(coefficients, quant, 7), o);
  ClearRows(coefficients, 4);

  // The column pass's output pairs, transposed in two groups as they come:
  // rows 0, 7, 1, 6 (pairs 0 and 1) and rows 2, 5, 3, 4 (pairs 2 and 3).
  // u[g][c] holds, in lanes 0-3, column c of group g's rows in that order,
  // and in lanes 4-7 column c + 4.
  __m256i u[2][4];
  for (int g = 0; g < 2; ++g) {
    __m256i low[2];
    __m256i high[2];
    for (int p = 0; p < 2; ++p) {
      const OutputPair pair = Pair(e, o, g * 2 + p);
      const __m256i lower = WorkspaceValues(pair.lower);
      const __m256i upper = WorkspaceValues(pair.upper);
      low[p] = _mm256_unpacklo_epi32(lower, upper);
      high[p] = _mm256_unpackhi_epi32(lower, upper);
    }
    u[g][0] = _mm256_unpacklo_epi64(low[0], low[1]);
    u[g][1] = _mm256_unpackhi_epi64(low[0], low[1]);
    u[g][2] = _mm256_unpacklo_epi64(high[0], high[1]);
    u[g][3] = _mm256_unpackhi_epi64(high[0], high[1]);
  }

  // Row pass, one lane per row: lanes 0-3 rows 0, 7, 1, 6, lanes 4-7 rows
  // 2, 5, 3, 4.
  EvenHalf(LevelShifted(ColumnOf<0>(u)), ColumnOf<2>(u), ColumnOf<4>(u), ColumnOf<6>(u), e);
  OddHalf(ColumnOf<1>(u), ColumnOf<3>(u), ColumnOf<5>(u), ColumnOf<7>(u), o);
  __m256i low;
  __m256i high;
  PackSamples(e, o, low, high);
  // Byte 4k + s (column k, lane s) -> byte 4d + k, row d of the half from
  // lane 0, 2, 3, 1 (rows 0, 1, 6, 7 and rows 2, 3, 4, 5).
  const __m256i gather = _mm256_setr_epi8(0, 4, 8, 12, 2, 6, 10, 14, 3, 7, 11, 15, 1, 5, 9, 13,  //
                                          0, 4, 8, 12, 2, 6, 10, 14, 3, 7, 11, 15, 1, 5, 9, 13);
  const __m256i left = _mm256_shuffle_epi8(low, gather);    // columns 0-3
  const __m256i right = _mm256_shuffle_epi8(high, gather);  // columns 4-7
  const __m256i rows0123 = _mm256_unpacklo_epi32(left, right);
  const __m256i rows6745 = _mm256_unpackhi_epi32(left, right);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples), rows0123);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + 32), _mm256_permute4x64_epi64(rows6745, 0x4E));
}

SPLASH_AVX2 void InverseDctCornerAvx2(int16_t* coefficients, const int32_t* quant, uint8_t* samples) {
  // Only rows 0-3 and columns 0-3 hold coefficients: the column pass needs
  // four row vectors, and its lanes 4-7 come out zero.
  __m256i e[4];
  __m256i o[4];
  CornerEvenHalf(DequantisedRow(coefficients, quant, 0), DequantisedRow(coefficients, quant, 2), e);
  CornerOddHalf(DequantisedRow(coefficients, quant, 1), DequantisedRow(coefficients, quant, 3), o);
  ClearRows(coefficients, 2);

  // Workspace columns 4-7 are zero. Pair k's rows go into one vector (the
  // lower row's columns 0-3, then the upper's); a 4x4 transpose in each half
  // then gives column c of rows 0-3 and of rows 7, 6, 5, 4: one lane per row.
  __m256i w[4];
  for (int k = 0; k < 4; ++k) {
    const OutputPair pair = Pair(e, o, k);
    w[k] = WorkspaceValues(_mm256_permute2x128_si256(pair.lower, pair.upper, 0x20));
  }
  const __m256i a = _mm256_unpacklo_epi32(w[0], w[1]);
  const __m256i b = _mm256_unpackhi_epi32(w[0], w[1]);
  const __m256i c = _mm256_unpacklo_epi32(w[2], w[3]);
  const __m256i d = _mm256_unpackhi_epi32(w[2], w[3]);
  CornerEvenHalf(LevelShifted(_mm256_unpacklo_epi64(a, c)), _mm256_unpacklo_epi64(b, d), e);
  CornerOddHalf(_mm256_unpackhi_epi64(a, c), _mm256_unpackhi_epi64(b, d), o);
  __m256i low;
  __m256i high;
  PackSamples(e, o, low, high);
  // Byte 4k + s (column k, lane s) -> byte 4d + k: row d from lane d in the
  // low half, row 4 + d from lane 3 - d in the high half.
  const __m256i gather = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                          3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12);
  StoreRowHalves(low, high, gather, samples);
}
