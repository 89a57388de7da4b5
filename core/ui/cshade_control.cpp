// cshade_control.cpp: "CShade", an etched 3-D line or frame that never takes input: raised, or
// sunken with style bit 0.
#include <windows.h>

#include "ui/gdi_objects.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"

namespace {

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The whole client area is filled first, which is why WM_ERASEBKGND needs no work.
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // Bit 0 was saved from the style at creation; when it is set, the highlight and shadow pens
  // swap, turning a raised edge into a sunken one.
  const bool sunken = GetWindowWord(hwnd, 0) & 1;
  ScopedPen light(CreatePen(PS_SOLID, 1, GetSysColor(sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT)));
  ScopedPen dark(CreatePen(PS_SOLID, 1, GetSysColor(sunken ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW)));
  {
    // The light pen draws the left edge from bottom to top, then the top edge. LineTo leaves out
    // each end point.
    SelectGuard pen(dc, light.get());
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
  }
  {
    // The dark pen draws the bottom edge and then the right edge, which runs up to and including
    // the top row.
    SelectGuard pen(dc, dark.get());
    MoveToEx(dc, r.left + 1, r.bottom - 1, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top - 1);
  }
  // The top-right pixel, the last one the dark line draws, is set back to the face colour.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  SetPixel(dc, r.left, r.bottom, face);
  SetPixel(dc, r.right - 1, r.top, face);
}

LRESULT CALLBACK CShadeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted;
  // The paint messages are handled before anything else; every other message is left to the
  // switch.
  if (HandleControlPaint(hwnd, message, wParam, Paint, &painted)) return painted;
  switch (message) {
    case WM_CREATE:
      SetWindowWord(hwnd, 0, (WORD)(GetWindowLongA(hwnd, GWL_STYLE) & 1));
      // A disabled window gets no mouse or keyboard input, so the line or frame is purely visual.
      EnableWindow(hwnd, FALSE);
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

ATOM RegisterCShadeClass(HINSTANCE instance) {
  return RegisterControlClass(instance, {"CShade", CS_PARENTDC, 4, nullptr, nullptr, COLOR_WINDOWTEXT}, CShadeProc);
}
