#include "decode_helpers.h"

#include <gtest/gtest.h>

#include "blocks.h"
#include "jpeg_decoder.h"
#include "same_decode.h"

void ResetDecoderState() { DecoderState = JpegDecoderState{}; }

DecodedPicture Decode(const Bytes& input) {
  // Every picture a test decodes is also decoded by the exact reference walk
  // from the same state, and must leave exactly the same behind.
  const JpegDecoderState before = DecoderState;
  EXPECT_EQ(CompareWalks(before, input), "") << "the fast and the reference decoder differ";
  DecoderState = before;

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
