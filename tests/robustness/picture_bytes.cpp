#include "picture_bytes.h"

#include <fstream>
#include <iterator>

Bytes DcOnlyTables(bool colour) {
  Bytes body = DhtTable(0x00, StandardDcCounts, StandardDcSymbols) + DhtTable(0x10, {1}, {0x00});
  if (colour) body = body + DhtTable(0x01, StandardDcCounts, StandardDcSymbols) + DhtTable(0x11, {1}, {0x00});
  return Segment(0xC4, body);
}

Bytes CodelessTables() {
  return Segment(0xC4, DhtTable(0x00, {}, {}) + DhtTable(0x10, {}, {}) + DhtTable(0x01, {}, {}) +
                           DhtTable(0x11, {}, {}));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string FixturePath(const std::string& name) { return std::string(SPLASH_FIXTURE_DIR) + "/" + name; }
