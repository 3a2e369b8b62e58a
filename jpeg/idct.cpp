// Dequantisation and the inverse DCT of one 8x8 block: the Arai-Agui-Nakajima
// scaled transform in integer form, 8 fraction bits in the multipliers and 2
// extra bits carried between the passes (the table scaling supplies them).
// Columns first, then rows; the result is level-shifted by 128 and clamped.
//
// The arithmetic is this decoder's exact definition: 32-bit two's complement
// that wraps on overflow, multiplier products shifted right arithmetically by
// 8 with no rounding constant, and a 16-bit workspace between the passes.
// It is done on unsigned 32-bit values, which wrap by definition, and turned
// signed only to shift.
#include "decoder_state.h"

namespace {

// The butterfly's multipliers in 8 fraction bits.
constexpr int32_t FIX_1_414213562 = 362;
constexpr int32_t FIX_1_847759065 = 473;
constexpr int32_t FIX_1_082392200 = 277;
constexpr int32_t FIX_MINUS_2_613125930 = -669;

// x * k >> 8, rounding toward minus infinity (M(x, -669) is not -M(x, 669)).
constexpr uint32_t Multiply(uint32_t x, int32_t k) {
  return static_cast<uint32_t>(static_cast<int32_t>(x * static_cast<uint32_t>(k)) >> 8);
}

// One 8-point AAN butterfly, in place.
void Butterfly(uint32_t (&v)[8]) {
  const uint32_t t10 = v[0] + v[4];
  const uint32_t t11 = v[0] - v[4];
  const uint32_t t13 = v[2] + v[6];
  const uint32_t t12 = Multiply(v[2] - v[6], FIX_1_414213562) - t13;
  const uint32_t e0 = t10 + t13;
  const uint32_t e3 = t10 - t13;
  const uint32_t e1 = t11 + t12;
  const uint32_t e2 = t11 - t12;

  const uint32_t z13 = v[5] + v[3];
  const uint32_t z10 = v[5] - v[3];
  const uint32_t z11 = v[1] + v[7];
  const uint32_t z12 = v[1] - v[7];
  const uint32_t o7 = z11 + z13;
  const uint32_t p11 = Multiply(z11 - z13, FIX_1_414213562);
  const uint32_t z5 = Multiply(z10 + z12, FIX_1_847759065);
  const uint32_t p10 = Multiply(z12, FIX_1_082392200) - z5;
  const uint32_t p12 = Multiply(z10, FIX_MINUS_2_613125930) + z5;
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
constexpr int16_t Low16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// Removes the 2 extra fraction bits and the transform's factor 8, adds the
// level shift and clamps to a sample.
constexpr int16_t Descale(uint32_t value) {
  const int32_t shifted = (static_cast<int32_t>(value) >> 5) + 128;
  return static_cast<int16_t>(shifted < 0 ? 0 : shifted > 255 ? 255 : shifted);
}

constexpr uint32_t Widen(int32_t value) { return static_cast<uint32_t>(value); }

}  // namespace

void InverseDct(const CoefficientBlock& coefficients, SampleBlock& samples, uint16_t quantSelector) {
  const ScaledQuantTable& table = DecoderState.quantTables[TableIndex(quantSelector)];
  int16_t workspace[64];

  for (int column = 0; column < 8; ++column) {
    bool onlyDc = true;
    for (int row = 1; row < 8; ++row) onlyDc &= coefficients[row * 8 + column] == 0;
    if (onlyDc) {
      // A flat column: every output equals the dequantised DC term.
      const int16_t v = Low16(Widen(coefficients[column]) * table[column]);
      for (int row = 0; row < 8; ++row) workspace[row * 8 + column] = v;
      continue;
    }
    uint32_t v[8];
    for (int row = 0; row < 8; ++row) v[row] = Widen(coefficients[row * 8 + column]) * table[row * 8 + column];
    Butterfly(v);
    for (int row = 0; row < 8; ++row) workspace[row * 8 + column] = Low16(v[row]);
  }

  for (int row = 0; row < 8; ++row) {
    const int16_t* w = &workspace[row * 8];
    bool onlyDc = true;
    for (int k = 1; k < 8; ++k) onlyDc &= w[k] == 0;
    if (onlyDc) {
      const int16_t v = Descale(Widen(w[0]));
      for (int k = 0; k < 8; ++k) samples[row * 8 + k] = v;
      continue;
    }
    uint32_t v[8];
    for (int k = 0; k < 8; ++k) v[k] = Widen(w[k]);
    Butterfly(v);
    for (int k = 0; k < 8; ++k) samples[row * 8 + k] = Descale(v[k]);
  }
}
