// Internal to the decoder: the process-wide state record, the shared table
// types and constant tables, and the stage functions that pass the record
// between them. Only jpeg/ includes this header (and the decoder's tests).
#pragma once

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------
// Shared types

// One code of a canonical Huffman table (ITU-T T.81, Annex C).
struct HuffmanCode {
  uint16_t code;    // the code bits, right-aligned
  uint16_t symbol;  // the DHT symbol byte it stands for
  uint16_t length;  // 1 to 16 bits; 0 in an entry no table has written yet
};
static_assert(sizeof(HuffmanCode) == 6, "three 16-bit fields, no padding");

// The codes of one table in canonical order (ascending length, then code).
// Entries past the table's last code are never written by the table reader:
// they keep zero, or whatever an earlier table put there, and the linear
// search sees them like any other entry.
using HuffmanTable = std::array<HuffmanCode, 256>;

// Quantisation values in natural (row-major) order, each multiplied by the
// AAN scale factor of its position and shifted right by 12 (no rounding): the
// inverse DCT's output scaling and 2 extra fraction bits are folded in.
using ScaledQuantTable = std::array<uint16_t, 64>;

// 64 coefficients of one block, natural row-major order (row = vertical
// frequency).
using CoefficientBlock = std::array<int16_t, 64>;

// 64 samples (0..255) of one 8x8 block, row-major, top row first.
using SampleBlock = std::array<int16_t, 64>;

// ---------------------------------------------------------------------------
// Constant tables

// Row and column of each position of the zig-zag sequence (T.81, Figure 5).
inline constexpr std::array<uint8_t, 64> ZigzagRow = {
    0, 0, 1, 2, 1, 0, 0, 1, 2, 3, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 5, 6,
    5, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 2,
    3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 4, 5, 6, 7, 7, 6, 5, 6, 7, 7,
};
inline constexpr std::array<uint8_t, 64> ZigzagColumn = {
    0, 1, 0, 0, 1, 2, 3, 2, 1, 0, 0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 0,
    1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 7,
    6, 5, 4, 3, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 5, 6, 7, 7, 6, 7,
};

// round(16384 * s(row) * s(column)) in natural order, with s(0) = 1 and
// s(k) = sqrt(2) * cos(k * pi / 16): the AAN inverse DCT's output scale
// factors in 14 fraction bits.
inline constexpr std::array<uint16_t, 64> AanScaleTable = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  //
    22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270,  //
    21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  //
    19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315,  //
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  //
    12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,  //
    8867,  12299, 11585, 10426, 8867,  6967,  4799,  2446,  //
    4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247,  //
};

// Marker codes the decoder acts on (the byte after 0xFF).
enum MarkerCode : uint8_t {
  MARKER_SOF0 = 0xC0,
  MARKER_SOF1 = 0xC1,
  MARKER_DHT = 0xC4,
  MARKER_RST0 = 0xD0,
  MARKER_RST7 = 0xD7,
  MARKER_SOI = 0xD8,
  MARKER_EOI = 0xD9,
  MARKER_SOS = 0xDA,
  MARKER_DQT = 0xDB,
  MARKER_DRI = 0xDD,
  MARKER_APP0 = 0xE0,
};

constexpr bool IsRestartCode(uint8_t code) { return code >= MARKER_RST0 && code <= MARKER_RST7; }

// ---------------------------------------------------------------------------
// The state record: one for the whole process, zero at load. Each decode
// resets only the input, the cursor and the three table counters; everything
// else keeps what the previous decode left until a segment overwrites it.
struct JpegDecoderState {
  uint16_t frameHeight;
  uint16_t frameWidth;
  uint16_t lumaSampling;         // H x V of component 1
  uint16_t lumaQuantSelector;    // 0 or 1
  uint16_t chromaQuantSelector;  // 0 or 1; components 2 and 3 share it
  uint16_t lumaDcSelector;
  uint16_t chromaDcSelector;
  uint16_t lumaAcSelector;
  uint16_t chromaAcSelector;
  uint16_t scanComponentCount;  // Ns of the last scan header with Ns 1 or 3
  ScaledQuantTable quantTables[2];
  HuffmanTable acTables[2];  // index 0: selector 0; index 1: any other
  HuffmanTable dcTables[2];
  uint8_t endOfData;    // the entropy-coded data met EOI or a restart marker
  uint8_t bitMask;      // single set bit: 0x80 = eight bits of currentByte left
  uint8_t currentByte;  // unread bits at the top, zeros shifted in below
  uint16_t quantTableCount;
  uint16_t acTableCount;
  uint16_t dcTableCount;
  uint32_t cursor;  // index of the next input byte; counts on past the end
  const uint8_t* input;
  uint32_t inputLength;
  uint32_t* pixels;
};

extern JpegDecoderState DecoderState;

// Huffman table index for a selector: 0 for 0, 1 for anything else.
constexpr int TableIndex(uint16_t selector) { return selector != 0 ? 1 : 0; }

// ---------------------------------------------------------------------------
// Byte source (byte_source.cpp). Past the end of the input it yields
// 0xFF, 0xD9, 0xFF, 0xD9, ... (an endless run of EOI markers).
uint8_t ReadByte();
uint16_t ReadWord();
uint8_t PeekByte(uint32_t ahead);  // the byte at cursor + ahead; consumes nothing

// Segment readers (segments.cpp), each with the cursor on the segment's length.
void ParseFrameHeader();
void ParseHuffmanTables();
void ParseQuantTables();
void ParseScanHeader();
uint16_t ParseRestartInterval();
void SkipJfifHeader();

// Entropy decoding (entropy.cpp).
void FetchEntropyByte();
uint16_t ReadBit();
uint16_t DecodeHuffman(const HuffmanTable& table);
int16_t ReceiveExtend(uint16_t bitCount);
void DecodeBlock(SampleBlock& samples, uint16_t dcSelector, uint16_t acSelector, uint16_t quantSelector,
                 int16_t& dcPredictor);

// Dequantisation and inverse DCT (idct.cpp).
void InverseDct(const CoefficientBlock& coefficients, SampleBlock& samples, uint16_t quantSelector);

// Image assembly (image.cpp) and colour (colour.cpp).
enum class McuLayout { SingleComponent, Luma1x1, Luma2x1, Luma2x2 };

McuLayout ChooseLayout(uint16_t scanComponentCount, uint16_t lumaSampling);
void PutPixel(uint16_t column, uint16_t row, uint32_t pixel, uint32_t* pixels);
void WalkImage(McuLayout layout, uint16_t restartIndicator);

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

// ---------------------------------------------------------------------------
// Two walks over the image behind one seam, chosen after the set-up: the
// reference above (one bit at a time, linear Huffman search, the stages as
// separate calls) and the fast walk (fast_*.cpp), which stores the same word
// at every pixel for every input. DecodeJpeg uses the fast walk.
enum class WalkKind { Reference, Fast };

int32_t DecodeJpegWith(WalkKind walkKind, const uint8_t* input, uint32_t inputLength, uint32_t** pixelsOut,
                       int32_t* widthOut, int32_t* heightOut, int32_t* bitsPerPixelOut);
// DecodeJpeg with the reference walk.
int32_t DecodeJpegReference(const uint8_t* input, uint32_t inputLength, uint32_t** pixelsOut, int32_t* widthOut,
                            int32_t* heightOut, int32_t* bitsPerPixelOut);

void FastWalkImage(McuLayout layout, uint16_t restartIndicator);
