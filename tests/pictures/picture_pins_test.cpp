// Exact pixels of a few pictures, pinned by hash (pixel_pins.txt), so that
// any change in what the splash decoder produces shows. The same pins are
// checked against splash_model.py, a separate model of the decoder's
// arithmetic, by the test PixelPinsAgreeWithTheModel. The quality-100
// checkerboard is pinned because its PSNR is low by design (the scaled
// quantisation table drops the smallest steps), so only its exact pixels can
// pin it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture_files.h"

namespace {

struct Pin {
  std::string fixture;
  int32_t width;
  int32_t height;
  uint64_t hash;
};

std::vector<Pin> ReadPins() {
  std::vector<Pin> pins;
  std::ifstream file(SPLASH_PIXEL_PINS);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Pin pin;
    std::string hash;
    fields >> pin.fixture >> pin.width >> pin.height >> hash;
    pin.hash = std::stoull(hash, nullptr, 16);
    pins.push_back(pin);
  }
  return pins;
}

TEST(PixelPins, ExactOutputOfPinnedPictures) {
  const std::vector<Pin> pins = ReadPins();
  ASSERT_FALSE(pins.empty()) << "no pins in " << SPLASH_PIXEL_PINS;
  for (const Pin& pin : pins) {
    const SplashPicture picture = DecodeFixture(pin.fixture);
    ASSERT_EQ(picture.outcome, SplashOutcome::Picture) << pin.fixture;
    EXPECT_EQ(picture.width, pin.width) << pin.fixture;
    EXPECT_EQ(picture.height, pin.height) << pin.fixture;
    const uint64_t hash = PixelHash(picture.words);
    EXPECT_EQ(hash, pin.hash) << pin.fixture << ": got 0x" << std::hex << hash;
  }
}

}  // namespace
