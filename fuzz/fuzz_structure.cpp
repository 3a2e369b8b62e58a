// libFuzzer target: splashpic's reader of a JPEG file's structure (the
// standard reading that `check` compares with the splash decoder's own) over
// arbitrary bytes. It must never read outside the bytes, and everything it
// reports must lie inside them and in file order; otherwise the target aborts
// with what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "jpeg_mutator.h"
#include "jpeg_structure.h"

namespace {

[[noreturn]] void Fail(const char* what, std::size_t value, std::size_t size) {
  std::fprintf(stderr, "structure check failed (%zu bytes): %s (%zu)\n", size, what, value);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // An exact copy, so that AddressSanitizer sees any read past the end.
  const std::vector<uint8_t> bytes(data, data + size);
  const JpegStructure structure = ReadJpegStructure(bytes);
  if (structure.endOffset > size) Fail("reading stopped past the end", structure.endOffset, size);
  std::size_t previousEnd = 0;
  for (const MarkerSegment& segment : structure.segments) {
    if (segment.offset < previousEnd) Fail("a segment before the end of the one before it", segment.offset, size);
    if (segment.end > size || segment.end <= segment.offset) Fail("a segment's end", segment.end, size);
    if (bytes[segment.offset] != 0xFF || bytes[segment.offset + 1] != segment.code) {
      Fail("a segment whose marker is not at its offset", segment.offset, size);
    }
    previousEnd = segment.end;
  }
  for (const ScanHeader& scan : structure.scans) {
    if (scan.segment >= structure.segments.size()) Fail("a scan's segment", scan.segment, size);
    if (scan.dataStart > scan.dataEnd || scan.dataEnd > size) Fail("a scan's data", scan.dataEnd, size);
  }
  for (const FrameHeader& frame : structure.frames) {
    if (frame.segment >= structure.segments.size()) Fail("a frame's segment", frame.segment, size);
  }
  return 0;
}

SPLASH_FUZZ_JPEG_MUTATOR
