// Entropy decoding of a baseline sequential scan (T.81 F.2.2): a bit reader
// that handles 0xFF stuffing and EOI, a Huffman decoder that searches the
// canonical table linearly and looks ahead for restart markers, the
// receive-and-extend step, and the block decoder with DC prediction.
#include "front_end.h"
#include "reference_walk.h"

namespace {

// Loads the next entropy-coded byte. A 0xFF is always data; the byte after it
// is dropped (0x00 for stuffing, but a restart code or anything else goes the
// same way), except that EOI sets endOfData. Returns whether EOI was met.
bool LoadEntropyByte() {
  JpegDecoderState& state = DecoderState;
  state.bitMask = 0x80;
  state.currentByte = ReadByte();
  if (state.currentByte != 0xFF) return false;
  if (ReadByte() != MARKER_EOI) return false;
  state.endOfData = 1;
  return true;
}

}  // namespace

void FetchEntropyByte() { LoadEntropyByte(); }

bool RestartMarkerAhead() {
  const JpegDecoderState& state = DecoderState;
  if (PeekByte(0) != 0xFF || !IsRestartCode(PeekByte(1))) return false;
  const uint8_t unread = static_cast<uint8_t>(state.bitMask - 1);
  return (state.currentByte & unread) == unread;
}

uint16_t ReadBit() {
  JpegDecoderState& state = DecoderState;
  const uint16_t bit = state.currentByte >> 7;
  state.currentByte = static_cast<uint8_t>(state.currentByte << 1);
  state.bitMask >>= 1;
  if (state.bitMask != 0) return bit;
  // The next byte is taken as soon as the last bit of this one is delivered.
  // When that byte turns out to be EOI the delivered bit reads as 0.
  return LoadEntropyByte() ? 0 : bit;
}

uint16_t DecodeHuffman(const HuffmanTable& table) {
  JpegDecoderState& state = DecoderState;
  if (RestartMarkerAhead()) {
    state.endOfData = 1;
    return 0;
  }
  uint16_t code = 0;
  for (uint16_t length = 1; length <= 16; ++length) {
    code = static_cast<uint16_t>(code << 1 | ReadBit());
    if (state.endOfData) return 0;
    // Entries are in canonical order, so the first one longer than the bits
    // gathered ends the search; shorter ones are passed over.
    for (const HuffmanCode& entry : table) {
      if (entry.length > length) break;
      if (entry.length == length && entry.code == code) return entry.symbol;
    }
  }
  return NO_MATCH;
}

int16_t ReceiveExtend(uint16_t bitCount) {
  uint32_t value = 0;
  for (uint16_t i = 0; i < bitCount; ++i) value = value << 1 | ReadBit();
  // EXTEND (T.81 Figure F.12): a value whose top bit is 0 is negative. The
  // threshold is 2^n as a 16-bit value, so a count of 16 or more (possible
  // only for a damaged DC symbol) extends nothing.
  const uint16_t threshold = bitCount < 16 ? static_cast<uint16_t>(1u << bitCount) : 0;
  if (2 * value < threshold) return static_cast<int16_t>(value - threshold + 1);
  return static_cast<int16_t>(value);
}

void DecodeBlock(SampleBlock& samples, uint16_t dcSelector, uint16_t acSelector, uint16_t quantSelector,
                 int16_t& dcPredictor) {
  JpegDecoderState& state = DecoderState;
  state.endOfData = 0;
  CoefficientBlock coefficients{};

  // A DC symbol that matches no code leaves the coefficient at 0 and the
  // predictor as it was.
  const uint16_t dcSymbol = DecodeHuffman(state.dcTables[TableIndex(dcSelector)]);
  if (dcSymbol != NO_MATCH) {
    dcPredictor = static_cast<int16_t>(dcPredictor + ReceiveExtend(dcSymbol));
    coefficients[0] = dcPredictor;
  }

  const HuffmanTable& acTable = state.acTables[TableIndex(acSelector)];
  int k = 1;
  while (k < 64) {
    // A symbol that matches no code (0xFFFF) splits like any other: size 15,
    // run -1, so its value lands one position back and decoding resumes at
    // the same position.
    const auto runSize = static_cast<int16_t>(DecodeHuffman(acTable));
    const uint16_t size = runSize & 15;
    const int run = runSize >> 4;
    const int16_t value = ReceiveExtend(size);
    if (size != 0) {
      k += run;
      if (k >= 64) break;  // the value's bits are consumed, the value dropped
      coefficients[ZigzagRow[k] * 8 + ZigzagColumn[k]] = value;
      k += 1;
    } else if (run == 15) {
      k += 16;  // ZRL: sixteen zeros
    } else {
      break;  // EOB
    }
  }

  InverseDct(coefficients, samples, quantSelector);
}
