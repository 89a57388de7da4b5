// control_paint.cpp: shared painting plumbing of the program's own controls.
#include "ui/control_paint.h"

#include "ui/gdi_objects.h"

int HandleControlPaint(HWND control, UINT message, WPARAM wParam, ControlPainter paint, LRESULT* result) {
  switch (message) {
    // Returning 1 marks the background as erased; the painter then covers the whole client area.
    case WM_ERASEBKGND: *result = 1; return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The painter draws between BeginPaint and EndPaint, so the update region is validated and
      // WM_PAINT stops repeating.
      HDC dc = BeginPaint(control, &ps);
      paint(control, dc);
      EndPaint(control, &ps);
      *result = 0;
      return 1;
    }
    case WM_PRINTCLIENT:
      // For WM_PRINTCLIENT, wParam is the target DC, which the caller owns; no BeginPaint is done
      // here.
      paint(control, reinterpret_cast<HDC>(wParam));
      *result = 0;
      return 1;
    default: return 0;
  }
}

OwnDcLook ReadOwnDcLook(HWND control) {
  HDC own = GetDC(control);  // the class's own DC: what was selected into it persists
  OwnDcLook look = {GetBkColor(own), GetTextColor(own), GetCurrentObject(own, OBJ_FONT)};
  ReleaseDC(control, own);
  return look;
}

void SetOwnDcColours(HWND control, COLORREF text, COLORREF background) {
  HDC own = GetDC(control);
  SetTextColor(own, text);
  SetBkColor(own, background);
  ReleaseDC(control, own);
}

HGDIOBJ SelectOwnDcFont(HWND control, HGDIOBJ font) {
  HDC own = GetDC(control);
  // The previous object is returned so the caller can select it back later.
  HGDIOBJ previous = SelectObject(own, font ? font : GetStockObject(SYSTEM_FONT));
  ReleaseDC(control, own);
  return previous;
}

void SetOwnDcBackground(HWND control, COLORREF colour) {
  HDC own = GetDC(control);
  SetBkColor(own, colour);
  ReleaseDC(control, own);
  // Colours set in the own DC only show at the next paint, so the whole control is invalidated.
  InvalidateRect(control, nullptr, TRUE);
}

void FillClient(HWND control, HDC target, COLORREF colour) {
  RECT client;
  GetClientRect(control, &client);
  ScopedBrush fill(CreateSolidBrush(colour));
  FillRect(target, &client, fill.get());
}
