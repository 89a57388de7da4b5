// hypertext_control.cpp: "HyperText", a value shown as clickable text sized to itself: the
// program's standard "click to change" field. Style bit 0 draws it in the link colour, bit 1
// reports the mouse entering and leaving, bit 2 puts a menu arrow before the text.
#include <windows.h>

#include <new>

#include "chart/app_palette.h"
#include "chart/bitmaps.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// Implements a text control that sizes itself to its text and tells its parent of clicks, the
// space key and, with hover reporting on, the mouse entering and leaving. A heap state block, made
// on WM_CREATE from the style bits and freed on WM_NCDESTROY, holds the flags that Paint and the
// handlers share. Painting uses the font and background stored in the window's own DC, while
// WM_SETTEXT measures the new text with that DC and resizes the window. A state pointer of null
// makes every handler do nothing.
constexpr int kArrowWidth = 15;
constexpr int kArrowBitmap = 512;

// The flags are 0 or 1. The first three come from style bits 0 to 2; the rest follow focus,
// enabling, the mouse button and hovering.
struct HyperTextState {
  BYTE linkStyle;
  BYTE hoverNotify;
  BYTE menuArrow;
  BYTE focused;
  BYTE enabled;
  BYTE pressed;
  BYTE hovering;
  HFONT font;  // as set by WM_SETFONT, for WM_GETFONT
};

// The pointer is null before WM_CREATE stores it and after WM_NCDESTROY clears it.
HyperTextState* State(HWND hwnd) { return reinterpret_cast<HyperTextState*>(GetWindowLongPtrA(hwnd, 0)); }

// The control ID goes in the low word and `code` in the high word: 0 for a click, or the hover
// codes.
void Notify(HWND hwnd, WORD code) {
  SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

// Draws the control into `target` with the font and background of its own DC.
void Paint(HWND hwnd, HDC target) {
  const HyperTextState* s = State(hwnd);
  if (!s) return;
  const OwnDcLook look = ReadOwnDcLook(hwnd);
  const HGDIOBJ font = look.font;
  FillClient(hwnd, target, look.background);
  RECT client;
  GetClientRect(hwnd, &client);
  // A link-styled control uses the link colour when enabled and window text when disabled. A plain
  // control uses window text when enabled and grey text when disabled.
  const int enabled = s->enabled && IsWindowEnabled(hwnd);
  COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
  if (s->linkStyle && enabled) colour = HyperTextColour();
  if (!s->linkStyle && !enabled) colour = GetSysColor(COLOR_GRAYTEXT);
  int x = 0;
  // The arrow bitmap is loaded from the window's instance on every paint and deleted at once. The
  // text still starts 15 pixels in when the bitmap cannot be loaded, matching the width that
  // FitToText added.
  if (s->menuArrow) {
    if (HBITMAP arrow =
            LoadBitmapA((HINSTANCE)GetWindowLongPtrA(hwnd, GWLP_HINSTANCE), MAKEINTRESOURCEA(kArrowBitmap))) {
      DrawBitmapAt(target, arrow, GetAppPalette(), 0, 0, SRCAND);
      DeleteObject(arrow);
    }
    x = kArrowWidth;
  }
  char text[256];
  const int length = GetWindowTextA(hwnd, text, sizeof text);
  HGDIOBJ oldFont = SelectObject(target, font);
  const COLORREF oldColour = SetTextColor(target, colour);
  const int oldMode = SetBkMode(target, TRANSPARENT);
  TextOutA(target, x, 0, text, length);
  // The underline runs along the bottom client row, as wide as the drawn text, in the link colour
  // even for a plain control.
  if (HyperTextUnderline()) {
    SIZE size = {};
    GetTextExtentPoint32A(target, text, length, &size);
    HPEN pen = CreatePen(PS_SOLID, 1, HyperTextColour());
    HGDIOBJ oldPen = SelectObject(target, pen);
    MoveToEx(target, x, client.bottom - 1, nullptr);
    LineTo(target, x + size.cx, client.bottom - 1);
    SelectObject(target, oldPen);
    DeleteObject(pen);
  }
  SetBkMode(target, oldMode);
  SetTextColor(target, oldColour);
  SelectObject(target, oldFont);
  if (s->focused) DrawFocusRect(target, &client);
}

// Resizes the control to `text` in its font ("" measures as one blank), keeping its position.
void FitToText(HWND hwnd, const char* text) {
  const HyperTextState* s = State(hwnd);
  HDC own = GetDC(hwnd);
  SIZE size = {};
  // Measuring a blank for empty or null text keeps the control one line high and clickable.
  const char* measured = text && *text ? text : " ";
  GetTextExtentPoint32A(own, measured, lstrlenA(measured), &size);
  ReleaseDC(hwnd, own);
  // The window is measured with the font selected into its class-owned DC, so a font set after the
  // text does not resize it until the next WM_SETTEXT.
  if (s && s->menuArrow) size.cx += kArrowWidth;
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK HyperTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted;
  if (HandleControlPaint(hwnd, message, wParam, Paint, &painted)) return painted;
  HyperTextState* s = State(hwnd);
  switch (message) {
    case WM_CREATE: {
      const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
      // Returning -1 from WM_CREATE makes window creation fail when the state cannot be allocated.
      s = new (std::nothrow) HyperTextState{};
      if (!s) return -1;
      s->linkStyle = (style & 1) != 0;
      s->hoverNotify = (style & 2) != 0;
      s->menuArrow = (style & 4) != 0;
      s->enabled = 1;
      SetWindowLongPtrA(hwnd, 0, (LONG_PTR)s);
      SetOwnDcColours(hwnd, s->linkStyle ? HyperTextColour() : GetSysColor(COLOR_WINDOWTEXT),
                      GetSysColor(COLOR_BTNFACE));
      return 0;
    }
    case WM_NCDESTROY:
      delete s;
      SetWindowLongPtrA(hwnd, 0, 0);
      break;
    // This runs before DefWindowProcA stores the text, so the size is taken from the text in
    // lParam.
    case WM_SETTEXT: FitToText(hwnd, reinterpret_cast<const char*>(lParam)); break;
    case WM_SETFONT: {
      if (!s) break;
      s->font = reinterpret_cast<HFONT>(wParam);
      SelectOwnDcFont(hwnd, s->font);
      // Only the stored handle and the DC change here; the window keeps its size.
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: return s ? (LRESULT)s->font : 0;
    case WM_ENABLE:
      if (s) s->enabled = wParam ? 1 : 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle drawn by Paint depends on this flag, and UpdateWindow shows or removes
      // it at once.
      if (s) s->focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      if (s) s->pressed = 1;
      return 0;
    case WM_LBUTTONUP:
      // A click counts only when the button went down on this control; there is no capture, so the
      // press is not cleared by moving away.
      if (s && s->pressed) {
        s->pressed = 0;
        Notify(hwnd, 0);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        Notify(hwnd, 0);
        return 0;
      }
      break;
    case WM_MOUSEMOVE: {
      if (!s || !s->hoverNotify) break;
      RECT client;
      GetClientRect(hwnd, &client);
      const POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      const bool inside = PtInRect(&client, at) != 0;
      // Capture is taken on entering so that moving off still delivers WM_MOUSEMOVE with outside
      // coordinates, which is how leaving is detected; the short casts keep those coordinates
      // negative left of or above the control.
      if (inside && !s->hovering) {
        s->hovering = 1;
        SetCapture(hwnd);
        Notify(hwnd, NotifyHoverEnter);
      } else if (!inside && s->hovering) {
        s->hovering = 0;
        ReleaseCapture();
        Notify(hwnd, NotifyHoverLeave);
      }
      return 0;
    }
    // The new background goes to the own DC without a repaint.
    case MsgSetTextBackColor: SetOwnDcBackground(hwnd, (COLORREF)lParam); return 0;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

ATOM RegisterHyperTextClass(HINSTANCE instance) {
  // The state block's pointer takes a pointer's width of extra bytes.
  return RegisterControlClass(
      instance,
      {"HyperText", CS_VREDRAW | CS_HREDRAW | CS_OWNDC, sizeof(LONG_PTR), "PressCur", IDC_HAND, COLOR_WINDOWTEXT},
      HyperTextProc);
}
