// Internal to the decoder: the front end both walks share, the byte source
// and the readers of the marker segments, each over the state record.
#pragma once

#include <cstdint>

#include "decoder_state.h"

// Byte source (byte_source.cpp). Past the end of the input it yields
// 0xFF, 0xD9, 0xFF, 0xD9, ... (an endless run of EOI markers).
uint8_t ReadByte();
uint16_t ReadWord();
uint8_t PeekByte(uint32_t ahead);  // the byte at cursor + ahead; consumes nothing

// Segment readers (segments.cpp), each with the cursor on the segment's length.
void ParseFrameHeader();
void ParseHuffmanTables();
void ParseQuantTables();
void ParseScanHeader();
uint16_t ParseRestartInterval();
void SkipJfifHeader();
