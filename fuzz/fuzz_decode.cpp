// libFuzzer target: DecodeJpeg over arbitrary bytes, under the small heap
// ceiling. Each input is decoded from the state a fresh process has, and one
// in PRIMED_SHARE again right after a real picture, because the decoder's
// state record keeps tables, frame and selectors from one decode to the next.
// Every decode is checked against the decoder's promises and the work bound
// (tests/robustness/decode_checks.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "jpeg_mutator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallFuzzHeapCeiling();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  DecodeFreshThenPrimed(data, size);
  return 0;
}

SPLASH_FUZZ_JPEG_MUTATOR
