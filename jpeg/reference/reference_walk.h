// Internal to the decoder: the reference walk over the image, stage by stage
// as the decoder's definition reads (one bit at a time, the linear Huffman
// search, the stages as separate calls). The fast walk hands over to its
// bit reader where it cannot be sure of giving the same bits itself, and
// calls its rules that both walks follow (the restart look-ahead and
// resynchronisation, NO_MATCH). Where the fast walk has a faster form of a
// stage (DecodeHuffmanExact, FastInverseDct, the stores), this walk keeps the
// literal one on purpose: it is what the fast forms are tested against.
#pragma once

#include <cstdint>

#include "decoder_state.h"
#include "mcu_shape.h"

// Entropy decoding (entropy.cpp).
void FetchEntropyByte();
uint16_t ReadBit();
// The restart look-ahead: a restart marker waits at the cursor and every bit
// still unread in currentByte is a 1 (the fill bits that end an interval).
// Consumes nothing.
bool RestartMarkerAhead();
// DecodeHuffman's result when no code of the table matches.
inline constexpr uint16_t NO_MATCH = 0xFFFF;
uint16_t DecodeHuffman(const HuffmanTable& table);
int16_t ReceiveExtend(uint16_t bitCount);
void DecodeBlock(SampleBlock& samples, uint16_t dcSelector, uint16_t acSelector, uint16_t quantSelector,
                 int16_t& dcPredictor);

// Dequantisation and inverse DCT (idct.cpp).
void InverseDct(const CoefficientBlock& coefficients, SampleBlock& samples, uint16_t quantSelector);

// Image assembly (image.cpp) and colour (colour.cpp).
void PutPixel(uint16_t column, uint16_t row, uint32_t pixel, uint32_t* pixels);
void WalkImage(McuLayout layout, uint16_t restartIndicator);
// The restart resynchronisation at the end of an MCU row, but for the DC
// predictors, which each walk keeps itself.
void StartNextInterval();

void YCbCrToRgb(int16_t y, int16_t cb, int16_t cr, int16_t& r, int16_t& g, int16_t& b);

// Per-decode state of the walk: MCU position, DC predictors, sample blocks.
struct WalkState {
  uint32_t mcuX;
  uint32_t mcuY;
  int16_t lumaDcPredictor;
  int16_t cbDcPredictor;
  int16_t crDcPredictor;
  SampleBlock lumaBlocks[4];
  SampleBlock cbBlock;
  SampleBlock crBlock;
};

void DecodeColourMcu(WalkState& walk, McuLayout layout);
