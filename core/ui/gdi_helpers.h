// gdi_helpers.h: the small GDI helpers all drawing code shares: a simple font, selecting it,
// restoring what a select replaced, fonts sized to a width, text line heights, and a geometric pen.
#pragma once
#include <windows.h>

#include <cstdint>

// A font from an otherwise zero LOGFONT with this height, pitch-and-family and weight; `symbol`
// non-zero adds the symbol character set and the face "Symbol". The caller deletes it.
HFONT CreateSimpleFont(int32_t height, int32_t pitchAndFamily, int32_t weight, int32_t symbol);
// Fills `out` with the LOGFONT that CreateSimpleFont makes, with `face` (when given, cut to the
// field) as the face name. Returns out.
LOGFONTA* BuildLogFont(LOGFONTA* out, const char* face, int32_t height, int32_t pitchAndFamily, int32_t weight,
                       int32_t symbol);
// The font height at which `chars` average characters of a simple font fill `width` on hdc:
// from height 20, up to three rounds of measuring and scaling, ending early once it settles.
int32_t FitFontToWidth(HDC hdc, int32_t width, int32_t chars, int32_t pitchAndFamily, int32_t weight);
// tmHeight + tmDescent of the font of the window's DC.
int32_t GetTextLineHeight(HWND window);
// Selects CreateSimpleFont(...) into dc and returns the previously selected font; hand that to
// RestoreGdiObject to put it back and delete the new one.
HGDIOBJ SelectSimpleFont(HDC dc, int32_t height, int32_t pitchAndFamily, int32_t weight, int32_t symbol);
// Selects `previous` back into dc and deletes the object it replaces.
void RestoreGdiObject(HDC dc, HGDIOBJ previous);
// A geometric pen of this style and width with square end caps, stroked with a solid brush of
// the colour; when that cannot be made, a cosmetic pen of the style, width 1 and the colour.
HPEN CreateStylePen(int32_t style, int32_t width, COLORREF colour);
