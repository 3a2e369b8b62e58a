// DecodeBlock's entropy decoding on the multi-byte bit reader, inline in the
// walk so that a block costs no call: the same symbols, the same
// coefficients and the same bits consumed, step by step. A
// step (one Huffman symbol and the bits received after it) runs on the fast
// reader when it has enough bits ahead of the region's end; otherwise, and
// for the rest of a block once endOfData is set, on the exact bit reader.
#pragma once

#include "fast_bits.h"

// The exact steps (fast_block.cpp). `home` is the walk's reader in memory,
// up to date: each step hands it back to the exact reader, runs
// DecodeHuffman's and ReceiveExtend's equivalents there and takes it over
// again.
struct ExactStep {
  uint16_t symbol;
  int16_t value;
};
ExactStep ExactDcStep(FastBitReader& home, const FastHuffmanTable& table);
ExactStep ExactAcStep(FastBitReader& home, const FastHuffmanTable& table);
int16_t ExactReceiveExtend(FastBitReader& home, uint16_t bitCount);

// The block decoder's helper lambdas are inlined before the compiler decides
// what lives in registers: a lambda left out of line would take the address
// of the reader's bits and count and keep them in memory.
#define INLINE_STEP __attribute__((always_inline))

// Natural index of each zig-zag position.
inline constexpr auto ZigzagNatural = [] {
  std::array<uint8_t, 64> natural{};
  for (int k = 0; k < 64; ++k) natural[k] = static_cast<uint8_t>(ZigzagRow[k] * 8 + ZigzagColumn[k]);
  return natural;
}();

// The block decoder moves its zig-zag position on by run + 1 and then
// stores at the position before it, so these are indexed by the position
// after the store: the workspace slot and the StoredAt bits of position
// k - 1. From 65 on - a step that ends the block (STEP_END_ADVANCE on from
// position 63 at most) or runs past it - the slot past the end, which
// marks nothing stored.
constexpr uint32_t POSITIONS_AFTER = 64 + STEP_END_ADVANCE;
inline constexpr auto SlotAfter = [] {
  std::array<uint8_t, POSITIONS_AFTER> slot{};
  for (uint32_t k = 0; k < POSITIONS_AFTER; ++k) {
    slot[k] = static_cast<uint8_t>(k >= 1 && k <= 64 ? ZigzagNatural[k - 1] : PAST_END_SLOT);
  }
  return slot;
}();
// On a 64-bit target one 64-bit load and an `or` per coefficient; on a
// 32-bit one the class bits, one byte each.
using StoredBits = std::conditional_t<WIDE_BIT_BUFFER, uint64_t, uint8_t>;
inline constexpr auto StoredAfter = [] {
  std::array<StoredBits, POSITIONS_AFTER> stored{};
  for (uint32_t k = 1; k <= 64; ++k) stored[k] = static_cast<StoredBits>(StoredAt(ZigzagNatural[k - 1]));
  return stored;
}();

// A step taken whole from a table entry takes at most HUFFMAN_LOOKUP_BITS
// bits (one whose value follows its code more, and it tests the bits held
// for itself, with the margin of a long step). It may run on the fast
// reader while at least this many bits are held:
// with 9 or more, a whole byte follows the exact reader's current one, so the
// restart look-ahead cannot fire; and at least one bit is left after the
// step, so the exact reader would not yet have fetched the 0xFF that ends
// the region.
constexpr uint32_t TABLE_STEP_BITS = HUFFMAN_LOOKUP_BITS + 1;
// Within a block the reader is topped up only once a table step could run
// short: a top-up far from the region's end gives 56 or more bits (24 or
// more on a 32-bit buffer), enough for several table steps, and whether a
// step needs one is a branch no predictor learns, so the fewer the better
// (measured, 64-bit: 1.2 % faster than topping up below 16 bits, 1.8 % on
// the quality 95 photos; 32-bit: 4 % faster than below 16, which tops it
// up after nearly every step). Every block starts with a top-up whatever
// the reader holds: a block takes about 20 bits at quality 75, so a test of
// the count there would come out true every second or third block, in no
// pattern a branch predictor learns (measured: 2 % of a 1920x1080 4:2:0
// decode), and within the block it rarely does.
constexpr uint32_t TOP_UP_BELOW = TABLE_STEP_BITS;
// A 64-bit buffer takes four table steps at a time, without a test of the
// bits held between them, while it holds this many at the four's start:
// each whole step takes at most HUFFMAN_LOOKUP_BITS and needs
// TABLE_STEP_BITS. A top-up and a DC table step leave that many, so a
// block's first four start untested.
constexpr uint32_t GROUP_BITS = TABLE_STEP_BITS + 3 * HUFFMAN_LOOKUP_BITS;
static_assert(GROUP_BITS + HUFFMAN_LOOKUP_BITS <= TOPPED_UP_BITS || !WIDE_BIT_BUFFER, "a block's first four run untested");
// What a step whose value follows its code must leave for the `after`
// steps of its four still to come (and the hand-back's margin at least).
constexpr uint32_t LeftForGroup(uint32_t after) {
  return after == 0 ? STEP_MARGIN_BITS : TABLE_STEP_BITS + (after - 1) * HUFFMAN_LOOKUP_BITS;
}
// A step whose value follows its code takes up to STEP_FOLLOWS_MAX_BITS,
// which a top-up away from the region's end leaves room for, with what the
// rest of a four needs.
static_assert(STEP_FOLLOWS_MAX_BITS + LeftForGroup(3) <= TOPPED_UP_BITS || !WIDE_BIT_BUFFER,
              "a top-up makes room for any table step");
static_assert(STEP_FOLLOWS_MAX_BITS + STEP_MARGIN_BITS <= TOPPED_UP_BITS, "a top-up makes room for any table step");

// Decodes one block's coefficients into `coefficients` (all zero on entry)
// and returns which AC positions were stored (StoredPositions; a ZRL step
// stores a 0, which only makes the transform look at one more place).
// `reader` is the walk's reader in memory; the block works on copies of its
// moving fields (bits, count, next) held in registers, and brings it up to
// date around every step that leaves the fast reader, and at the end.
[[gnu::always_inline]] inline StoredPositions DecodeBlockCoefficients(FastBitReader& reader, const FastHuffmanTable& dc,
                                                               const FastHuffmanTable& ac, int16_t& dcPredictor,
                                                               int16_t* coefficients) {
  JpegDecoderState& state = DecoderState;
  state.endOfData = 0;

  BitBuffer bits = reader.bits;
  uint32_t count = reader.count;
  // On a 32-bit target the next byte's index stays in the reader in memory:
  // only the top-ups use it, and the loop's registers are few (measured: 2 %
  // faster than a copy of its own).
  uint32_t nextCopy = reader.next;
  uint32_t& next = WIDE_BIT_BUFFER ? nextCopy : reader.next;
  auto save = [&]() INLINE_STEP {
    reader.bits = bits;
    reader.count = count;
    reader.next = next;
  };
  auto restore = [&]() INLINE_STEP {
    bits = reader.bits;
    count = reader.count;
    next = reader.next;
  };
  // Refill's steps on the copies.
  auto topUp = [&]() INLINE_STEP {
    if (reader.safeEnd - next >= sizeof(BitBuffer)) [[likely]] {
      bits |= LoadBigEndian(reader.input + next) >> count;
      next += (BUFFER_BITS - 1 - count) >> 3;
      count |= TOPPED_UP_BITS;  // count + 8 * ((BUFFER_BITS - 1 - count) / 8)
    } else if (count <= NEAR_MARKER_BELOW) {
      save();
      RefillNearMarker(reader);
      restore();
    }
  };
  auto consume = [&](uint32_t n) INLINE_STEP {
    bits <<= n;
    count -= n;
  };
  auto lookupIndex = [&]() INLINE_STEP {
    return static_cast<uint32_t>(bits >> (BUFFER_BITS - HUFFMAN_LOOKUP_BITS));
  };
  // One step on the exact reader: hand over, decode, take back; once
  // endOfData is set the rest of the block stays there.
  bool exactOnly = false;
  auto onExactReader = [&](auto step) INLINE_STEP {
    save();
    const ExactStep result = step(reader);
    restore();
    exactOnly = state.endOfData != 0;
    return result;
  };
  auto exactReceive = [&](uint32_t size) INLINE_STEP {
    const auto bitCount = static_cast<uint16_t>(size);
    return int32_t{
        onExactReader([&](FastBitReader& h) { return ExactStep{0, ExactReceiveExtend(h, bitCount)}; }).value};
  };
  auto copies = [&]() INLINE_STEP {
    return FastBitReader{bits, count, next, reader.safeEnd, reader.clearFrom, reader.input, reader.inputLength};
  };

  // The narrow buffer cannot hold a whole long step (up to 32 bits) with the
  // margin, so it takes one in two parts, each with the margin after it: the
  // code, then - topped up again - the bits received after it. A part that
  // finds too few bits ahead of the region's end goes to the exact reader
  // (the whole step when it is the code).
  auto narrowCode = [&](const FastHuffmanTable& table, uint32_t& symbol) INLINE_STEP {
    const HuffmanMatch match = FastMatchHuffman(copies(), table);
    if (count < match.length + STEP_MARGIN_BITS) return false;
    consume(match.length);
    symbol = match.symbol;
    return true;
  };
  auto narrowReceive = [&](uint32_t size) INLINE_STEP {
    topUp();
    if (count >= size + STEP_MARGIN_BITS) {
      FastBitReader r = copies();
      const int32_t value = FastReceiveExtend(r, size);
      bits = r.bits;
      count = r.count;
      return value;
    }
    return exactReceive(size);
  };

  // A step whose code or bits do not fit in a table entry, on the fast
  // reader: false when it has too few bits for that.
  auto longStep = [&](const FastHuffmanTable& table, uint32_t& symbol, int32_t& value) INLINE_STEP {
    topUp();
    if constexpr (WIDE_BIT_BUFFER) {
      if (count < FAST_STEP_BITS) return false;
      FastBitReader r = copies();
      // The no-match symbol 0xFFFF receives 15 bits, as in DecodeBlock.
      symbol = FastDecodeHuffman(r, table);
      value = FastReceiveExtend(r, symbol & 15);
      bits = r.bits;
      count = r.count;
      return true;
    } else {
      if (!narrowCode(table, symbol)) return false;
      value = narrowReceive(symbol & 15);
      return true;
    }
  };

  // DC: the symbol is a bit count. A count below 16 whose code and bits lie
  // within the looked-at bits comes with its value from the table; a damaged
  // table can give counts up to 255, which the exact reader receives. Where
  // the reader already holds TOPPED_UP_BITS or more, the top-up moves no
  // byte in (next and count stay).
  topUp();
  uint32_t dcSymbol = 0;  // any symbol but the no-match one
  int32_t difference = 0;
  const uint32_t dcEntry = dc.withValue[lookupIndex()];
  auto exactDcStep = [&]() INLINE_STEP {
    const ExactStep step = onExactReader([&](FastBitReader& h) { return ExactDcStep(h, dc); });
    dcSymbol = step.symbol;
    difference = step.value;
  };
  if (count >= TABLE_STEP_BITS && (dcEntry & STEP_NOT_DC) == 0) [[likely]] {
    consume(dcEntry & STEP_BITS_MASK);
    difference = static_cast<int16_t>(dcEntry >> STEP_VALUE_SHIFT);
  } else if constexpr (WIDE_BIT_BUFFER) {
    topUp();
    if (count >= FAST_STEP_BITS) {
      FastBitReader r = copies();
      dcSymbol = FastDecodeHuffman(r, dc);
      bits = r.bits;
      count = r.count;
      if (dcSymbol <= 16) {
        difference = FastReceiveExtend(r, dcSymbol);
        bits = r.bits;
        count = r.count;
      } else if (dcSymbol != NO_MATCH) {
        difference = exactReceive(dcSymbol);
      }
    } else {
      exactDcStep();
    }
  } else {
    topUp();
    if (narrowCode(dc, dcSymbol)) {
      if (dcSymbol <= 16) {
        difference = narrowReceive(dcSymbol);
      } else if (dcSymbol != NO_MATCH) {
        difference = exactReceive(dcSymbol);
      }
    } else {
      exactDcStep();
    }
  }
  // A DC symbol that matches no code leaves the coefficient 0 and the
  // predictor as it was.
  if (dcSymbol != NO_MATCH) {
    dcPredictor = static_cast<int16_t>(dcPredictor + difference);
    coefficients[0] = dcPredictor;
  }

  StoredPositions stored = 0;
  // The zig-zag position the next symbol's run counts from.
  int k = 1;
  // Stores `value` `run` positions on; false when that runs past the block
  // (the value's bits are consumed, the value dropped).
  auto place = [&](int run, int32_t value) INLINE_STEP {
    k += run + 1;
    if (k > 64) return false;
    coefficients[SlotAfter[k]] = static_cast<int16_t>(value);
    stored |= StoredAfter[k];
    return true;
  };
  // The value of a step whose value follows its code (STEP_VALUE_FOLLOWS)
  // on the fast reader, topped up if need be; false when it has too few
  // bits for it even so. The step's bits are counted from the entry's
  // fields, not as `entry & STEP_BITS_MASK`, which the compiler would reuse
  // for the table step's shift and so put a mask on the chain of every step.
  auto followingValue = [&](uint32_t entry, int32_t& value, uint32_t margin) INLINE_STEP {
    const uint32_t codeLength = (entry >> STEP_VALUE_SHIFT) & 0xFF;
    const uint32_t size = entry >> STEP_SIZE_SHIFT;
    if (count < codeLength + size + margin) {
      topUp();
      if (count < codeLength + size + margin) return false;
    }
    value = Extend(static_cast<uint32_t>((bits << codeLength) >> (BUFFER_BITS - size)), size);
    return true;
  };
  for (;;) {
    if (!exactOnly) [[likely]] {
      // Table steps while the reader has the bits. Every step stores (past
      // the end when it ends the block, into the slot nobody reads), so
      // that the loop's one test is the position's; a prefix without a
      // whole step (NO_STEP) takes no bits and moves the position past the
      // end as well, and is told apart only here, after the loop.
      uint32_t entry;
      // One table step, the reader holding the bits for it; a step whose
      // value follows its code leaves `margin` bits or more after it, or is
      // no step.
      auto tableStep = [&](uint32_t margin) INLINE_STEP {
        entry = ac.withValue[lookupIndex()];
        int32_t value = static_cast<int16_t>(entry >> STEP_VALUE_SHIFT);
        if (STEP_FOLLOWS_MAX_BITS != 0 && (entry & STEP_VALUE_FOLLOWS) != 0) [[unlikely]] {
          if (!followingValue(entry, value, margin)) {
            entry = NO_STEP;
            k += STEP_END_ADVANCE;
            return;
          }
        }
        consume(entry & STEP_BITS_MASK);
        k += static_cast<int>((entry >> STEP_ADVANCE_SHIFT) & 0xFF);
        coefficients[SlotAfter[k]] = static_cast<int16_t>(value);
        stored |= StoredAfter[k];
      };
      // On a 64-bit target four steps at a time while the reader holds
      // GROUP_BITS, the reader topped up after each four unconditionally
      // where the region allows: a test of the bits held before every step
      // comes out true at random every few steps on a dense picture
      // (measured over the 15 photos: 1.5 % faster, 2.6 % on the q95 ones,
      // 2 to 5 % slower on the sparsest, whose blocks end within a four). A
      // step that finds too few bits held and none to top up with is no
      // step.
      for (;;) {
        if (WIDE_BIT_BUFFER && count >= GROUP_BITS) [[likely]] {
          tableStep(LeftForGroup(3));
          if (k >= 64) break;
          tableStep(LeftForGroup(2));
          if (k >= 64) break;
          tableStep(LeftForGroup(1));
          if (k >= 64) break;
          tableStep(LeftForGroup(0));
          if (k >= 64) break;
          if (reader.safeEnd - next >= sizeof(BitBuffer)) [[likely]] {
            bits |= LoadBigEndian(reader.input + next) >> count;
            next += (BUFFER_BITS - 1 - count) >> 3;
            count |= TOPPED_UP_BITS;
          }
        } else {
          if (count < TOP_UP_BELOW) [[unlikely]] {
            topUp();
            if (count < TABLE_STEP_BITS) {
              entry = NO_STEP;
              k += STEP_END_ADVANCE;
              break;
            }
          }
          tableStep(STEP_MARGIN_BITS);
          if (k >= 64) break;
        }
      }
      if ((entry & STEP_BITS_MASK) != 0) break;  // a table step ended the block
      k -= STEP_END_ADVANCE;
    }
    // A step that is not a table step: on the fast reader where it has the
    // bits, else on the exact one (and once endOfData is set, the rest of
    // the block there).
    uint32_t symbol;
    int32_t value;
    if (exactOnly || !longStep(ac, symbol, value)) {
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
    if (k >= 64) break;
  }
  save();
  return stored;
}
