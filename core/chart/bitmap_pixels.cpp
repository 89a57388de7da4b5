// bitmap_pixels.cpp: a bitmap's pixels read as 24-bit rows and written back, whatever the
// bitmap's own format (a DIB section or a device-dependent bitmap of the screen's depth), and
// bitmaps made from rows that a warp or a decoder produced.
#include <cstring>
#include <vector>

#include "chart/bitmaps.h"
#include "ui/gdi_objects.h"

// ReadBitmapPixels24 hands out a GlobalAlloc block of bottom-up 24-bit rows together with a
// matching header. WriteBitmapPixels24 takes that header and block back, stores the rows into the
// bitmap and frees the block, so each successful read needs one write or a GlobalFree.
// CreateBitmapFromRows builds a bitmap compatible with dc from rows of any bit count and an
// optional colour table.
int32_t ReadBitmapPixels24(HDC, HBITMAP bitmap, BITMAPINFOHEADER* header, uint8_t** pixels) {
  *pixels = nullptr;
  BITMAP bm;
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return 0;
  // Room for the colour table or masks the system may write behind the header.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } query = {};
  query.header.biSize = sizeof(BITMAPINFOHEADER);
  query.header.biWidth = bm.bmWidth;
  query.header.biHeight = bm.bmHeight;  // positive: bottom-up rows
  query.header.biPlanes = 1;
  WindowDc screen(GetDesktopWindow());
  // Called with zero lines and no bits, GetDIBits only fills in the format header; if that query
  // fails, the function returns 0.
  if (!screen.get() || !GetDIBits(screen.get(), bitmap, 0, 0, nullptr, (BITMAPINFO*)&query, DIB_RGB_COLORS)) return 0;
  *header = query.header;
  header->biWidth = bm.bmWidth;
  header->biHeight = bm.bmHeight;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biClrUsed = header->biClrImportant = 0;
  // Rows are rounded up to a multiple of 4 bytes. Example: width 5 gives 15 bytes, padded to 16,
  // and height 10 gives a 160-byte block.
  const int64_t size = (((int64_t)bm.bmWidth * 3 + 3) & ~(int64_t)3) * bm.bmHeight;
  header->biSizeImage = (DWORD)size;
  uint8_t* block = (uint8_t*)GlobalAlloc(GMEM_FIXED, (SIZE_T)size);
  if (!block) return 0;
  // Every row must come back. On a partial count the block is freed and *pixels stays null.
  if (GetDIBits(screen.get(), bitmap, 0, (UINT)bm.bmHeight, block, (BITMAPINFO*)header, DIB_RGB_COLORS) !=
      bm.bmHeight) {
    GlobalFree(block);
    return 0;
  }
  *pixels = block;
  return 1;
}

void WriteBitmapPixels24(HDC dc, HBITMAP bitmap, const BITMAPINFOHEADER* header, uint8_t* pixels) {
  if (!pixels) return;
  if (dc) {
    SetDIBits(dc, bitmap, 0, (UINT)header->biHeight, pixels, (const BITMAPINFO*)header, DIB_RGB_COLORS);
  } else {
    WindowDc screen(GetDesktopWindow());
    SetDIBits(screen.get(), bitmap, 0, (UINT)header->biHeight, pixels, (const BITMAPINFO*)header, DIB_RGB_COLORS);
  }
  // The block is freed whether or not SetDIBits succeeded, so pixels must not be used afterwards.
  GlobalFree(pixels);
}

HBITMAP CreateBitmapFromRows(HDC dc, int32_t width, int32_t height, int32_t bitCount, const void* rows,
                             const RGBQUAD* table, int32_t colours, HPALETTE palette) {
  if (!rows || width <= 0 || height <= 0 || colours < 0 || colours > 256) return nullptr;
  // The buffer holds the header followed by `colours` table entries, where 0 means no table.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + (size_t)colours * sizeof(RGBQUAD), 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = (WORD)bitCount;
  header->biCompression = BI_RGB;
  header->biClrUsed = (DWORD)colours;
  if (colours) std::memcpy(header + 1, table, (size_t)colours * sizeof(RGBQUAD));
  // The palette stays selected and realised in dc only while CreateDIBitmap maps the colours. The
  // previous palette is put back afterwards.
  HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  HBITMAP bitmap =
      CreateDIBitmap(dc, header, CBM_INIT, rows, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  if (previous) SelectPalette(dc, previous, FALSE);
  return bitmap;
}
