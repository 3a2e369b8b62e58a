// Storing one MCU's samples into the pixel buffer for the fast walk: the
// same words at the same places as the reference walk's PutPixel calls. An
// MCU that lies wholly inside the picture is stored row by row without
// per-pixel tests, eight pixels at a time with SSE2 (sixteen with AVX2) where
// the processor has it; an MCU on the right or bottom edge goes pixel by pixel with the
// clipping tests.
//
// The colour conversion is YCbCrToRgb's: with samples 0..255 every product
// (at most 128 x 57) and every sum fits in 16 signed bits, so SSE2's 16-bit
// multiplies and arithmetic shifts give the same values, and the
// saturating pack to bytes is the same clamp to 0..255.
#include "colour_arithmetic.h"
#include "fast_decoder.h"
#include "mcu_shape.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define SPLASH_HAVE_SSE2_KERNELS 1
#define SPLASH_SSE2 __attribute__((target("sse2")))
#else
#define SPLASH_HAVE_SSE2_KERNELS 0
#endif

namespace {

constexpr uint32_t Opaque = 0xFF000000u;

// YCbCrToRgb and the pixel word in one.
inline uint32_t ColourPixel(int32_t y, int32_t cb, int32_t cr) {
  const int32_t blue = cb - CHROMA_BIAS;
  const int32_t red = cr - CHROMA_BIAS;
  const auto r = static_cast<uint32_t>(ClampToSample(y + ((red * RED_FROM_CR) >> COLOUR_FRACTION_BITS)));
  const auto g = static_cast<uint32_t>(ClampToSample(y - ((blue * GREEN_FROM_CB) >> COLOUR_FRACTION_BITS) -
                                                     ((red * GREEN_FROM_CR) >> COLOUR_FRACTION_BITS)));
  const auto b = static_cast<uint32_t>(ClampToSample(y + ((blue * BLUE_FROM_CB) >> COLOUR_FRACTION_BITS)));
  return Opaque | r << 16 | g << 8 | b;
}

constexpr uint32_t GreyPixel(uint32_t v) { return Opaque + v * 0x010101u; }

// Luminance sample of MCU pixel (x, y): blocks left to right, top to bottom.
inline uint8_t LumaAt(const SampleBytes* luma, uint32_t x, uint32_t y) {
  return luma[(y >> 3) * 2 + (x >> 3)].v[(y & 7) * 8 + (x & 7)];
}

#if SPLASH_HAVE_SSE2_KERNELS
bool UseSse2 = ProcessorHasSse2();
const bool HaveAvx2 = ProcessorHasAvx2();
bool UseAvx2 = HaveAvx2;

// The chroma terms of YCbCrToRgb for eight chroma samples, 16 bits each.
struct ChromaTerms {
  __m128i red;    // (cr - 128) * 45 >> 5
  __m128i green;  // ((cb - 128) * 11 >> 5) + ((cr - 128) * 23 >> 5)
  __m128i blue;   // (cb - 128) * 57 >> 5
};

SPLASH_SSE2 inline ChromaTerms TermsOf(const uint8_t* cb, const uint8_t* cr) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi16(CHROMA_BIAS);
  const __m128i blue = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero), bias);
  const __m128i red = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero), bias);
  ChromaTerms terms;
  terms.red = _mm_srai_epi16(_mm_mullo_epi16(red, _mm_set1_epi16(RED_FROM_CR)), COLOUR_FRACTION_BITS);
  terms.green =
      _mm_add_epi16(_mm_srai_epi16(_mm_mullo_epi16(blue, _mm_set1_epi16(GREEN_FROM_CB)), COLOUR_FRACTION_BITS),
                    _mm_srai_epi16(_mm_mullo_epi16(red, _mm_set1_epi16(GREEN_FROM_CR)), COLOUR_FRACTION_BITS));
  terms.blue = _mm_srai_epi16(_mm_mullo_epi16(blue, _mm_set1_epi16(BLUE_FROM_CB)), COLOUR_FRACTION_BITS);
  return terms;
}

// Each of the first (or last) four chroma terms for two pixels side by side.
SPLASH_SSE2 inline ChromaTerms Doubled(const ChromaTerms& terms, bool upper) {
  if (upper) {
    return {_mm_unpackhi_epi16(terms.red, terms.red), _mm_unpackhi_epi16(terms.green, terms.green),
            _mm_unpackhi_epi16(terms.blue, terms.blue)};
  }
  return {_mm_unpacklo_epi16(terms.red, terms.red), _mm_unpacklo_epi16(terms.green, terms.green),
          _mm_unpacklo_epi16(terms.blue, terms.blue)};
}

// Eight pixels from eight luminance samples and their chroma terms.
SPLASH_SSE2 inline void StoreEightColour(const uint8_t* luma, const ChromaTerms& terms, uint32_t* out) {
  const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma)), _mm_setzero_si128());
  const __m128i r = _mm_packus_epi16(_mm_add_epi16(y, terms.red), _mm_setzero_si128());
  const __m128i g = _mm_packus_epi16(_mm_sub_epi16(y, terms.green), _mm_setzero_si128());
  const __m128i b = _mm_packus_epi16(_mm_add_epi16(y, terms.blue), _mm_setzero_si128());
  const __m128i blueGreen = _mm_unpacklo_epi8(b, g);
  const __m128i redAlpha = _mm_unpacklo_epi8(r, _mm_set1_epi8(-1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(blueGreen, redAlpha));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(blueGreen, redAlpha));
}

[[gnu::noinline]] SPLASH_SSE2 void StoreColourMcuSse2(McuLayout layout, const SampleBytes* luma,
                                                      const SampleBytes& cb, const SampleBytes& cr, uint32_t* topLeft,
                                                      uint32_t stride) {
  const McuShape mcu = ShapeOf(layout);
  for (uint32_t chromaRow = 0; chromaRow < 8; ++chromaRow) {
    const ChromaTerms terms = TermsOf(cb.v + chromaRow * 8, cr.v + chromaRow * 8);
    const uint32_t rowsServed = mcu.chromaShiftY != 0 ? 2 : 1;
    for (uint32_t r = 0; r < rowsServed; ++r) {
      const uint32_t y = chromaRow * rowsServed + r;
      uint32_t* out = topLeft + y * stride;
      const uint8_t* lumaRow = luma[(y >> 3) * 2].v + (y & 7) * 8;
      if (mcu.chromaShiftX == 0) {
        StoreEightColour(lumaRow, terms, out);
      } else {
        StoreEightColour(lumaRow, Doubled(terms, false), out);
        StoreEightColour(luma[(y >> 3) * 2 + 1].v + (y & 7) * 8, Doubled(terms, true), out + 8);
      }
    }
  }
}

SPLASH_SSE2 void StoreGreyBlockSse2(const SampleBytes& block, uint32_t* topLeft, uint32_t stride) {
  const __m128i alpha = _mm_set1_epi8(-1);
  for (uint32_t i = 0; i < 8; ++i) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block.v + i * 8));
    const __m128i twice = _mm_unpacklo_epi8(v, v);
    const __m128i withAlpha = _mm_unpacklo_epi8(v, alpha);
    uint32_t* out = topLeft + i * stride;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(twice, withAlpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(twice, withAlpha));
  }
}
#endif

// The plain store, for MCUs the right edge cuts and processors without the
// SIMD stores. It and the SSE2 store stay out of line, so that the AVX2
// paths of StoreColourMcu need almost no stack frame.
[[gnu::noinline]] void StoreColourMcuScalar(McuLayout layout, const SampleBytes* luma, const SampleBytes& cb,
                                            const SampleBytes& cr, uint32_t columns, uint32_t rows,
                                            uint32_t* topLeft, uint32_t width) {
  const McuShape mcu = ShapeOf(layout);
  for (uint32_t y = 0; y < rows; ++y) {
    for (uint32_t x = 0; x < columns; ++x) {
      const uint32_t chroma = ChromaIndex(mcu, x, y);
      topLeft[y * width + x] = ColourPixel(LumaAt(luma, x, y), cb.v[chroma], cr.v[chroma]);
    }
  }
}

}  // namespace

#if SPLASH_HAVE_SSE2_KERNELS
bool ProcessorHasSse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
}
void AllowSimdStores(bool allow) {
  UseSse2 = allow && ProcessorHasSse2();
  UseAvx2 = allow && HaveAvx2;
}
bool SimdStoresInUse() { return UseSse2; }
#else
bool ProcessorHasSse2() { return false; }
void AllowSimdStores(bool) {}
bool SimdStoresInUse() { return false; }
#endif

void StoreGreyBlock(const SampleBytes& block, uint32_t mcuX, uint32_t mcuY) {
  const JpegDecoderState& state = DecoderState;
  const uint32_t width = state.frameWidth;
  uint32_t* topLeft = state.pixels + mcuY * width + mcuX;
  const uint32_t columns = width - mcuX < 8 ? width - mcuX : 8;
  const uint32_t rows = state.frameHeight - mcuY < 8 ? state.frameHeight - mcuY : 8;
#if SPLASH_HAVE_SSE2_KERNELS
  if (UseAvx2 && columns == 8 && rows == 8) {
    StoreGreyBlockAvx2(block, topLeft, width);
    return;
  }
  if (UseSse2 && columns == 8 && rows == 8) {
    StoreGreyBlockSse2(block, topLeft, width);
    return;
  }
#endif
  for (uint32_t i = 0; i < rows; ++i) {
    for (uint32_t j = 0; j < columns; ++j) topLeft[i * width + j] = GreyPixel(block.v[i * 8 + j]);
  }
}

void StoreColourMcu(McuLayout layout, const SampleBytes* luma, const SampleBytes& cb, const SampleBytes& cr,
                    uint32_t mcuX, uint32_t mcuY) {
  const JpegDecoderState& state = DecoderState;
  const McuShape mcu = ShapeOf(layout);
  const uint32_t width = state.frameWidth;
  uint32_t* topLeft = state.pixels + mcuY * width + mcuX;
  const uint32_t columns = width - mcuX < mcu.width ? width - mcuX : mcu.width;
  const uint32_t rows = state.frameHeight - mcuY < mcu.height ? state.frameHeight - mcuY : mcu.height;
#if SPLASH_HAVE_SSE2_KERNELS
  // The wide store also takes an MCU that the bottom edge cuts (every
  // picture whose height is not a multiple of its MCU's has a row of them).
  if (UseAvx2 && mcu.width == 16 && columns == mcu.width) {
    StoreWideColourMcuAvx2(luma, cb, cr, mcu.chromaShiftY != 0, rows, topLeft, width);
    return;
  }
  if (UseAvx2 && layout == McuLayout::Luma1x1 && columns == mcu.width && rows == mcu.height) {
    StoreColourMcu1x1Avx2(luma[0], cb, cr, topLeft, width);
    return;
  }
  if (UseSse2 && columns == mcu.width && rows == mcu.height) {
    StoreColourMcuSse2(layout, luma, cb, cr, topLeft, width);
    return;
  }
#endif
  StoreColourMcuScalar(layout, luma, cb, cr, columns, rows, topLeft, width);
}
