// Dequantisation and the inverse DCT of one 8x8 block: the Arai-Agui-Nakajima
// scaled transform in integer form, 8 fraction bits in the multipliers and 2
// extra bits carried between the passes (the table scaling supplies them).
// Columns first, then rows; the result is level-shifted by 128 and clamped.
//
// The arithmetic (idct_arithmetic.h) is this decoder's exact definition:
// 32-bit two's complement that wraps on overflow, multiplier products shifted
// right arithmetically by 8 with no rounding constant, and a 16-bit workspace
// between the passes.
#include "idct_arithmetic.h"
#include "reference_walk.h"

namespace {

constexpr int16_t Descale(uint32_t value) { return static_cast<int16_t>(DescaledSample(value)); }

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
      const int16_t v = WorkspaceValue(Widen(coefficients[column]) * table[column]);
      for (int row = 0; row < 8; ++row) workspace[row * 8 + column] = v;
      continue;
    }
    uint32_t v[8];
    for (int row = 0; row < 8; ++row) v[row] = Widen(coefficients[row * 8 + column]) * table[row * 8 + column];
    AanButterfly(v);
    for (int row = 0; row < 8; ++row) workspace[row * 8 + column] = WorkspaceValue(v[row]);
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
    AanButterfly(v);
    for (int k = 0; k < 8; ++k) samples[row * 8 + k] = Descale(v[k]);
  }
}
