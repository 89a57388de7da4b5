// header_button_control.cpp: "HeaderButton", a flat 3-D push button with a check state showing
// its text or a bitmap (the page buttons of the object information window).
#include <windows.h>

#include "chart/bitmaps.h"
#include "ui/gdi_objects.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// Window extra bytes: word 0 check state, long 4 bitmap, long 12 palette, words 20 and 24 the
// bitmap's width and height.
constexpr int kCheck = 0, kBitmap = 4, kPalette = 12, kWidth = 20, kHeight = 24;

// Implements a self-painted push button: a raised edge when idle, and a dark outline with its
// contents shifted one pixel while the mouse holds it or while it is disabled, with either centred
// text or a bitmap. Its check state, bitmap, palette and bitmap size live in the window's extra
// bytes: the message handlers write them and Paint reads them. A press takes mouse capture, and
// releasing inside the client sends WM_COMMAND with the control ID to the parent. The click does
// not change the check state itself; the parent sets it with BM_SETCHECK.
void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
  SelectGuard use(dc, pen.get());
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // Disabled buttons and a button held down look pressed.
  const bool pressed = !IsWindowEnabled(hwnd) || GetCapture() == hwnd;
  const COLORREF darkGrey = RGB(64, 64, 64);
  int shift = 0;
  // NULL_BRUSH keeps the face fill from above; only the outline is drawn, and the contents then
  // move one pixel right and down.
  if (pressed) {
    ScopedPen pen(CreatePen(PS_SOLID, 1, darkGrey));
    SelectGuard usePen(dc, pen.get());
    SelectGuard noFill(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    shift = 1;
  } else {
    // LineTo leaves out its end point, and the right and bottom edges sit at right - 1 and bottom
    // - 1 so that every line stays inside the client.
    Line(dc, RGB(255, 255, 255), r.left, r.top, r.right, r.top);
    Line(dc, RGB(0, 0, 0), r.left, r.bottom - 1, r.right, r.bottom - 1);
    Line(dc, RGB(0, 0, 0), r.left, r.bottom - 2, r.right, r.bottom - 2);
    Line(dc, RGB(0, 0, 0), r.right - 1, r.top, r.right - 1, r.bottom);
    Line(dc, darkGrey, r.left, r.top + 1, r.left, r.bottom - 2);
  }
  // The bitmap is centred on the client and ANDed with the face. For example, a 16 x 16 bitmap on
  // a 60 x 24 button goes to (22, 4), or to (23, 5) when pressed. Returning here means a button
  // with a bitmap never shows its text.
  HBITMAP bitmap = (HBITMAP)GetWindowLongPtrA(hwnd, kBitmap);
  if (bitmap) {
    const int w = (short)GetWindowWord(hwnd, kWidth), h = (short)GetWindowWord(hwnd, kHeight);
    DrawBitmapAt(dc, bitmap, (HPALETTE)GetWindowLongPtrA(hwnd, kPalette), (r.right - w) / 2 + shift,
                 (r.bottom - h) / 2 + shift, SRCAND);
    return;
  }
  char text[128];
  GetWindowTextA(hwnd, text, sizeof text);
  OffsetRect(&r, shift, shift);
  SelectGuard useFont(dc, ReadOwnDcLook(hwnd).font);
  // A checked button shows its text in the highlight text colour over the unchanged face colour.
  const COLORREF oldColour =
      SetTextColor(dc, GetSysColor(GetWindowWord(hwnd, kCheck) ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
}

void Repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

LRESULT CALLBACK HeaderButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted;
  if (HandleControlPaint(hwnd, message, wParam, Paint, &painted)) return painted;
  switch (message) {
    case WM_CREATE: SetOwnDcColours(hwnd, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE)); return 0;
    case WM_SETFONT: {
      SelectOwnDcFont(hwnd, (HGDIOBJ)wParam);
      // The low word of lParam is the redraw flag of WM_SETFONT.
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
      // Holding the capture is what Paint reads as "pressed", and it also makes the button-up
      // message arrive when released outside.
      SetCapture(hwnd);
      Repaint(hwnd);
      return 0;
    case WM_MOUSEMOVE: {
      if (GetCapture() != hwnd) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      const POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      if (!PtInRect(&r, at)) {  // moved off: the press is cancelled
        ReleaseCapture();
        Repaint(hwnd);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      // Without the capture the press was cancelled by moving off, so the release sends nothing.
      if (GetCapture() != hwnd) return 0;
      ReleaseCapture();
      Repaint(hwnd);
      // The high word of wParam is 0, so the parent sees a plain click code.
      SendMessageA(GetParent(hwnd), WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), (LPARAM)hwnd);
      return 0;
    case BM_GETCHECK: return GetWindowWord(hwnd, kCheck);
    case BM_SETCHECK:
      SetWindowWord(hwnd, kCheck, (WORD)wParam);
      Repaint(hwnd);
      return 0;
    // Setting the bitmap or the palette does not repaint; only the size message does, so send the
    // size last.
    case MsgSetButtonBitmap: SetWindowLongPtrA(hwnd, kBitmap, lParam); return 0;
    case MsgSetButtonPalette: SetWindowLongPtrA(hwnd, kPalette, lParam); return 0;
    case MsgSetButtonBitmapSize:
      SetWindowWord(hwnd, kWidth, LOWORD(lParam));
      SetWindowWord(hwnd, kHeight, HIWORD(lParam));
      Repaint(hwnd);
      return 0;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// The 28 extra bytes hold the fields at the offsets above, up to the height word at 24.
ATOM RegisterHeaderButtonClass(HINSTANCE instance) {
  return RegisterControlClass(
      instance, {"HeaderButton", CS_VREDRAW | CS_HREDRAW | CS_OWNDC, 28, nullptr, nullptr, COLOR_WINDOWTEXT},
      HeaderButtonProc);
}
