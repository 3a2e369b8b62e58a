// Hand-assembled JPEG byte streams for the robustness tests: just enough of
// the marker segments to build the worst cases byte by byte.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b);
Bytes Repeat(uint8_t value, std::size_t count);

inline const Bytes SOI = {0xFF, 0xD8};
inline const Bytes EOI = {0xFF, 0xD9};

// 0xFF, the marker code, a length counting itself, the body.
Bytes Segment(uint8_t marker, const Bytes& body);
// A DQT segment with one table whose 64 values are all `value`.
Bytes FlatDqt(uint8_t number, uint8_t value);
// One table of a DHT body: class and number, the 16 counts, the symbols.
Bytes DhtTable(uint8_t classAndNumber, std::initializer_list<uint8_t> counts, const Bytes& symbols);
// A DHT segment holding a DC and an AC table under selector 0 and, for
// colour, the same two again under selector 1: the standard luminance DC
// table (T.81 Table K.3) and an AC table whose one code "0" is EOB.
Bytes DcOnlyTables(bool colour);
// A DHT segment of four tables that hold no codes at all.
Bytes CodelessTables();

struct Component {
  uint8_t id;
  uint8_t samplingOrTables;  // sampling byte in a frame, table byte in a scan
  uint8_t quantTable;        // frame only
};
Bytes Sof0(uint16_t width, uint16_t height, std::initializer_list<Component> components);
Bytes Sos(std::initializer_list<Component> components);
Bytes Dri(uint16_t interval);

inline const std::initializer_list<Component> GREY_FRAME = {{1, 0x11, 0}};
inline const std::initializer_list<Component> GREY_SCAN = {{1, 0x00, 0}};
inline const std::initializer_list<Component> COLOUR_444_FRAME = {{1, 0x11, 0}, {2, 0x11, 1}, {3, 0x11, 1}};
inline const std::initializer_list<Component> COLOUR_SCAN = {{1, 0x00, 0}, {2, 0x11, 0}, {3, 0x11, 0}};

// A checked-in file's bytes (tests/fixtures or tests/robustness/findings).
Bytes ReadFile(const std::string& path);
std::string FixturePath(const std::string& name);
