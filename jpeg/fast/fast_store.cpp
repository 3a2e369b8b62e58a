// Storing one MCU's samples into the pixel buffer for the fast walk: the
// same words at the same places as the reference walk's PutPixel calls. An
// MCU that lies wholly inside the picture goes to the kernel table's SIMD
// store (eight pixels at a time with SSE2, sixteen with AVX2) where it has
// one; an MCU on the right or bottom edge goes pixel by pixel with the
// clipping tests.
#include "colour_arithmetic.h"
#include "fast_kernels.h"
#include "mcu_shape.h"

namespace {

constexpr uint32_t Opaque = 0xFF000000u;

// YCbCrToRgb and the pixel word in one.
inline uint32_t ColourPixel(int32_t y, int32_t cb, int32_t cr) {
  const int32_t blue = cb - CHROMA_BIAS;
  const int32_t red = cr - CHROMA_BIAS;
  const auto r = static_cast<uint32_t>(ClampToSample(y + ((red * RED_FROM_CR) >> COLOUR_FRACTION_BITS)));
  const auto g = static_cast<uint32_t>(ClampToSample(y - ((blue * GREEN_FROM_CB) >> COLOUR_FRACTION_BITS) -
                                                     ((red * GREEN_FROM_CR) >> COLOUR_FRACTION_BITS)));
  const auto b = static_cast<uint32_t>(ClampToSample(y + ((blue * BLUE_FROM_CB) >> COLOUR_FRACTION_BITS)));
  return Opaque | r << 16 | g << 8 | b;
}

constexpr uint32_t GreyPixel(uint32_t v) { return Opaque + v * 0x010101u; }

// Luminance sample of MCU pixel (x, y): blocks left to right, top to bottom.
inline uint8_t LumaAt(const SampleBytes* luma, uint32_t x, uint32_t y) {
  return luma[(y >> 3) * 2 + (x >> 3)].v[(y & 7) * 8 + (x & 7)];
}

// The plain store, for MCUs the right edge cuts and processors without the
// SIMD stores. It stays out of line, so that the SIMD paths of
// StoreColourMcu need almost no stack frame.
[[gnu::noinline]] void StoreColourMcuScalar(McuLayout layout, const SampleBytes* luma, const SampleBytes& cb,
                                            const SampleBytes& cr, uint32_t columns, uint32_t rows,
                                            uint32_t* topLeft, uint32_t width) {
  const McuShape mcu = ShapeOf(layout);
  for (uint32_t y = 0; y < rows; ++y) {
    for (uint32_t x = 0; x < columns; ++x) {
      const uint32_t chroma = ChromaIndex(mcu, x, y);
      topLeft[y * width + x] = ColourPixel(LumaAt(luma, x, y), cb.v[chroma], cr.v[chroma]);
    }
  }
}

}  // namespace

void StoreGreyBlock(const SampleBytes& block, uint32_t mcuX, uint32_t mcuY) {
  const JpegDecoderState& state = DecoderState;
  const uint32_t width = state.frameWidth;
  uint32_t* topLeft = state.pixels + mcuY * width + mcuX;
  const uint32_t columns = width - mcuX < 8 ? width - mcuX : 8;
  const uint32_t rows = state.frameHeight - mcuY < 8 ? state.frameHeight - mcuY : 8;
  if (ChosenKernels.storeGrey != nullptr && columns == 8 && rows == 8) {
    ChosenKernels.storeGrey(block, topLeft, width);
    return;
  }
  for (uint32_t i = 0; i < rows; ++i) {
    for (uint32_t j = 0; j < columns; ++j) topLeft[i * width + j] = GreyPixel(block.v[i * 8 + j]);
  }
}

void StoreColourMcu(McuLayout layout, const SampleBytes* luma, const SampleBytes& cb, const SampleBytes& cr,
                    uint32_t mcuX, uint32_t mcuY) {
  const JpegDecoderState& state = DecoderState;
  const McuShape mcu = ShapeOf(layout);
  const uint32_t width = state.frameWidth;
  uint32_t* topLeft = state.pixels + mcuY * width + mcuX;
  const uint32_t columns = width - mcuX < mcu.width ? width - mcuX : mcu.width;
  const uint32_t rows = state.frameHeight - mcuY < mcu.height ? state.frameHeight - mcuY : mcu.height;
  const FastKernels& kernels = ChosenKernels;
  // The wide store also takes an MCU that the bottom edge cuts (every
  // picture whose height is not a multiple of its MCU's has a row of them).
  if (kernels.storeWideColour != nullptr && mcu.width == 16 && columns == mcu.width) {
    kernels.storeWideColour(luma, cb, cr, mcu.chromaShiftY != 0, rows, topLeft, width);
    return;
  }
  if (kernels.storeColour1x1 != nullptr && layout == McuLayout::Luma1x1 && columns == mcu.width &&
      rows == mcu.height) {
    kernels.storeColour1x1(luma[0], cb, cr, topLeft, width);
    return;
  }
  if (kernels.storeColour != nullptr && columns == mcu.width && rows == mcu.height) {
    kernels.storeColour(layout, luma, cb, cr, topLeft, width);
    return;
  }
  StoreColourMcuScalar(layout, luma, cb, cr, columns, rows, topLeft, width);
}
