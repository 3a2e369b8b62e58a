// Whole small pictures for the walk tests, built from block descriptions,
// with the pixels each must decode to computed independently of the walk.
#pragma once

#include <vector>

#include "decode_helpers.h"

struct BlockSpec {
  int dc = 0;
  int horizontal = 0;  // first horizontal AC term (zig-zag 1), 0 or 8..15 in magnitude
  int vertical = 0;    // first vertical AC term (zig-zag 2)
};

struct ColourMcu {
  std::vector<BlockSpec> luma;
  BlockSpec cb;
  BlockSpec cr;
};

// A one-component picture: blocks in MCU order, optionally a DRI segment and
// a restart marker after every MCU row.
Bytes GreyPicture(uint16_t width, uint16_t height, const std::vector<BlockSpec>& blocks, bool restartEveryRow = false);

// A Y, Cb, Cr picture (identifiers 1, 2, 3) with two flat quantisation tables
// of 1, two tables of each class, and the scan listing the components in
// `scanOrder`.
Bytes ColourPicture(uint16_t width, uint16_t height, uint8_t lumaSampling, const std::vector<ColourMcu>& mcus,
                    std::vector<uint8_t> scanOrder = {1, 2, 3});

// The samples a block decodes to under quantisation table `table` of the
// decoder's state (as the last decode left it).
SampleBlock ExpectedSamples(const BlockSpec& block, uint16_t table = 0);
