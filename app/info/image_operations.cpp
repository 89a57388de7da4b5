// image_operations.cpp: a bitmap's pixels read as 24-bit rows, changed and written back.
#include "info/image_operations.h"

#include <cstring>

#include "info/pixel_operations.h"

namespace {

// Bytes of the bitmap's pixels in its own format; 0 for none.
SIZE_T BitmapBytes(HBITMAP bitmap) {
  BITMAP bm;
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return 0;
  return (SIZE_T)bm.bmWidthBytes * (SIZE_T)bm.bmHeight * (SIZE_T)bm.bmPlanes;
}

// 1 when the image has a colour table and the display works through palettes.
bool UsesPalette(const DibInfo* info) {
  if (!info || !info->header || !IsPaletteDisplay()) return false;
  const void* header = GlobalLock(info->header);
  const int32_t colours = CountDIBColors(header);
  if (header) GlobalUnlock(info->header);
  return colours > 0;
}

// Reads the 24-bit rows, applies `change` and writes them back.
template <typename Change>
int32_t ChangePixels(HDC dc, HBITMAP bitmap, Change change) {
  BITMAPINFOHEADER header;
  uint8_t* pixels = nullptr;
  if (!ReadBitmapPixels24(dc, bitmap, &header, &pixels)) return 0;
  change(pixels, header.biWidth, header.biHeight);
  WriteBitmapPixels24(dc, bitmap, &header, pixels);
  return 1;
}

}  // namespace

void* SaveBitmapPixels(HBITMAP bitmap) {
  const SIZE_T size = BitmapBytes(bitmap);
  if (!size) return nullptr;
  void* block = GlobalAlloc(GMEM_FIXED, size);
  if (block && GetBitmapBits(bitmap, (LONG)size, block) != (LONG)size) {
    GlobalFree(block);
    block = nullptr;
  }
  return block;
}

void RestoreBitmapPixels(HBITMAP bitmap, const void* block) {
  const SIZE_T size = BitmapBytes(bitmap);
  if (block && size) SetBitmapBits(bitmap, (DWORD)size, block);
}

int32_t InvertDIB(HDC dc, HBITMAP bitmap, DibInfo* info) {
  if (UsesPalette(info) && info->palette) {
    // The palette's own entries are inverted: the next realisation shows the inverted image.
    PALETTEENTRY entries[256] = {};
    const UINT count = GetPaletteEntries(info->palette, 0, 256, entries);
    const void* header = GlobalLock(info->header);
    const UINT colours = (UINT)CountDIBColors(header);
    if (header) GlobalUnlock(info->header);
    for (UINT i = 0; i < colours && i < count; ++i) {
      entries[i].peRed = (BYTE)(255 - entries[i].peRed);
      entries[i].peGreen = (BYTE)(255 - entries[i].peGreen);
      entries[i].peBlue = (BYTE)(255 - entries[i].peBlue);
      entries[i].peFlags = 0;
    }
    SetPaletteEntries(info->palette, 0, count, entries);
    return 1;
  }
  return ChangePixels(dc, bitmap, InvertPixels24);
}

int32_t AdjustDIBContrast(HDC dc, HBITMAP bitmap, DibInfo* info, int32_t contrast, int32_t brightness) {
  if (UsesPalette(info)) return 1;
  return ChangePixels(dc, bitmap, [&](uint8_t* rows, int32_t width, int32_t height) {
    AdjustPixelContrast24(rows, width, height, contrast, brightness);
  });
}

int32_t MirrorDIB(HDC dc, HBITMAP bitmap, DibInfo*) { return ChangePixels(dc, bitmap, MirrorPixels24); }

int32_t FlipDIB(HDC dc, HBITMAP bitmap, DibInfo*) { return ChangePixels(dc, bitmap, FlipPixels24); }
