// What the stand-in's sources share among themselves: the handle table, the
// pixel surfaces behind bitmaps and windows, the screen and injected faults.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "stand_in.h"
#include "win32_api.h"

namespace standin::internal {

enum class HandleKind { File, FindSearch, Bitmap, DeviceContext, Window };

// Handle values are small integers (as the platform's are), unique across
// kinds, so they survive a trip through a 32-bit window slot.
uintptr_t OpenHandle(HandleKind kind);
bool IsLive(uintptr_t handle, HandleKind kind);
void CloseHandleValue(uintptr_t handle);

template <typename Handle>
Handle AsHandle(uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}
inline uintptr_t HandleValue(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// Pixels in the screen's own format: 0x00RRGGBB words, top row first.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};
void ResizeSurface(Surface& surface, int32_t width, int32_t height, uint32_t fill);

// The surface behind a live bitmap (or the stock bitmap), or null.
Surface* BitmapSurface(uintptr_t bitmap);
// The 1x1 bitmap every new memory device context starts with.
uintptr_t StockBitmap();

// A window of the dialog manager; its client area lies inside the thin
// frame, BORDER_WIDTH pixels on each side.
struct PendingTimer {
  UINT periodMs;
  uint64_t dueMs;
};
struct WindowState {
  RECT rect;
  bool visible = false;
  LONG userData = 0;
  Surface client;
  std::vector<TimerRecord> timersSet;            // every SetTimer call
  std::vector<std::pair<UINT_PTR, PendingTimer>> timers;  // running timers
};
uintptr_t CreateWindowState(const RECT& rect);
WindowState* FindWindowState(uintptr_t window);
void DestroyWindowState(uintptr_t window);
// The client-area surface of a live window, or null.
Surface* WindowClientSurface(uintptr_t window);

// The dialog manager's clock, in milliseconds since the process began.
uint64_t NowMs();
// Device contexts that still have a bitmap selected count as its users.
bool BitmapIsSelected(uintptr_t bitmap);

int32_t ScreenWidth();
int32_t ScreenHeight();
void ResetScreen();

// True, once, when a test asked for the next call of that kind to fail.
bool TakeFault(Fault fault);
void ResetFaults();

// Reset pieces of the single-file parts.
void ResetProcess();
void ResetFiles();
void ResetDialogs();

// Dialogs created so far, for ExitProcess's note.
std::size_t DialogsCreated();

}  // namespace standin::internal
