// Hand-over between the exact bit reader (currentByte, bitMask, cursor) and
// the multi-byte one.
#include <cstring>

#include "fast_bits.h"

namespace {

// Index of the first 0xFF at or after `from`, or the input's length: past
// the end the byte source yields 0xFF, 0xD9, ... so the region ends there.
uint32_t NextMarkerByte(uint32_t from) {
  const JpegDecoderState& state = DecoderState;
  if (from >= state.inputLength) return from;
  const void* found = std::memchr(state.input + from, 0xFF, state.inputLength - from);
  if (found == nullptr) return state.inputLength;
  return static_cast<uint32_t>(static_cast<const uint8_t*>(found) - state.input);
}

}  // namespace

void LoadFastReader(FastBitReader& reader) {
  const JpegDecoderState& state = DecoderState;
  // bitMask holds one set bit: 0x80 means eight unread bits, 0x01 one.
  const uint32_t unread = 32 - static_cast<uint32_t>(__builtin_clz(state.bitMask));
  reader.input = state.input;
  reader.bits = uint64_t{state.currentByte} << 56;
  reader.count = unread;
  reader.next = state.cursor;
  // The region found last time still holds when the cursor has not passed
  // its end: only bytes that are not 0xFF lie between.
  if (reader.safeEnd <= reader.next) reader.safeEnd = NextMarkerByte(reader.next);
  Refill(reader);
}

void StoreFastReader(const FastBitReader& reader) {
  JpegDecoderState& state = DecoderState;
  // The valid bits are the rest of the current byte (1 to 8 bits) followed by
  // whole bytes taken in after it. There is always at least one: a step never
  // takes the last bit ahead of the region's end.
  const uint32_t inCurrent = ((reader.count - 1) & 7) + 1;
  const uint32_t wholeBytes = (reader.count - inCurrent) >> 3;
  state.cursor = reader.next - wholeBytes;
  state.currentByte = static_cast<uint8_t>((reader.bits >> 56) & (0xFFu << (8 - inCurrent)));
  state.bitMask = static_cast<uint8_t>(1u << (inCurrent - 1));
}
