// The one include for Windows types and services.
//
// The Windows build takes the real declarations from mingw-w64's <windows.h>.
// The native build takes our own declarations of exactly the types, constants
// and functions the library uses, implemented by the in-process stand-in under
// platform/native/ so that start-up, splash and decoder can be tested on Linux.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "native/win32_api.h"
#endif
