// The byte source: every input byte the decoder looks at comes through here.
#include "front_end.h"

namespace {

// The decoder is handed the input's length and never reads outside it. Past
// the end the cursor keeps counting and the source yields 0xFF, 0xD9, 0xFF,
// 0xD9, ...: an endless run of EOI markers. That ends every loop that reads:
// the marker scan stops at EOI, the bit reader sets endOfData at every byte
// it fetches, so every further block ends at its first Huffman decode.
uint8_t ByteAt(uint32_t index) {
  const JpegDecoderState& state = DecoderState;
  if (index < state.inputLength) return state.input[index];
  return ((index - state.inputLength) % 2 == 0) ? 0xFF : MARKER_EOI;
}

}  // namespace

uint8_t ReadByte() { return ByteAt(DecoderState.cursor++); }

uint16_t ReadWord() {
  uint16_t high = ReadByte();
  uint16_t low = ReadByte();
  return static_cast<uint16_t>(high << 8 | low);
}

uint8_t PeekByte(uint32_t ahead) { return ByteAt(DecoderState.cursor + ahead); }
