// Readers of the marker segments the decoder uses: frame header (SOF0/SOF1),
// Huffman tables (DHT), quantisation tables (DQT), scan header (SOS), restart
// interval (DRI) and the JFIF header (APP0). Each starts with the cursor on
// the segment's length field and consumes exactly the bytes it reads; the
// marker scan goes on from wherever a reader stops, so bytes a reader leaves
// are searched for markers like any other.
#include "front_end.h"
#include "idct_arithmetic.h"

namespace {

// T.81 B.2.2: the frame header's sample precision must be 8 for baseline.
constexpr uint8_t BASELINE_PRECISION = 8;

enum ComponentId : uint8_t { COMPONENT_Y = 1, COMPONENT_CB = 2, COMPONENT_CR = 3 };

bool IsChroma(uint8_t id) { return id == COMPONENT_CB || id == COMPONENT_CR; }

}  // namespace

void ParseFrameHeader() {
  JpegDecoderState& state = DecoderState;
  ReadWord();  // length
  if (ReadByte() != BASELINE_PRECISION) return;
  state.frameHeight = ReadWord();
  state.frameWidth = ReadWord();
  const uint8_t componentCount = ReadByte();
  for (uint8_t c = 0; c < componentCount; ++c) {
    const uint8_t id = ReadByte();
    const uint8_t sampling = ReadByte();
    const uint8_t quantSelector = ReadByte();
    // There are two quantisation tables: selector 0 uses table 0 and any
    // other value table 1, so no selector can reach past them.
    const uint16_t table = TableIndex(quantSelector);
    if (id == COMPONENT_Y) {
      state.lumaSampling = static_cast<uint16_t>((sampling & 0x0F) * (sampling >> 4));
      state.lumaQuantSelector = table;
    } else if (IsChroma(id)) {
      // Chroma always takes one block per MCU, so its sampling is not kept.
      state.chromaQuantSelector = table;
    }
    // A component with any other identifier has its sampling and table bytes
    // read and ignored, which keeps every later field of the header aligned.
  }
}

void ParseHuffmanTables() {
  JpegDecoderState& state = DecoderState;
  const uint32_t length = ReadWord();
  uint32_t consumed = 2;
  do {
    const uint8_t classAndNumber = ReadByte();
    consumed += 1;
    const bool isAc = (classAndNumber & 0x10) != 0;
    HuffmanTable& table = (isAc ? state.acTables : state.dcTables)[TableIndex(classAndNumber & 0x0F)];

    uint8_t counts[16];
    uint16_t total = 0;
    for (uint8_t& count : counts) {
      count = ReadByte();
      total = static_cast<uint16_t>(total + count);
    }
    consumed += 16u + total;

    // A table holds 256 codes. When the counts promise more, every symbol
    // byte is still read (so the cursor lands where the segment says), but
    // only the first 256 entries are written.
    for (uint32_t k = 0; k < total; ++k) {
      const uint8_t symbol = ReadByte();
      if (k < table.size()) table[k].symbol = symbol;
    }

    // Canonical code assignment, T.81 Annex C (Figures C.1 to C.3).
    uint32_t code = 0;
    uint32_t k = 0;
    for (uint16_t bits = 1; bits <= 16; ++bits) {
      for (uint8_t n = 0; n < counts[bits - 1]; ++n, ++k, ++code) {
        if (k < table.size()) {
          table[k].code = static_cast<uint16_t>(code);
          table[k].length = bits;
        }
      }
      code <<= 1;
    }

    if (isAc) {
      state.acTableCount += 1;
    } else {
      state.dcTableCount += 1;
    }
  } while (consumed < length);
}

void ParseQuantTables() {
  JpegDecoderState& state = DecoderState;
  const uint32_t length = ReadWord();
  uint32_t consumed = 2;
  do {
    const uint8_t precisionAndNumber = ReadByte();
    consumed += 1;
    // 16-bit tables are not supported: the segment is abandoned here and its
    // values are left to the marker scan.
    if ((precisionAndNumber >> 4) != 0) return;
    // Table number 0 fills table 0, any other number table 1.
    ScaledQuantTable& table = state.quantTables[TableIndex(precisionAndNumber & 0x0F)];
    consumed += 64;
    for (int k = 0; k < 64; ++k) {
      const int natural = ZigzagRow[k] * 8 + ZigzagColumn[k];
      const uint32_t value = ReadByte();
      table[natural] = static_cast<uint16_t>((value * AanScaleTable[natural]) >> QUANT_SCALE_SHIFT);
    }
    state.quantTableCount += 1;
  } while (consumed < length);
}

void ParseScanHeader() {
  JpegDecoderState& state = DecoderState;
  ReadWord();  // length
  const uint8_t componentCount = ReadByte();
  if (componentCount != 1 && componentCount != 3) return;
  state.scanComponentCount = componentCount;
  for (uint8_t c = 0; c < componentCount; ++c) {
    const uint8_t id = ReadByte();
    const uint8_t tables = ReadByte();
    if (id == COMPONENT_Y) {
      state.lumaDcSelector = tables >> 4;
      state.lumaAcSelector = tables & 0x0F;
    } else if (IsChroma(id)) {
      state.chromaDcSelector = tables >> 4;
      state.chromaAcSelector = tables & 0x0F;
    }
    // Any other identifier: its table byte is read and ignored, so that the
    // spectral selection bytes below stay where they belong.
  }
  state.cursor += 3;  // Ss, Se, Ah/Al: fixed for a baseline scan
}

uint16_t ParseRestartInterval() {
  ReadWord();  // length, 4 in every well-formed DRI segment
  // The interval itself decides whether restart markers are expected: an
  // interval of 0 means none (T.81 B.2.4.4), so it must not turn restart
  // handling on.
  return ReadWord();
}

void SkipJfifHeader() {
  // The fixed part of a JFIF APP0 segment: length, five identifier bytes,
  // version (2), density units, horizontal and vertical density (2 + 2).
  // The thumbnail size and any thumbnail data after them are left to the
  // marker scan.
  ReadWord();
  DecoderState.cursor += 5;
  for (int i = 0; i < 7; ++i) ReadByte();
}
