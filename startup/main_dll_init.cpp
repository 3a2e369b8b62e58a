// The exported start-up call: record who the host is, show the splash, and
// return into the host's own start-up.
#include "splash.h"
#include "startup.h"

extern "C" void SPLASH_STARTUP_CALL mainDLLInit(void* hostBlock) {
  RecordModuleFileName(GetModuleHandleA(nullptr));
  // A host that hands over no block is not one this library starts: it ends
  // quietly, after the file name was recorded and before any window.
  if (hostBlock == nullptr) ExitProcess(0);
  ShowSplash(LibraryInstance, ModuleFileName);
  // Returning is how control passes on into the host's own start-up.
}
