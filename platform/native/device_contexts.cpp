// Stand-in for device contexts: the screen's, a window's client area, and
// memory contexts holding one bitmap each; BitBlt copies pixels between the
// surfaces behind them. The screen's size is whatever the test set.
#include <unordered_map>

#include "stand_in_internal.h"

namespace {

using standin::internal::HandleKind;
using standin::internal::Surface;

enum class ContextKind { Screen, Window, Memory };

// Holds handle values, not pointers, so the surface is looked up afresh at each use and a
// destroyed window gives null instead of a dangling pointer. The field that does not apply to the
// kind is 0.
struct DeviceContext {
  ContextKind kind;
  uintptr_t window;          // for a window's context
  uintptr_t selectedBitmap;  // for a memory context
};

std::unordered_map<uintptr_t, DeviceContext> contexts;

constexpr int32_t DEFAULT_SCREEN_WIDTH = 1024;
constexpr int32_t DEFAULT_SCREEN_HEIGHT = 768;
int32_t screenWidth = DEFAULT_SCREEN_WIDTH;
int32_t screenHeight = DEFAULT_SCREEN_HEIGHT;

// Null for a handle that is not an open context. The pointer outlives insertions into the map but
// not the erasing of its own entry.
DeviceContext* FindContext(HDC dc) {
  auto found = contexts.find(standin::internal::HandleValue(dc));
  return found == contexts.end() ? nullptr : &found->second;
}

HDC NewContext(ContextKind kind, uintptr_t window, uintptr_t bitmap) {
  uintptr_t handle = standin::internal::OpenHandle(HandleKind::DeviceContext);
  contexts.emplace(handle, DeviceContext{kind, window, bitmap});
  return standin::internal::AsHandle<HDC>(handle);
}

// The pixels a context draws on or is read from; the screen's are not kept.
Surface* ContextSurface(const DeviceContext& context) {
  switch (context.kind) {
    case ContextKind::Window:
      return standin::internal::WindowClientSurface(context.window);
    case ContextKind::Memory:
      return standin::internal::BitmapSurface(context.selectedBitmap);
    // The null result makes BitBlt to or from the screen return FALSE.
    case ContextKind::Screen:
      break;
  }
  return nullptr;
}

}  // namespace

namespace standin {

// GetDeviceCaps reads the size at each call, so a change also shows through contexts already open.
void SetScreenSize(int32_t width, int32_t height) {
  screenWidth = width;
  screenHeight = height;
}

namespace internal {

int32_t ScreenWidth() { return screenWidth; }
int32_t ScreenHeight() { return screenHeight; }

void ResetScreen() {
  screenWidth = DEFAULT_SCREEN_WIDTH;
  screenHeight = DEFAULT_SCREEN_HEIGHT;
}

// The depth for a new bitmap: 0 for an unknown handle, which makes CreateCompatibleBitmap fail,
// and 32 for a screen or window. A memory context passes on the depth of its selected bitmap, so
// it gives 1 while it holds the stock bitmap and 32 once a screen-format one is selected.
uint16_t CompatibleBitsPerPixel(uintptr_t dc) {
  auto found = contexts.find(dc);
  if (found == contexts.end()) return 0;
  if (found->second.kind != ContextKind::Memory) return 32;
  Surface* selected = BitmapSurface(found->second.selectedBitmap);
  return selected == nullptr ? 0 : selected->bitsPerPixel;
}

// Selection is recorded only in the contexts, so this searches them all.
bool BitmapIsSelected(uintptr_t bitmap) {
  for (const auto& [handle, context] : contexts) {
    if (context.kind == ContextKind::Memory && context.selectedBitmap == bitmap) return true;
  }
  return false;
}

}  // namespace internal
}  // namespace standin

// Each call opens a separate context, even for the same window, and each needs its own ReleaseDC.
HDC GetDC(HWND window) {
  uintptr_t value = standin::internal::HandleValue(window);
  if (value == 0) return NewContext(ContextKind::Screen, 0, 0);
  if (standin::internal::WindowClientSurface(value) == nullptr) return nullptr;
  return NewContext(ContextKind::Window, value, 0);
}

int ReleaseDC(HWND window, HDC dc) {
  DeviceContext* context = FindContext(dc);
  // The kind is tested because a memory context also has window 0 and would otherwise match a null
  // window, as a screen context does.
  if (context == nullptr || context->kind == ContextKind::Memory ||
      context->window != standin::internal::HandleValue(window)) {
    return 0;
  }
  uintptr_t value = standin::internal::HandleValue(dc);
  contexts.erase(value);
  standin::internal::CloseHandleValue(value);
  return 1;
}

// A null dc is accepted. The argument is only validated: whatever it is, the new context starts
// with the monochrome stock bitmap.
HDC CreateCompatibleDC(HDC dc) {
  if (dc != nullptr && FindContext(dc) == nullptr) return nullptr;
  return NewContext(ContextKind::Memory, 0, standin::internal::StockBitmap());
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = FindContext(dc);
  uintptr_t bitmap = standin::internal::HandleValue(object);
  // Bitmaps go only into memory contexts, and into one context at a time.
  if (context == nullptr || context->kind != ContextKind::Memory) return nullptr;
  if (standin::internal::BitmapSurface(bitmap) == nullptr) return nullptr;
  // Selecting the bitmap already held succeeds and returns that same bitmap. The stock bitmap is
  // exempt because every new memory context starts with it.
  if (bitmap != context->selectedBitmap && bitmap != standin::internal::StockBitmap() &&
      standin::internal::BitmapIsSelected(bitmap)) {
    return nullptr;
  }
  // The caller can select the returned bitmap again to free its own for SetDIBits or DeleteObject.
  uintptr_t previous = context->selectedBitmap;
  context->selectedBitmap = bitmap;
  return standin::internal::AsHandle<HGDIOBJ>(previous);
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* context = FindContext(dc);
  if (context == nullptr || context->kind != ContextKind::Memory) return FALSE;
  uintptr_t value = standin::internal::HandleValue(dc);
  // Erasing the entry also ends the selection; the bitmap itself stays and needs its own
  // DeleteObject.
  contexts.erase(value);
  standin::internal::CloseHandleValue(value);
  return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rasterOperation) {
  DeviceContext* to = FindContext(destination);
  DeviceContext* from = FindContext(source);
  if (to == nullptr || from == nullptr || rasterOperation != SRCCOPY) return FALSE;
  Surface* target = ContextSurface(*to);
  Surface* origin = ContextSurface(*from);
  if (target == nullptr || origin == nullptr) return FALSE;
  // Pixels outside either surface are clipped away.
  for (int64_t row = 0; row < height; ++row) {
    // The sums are 64-bit, so extreme offsets cannot overflow. With x = -2 and width 5, columns 0
    // and 1 are skipped and column 2 lands at target 0, read from sourceX + 2.
    int64_t ty = y + row, sy = sourceY + row;
    if (ty < 0 || ty >= target->height || sy < 0 || sy >= origin->height) continue;
    for (int64_t column = 0; column < width; ++column) {
      int64_t tx = x + column, sx = sourceX + column;
      if (tx < 0 || tx >= target->width || sx < 0 || sx >= origin->width) continue;
      target->pixels[static_cast<std::size_t>(ty * target->width + tx)] =
          origin->pixels[static_cast<std::size_t>(sy * origin->width + sx)];
    }
  }
  // A copy that was clipped away entirely still counts as success.
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  if (FindContext(dc) == nullptr) return 0;
  if (index == HORZRES) return screenWidth;
  if (index == VERTRES) return screenHeight;
  return 0;
}
