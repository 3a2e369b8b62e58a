// What the start-up and splash tests share: a fresh stand-in per test, a
// scratch folder, pictures made with TurboJPEG, and the check that a test
// gave back every handle and block it took.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "native/stand_in.h"

// A JPEG of a smooth colour pattern, 4:2:0, quality 90.
std::vector<uint8_t> MakeJpeg(int width, int height);

// The same bytes with the frame header's height set to 0.
std::vector<uint8_t> WithZeroHeight(std::vector<uint8_t> jpeg);

// What our decoder makes of a picture: width, height and its pixel words.
struct DecodedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};
DecodedPicture DecodeWithOurDecoder(const std::vector<uint8_t>& jpeg);

class StandInTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in the scratch folder, in the Windows form the library sees
  // ("dir\name"; the stand-in reads the backslash as a separator).
  std::string WindowsPath(const std::string& name) const;
  std::filesystem::path NativePath(const std::string& name) const { return folder_ / name; }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void WriteFile(const std::string& name, const std::string& text) const;

  // Makes ModuleFileName say the executable lives in the scratch folder
  // under its full path, so the picture is looked for there.
  void PutExecutableInScratchFolder();

  std::filesystem::path folder_;

 private:
  std::size_t handlesBefore_ = 0;
  std::size_t blocksBefore_ = 0;
};
