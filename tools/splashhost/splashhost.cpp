// splashhost: a small stand-in for a game that uses splash.dll. It loads the
// DLL from its own folder, calls mainDLLInit once as a game does early in its
// start-up, reports how long the call held the start-up, and then "starts"
// (prints a line and exits 0).
//
//   splashhost.exe               call mainDLLInit with a host block
//   splashhost.exe --null-block  call it with a null block: the DLL ends the
//                                process with exit code 0 and shows nothing
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "startup.h"

namespace {

using StartUpCall = decltype(&mainDLLInit);

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NO_DLL = 3;
constexpr int EXIT_NO_EXPORT = 4;

// What a game would hand over; the start-up sequence only checks that it is
// there.
struct HostBlock {
  char name[16];
};

long long ElapsedMicroseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
  return (to.QuadPart - from.QuadPart) * 1000000 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  bool nullBlock = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--null-block") == 0) {
      nullBlock = true;
    } else {
      std::fprintf(stderr, "splashhost: unknown option '%s'\nusage: splashhost.exe [--null-block]\n", argv[i]);
      return EXIT_USAGE;
    }
  }

  HMODULE library = LoadLibraryA("splash.dll");
  if (library == nullptr) {
    std::fprintf(stderr, "splashhost: cannot load splash.dll (error %lu)\n", GetLastError());
    return EXIT_NO_DLL;
  }
  auto startUp = reinterpret_cast<StartUpCall>(reinterpret_cast<void*>(GetProcAddress(library, "mainDLLInit")));
  if (startUp == nullptr) {
    std::fprintf(stderr, "splashhost: splash.dll has no export 'mainDLLInit'\n");
    return EXIT_NO_EXPORT;
  }

  static HostBlock block = {"splashhost"};
  std::printf("splashhost: calling mainDLLInit with %s\n", nullBlock ? "a null block" : "a host block");
  std::fflush(stdout);

  LARGE_INTEGER frequency, before, after;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&before);
  startUp(nullBlock ? nullptr : &block);
  QueryPerformanceCounter(&after);

  long long micros = ElapsedMicroseconds(before, after, frequency);
  std::printf("splashhost: mainDLLInit returned after %lld.%03lld ms\n", micros / 1000, micros % 1000);
  std::printf("splashhost: host start-up goes on\n");
  std::fflush(stdout);
  return 0;
}
