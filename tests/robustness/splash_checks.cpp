#include "splash_checks.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "decode_checks.h"
#include "native/stand_in.h"
#include "splash.h"
#include "startup.h"

namespace {

std::string PicturePath() { return SplashScratchFolder() + "/" + SPLASH_PICTURE_NAME; }

void RemoveScratchFolder() {
  unlink(PicturePath().c_str());
  rmdir(SplashScratchFolder().c_str());
}

std::string Describe(const char* what, std::size_t got, std::size_t expected) {
  return std::string(what) + ": got " + std::to_string(got) + ", expected " + std::to_string(expected);
}

}  // namespace

const std::string& SplashScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/splash-robustness-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return std::string(pattern);
  }();
  static const bool removedAtExit = std::atexit(RemoveScratchFolder) == 0;
  (void)removedAtExit;
  return folder;
}

std::string CheckedSplash(const uint8_t* bytes, std::size_t size, std::size_t heapCeiling) {
  FILE* file = std::fopen(PicturePath().c_str(), "wb");
  if (file == nullptr) return "cannot write the picture file";
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return "cannot write the picture file";

  standin::Reset();
  standin::SetHeapCeiling(heapCeiling);
  ResetDecoderToFresh();
  LibraryInstance = reinterpret_cast<HINSTANCE>(uintptr_t{0x10000000});
  // The stand-in reads a backslash as a folder separator.
  lstrcpyA(ModuleFileName, (SplashScratchFolder() + "\\game.exe").c_str());
  standin::SetDialogScript({standin::Send(WM_LBUTTONDOWN)});

  const std::size_t handles = standin::LiveHandleCount();
  const std::size_t blocks = standin::LiveBlockCount();
  ShowSplash(LibraryInstance, ModuleFileName);
  std::string failure;
  const auto& dialogs = standin::Dialogs();
  if (standin::LiveHandleCount() != handles) {
    failure = Describe("live handles after ShowSplash", standin::LiveHandleCount(), handles);
  } else if (standin::LiveBlockCount() != blocks) {
    failure = Describe("live blocks after ShowSplash", standin::LiveBlockCount(), blocks);
  } else if (dialogs.size() > 1) {
    failure = Describe("dialogs", dialogs.size(), 1);
  } else if (dialogs.size() == 1 && !dialogs[0].ended) {
    failure = "the dialog did not end";
  }
  standin::Reset();
  return failure;
}
