// InverseDct with AVX2: the same arithmetic on eight 32-bit lanes at once.
// The column pass runs on the eight rows as eight vectors, one lane per
// column; a transpose turns the workspace around so that the row pass runs
// with one lane per row; a byte shuffle turns the samples back.
//
// Every operation is the one InverseDct makes, lane by lane: 32-bit
// products that keep their low 32 bits (vpmulld), arithmetic shifts, sums
// that wrap, the workspace's low 16 bits sign-extended, and the clamp by
// saturating packs (to 16 bits, then to 0..255: the same as clamping the
// 32-bit value to 0..255; the descale in between, on 16 bits, keeps that
// true, see Descaled), with the level shift added once where it reaches every
// output (see AddLevelShift). The shortcuts of InverseDct give what the full
// butterfly gives, so computing every butterfly gives the same samples.
#include "fast_idct_lanes.h"
#include "fast_kernels_x86.h"
#include "idct_arithmetic.h"

#include <immintrin.h>

#define SPLASH_AVX2 __attribute__((target("avx2")))

namespace {

// A constant in every lane, from memory (see fast_idct_lanes.h).
template <int32_t K>
SPLASH_AVX2 inline __m256i LanesOf() {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(IdctLanes<K>::v));
}

template <int32_t K>
SPLASH_AVX2 inline __m256i Multiply(__m256i x) {
  return _mm256_srai_epi32(_mm256_mullo_epi32(x, LanesOf<K>()), FIX_BITS);
}

// The butterfly's last steps, from the even part's sums and the odd part's
// products to the eight outputs.
SPLASH_AVX2 inline void Outputs(__m256i e0, __m256i e1, __m256i e2, __m256i e3, __m256i o7, __m256i p10,
                                __m256i p11, __m256i p12, __m256i (&v)[8]) {
  const __m256i o6 = _mm256_sub_epi32(p12, o7);
  const __m256i o5 = _mm256_sub_epi32(p11, o6);
  const __m256i o4 = _mm256_add_epi32(p10, o5);

  v[0] = _mm256_add_epi32(e0, o7);
  v[7] = _mm256_sub_epi32(e0, o7);
  v[1] = _mm256_add_epi32(e1, o6);
  v[6] = _mm256_sub_epi32(e1, o6);
  v[2] = _mm256_add_epi32(e2, o5);
  v[5] = _mm256_sub_epi32(e2, o5);
  v[4] = _mm256_add_epi32(e3, o4);
  v[3] = _mm256_sub_epi32(e3, o4);
}

SPLASH_AVX2 inline void Butterfly(__m256i (&v)[8]) {
  const __m256i t10 = _mm256_add_epi32(v[0], v[4]);
  const __m256i t11 = _mm256_sub_epi32(v[0], v[4]);
  const __m256i t13 = _mm256_add_epi32(v[2], v[6]);
  const __m256i t12 = _mm256_sub_epi32(Multiply<FIX_1_414213562>(_mm256_sub_epi32(v[2], v[6])), t13);
  const __m256i e0 = _mm256_add_epi32(t10, t13);
  const __m256i e3 = _mm256_sub_epi32(t10, t13);
  const __m256i e1 = _mm256_add_epi32(t11, t12);
  const __m256i e2 = _mm256_sub_epi32(t11, t12);

  const __m256i z13 = _mm256_add_epi32(v[5], v[3]);
  const __m256i z10 = _mm256_sub_epi32(v[5], v[3]);
  const __m256i z11 = _mm256_add_epi32(v[1], v[7]);
  const __m256i z12 = _mm256_sub_epi32(v[1], v[7]);
  const __m256i o7 = _mm256_add_epi32(z11, z13);
  const __m256i p11 = Multiply<FIX_1_414213562>(_mm256_sub_epi32(z11, z13));
  const __m256i z5 = Multiply<FIX_1_847759065>(_mm256_add_epi32(z10, z12));
  const __m256i p10 = _mm256_sub_epi32(Multiply<FIX_1_082392200>(z12), z5);
  const __m256i p12 = _mm256_add_epi32(Multiply<FIX_MINUS_2_613125930>(z10), z5);
  Outputs(e0, e1, e2, e3, o7, p10, p11, p12, v);
}

// The butterfly when x4 to x7 are zero: the same sums with the zero terms
// left out (adding or subtracting 0 changes no wrapping sum), so the same
// outputs.
SPLASH_AVX2 inline void HalfButterfly(__m256i (&v)[8]) {
  const __m256i x0 = v[0];
  const __m256i x1 = v[1];
  const __m256i x2 = v[2];
  const __m256i x3 = v[3];
  const __m256i t12 = _mm256_sub_epi32(Multiply<FIX_1_414213562>(x2), x2);
  const __m256i e0 = _mm256_add_epi32(x0, x2);
  const __m256i e3 = _mm256_sub_epi32(x0, x2);
  const __m256i e1 = _mm256_add_epi32(x0, t12);
  const __m256i e2 = _mm256_sub_epi32(x0, t12);

  // z13 = x3, z10 = -x3, z11 = z12 = x1; z10 times the negative multiplier
  // is x3 times its magnitude, to the bit (both wrap modulo 2^32).
  const __m256i o7 = _mm256_add_epi32(x1, x3);
  const __m256i difference = _mm256_sub_epi32(x1, x3);
  const __m256i p11 = Multiply<FIX_1_414213562>(difference);
  const __m256i z5 = Multiply<FIX_1_847759065>(difference);
  const __m256i p10 = _mm256_sub_epi32(Multiply<FIX_1_082392200>(x1), z5);
  const __m256i p12 = _mm256_add_epi32(Multiply<-FIX_MINUS_2_613125930>(x3), z5);
  Outputs(e0, e1, e2, e3, o7, p10, p11, p12, v);
}

// The workspace keeps the low 16 bits, read back signed: a multiply-add of
// the two 16-bit halves by 1 and 0 sign-extends the low half in one
// instruction instead of two shifts.
SPLASH_AVX2 inline __m256i WorkspaceValues(__m256i v) { return _mm256_madd_epi16(v, LanesOf<LOW_HALF_PAIR>()); }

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

// The level shift, added to the row pass's input 0 instead of to every
// output: that input only ever enters the butterfly's sums, so each output
// comes out raised by 4096, as (v >> 5) + 128 is (v + 4096) >> 5. The row
// pass's inputs are 16-bit workspace values, so its outputs lie far inside
// 32 bits, raised or not.
SPLASH_AVX2 inline void AddLevelShift(__m256i (&v)[8]) { v[0] = _mm256_add_epi32(v[0], LanesOf<LEVEL_SHIFT>()); }

// Two vectors of the row pass's level-shifted outputs descaled, in 16 bits.
// Saturated to 16 bits first, a value keeps its sample wherever that is
// 0..255, and one beyond either end stays beyond it: so the pack's clamp
// gives the same samples with half the shifts.
SPLASH_AVX2 inline __m256i Descaled(__m256i a, __m256i b) {
  return _mm256_srai_epi16(_mm256_packs_epi32(a, b), DESCALE_SHIFT);
}

// Descales and clamps the row pass's level-shifted outputs (v[k] lane i is
// sample (i, k)) and stores the 64 samples row by row.
SPLASH_AVX2 inline void StoreSamples(__m256i (&v)[8], uint8_t* samples) {
  // Packs clamp to 0..255: bytes of columns 0-3 (and 4-7), in each 128-bit
  // half rows 0-3 (rows 4-7), column-major.
  const __m256i low = _mm256_packus_epi16(Descaled(v[0], v[1]), Descaled(v[2], v[3]));
  const __m256i high = _mm256_packus_epi16(Descaled(v[4], v[5]), Descaled(v[6], v[7]));
  // Byte 4k + i -> byte 4i + k: each dword becomes four columns of one row.
  const __m256i transpose4 = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m256i left = _mm256_shuffle_epi8(low, transpose4);    // columns 0-3 of rows 0-3 | 4-7
  const __m256i right = _mm256_shuffle_epi8(high, transpose4);  // columns 4-7
  const __m256i rows01 = _mm256_unpacklo_epi32(left, right);    // rows 0, 1 | rows 4, 5
  const __m256i rows23 = _mm256_unpackhi_epi32(left, right);    // rows 2, 3 | rows 6, 7
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples), _mm256_permute2x128_si256(rows01, rows23, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + 32), _mm256_permute2x128_si256(rows01, rows23, 0x31));
}

// The column pass's inputs: coefficient row i times table row i, for the
// first `Rows` rows (the only ones that may be non-zero), which then go back
// to zero, so the caller's workspace is all zero again.
template <int Rows>
SPLASH_AVX2 inline void DequantiseRows(int16_t* coefficients, const int32_t* quant, __m256i (&v)[8]) {
  for (int i = 0; i < Rows; ++i) {
    const __m256i c =
        _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + i * 8)));
    v[i] = _mm256_mullo_epi32(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quant + i * 8)));
  }
  const __m256i zero = _mm256_setzero_si256();
  for (int i = 0; i < Rows / 2; ++i) _mm256_storeu_si256(reinterpret_cast<__m256i*>(coefficients + i * 16), zero);
}

}  // namespace

SPLASH_AVX2 void InverseDctAvx2(int16_t* coefficients, const int32_t* quant, uint8_t* samples) {
  __m256i v[8];
  DequantiseRows<8>(coefficients, quant, v);
  Butterfly(v);
  for (__m256i& row : v) row = WorkspaceValues(row);

  // Row pass, one lane per row.
  Transpose(v);
  AddLevelShift(v);
  Butterfly(v);
  StoreSamples(v, samples);
}

SPLASH_AVX2 void InverseDctCornerAvx2(int16_t* coefficients, const int32_t* quant, uint8_t* samples) {
  // Only rows 0-3 and columns 0-3 hold coefficients: the column pass needs
  // four row vectors, and its lanes 4-7 come out zero.
  __m256i v[8];
  DequantiseRows<4>(coefficients, quant, v);
  HalfButterfly(v);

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
  AddLevelShift(v);
  HalfButterfly(v);
  StoreSamples(v, samples);
}
