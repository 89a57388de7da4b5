// The viewer's pixel operations on 24-bit rows: invert, contrast and brightness, mirror, flip.
#include "info/pixel_operations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "chart/colour_hsv.h"

namespace {

// Rows of `width` x `height` pixels of varied colours, the row padding filled with 0xEE.
std::vector<uint8_t> Pattern(int32_t width, int32_t height) {
  const int64_t stride = PixelRowBytes24(width);
  std::vector<uint8_t> rows((size_t)(stride * height), 0xEE);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) rows[y * stride + x * 3 + k] = (uint8_t)(x * 37 + y * 11 + k * 90);
  return rows;
}

// Value and saturation of the pixel at blue, green, red.
void ValueAndSaturation(const uint8_t* bgr, double* value, double* saturation) {
  double hue;
  RgbToHsv((uint32_t)bgr[2] | (uint32_t)bgr[1] << 8 | (uint32_t)bgr[0] << 16, &hue, saturation, value);
}

}  // namespace

TEST(PixelOperations, InvertKeepsHueOfLightPixels) {
  struct Case {
    uint8_t in[3];   // blue, green, red
    uint8_t out[3];  // blue, green, red
  };
  const Case cases[] = {
      {{0, 0, 0}, {255, 255, 255}},   // black -> white
      {{255, 255, 255}, {0, 0, 0}},   // white -> black
      {{0, 0, 159}, {48, 48, 96}},    // red s=1 v=0.625 -> red s=0.5 v=0.375
      {{0, 0, 51}, {204, 204, 204}},  // dark red v=0.2 -> grey v=0.8
  };
  for (const Case& c : cases) {
    uint8_t row[4] = {c.in[0], c.in[1], c.in[2], 0xEE};
    InvertPixels24(row, 1, 1);
    EXPECT_NEAR(row[0], c.out[0], 1);
    EXPECT_NEAR(row[1], c.out[1], 1);
    EXPECT_NEAR(row[2], c.out[2], 1);
    EXPECT_EQ(row[3], 0xEE);  // padding untouched
  }
  uint8_t red[4] = {0, 0, 159, 0};
  InvertPixels24(red, 1, 1);
  double value, saturation;
  ValueAndSaturation(red, &value, &saturation);
  EXPECT_NEAR(value, 0.375, 0.003);
  EXPECT_NEAR(saturation, 0.5, 0.01);
}

TEST(PixelOperations, ContrastAndBrightness) {
  // Neutral settings leave every pixel within rounding.
  const std::vector<uint8_t> original = Pattern(13, 7);
  std::vector<uint8_t> rows = original;
  AdjustPixelContrast24(rows.data(), 13, 7, 0, 0);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_LE(std::abs(rows[i] - original[i]), 1) << i;

  // Brightness 100 raises each value by 100/255, holding it at 1; hue and saturation stay.
  uint8_t pixels[8] = {64, 64, 128, /* v=0.5 red */ 250, 250, 250, /* near white */ 0xEE, 0xEE};
  AdjustPixelContrast24(pixels, 2, 1, 0, 100);
  double value, saturation;
  ValueAndSaturation(pixels, &value, &saturation);
  EXPECT_NEAR(value, (128 + 100) / 255.0, 1 / 255.0);
  EXPECT_NEAR(saturation, 0.5, 0.01);
  EXPECT_EQ(pixels[3], 255);
  EXPECT_EQ(pixels[5], 255);
  EXPECT_EQ(pixels[6], 0xEE);

  // Contrast 100 closes the bounds on the mean value: darker pixels go black, lighter white.
  uint8_t split[12] = {40, 40, 40, 60, 60, 60, 200, 200, 200, 0xEE, 0xEE, 0xEE};
  AdjustPixelContrast24(split, 3, 1, 100, 0);  // mean value 0.392
  EXPECT_EQ(split[0], 0);
  EXPECT_EQ(split[3], 0);
  EXPECT_EQ(split[6], 255);
  EXPECT_EQ(split[9], 0xEE);
}

TEST(PixelOperations, MirrorAndFlipTwiceGiveTheImageBack) {
  const std::vector<uint8_t> original = Pattern(5, 3);
  const int64_t stride = PixelRowBytes24(5);
  std::vector<uint8_t> rows = original;
  MirrorPixels24(rows.data(), 5, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[k], original[4 * 3 + k]);  // first pixel <- last
  EXPECT_EQ(rows[stride - 1], 0xEE);
  MirrorPixels24(rows.data(), 5, 3);
  EXPECT_EQ(rows, original);
  FlipPixels24(rows.data(), 5, 3);
  EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + stride, original.begin() + 2 * stride));
  FlipPixels24(rows.data(), 5, 3);
  EXPECT_EQ(rows, original);
}
