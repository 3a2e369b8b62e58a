// limitprobe: measures, in a 32-bit Windows process, how large a picture the
// splash could still show. For each size given it does what LoadJpegBitmap
// does with a decoded picture -- a zero-filled pixel buffer from AllocZeroed,
// a bitmap compatible with the screen, every row converted into it with
// SetDIBits -- and reports which step failed, if any, and how long it took.
// scripts/measure-limits.sh runs it under Wine; the pixel limit of the
// decoder (JPEG_MAX_PIXELS) was chosen from its figures.
//
//   limitprobe.exe WIDTHxHEIGHT...
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blocks.h"

namespace {

constexpr int EXIT_USAGE = 2;

bool ParseSize(const char* text, int32_t* width, int32_t* height) {
  char* end = nullptr;
  const long w = std::strtol(text, &end, 10);
  if (end == text || *end != 'x') return false;
  const long h = std::strtol(end + 1, &end, 10);
  if (*end != '\0' || w < 1 || h < 1 || w > 65535 || h > 65535) return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

// The largest block the local heap gives at once, to the nearest MiB.
uint32_t LargestBlockMiB() {
  uint32_t low = 0;
  uint32_t high = 4095;
  while (low < high) {
    const uint32_t middle = low + (high - low + 1) / 2;
    void* block = AllocUncleared(middle << 20);
    if (block != nullptr) {
      FreeBlock(block);
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

void Probe(int32_t width, int32_t height) {
  const DWORD start = GetTickCount();
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4;
  void* pixels = bytes > UINT32_MAX ? nullptr : AllocZeroed(static_cast<uint32_t>(bytes));
  HBITMAP bitmap = nullptr;
  int rows = 0;
  if (pixels != nullptr) {
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    if (bitmap != nullptr) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = width;
      info.bmiHeader.biHeight = -height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      rows = SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
    }
    ReleaseDC(nullptr, screen);
  }
  const DWORD elapsed = GetTickCount() - start;
  std::printf("limitprobe: %d x %d: buffer %s, bitmap %s, %d of %d rows converted, %lu ms\n", width, height,
              pixels != nullptr ? "yes" : "no", bitmap != nullptr ? "yes" : "no", rows, height,
              static_cast<unsigned long>(elapsed));
  if (bitmap != nullptr) DeleteObject(bitmap);
  FreeBlock(pixels);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: limitprobe.exe WIDTHxHEIGHT...\n");
    return EXIT_USAGE;
  }
  std::printf("limitprobe: largest single block of the local heap: %u MiB\n", LargestBlockMiB());
  for (int i = 1; i < argc; ++i) {
    int32_t width = 0;
    int32_t height = 0;
    if (!ParseSize(argv[i], &width, &height)) {
      std::fprintf(stderr, "limitprobe: \"%s\" is not WIDTHxHEIGHT (1 to 65535 each)\n", argv[i]);
      return EXIT_USAGE;
    }
    Probe(width, height);
    std::fflush(stdout);
  }
  return 0;
}
