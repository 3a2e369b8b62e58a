// The host executable's file name, as the splash uses it to find the picture:
// the long name alone when a directory search finds the file (so the picture
// is looked up in the current directory), else the full path (so it is looked
// up beside the executable).
#include "startup.h"

char ModuleFileName[MAX_PATH] = {};

int32_t RecordModuleFileName(HMODULE module) {
  GetModuleFileNameA(module, ModuleFileName, MAX_PATH);
  // Older systems leave a truncated name unterminated; the buffer is then
  // cut at its last character rather than read past its end.
  ModuleFileName[MAX_PATH - 1] = '\0';
  return ReplaceWithFoundName(ModuleFileName);
}

int32_t ReplaceWithFoundName(char* path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  // cFileName is the long name without directory, at most MAX_PATH - 1
  // characters and its NUL, so it always fits where the path was.
  lstrcpyA(path, found.cFileName);
  FindClose(search);
  return 1;
}
