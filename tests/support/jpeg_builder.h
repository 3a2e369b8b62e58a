// Hand-assembled JPEG streams for the tests: marker segments byte by byte,
// as values to join with + or through a JpegBuilder, and a tiny encoder for
// DC-only pictures whose every pixel value is known in advance. Independent
// of the decoder's own code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b);
Bytes Repeat(uint8_t value, std::size_t count);

inline const Bytes SOI = {0xFF, 0xD8};
inline const Bytes EOI = {0xFF, 0xD9};

struct FrameComponent {
  uint8_t id;
  uint8_t sampling;  // H in the high nibble, V in the low
  uint8_t quantTable;
};

struct ScanComponent {
  uint8_t id;
  uint8_t tables;  // DC selector in the high nibble, AC in the low
};

// 0xFF, the marker code, a length field counting itself, the body.
Bytes Segment(uint8_t marker, const Bytes& body);
// A DQT segment with one table whose 64 values are all `value`.
Bytes FlatDqt(uint8_t precisionAndNumber, uint8_t value);
// The DHT body of one table (class/number byte, 16 counts, symbols); counts
// past those given are 0.
Bytes DhtTable(uint8_t classAndNumber, const std::vector<uint8_t>& counts, const Bytes& symbols);
Bytes Sof0(uint16_t width, uint16_t height, std::initializer_list<FrameComponent> components);
Bytes Sos(std::initializer_list<ScanComponent> components);
Bytes Dri(uint16_t interval);

// The same segments one after the other.
class JpegBuilder {
 public:
  JpegBuilder& Soi();
  JpegBuilder& Eoi();
  JpegBuilder& Raw(const Bytes& bytes);
  // 0xFF, the marker code, a length field counting itself, the body.
  JpegBuilder& Segment(uint8_t marker, const Bytes& body);
  // A DQT table whose 64 values are all `value`.
  JpegBuilder& FlatDqt(uint8_t precisionAndNumber, uint8_t value);
  JpegBuilder& Dht(uint8_t classAndNumber, const std::vector<uint8_t>& counts, const Bytes& symbols);
  JpegBuilder& Sof0(uint16_t width, uint16_t height, std::initializer_list<FrameComponent> components);
  JpegBuilder& Sos(std::initializer_list<ScanComponent> components);
  JpegBuilder& Dri(uint16_t interval);

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The luminance DC table of T.81 Table K.3 (symbols 0 to 11).
extern const std::vector<uint8_t> StandardDcCounts;
extern const Bytes StandardDcSymbols;

// Writes entropy-coded bits most significant first, stuffing 0x00 after every
// 0xFF byte.
class BitWriter {
 public:
  void Put(uint32_t bits, int count);
  // Fills the last byte with 1-bits, as an encoder does before a marker.
  void PadWithOnes();
  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
  uint32_t pending_ = 0;
  int pendingCount_ = 0;
};

// Encodes blocks that hold a DC value and, optionally, the first horizontal
// (zig-zag 1) and first vertical (zig-zag 2) AC terms, each of magnitude 8 to
// 15. DC uses the standard table; the AC table has EOB "0", run 0 size 4
// "10" and run 1 size 4 "110". A block with DC only is flat: with a flat
// quantisation table of 1, every sample is FlatSample(dc).
class BlockEncoder {
 public:
  void Block(int component, int dcValue, int horizontal = 0, int vertical = 0);
  void Restart(int n);  // pads, writes RSTn, resets the predictors
  Bytes Finish();       // pads and returns the entropy-coded bytes

 private:
  BitWriter writer_;
  int predictors_[3] = {0, 0, 0};
};

// The tables a BlockEncoder stream needs, as a DHT segment body: table 0 of
// each class, and with `withTable1` the same again as table 1.
Bytes BlockEncoderTables(bool withTable1);

// The sample a flat block with DC value d and a flat quantisation table of 1
// decodes to.
int FlatSample(int dcValue);
