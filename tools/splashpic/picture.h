// Pictures as the tool handles them: the decoder's pixel words, and plain
// 8-bit RGB for comparing, scaling and compressing.
#pragma once

#include <cstdint>
#include <vector>

struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3 bytes, top row first
};

// The splash decoder's words (red in bits 16-23, green 8-15, blue 0-7) as RGB;
// a missing buffer reads as black, which is what the window shows for it.
RgbImage WordsToRgb(int32_t width, int32_t height, const std::vector<uint32_t>& words);
