// libFuzzer target: DecodeJpeg over arbitrary bytes. Each input is decoded
// twice, first from the state a fresh process has, then right after a real
// picture, because the decoder's state record keeps tables, frame and
// selectors from one decode to the next. Every decode is checked against the
// decoder's promises and the work bound (tests/robustness/decode_checks.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallFuzzHeapCeiling();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  DecodeFreshThenPrimed(data, size);
  return 0;
}
