// DecodeBlock on the multi-byte bit reader: the same symbols, the same
// coefficients and the same bits consumed, step by step. A step (one Huffman
// symbol and the bits received after it) runs on the fast reader when it has
// enough bits ahead of the next 0xFF; otherwise, and for the rest of a block
// once endOfData is set, the step runs on the exact bit reader.
#include "fast_bits.h"

namespace {

constexpr uint16_t NO_MATCH = 0xFFFF;

// Natural index of each zig-zag position.
constexpr auto ZigzagNatural = [] {
  std::array<uint8_t, 64> natural{};
  for (int k = 0; k < 64; ++k) natural[k] = static_cast<uint8_t>(ZigzagRow[k] * 8 + ZigzagColumn[k]);
  return natural;
}();

// One step on the exact reader: hand over, decode, take back.
uint16_t ExactHuffman(FastBitReader& reader, const FastHuffmanTable& table) {
  StoreFastReader(reader);
  const uint16_t symbol = DecodeHuffmanExact(table);
  LoadFastReader(reader);
  return symbol;
}

int16_t ExactReceiveExtend(FastBitReader& reader, uint16_t bitCount) {
  StoreFastReader(reader);
  const int16_t value = ReceiveExtend(bitCount);
  LoadFastReader(reader);
  return value;
}

}  // namespace

void FastDecodeBlock(FastBitReader& reader, const FastHuffmanTable& dc, const FastHuffmanTable& ac,
                     const WideQuantTable& quant, uint16_t quantSelector, int16_t& dcPredictor,
                     CoefficientWorkspace& workspace, SampleBytes& samples) {
  JpegDecoderState& state = DecoderState;
  state.endOfData = 0;
  int16_t* coefficients = workspace.v;
  // A copy whose address never leaves this function, so that it lives in
  // registers; the caller's reader is brought up to date around every exact
  // step and at the end.
  FastBitReader r = reader;

  // The DC symbol is a bit count; a damaged table can give up to 255, which
  // the exact reader receives.
  uint16_t dcSymbol;
  int16_t difference = 0;
  if (ReadyForStep(r)) {
    dcSymbol = FastDecodeHuffman(r, dc);
    if (dcSymbol != NO_MATCH) {
      if (dcSymbol <= 16) {
        difference = FastReceiveExtend(r, dcSymbol);
      } else {
        reader = r;
        difference = ExactReceiveExtend(reader, dcSymbol);
        r = reader;
      }
    }
  } else {
    reader = r;
    dcSymbol = ExactHuffman(reader, dc);
    if (dcSymbol != NO_MATCH) difference = ExactReceiveExtend(reader, dcSymbol);
    r = reader;
  }
  if (dcSymbol != NO_MATCH) {
    dcPredictor = static_cast<int16_t>(dcPredictor + difference);
    coefficients[0] = dcPredictor;
  }
  // Once endOfData is set every step of the block runs on the exact reader.
  bool exactOnly = state.endOfData != 0;

  uint64_t stored = 0;  // bit n: a coefficient was stored at natural index n
  int k = 1;
  while (k < 64) {
    uint32_t symbol;
    int32_t value;
    if (!exactOnly && ReadyForStep(r)) {
      const uint32_t entry = ac.withValue[Peek(r, HUFFMAN_LOOKUP_BITS)];
      if (entry != 0) {
        Consume(r, entry & 0xFF);
        symbol = (entry >> 8) & 0xFF;
        value = static_cast<int16_t>(entry >> 16);
      } else {
        symbol = FastDecodeHuffman(r, ac);
        value = FastReceiveExtend(r, symbol & 15);
      }
    } else {
      reader = r;
      symbol = ExactHuffman(reader, ac);
      value = ExactReceiveExtend(reader, symbol & 15);
      r = reader;
      exactOnly = state.endOfData != 0;
    }
    // Taken as signed: the no-match symbol 0xFFFF has size 15 and run -1.
    const int run = static_cast<int16_t>(symbol) >> 4;
    if ((symbol & 15) != 0) {
      k += run;
      if (k >= 64) break;
      const uint32_t natural = ZigzagNatural[k];
      coefficients[natural] = static_cast<int16_t>(value);
      stored |= uint64_t{1} << natural;
      k += 1;
    } else if (run == 15) {
      k += 16;
    } else {
      break;
    }
  }
  reader = r;

  FastInverseDct(workspace, stored, quant, quantSelector, samples);
}
