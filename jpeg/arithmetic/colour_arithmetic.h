// The fixed-point YCbCr to RGB conversion and the pixel words, shared by the
// reference walk (colour.cpp, image.cpp) and the fast walk's stores; the SIMD
// stores use the same factors and scale. Factors in 5
// fraction bits: 45/32 = 1.40625, 11/32 = 0.34375, 23/32 = 0.71875 and
// 57/32 = 1.78125 (JFIF: 1.402, 0.344136, 0.714136 and 1.772). Each term is
// shifted on its own, arithmetically, so a negative product rounds toward
// minus infinity.
#pragma once

#include <cstdint>

inline constexpr int32_t RED_FROM_CR = 45;
inline constexpr int32_t GREEN_FROM_CB = 11;
inline constexpr int32_t GREEN_FROM_CR = 23;
inline constexpr int32_t BLUE_FROM_CB = 57;
inline constexpr int32_t COLOUR_FRACTION_BITS = 5;
inline constexpr int32_t CHROMA_BIAS = 128;

constexpr int32_t ClampToSample(int32_t value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

struct RgbSamples {
  int32_t r;
  int32_t g;
  int32_t b;
};

// The conversion of one pixel's samples, each 0..255.
constexpr RgbSamples ConvertYCbCr(int32_t y, int32_t cb, int32_t cr) {
  const int32_t blue = cb - CHROMA_BIAS;
  const int32_t red = cr - CHROMA_BIAS;
  return {ClampToSample(y + ((red * RED_FROM_CR) >> COLOUR_FRACTION_BITS)),
          ClampToSample(y - ((blue * GREEN_FROM_CB) >> COLOUR_FRACTION_BITS) -
                        ((red * GREEN_FROM_CR) >> COLOUR_FRACTION_BITS)),
          ClampToSample(y + ((blue * BLUE_FROM_CB) >> COLOUR_FRACTION_BITS))};
}

// The pixel word: blue in bits 0-7, green 8-15, red 16-23, 0xFF on top.
inline constexpr uint32_t OPAQUE_ALPHA = 0xFF000000u;

constexpr uint32_t ColourPixelWord(const RgbSamples& rgb) {
  return OPAQUE_ALPHA | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 |
         static_cast<uint32_t>(rgb.b);
}

// A grey sample (0..255) in all three colour bytes.
constexpr uint32_t GreyPixelWord(uint32_t sample) { return OPAQUE_ALPHA + sample * 0x010101u; }
