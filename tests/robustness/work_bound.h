// How far a decode may move the byte source's cursor, whatever the bytes.
//
// The cursor is the measure of a decode's work: every input byte the decoder
// takes (ReadByte) moves it by one, skips move it by a fixed few, and it never
// moves back. Everything else a decode does is bounded per byte taken or per
// block: a bit costs at most one linear search of 256 table entries, and a
// block adds one coefficient clear, one inverse DCT and at most 64 pixel
// stores. So a bound on the cursor in terms of the input length and the
// number of blocks is a bound on the whole decode's work.
//
// Inside the input the cursor can only reach inputLength. Past the end the
// byte source yields 0xFF, 0xD9, 0xFF, 0xD9, ... and the bound is set by what
// the readers can still take there:
//
//   * The marker scan. Segments never overlap (each reader takes its bytes
//     and the scan goes on behind them), so at most one segment reader can run
//     past the end. The longest is a DHT segment: a length of 65535 with its
//     last table starting one byte before that length is reached and claiming
//     16 x 255 = 4080 symbols, 65535 + 1 + 16 + 4080 - 1 = 69631 bytes after
//     the marker code. The scan then needs at most 3 more bytes (0xD9, 0xFF,
//     0xD9) to meet EOI there.
//   * The set-up primes the bit reader: one entropy byte, at most 2 bytes.
//   * Each MCU row's restart resynchronisation: at most 2 skipped marker bytes
//     and one entropy byte.
//   * Each block. Past the end every entropy byte the bit reader fetches is
//     0xFF 0xD9, which sets endOfData (once the source is in step; the one
//     fetch that can land on the 0xD9 takes a single byte). A block ends at
//     its first Huffman decode after endOfData is set; before that it can
//     take at most the bits left in the current byte plus the out-of-step
//     byte, after it only the rest of the receive-and-extend that is running
//     (a DC symbol can ask for up to 255 bits, 32 more bytes) and one bit of
//     the Huffman decode that ends the block. That is at most 35 entropy
//     bytes, each at most 2 input bytes.
#pragma once

#include <cstdint>

struct WalkSize {
  uint64_t rows = 0;    // MCU rows the walk visited (0: no walk ran)
  uint64_t blocks = 0;  // blocks it decoded
};

inline constexpr uint64_t MAX_SCAN_OVERSHOOT = 69631 + 3;
inline constexpr uint64_t MAX_PRIME_BYTES = 2;
inline constexpr uint64_t MAX_RESYNC_BYTES = 2 + 2;
inline constexpr uint64_t MAX_BYTES_PER_BLOCK_PAST_END = 35 * 2;

// The largest cursor a decode of `inputLength` bytes can leave behind.
constexpr uint64_t MaxCursor(uint32_t inputLength, WalkSize walk) {
  return uint64_t{inputLength} + MAX_SCAN_OVERSHOOT + MAX_PRIME_BYTES + walk.rows * MAX_RESYNC_BYTES +
         walk.blocks * MAX_BYTES_PER_BLOCK_PAST_END;
}

// The walk the decoder ran in the decode that just ended, read back from the
// state record (a walk changes none of the fields it was chosen by). `walked`
// says whether the set-up got as far as the walk: result 1 and a buffer.
WalkSize WalkOfLastDecode(bool walked);
