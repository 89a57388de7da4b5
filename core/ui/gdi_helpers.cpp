// gdi_helpers.cpp: fonts, pens and object restoring shared by every painter.
#include "ui/gdi_helpers.h"

#include <cstring>

HFONT CreateSimpleFont(int32_t height, int32_t pitchAndFamily, int32_t weight, int32_t symbol) {
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
  lf.lfWeight = weight;
  if (symbol) {
    lf.lfCharSet = SYMBOL_CHARSET;
    std::strcpy(lf.lfFaceName, "Symbol");
  }
  return CreateFontIndirectA(&lf);
}

HGDIOBJ SelectSimpleFont(HDC dc, int32_t height, int32_t pitchAndFamily, int32_t weight, int32_t symbol) {
  HFONT font = CreateSimpleFont(height, pitchAndFamily, weight, symbol);
  if (!font) return nullptr;
  HGDIOBJ previous = SelectObject(dc, font);
  if (!previous) DeleteObject(font);
  return previous;
}

void RestoreGdiObject(HDC dc, HGDIOBJ previous) {
  if (!previous) return;
  HGDIOBJ replaced = SelectObject(dc, previous);
  if (replaced && replaced != previous) DeleteObject(replaced);
}

HPEN CreateStylePen(int32_t style, int32_t width, COLORREF colour) {
  LOGBRUSH brush = {BS_SOLID, colour, 0};
  HPEN pen = ExtCreatePen((DWORD)style | PS_GEOMETRIC | PS_ENDCAP_SQUARE, (DWORD)width, &brush, 0, nullptr);
  return pen ? pen : CreatePen(style, 1, colour);
}
