#include "work_bound.h"

#include "decoder_state.h"

namespace {

struct McuShape {
  uint32_t width;
  uint32_t height;
  uint32_t blocks;
};

// The MCU of the layout the set-up picks, worked out here from the frame and
// scan fields rather than taken from the decoder.
McuShape ShapeOf(const JpegDecoderState& state) {
  if (state.scanComponentCount == 3) {
    switch (state.lumaSampling) {
      case 1:
        return {8, 8, 3};
      case 2:
        return {16, 8, 4};
      case 4:
        return {16, 16, 6};
      default:
        break;
    }
  }
  return {8, 8, 1};
}

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

WalkSize WalkOfLastDecode(bool walked) {
  const JpegDecoderState& state = DecoderState;
  if (!walked || state.frameWidth == 0 || state.frameHeight == 0) return {};
  if (state.scanComponentCount != 1 && state.scanComponentCount != 3) return {};
  const McuShape mcu = ShapeOf(state);
  WalkSize walk;
  walk.rows = CeilDiv(state.frameHeight, mcu.height);
  walk.blocks = walk.rows * CeilDiv(state.frameWidth, mcu.width) * mcu.blocks;
  return walk;
}
