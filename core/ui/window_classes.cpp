#include "ui/window_classes.h"

namespace {

COLORREF g_linkColour = 0xFF0000;  // blue
int g_linkUnderline = 0;

constexpr UINT kRedraw = CS_VREDRAW | CS_HREDRAW;

// Until a control's own code exists it shows a plain face, so that the dialogs naming it open.
LRESULT CALLBACK StandInControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_3DFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

ATOM RegisterStandIn(HINSTANCE instance, const ControlClassInfo& setup) {
  return RegisterControlClass(instance, setup, StandInControlProc);
}

}  // namespace

ATOM RegisterControlClass(HINSTANCE instance, const ControlClassInfo& setup, WNDPROC proc) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = setup.style;
  wc.lpfnWndProc = proc ? proc : DefWindowProcA;
  wc.cbWndExtra = setup.extraBytes;
  wc.hInstance = instance;
  if (setup.cursor) wc.hCursor = LoadCursorA(instance, setup.cursor);
  if (!wc.hCursor && setup.systemCursor) wc.hCursor = LoadCursorA(nullptr, setup.systemCursor);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(setup.backgroundColour + 1));
  wc.lpszClassName = setup.name;
  return RegisterClassExA(&wc);
}

ATOM RegisterSCBitmapClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"SCBitmap", kRedraw, 2, nullptr, nullptr, COLOR_WINDOWTEXT});
}
ATOM RegisterNightBarClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"NightBar", kRedraw | CS_DBLCLKS, 4, nullptr, IDC_ARROW, COLOR_WINDOW});
}
ATOM RegisterYearBarClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"YearBar", kRedraw, 4, nullptr, IDC_ARROW, COLOR_WINDOWTEXT});
}

void SetHyperTextStyle(COLORREF linkColour, int underline) {
  g_linkColour = linkColour;
  g_linkUnderline = underline ? 1 : 0;
}
COLORREF HyperTextColour() { return g_linkColour; }
int HyperTextUnderline() { return g_linkUnderline; }
