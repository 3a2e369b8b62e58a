// DecodeBlock's entropy decoding on the multi-byte bit reader, inline in the
// walk so that a block costs no call: the same symbols, the same
// coefficients and the same bits consumed, step by step. A
// step (one Huffman symbol and the bits received after it) runs on the fast
// reader when it has enough bits ahead of the region's end; otherwise, and
// for the rest of a block once endOfData is set, on the exact bit reader.
#pragma once

#include "fast_bits.h"

// The exact steps (fast_block.cpp). `home` is the walk's reader in memory:
// each step hands it back to the exact reader, runs DecodeHuffman's and
// ReceiveExtend's equivalents there and takes it over again.
struct ExactStep {
  uint16_t symbol;
  int16_t value;
};
ExactStep ExactDcStep(FastBitReader& home, const FastHuffmanTable& table);
ExactStep ExactAcStep(FastBitReader& home, const FastHuffmanTable& table);
int16_t ExactReceiveExtend(FastBitReader& home, uint16_t bitCount);

constexpr uint16_t NO_MATCH_SYMBOL = 0xFFFF;

// Natural index of each zig-zag position.
inline constexpr auto ZigzagNatural = [] {
  std::array<uint8_t, 64> natural{};
  for (int k = 0; k < 64; ++k) natural[k] = static_cast<uint8_t>(ZigzagRow[k] * 8 + ZigzagColumn[k]);
  return natural;
}();

// Decodes one block's coefficients into `coefficients` (all zero on entry)
// and returns which AC positions were stored (bit n: natural index n; a ZRL
// step stores a 0, which only makes the transform look at one more place). `r`
// is the walk's working copy of the reader, `home` the same reader for the
// exact steps, brought up to date only around them: the caller copies `r`
// back before it hands the reader over itself.
[[gnu::always_inline]] inline uint64_t DecodeBlockCoefficients(FastBitReader& r, FastBitReader& home,
                                                               const FastHuffmanTable& dc,
                                                               const FastHuffmanTable& ac, int16_t& dcPredictor,
                                                               int16_t* coefficients) {
  JpegDecoderState& state = DecoderState;
  state.endOfData = 0;

  // One step on the exact reader: hand over, decode, take back; once
  // endOfData is set the rest of the block stays there.
  bool exactOnly = false;
  auto onExactReader = [&](auto step) {
    home = r;
    const ExactStep result = step(home);
    r = home;
    exactOnly = state.endOfData != 0;
    return result;
  };

  // DC: the symbol is a bit count. A count below 16 whose code and bits lie
  // within the looked-at bits comes with its value from the table; a damaged
  // table can give counts up to 255, which the exact reader receives.
  uint32_t dcSymbol;
  int32_t difference;
  if (ReadyForStep(r)) [[likely]] {
    const uint32_t entry = dc.withValue[Peek(r, HUFFMAN_LOOKUP_BITS)];
    if (entry != 0 && (entry & STEP_RUN_MASK) == 0) [[likely]] {
      Consume(r, entry & STEP_BITS_MASK);
      dcSymbol = 0;  // any symbol but the no-match one
      difference = static_cast<int16_t>(entry >> STEP_VALUE_SHIFT);
    } else {
      dcSymbol = FastDecodeHuffman(r, dc);
      if (dcSymbol <= 16) {
        difference = FastReceiveExtend(r, dcSymbol);
      } else if (dcSymbol != NO_MATCH_SYMBOL) {
        const auto bitCount = static_cast<uint16_t>(dcSymbol);
        difference = onExactReader([&](FastBitReader& h) { return ExactStep{0, ExactReceiveExtend(h, bitCount)}; })
                         .value;
      } else {
        difference = 0;
      }
    }
  } else {
    const ExactStep step = onExactReader([&](FastBitReader& h) { return ExactDcStep(h, dc); });
    dcSymbol = step.symbol;
    difference = step.value;
  }
  // A DC symbol that matches no code leaves the coefficient 0 and the
  // predictor as it was.
  if (dcSymbol != NO_MATCH_SYMBOL) {
    dcPredictor = static_cast<int16_t>(dcPredictor + difference);
    coefficients[0] = dcPredictor;
  }

  uint64_t stored = 0;
  int k = 1;
  // Stores `value` `run` positions on; false when that runs past the block
  // (the value's bits are consumed, the value dropped).
  auto place = [&](int run, int32_t value) {
    k += run;
    if (k >= 64) return false;
    const uint32_t natural = ZigzagNatural[k];
    coefficients[natural] = static_cast<int16_t>(value);
    stored |= uint64_t{1} << natural;
    k += 1;
    return true;
  };
  while (k < 64) {
    uint32_t symbol;
    int32_t value;
    if (!exactOnly && ReadyForStep(r)) [[likely]] {
      const uint32_t entry = ac.withValue[Peek(r, HUFFMAN_LOOKUP_BITS)];
      if (entry != 0) [[likely]] {
        Consume(r, entry & STEP_BITS_MASK);
        if ((entry & STEP_ENDS_BLOCK) != 0) break;
        if (!place(static_cast<int>((entry & STEP_RUN_MASK) >> STEP_RUN_SHIFT),
                   static_cast<int16_t>(entry >> STEP_VALUE_SHIFT))) {
          break;
        }
        continue;
      }
      symbol = FastDecodeHuffman(r, ac);
      value = FastReceiveExtend(r, symbol & 15);
    } else {
      const ExactStep step = onExactReader([&](FastBitReader& h) { return ExactAcStep(h, ac); });
      symbol = step.symbol;
      value = step.value;
    }
    // Taken as signed: the no-match symbol 0xFFFF has size 15 and run -1.
    const int run = static_cast<int16_t>(symbol) >> 4;
    if ((symbol & 15) != 0) {
      if (!place(run, value)) break;
    } else if (run == 15) {
      k += 16;  // ZRL
    } else {
      break;  // EOB
    }
  }
  return stored;
}
