#include "blocks.h"

#include "win32.h"

// LMEM_FIXED | LMEM_ZEROINIT: a fixed block whose address LocalLock returns,
// every byte zero.
constexpr UINT ZEROED_FIXED_BLOCK = 0x40;

void* AllocZeroed(uint32_t byteCount) {
  HLOCAL handle = LocalAlloc(ZEROED_FIXED_BLOCK, byteCount);
  if (handle == nullptr) return nullptr;
  return LocalLock(handle);
}

void FreeBlock(void* block) {
  if (block == nullptr) return;
  LocalFree(block);
}
