// One decode with every promise of DecodeJpeg checked, for the fuzz targets
// and the robustness tests alike: the result and outputs as documented, the
// pixel buffer the only block left and of the right size, every word either
// untouched (0) or a stored pixel (0xFF on top), and the work bounded by the
// input length and the picture's block count (work_bound.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "work_bound.h"

struct CheckedDecodeResult {
  int32_t result = -1;
  int32_t width = -1;
  int32_t height = -1;
  uint64_t cursor = 0;  // where the byte source's cursor ended
  WalkSize walk;        // the walk the decode ran
  std::string failure;  // empty when every check held
};

// The state record as a fresh process has it.
void ResetDecoderToFresh();

// Decodes `input` with whatever state the previous decode left, checks it
// and releases the buffer. `heapCeiling` is the stand-in heap ceiling in force
// (0 for none): it decides when a failed allocation is an acceptable result 0.
CheckedDecodeResult CheckedDecode(const uint8_t* input, uint32_t length, std::size_t heapCeiling);
