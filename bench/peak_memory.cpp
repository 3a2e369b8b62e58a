#include "peak_memory.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// A "Name:   value kB" line of /proc/self/status.
int64_t StatusKib(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  int64_t value = -1;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      long long kib = 0;
      if (std::sscanf(line + length + 1, "%lld", &kib) == 1) value = kib;
      break;
    }
  }
  std::fclose(status);
  return value;
}

bool ResetPeak() {
  FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (clear == nullptr) return false;
  const bool ok = std::fputs("5", clear) >= 0;
  return std::fclose(clear) == 0 && ok;
}

}  // namespace

int64_t PeakDecodeKib(Decoder decoder, const std::vector<uint8_t>& jpeg, int32_t width, int32_t height) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(channel[0]);
    // The TurboJPEG handle is made before the reset: it is set-up, not decode.
    TurboDecoder* turbo = CreateTurboDecoder();
    // Freed blocks the heap still holds would hide the decode's allocations.
    malloc_trim(0);
    int64_t peak = -1;
    const int64_t before = StatusKib("VmRSS");
    if (before >= 0 && ResetPeak() && DecodeOnce(decoder, turbo, jpeg, width, height)) {
      const int64_t high = StatusKib("VmHWM");
      if (high >= 0) peak = high - before;
    }
    if (write(channel[1], &peak, sizeof peak) != sizeof peak) _exit(1);
    _exit(0);
  }
  close(channel[1]);
  int64_t peak = -1;
  if (read(channel[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return peak;
}
