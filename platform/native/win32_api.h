// Native declarations of the Windows services the library uses, with the
// platform's own names, argument orders and constant values. Only what the
// code calls is declared here; the behaviour lives in the stand-in sources
// beside this file.
#pragma once

#include <cstddef>
#include <cstdint>

// Basic types, sized as on 32-bit Windows where it matters to a caller.
using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using SIZE_T = std::size_t;
using HANDLE = void*;
using HLOCAL = void*;
using LPVOID = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Kernel: local heap.
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
LPVOID LocalLock(HLOCAL block);
HLOCAL LocalFree(HLOCAL block);
