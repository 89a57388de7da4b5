// image_loaders.cpp: decoded image rows made into bitmaps.
#include "info/image_loaders.h"

#include <cstring>

namespace {

// A fixed global block holding `rows` rows of `rowBytes`, copied from rows of `sourceBytes`
// and filled up with `fill`. Null when it cannot be allocated.
void* CopyRows(const std::vector<uint8_t>& source, int64_t rows, int64_t sourceBytes, int64_t rowBytes, uint8_t fill) {
  // Zero rows, a zero-width row or a negative product gives a total of at most 0, and such an
  // image is refused on the next line rather than allocating an empty block.
  const int64_t total = rows * rowBytes;
  if (total <= 0 || (int64_t)source.size() < rows * sourceBytes) return nullptr;
  uint8_t* bits = (uint8_t*)GlobalAlloc(GMEM_FIXED, (SIZE_T)total);
  if (!bits) return nullptr;
  // When no padding is needed, the rows are copied as one contiguous run.
  if (sourceBytes == rowBytes) {
    std::memcpy(bits, source.data(), (size_t)total);
  } else {
    for (int64_t y = 0; y < rows; ++y) {
      std::memcpy(bits + y * rowBytes, source.data() + y * sourceBytes, (size_t)sourceBytes);
      // Each row is copied, then topped up with `fill`. For a 24-bit width of 5, 15 source bytes
      // give 16, so one byte is filled.
      std::memset(bits + y * rowBytes + sourceBytes, fill, (size_t)(rowBytes - sourceBytes));
    }
  }
  return bits;
}

// Fills the header block and builds the bitmap from it and the bits already in `info`.
HBITMAP BuildBitmap(HDC dc, const DecodedImage& image, int bitCount, DibInfo* info) {
  constexpr SIZE_T kHeaderBlockBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
  // GHND gives a zeroed block sized for a full 256-entry table, so table entries past the image's
  // colour count stay 0.
  info->header = GlobalAlloc(GHND, kHeaderBlockBytes);
  if (!info->header) return nullptr;
  BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)GlobalLock(info->header);
  if (!bi) return nullptr;
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = image.width;
  // A negative height makes the device-independent bitmap top-down, matching the decoders'
  // top-row-first order.
  bi->biHeight = -image.height;  // rows run from the top
  bi->biPlanes = 1;
  bi->biBitCount = (WORD)bitCount;
  bi->biCompression = BI_RGB;
  // The count is clamped to 0..256 so the copy below cannot run past either table.
  const int32_t colours = image.colourCount < 0 ? 0 : image.colourCount > 256 ? 256 : image.colourCount;
  std::memcpy(bi + 1, image.colourTable, (size_t)colours * sizeof(RGBQUAD));
  HBITMAP bitmap = CreateDIBitmap(dc, bi, CBM_INIT, info->bits, (BITMAPINFO*)bi, DIB_RGB_COLORS);
  GlobalUnlock(info->header);
  return bitmap;
}

HBITMAP Build(HDC dc, DecodedImage* image, DibInfo* info, int bitCount, int64_t sourceRowBytes, int64_t rowBytes) {
  *info = DibInfo();
  info->ownsBits = 1;
  info->bits = CopyRows(image->pixels, image->height, sourceRowBytes, rowBytes, 255);
  // Swapping with an empty vector releases the decoded rows' memory, not only their contents.
  std::vector<uint8_t>().swap(image->pixels);  // the decoded rows are done with, on every path
  HBITMAP bitmap = info->bits ? BuildBitmap(dc, *image, bitCount, info) : nullptr;
  if (bitmap && bitCount == 8) info->palette = CreatePaletteFromRgbQuads((const RGBQUAD*)image->colourTable);
  // On any failure, FreeDIB gets whatever `info` already holds, such as the bits copy or the
  // header block.
  if (!bitmap) FreeDIB(nullptr, info);
  return bitmap;
}

}  // namespace

HBITMAP CreateDIB8(HDC dc, DecodedImage* image, DibInfo* info, int32_t pad) {
  const int64_t width = image->width;
  return Build(dc, image, info, 8, width, pad ? RoundUpToMultipleOf4(image->width) : width);
}

HBITMAP CreateDIB24(HDC dc, DecodedImage* image, DibInfo* info) {
  // Rows are rounded up to 4 bytes: width 5 gives 15 + 3 = 18, masked down to 16.
  const int64_t rowBytes = ((int64_t)image->width * 3 + 3) & ~(int64_t)3;
  return Build(dc, image, info, 24, rowBytes, rowBytes);
}

HBITMAP LoadDIBGIF(HDC dc, const char* path, DibInfo* info) {
  *info = DibInfo();
  DecodedImage image;
  return DecodeGifFile(path, &image) ? CreateDIB8(dc, &image, info, 1) : nullptr;
}

HBITMAP LoadDIBJPEG(HDC dc, const char* path, DibInfo* info) {
  *info = DibInfo();
  DecodedImage image;
  if (!DecodeJpegFile(path, &image)) return nullptr;
  // A nonzero colour count marks a grey JPEG with a ramp table; 0 marks 24-bit rows.
  return image.colourCount ? CreateDIB8(dc, &image, info, 1) : CreateDIB24(dc, &image, info);
}

HBITMAP LoadDIBFITS(HDC dc, const char* path, DibInfo* info, int32_t contrast, int32_t brightness, int32_t invert) {
  *info = DibInfo();
  DecodedImage image;
  if (!DecodeFitsFile(path, contrast, brightness, invert, &image)) return nullptr;
  return CreateDIB8(dc, &image, info, 1);
}
