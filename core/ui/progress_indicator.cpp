// progress_indicator.cpp: "ProgressIndicator", a 20-step grey bar. WM_COMMAND 200 adds a step,
// 201 empties it, 202 fills it; each repaints at once.
#include <windows.h>

#include <cmath>

#include "ui/gdi_objects.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"

namespace {

// Each step is 1/20 of the width, which is the 0.05 factor used in Paint.
constexpr int kSteps = 20;

// Blanks the client area in the window colour, then fills a grey bar from the left in proportion
// to the stored step count.
void Paint(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  ScopedPen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW)));
  ScopedBrush window(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
  {
    SelectGuard usePen(dc, pen.get());
    SelectGuard useBrush(dc, window.get());
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
  }
  // The step count lives in the window word at offset 0, inside the 2 extra bytes the class
  // reserves.
  const int steps = (short)GetWindowWord(hwnd, 0);
  RECT bar = client;
  // Example: 7 steps on a 200-pixel client give lround(0.35 x 200) = 70 pixels.
  bar.right = bar.left + (LONG)std::lround(steps * 0.05 * (client.right - client.left));
  ScopedBrush grey(CreateSolidBrush(RGB(128, 128, 128)));
  FillRect(dc, &bar, grey.get());
}

LRESULT CALLBACK ProgressIndicatorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted;
  if (HandleControlPaint(hwnd, message, wParam, Paint, &painted)) return painted;
  switch (message) {
    case WM_COMMAND: {
      int steps = (short)GetWindowWord(hwnd, 0);
      switch (wParam) {
        // Adding a step stops at 20; further 200 commands change nothing.
        case 200: steps = steps < kSteps ? steps + 1 : kSteps; break;
        case 201: steps = 0; break;
        case 202: steps = kSteps; break;
        // Other command codes leave the count and the picture unchanged.
        default: return 0;
      }
      SetWindowWord(hwnd, 0, (WORD)steps);
      InvalidateRect(hwnd, nullptr, FALSE);
      // UpdateWindow paints at once instead of waiting for the message queue; no erase is needed
      // because Paint covers the whole client.
      UpdateWindow(hwnd);
      return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

ATOM RegisterProgressIndicatorClass(HINSTANCE instance) {
  return RegisterControlClass(instance,
                              {"ProgressIndicator", CS_VREDRAW | CS_HREDRAW, 2, nullptr, nullptr, COLOR_WINDOWTEXT},
                              ProgressIndicatorProc);
}
