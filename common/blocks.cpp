#include "blocks.h"

#include "win32.h"

// A fixed block whose address LocalLock returns, every byte zero.
constexpr UINT ZEROED_FIXED_BLOCK = LMEM_FIXED | LMEM_ZEROINIT;
static_assert(ZEROED_FIXED_BLOCK == 0x40, "the flag value the splash has always passed");
// The same block, its contents left as they are.
constexpr UINT FIXED_BLOCK = LMEM_FIXED;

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
