// Exact pixels of a few pictures, pinned by hash, so that any change in what
// the splash decoder produces shows. The hashes were computed by
// splash_model.py, a separate model of the decoder's arithmetic, and agree
// with the decoder's output. The quality-100 checkerboard is here
// because its PSNR is low by design (the scaled quantisation table drops the
// smallest steps), so only its exact pixels can pin it.
#include <gtest/gtest.h>

#include "picture_files.h"

namespace {

struct Pin {
  const char* fixture;
  int32_t width;
  int32_t height;
  uint64_t hash;
};

const Pin kPins[] = {
    {"grey-13x19.jpg", 13, 19, 0xdd7d13d76a0fc6e4ull},
    {"c444-noise-16x16.jpg", 16, 16, 0xd5c681bae0d5512dull},
    {"c422-restart-50x27.jpg", 50, 27, 0xd4ba4a7ef5674e07ull},
    {"c420-41x29.jpg", 41, 29, 0x007adafa8010f283ull},
    {"c420-q100-checker-24x16.jpg", 24, 16, 0xe697eb3209ed10b5ull},
    {"sample-mirtova.jpg", 320, 240, 0xad6789e1910cae44ull},
};

TEST(PixelPins, ExactOutputOfPinnedPictures) {
  for (const Pin& pin : kPins) {
    const SplashPicture picture = DecodeFixture(pin.fixture);
    ASSERT_EQ(picture.outcome, SplashOutcome::Picture) << pin.fixture;
    EXPECT_EQ(picture.width, pin.width) << pin.fixture;
    EXPECT_EQ(picture.height, pin.height) << pin.fixture;
    const uint64_t hash = PixelHash(picture.words);
    EXPECT_EQ(hash, pin.hash) << pin.fixture << ": got 0x" << std::hex << hash;
  }
}

}  // namespace
