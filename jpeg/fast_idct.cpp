// InverseDct's equivalent for the fast walk. Blocks whose non-zero
// coefficients all lie in row 0, or all in column 0, take the shortcuts of
// InverseDct in bulk: with only row 0 set every column is flat, so all eight
// workspace rows are the same and one row transform serves the block; with
// only column 0 set one column transform gives the workspace, whose rows are
// then all flat. (A block with only the DC term is both.) Any other block goes
// to the AVX2 transform when the processor has it, else to the reference
// InverseDct itself.
#include <cstring>

#include "fast_decoder.h"

namespace {

const bool HaveAvx2 = ProcessorHasAvx2();
bool UseAvx2 = HaveAvx2;

// Natural indices of row 0 and of column 0.
constexpr uint64_t ROW_0 = 0xFFull;
constexpr uint64_t COLUMN_0 = 0x0101010101010101ull;

// The butterfly's multipliers in 8 fraction bits.
constexpr int32_t FIX_1_414213562 = 362;
constexpr int32_t FIX_1_847759065 = 473;
constexpr int32_t FIX_1_082392200 = 277;
constexpr int32_t FIX_MINUS_2_613125930 = -669;

// x * k >> 8 on wrapping 32-bit values, rounding toward minus infinity.
constexpr uint32_t Multiply(uint32_t x, int32_t k) {
  return static_cast<uint32_t>(static_cast<int32_t>(x * static_cast<uint32_t>(k)) >> 8);
}

// InverseDct's 8-point butterfly, in place, on wrapping 32-bit values.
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

// The workspace's value: the low 16 bits, read back signed.
constexpr uint32_t Low16(uint32_t value) {
  return static_cast<uint32_t>(int32_t{static_cast<int16_t>(static_cast<uint16_t>(value))});
}

// Removes the 2 extra fraction bits and the transform's factor 8, adds the
// level shift and clamps, as InverseDct does.
constexpr uint8_t Descale(uint32_t value) {
  const int32_t shifted = (static_cast<int32_t>(value) >> 5) + 128;
  return static_cast<uint8_t>(shifted < 0 ? 0 : shifted > 255 ? 255 : shifted);
}

// Dequantised coefficient: sign-extended times zero-extended, wrapping.
inline uint32_t Dequantised(const int16_t* coefficients, const WideQuantTable& quant, int index) {
  return static_cast<uint32_t>(int32_t{coefficients[index]}) * static_cast<uint32_t>(quant.v[index]);
}

void OnlyRowZero(int16_t* coefficients, const WideQuantTable& quant, SampleBytes& samples) {
  uint32_t v[8];
  for (int j = 0; j < 8; ++j) v[j] = Low16(Dequantised(coefficients, quant, j));
  bool flat = true;
  for (int j = 1; j < 8; ++j) flat &= v[j] == 0;
  uint8_t row[8];
  if (flat) {
    std::memset(row, Descale(v[0]), sizeof row);
  } else {
    Butterfly(v);
    for (int k = 0; k < 8; ++k) row[k] = Descale(v[k]);
  }
  for (int i = 0; i < 8; ++i) std::memcpy(samples.v + i * 8, row, sizeof row);
  std::memset(coefficients, 0, 8 * sizeof coefficients[0]);
}

void OnlyColumnZero(int16_t* coefficients, const WideQuantTable& quant, SampleBytes& samples) {
  uint32_t v[8];
  for (int i = 0; i < 8; ++i) v[i] = Dequantised(coefficients, quant, i * 8);
  Butterfly(v);
  for (int i = 0; i < 8; ++i) {
    std::memset(samples.v + i * 8, Descale(Low16(v[i])), 8);
    coefficients[i * 8] = 0;
  }
}

}  // namespace

bool SimdIdctInUse() { return UseAvx2; }

void AllowSimdIdct(bool allow) { UseAvx2 = allow && HaveAvx2; }

void FastInverseDct(CoefficientWorkspace& workspace, uint64_t acStored, const WideQuantTable& quant,
                    uint16_t quantSelector, SampleBytes& samples) {
  int16_t* coefficients = workspace.v;
  // Coefficient 0 may be set either way (the DC term, or the no-match symbol
  // storing one position back).
  if (acStored == 0) {
    // Only the DC term: every workspace value of column 0 is its low 16
    // bits, the other columns are 0, and every row is flat.
    std::memset(samples.v, Descale(Low16(Dequantised(coefficients, quant, 0))), sizeof samples.v);
    coefficients[0] = 0;
    return;
  }
  const uint64_t set = acStored | 1;
  if ((set & ~ROW_0) == 0) {
    OnlyRowZero(coefficients, quant, samples);
    return;
  }
  if ((set & ~COLUMN_0) == 0) {
    OnlyColumnZero(coefficients, quant, samples);
    return;
  }
  if (UseAvx2) {
    InverseDctAvx2(coefficients, quant.v, samples.v);
    return;
  }
  CoefficientBlock block;
  std::memcpy(block.data(), coefficients, sizeof block);
  std::memset(coefficients, 0, sizeof block);
  SampleBlock wide;
  InverseDct(block, wide, quantSelector);
  for (int i = 0; i < 64; ++i) samples.v[i] = static_cast<uint8_t>(wide[i]);
}
