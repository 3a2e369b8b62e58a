#include "png_reader.h"

#include <png.h>

#include <cstring>

#include "tool_limits.h"

bool IsPng(const std::vector<uint8_t>& bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

std::string ReadPng(const std::vector<uint8_t>& bytes, RgbImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
    const std::string message = png.message;
    png_image_free(&png);
    return "not a readable PNG: " + message;
  }
  png.format = PNG_FORMAT_RGB;
  // The header (IHDR) is read, the pixels not yet allocated: the size is
  // checked here. libpng's own limits (1000000 pixels a side, 8 MB a chunk)
  // bound everything else it allocates.
  if (png.width == 0 || png.height == 0 || png.width > 65535 || png.height > 65535) {
    png_image_free(&png);
    return "a PNG of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
           " pixels cannot become a JPEG (at most 65535 x 65535)";
  }
  if (!PixelsWithin(png.width, png.height, kMaxInputPixels)) {
    png_image_free(&png);
    return "too large: " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels, over the limit of " +
           std::to_string(kMaxInputPixels) + " pixels";
  }
  image.width = static_cast<int32_t>(png.width);
  image.height = static_cast<int32_t>(png.height);
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  png_color black{0, 0, 0};
  if (png_image_finish_read(&png, &black, image.rgb.data(), 0, nullptr) == 0) {
    const std::string message = png.message;
    png_image_free(&png);
    image = RgbImage{};
    return "damaged PNG: " + message;
  }
  return "";
}
