#include "peers.h"

#include <turbojpeg.h>

#include <cstdlib>

#include "stb_image.h"

struct TurboDecoder {
  tjhandle handle;
};

bool PeerPictureSize(const std::vector<uint8_t>& jpeg, int32_t& width, int32_t& height) {
  tjhandle handle = tjInitDecompress();
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  const bool ok = tjDecompressHeader3(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &w, &h,
                                      &subsampling, &colourspace) == 0;
  tjDestroy(handle);
  width = w;
  height = h;
  return ok;
}

TurboDecoder* CreateTurboDecoder() { return new TurboDecoder{tjInitDecompress()}; }

void DestroyTurboDecoder(TurboDecoder* decoder) {
  tjDestroy(decoder->handle);
  delete decoder;
}

bool DecodeWithTurbo(TurboDecoder* decoder, TurboMode mode, const std::vector<uint8_t>& jpeg) {
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  const auto size = static_cast<unsigned long>(jpeg.size());
  if (tjDecompressHeader3(decoder->handle, jpeg.data(), size, &width, &height, &subsampling, &colourspace) != 0)
    return false;
  auto* pixels = static_cast<unsigned char*>(std::malloc(size_t(width) * size_t(height) * 4));
  if (pixels == nullptr) return false;
  const int flags = mode == TurboMode::Fast ? TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE : 0;
  const bool ok =
      tjDecompress2(decoder->handle, jpeg.data(), size, pixels, width, width * 4, height, TJPF_BGRX, flags) == 0;
  std::free(pixels);
  return ok;
}

bool DecodeWithStb(const std::vector<uint8_t>& jpeg) {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels =
      stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height, &channels, 4);
  if (pixels == nullptr) return false;
  stbi_image_free(pixels);
  return true;
}
