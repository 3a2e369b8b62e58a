// Three-component pictures: the MCU of each supported luminance layout, which
// chroma sample serves which pixel, and the fixed-point YCbCr to RGB
// conversion. Chroma always has one Cb and one Cr block per MCU, taken in
// that order after the luminance blocks, and is replicated without smoothing.
#include "colour_arithmetic.h"
#include "reference_walk.h"

// The factors and their rounding: colour_arithmetic.h.
void YCbCrToRgb(int16_t y, int16_t cb, int16_t cr, int16_t& r, int16_t& g, int16_t& b) {
  const RgbSamples rgb = ConvertYCbCr(y, cb, cr);
  r = static_cast<int16_t>(rgb.r);
  g = static_cast<int16_t>(rgb.g);
  b = static_cast<int16_t>(rgb.b);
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
        const uint32_t pixel = ColourPixelWord({r, g, b});
        PutPixel(static_cast<uint16_t>(walk.mcuX + x), static_cast<uint16_t>(walk.mcuY + y), pixel, state.pixels);
      }
    }
  }
}
