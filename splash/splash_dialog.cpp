// SplashDialogProc: one small handler per message. The window is sized to the
// picture frame included, so the thin border covers the picture's outermost
// pixels on the right and at the bottom; the picture is drawn whenever the
// background is erased, and the dialog ends at its timer or a left click.
#include "splash.h"

namespace {

// GetObjectA fills the platform's 24-byte BITMAP record in a 32-bit process.
static_assert(sizeof(void*) != 4 || sizeof(BITMAP) == 24, "BITMAP is 24 bytes on 32-bit Windows");

// The handle fits the 32-bit slot: the platform's handles are 32-bit values
// in a 32-bit process, and the native stand-in's are small numbers.
HBITMAP SplashBitmap(HWND window) {
  return reinterpret_cast<HBITMAP>(static_cast<LONG_PTR>(GetWindowLongA(window, DWL_USER)));
}

INT_PTR OnInitDialog(HWND window, LPARAM bitmapParam) {
  SetWindowLongA(window, DWL_USER, static_cast<LONG>(bitmapParam));

  BITMAP picture{};
  GetObjectA(reinterpret_cast<HBITMAP>(bitmapParam), sizeof(picture), &picture);

  HDC screen = GetDC(nullptr);
  const int screenWidth = GetDeviceCaps(screen, HORZRES);
  const int screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);

  // Signed halves, truncated toward zero: a picture wider than the screen
  // hangs over both edges, by one pixel less on the left when odd.
  const int x = (screenWidth - picture.bmWidth) / 2;
  const int y = (screenHeight - picture.bmHeight) / 2;
  SetWindowPos(window, nullptr, x, y, picture.bmWidth, picture.bmHeight, SWP_NOZORDER);
  ShowWindow(window, SW_SHOW);
  SetTimer(window, SPLASH_TIMER_ID, SPLASH_DISPLAY_MS, nullptr);
  return 0;  // no control takes the focus
}

INT_PTR OnEraseBackground(HWND window) {
  // The window's own context, not the one that comes with the message.
  HDC windowDc = GetDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  HGDIOBJ previous = SelectObject(memoryDc, SplashBitmap(window));
  RECT client{};
  GetClientRect(window, &client);
  BitBlt(windowDc, 0, 0, client.right - client.left, client.bottom - client.top, memoryDc, 0, 0, SRCCOPY);
  SelectObject(memoryDc, previous);
  DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  return 1;
}

}  // namespace

INT_PTR CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(window, lParam);
    case WM_ERASEBKGND:
      return OnEraseBackground(window);
    case WM_TIMER:
      // Whatever the timer: the splash has only one.
      EndDialog(window, SPLASH_ENDED_BY_TIMER);
      return 1;
    case WM_LBUTTONDOWN:
      EndDialog(window, SPLASH_ENDED_BY_CLICK);
      return 0;
    default:
      return 0;
  }
}
