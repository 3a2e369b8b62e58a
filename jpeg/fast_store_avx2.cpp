// The colour store of a 16-pixel-wide MCU (2x1 and 2x2 luminance layouts)
// with AVX2: sixteen pixels of a row at a time, otherwise exactly the SSE2
// store of fast_store.cpp (the same 16-bit arithmetic, the same clamp by a
// saturating pack).
#include "colour_arithmetic.h"
#include "fast_decoder.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#define SPLASH_AVX2 __attribute__((target("avx2")))

SPLASH_AVX2 void StoreWideColourMcuAvx2(const SampleBytes* luma, const SampleBytes& cb, const SampleBytes& cr,
                                        bool twoRowsPerChromaRow, uint32_t* topLeft, uint32_t stride) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi16(CHROMA_BIAS);
  const __m256i alpha = _mm256_set1_epi8(-1);
  const uint32_t rowsServed = twoRowsPerChromaRow ? 2 : 1;
  for (uint32_t chromaRow = 0; chromaRow < 8; ++chromaRow) {
    const __m128i blue =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb.v + chromaRow * 8)), zero), bias);
    const __m128i red =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr.v + chromaRow * 8)), zero), bias);
    // (cr - 128) * 45 >> 5, ((cb - 128) * 11 >> 5) + ((cr - 128) * 23 >> 5), (cb - 128) * 57 >> 5
    const __m128i redTerm = _mm_srai_epi16(_mm_mullo_epi16(red, _mm_set1_epi16(RED_FROM_CR)), COLOUR_FRACTION_BITS);
    const __m128i greenTerm =
        _mm_add_epi16(_mm_srai_epi16(_mm_mullo_epi16(blue, _mm_set1_epi16(GREEN_FROM_CB)), COLOUR_FRACTION_BITS),
                      _mm_srai_epi16(_mm_mullo_epi16(red, _mm_set1_epi16(GREEN_FROM_CR)), COLOUR_FRACTION_BITS));
    const __m128i blueTerm = _mm_srai_epi16(_mm_mullo_epi16(blue, _mm_set1_epi16(BLUE_FROM_CB)), COLOUR_FRACTION_BITS);
    // Each term for two pixels side by side: chroma 0-3 for pixels 0-7 in the
    // low half, chroma 4-7 for pixels 8-15 in the high half.
    const __m256i r2 = _mm256_set_m128i(_mm_unpackhi_epi16(redTerm, redTerm), _mm_unpacklo_epi16(redTerm, redTerm));
    const __m256i g2 =
        _mm256_set_m128i(_mm_unpackhi_epi16(greenTerm, greenTerm), _mm_unpacklo_epi16(greenTerm, greenTerm));
    const __m256i b2 =
        _mm256_set_m128i(_mm_unpackhi_epi16(blueTerm, blueTerm), _mm_unpacklo_epi16(blueTerm, blueTerm));
    for (uint32_t r = 0; r < rowsServed; ++r) {
      const uint32_t y = chromaRow * rowsServed + r;
      const SampleBytes* blocks = luma + (y >> 3) * 2;
      const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blocks[0].v + (y & 7) * 8));
      const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blocks[1].v + (y & 7) * 8));
      const __m256i lumaRow = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(left, right));
      const __m256i zero256 = _mm256_setzero_si256();
      const __m256i red8 = _mm256_packus_epi16(_mm256_add_epi16(lumaRow, r2), zero256);
      const __m256i green8 = _mm256_packus_epi16(_mm256_sub_epi16(lumaRow, g2), zero256);
      const __m256i blue8 = _mm256_packus_epi16(_mm256_add_epi16(lumaRow, b2), zero256);
      // In each half: pixels 0-7 (8-15) as blue, green, red, 0xFF bytes.
      const __m256i blueGreen = _mm256_unpacklo_epi8(blue8, green8);
      const __m256i redAlpha = _mm256_unpacklo_epi8(red8, alpha);
      const __m256i first = _mm256_unpacklo_epi16(blueGreen, redAlpha);   // pixels 0-3 | 8-11
      const __m256i second = _mm256_unpackhi_epi16(blueGreen, redAlpha);  // pixels 4-7 | 12-15
      uint32_t* out = topLeft + y * stride;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(first, second, 0x20));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(first, second, 0x31));
    }
  }
}

#else

void StoreWideColourMcuAvx2(const SampleBytes*, const SampleBytes&, const SampleBytes&, bool, uint32_t*, uint32_t) {}

#endif
