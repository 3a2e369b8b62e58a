// The arithmetic of the inverse DCT, shared by InverseDct (idct.cpp) and the
// fast walk's transforms: the AAN butterfly's multipliers, the multiply that
// rounds toward minus infinity, the 8-point butterfly on wrapping 32-bit
// values, the workspace's 16-bit truncation and the final descale and clamp.
// Everything is done on unsigned 32-bit values, which wrap by definition, and
// turned signed only to shift.
#pragma once

#include <cstdint>

// The butterfly's multipliers in 8 fraction bits.
inline constexpr int32_t FIX_1_414213562 = 362;
inline constexpr int32_t FIX_1_847759065 = 473;
inline constexpr int32_t FIX_1_082392200 = 277;
inline constexpr int32_t FIX_MINUS_2_613125930 = -669;

// x * k >> 8, rounding toward minus infinity (M(x, -669) is not -M(x, 669)).
constexpr uint32_t MultiplyFix(uint32_t x, int32_t k) {
  return static_cast<uint32_t>(static_cast<int32_t>(x * static_cast<uint32_t>(k)) >> 8);
}

// One 8-point AAN butterfly, in place.
constexpr void AanButterfly(uint32_t (&v)[8]) {
  const uint32_t t10 = v[0] + v[4];
  const uint32_t t11 = v[0] - v[4];
  const uint32_t t13 = v[2] + v[6];
  const uint32_t t12 = MultiplyFix(v[2] - v[6], FIX_1_414213562) - t13;
  const uint32_t e0 = t10 + t13;
  const uint32_t e3 = t10 - t13;
  const uint32_t e1 = t11 + t12;
  const uint32_t e2 = t11 - t12;

  const uint32_t z13 = v[5] + v[3];
  const uint32_t z10 = v[5] - v[3];
  const uint32_t z11 = v[1] + v[7];
  const uint32_t z12 = v[1] - v[7];
  const uint32_t o7 = z11 + z13;
  const uint32_t p11 = MultiplyFix(z11 - z13, FIX_1_414213562);
  const uint32_t z5 = MultiplyFix(z10 + z12, FIX_1_847759065);
  const uint32_t p10 = MultiplyFix(z12, FIX_1_082392200) - z5;
  const uint32_t p12 = MultiplyFix(z10, FIX_MINUS_2_613125930) + z5;
  const uint32_t o6 = p12 - o7;
  const uint32_t o5 = p11 - o6;
  const uint32_t o4 = p10 + o5;

  v[0] = e0 + o7;
  v[7] = e0 - o7;
  v[1] = e1 + o6;
  v[6] = e1 - o6;
  v[2] = e2 + o5;
  v[5] = e2 - o5;
  v[4] = e3 + o4;
  v[3] = e3 - o4;
}

// A 32-bit value as the workspace keeps it: its low 16 bits, signed.
constexpr int16_t WorkspaceValue(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// Removes the 2 extra fraction bits and the transform's factor 8, adds the
// level shift and clamps to a sample, 0 to 255.
constexpr int32_t DescaledSample(uint32_t value) {
  const int32_t shifted = (static_cast<int32_t>(value) >> 5) + 128;
  return shifted < 0 ? 0 : shifted > 255 ? 255 : shifted;
}
