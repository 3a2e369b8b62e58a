#include "picture_builders.h"

namespace {

constexpr uint8_t DHT = 0xC4;

void Encode(BlockEncoder& encoder, int component, const BlockSpec& b) {
  encoder.Block(component, b.dc, b.horizontal, b.vertical);
}

}  // namespace

Bytes GreyPicture(uint16_t width, uint16_t height, const std::vector<BlockSpec>& blocks, bool restartEveryRow) {
  BlockEncoder encoder;
  const size_t perRow = (width + 7) / 8;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (restartEveryRow && i > 0 && i % perRow == 0) encoder.Restart(static_cast<int>(i / perRow - 1));
    Encode(encoder, 0, blocks[i]);
  }
  JpegBuilder jpeg;
  jpeg.Soi().FlatDqt(0x00, 1).Segment(DHT, BlockEncoderTables(false)).Sof0(width, height, {{1, 0x11, 0}});
  if (restartEveryRow) jpeg.Dri(static_cast<uint16_t>(perRow));
  jpeg.Sos({{1, 0x00}}).Raw(encoder.Finish()).Eoi();
  return jpeg.bytes();
}

Bytes ColourPicture(uint16_t width, uint16_t height, uint8_t lumaSampling, const std::vector<ColourMcu>& mcus,
                    std::vector<uint8_t> scanOrder) {
  BlockEncoder encoder;
  for (const ColourMcu& mcu : mcus) {
    for (const BlockSpec& y : mcu.luma) Encode(encoder, 0, y);
    Encode(encoder, 1, mcu.cb);
    Encode(encoder, 2, mcu.cr);
  }
  JpegBuilder jpeg;
  jpeg.Soi().FlatDqt(0x00, 1).FlatDqt(0x01, 1).Segment(DHT, BlockEncoderTables(true));
  jpeg.Sof0(width, height, {{1, lumaSampling, 0}, {2, 0x11, 1}, {3, 0x11, 1}});
  Bytes sos{3};
  for (uint8_t id : scanOrder) sos.insert(sos.end(), {id, static_cast<uint8_t>(id == 1 ? 0x00 : 0x11)});
  sos.insert(sos.end(), {0, 63, 0});
  jpeg.Segment(0xDA, sos).Raw(encoder.Finish()).Eoi();
  return jpeg.bytes();
}

SampleBlock ExpectedSamples(const BlockSpec& block, uint16_t table) {
  CoefficientBlock coefficients{};
  coefficients[0] = static_cast<int16_t>(block.dc);
  coefficients[1] = static_cast<int16_t>(block.horizontal);
  coefficients[8] = static_cast<int16_t>(block.vertical);
  SampleBlock samples;
  InverseDct(coefficients, samples, table);
  return samples;
}
