// The exact steps of the fast block decoder: hand the reader back to the
// exact bit reader, decode there with the tabulated search, take it over.
#include "fast_block.h"

ExactStep ExactDcStep(FastBitReader& home, const FastHuffmanTable& table) {
  StoreFastReader(home);
  ExactStep step{DecodeHuffmanExact(table), 0};
  if (step.symbol != NO_MATCH) step.value = ReceiveExtend(step.symbol);
  LoadFastReader(home);
  return step;
}

ExactStep ExactAcStep(FastBitReader& home, const FastHuffmanTable& table) {
  StoreFastReader(home);
  ExactStep step{DecodeHuffmanExact(table), 0};
  step.value = ReceiveExtend(step.symbol & 15);
  LoadFastReader(home);
  return step;
}

int16_t ExactReceiveExtend(FastBitReader& home, uint16_t bitCount) {
  StoreFastReader(home);
  const int16_t value = ReceiveExtend(bitCount);
  LoadFastReader(home);
  return value;
}
