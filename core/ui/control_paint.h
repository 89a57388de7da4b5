// control_paint.h: the painting plumbing the program's own controls share: WM_PAINT and
// WM_PRINTCLIENT (which tests and printing use to draw a control into another DC) through one
// painter, and the colours and font kept in a control's own DC (class style CS_OWNDC).
#pragma once
#include <windows.h>

typedef void (*ControlPainter)(HWND control, HDC target);

// Answers WM_ERASEBKGND (nothing to erase: the painter covers the client), WM_PAINT and
// WM_PRINTCLIENT with `paint`. 1 with *result set when the message was one of them, else 0.
int HandleControlPaint(HWND control, UINT message, WPARAM wParam, ControlPainter paint, LRESULT* result);

// What a control keeps in its own DC.
struct OwnDcLook {
  COLORREF background;
  COLORREF text;
  HGDIOBJ font;
};
OwnDcLook ReadOwnDcLook(HWND control);
// Sets the own DC's text and background colours.
void SetOwnDcColours(HWND control, COLORREF text, COLORREF background);
// Selects `font` (the system font when null) into the own DC; returns the font it replaces.
HGDIOBJ SelectOwnDcFont(HWND control, HGDIOBJ font);
// Sets the own DC's background colour and invalidates the whole control with erase.
void SetOwnDcBackground(HWND control, COLORREF colour);
// Fills the control's client area of `target` with a solid colour.
void FillClient(HWND control, HDC target, COLORREF colour);
