// pixel_operations.cpp: invert, contrast and brightness, mirror and flip on 24-bit rows.
#include "info/pixel_operations.h"

#include "chart/colour_hsv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Packs the pixel's blue, green, red bytes with red in the low byte, green next and blue in bits
// 16 to 23; StoreColour unpacks the same layout, so bytes B 0x10, G 0x20, R 0x30 give 0x102030 and
// come back unchanged.
uint32_t PixelColour(const uint8_t* p) { return (uint32_t)p[2] | (uint32_t)p[1] << 8 | (uint32_t)p[0] << 16; }

void StoreColour(uint32_t colour, uint8_t* p) {
  p[2] = (uint8_t)(colour & 0xFF);
  p[1] = (uint8_t)(colour >> 8 & 0xFF);
  p[0] = (uint8_t)(colour >> 16 & 0xFF);
}

// The value (largest channel) of a pixel, 0..255.
int PixelValue(const uint8_t* p) { return std::max(p[0], std::max(p[1], p[2])); }

}  // namespace

// Rows are padded to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, masked down to 16.
int64_t PixelRowBytes24(int32_t width) { return ((int64_t)width * 3 + 3) & ~(int64_t)3; }

void InvertPixels24(uint8_t* rows, int32_t width, int32_t height) {
  const int64_t stride = PixelRowBytes24(width);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = rows + y * stride;
    for (int32_t x = 0; x < width; ++x, p += 3) {
      double hue, saturation, value;
      RgbToHsv(PixelColour(p), &hue, &saturation, &value);
      // At value 1 the factor is about 1 (0.75 × 1.33333), so bright pixels keep their saturation;
      // at value 0.25 or below it is 0 or negative and the pixel comes out grey.
      saturation = (value - 0.25) * 1.33333 * saturation;
      if (saturation < 0) saturation = 0;
      uint32_t colour;
      HsvToRgb(hue, saturation, 1 - value, &colour);
      StoreColour(colour, p);
    }
  }
}

void AdjustPixelContrast24(uint8_t* rows, int32_t width, int32_t height, int32_t contrast, int32_t brightness) {
  const int64_t stride = PixelRowBytes24(width);
  const int64_t count = (int64_t)width * height;
  // An empty image returns here, before the mean divides by the pixel count.
  if (count <= 0) return;
  double sum = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = rows + y * stride;
    int64_t rowSum = 0;
    for (int32_t x = 0; x < width; ++x, p += 3) rowSum += PixelValue(p);
    sum += (double)rowSum;
  }
  // The mean of the pixel values, scaled to 0..1.
  const double mean = sum / 255.0 / (double)count;
  // The constant is 1/101. Since upper - lower always equals g, contrast 0 gives g = 1, lower = 0
  // and upper = 1, so only the brightness shift acts; contrast 100 gives g of about 0.0099, a very
  // steep stretch about the mean.
  const double g = 1.0 - contrast * 0.009900990099009901;
  const double lower = mean - g * mean;
  const double upper = mean + g * (1 - mean);
  const double shift = brightness / 255.0;
  // The new value of each of the 256 old ones.
  double newValue[256];
  // Every pixel value is 0..255, so the curve is computed once per value and each pixel is then a
  // lookup.
  for (int v = 0; v < 256; ++v) newValue[v] = std::clamp((v / 255.0 - lower) / (upper - lower) + shift, 0.0, 1.0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = rows + y * stride;
    for (int32_t x = 0; x < width; ++x, p += 3) {
      const int v = PixelValue(p);
      if (v == 0) {
        // Black has no hue: it becomes the grey of its new value.
        p[0] = p[1] = p[2] = (uint8_t)std::lround(newValue[0] * 255);
        continue;
      }
      // Hue and saturation fixed, every channel scales with the value.
      const double ratio = newValue[v] * 255 / v;
      // The value is the largest channel, so scaling all three keeps their ratios: channels 100,
      // 200, 50 with a new value of 229.5 give ratio 1.1475 and 115, 230, 57; the min guards the
      // rounded largest channel.
      for (int k = 0; k < 3; ++k) p[k] = (uint8_t)std::min(255L, std::lround(p[k] * ratio));
    }
  }
}

void MirrorPixels24(uint8_t* rows, int32_t width, int32_t height) {
  const int64_t stride = PixelRowBytes24(width);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = rows + y * stride;
    // Stops when the ends meet, so the middle pixel of an odd width stays, and width 0 does
    // nothing.
    for (int32_t left = 0, right = width - 1; left < right; ++left, --right)
      for (int k = 0; k < 3; ++k) std::swap(row[left * 3 + k], row[right * 3 + k]);
  }
}

void FlipPixels24(uint8_t* rows, int32_t width, int32_t height) {
  const int64_t stride = PixelRowBytes24(width);
  // Whole strides are swapped, padding included; the middle row of an odd height stays.
  for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rows + top * stride, rows + (top + 1) * stride, rows + bottom * stride);
}
