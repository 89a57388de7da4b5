// image_loaders.h: GIF, JPEG and FITS files loaded as bitmaps with their DibInfo (chart/bitmaps.h;
// .bmp files go through its LoadBmpFile), and the builders that turn decoded rows into bitmaps.
// No loader shows a message: a file that cannot be read gives a null bitmap.
#pragma once
#include <windows.h>

#include <cstdint>

#include "chart/bitmaps.h"
#include "info/image_decoders.h"

// An 8-bit bitmap compatible with `dc` from the decoded rows and colour table. With `pad` set
// (all loaders set it) rows of a width that is not a multiple of 4 are filled up with bytes of
// 255. The DibInfo takes a fixed global copy of the rows (ownsBits 1), a header block whose
// colour table holds the image's colour-count entries, and a palette of all 256 table entries;
// the decoded rows are released. Null on failure, the DibInfo then empty.
HBITMAP CreateDIB8(HDC dc, DecodedImage* image, DibInfo* info, int32_t pad);
// The same for 24-bit rows (already padded to 4 bytes), with no colour table and no palette.
HBITMAP CreateDIB24(HDC dc, DecodedImage* image, DibInfo* info);

// Each loader decodes the file and builds its bitmap; null when the file cannot be read.
HBITMAP LoadDIBGIF(HDC dc, const char* path, DibInfo* info);
HBITMAP LoadDIBJPEG(HDC dc, const char* path, DibInfo* info);
// Contrast and brightness from -100 to 100 (0 neutral), invert 0 or 1.
HBITMAP LoadDIBFITS(HDC dc, const char* path, DibInfo* info, int32_t contrast, int32_t brightness, int32_t invert);

// Hands these loaders and the viewer's invert and contrast to the chart engine's plotted images
// (chart/plotted_images.h); the program does it once at start-up.
void InstallPlottedImageLoaders();
