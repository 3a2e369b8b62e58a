// Basic Windows types of the native build, sized as on 32-bit Windows where a
// caller can tell, and the calling-convention words (which mean nothing on
// Linux). Handles are distinct pointer types, as in a STRICT Windows build, so
// passing a bitmap where a window is wanted fails to compile natively too.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using CHAR = char;
using SIZE_T = std::size_t;

// Pointer-sized integers: what message parameters and dialog results are.
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;

using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPDWORD = DWORD*;

using HANDLE = void*;
using HLOCAL = void*;
using HGDIOBJ = void*;

struct HINSTANCE__;
struct HWND__;
struct HDC__;
struct HBITMAP__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HWND = HWND__*;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;

#define WINAPI
#define WINAPIV
#define CALLBACK
#define APIENTRY

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr DWORD MAX_PATH = 260;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
