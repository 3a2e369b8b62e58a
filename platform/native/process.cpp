// Stand-in for the kernel's module and process services and its string copy.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stand_in_internal.h"

namespace {

// The platform loads a 32-bit executable at this address by default.
const HMODULE executableModule = standin::internal::AsHandle<HMODULE>(0x00400000);
const char* const DEFAULT_EXECUTABLE_FILE_NAME = "C:\\game.exe";

std::string executableFileName = DEFAULT_EXECUTABLE_FILE_NAME;
HMODULE threadCallsDisabledFor = nullptr;
std::vector<HMODULE> modulesWithStaticTls;

}  // namespace

BOOL DisableThreadLibraryCalls(HMODULE module) {
  // The platform refuses for a module with static TLS, whose threads must
  // keep calling into it; it then goes on notifying the module.
  if (std::find(modulesWithStaticTls.begin(), modulesWithStaticTls.end(), module) != modulesWithStaticTls.end()) {
    return FALSE;
  }
  threadCallsDisabledFor = module;
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  // Only the executable's own handle is modelled.
  return moduleName == nullptr ? executableModule : nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (module != nullptr && module != executableModule) return 0;
  if (size == 0) return 0;
  // Truncated to fit and always terminated, as the platform does.
  DWORD length = static_cast<DWORD>(executableFileName.size());
  if (length > size - 1) length = size - 1;
  std::memcpy(fileName, executableFileName.data(), length);
  fileName[length] = '\0';
  return length;
}

void ExitProcess(UINT exitCode) {
  // A death test reads this line to tell whether a window came first.
  std::fprintf(stderr, "ExitProcess(%u) after %zu dialog(s)\n", exitCode, standin::internal::DialogsCreated());
  std::fflush(stderr);
  std::_Exit(static_cast<int>(exitCode));
}

LPSTR lstrcpyA(LPSTR destination, LPCSTR source) { return std::strcpy(destination, source); }

namespace standin {

HMODULE ExecutableModule() { return executableModule; }
void SetExecutableFileName(const std::string& path) { executableFileName = path; }
HMODULE ThreadCallsDisabledFor() { return threadCallsDisabledFor; }
void MarkModuleWithStaticTls(HMODULE module) { modulesWithStaticTls.push_back(module); }

namespace internal {

void ResetProcess() {
  executableFileName = DEFAULT_EXECUTABLE_FILE_NAME;
  threadCallsDisabledFor = nullptr;
  modulesWithStaticTls.clear();
}

}  // namespace internal
}  // namespace standin
