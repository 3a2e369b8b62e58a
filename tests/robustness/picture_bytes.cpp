#include "picture_bytes.h"

#include <fstream>
#include <iterator>

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Repeat(uint8_t value, std::size_t count) { return Bytes(count, value); }

Bytes Segment(uint8_t marker, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  return Bytes{0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)} + body;
}

Bytes FlatDqt(uint8_t number, uint8_t value) { return Segment(0xDB, Bytes{number} + Repeat(value, 64)); }

Bytes DhtTable(uint8_t classAndNumber, std::initializer_list<uint8_t> counts, const Bytes& symbols) {
  Bytes body{classAndNumber};
  body.insert(body.end(), counts.begin(), counts.end());
  body.resize(1 + 16, 0);
  return body + symbols;
}

Bytes DcOnlyTables(bool colour) {
  const Bytes dcSymbols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  Bytes body = DhtTable(0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1}, dcSymbols) + DhtTable(0x10, {1}, {0x00});
  if (colour) body = body + DhtTable(0x01, {0, 1, 5, 1, 1, 1, 1, 1, 1}, dcSymbols) + DhtTable(0x11, {1}, {0x00});
  return Segment(0xC4, body);
}

Bytes CodelessTables() {
  return Segment(0xC4, DhtTable(0x00, {}, {}) + DhtTable(0x10, {}, {}) + DhtTable(0x01, {}, {}) +
                           DhtTable(0x11, {}, {}));
}

Bytes Sof0(uint16_t width, uint16_t height, std::initializer_list<Component> components) {
  Bytes body{8,
             static_cast<uint8_t>(height >> 8),
             static_cast<uint8_t>(height),
             static_cast<uint8_t>(width >> 8),
             static_cast<uint8_t>(width),
             static_cast<uint8_t>(components.size())};
  for (const Component& c : components) body = body + Bytes{c.id, c.samplingOrTables, c.quantTable};
  return Segment(0xC0, body);
}

Bytes Sos(std::initializer_list<Component> components) {
  Bytes body{static_cast<uint8_t>(components.size())};
  for (const Component& c : components) body = body + Bytes{c.id, c.samplingOrTables};
  return Segment(0xDA, body + Bytes{0, 63, 0});
}

Bytes Dri(uint16_t interval) {
  return Segment(0xDD, {static_cast<uint8_t>(interval >> 8), static_cast<uint8_t>(interval)});
}

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string FixturePath(const std::string& name) { return std::string(SPLASH_FIXTURE_DIR) + "/" + name; }
