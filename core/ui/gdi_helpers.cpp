// gdi_helpers.cpp: fonts, pens and object restoring shared by every painter.
#include "ui/gdi_helpers.h"

#include <cmath>
#include <cstring>

#include "ui/gdi_objects.h"

LOGFONTA* BuildLogFont(LOGFONTA* out, const char* face, int32_t height, int32_t pitchAndFamily, int32_t weight,
                       int32_t symbol) {
  std::memset(out, 0, sizeof *out);
  out->lfHeight = height;
  out->lfPitchAndFamily = (BYTE)pitchAndFamily;
  out->lfWeight = weight;
  // A given face, copied below, replaces "Symbol" but keeps the symbol character set.
  if (symbol) {
    out->lfCharSet = SYMBOL_CHARSET;
    std::strcpy(out->lfFaceName, "Symbol");
  }
  if (face) lstrcpynA(out->lfFaceName, face, LF_FACESIZE);
  return out;
}

HFONT CreateSimpleFont(int32_t height, int32_t pitchAndFamily, int32_t weight, int32_t symbol) {
  LOGFONTA lf;
  return CreateFontIndirectA(BuildLogFont(&lf, nullptr, height, pitchAndFamily, weight, symbol));
}

int32_t FitFontToWidth(HDC hdc, int32_t width, int32_t chars, int32_t pitchAndFamily, int32_t weight) {
  int32_t height = 20;
  // If chars is 0 or less, the starting height of 20 is returned as it is.
  for (int round = 0; round < 3 && chars > 0; round++) {
    ScopedFont font(CreateSimpleFont(height, pitchAndFamily, weight, 0));
    if (!font) break;
    TEXTMETRICA tm;
    BOOL measured;
    {
      SelectGuard select(hdc, font.get());
      // The inner scope selects the old font back before ScopedFont deletes the new one at the end
      // of the round.
      measured = select && GetTextMetricsA(hdc, &tm);
    }
    if (!measured || tm.tmAveCharWidth <= 0) break;
    // The height is scaled by the ratio of the wanted width to the measured width. For example,
    // height 20, width 300, 30 chars and an average width of 8 give 20*300/240 = 25, which is then
    // measured again.
    const int32_t next = (int32_t)std::lround((double)height * width / ((double)chars * tm.tmAveCharWidth));
    if (next == height) break;
    height = next;
  }
  return height;
}

int32_t GetTextLineHeight(HWND window) {
  WindowDc dc(window);
  TEXTMETRICA tm;
  if (!dc || !GetTextMetricsA(dc.get(), &tm)) return 0;
  return tm.tmHeight + tm.tmDescent;
}

HGDIOBJ SelectSimpleFont(HDC dc, int32_t height, int32_t pitchAndFamily, int32_t weight, int32_t symbol) {
  HFONT font = CreateSimpleFont(height, pitchAndFamily, weight, symbol);
  if (!font) return nullptr;
  HGDIOBJ previous = SelectObject(dc, font);
  // When the select fails, the new font is deleted and null is returned, so RestoreGdiObject then
  // does nothing.
  if (!previous) DeleteObject(font);
  return previous;
}

void RestoreGdiObject(HDC dc, HGDIOBJ previous) {
  if (!previous) return;
  HGDIOBJ replaced = SelectObject(dc, previous);
  // Nothing is deleted when the object put back was already the selected one.
  if (replaced && replaced != previous) DeleteObject(replaced);
}

HPEN CreateStylePen(int32_t style, int32_t width, COLORREF colour) {
  LOGBRUSH brush = {BS_SOLID, colour, 0};
  HPEN pen = ExtCreatePen((DWORD)style | PS_GEOMETRIC | PS_ENDCAP_SQUARE, (DWORD)width, &brush, 0, nullptr);
  // A failed geometric pen falls back to a cosmetic one, and the requested width is dropped.
  return pen ? pen : CreatePen(style, 1, colour);
}
