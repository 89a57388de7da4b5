// anim_dib_control.cpp: "animDIB", the four-frame busy animation of bin/clock_0.bmp ..
// clock_3.bmp. The frames are shared by every animDIB window: each creation loads them afresh and
// each destruction frees them, so a window left over draws nothing until another animDIB is made.
#include <windows.h>

#include <cstdio>

#include "chart/bitmaps.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"

namespace {

constexpr int kFrames = 4;

struct Frames {
  HBITMAP bitmap[kFrames];
  DibInfo info[kFrames];
  int current;
};
Frames frames;

void FreeFrames() {
  for (int i = 0; i < kFrames; i++) FreeDIB(&frames.bitmap[i], &frames.info[i]);
}

void LoadFrames() {
  FreeFrames();
  for (int i = 0; i < kFrames; i++) {
    char path[32];
    std::snprintf(path, sizeof path, "bin/clock_%d.bmp", i);
    frames.bitmap[i] = LoadBmpFile(nullptr, path, &frames.info[i]);
  }
  frames.current = 0;
}

void Paint(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HBITMAP frame = frames.bitmap[frames.current];
  if (!frame) return;
  const int side = GetBitmapWidth(frame);
  DrawTransparentBitmap(dc, 0, 0, side, side, frame, 0, 0, RGB(0, 255, 0), frames.info[frames.current].palette);
}

LRESULT CALLBACK AnimDibProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted;
  if (HandleControlPaint(hwnd, message, wParam, Paint, &painted)) return painted;
  switch (message) {
    case WM_CREATE: LoadFrames(); return 0;
    case WM_DESTROY: FreeFrames(); break;
    case WM_SETTEXT:
      frames.current = (frames.current + 1) % kFrames;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case WM_SETFOCUS: return 0;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

ATOM RegisterAnimDibClass(HINSTANCE instance) {
  return RegisterControlClass(
      instance, {"animDIB", CS_VREDRAW | CS_HREDRAW | CS_OWNDC, 4, nullptr, nullptr, COLOR_WINDOWTEXT}, AnimDibProc);
}
