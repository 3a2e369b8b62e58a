#include "file_bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

FileBytes ReadWholeFile(const std::string& path) {
  FileBytes result;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    result.outcome = ReadOutcome::CannotOpen;
    result.problem = std::string("cannot open: ") + std::strerror(errno);
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.outcome = ReadOutcome::IsDirectory;
    result.problem = "is a directory, not a picture file";
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > 0xFFFFFFFFull) {
    result.outcome = ReadOutcome::TooLarge;
    result.problem = "too large: the splash reads files of at most 4 GiB";
    return result;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    result.outcome = ReadOutcome::CannotOpen;
    result.problem = std::string("cannot open: ") + std::strerror(errno);
    return result;
  }
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    if (result.bytes.size() > 0xFFFFFFFFull) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    result.outcome = ReadOutcome::ReadFailed;
    result.problem = std::string("cannot read: ") + std::strerror(readErrno);
    result.bytes.clear();
    return result;
  }
  if (result.bytes.size() > 0xFFFFFFFFull) {
    result.outcome = ReadOutcome::TooLarge;
    result.problem = "too large: the splash reads files of at most 4 GiB";
    result.bytes.clear();
    return result;
  }
  result.outcome = ReadOutcome::Read;
  return result;
}

std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::string("cannot create: ") + std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    return std::string("cannot write: ") + std::strerror(writeErrno);
  }
  return "";
}
