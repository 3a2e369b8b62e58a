#include "image_writers.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "file_bytes.h"

namespace {

std::vector<uint8_t> RgbaBytes(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(words.size() * 4);
  for (const uint32_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word >> 16));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 24));
  }
  return bytes;
}

}  // namespace

std::vector<uint8_t> PamBytes(int32_t width, int32_t height, const std::vector<uint32_t>& words) {
  const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  const std::vector<uint8_t> pixels = RgbaBytes(words);
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

std::string WritePam(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& words) {
  return WriteWholeFile(path, PamBytes(width, height, words));
}

std::string WritePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& words) {
  if (width <= 0 || height <= 0) return "a PNG cannot hold an empty picture";
  if (words.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return "no pixels to write";
  const std::vector<uint8_t> rgba = RgbaBytes(words);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    std::remove(path.c_str());
    return "cannot write PNG: " + message;
  }
  return "";
}
