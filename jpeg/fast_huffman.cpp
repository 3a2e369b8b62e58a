// Huffman lookup tables that reproduce the linear search of DecodeHuffman
// exactly, stale entries and the no-match result included, and the exact
// bit-at-a-time decode that uses them.
#include <algorithm>

#include "fast_bits.h"

namespace {

constexpr uint16_t NO_MATCH = 0xFFFF;

}  // namespace

void BuildFastHuffmanTable(const HuffmanTable& table, FastHuffmanTable& fast) {
  // For each length, the entries the search can reach before it stops: the
  // entries ahead of the first one longer than L. Of those, the entries of
  // length L are the candidates; the lowest entry wins for a repeated code.
  uint32_t count = 0;
  for (uint32_t length = 1; length <= 16; ++length) {
    fast.firstOfLength[length] = static_cast<uint16_t>(count);
    const uint32_t begin = count;
    for (const HuffmanCode& entry : table) {
      if (entry.length > length) break;
      if (entry.length != length) continue;
      bool seen = false;
      for (uint32_t i = begin; i < count && !seen; ++i) seen = fast.codes[i] == entry.code;
      // A table has 256 entries, each of one length, so at most 256 codes
      // are kept over all lengths.
      if (!seen) {
        fast.codes[count] = entry.code;
        fast.symbols[count] = static_cast<uint8_t>(entry.symbol);
        ++count;
      }
    }
    // Ascending codes, so that a match is found by binary search.
    const uint32_t end = count;
    for (uint32_t i = begin + 1; i < end; ++i) {
      for (uint32_t j = i; j > begin && fast.codes[j - 1] > fast.codes[j]; --j) {
        std::swap(fast.codes[j - 1], fast.codes[j]);
        std::swap(fast.symbols[j - 1], fast.symbols[j]);
      }
    }
  }
  fast.firstOfLength[17] = static_cast<uint16_t>(count);
  fast.firstOfLength[0] = 0;

  for (uint32_t prefix = 0; prefix < (1u << HUFFMAN_LOOKUP_BITS); ++prefix) {
    uint16_t found = 0;
    for (uint32_t length = 1; length <= HUFFMAN_LOOKUP_BITS; ++length) {
      const int32_t symbol = MatchAtLength(fast, length, prefix >> (HUFFMAN_LOOKUP_BITS - length));
      if (symbol >= 0) {
        found = static_cast<uint16_t>(symbol << 8 | length);
        break;
      }
    }
    fast.lookup[prefix] = found;

    uint32_t withValue = 0;
    const uint32_t codeLength = found & 0xFF;
    const uint32_t symbol = found >> 8;
    const uint32_t size = symbol & 15;
    if (codeLength != 0 && codeLength + size <= HUFFMAN_LOOKUP_BITS) {
      const uint32_t rest = HUFFMAN_LOOKUP_BITS - codeLength - size;
      const uint32_t bits = (prefix >> rest) & ((1u << size) - 1);
      const auto value = static_cast<uint16_t>(size == 0 ? 0 : Extend(bits, size));
      const uint32_t run = symbol >> 4;
      const bool endsBlock = size == 0 && run != 15;
      withValue = uint32_t{value} << STEP_VALUE_SHIFT | run << STEP_RUN_SHIFT |
                  (endsBlock ? STEP_ENDS_BLOCK : 0) | (codeLength + size);
    }
    fast.withValue[prefix] = withValue;
  }
}

int32_t MatchAtLength(const FastHuffmanTable& fast, uint32_t length, uint32_t code) {
  uint32_t low = fast.firstOfLength[length];
  uint32_t high = fast.firstOfLength[length + 1];
  // A canonical table's codes of one length are consecutive: one subtraction.
  if (low == high) return -1;
  const uint32_t first = fast.codes[low];
  if (code < first) return -1;
  if (fast.codes[high - 1] - first == high - 1 - low) {
    return code - first < high - low ? fast.symbols[low + (code - first)] : -1;
  }
  while (low < high) {
    const uint32_t middle = (low + high) / 2;
    if (fast.codes[middle] < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < fast.firstOfLength[length + 1] && fast.codes[low] == code ? fast.symbols[low] : -1;
}

uint16_t DecodeHuffmanExact(const FastHuffmanTable& fast) {
  JpegDecoderState& state = DecoderState;
  // The restart look-ahead, as DecodeHuffman makes it: a restart marker at
  // the cursor and only 1-bits left unread in currentByte.
  if (PeekByte(0) == 0xFF && IsRestartCode(PeekByte(1))) {
    const uint8_t unread = static_cast<uint8_t>(state.bitMask - 1);
    if ((state.currentByte & unread) == unread) {
      state.endOfData = 1;
      return 0;
    }
  }
  uint32_t code = 0;
  for (uint32_t length = 1; length <= 16; ++length) {
    code = code << 1 | ReadBit();
    if (state.endOfData) return 0;
    const int32_t symbol = MatchAtLength(fast, length, code);
    if (symbol >= 0) return static_cast<uint16_t>(symbol);
  }
  return NO_MATCH;
}
