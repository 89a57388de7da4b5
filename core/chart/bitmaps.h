// bitmaps.h: device-independent bitmaps shared by the chart engine, the windows and the editor:
// loading .bmp files into DIB sections with their companion DibInfo, colour tables and the
// palettes built from them, and plain, stretched, mirrored and transparent blits.
#pragma once
#include <windows.h>

#include <cstdint>

// The companion of one loaded bitmap. A loader fills it; FreeDIB, the only release path, empties
// it together with the bitmap handle it travels with.
struct DibInfo {
  HGLOBAL header;     // movable block: BITMAPINFOHEADER and colour table (0 = none)
  void* bits;         // the pixel rows (a DIB section's own, or a loader's buffer)
  HPALETTE palette;   // made from the colour table; 0 when the image has none
  uint32_t ownsBits;  // non-zero: bits is a fixed global block that FreeDIB frees
};

// n rounded up to the next multiple of 4 (DIB rows are padded to 4 bytes).
int32_t RoundUpToMultipleOf4(int32_t n);
// The 40-byte header of a top-down 32-bit image (blue, green, red, unused per pixel), for reading
// and writing a bitmap's pixels as whole rows.
BITMAPINFOHEADER MakeTopDownHeader32(int32_t width, int32_t height);

// 1 when the screen device has the palette capability (8-bit screens), else 0.
int32_t IsPaletteDisplay();
// For tests: 0 or 1 makes IsPaletteDisplay answer that value; -1 asks the device again.
void SetPaletteDisplayOverride(int32_t value);

// Colour-table entries of a 40-byte BITMAPINFOHEADER (its colours-used field, low 16 bits, when
// non-zero) or of a 12-byte BITMAPCOREHEADER; otherwise by bit count: 1 -> 2, 4 -> 16, 8 -> 256,
// any other -> 0. 0 for a null header.
int32_t CountDIBColors(const void* header);
// Bytes of the colour table: 4 per entry for a 40-byte header, 3 for a core header.
int32_t GetColourTableSize(const void* header);
// A logical palette of the colour table in a header block (either header kind); none when the
// table is empty or the palette cannot be made.
HPALETTE CreateDIBPalette(HGLOBAL header);
// A 256-entry palette from a table of blue, green, red, reserved quadruples.
HPALETTE CreatePaletteFromRgbQuads(const RGBQUAD* table);

// Loads an uncompressed (or bit-field) .bmp with a 40-byte header into a DIB section. Returns the
// bitmap, or none for a missing or malformed file; a header block left in `info` by a failure is
// released with FreeDIB like any other.
HBITMAP LoadBmpFile(HDC dc, const char* path, DibInfo* info);
// Writes the header block, colour table and bits of `info` as a .bmp file. 1, or 0 on failure.
int32_t WriteBmpFile(const char* path, const DibInfo* info);
// Frees the header block, deletes the bitmap, frees owned bits and deletes the palette, clearing
// each; safe to call twice.
void FreeDIB(HBITMAP* bitmap, DibInfo* info);

// Width or height in pixels; 0 for a null handle.
int32_t GetBitmapWidth(HBITMAP bitmap);
int32_t GetBitmapHeight(HBITMAP bitmap);

// Copies `source` of the bitmap to `target` of the DC, stretched when the sizes differ, mirrored
// with the flip switches; the DibInfo's palette (if any) is selected and realised first. Result
// of the blit; 0 for a null bitmap or when no memory DC can be made.
int32_t StretchBitmapRect(HDC dc, const RECT* target, HBITMAP bitmap, const RECT* source, const DibInfo* info,
                          int32_t flipVertical, int32_t flipHorizontal);
// The same with a bare palette (may be none) and no mirroring.
int32_t StretchBitmapRectWithPalette(HDC dc, const RECT* target, HBITMAP bitmap, const RECT* source, HPALETTE palette);
// Copies width x height of the bitmap from (sourceX, sourceY) to (x, y), leaving the target
// showing wherever the source has the key colour. On a palette display a given palette is
// selected into the target (and stays selected).
void DrawTransparentBitmap(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, HBITMAP bitmap, int32_t sourceX,
                           int32_t sourceY, COLORREF key, HPALETTE palette);
// The whole bitmap at (x, y) with a raster operation. Result of the blit; 0 for a null bitmap or
// when the bitmap cannot be deselected afterwards.
int32_t DrawBitmapAt(HDC dc, HBITMAP bitmap, HPALETTE palette, int32_t x, int32_t y, DWORD rop);
// The whole bitmap at (x, y), stretched to width x height when both are non-zero; sizes are
// device pixels converted to the DC's logical units.
int32_t DrawBitmapScaled(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height);
// A new bitmap of the same bit count holding `bitmap` stretched to width x height (a DIB
// section, or a monochrome bitmap for a monochrome one).
HBITMAP ResizeBitmap(HBITMAP bitmap, int32_t width, int32_t height);

// Copies the bitmap's pixels as bottom-up 24-bit rows (width x 3 rounded up to 4 bytes) into a
// new fixed global block that the caller owns, and fills `header` to describe them. The device
// context is not used (the desktop's is). 1, or 0 when the pixels cannot be read.
int32_t ReadBitmapPixels24(HDC dc, HBITMAP bitmap, BITMAPINFOHEADER* header, uint8_t** pixels);
// Writes rows read by ReadBitmapPixels24 back into the bitmap and frees them; nothing for null.
void WriteBitmapPixels24(HDC dc, HBITMAP bitmap, const BITMAPINFOHEADER* header, uint8_t* pixels);
// A device-dependent bitmap compatible with `dc` from bottom-up rows (each padded to 4 bytes) of
// 8 or 24 bits; an 8-bit one takes the `colours` entries of `table` (at most 256). `palette`, when
// given, is selected and realised during the conversion. None when it cannot be made.
HBITMAP CreateBitmapFromRows(HDC dc, int32_t width, int32_t height, int32_t bitCount, const void* rows,
                             const RGBQUAD* table, int32_t colours, HPALETTE palette);
