// Native declarations of the Windows services the library uses, with the
// platform's own names, argument orders and constant values. Only what the
// code calls is declared here; the behaviour lives in the stand-in sources
// beside these headers.
#pragma once

#include "win32_gdi.h"
#include "win32_kernel.h"
#include "win32_types.h"
#include "win32_user.h"
