// The library's frame: the entry routine the loader calls, the one exported
// start-up call the game makes, and the host executable's recorded file name.
#pragma once

#include <cstdint>

#include "win32.h"

// The calling convention of mainDLLInit: __stdcall (WINAPI), the platform's
// own convention for exported services. The callee removes its one 4-byte
// argument from the stack. The export is undecorated, "mainDLLInit", by the
// module definition file splash.def and the linker's --kill-at.
#define SPLASH_STARTUP_CALL WINAPI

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
