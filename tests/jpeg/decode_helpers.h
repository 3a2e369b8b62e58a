// Running the decoder from a test: a fresh or a carried-over state record,
// the outputs collected, the pixel buffer returned to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode.h"
#include "front_end.h"
#include "reference_walk.h"
#include "jpeg_builder.h"

struct DecodedPicture {
  int32_t result = -1;
  int32_t width = -1;
  int32_t height = -1;
  int32_t bitsPerPixel = -1;
  bool hadBuffer = false;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The record as a fresh process has it.
void ResetDecoderState();

// Decodes with whatever state the previous decode left, with DecodeJpeg;
// checks on the way that the reference decoder gives the same.
DecodedPicture Decode(const Bytes& input);

// Decodes from a fresh state record.
DecodedPicture DecodeFresh(const Bytes& input);

// The word of a grey pixel.
constexpr uint32_t Grey(int v) { return 0xFF000000u + static_cast<uint32_t>(v) * 0x010101u; }
