// Every dynamic block of the library: fixed (non-moving), zero-filled blocks
// of the process's local heap. Callers rely on every new byte being zero.
#pragma once

#include <cstdint>

// A block of `byteCount` zero bytes, or null when no memory could be had.
void* AllocZeroed(uint32_t byteCount);

// Returns a block from AllocZeroed; a null address does nothing.
void FreeBlock(void* block);
