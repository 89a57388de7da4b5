// chart_labels.cpp: a placed label's leader lines and text runs.
#include "chart/chart_labels.h"

#include <cmath>
#include <cstring>

#include "chart/draw_primitives.h"
#include "ui/gdi_helpers.h"

namespace {

constexpr int32_t kSymbolPitchAndFamily = 80;  // FF_DECORATIVE
constexpr int32_t kBayerLetterCount = 24;

void DrawSegment(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == x2 && y1 == y2) return;
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

SIZE TextSize(HDC dc, const char* text, int32_t length) {
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size;
}

// One character of the Symbol font, drawn by its font code (0x20..0xFF) rather than as text of
// the ANSI code page, which not every symbol font's character map accepts. Returns its size.
SIZE SymbolCharOut(HDC dc, int32_t x, int32_t y, char c) {
  const wchar_t w = (wchar_t)(uint8_t)c;
  TextOutW(dc, x, y, &w, 1);
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, &w, 1, &size);
  return size;
}

}  // namespace

int32_t DrawPlacedLabel(HDC dc, HFONT font, LabelSpace* space, double scale, int32_t x, int32_t y, int32_t radius,
                        const char* text, int32_t flags, int32_t preferred) {
  if (!text) return 0;
  const int32_t length = (int32_t)std::strlen(text);
  const bool bayer = text[0] == kBayerLabelMarker;
  const SIZE extent = bayer ? TextSize(dc, "Xx", 2) : TextSize(dc, text, length);
  int32_t tx, ty;
  LabelLeader leader;
  const int32_t placed =
      PlaceLabel(space, scale, x, y, radius, extent.cx, extent.cy, &tx, &ty, &leader, flags, preferred);
  if (!placed) return 0;
  DrawSegment(dc, leader.x1, leader.y1, leader.x2, leader.y2);
  DrawSegment(dc, leader.x3, leader.y3, leader.x4, leader.y4);
  if (placed < 0) {
    DrawRotatedText(dc, font, tx, ty, text, length);
    return placed;
  }
  if (bayer) {
    // The letter in the Symbol font, a little larger than the label font.
    const int32_t letter = length > 1 ? (uint8_t)text[1] : 0;
    int32_t letterHeight = extent.cy;
    HGDIOBJ previous = SelectSimpleFont(dc, (int32_t)std::lround(1.2 * extent.cy), kSymbolPitchAndFamily, FW_NORMAL, 1);
    if (letter >= 1 && letter <= kBayerLetterCount) {
      const SIZE size = SymbolCharOut(dc, tx, ty, kBayerLetterMap[letter]);
      tx += size.cx;
      letterHeight = size.cy;
    }
    RestoreGdiObject(dc, previous);
    const uint8_t superscript = length > 2 ? (uint8_t)text[2] : 0;
    if (superscript > 1) {
      const char digit = (char)(superscript + 47);
      TextOutA(dc, tx + (int32_t)std::lround(scale), ty + letterHeight - extent.cy, &digit, 1);
      tx += TextSize(dc, &digit, 1).cx;
    }
    if (length > 4) TextOutA(dc, tx, ty, text + 3, length - 3);
  } else if (text[0] == kStruveLabelMarker) {
    HGDIOBJ previous = SelectSimpleFont(dc, extent.cy, kSymbolPitchAndFamily, FW_NORMAL, 1);
    tx += SymbolCharOut(dc, tx, ty, 'S').cx;  // the Symbol font shows 'S' as a capital sigma
    RestoreGdiObject(dc, previous);
    if (length > 2) TextOutA(dc, tx, ty, text + 1, length - 1);
  } else {
    TextOutA(dc, tx, ty, text, length);
  }
  return placed;
}
