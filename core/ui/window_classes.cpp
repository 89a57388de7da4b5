#include "ui/window_classes.h"

namespace {

COLORREF g_linkColour = 0xFF0000;  // blue
int g_linkUnderline = 0;

constexpr UINT kRedraw = CS_VREDRAW | CS_HREDRAW;

// Until a control's own code exists it shows a plain face, and a HyperText its text in the link
// colour, so that the dialogs naming it open and read.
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
      HDC dc = BeginPaint(hwnd, &ps);
      char cls[16] = "";
      GetClassNameA(hwnd, cls, sizeof cls);
      if (lstrcmpiA(cls, "HyperText") == 0) {
        char text[256] = "";
        GetWindowTextA(hwnd, text, sizeof text);
        RECT r;
        GetClientRect(hwnd, &r);
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(GetParent(hwnd), WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, g_linkColour);
        DrawTextA(dc, text, -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
      }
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

ATOM RegisterHyperTextClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"HyperText", kRedraw | CS_OWNDC, 4, "PressCur", IDC_HAND, COLOR_WINDOWTEXT});
}
ATOM RegisterTouchClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"Touch", kRedraw, 4, "PressCur", IDC_HAND, COLOR_WINDOWTEXT});
}
ATOM RegisterHeaderButtonClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"HeaderButton", kRedraw | CS_OWNDC, 28, nullptr, nullptr, COLOR_WINDOWTEXT});
}
ATOM RegisterProgressIndicatorClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"ProgressIndicator", kRedraw, 2, nullptr, nullptr, COLOR_WINDOWTEXT});
}
ATOM RegisterSCBitmapClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"SCBitmap", kRedraw, 2, nullptr, nullptr, COLOR_WINDOWTEXT});
}
ATOM RegisterDibClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"Dib", kRedraw, 16, nullptr, nullptr, COLOR_WINDOWTEXT});
}
ATOM RegisterNightBarClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"NightBar", kRedraw | CS_DBLCLKS, 4, nullptr, IDC_ARROW, COLOR_WINDOW});
}
ATOM RegisterYearBarClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"YearBar", kRedraw, 4, nullptr, IDC_ARROW, COLOR_WINDOWTEXT});
}
ATOM RegisterCalDateClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"CalDate", kRedraw | CS_DBLCLKS, 4, nullptr, IDC_ARROW, COLOR_WINDOWTEXT});
}
ATOM RegisterTableClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"Table", kRedraw | CS_OWNDC, 4, nullptr, IDC_ARROW, COLOR_WINDOWTEXT});
}
ATOM RegisterSymbolTextClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"SymbolText", kRedraw | CS_OWNDC, 4, nullptr, nullptr, COLOR_WINDOWTEXT});
}
ATOM RegisterAnimDibClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"animDIB", kRedraw | CS_OWNDC, 4, nullptr, nullptr, COLOR_WINDOWTEXT});
}
ATOM RegisterCShadeClass(HINSTANCE instance) {
  return RegisterStandIn(instance, {"CShade", CS_PARENTDC, 4, nullptr, nullptr, COLOR_WINDOWTEXT});
}

void SetHyperTextStyle(COLORREF linkColour, int underline) {
  g_linkColour = linkColour;
  g_linkUnderline = underline ? 1 : 0;
}
COLORREF HyperTextColour() { return g_linkColour; }
int HyperTextUnderline() { return g_linkUnderline; }
