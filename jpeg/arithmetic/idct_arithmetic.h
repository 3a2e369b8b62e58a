// The arithmetic of the inverse DCT, shared by InverseDct (idct.cpp), the
// DQT reader (segments.cpp) and the fast walk's transforms: the fixed-point
// scales, the AAN scale factors, the butterfly's multipliers, the multiply that
// rounds toward minus infinity, the 8-point butterfly on wrapping 32-bit
// values, the workspace's 16-bit truncation and the final descale and clamp.
// Everything is done on unsigned 32-bit values, which wrap by definition, and
// turned signed only to shift.
#pragma once

#include <array>
#include <cstdint>

// The fixed-point scales, in the order the data meets them:
// - the AAN scale factors carry AAN_SCALE_BITS fraction bits;
// - the DQT reader keeps (value * factor) >> QUANT_SCALE_SHIFT, so that the
//   dequantised coefficients carry PASS_FRACTION_BITS fraction bits through
//   both passes of the transform;
// - the butterfly's multipliers carry FIX_BITS fraction bits, which each
//   product drops again;
// - the transform's output is 8 times the sample (3 bits) with the pass
//   fraction bits, so DESCALE_SHIFT removes both, and SAMPLE_LEVEL_SHIFT
//   turns the signed result into a sample 0..255.
inline constexpr int32_t AAN_SCALE_BITS = 14;
inline constexpr int32_t QUANT_SCALE_SHIFT = 12;
inline constexpr int32_t PASS_FRACTION_BITS = AAN_SCALE_BITS - QUANT_SCALE_SHIFT;
inline constexpr int32_t FIX_BITS = 8;
inline constexpr int32_t DESCALE_SHIFT = PASS_FRACTION_BITS + 3;
inline constexpr int32_t SAMPLE_LEVEL_SHIFT = 128;
static_assert(PASS_FRACTION_BITS == 2 && DESCALE_SHIFT == 5, "the decoder's definition: 2 extra bits, descale by 32");

// round(2^AAN_SCALE_BITS * s(row) * s(column)) in natural order, with
// s(0) = 1 and s(k) = sqrt(2) * cos(k * pi / 16): the AAN inverse DCT's
// output scale factors, which the DQT reader folds into the table values.
inline constexpr std::array<uint16_t, 64> AanScaleTable = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  //
    22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270,  //
    21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  //
    19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315,  //
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  //
    12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,  //
    8867,  12299, 11585, 10426, 8867,  6967,  4799,  2446,  //
    4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247,  //
};

// The butterfly's multipliers in FIX_BITS fraction bits.
inline constexpr int32_t FIX_1_414213562 = 362;
inline constexpr int32_t FIX_1_847759065 = 473;
inline constexpr int32_t FIX_1_082392200 = 277;
inline constexpr int32_t FIX_MINUS_2_613125930 = -669;

// x * k >> FIX_BITS, rounding toward minus infinity (M(x, -669) is not
// -M(x, 669)).
constexpr uint32_t MultiplyFix(uint32_t x, int32_t k) {
  return static_cast<uint32_t>(static_cast<int32_t>(x * static_cast<uint32_t>(k)) >> FIX_BITS);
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

// Removes the pass fraction bits and the transform's factor 8, adds the
// level shift and clamps to a sample, 0 to 255.
constexpr int32_t DescaledSample(uint32_t value) {
  const int32_t shifted = (static_cast<int32_t>(value) >> DESCALE_SHIFT) + SAMPLE_LEVEL_SHIFT;
  return shifted < 0 ? 0 : shifted > 255 ? 255 : shifted;
}
