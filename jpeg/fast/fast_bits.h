// The inline steps of the multi-byte bit reader (see FastBitReader).
#pragma once

#include <cstring>

#include "fast_decoder.h"

// The steps below are inlined into the block decoder before the compiler
// decides what lives in registers, as its own helpers are (fast_block.h): a
// step inlined later keeps the reader copy it was given in memory, and with
// it the block's bits (seen in the 4:2:0 walk's code: its table-step loop
// then stored and reloaded the bits on every step).
#define INLINE_BITS [[gnu::always_inline]] inline

// The most bits one symbol step takes: a Huffman code (at most 16) and the
// bits received after it (at most 16).
constexpr uint32_t MAX_STEP_BITS = 32;

// Enough bits for a step, with margin for the restart look-ahead: while at
// least 9 bits are left ahead of the 0xFF that ends the region, the byte at
// the exact reader's cursor is still inside the region, so the look-ahead
// cannot fire; and while at least one bit is left, the exact reader has not
// yet fetched the 0xFF (it fetches a byte as soon as the previous byte's last
// bit is delivered).
constexpr uint32_t STEP_MARGIN_BITS = 9;
constexpr uint32_t FAST_STEP_BITS = MAX_STEP_BITS + STEP_MARGIN_BITS;

// The bytes at p as one big-endian buffer word.
INLINE_BITS BitBuffer LoadBigEndian(const uint8_t* p) {
  BitBuffer value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (WIDE_BIT_BUFFER) {
    return __builtin_bswap64(value);
  } else {
    return __builtin_bswap32(value);
  }
}

// A whole top-up (one load) tops the buffer up to at least this many bits:
// 56 of 64, 24 of 32.
constexpr uint32_t TOPPED_UP_BITS = BUFFER_BITS - 8;
// Near a marker the reader takes in byte by byte while it holds at most
// this many bits (so never more than BUFFER_BITS - 1 afterwards, which
// keeps the whole top-up's shift by `count` defined).
constexpr uint32_t NEAR_MARKER_BELOW = WIDE_BIT_BUFFER ? 48 : 23;

// The byte-at-a-time end of Refill (fast_bits.cpp): the last bytes ahead of
// a 0xFF, and the stuffed pairs it meets; it stops with more than
// NEAR_MARKER_BELOW bits or at the region's end. It works on its own copy in
// memory, so that the walk's reader is never address-taken and stays in
// registers.
void RefillNearMarker(FastBitReader& reader);

// Tops the reader up to TOPPED_UP_BITS or more where the region allows. With
// a whole buffer word's bytes ahead of the region's end it loads them whole,
// whatever it holds (at most BUFFER_BITS - 1, so the shift is defined): the
// bytes that do not fit whole land below `count` and are taken in again,
// identically, later.
inline void Refill(FastBitReader& reader) {
  if (reader.safeEnd - reader.next >= sizeof(BitBuffer)) [[likely]] {
    reader.bits |= LoadBigEndian(reader.input + reader.next) >> reader.count;
    const uint32_t taken = (BUFFER_BITS - 1 - reader.count) >> 3;
    reader.next += taken;
    reader.count += taken * 8;
    return;
  }
  if (reader.count <= NEAR_MARKER_BELOW) {
    FastBitReader inMemory = reader;
    RefillNearMarker(inMemory);
    reader = inMemory;
  }
}

INLINE_BITS void Consume(FastBitReader& reader, uint32_t n) {
  reader.bits <<= n;
  reader.count -= n;
}

// The next n bits (1 to 16) as an unsigned value.
INLINE_BITS uint32_t Peek(const FastBitReader& reader, uint32_t n) {
  return static_cast<uint32_t>(reader.bits >> (BUFFER_BITS - n));
}

// What DecodeHuffman would match next: the symbol (0xFFFF for none) and the
// bits it takes (16 for none). The reader must hold 16 bits.
struct HuffmanMatch {
  uint32_t symbol;
  uint32_t length;
};
INLINE_BITS HuffmanMatch FastMatchHuffman(const FastBitReader& reader, const FastHuffmanTable& table) {
  const uint16_t entry = table.lookup[Peek(reader, HUFFMAN_LOOKUP_BITS)];
  if (entry != 0) return {static_cast<uint32_t>(entry >> 8), static_cast<uint32_t>(entry & 0xFF)};
  for (uint32_t length = HUFFMAN_LOOKUP_BITS + 1; length <= 16; ++length) {
    const int32_t symbol = MatchAtLength(table, length, Peek(reader, length));
    if (symbol >= 0) return {static_cast<uint32_t>(symbol), length};
  }
  return {0xFFFF, 16};
}

// DecodeHuffman on the fast reader; the caller has made sure that it holds
// FAST_STEP_BITS bits and that endOfData is clear.
INLINE_BITS uint16_t FastDecodeHuffman(FastBitReader& reader, const FastHuffmanTable& table) {
  const HuffmanMatch match = FastMatchHuffman(reader, table);
  Consume(reader, match.length);
  return static_cast<uint16_t>(match.symbol);
}

// ReceiveExtend's result for the n-bit value v (the same rule), without a
// branch on the sign.
INLINE_BITS int16_t Extend(uint32_t v, uint32_t n) {
  const uint32_t threshold = n < 16 ? 1u << n : 0;
  const uint32_t negative = 0u - static_cast<uint32_t>(2 * v < threshold);
  return static_cast<int16_t>(v + (negative & (1 - threshold)));
}

// ReceiveExtend on the fast reader, for n from 0 to 16.
INLINE_BITS int16_t FastReceiveExtend(FastBitReader& reader, uint32_t n) {
  // Two shifts, so that n = 0 gives 0 without a branch.
  const auto v = static_cast<uint32_t>((reader.bits >> 1) >> (BUFFER_BITS - 1 - n));
  Consume(reader, n);
  return Extend(v, n);
}
