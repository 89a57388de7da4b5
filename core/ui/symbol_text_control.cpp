// symbol_text_control.cpp: "SymbolText", a glyph of the Symbol character set (the >= and <= of
// the search dialogs) sized to its text; it takes no focus.
#include <windows.h>

#include "ui/gdi_helpers.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// Measures the text with the window's own DC. Because the class has CS_OWNDC, that DC still holds
// the font chosen at creation. The window is then resized to fit and repainted; null text shrinks
// it to zero size.
void FitToText(HWND hwnd, const char* text) {
  HDC own = GetDC(hwnd);
  SIZE size = {};
  GetTextExtentPoint32A(own, text ? text : "", text ? lstrlenA(text) : 0, &size);
  ReleaseDC(hwnd, own);
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Draws the window text at the origin with the stored font and colour on a filled background, and
// restores each DC setting it changed.
void Paint(HWND hwnd, HDC target) {
  const OwnDcLook look = ReadOwnDcLook(hwnd);
  const HGDIOBJ font = look.font;
  const COLORREF colour = look.text;
  FillClient(hwnd, target, look.background);
  char text[64];
  // The text is cut to 63 characters.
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
  LRESULT painted;
  if (HandleControlPaint(hwnd, message, wParam, Paint, &painted)) return painted;
  switch (message) {
    case WM_CREATE: {
      HDC own = GetDC(hwnd);
      SIZE size = {};
      // The default font's extent of "HXyg" gives the height for the new font.
      GetTextExtentPoint32A(own, "HXyg", 4, &size);
      ReleaseDC(hwnd, own);
      // Selected for the window's life; deleted when it goes.
      SelectOwnDcFont(hwnd, CreateSimpleFont(size.cy, 0, 400, 1));
      // Text and background colours start as system colours; MsgSetTextBackColor can replace the
      // background later.
      SetOwnDcColours(hwnd, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE));
      return 0;
    }
    // Deselecting returns the font chosen at creation, which is deleted here.
    case WM_DESTROY: DeleteObject(SelectOwnDcFont(hwnd, nullptr)); break;
    case WM_SETTEXT: {
      // The default handler stores the text first, so the later repaint reads the new text.
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      FitToText(hwnd, reinterpret_cast<const char*>(lParam));
      return result;
    }
    // Focus messages are swallowed, so the control never handles focus.
    case WM_SETFOCUS: return 0;
    case MsgSetTextBackColor: SetOwnDcBackground(hwnd, (COLORREF)lParam); return 0;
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
