// The object-class bitmaps and the SCBitmap control that shows one of them.
#include "shell/tool_helpers.h"

#include <cstdio>

#include "chart/bitmaps.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// Bitmap info for the icons loaded from files; the entries for icons taken from resources stay
// zeroed.
DibInfo classIconInfo[kClassIconCount];

// Icons 0 and 2 come from the program's resources; all the others come from bitmap files.
bool FromResource(int index) { return index == 0 || index == 2; }

void PaintSCBitmap(HWND hwnd, HDC dc) {
  FillClient(hwnd, dc, RGB(128, 128, 128));
  // The control keeps its icon number in window word 0. A value of kNoClassIcon or above leaves
  // only the grey background.
  const int icon = static_cast<int>(GetWindowWord(hwnd, 0));
  if (icon >= kNoClassIcon) return;
  RECT r;
  GetClientRect(hwnd, &r);
  // Draws a white edge along the left and top sides.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, oldPen);
  // Number 0 is no class; numbers past the table (the satellite's 21) have no bitmap either.
  HBITMAP bitmap = nullptr;
  DibInfo info = {};
  if (icon != 0 && GetClassIcon(icon, &bitmap, &info) && bitmap) {
    const RECT source = {0, 0, 14, 14};
    // The 14 by 14 pixel bitmap is stretched over the whole client area.
    StretchBitmapRect(dc, &r, bitmap, &source, &info, 0, 0);
  }
}

LRESULT CALLBACK SCBitmapProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A new control shows nothing until MsgSetClassIcon arrives.
    case WM_CREATE: SetWindowWord(hwnd, 0, kNoClassIcon); return 0;
    case MsgSetClassIcon:
      // wParam is a type mask, which TypeMaskSymbolIndex turns into the icon number.
      SetWindowWord(hwnd, 0, static_cast<WORD>(TypeMaskSymbolIndex(static_cast<uint32_t>(wParam))));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
  LRESULT result;
  // Paint messages reach PaintSCBitmap through HandleControlPaint.
  if (HandleControlPaint(hwnd, message, wParam, PaintSCBitmap, &result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

void LoadClassIcons(HWND window) {
  HDC dc = GetDC(window);
  const bool palette = IsPaletteDisplay() != 0;
  for (int i = 0; i < kClassIconCount; i++) {
    if (FromResource(i)) {
      appState->classIcons[i] =
          LoadBitmapA(appInstance, MAKEINTRESOURCEA(i == 0 ? kClassIconResource0 : kClassIconResource2));
      continue;
    }
    char path[32];
    // Palette displays use the "d" variant: icon 5 loads "bin/05d.bmp" on them and "bin/05.bmp"
    // otherwise.
    std::snprintf(path, sizeof path, palette ? "bin/%02dd.bmp" : "bin/%02d.bmp", i);
    appState->classIcons[i] = LoadBmpFile(dc, path, &classIconInfo[i]);
  }
  ReleaseDC(window, dc);
}

void FreeClassIcons() {
  for (int i = 0; i < kClassIconCount; i++) {
    // Each icon is freed the way it was loaded: DeleteObject for resource bitmaps and FreeDIB for
    // bitmaps loaded from files.
    if (FromResource(i)) {
      if (appState->classIcons[i]) DeleteObject(appState->classIcons[i]);
      appState->classIcons[i] = nullptr;
    } else {
      FreeDIB(&appState->classIcons[i], &classIconInfo[i]);
    }
  }
}

int GetClassIcon(int index, HBITMAP* bitmap, DibInfo* info) {
  // An index out of range, or no appState, clears whichever outputs were given and returns 0.
  // Either pointer may be null.
  if (index < 0 || index >= kClassIconCount || !appState) {
    if (bitmap) *bitmap = nullptr;
    if (info) *info = {};
    return 0;
  }
  if (bitmap) *bitmap = appState->classIcons[index];
  if (info) *info = classIconInfo[index];
  return 1;
}

ATOM RegisterSCBitmapClass(HINSTANCE instance) {
  return RegisterControlClass(instance, {"SCBitmap", CS_HREDRAW | CS_VREDRAW, 2, nullptr, nullptr, COLOR_WINDOW},
                              SCBitmapProc);
}
