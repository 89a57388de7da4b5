// image_operations.h: the image viewer's changes to a loaded bitmap, made in place on a 24-bit
// copy of its pixels (read and written back by chart/bitmaps.h, changed by pixel_operations.h),
// and the snapshot that lets the viewer return to the loaded pixels before applying its settings
// again.
#pragma once
#include <windows.h>

#include <cstdint>

#include "chart/bitmaps.h"

// The bitmap's pixel bytes in its own format, in a new fixed global block; null when it cannot
// be allocated or read. RestoreBitmapPixels writes such a block back into the same bitmap.
void* SaveBitmapPixels(HBITMAP bitmap);
void RestoreBitmapPixels(HBITMAP bitmap, const void* block);

// Each returns 1, or 0 when the bitmap's pixels cannot be read. An 8-bit image on a palette
// display is inverted through its palette, and its contrast is left as it is.
int32_t InvertDIB(HDC dc, HBITMAP bitmap, DibInfo* info);
int32_t AdjustDIBContrast(HDC dc, HBITMAP bitmap, DibInfo* info, int32_t contrast, int32_t brightness);
int32_t MirrorDIB(HDC dc, HBITMAP bitmap, DibInfo* info);
int32_t FlipDIB(HDC dc, HBITMAP bitmap, DibInfo* info);
