// Every dynamic block of the library: fixed (non-moving) blocks of the
// process's local heap, zero-filled unless the caller writes every byte itself.
#pragma once

#include <cstdint>

// A block of `byteCount` zero bytes, or null when no memory could be had.
void* AllocZeroed(uint32_t byteCount);

// A block of `byteCount` bytes whose contents are undefined, or null: only for
// a caller that writes every byte before anyone reads one, so that a large
// block is not cleared just to be overwritten.
void* AllocUncleared(uint32_t byteCount);

// Returns a block from AllocZeroed or AllocUncleared; a null address does nothing.
void FreeBlock(void* block);
