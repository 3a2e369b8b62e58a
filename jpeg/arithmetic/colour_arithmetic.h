// The fixed-point YCbCr to RGB conversion's factors and clamp, shared by
// YCbCrToRgb (colour.cpp) and the fast walk's colour stores. Factors in 5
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
