// Fixture pictures of tests/fixtures, decoded by the splash decoder (in a
// fresh process each, as the game decodes one picture per process) and by
// libjpeg-turbo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"
#include "splash_decode.h"

std::string FixturePath(const std::string& name);
std::vector<uint8_t> FixtureBytes(const std::string& name);
SplashPicture DecodeFixture(const std::string& name);

// FNV-1a (64-bit) over the pixel words, each as four little-endian bytes.
uint64_t PixelHash(const std::vector<uint32_t>& words);
