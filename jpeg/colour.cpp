// Three-component pictures: the MCU of each supported luminance layout, which
// chroma sample serves which pixel, and the fixed-point YCbCr to RGB
// conversion. Chroma always has one Cb and one Cr block per MCU, taken in
// that order after the luminance blocks, and is replicated without smoothing.
#include "decoder_state.h"

namespace {

struct BlockPlace {
  uint32_t column;
  uint32_t row;
};

// Where each luminance block's samples lie in the MCU, in decode order.
constexpr BlockPlace LumaPlaces[4] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};

int LumaBlockCount(McuLayout layout) {
  switch (layout) {
    case McuLayout::Luma2x1:
      return 2;
    case McuLayout::Luma2x2:
      return 4;
    case McuLayout::SingleComponent:
    case McuLayout::Luma1x1:
      break;
  }
  return 1;
}

// Natural index into the chroma blocks for the pixel at (x, y) of the MCU.
uint32_t ChromaIndex(McuLayout layout, uint32_t x, uint32_t y) {
  switch (layout) {
    case McuLayout::Luma2x1:
      return y * 8 + x / 2;
    case McuLayout::Luma2x2:
      return (y / 2) * 8 + x / 2;
    case McuLayout::SingleComponent:
    case McuLayout::Luma1x1:
      break;
  }
  return y * 8 + x;
}

constexpr int16_t ClampSample(int32_t value) {
  return static_cast<int16_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

// Factors in 5 fraction bits: 45/32 = 1.40625, 11/32 = 0.34375,
// 23/32 = 0.71875 and 57/32 = 1.78125 (JFIF: 1.402, 0.344136, 0.714136 and
// 1.772). Each term is shifted on its own, arithmetically, so a negative
// product rounds toward minus infinity.
void YCbCrToRgb(int16_t y, int16_t cb, int16_t cr, int16_t& r, int16_t& g, int16_t& b) {
  const int32_t blue = cb - 128;
  const int32_t red = cr - 128;
  r = ClampSample(y + ((red * 45) >> 5));
  g = ClampSample(y - ((blue * 11) >> 5) - ((red * 23) >> 5));
  b = ClampSample(y + ((blue * 57) >> 5));
}

void DecodeColourMcu(WalkState& walk, McuLayout layout) {
  const JpegDecoderState& state = DecoderState;
  const int lumaCount = LumaBlockCount(layout);
  for (int n = 0; n < lumaCount; ++n) {
    DecodeBlock(walk.lumaBlocks[n], state.lumaDcSelector, state.lumaAcSelector, state.lumaQuantSelector,
                walk.lumaDcPredictor);
  }
  DecodeBlock(walk.cbBlock, state.chromaDcSelector, state.chromaAcSelector, state.chromaQuantSelector,
              walk.cbDcPredictor);
  DecodeBlock(walk.crBlock, state.chromaDcSelector, state.chromaAcSelector, state.chromaQuantSelector,
              walk.crDcPredictor);

  for (int n = 0; n < lumaCount; ++n) {
    const SampleBlock& luma = walk.lumaBlocks[n];
    for (uint32_t i = 0; i < 8; ++i) {
      const uint32_t y = LumaPlaces[n].row + i;
      if (walk.mcuY + y >= state.frameHeight) break;
      for (uint32_t j = 0; j < 8; ++j) {
        const uint32_t x = LumaPlaces[n].column + j;
        if (walk.mcuX + x >= state.frameWidth) break;
        const uint32_t chroma = ChromaIndex(layout, x, y);
        int16_t r, g, b;
        YCbCrToRgb(luma[i * 8 + j], walk.cbBlock[chroma], walk.crBlock[chroma], r, g, b);
        const uint32_t pixel = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        PutPixel(static_cast<uint16_t>(walk.mcuX + x), static_cast<uint16_t>(walk.mcuY + y), pixel, state.pixels);
      }
    }
  }
}
