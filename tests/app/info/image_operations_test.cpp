// The bitmap operations: pixels read as 24-bit rows, changed and written back into the bitmap;
// the palette path of 8-bit images on palette displays; the snapshot and its restore.
#include "info/image_operations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "image_test_files.h"
#include "ui/gdi_objects.h"
#include "info/image_loaders.h"

using imagetest::ImagePath;

namespace {

// A 24-bit bitmap of one row of blue, green, red pixels.
HBITMAP RowBitmap(HDC dc, const std::vector<uint8_t>& bgr, DibInfo* info) {
  DecodedImage image;
  image.width = (int32_t)bgr.size() / 3;
  image.height = 1;
  image.pixels = bgr;
  image.pixels.resize((size_t)((image.width * 3 + 3) & ~3), 0);
  return CreateDIB24(dc, &image, info);
}

std::vector<uint8_t> Rows(HBITMAP bitmap, BITMAPINFOHEADER* header) {
  uint8_t* rows = nullptr;
  if (!ReadBitmapPixels24(nullptr, bitmap, header, &rows)) return {};
  std::vector<uint8_t> copy(rows, rows + header->biSizeImage);
  GlobalFree(rows);
  return copy;
}

}  // namespace

TEST(ImageOperations, InvertAndContrastChangeTheBitmap) {
  WindowDc screen(nullptr);  // the screen's
  DibInfo info;
  // Black, white, red of value 0.625, dark red of value 0.2.
  HBITMAP bitmap = RowBitmap(screen.get(), {0, 0, 0, 255, 255, 255, 0, 0, 159, 0, 0, 51}, &info);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(InvertDIB(screen.get(), bitmap, &info), 1);
  BITMAPINFOHEADER header;
  std::vector<uint8_t> rows = Rows(bitmap, &header);
  ASSERT_EQ(header.biWidth, 4);
  const uint8_t expected[12] = {255, 255, 255, 0, 0, 0, 48, 48, 96, 204, 204, 204};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(rows[i], expected[i], 1) << i;
  const std::vector<uint8_t> before = rows;
  ASSERT_EQ(AdjustDIBContrast(screen.get(), bitmap, &info, 0, 0), 1);
  rows = Rows(bitmap, &header);
  for (size_t i = 0; i < 12; ++i) EXPECT_LE(std::abs(rows[i] - before[i]), 1) << i;
  ASSERT_EQ(AdjustDIBContrast(screen.get(), bitmap, &info, 0, 100), 1);
  rows = Rows(bitmap, &header);
  EXPECT_EQ(rows[0], 255);       // white stays white
  EXPECT_NEAR(rows[3], 100, 1);  // black becomes the grey of the brightness
  FreeDIB(&bitmap, &info);
}

TEST(ImageOperations, MirrorFlipAndRestore) {
  WindowDc screen(nullptr);  // the screen's
  DibInfo info;
  HBITMAP bitmap = LoadDIBJPEG(screen.get(), ImagePath("colour.jpg").c_str(), &info);
  ASSERT_NE(bitmap, nullptr);
  void* saved = SaveBitmapPixels(bitmap);
  ASSERT_NE(saved, nullptr);
  BITMAPINFOHEADER header;
  const std::vector<uint8_t> original = Rows(bitmap, &header);
  const int64_t stride = (header.biWidth * 3 + 3) & ~3;

  ASSERT_EQ(MirrorDIB(screen.get(), bitmap, &info), 1);
  std::vector<uint8_t> rows = Rows(bitmap, &header);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[k], original[(header.biWidth - 1) * 3 + k]);
  ASSERT_EQ(MirrorDIB(screen.get(), bitmap, &info), 1);
  EXPECT_EQ(Rows(bitmap, &header), original);

  ASSERT_EQ(FlipDIB(screen.get(), bitmap, &info), 1);
  rows = Rows(bitmap, &header);
  EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + stride, original.end() - stride));
  ASSERT_EQ(FlipDIB(screen.get(), bitmap, &info), 1);
  EXPECT_EQ(Rows(bitmap, &header), original);

  ASSERT_EQ(InvertDIB(screen.get(), bitmap, &info), 1);
  EXPECT_NE(Rows(bitmap, &header), original);
  RestoreBitmapPixels(bitmap, saved);
  EXPECT_EQ(Rows(bitmap, &header), original);
  GlobalFree(saved);
  FreeDIB(&bitmap, &info);
}

TEST(ImageOperations, PaletteDisplayInvertsThePaletteAlone) {
  WindowDc screen(nullptr);  // the screen's
  DibInfo info;
  HBITMAP bitmap = LoadDIBGIF(screen.get(), ImagePath("width3.gif").c_str(), &info);
  ASSERT_NE(bitmap, nullptr);
  PALETTEENTRY before[256], after[256];
  ASSERT_EQ(GetPaletteEntries(info.palette, 0, 256, before), 256u);
  BITMAPINFOHEADER header;
  const std::vector<uint8_t> pixels = Rows(bitmap, &header);
  SetPaletteDisplayOverride(1);
  EXPECT_EQ(InvertDIB(screen.get(), bitmap, &info), 1);
  EXPECT_EQ(AdjustDIBContrast(screen.get(), bitmap, &info, 80, 50), 1);
  SetPaletteDisplayOverride(-1);
  EXPECT_EQ(Rows(bitmap, &header), pixels);
  ASSERT_EQ(GetPaletteEntries(info.palette, 0, 256, after), 256u);
  // The header's colour count is that of an 8-bit table (256): every entry is inverted.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(after[i].peRed, 255 - before[i].peRed) << i;
    EXPECT_EQ(after[i].peGreen, 255 - before[i].peGreen) << i;
    EXPECT_EQ(after[i].peBlue, 255 - before[i].peBlue) << i;
  }
  FreeDIB(&bitmap, &info);
}
