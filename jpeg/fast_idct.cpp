// InverseDct's equivalent for the fast walk: a block whose only non-zero
// coefficient is the DC term takes one multiplication; any other block goes
// to the AVX2 transform when the processor has it, else to the reference
// InverseDct itself.
#include <cstring>

#include "fast_decoder.h"

namespace {

const bool HaveAvx2 = ProcessorHasAvx2();
bool UseAvx2 = HaveAvx2;

// Removes the 2 extra fraction bits and the transform's factor 8, adds the
// level shift and clamps, as InverseDct does.
constexpr uint8_t Descale(int32_t value) {
  const int32_t shifted = (value >> 5) + 128;
  return static_cast<uint8_t>(shifted < 0 ? 0 : shifted > 255 ? 255 : shifted);
}

}  // namespace

bool SimdIdctInUse() { return UseAvx2; }

void AllowSimdIdct(bool allow) { UseAvx2 = allow && HaveAvx2; }

void FastInverseDct(CoefficientWorkspace& workspace, bool onlyDc, const WideQuantTable& quant,
                    uint16_t quantSelector, SampleBytes& samples) {
  int16_t* coefficients = workspace.v;
  if (onlyDc) {
    // Every column is flat, so every workspace value of column 0 is the low
    // 16 bits of the dequantised DC term and the other columns are 0; every
    // row is then flat too. The product wraps in 32 bits, as there.
    const uint32_t product = static_cast<uint32_t>(int32_t{coefficients[0]}) * static_cast<uint32_t>(quant.v[0]);
    const int16_t low = static_cast<int16_t>(static_cast<uint16_t>(product));
    std::memset(samples.v, Descale(low), sizeof samples.v);
    coefficients[0] = 0;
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
