// libFuzzer target: the splash path in the native build. The bytes become the
// picture file next to the executable, ShowSplash runs against the platform
// stand-in with a message script that ends the dialog at once (a left click),
// and afterwards no handle and no block may still be live, and a dialog that
// was made must have ended. Each input runs as a fresh process would: fresh
// decoder state, fresh stand-in, the fuzz heap ceiling.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decode_checks.h"
#include "fuzz_support.h"
#include "native/stand_in.h"
#include "splash.h"
#include "startup.h"

namespace {

std::string folder;

void RemoveFolder() {
  unlink((folder + "/mirtova.jpg").c_str());
  rmdir(folder.c_str());
}

[[noreturn]] void Fail(const char* what, std::size_t got, std::size_t expected) {
  std::fprintf(stderr, "splash check failed: %s: got %zu, expected %zu\n", what, got, expected);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/splash-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  folder = pattern;
  std::atexit(RemoveFolder);
  LibraryInstance = reinterpret_cast<HINSTANCE>(uintptr_t{0x10000000});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FILE* file = std::fopen((folder + "/mirtova.jpg").c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    std::perror("writing the picture file");
    std::abort();
  }

  standin::Reset();
  InstallFuzzHeapCeiling();
  ResetDecoderToFresh();
  // The stand-in reads a backslash as a folder separator.
  const std::string executable = folder + "\\game.exe";
  lstrcpyA(ModuleFileName, executable.c_str());
  standin::SetDialogScript({standin::Send(WM_LBUTTONDOWN)});

  const std::size_t handles = standin::LiveHandleCount();
  const std::size_t blocks = standin::LiveBlockCount();
  ShowSplash();
  if (standin::LiveHandleCount() != handles) Fail("live handles after ShowSplash", standin::LiveHandleCount(), handles);
  if (standin::LiveBlockCount() != blocks) Fail("live blocks after ShowSplash", standin::LiveBlockCount(), blocks);
  const auto& dialogs = standin::Dialogs();
  if (dialogs.size() > 1) Fail("dialogs", dialogs.size(), 1);
  if (dialogs.size() == 1 && !dialogs[0].ended) Fail("dialog ended", 0, 1);
  return 0;
}
