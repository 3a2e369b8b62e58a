// Calling the start-up export with the stack pointer where a host built by
// another compiler may leave it: GCC keeps it 16-byte aligned at every call,
// the platform's own compilers promise only 4.
#pragma once

#include <cstdint>

extern "C" {

// Calls `call(hostBlock)` with ESP, at the call instruction, `offset` (0, 4, 8
// or 12) bytes past a 16-byte boundary; returns that ESP. The caller's own
// stack pointer is restored afterwards, whatever the callee did with it.
uint32_t CallAtStackOffset(void (*call)(void*), void* hostBlock, uint32_t offset);

}  // extern "C"
