// Stand-in for the kernel's directory search, for the one use the library
// makes of it: looking up one file by its full path to learn its long name,
// also when the path is its registered short (8.3) form. No wildcards, no
// FindNextFile.
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>

#include "stand_in_internal.h"

using standin::internal::HandleKind;

namespace {

// Short path to long path, both as native paths.
std::map<std::string, std::string> shortNames;

}  // namespace

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData) {
  std::string path = standin::NativePath(fileName);
  if (auto longName = shortNames.find(path); longName != shortNames.end()) path = longName->second;
  struct stat info {};
  if (path.find_first_of("*?") != std::string::npos || stat(path.c_str(), &info) != 0) return INVALID_HANDLE_VALUE;

  std::memset(findData, 0, sizeof(*findData));
  findData->dwFileAttributes = S_ISDIR(info.st_mode) ? 0x10 : 0x80;  // DIRECTORY or NORMAL
  std::string name = path.substr(path.find_last_of('/') + 1);        // npos + 1 == 0
  std::strncpy(findData->cFileName, name.c_str(), MAX_PATH - 1);
  return standin::internal::AsHandle<HANDLE>(standin::internal::OpenHandle(HandleKind::FindSearch));
}

BOOL FindClose(HANDLE findFile) {
  uintptr_t value = standin::internal::HandleValue(findFile);
  if (!standin::internal::IsLive(value, HandleKind::FindSearch)) return FALSE;
  standin::internal::CloseHandleValue(value);
  return TRUE;
}

namespace standin {

void RegisterShortName(const std::string& shortPath, const std::string& longPath) {
  shortNames[NativePath(shortPath.c_str())] = NativePath(longPath.c_str());
}

namespace internal {

void ResetFindFile() { shortNames.clear(); }

}  // namespace internal
}  // namespace standin
