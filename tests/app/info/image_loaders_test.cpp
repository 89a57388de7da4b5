// The loaders build real bitmaps: their DibInfo as the viewer and the chart engine read it, and
// the pixels as GDI gives them back, equal to the tools' own decodes.
#include "info/image_loaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_test_files.h"
#include "ui/gdi_objects.h"
#include "info/image_operations.h"

using imagetest::ImagePath;
using imagetest::Pnm;
using imagetest::ReadPnm;

namespace {

// The bitmap's pixels as red, green, blue samples, top row first, read back through GDI.
std::vector<uint8_t> BitmapRgb(HBITMAP bitmap) {
  BITMAPINFOHEADER header;
  uint8_t* rows = nullptr;
  std::vector<uint8_t> rgb;
  if (!ReadBitmapPixels24(nullptr, bitmap, &header, &rows)) return rgb;
  const int64_t stride = (header.biWidth * 3 + 3) & ~3;
  for (int64_t y = header.biHeight - 1; y >= 0; --y)  // bottom-up rows
    for (int64_t x = 0; x < header.biWidth; ++x) {
      const uint8_t* p = rows + y * stride + x * 3;
      rgb.insert(rgb.end(), {p[2], p[1], p[0]});
    }
  GlobalFree(rows);
  return rgb;
}

const BITMAPINFOHEADER* Header(const DibInfo& info) { return (const BITMAPINFOHEADER*)GlobalLock(info.header); }

}  // namespace

TEST(ImageLoaders, GifBecomesEightBitBitmapWithPaddedRows) {
  WindowDc screen(nullptr);  // the screen's
  DibInfo info;
  HBITMAP bitmap = LoadDIBGIF(screen.get(), ImagePath("width3.gif").c_str(), &info);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(info.ownsBits, 1u);
  EXPECT_NE(info.palette, nullptr);
  const BITMAPINFOHEADER* bi = Header(info);
  ASSERT_NE(bi, nullptr);
  EXPECT_EQ(bi->biSize, 40u);
  EXPECT_EQ(bi->biWidth, 3);
  EXPECT_EQ(bi->biHeight, -7);  // rows from the top
  EXPECT_EQ(bi->biBitCount, 8);
  EXPECT_EQ(bi->biCompression, (DWORD)BI_RGB);
  // The image's 8 colours behind the header, the rest of the table zero.
  const RGBQUAD* table = (const RGBQUAD*)(bi + 1);
  EXPECT_NE(table[0].rgbRed + table[0].rgbGreen + table[0].rgbBlue, 0);
  for (int i = 8; i < 256; ++i) EXPECT_EQ(table[i].rgbRed + table[i].rgbGreen + table[i].rgbBlue, 0) << i;
  GlobalUnlock(info.header);
  // Rows of 4 bytes, the fourth 255.
  const uint8_t* bits = (const uint8_t*)info.bits;
  for (int y = 0; y < 7; ++y) EXPECT_EQ(bits[y * 4 + 3], 255) << y;
  EXPECT_EQ(BitmapRgb(bitmap), ReadPnm(ImagePath("width3.gif.ppm")).samples);
  FreeDIB(&bitmap, &info);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(info.header, nullptr);
  EXPECT_EQ(info.bits, nullptr);
}

TEST(ImageLoaders, JpegColourAndGreyBitmapsEqualDjpeg) {
  WindowDc screen(nullptr);  // the screen's
  struct Case {
    const char* name;
    int bitCount;
  };
  for (const Case& c : {Case{"colour.jpg", 24}, Case{"progressive.jpg", 24}, Case{"grey.jpg", 8}}) {
    SCOPED_TRACE(c.name);
    DibInfo info;
    HBITMAP bitmap = LoadDIBJPEG(screen.get(), ImagePath(c.name).c_str(), &info);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Header(info)->biBitCount, c.bitCount);
    GlobalUnlock(info.header);
    EXPECT_EQ(info.palette != nullptr, c.bitCount == 8);
    const Pnm reference = ReadPnm(ImagePath(std::string(c.name) + ".pnm"));
    std::vector<uint8_t> expected;
    for (uint8_t s : reference.samples) expected.insert(expected.end(), reference.channels == 1 ? 3 : 1, s);
    EXPECT_EQ(BitmapRgb(bitmap), expected);
    FreeDIB(&bitmap, &info);
  }
}

TEST(ImageLoaders, FitsBitmapAndFailures) {
  WindowDc screen(nullptr);  // the screen's
  DibInfo info;
  HBITMAP bitmap = LoadDIBFITS(screen.get(), ImagePath("b16.fits").c_str(), &info, 0, 0, 1);
  ASSERT_NE(bitmap, nullptr);
  const Pnm expected = ReadPnm(ImagePath("b16.fits_0_0_1.pgm"));
  const std::vector<uint8_t> rgb = BitmapRgb(bitmap);
  ASSERT_EQ(rgb.size(), expected.samples.size() * 3);
  for (size_t i = 0; i < expected.samples.size(); ++i) EXPECT_EQ(rgb[i * 3], expected.samples[i]) << i;
  FreeDIB(&bitmap, &info);

  // Failures give no bitmap and leave nothing in the DibInfo.
  const std::string cmyk = ImagePath("cmyk.jpg"), truncated = ImagePath("hostile/gif_truncated_table.gif"),
                    wide = ImagePath("f64.fits");
  EXPECT_EQ(LoadDIBJPEG(screen.get(), cmyk.c_str(), &info), nullptr);
  EXPECT_EQ(LoadDIBGIF(screen.get(), truncated.c_str(), &info), nullptr);
  EXPECT_EQ(LoadDIBFITS(screen.get(), wide.c_str(), &info, 0, 0, 0), nullptr);
  EXPECT_EQ(info.header, nullptr);
  EXPECT_EQ(info.bits, nullptr);
  EXPECT_EQ(info.palette, nullptr);
}
