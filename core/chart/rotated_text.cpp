// rotated_text.cpp: text turned 90 degrees through two monochrome bitmaps, so it works with any
// font on any device (no font escapement needed).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/draw_primitives.h"
#include "ui/gdi_objects.h"

namespace {

// A 1-bit DIB header with black at index 0 and white at index 1.
struct MonoInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[2];
};

MonoInfo MakeMonoInfo(int32_t width, int32_t height) {
  MonoInfo info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;  // top-down rows
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.colours[1] = {255, 255, 255, 0};
  return info;
}

}  // namespace

int32_t DrawRotatedText(HDC dc, HFONT font, int32_t x, int32_t y, const char* text, int32_t length) {
  if (!text || length <= 0) return 1;
  const COLORREF oldBack = GetBkColor(dc);
  SelectGuard brushSel(dc, GetStockObject(BLACK_BRUSH));
  MemoryDc textDc(dc), turnedDc(dc);
  if (!textDc || !turnedDc) return 0;
  SetMapMode(textDc.get(), GetMapMode(dc));
  SelectGuard fontSel(textDc.get(), font ? (HGDIOBJ)font : GetCurrentObject(dc, OBJ_FONT));
  SIZE size;
  if (!GetTextExtentPoint32A(textDc.get(), text, length, &size) || size.cx <= 0 || size.cy <= 0) return 0;
  const int32_t w = size.cx, h = size.cy;

  // The text in black on white.
  ScopedBitmap flat(CreateBitmap(w, h, 1, 1, nullptr));
  ScopedBitmap turned(CreateBitmap(h, w, 1, 1, nullptr));
  if (!flat || !turned) return 0;
  {
    SelectGuard sel(textDc.get(), flat.get());
    PatBlt(textDc.get(), 0, 0, w, h, WHITENESS);
    SetBkMode(textDc.get(), TRANSPARENT);
    SetTextColor(textDc.get(), RGB(0, 0, 0));
    TextOutA(textDc.get(), 0, 0, text, length);
  }
  // Source column c, row r lands at column r, row w - 1 - c: the text reads bottom to top.
  const int32_t flatStride = ((w + 31) / 32) * 4, turnedStride = ((h + 31) / 32) * 4;
  std::vector<uint8_t> flatBits((size_t)flatStride * h), turnedBits((size_t)turnedStride * w, 0xFF);
  MonoInfo flatInfo = MakeMonoInfo(w, h), turnedInfo = MakeMonoInfo(h, w);
  if (GetDIBits(textDc.get(), flat.get(), 0, h, flatBits.data(), (BITMAPINFO*)&flatInfo, DIB_RGB_COLORS) != h) return 0;
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      if (!(flatBits[(size_t)r * flatStride + c / 8] & (0x80 >> (c % 8)))) {
        const int32_t row = w - 1 - c;
        turnedBits[(size_t)row * turnedStride + r / 8] &= (uint8_t) ~(0x80 >> (r % 8));
      }
  if (SetDIBits(turnedDc.get(), turned.get(), 0, w, turnedBits.data(), (BITMAPINFO*)&turnedInfo, DIB_RGB_COLORS) != w)
    return 0;

  // Clear the glyph pixels, then paint them in the DC's text colour; the rest stays.
  SelectGuard sel(turnedDc.get(), turned.get());
  const COLORREF textColour = GetTextColor(dc);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y - w, h, w, turnedDc.get(), 0, 0, SRCAND);
  SetTextColor(dc, textColour);
  SetBkColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y - w, h, w, turnedDc.get(), 0, 0, SRCPAINT);
  SetBkColor(dc, oldBack);
  return 1;
}
