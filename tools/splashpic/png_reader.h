// Reading a PNG (any colour type) into RGB, for `splashpic fix`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

bool IsPng(const std::vector<uint8_t>& bytes);

// Transparent parts are laid over black, which is what a window without a
// picture would show. Returns an empty string on success, else the problem.
std::string ReadPng(const std::vector<uint8_t>& bytes, RgbImage& image);
