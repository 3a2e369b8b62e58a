// What the fuzz targets share: the heap ceiling they run under, the real
// pictures they decode between an input's two decodes, and the checked decode
// that turns any broken promise into a crash libFuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>

// The stand-in heap's ceiling in every fuzz target: 4 MiB, a picture of up
// to 1 Mi pixels (1024 x 1024, 65535 x 16 or 16 x 65535). A larger frame
// fails its allocation exactly as one over a 32-bit process's limit does,
// which is the path the decoder takes for any size the heap refuses. Nothing
// in the decoder changes with the pixel count but the time the walk takes:
// every coordinate up to 65535 is still reachable. The slowest picture that
// is still decoded (three blocks per 8 x 8 pixels, tables without codes, so
// every bit searches all 256 entries) takes about 2.5 s under the sanitizers
// and libFuzzer's comparison tracing; at 512 MiB it would take minutes and
// every such input would be a false timeout. SPLASH_FUZZ_HEAP_CEILING_MB in
// the environment overrides it.
std::size_t FuzzHeapCeiling();

// Sets the ceiling; for LLVMFuzzerInitialize.
void InstallFuzzHeapCeiling();

struct PrimingPicture {
  const char* name;
  const uint8_t* bytes;
  std::size_t size;
};

const PrimingPicture* PrimingPictures();
std::size_t PrimingPictureCount();

// The priming picture for an input, chosen from its bytes so that a finding
// replays the same way.
const PrimingPicture& PrimingPictureFor(const uint8_t* data, std::size_t size);

// A checked decode (tests/robustness/decode_checks.h) that aborts with the
// failure on stderr when a check does not hold. `what` names the decode.
void DecodeOrAbort(const uint8_t* data, std::size_t size, const char* what);

// The decoder target's whole run for one input: from the fresh state a
// process starts with, then again right after a real picture; with the SIMD
// kernels or the plain ones, chosen from the input's bytes.
void DecodeFreshThenPrimed(const uint8_t* data, std::size_t size);
