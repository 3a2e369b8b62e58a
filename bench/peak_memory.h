// Peak memory of one decode: run in a forked child, whose peak resident set
// is reset just before the decode (Linux /proc/self/clear_refs), so the
// figure is what the decode itself touched: its output buffer, any
// intermediate planes and buffers, and new stack pages.
#pragma once

#include <cstdint>
#include <vector>

#include "decoders.h"

// Kibibytes above the resident set before the decode; -1 when it could not
// be measured.
int64_t PeakDecodeKib(Decoder decoder, const std::vector<uint8_t>& jpeg, int32_t width, int32_t height);
