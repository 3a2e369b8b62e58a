// The benchmark's pictures: every .jpg in one folder, read into memory once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  std::string name;  // file name without ".jpg", e.g. "forest-1920x1080-q95"
  std::vector<uint8_t> bytes;
  int32_t width;
  int32_t height;
};

// The pictures in `folder`, sorted by pixel count, then by group (GroupOf)
// and name; empty
// (with a message on stderr) when the folder cannot be read.
std::vector<Picture> LoadPictures(const std::string& folder);
