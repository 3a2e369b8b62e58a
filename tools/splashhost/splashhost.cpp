// splashhost: a small stand-in for a game that uses splash.dll. It loads the
// DLL from its own folder, calls mainDLLInit once as a game does early in its
// start-up, reports how long the call held the start-up, and then "starts"
// (prints a line and exits 0).
//
//   splashhost.exe               call mainDLLInit with a host block
//   splashhost.exe --null-block  call it with a null block: the DLL ends the
//                                process with exit code 0 and shows nothing
//   splashhost.exe --watch-paint X Y RRGGBB
//                                also report when the screen's pixel (X, Y)
//                                first shows that colour after the call: the
//                                time to the first painted frame
#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

// The watch for the first painted frame: a thread that reads one screen
// pixel about every millisecond while the call runs, and notes the first
// time it has the awaited colour.
struct PaintWatch {
  int x = 0;
  int y = 0;
  COLORREF colour = 0;
  volatile LONG stop = 0;
  LARGE_INTEGER seenAt{};
  bool seen = false;
};

DWORD WINAPI WatchForPaint(void* parameter) {
  auto* watch = static_cast<PaintWatch*>(parameter);
  HDC screen = GetDC(nullptr);
  while (screen != nullptr && InterlockedCompareExchange(&watch->stop, 0, 0) == 0) {
    if (GetPixel(screen, watch->x, watch->y) == watch->colour) {
      QueryPerformanceCounter(&watch->seenAt);
      watch->seen = true;
      break;
    }
    Sleep(1);
  }
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return 0;
}

bool ParseWatch(char** argv, PaintWatch& watch) {
  char* end = nullptr;
  watch.x = static_cast<int>(std::strtol(argv[0], &end, 10));
  if (*end != 0) return false;
  watch.y = static_cast<int>(std::strtol(argv[1], &end, 10));
  if (*end != 0) return false;
  const unsigned long rgb = std::strtoul(argv[2], &end, 16);
  if (*end != 0 || std::strlen(argv[2]) != 6) return false;
  watch.colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool nullBlock = false;
  bool watchPaint = false;
  static PaintWatch watch;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--null-block") == 0) {
      nullBlock = true;
    } else if (std::strcmp(argv[i], "--watch-paint") == 0 && i + 3 < argc &&
               ParseWatch(argv + i + 1, watch)) {
      watchPaint = true;
      i += 3;
    } else {
      std::fprintf(stderr,
                   "splashhost: unknown option '%s'\nusage: splashhost.exe [--null-block] "
                   "[--watch-paint X Y RRGGBB]\n",
                   argv[i]);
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
  HANDLE watcher = watchPaint ? CreateThread(nullptr, 0, WatchForPaint, &watch, 0, nullptr) : nullptr;
  QueryPerformanceCounter(&before);
  startUp(nullBlock ? nullptr : &block);
  QueryPerformanceCounter(&after);
  if (watcher != nullptr) {
    InterlockedExchange(&watch.stop, 1);
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
  }

  long long micros = ElapsedMicroseconds(before, after, frequency);
  std::printf("splashhost: mainDLLInit returned after %lld.%03lld ms\n", micros / 1000, micros % 1000);
  if (watchPaint && watch.seen) {
    const long long painted = ElapsedMicroseconds(before, watch.seenAt, frequency);
    std::printf("splashhost: first painted frame after %lld.%03lld ms\n", painted / 1000, painted % 1000);
  } else if (watchPaint) {
    std::printf("splashhost: no painted frame seen\n");
  }
  std::printf("splashhost: host start-up goes on\n");
  std::fflush(stdout);
  return 0;
}
