#include "image_writers.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output_file.h"

namespace {

std::vector<uint8_t> RgbaBytes(const uint32_t* words, size_t count) {
  std::vector<uint8_t> bytes;
  bytes.reserve(count * 4);
  for (size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(words[i] >> 16));
    bytes.push_back(static_cast<uint8_t>(words[i] >> 8));
    bytes.push_back(static_cast<uint8_t>(words[i]));
    bytes.push_back(static_cast<uint8_t>(words[i] >> 24));
  }
  return bytes;
}

std::string PamHeader(int32_t width, int32_t height) {
  return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
         "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
}

}  // namespace

std::vector<uint8_t> PamBytes(int32_t width, int32_t height, const std::vector<uint32_t>& words) {
  const std::string header = PamHeader(width, height);
  std::vector<uint8_t> bytes(header.begin(), header.end());
  const std::vector<uint8_t> pixels = RgbaBytes(words.data(), words.size());
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

std::string WritePam(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& words) {
  OutputFile output(path);
  if (output.stream() == nullptr) return output.problem();
  // Row by row, so that a large picture is not held twice.
  const std::string header = PamHeader(width, height);
  bool written = std::fwrite(header.data(), 1, header.size(), output.stream()) == header.size();
  const size_t row = width > 0 ? static_cast<size_t>(width) : 1;
  for (size_t at = 0; written && at < words.size(); at += row) {
    const std::vector<uint8_t> bytes = RgbaBytes(words.data() + at, std::min(row, words.size() - at));
    written = std::fwrite(bytes.data(), 1, bytes.size(), output.stream()) == bytes.size();
  }
  if (!written) return std::string("cannot write: ") + std::strerror(errno);
  return output.Commit();
}

std::string WritePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& words) {
  if (width <= 0 || height <= 0) return "a PNG cannot hold an empty picture";
  if (words.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return "no pixels to write";
  const std::vector<uint8_t> rgba = RgbaBytes(words.data(), words.size());
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  OutputFile output(path);
  if (output.stream() == nullptr) return output.problem();
  if (png_image_write_to_stdio(&image, output.stream(), 0, rgba.data(), 0, nullptr) == 0) {
    // libpng says only "Write Error"; the stream knows why.
    const int writeErrno = errno;
    std::string message = image.message;
    if (std::ferror(output.stream())) message += std::string(" (") + std::strerror(writeErrno) + ")";
    png_image_free(&image);
    return "cannot write PNG: " + message;
  }
  return output.Commit();
}
