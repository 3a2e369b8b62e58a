// The walk over the picture: MCU order, clipping at the right and bottom
// edges, DC prediction across blocks, restart resynchronisation at row ends,
// and the three colour layouts with their chroma sharing.
#include <gtest/gtest.h>

#include "picture_builders.h"
#include "native/stand_in.h"

namespace {

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override { liveBlocks_ = standin::LiveBlockCount(); }
  void TearDown() override { EXPECT_EQ(standin::LiveBlockCount(), liveBlocks_); }

  size_t liveBlocks_ = 0;
};

// Grey blocks with distinct values and textures, `count` of them.
std::vector<BlockSpec> DistinctBlocks(int count) {
  std::vector<BlockSpec> blocks;
  for (int i = 0; i < count; ++i) blocks.push_back({-900 + 150 * i, (i % 2) ? 12 : 0, (i % 3) ? -9 : 0});
  return blocks;
}

TEST_F(WalkTest, GreyPictureIsClippedAtTheRightAndBottomEdges) {
  // 13 x 19: two MCUs per row, three rows; the buffer holds exactly 13 x 19
  // words, so any store past the edges is caught by the sanitizer build.
  const std::vector<BlockSpec> blocks = DistinctBlocks(6);
  const DecodedPicture picture = DecodeFresh(GreyPicture(13, 19, blocks));
  ASSERT_EQ(picture.result, 1);
  ASSERT_EQ(picture.width, 13);
  ASSERT_EQ(picture.height, 19);
  EXPECT_EQ(picture.bitsPerPixel, 32);
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 13; ++x) {
      const SampleBlock expected = ExpectedSamples(blocks[(y / 8) * 2 + x / 8]);
      ASSERT_EQ(picture.At(x, y), Grey(expected[(y % 8) * 8 + x % 8])) << x << "," << y;
    }
  }
}

TEST_F(WalkTest, GreyWordsCarryTheSampleInAllThreeColourBytes) {
  // One 8 x 8 block each: samples 0, 128 and 255.
  const struct {
    int dc;
    uint32_t word;
  } cases[] = {{-1024, 0xFF000000u}, {0, 0xFF808080u}, {1016, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    const DecodedPicture picture = DecodeFresh(GreyPicture(8, 8, {{c.dc}}));
    ASSERT_EQ(picture.result, 1);
    for (uint32_t word : picture.pixels) ASSERT_EQ(word, c.word) << "dc " << c.dc;
  }
}

TEST_F(WalkTest, RestartMarkersAtRowEndsGiveTheSamePixels) {
  // Rows of two blocks. With the second block equal to the first, a row's
  // data is 16 bits and ends on a byte boundary, so the bit reader has taken
  // the marker's 0xFF before the walk looks; with it one higher, 18 bits, and
  // the marker is still ahead.
  for (int second : {0, 1}) {
    std::vector<BlockSpec> blocks;
    for (int row = 0; row < 3; ++row) {
      blocks.push_back({64 + 8 * row});
      blocks.push_back({64 + 8 * row + second});
    }
    const DecodedPicture plain = DecodeFresh(GreyPicture(16, 24, blocks, false));
    const DecodedPicture restarted = DecodeFresh(GreyPicture(16, 24, blocks, true));
    ASSERT_EQ(restarted.result, 1);
    ASSERT_EQ(plain.pixels, restarted.pixels) << "second block offset " << second;
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(restarted.At(0, row * 8), Grey(FlatSample(64 + 8 * row)));
      EXPECT_EQ(restarted.At(15, row * 8 + 7), Grey(FlatSample(64 + 8 * row + second)));
    }
  }
}

TEST_F(WalkTest, UnsupportedLumaSamplingDecodesEveryBlockAsGrey) {
  // Luminance 3 x 1 with three components: every block of the scan is taken
  // as one grey block with the luminance tables and one predictor.
  BlockEncoder encoder;
  for (int dc : {-300, 200, 500}) encoder.Block(0, dc);
  JpegBuilder jpeg;
  jpeg.Soi().FlatDqt(0x00, 1).FlatDqt(0x01, 1).Segment(0xC4, BlockEncoderTables(true));
  jpeg.Sof0(24, 8, {{1, 0x31, 0}, {2, 0x11, 1}, {3, 0x11, 1}});
  jpeg.Sos({{1, 0x00}, {2, 0x11}, {3, 0x11}}).Raw(encoder.Finish()).Eoi();
  const DecodedPicture picture = DecodeFresh(jpeg.bytes());
  ASSERT_EQ(picture.result, 1);
  EXPECT_EQ(picture.At(0, 0), Grey(FlatSample(-300)));
  EXPECT_EQ(picture.At(8, 0), Grey(FlatSample(200)));
  EXPECT_EQ(picture.At(23, 7), Grey(FlatSample(500)));
}

TEST_F(WalkTest, NoAcceptedScanLeavesEveryWordZero) {
  // A two-component scan header is not taken; EOI ends the marker scan and
  // no layout is chosen in a fresh state.
  JpegBuilder jpeg;
  jpeg.Soi().FlatDqt(0x00, 1).Segment(0xC4, BlockEncoderTables(false)).Sof0(8, 8, {{1, 0x11, 0}});
  jpeg.Sos({{1, 0x00}, {2, 0x00}}).Raw({0x12, 0x34}).Eoi();
  const DecodedPicture picture = DecodeFresh(jpeg.bytes());
  ASSERT_EQ(picture.result, 1);
  ASSERT_EQ(picture.pixels.size(), 64u);
  for (uint32_t word : picture.pixels) ASSERT_EQ(word, 0u);
}

// --- colour ---------------------------------------------------------------

struct LayoutGeometry {
  uint8_t samplingByte;
  int lumaBlocks;
  int mcuWidth;
  int mcuHeight;
};

uint32_t ColourWord(int y, int cb, int cr) {
  int16_t r, g, b;
  YCbCrToRgb(static_cast<int16_t>(y), static_cast<int16_t>(cb), static_cast<int16_t>(cr), r, g, b);
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The expected picture: each luminance block at its place in the MCU, and the
// one Cb/Cr sample of each pixel, subsampled by 2 horizontally when the MCU is
// 16 wide and vertically when it is 16 high.
void ExpectColourPicture(const DecodedPicture& picture, const LayoutGeometry& layout,
                         const std::vector<ColourMcu>& mcus) {
  const int perRow = (picture.width + layout.mcuWidth - 1) / layout.mcuWidth;
  for (int py = 0; py < picture.height; ++py) {
    for (int px = 0; px < picture.width; ++px) {
      const ColourMcu& mcu = mcus[(py / layout.mcuHeight) * perRow + px / layout.mcuWidth];
      const int x = px % layout.mcuWidth;
      const int y = py % layout.mcuHeight;
      const int block = (y / 8) * 2 + x / 8;
      const int lumaSample = ExpectedSamples(mcu.luma[block], 0)[(y % 8) * 8 + x % 8];
      const int cx = layout.mcuWidth == 16 ? x / 2 : x;
      const int cy = layout.mcuHeight == 16 ? y / 2 : y;
      const int cb = ExpectedSamples(mcu.cb, 1)[cy * 8 + cx];
      const int cr = ExpectedSamples(mcu.cr, 1)[cy * 8 + cx];
      ASSERT_EQ(picture.At(px, py), ColourWord(lumaSample, cb, cr)) << "pixel " << px << "," << py;
    }
  }
}

std::vector<ColourMcu> TexturedMcus(int count, int lumaBlocks) {
  std::vector<ColourMcu> mcus;
  for (int m = 0; m < count; ++m) {
    ColourMcu mcu;
    for (int b = 0; b < lumaBlocks; ++b) mcu.luma.push_back({-400 + 170 * b + 60 * m, 10, -11});
    mcu.cb = {-200 + 90 * m, 15, 0};  // varies along the row only
    mcu.cr = {300 - 50 * m, 0, -14};  // varies down the column only
    mcus.push_back(mcu);
  }
  return mcus;
}

TEST_F(WalkTest, ColourLayoutsPlaceLumaBlocksAndShareChroma) {
  const struct {
    LayoutGeometry layout;
    uint16_t width, height;
    int mcuCount;
  } cases[] = {
      {{0x11, 1, 8, 8}, 8, 8, 1},      // 4:4:4, a chroma sample per pixel
      {{0x21, 2, 16, 8}, 16, 8, 1},    // 4:2:2, pairs side by side share
      {{0x12, 2, 16, 8}, 16, 8, 1},    // 1 x 2 has the same product: side by side
      {{0x22, 4, 16, 16}, 16, 16, 1},  // 4:2:0, 2 x 2 squares share
      {{0x22, 4, 16, 16}, 17, 9, 2},   // clipped: one column of the second MCU
      {{0x21, 2, 16, 8}, 35, 17, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sampling " << std::hex << int(c.layout.samplingByte) << std::dec << " "
                                    << c.width << "x" << c.height);
    const std::vector<ColourMcu> mcus = TexturedMcus(c.mcuCount, c.layout.lumaBlocks);
    const DecodedPicture picture = DecodeFresh(ColourPicture(c.width, c.height, c.layout.samplingByte, mcus));
    ASSERT_EQ(picture.result, 1);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    ExpectColourPicture(picture, c.layout, mcus);
  }
}

TEST_F(WalkTest, ScanComponentOrderIsNotLookedAt) {
  const std::vector<ColourMcu> mcus = TexturedMcus(2, 1);
  const DecodedPicture inOrder = DecodeFresh(ColourPicture(16, 8, 0x11, mcus, {1, 2, 3}));
  const DecodedPicture swapped = DecodeFresh(ColourPicture(16, 8, 0x11, mcus, {1, 3, 2}));
  ASSERT_EQ(inOrder.result, 1);
  EXPECT_EQ(inOrder.pixels, swapped.pixels);
}

TEST_F(WalkTest, SolidRedIsRedInTheTopColourByte) {
  // Y 76, Cb 85, Cr 255 as flat blocks.
  const DecodedPicture picture = DecodeFresh(ColourPicture(8, 8, 0x11, {{{{-416}}, {-344}, {1016}}}));
  ASSERT_EQ(picture.result, 1);
  for (uint32_t word : picture.pixels) ASSERT_EQ(word, 0xFFFE0000u);
}

}  // namespace
