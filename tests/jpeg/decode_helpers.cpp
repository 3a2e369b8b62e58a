#include "decode_helpers.h"

#include "blocks.h"
#include "jpeg_decoder.h"

void ResetDecoderState() { DecoderState = JpegDecoderState{}; }

DecodedPicture Decode(const Bytes& input) {
  DecodedPicture out;
  uint32_t* pixels = nullptr;
  out.result = DecodeJpeg(input.data(), static_cast<uint32_t>(input.size()), &pixels, &out.width, &out.height,
                          &out.bitsPerPixel);
  if (pixels != nullptr) {
    out.hadBuffer = true;
    out.pixels.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height);
    FreeBlock(pixels);
  }
  return out;
}

DecodedPicture DecodeFresh(const Bytes& input) {
  ResetDecoderState();
  return Decode(input);
}
