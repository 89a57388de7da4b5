// symbol_text_control.cpp: "SymbolText", a glyph of the Symbol character set (the >= and <= of
// the search dialogs) sized to its text; it takes no focus.
#include <windows.h>

#include "ui/gdi_helpers.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

void FitToText(HWND hwnd, const char* text) {
  HDC own = GetDC(hwnd);
  SIZE size = {};
  GetTextExtentPoint32A(own, text ? text : "", text ? lstrlenA(text) : 0, &size);
  ReleaseDC(hwnd, own);
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Paint(HWND hwnd, HDC target) {
  HDC own = GetDC(hwnd);
  const COLORREF background = GetBkColor(own), colour = GetTextColor(own);
  HGDIOBJ font = GetCurrentObject(own, OBJ_FONT);
  ReleaseDC(hwnd, own);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(target, &client, fill);
  DeleteObject(fill);
  char text[64];
  const int length = GetWindowTextA(hwnd, text, sizeof text);
  HGDIOBJ oldFont = SelectObject(target, font);
  const COLORREF oldColour = SetTextColor(target, colour);
  const int oldMode = SetBkMode(target, TRANSPARENT);
  TextOutA(target, 0, 0, text, length);
  SetBkMode(target, oldMode);
  SetTextColor(target, oldColour);
  SelectObject(target, oldFont);
}

LRESULT CALLBACK SymbolTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      HDC own = GetDC(hwnd);
      SIZE size = {};
      GetTextExtentPoint32A(own, "HXyg", 4, &size);
      // Selected for the window's life; deleted when it goes.
      SelectObject(own, CreateSimpleFont(size.cy, 0, 400, 1));
      SetTextColor(own, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(own, GetSysColor(COLOR_BTNFACE));
      ReleaseDC(hwnd, own);
      return 0;
    }
    case WM_DESTROY: {
      HDC own = GetDC(hwnd);
      DeleteObject(SelectObject(own, GetStockObject(SYSTEM_FONT)));
      ReleaseDC(hwnd, own);
      break;
    }
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      FitToText(hwnd, reinterpret_cast<const char*>(lParam));
      return result;
    }
    case WM_SETFOCUS: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case MsgSetTextBackColor: {
      HDC own = GetDC(hwnd);
      SetBkColor(own, (COLORREF)lParam);
      ReleaseDC(hwnd, own);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

ATOM RegisterSymbolTextClass(HINSTANCE instance) {
  return RegisterControlClass(instance,
                              {"SymbolText", CS_VREDRAW | CS_HREDRAW | CS_OWNDC, 4, nullptr, nullptr, COLOR_WINDOWTEXT},
                              SymbolTextProc);
}
