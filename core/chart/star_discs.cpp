// star_discs.cpp: the shaded star disc, a Gaussian whose peak and width grow with the star's
// brightness m (0..10): peak P = 80 + 52 m, width at half maximum W = minimum size + e^(0.1 m size).
#include <cmath>
#include <new>
#include <vector>

#include "chart/bitmaps.h"
#include "chart/colour_hsv.h"
#include "chart/star_sprites.h"

namespace {

// Clamp of the disc radius: an extreme size setting in a stored chart type would otherwise ask
// for discs tens of thousands of pixels wide.
constexpr int32_t kMaxDiscRadius = 64;

struct Gaussian {
  double peak;
  double inverseWidth;
};

Gaussian DiscGaussian(double minimumSize, double size, double m) {
  const double k = 2.0 * std::sqrt(-2.0 * std::log(0.5));
  const double width = minimumSize + std::exp(0.1 * m * size);
  return {80.0 + (600.0 - 80.0) * 0.1 * m, k / width};
}

}  // namespace

int32_t ComputeStarDiscRadius(double minimumSize, double size, int32_t /*variant*/, double m, int32_t* radius) {
  const Gaussian g = DiscGaussian(minimumSize, size, m);
  const double r = std::sqrt(-2.0 * std::log(1.0 / g.peak) / (g.inverseWidth * g.inverseWidth));
  int32_t result = kMaxDiscRadius;
  if (!std::isfinite(r) || r < 1.0)
    result = 1;
  else if (r < kMaxDiscRadius)
    result = static_cast<int32_t>(std::lround(r));
  if (radius) *radius = result;
  return result;
}

int32_t FillStarDiscLevels(uint8_t* levels, int32_t stride, double minimumSize, double size, int32_t variant,
                           double m) {
  const Gaussian g = DiscGaussian(minimumSize, size, m);
  const int32_t r = ComputeStarDiscRadius(minimumSize, size, variant, m, nullptr);
  const int32_t side = 2 * r;
  for (int32_t i = 0; i < side; ++i) {
    for (int32_t j = 0; j < side; ++j) {
      const double dx = r - j, dy = r - i;
      const double s2 = g.inverseWidth * g.inverseWidth * (dx * dx + dy * dy);
      levels[static_cast<size_t>(i) * stride + j] =
          static_cast<uint8_t>(std::fmin(255.0, std::fmax(0.0, std::round(g.peak * std::exp(-s2 / 2.0)))));
    }
  }
  return r;
}

void ColourStarDisc(const uint8_t* levels, int32_t levelStride, int32_t side, COLORREF colour, int32_t variant,
                    uint32_t* pixels, int32_t stride) {
  double hue, saturation, value;
  RgbToHsv(colour, &hue, &saturation, &value);
  // One colour per level, made when the level first occurs.
  uint32_t byLevel[256];
  bool known[256] = {};
  for (int32_t i = 0; i < side; ++i) {
    for (int32_t j = 0; j < side; ++j) {
      const uint8_t level = levels[static_cast<size_t>(i) * levelStride + j];
      if (!known[level]) {
        uint32_t rgb;
        if (variant == 1) {  // a dark star for a light chart
          const double v = (255.0 - level / 2.0) / 255.0;
          HsvToRgb(hue, std::fmin(1.0, (1.0 - v) * 4.0 * saturation), v, &rgb);
        } else {
          HsvToRgb(hue, saturation, level / 255.0, &rgb);
        }
        // 0x00BBGGRR to the DIB's blue, green, red byte order.
        byLevel[level] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        known[level] = true;
      }
      pixels[static_cast<size_t>(i) * stride + j] = byLevel[level];
    }
  }
}

int32_t FillStarDisc(uint32_t* pixels, int32_t stride, COLORREF colour, double minimumSize, double size,
                     int32_t variant, double m) {
  const int32_t side = 2 * ComputeStarDiscRadius(minimumSize, size, variant, m, nullptr);
  std::vector<uint8_t> levels(static_cast<size_t>(side) * side);
  const int32_t r = FillStarDiscLevels(levels.data(), side, minimumSize, size, variant, m);
  ColourStarDisc(levels.data(), side, side, colour, variant, pixels, stride);
  return r;
}

HBITMAP RenderStarDisc(HDC dc, COLORREF colour, double minimumSize, double size, int32_t variant, double m) {
  const int32_t side = 2 * ComputeStarDiscRadius(minimumSize, size, variant, m, nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, side, side);
  if (!bitmap) return nullptr;
  uint32_t* pixels = new (std::nothrow) uint32_t[static_cast<size_t>(side) * side];
  if (!pixels) return bitmap;
  FillStarDisc(pixels, side, colour, minimumSize, size, variant, m);
  BITMAPINFOHEADER header = MakeTopDownHeader32(side, side);  // pixel row i is image row i
  SetDIBits(dc, bitmap, 0, side, pixels, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  delete[] pixels;
  return bitmap;
}
