// bitmap_blits.cpp: copying bitmaps onto a DC: plain, stretched, mirrored and with a key colour.
#include "chart/bitmaps.h"

#include "ui/gdi_objects.h"

namespace {

int32_t g_paletteDisplayOverride = -1;

// Selects a palette into a DC as a foreground palette for the scope (realised on selection) and
// selects the previous one back at its end.
class PaletteGuard {
 public:
  PaletteGuard(HDC dc, HPALETTE palette, bool realise) : dc_(dc) {
    if (!palette) return;
    previous_ = SelectPalette(dc, palette, FALSE);
    if (realise) RealizePalette(dc);
  }
  ~PaletteGuard() {
    if (previous_) SelectPalette(dc_, previous_, FALSE);
  }
  PaletteGuard(const PaletteGuard&) = delete;
  PaletteGuard& operator=(const PaletteGuard&) = delete;

 private:
  HDC dc_;
  HPALETTE previous_ = nullptr;
};

int32_t StretchCopy(HDC dc, const RECT* target, HBITMAP bitmap, const RECT* source, HPALETTE palette, bool flipVertical,
                    bool flipHorizontal) {
  if (!bitmap || !target || !source) return 0;
  MemoryDc mem(dc);
  if (!mem) return 0;
  PaletteGuard targetPalette(dc, palette, true);
  PaletteGuard memPalette(mem.get(), palette, false);
  SelectGuard selected(mem.get(), bitmap);
  SetStretchBltMode(dc, COLORONCOLOR);
  int sx = source->left, sy = source->top;
  int sw = source->right - source->left, sh = source->bottom - source->top;
  // A mirrored copy starts at the last row or column (the rectangle's bottom and right edges
  // lie just outside it) and runs back with a negative extent.
  if (flipVertical) {
    sy = source->bottom - 1;
    sh = -sh;
  }
  if (flipHorizontal) {
    sx = source->right - 1;
    sw = -sw;
  }
  const int tw = target->right - target->left, th = target->bottom - target->top;
  if (tw == sw && th == sh) return BitBlt(dc, target->left, target->top, tw, th, mem.get(), sx, sy, SRCCOPY);
  return StretchBlt(dc, target->left, target->top, tw, th, mem.get(), sx, sy, sw, sh, SRCCOPY);
}

}  // namespace

int32_t IsPaletteDisplay() {
  if (g_paletteDisplayOverride >= 0) return g_paletteDisplayOverride;
  WindowDc screen(nullptr);
  if (!screen) return 0;
  return (GetDeviceCaps(screen.get(), RASTERCAPS) & RC_PALETTE) ? 1 : 0;
}

void SetPaletteDisplayOverride(int32_t value) { g_paletteDisplayOverride = value < 0 ? -1 : (value ? 1 : 0); }

int32_t StretchBitmapRect(HDC dc, const RECT* target, HBITMAP bitmap, const RECT* source, const DibInfo* info,
                          int32_t flipVertical, int32_t flipHorizontal) {
  return StretchCopy(dc, target, bitmap, source, info ? info->palette : nullptr, flipVertical != 0,
                     flipHorizontal != 0);
}

int32_t StretchBitmapRectWithPalette(HDC dc, const RECT* target, HBITMAP bitmap, const RECT* source, HPALETTE palette) {
  return StretchCopy(dc, target, bitmap, source, palette, false, false);
}

// The monochrome-mask method: a mask marks the key pixels, the image copy gets them blackened,
// the target gets the opaque area cleared, and the two are combined with OR.
void DrawTransparentBitmap(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, HBITMAP bitmap, int32_t sourceX,
                           int32_t sourceY, COLORREF key, HPALETTE palette) {
  if (!bitmap || width <= 0 || height <= 0) return;
  const COLORREF oldBack = GetBkColor(dc), oldText = GetTextColor(dc);
  MemoryDc maskDc(dc), imageDc(dc), sourceDc(dc);
  if (!maskDc || !imageDc || !sourceDc) return;
  ScopedBitmap image(CreateCompatibleBitmap(dc, width, height));
  ScopedBitmap mask(CreateBitmap(width, height, 1, 1, nullptr));
  if (!image || !mask) return;
  {
    SelectGuard imageSel(imageDc.get(), image.get());
    HPALETTE imagePalette = nullptr;
    if (palette && IsPaletteDisplay()) {
      // Stays selected in the target afterwards.
      SelectPalette(dc, palette, FALSE);
      RealizePalette(dc);
      imagePalette = palette;
    }
    PaletteGuard imagePal(imageDc.get(), imagePalette, false);
    SelectGuard sourceSel(sourceDc.get(), bitmap);
    BitBlt(imageDc.get(), 0, 0, width, height, sourceDc.get(), sourceX, sourceY, SRCCOPY);

    SelectGuard maskSel(maskDc.get(), mask.get());
    SetBkColor(imageDc.get(), key);
    BitBlt(maskDc.get(), 0, 0, width, height, imageDc.get(), 0, 0, SRCCOPY);

    SetBkColor(imageDc.get(), RGB(0, 0, 0));
    SetTextColor(imageDc.get(), RGB(255, 255, 255));
    BitBlt(imageDc.get(), 0, 0, width, height, maskDc.get(), 0, 0, SRCAND);

    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, width, height, maskDc.get(), 0, 0, SRCAND);
    BitBlt(dc, x, y, width, height, imageDc.get(), 0, 0, SRCPAINT);
  }
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}

int32_t DrawBitmapAt(HDC dc, HBITMAP bitmap, HPALETTE palette, int32_t x, int32_t y, DWORD rop) {
  if (!bitmap) return 0;
  MemoryDc mem(dc);
  if (!mem) return 0;
  HGDIOBJ previous = SelectObject(mem.get(), bitmap);
  if (!previous) return 0;
  int32_t result;
  {
    PaletteGuard targetPalette(dc, palette, true);
    result = BitBlt(dc, x, y, GetBitmapWidth(bitmap), GetBitmapHeight(bitmap), mem.get(), 0, 0, rop);
  }
  if (!SelectObject(mem.get(), previous)) result = 0;
  return result;
}

int32_t DrawBitmapScaled(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!bitmap) return 0;
  const int32_t bw = GetBitmapWidth(bitmap), bh = GetBitmapHeight(bitmap);
  POINT size[2] = {{0, 0}, {width && height ? width : bw, width && height ? height : bh}};
  DPtoLP(dc, size, 2);
  MemoryDc mem(dc);
  if (!mem) return 0;
  SelectGuard selected(mem.get(), bitmap);
  const int32_t w = size[1].x - size[0].x, h = size[1].y - size[0].y;
  if (w == bw && h == bh) return BitBlt(dc, x, y, w, h, mem.get(), 0, 0, SRCCOPY);
  SetStretchBltMode(dc, COLORONCOLOR);
  return StretchBlt(dc, x, y, w, h, mem.get(), 0, 0, bw, bh, SRCCOPY);
}

HBITMAP ResizeBitmap(HBITMAP bitmap, int32_t width, int32_t height) {
  BITMAP bm;
  if (!bitmap || width <= 0 || height <= 0 || !GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  MemoryDc from(nullptr), to(nullptr);
  if (!from || !to) return nullptr;
  SelectGuard fromSel(from.get(), bitmap);
  if (!fromSel) return nullptr;
  // A monochrome bitmap stays one; any other bit count becomes a DIB section of that bit count
  // (with the source's colour table), which every memory DC accepts whatever the screen depth.
  ScopedBitmap resized;
  if (bm.bmBitsPixel == 1 && bm.bmPlanes == 1) {
    resized.reset(CreateBitmap(width, height, 1, 1, nullptr));
  } else {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[256];
    } info = {};
    info.header = {sizeof info.header, width, height, 1, (WORD)(bm.bmBitsPixel * bm.bmPlanes), BI_RGB};
    if (info.header.biBitCount <= 8) info.header.biClrUsed = GetDIBColorTable(from.get(), 0, 256, info.colours);
    void* bits = nullptr;
    resized.reset(CreateDIBSection(from.get(), (BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0));
  }
  if (!resized) return nullptr;
  {
    SelectGuard toSel(to.get(), resized.get());
    if (!toSel) return nullptr;
    SetStretchBltMode(to.get(), COLORONCOLOR);
    if (!StretchBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY)) return nullptr;
  }
  return resized.release();
}
