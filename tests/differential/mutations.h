// Damaged versions of a picture, the same on every run: bytes overwritten,
// bit flips, marker bytes inserted (stuffing, restart codes, EOI, fill
// bytes), bytes deleted, the file cut short.
#pragma once

#include <cstdint>
#include <vector>

// Mutation number `index` of `input`; a different damage for each index.
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& input, uint32_t index);
