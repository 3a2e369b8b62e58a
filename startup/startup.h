// The library's frame: the entry routine the loader calls, the one exported
// start-up call the game makes, and the host executable's recorded file name.
#pragma once

#include <cstdint>

#include "win32.h"

// The calling convention of mainDLLInit: __cdecl (the platform's WINAPIV),
// the C convention, in which the caller removes the one 4-byte argument. A
// plain, undecorated export is what the platform's compilers give a C
// function by default, so that is how a host declares it. A host that pops the argument itself after a __stdcall callee
// (which pops it too) would leave its stack pointer one word too high and
// overwrite what it saved in its own frame; with __cdecl the opposite mismatch
// (a host that expects the callee to pop) only leaves one word on the stack,
// which its frame's epilogue discards. The export is "mainDLLInit" by the
// module definition file splash.def.
#define SPLASH_STARTUP_CALL WINAPIV

extern "C" {

// Keeps the library's module handle at process attach and turns off thread
// notifications. Always returns 1: loading the library never fails.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// Called once by the host on its start-up thread, before its own start-up
// code. hostBlock must not be null: a null block ends the process with exit
// code 0 and shows nothing. Otherwise shows the splash (for three seconds or
// until a left click) and returns, whether or not there was a picture.
void SPLASH_STARTUP_CALL mainDLLInit(void* hostBlock);

}  // extern "C"

// The library's own module, whose resources hold the splash dialog.
extern HINSTANCE LibraryInstance;

// The host executable's file name: its long name alone when a directory search
// finds it, else the full path as the module lookup returned it.
extern char ModuleFileName[MAX_PATH];

// Fills ModuleFileName for `module`; 1 when the search found the file.
int32_t RecordModuleFileName(HMODULE module);

// Rewrites `path` (a MAX_PATH buffer) in place with the long file name that a
// directory search reports for it, without directory. 1 when the search found
// an entry; 0, with the buffer unchanged, when it did not.
int32_t ReplaceWithFoundName(char* path);
