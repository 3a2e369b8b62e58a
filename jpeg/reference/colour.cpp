// Three-component pictures: the MCU of each supported luminance layout, which
// chroma sample serves which pixel, and the fixed-point YCbCr to RGB
// conversion. Chroma always has one Cb and one Cr block per MCU, taken in
// that order after the luminance blocks, and is replicated without smoothing.
#include "colour_arithmetic.h"
#include "decoder_state.h"
#include "mcu_shape.h"

namespace {

constexpr int16_t ClampSample(int32_t value) { return static_cast<int16_t>(ClampToSample(value)); }

}  // namespace

// The factors and their rounding: colour_arithmetic.h.
void YCbCrToRgb(int16_t y, int16_t cb, int16_t cr, int16_t& r, int16_t& g, int16_t& b) {
  const int32_t blue = cb - CHROMA_BIAS;
  const int32_t red = cr - CHROMA_BIAS;
  r = ClampSample(y + ((red * RED_FROM_CR) >> COLOUR_FRACTION_BITS));
  g = ClampSample(y - ((blue * GREEN_FROM_CB) >> COLOUR_FRACTION_BITS) -
                  ((red * GREEN_FROM_CR) >> COLOUR_FRACTION_BITS));
  b = ClampSample(y + ((blue * BLUE_FROM_CB) >> COLOUR_FRACTION_BITS));
}

void DecodeColourMcu(WalkState& walk, McuLayout layout) {
  const JpegDecoderState& state = DecoderState;
  const McuShape shape = ShapeOf(layout);
  const int lumaCount = shape.lumaBlocks;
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
        const uint32_t chroma = ChromaIndex(shape, x, y);
        int16_t r, g, b;
        YCbCrToRgb(luma[i * 8 + j], walk.cbBlock[chroma], walk.crBlock[chroma], r, g, b);
        const uint32_t pixel = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        PutPixel(static_cast<uint16_t>(walk.mcuX + x), static_cast<uint16_t>(walk.mcuY + y), pixel, state.pixels);
      }
    }
  }
}
