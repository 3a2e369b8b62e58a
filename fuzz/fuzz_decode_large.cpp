// libFuzzer target: the decode target's run (fuzz_decode.cpp) under the large
// heap ceiling, so that frames of up to 2 Mi pixels are decoded rather than
// refused. Each input takes longer, so it runs on one core beside the others.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "jpeg_mutator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallFuzzHeapCeiling(FUZZ_LARGE_HEAP_CEILING);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  DecodeFreshThenPrimed(data, size);
  return 0;
}

SPLASH_FUZZ_JPEG_MUTATOR
