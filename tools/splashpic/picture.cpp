#include "picture.h"

#include <cstddef>

RgbImage WordsToRgb(int32_t width, int32_t height, const std::vector<uint32_t>& words) {
  RgbImage image;
  image.width = width;
  image.height = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.rgb.assign(count * 3, 0);
  if (words.size() != count) return image;
  for (size_t i = 0; i < count; ++i) {
    image.rgb[i * 3 + 0] = static_cast<uint8_t>(words[i] >> 16);
    image.rgb[i * 3 + 1] = static_cast<uint8_t>(words[i] >> 8);
    image.rgb[i * 3 + 2] = static_cast<uint8_t>(words[i]);
  }
  return image;
}
