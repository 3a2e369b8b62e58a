// The fast walk over the image: the reference walk's order of MCUs, blocks,
// restart resynchronisations and pixel stores, with the fast block decoder
// and stores. The exact bit reader's fields are handed over to the fast
// reader at the start and after every resynchronisation, and handed back
// before every resynchronisation and at the end, so the state record ends
// the decode as the reference walk leaves it.
#include "fast_bits.h"

namespace {

struct McuSize {
  uint32_t width;
  uint32_t height;
};

constexpr McuSize SizeOf(McuLayout layout) {
  switch (layout) {
    case McuLayout::Luma2x1:
      return {16, 8};
    case McuLayout::Luma2x2:
      return {16, 16};
    case McuLayout::SingleComponent:
    case McuLayout::Luma1x1:
      break;
  }
  return {8, 8};
}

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

struct FastWalkState {
  uint32_t mcuX;
  uint32_t mcuY;
  int16_t lumaDcPredictor;
  int16_t cbDcPredictor;
  int16_t crDcPredictor;
  CoefficientWorkspace coefficients;  // all zero between blocks
  SampleBytes luma[4];
  SampleBytes cb;
  SampleBytes cr;
};

// As the reference walk resynchronises: skip the restart marker if it is
// still ahead, start the next interval on a fresh byte, predictors to 0.
void Resynchronise(FastBitReader& reader, FastWalkState& walk) {
  StoreFastReader(reader);
  if (PeekByte(0) == 0xFF && IsRestartCode(PeekByte(1))) DecoderState.cursor += 2;
  FetchEntropyByte();
  LoadFastReader(reader);
  walk.lumaDcPredictor = 0;
  walk.cbDcPredictor = 0;
  walk.crDcPredictor = 0;
}

}  // namespace

void BuildFastTables(FastTables& tables) {
  const JpegDecoderState& state = DecoderState;
  for (int i = 0; i < 2; ++i) {
    BuildFastHuffmanTable(state.dcTables[i], tables.dc[i]);
    BuildFastHuffmanTable(state.acTables[i], tables.ac[i]);
    for (int k = 0; k < 64; ++k) tables.quant[i].v[k] = state.quantTables[i][k];
  }
}

void AllowSimdKernels(bool allow) {
  AllowSimdIdct(allow);
  AllowSimdStores(allow);
}

void FastWalkImage(McuLayout layout, uint16_t restartIndicator) {
  const JpegDecoderState& state = DecoderState;
  // About 14 KB: kept out of the stack of a host thread we do not own.
  static FastTables tables;
  BuildFastTables(tables);

  const FastHuffmanTable& lumaDc = tables.dc[TableIndex(state.lumaDcSelector)];
  const FastHuffmanTable& lumaAc = tables.ac[TableIndex(state.lumaAcSelector)];
  const FastHuffmanTable& chromaDc = tables.dc[TableIndex(state.chromaDcSelector)];
  const FastHuffmanTable& chromaAc = tables.ac[TableIndex(state.chromaAcSelector)];
  const uint16_t lumaQuantSelector = TableIndex(state.lumaQuantSelector);
  const uint16_t chromaQuantSelector = TableIndex(state.chromaQuantSelector);
  const WideQuantTable& lumaQuant = tables.quant[lumaQuantSelector];
  const WideQuantTable& chromaQuant = tables.quant[chromaQuantSelector];

  const McuSize mcu = SizeOf(layout);
  const int lumaCount = LumaBlockCount(layout);
  FastBitReader reader{};
  LoadFastReader(reader);
  FastWalkState walk{};
  // The comparisons are on full 32-bit positions, as in the reference walk.
  do {
    if (layout == McuLayout::SingleComponent) {
      FastDecodeBlock(reader, lumaDc, lumaAc, lumaQuant, lumaQuantSelector, walk.lumaDcPredictor, walk.coefficients,
                      walk.luma[0]);
      StoreGreyBlock(walk.luma[0], walk.mcuX, walk.mcuY);
    } else {
      for (int n = 0; n < lumaCount; ++n) {
        FastDecodeBlock(reader, lumaDc, lumaAc, lumaQuant, lumaQuantSelector, walk.lumaDcPredictor,
                        walk.coefficients, walk.luma[n]);
      }
      FastDecodeBlock(reader, chromaDc, chromaAc, chromaQuant, chromaQuantSelector, walk.cbDcPredictor,
                      walk.coefficients, walk.cb);
      FastDecodeBlock(reader, chromaDc, chromaAc, chromaQuant, chromaQuantSelector, walk.crDcPredictor,
                      walk.coefficients, walk.cr);
      StoreColourMcu(layout, walk.luma, walk.cb, walk.cr, walk.mcuX, walk.mcuY);
    }
    walk.mcuX += mcu.width;
    if (walk.mcuX >= state.frameWidth) {
      walk.mcuX = 0;
      walk.mcuY += mcu.height;
      if (restartIndicator != 0 && walk.mcuY < state.frameHeight) Resynchronise(reader, walk);
    }
  } while (walk.mcuY < state.frameHeight);
  StoreFastReader(reader);
}
