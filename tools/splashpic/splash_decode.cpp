#include "splash_decode.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "blocks.h"
#include "jpeg_decoder.h"
#include "native/heap_limit.h"

namespace {

// What the child sends back ahead of the pixel words.
struct ResultHeader {
  int32_t result;
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
  int32_t hasBuffer;
};

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t done = read(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

}  // namespace

SplashPicture DecodeInThisProcess(const std::vector<uint8_t>& bytes) {
  LimitLocalHeap(static_cast<std::size_t>(kSplashHeapCeiling));
  SplashPicture picture;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, bitsPerPixel = 0;
  static const uint8_t kNoBytes[1] = {0};
  const uint8_t* input = bytes.empty() ? kNoBytes : bytes.data();
  const int32_t result = DecodeJpeg(input, static_cast<uint32_t>(bytes.size()), &pixels, &width, &height, &bitsPerPixel);
  if (result != 1) {
    picture.outcome = SplashOutcome::NoPicture;
    return picture;
  }
  picture.outcome = SplashOutcome::Picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = bitsPerPixel;
  picture.hasBuffer = pixels != nullptr;
  if (pixels != nullptr) {
    picture.words.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    FreeBlock(pixels);
  }
  return picture;
}

SplashPicture DecodeInFreshProcess(const std::vector<uint8_t>& bytes) {
  SplashPicture picture;
  int channel[2];
  if (pipe(channel) != 0) {
    picture.failure = std::string("cannot start the decoding process: ") + std::strerror(errno);
    return picture;
  }
  const pid_t child = fork();
  if (child < 0) {
    picture.failure = std::string("cannot start the decoding process: ") + std::strerror(errno);
    close(channel[0]);
    close(channel[1]);
    return picture;
  }
  if (child == 0) {
    close(channel[0]);
    const SplashPicture decoded = DecodeInThisProcess(bytes);
    const ResultHeader header{decoded.outcome == SplashOutcome::Picture ? 1 : 0, decoded.width, decoded.height,
                              decoded.bitsPerPixel, decoded.hasBuffer ? 1 : 0};
    bool sent = WriteAll(channel[1], &header, sizeof header);
    if (sent && decoded.hasBuffer) sent = WriteAll(channel[1], decoded.words.data(), decoded.words.size() * 4);
    close(channel[1]);
    _exit(sent ? 0 : 3);
  }
  close(channel[1]);
  ResultHeader header{};
  bool received = ReadAll(channel[0], &header, sizeof header);
  if (received && header.result == 1 && header.hasBuffer) {
    picture.words.resize(static_cast<size_t>(header.width) * static_cast<size_t>(header.height));
    received = ReadAll(channel[0], picture.words.data(), picture.words.size() * 4);
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    picture.words.clear();
    picture.outcome = SplashOutcome::Failed;
    if (WIFSIGNALED(status)) {
      picture.failure = std::string("the decoder died with signal ") + strsignal(WTERMSIG(status));
    } else {
      picture.failure = "the decoder stopped with exit code " + std::to_string(WEXITSTATUS(status));
    }
    return picture;
  }
  picture.outcome = header.result == 1 ? SplashOutcome::Picture : SplashOutcome::NoPicture;
  picture.width = header.width;
  picture.height = header.height;
  picture.bitsPerPixel = header.bitsPerPixel;
  picture.hasBuffer = header.hasBuffer != 0;
  return picture;
}
