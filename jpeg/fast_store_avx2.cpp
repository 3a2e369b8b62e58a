// The colour stores with AVX2: sixteen pixels at a time, otherwise exactly
// the SSE2 store of fast_store.cpp (the same 16-bit arithmetic, the same
// clamp by a saturating pack). First the 16-pixel-wide MCU of the 2x1 and
// 2x2 luminance layouts, two rows at a time.
#include "colour_arithmetic.h"
#include "fast_decoder.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#define SPLASH_AVX2 __attribute__((target("avx2")))

namespace {

// The picture is written once, far from the cache: while one wide MCU is
// stored, the lines of the MCU two places on are fetched for writing, so that
// their reads do not stall the stores (measured: about 5 % of a 1920x1080
// 4:2:0 decode; the narrower stores showed no gain). A prefetch never faults,
// so one past the picture's end is harmless.
constexpr uint32_t PREFETCH_AHEAD = 32;

inline void PrefetchRowsAhead(const uint32_t* topLeft, uint32_t rows, uint32_t stride) {
  for (uint32_t y = 0; y < rows; ++y) __builtin_prefetch(topLeft + PREFETCH_AHEAD + y * stride, 1, 3);
}

// A row of the wide MCU is held with its pixels in the order 0-3, 8-11 in
// the low half and 4-7, 12-15 in the high half. Then the byte interleaves,
// which work within each half, leave pixels 0-7 in one register and 8-15 in
// another, ready to store, with no lane crossing after the arithmetic.

// Chroma terms of YCbCrToRgb for one row of sixteen pixels, in that order.
struct WideTerms {
  __m256i red;    // (cr - 128) * 45 >> 5
  __m256i green;  // ((cb - 128) * 11 >> 5) + ((cr - 128) * 23 >> 5)
  __m256i blue;   // (cb - 128) * 57 >> 5
};

// Eight chroma samples, each serving two pixels side by side, as sixteen
// 16-bit values (c - 128) * 256 in the row order above: the row is
// broadcast to both halves, each sample shuffled into the high byte of its
// words (a zero low byte), and flipping the top bit subtracts 128 * 256.
SPLASH_AVX2 inline __m256i WideChroma(const uint8_t* samples) {
  const __m256i highBytes = _mm256_setr_epi8(-128, 0, -128, 0, -128, 1, -128, 1, -128, 4, -128, 4, -128, 5, -128, 5,  //
                                             -128, 2, -128, 2, -128, 3, -128, 3, -128, 6, -128, 6, -128, 7, -128, 7);
  const __m256i row = _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)));
  return _mm256_xor_si256(_mm256_shuffle_epi8(row, highBytes), _mm256_set1_epi16(static_cast<int16_t>(0x8000)));
}

// (c - 128) * k >> 5 from (c - 128) * 256: the high half of the product with
// k * 8 is (c - 128) * k * 2048 >> 16, the same value rounded the same way
// (toward minus infinity), and the product cannot overflow 32 bits.
constexpr int32_t TERM_SCALE_SHIFT = 16 - 8 - COLOUR_FRACTION_BITS;
static_assert(TERM_SCALE_SHIFT >= 0 && (BLUE_FROM_CB << TERM_SCALE_SHIFT) < 32768);

SPLASH_AVX2 inline __m256i Term(__m256i scaledChroma, int32_t factor) {
  return _mm256_mulhi_epi16(scaledChroma, _mm256_set1_epi16(static_cast<int16_t>(factor << TERM_SCALE_SHIFT)));
}

SPLASH_AVX2 inline WideTerms WideTermsOf(const uint8_t* cb, const uint8_t* cr) {
  const __m256i blue = WideChroma(cb);
  const __m256i red = WideChroma(cr);
  WideTerms terms;
  terms.red = Term(red, RED_FROM_CR);
  terms.green = _mm256_add_epi16(Term(blue, GREEN_FROM_CB), Term(red, GREEN_FROM_CR));
  terms.blue = Term(blue, BLUE_FROM_CB);
  return terms;
}

// Two rows of sixteen pixels: each row's luminance (row order above) with
// its chroma terms, stored at `out` and, unless the picture ends after row
// A, at `out + stride`.
SPLASH_AVX2 inline void StoreWideRowPair(__m256i lumaA, const WideTerms& a, __m256i lumaB, const WideTerms& b,
                                         bool withRowB, uint32_t* out, uint32_t stride) {
  // Each pack holds row A's bytes then row B's in each half.
  const __m256i red8 = _mm256_packus_epi16(_mm256_add_epi16(lumaA, a.red), _mm256_add_epi16(lumaB, b.red));
  const __m256i green8 = _mm256_packus_epi16(_mm256_sub_epi16(lumaA, a.green), _mm256_sub_epi16(lumaB, b.green));
  const __m256i blue8 = _mm256_packus_epi16(_mm256_add_epi16(lumaA, a.blue), _mm256_add_epi16(lumaB, b.blue));
  const __m256i alpha = _mm256_set1_epi8(-1);
  const __m256i blueGreenA = _mm256_unpacklo_epi8(blue8, green8);
  const __m256i redAlphaA = _mm256_unpacklo_epi8(red8, alpha);
  const __m256i blueGreenB = _mm256_unpackhi_epi8(blue8, green8);
  const __m256i redAlphaB = _mm256_unpackhi_epi8(red8, alpha);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_unpacklo_epi16(blueGreenA, redAlphaA));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_unpackhi_epi16(blueGreenA, redAlphaA));
  if (!withRowB) return;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + stride), _mm256_unpacklo_epi16(blueGreenB, redAlphaB));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + stride + 8), _mm256_unpackhi_epi16(blueGreenB, redAlphaB));
}

}  // namespace

SPLASH_AVX2 void StoreWideColourMcuAvx2(const SampleBytes* luma, const SampleBytes& cb, const SampleBytes& cr,
                                        bool twoRowsPerChromaRow, uint32_t rows, uint32_t* topLeft,
                                        uint32_t stride) {
  PrefetchRowsAhead(topLeft, rows, stride);
  for (uint32_t y = 0; y < rows; y += 2) {
    // Rows y and y + 1 lie next to each other in the left and the right
    // block; dword interleaves put each row's pixels in the row order.
    const SampleBytes* blocks = luma + (y >> 3) * 2;
    const __m128i left = _mm_load_si128(reinterpret_cast<const __m128i*>(blocks[0].v + (y & 7) * 8));
    const __m128i right = _mm_load_si128(reinterpret_cast<const __m128i*>(blocks[1].v + (y & 7) * 8));
    const __m256i lumaA = _mm256_cvtepu8_epi16(_mm_unpacklo_epi32(left, right));
    const __m256i lumaB = _mm256_cvtepu8_epi16(_mm_unpackhi_epi32(left, right));
    uint32_t* out = topLeft + y * stride;
    if (twoRowsPerChromaRow) {
      const WideTerms terms = WideTermsOf(cb.v + y * 4, cr.v + y * 4);
      StoreWideRowPair(lumaA, terms, lumaB, terms, y + 1 < rows, out, stride);
    } else {
      const WideTerms termsA = WideTermsOf(cb.v + y * 8, cr.v + y * 8);
      const WideTerms termsB = WideTermsOf(cb.v + y * 8 + 8, cr.v + y * 8 + 8);
      StoreWideRowPair(lumaA, termsA, lumaB, termsB, y + 1 < rows, out, stride);
    }
  }
}

namespace {

// Rows `row` and `row` + 1 of a block, 16 bits a sample.
SPLASH_AVX2 inline __m256i TwoRows(const SampleBytes& block, uint32_t row) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block.v + row * 8)));
}

}  // namespace

// The 1x1 layout's store with AVX2: two rows of eight pixels at a time (the
// two rows' samples lie next to each other in each block), the same 16-bit
// arithmetic as the SSE2 store.
SPLASH_AVX2 void StoreColourMcu1x1Avx2(const SampleBytes& luma, const SampleBytes& cb, const SampleBytes& cr,
                                       uint32_t* topLeft, uint32_t stride) {
  const __m256i bias = _mm256_set1_epi16(CHROMA_BIAS);
  const __m256i alpha = _mm256_set1_epi8(-1);
  const __m256i zero = _mm256_setzero_si256();
  for (uint32_t row = 0; row < 8; row += 2) {
    const __m256i y = TwoRows(luma, row);
    const __m256i blue = _mm256_sub_epi16(TwoRows(cb, row), bias);
    const __m256i red = _mm256_sub_epi16(TwoRows(cr, row), bias);
    const __m256i redTerm =
        _mm256_srai_epi16(_mm256_mullo_epi16(red, _mm256_set1_epi16(RED_FROM_CR)), COLOUR_FRACTION_BITS);
    const __m256i greenTerm = _mm256_add_epi16(
        _mm256_srai_epi16(_mm256_mullo_epi16(blue, _mm256_set1_epi16(GREEN_FROM_CB)), COLOUR_FRACTION_BITS),
        _mm256_srai_epi16(_mm256_mullo_epi16(red, _mm256_set1_epi16(GREEN_FROM_CR)), COLOUR_FRACTION_BITS));
    const __m256i blueTerm =
        _mm256_srai_epi16(_mm256_mullo_epi16(blue, _mm256_set1_epi16(BLUE_FROM_CB)), COLOUR_FRACTION_BITS);
    // In each half: one row's eight pixels as blue, green, red, 0xFF bytes.
    const __m256i red8 = _mm256_packus_epi16(_mm256_add_epi16(y, redTerm), zero);
    const __m256i green8 = _mm256_packus_epi16(_mm256_sub_epi16(y, greenTerm), zero);
    const __m256i blue8 = _mm256_packus_epi16(_mm256_add_epi16(y, blueTerm), zero);
    const __m256i blueGreen = _mm256_unpacklo_epi8(blue8, green8);
    const __m256i redAlpha = _mm256_unpacklo_epi8(red8, alpha);
    const __m256i first = _mm256_unpacklo_epi16(blueGreen, redAlpha);   // pixels 0-3 of both rows
    const __m256i second = _mm256_unpackhi_epi16(blueGreen, redAlpha);  // pixels 4-7
    uint32_t* out = topLeft + row * stride;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + stride), _mm256_permute2x128_si256(first, second, 0x31));
  }
}

// A grey block inside the picture with AVX2, two rows at a time: each sample
// v becomes the word 0xFF000000 + v * 0x010101.
SPLASH_AVX2 void StoreGreyBlockAvx2(const SampleBytes& block, uint32_t* topLeft, uint32_t stride) {
  const __m256i alpha = _mm256_set1_epi16(static_cast<int16_t>(0xFF00));
  const __m256i twice = _mm256_set1_epi16(0x0101);
  for (uint32_t row = 0; row < 8; row += 2) {
    const __m256i v = TwoRows(block, row);
    const __m256i low = _mm256_mullo_epi16(v, twice);   // v, v
    const __m256i high = _mm256_or_si256(v, alpha);     // v, 0xFF
    const __m256i first = _mm256_unpacklo_epi16(low, high);   // pixels 0-3 of both rows
    const __m256i second = _mm256_unpackhi_epi16(low, high);  // pixels 4-7
    uint32_t* out = topLeft + row * stride;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + stride), _mm256_permute2x128_si256(first, second, 0x31));
  }
}

#else

void StoreGreyBlockAvx2(const SampleBytes&, uint32_t*, uint32_t) {}
void StoreColourMcu1x1Avx2(const SampleBytes&, const SampleBytes&, const SampleBytes&, uint32_t*, uint32_t) {}
void StoreWideColourMcuAvx2(const SampleBytes*, const SampleBytes&, const SampleBytes&, bool, uint32_t, uint32_t*,
                            uint32_t) {}

#endif
