// libFuzzer target: the splash path in the native build. The bytes become the
// picture file next to the executable and ShowSplash runs against the
// platform stand-in with a message script that ends the dialog at once;
// afterwards no handle and no block may still be live, and a dialog that was
// made must have ended (tests/robustness/splash_checks.h). Each input runs as
// a fresh process would, under the fuzz heap ceiling.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "jpeg_mutator.h"
#include "splash_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallFuzzHeapCeiling();
  SplashScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string failure = CheckedSplash(data, size, FuzzHeapCeiling());
  if (!failure.empty()) {
    std::fprintf(stderr, "splash check failed (%zu bytes): %s\n", size, failure.c_str());
    std::abort();
  }
  return 0;
}

SPLASH_FUZZ_JPEG_MUTATOR
