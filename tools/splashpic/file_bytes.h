// Reading a whole input file, with the reasons a user can act on when it
// cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ReadOutcome { Read, CannotOpen, IsDirectory, TooLarge, ReadFailed };

struct FileBytes {
  ReadOutcome outcome = ReadOutcome::ReadFailed;
  std::vector<uint8_t> bytes;
  std::string problem;  // plain words, without the file name; empty when read
};

// The splash reads its picture with one 32-bit size; larger files are refused.
FileBytes ReadWholeFile(const std::string& path);

// Writes `bytes` as the whole of `path`. Returns an empty string on success,
// else the problem; a failed write leaves no file behind.
std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
