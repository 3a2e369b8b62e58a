#include "decode_checks.h"

#include <cinttypes>
#include <cstdio>

#include "blocks.h"
#include "decoder_state.h"
#include "jpeg_decoder.h"
#include "native/stand_in.h"

namespace {

// Output values no decode can produce, so that an untouched output is seen.
constexpr int32_t UNTOUCHED = -7;
uint32_t untouchedWord;
uint32_t* const UNTOUCHED_PIXELS = &untouchedWord;

std::string Describe(const char* what, uint64_t got, uint64_t expected) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: got %" PRIu64 ", expected %" PRIu64, what, got, expected);
  return text;
}

// Whether the heap could refuse a block of `bytes`: over what the ceiling
// leaves.
bool AllocationMayFail(uint64_t bytes, std::size_t heapCeiling, std::size_t liveBytes) {
  return heapCeiling != 0 && bytes + liveBytes > heapCeiling;
}

}  // namespace

void ResetDecoderToFresh() { DecoderState = JpegDecoderState{}; }

CheckedDecodeResult CheckedDecode(const uint8_t* input, uint32_t length, std::size_t heapCeiling) {
  CheckedDecodeResult out;
  const std::size_t blocksBefore = standin::LiveBlockCount();
  const std::size_t bytesBefore = standin::LiveBlockBytes();

  uint32_t* pixels = UNTOUCHED_PIXELS;
  int32_t width = UNTOUCHED, height = UNTOUCHED, bitsPerPixel = UNTOUCHED;
  out.result = DecodeJpeg(input, length, &pixels, &width, &height, &bitsPerPixel);
  out.width = width;
  out.height = height;
  out.cursor = DecoderState.cursor;

  const JpegDecoderState& state = DecoderState;
  const bool startsWithSoi = length >= 2 && input[0] == 0xFF && input[1] == 0xD8;
  const uint64_t pixelCount = uint64_t{state.frameWidth} * state.frameHeight;
  const bool hasBuffer = out.result == 1 && pixels != nullptr && pixels != UNTOUCHED_PIXELS;
  out.walk = WalkOfLastDecode(hasBuffer);

  std::string& failure = out.failure;
  if (out.result != 0 && out.result != 1) {
    failure = Describe("result", static_cast<uint64_t>(out.result), 1);
  } else if (out.result == 0) {
    if (pixels != UNTOUCHED_PIXELS || width != UNTOUCHED || height != UNTOUCHED || bitsPerPixel != UNTOUCHED) {
      failure = "result 0 but an output was written";
    } else if (standin::LiveBlockCount() != blocksBefore) {
      failure = Describe("live blocks after result 0", standin::LiveBlockCount(), blocksBefore);
    } else if (startsWithSoi && (pixelCount == 0 || (pixelCount <= JPEG_MAX_PIXELS &&
                                                     !AllocationMayFail(pixelCount * 4, heapCeiling, bytesBefore)))) {
      failure = "result 0 for a JPEG whose buffer the heap would give";
    }
  } else if (!startsWithSoi) {
    failure = "result 1 for input without SOI";
  } else if (pixelCount > JPEG_MAX_PIXELS) {
    failure = "result 1 for a frame over the pixel limit";
  } else if (bitsPerPixel != 32) {
    failure = Describe("bits per pixel", static_cast<uint64_t>(bitsPerPixel), 32);
  } else if (width != state.frameWidth || height != state.frameHeight) {
    failure = "width or height is not the frame's";
  } else if ((pixelCount == 0) != (pixels == nullptr)) {
    failure = pixelCount == 0 ? "a buffer for an empty picture" : "no buffer for a picture with pixels";
  } else if (pixels == UNTOUCHED_PIXELS) {
    failure = "result 1 but no buffer output";
  } else if (pixels != nullptr) {
    if (standin::LiveBlockCount() != blocksBefore + 1) {
      failure = Describe("live blocks with the buffer", standin::LiveBlockCount(), blocksBefore + 1);
    } else if (standin::LiveBlockBytes() != bytesBefore + pixelCount * 4) {
      failure = Describe("buffer bytes", standin::LiveBlockBytes() - bytesBefore, pixelCount * 4);
    } else {
      for (uint64_t i = 0; i < pixelCount; ++i) {
        if (pixels[i] != 0 && (pixels[i] >> 24) != 0xFF) {
          failure = Describe("pixel word with a top byte other than 0xFF, at index", i, 0);
          break;
        }
      }
    }
    FreeBlock(pixels);
  }

  if (failure.empty() && standin::LiveBlockCount() != blocksBefore) {
    failure = Describe("live blocks after the buffer was freed", standin::LiveBlockCount(), blocksBefore);
  }
  if (failure.empty() && out.cursor > MaxCursor(length, out.walk)) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "work bound: cursor %" PRIu64 " past %" PRIu64 " (input %" PRIu32 " bytes, %" PRIu64
                  " MCU rows, %" PRIu64 " blocks)",
                  out.cursor, MaxCursor(length, out.walk), length, out.walk.rows, out.walk.blocks);
    failure = text;
  }
  return out;
}
