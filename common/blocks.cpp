#include "blocks.h"

#include "win32.h"

// LMEM_FIXED | LMEM_ZEROINIT: a fixed block whose address LocalLock returns,
// every byte zero.
constexpr UINT ZEROED_FIXED_BLOCK = 0x40;
// LMEM_FIXED alone: the same block, its contents left as they are.
constexpr UINT FIXED_BLOCK = 0x00;

namespace {

void* AllocFixed(UINT flags, uint32_t byteCount) {
  HLOCAL handle = LocalAlloc(flags, byteCount);
  if (handle == nullptr) return nullptr;
  return LocalLock(handle);
}

}  // namespace

void* AllocZeroed(uint32_t byteCount) { return AllocFixed(ZEROED_FIXED_BLOCK, byteCount); }

void* AllocUncleared(uint32_t byteCount) { return AllocFixed(FIXED_BLOCK, byteCount); }

void FreeBlock(void* block) {
  if (block == nullptr) return;
  LocalFree(block);
}
