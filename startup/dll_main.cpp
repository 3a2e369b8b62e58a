// The entry routine: the loader calls it while it is at work, so it does
// nothing but keep the module handle and turn off thread notifications; all
// window work waits for mainDLLInit.
#include "startup.h"

HINSTANCE LibraryInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    LibraryInstance = module;
  }
  return TRUE;
}
