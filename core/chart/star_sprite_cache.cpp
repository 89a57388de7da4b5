// star_sprite_cache.cpp: building and freeing the per-panel star images, the colour rows and the
// raster operation of sprite draws.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "chart/bitmaps.h"
#include "chart/colour_hsv.h"
#include "chart/star_sprites.h"

namespace {

// Indexed by a request's colour row. GetStarRowColour returns black for any row outside these
// fifteen.
constexpr COLORREF kRowColours[kStarColourRows] = {
    RGB(255, 255, 255), RGB(120, 152, 255), RGB(154, 178, 255), RGB(233, 248, 255), RGB(240, 250, 255),
    RGB(235, 249, 255), RGB(255, 251, 247), RGB(255, 245, 235), RGB(255, 250, 245), RGB(255, 207, 178),
    RGB(255, 212, 129), RGB(255, 198, 180), RGB(255, 176, 119), RGB(255, 129, 99),  RGB(255, 80, 65),
};

// Cell tables of one row, or false (nothing kept) when they cannot be allocated.
bool AllocateCells(StarSpriteCache* cache, int32_t row, int32_t entries) {
  // The nothrow form yields null instead of throwing, so a failed allocation is handled just
  // below.
  cache->sizes[row] = new (std::nothrow) int32_t[entries];
  cache->offsets[row] = new (std::nothrow) int32_t[entries];
  if (cache->sizes[row] && cache->offsets[row]) return true;
  // delete[] on null does nothing, so whichever table was allocated is freed without testing which
  // one it was.
  delete[] cache->sizes[row];
  delete[] cache->offsets[row];
  cache->sizes[row] = cache->offsets[row] = nullptr;
  return false;
}

// Source range [first, last) of the cell pixel i when n cell pixels cover `extent` source pixels:
// the pixels the cell pixel overlaps, at least one.
void CellSpan(int32_t i, int32_t n, int32_t extent, int32_t* first, int32_t* last) {
  *first = static_cast<int32_t>(static_cast<int64_t>(i) * extent / n);
  *last = static_cast<int32_t>((static_cast<int64_t>(i + 1) * extent + n - 1) / n);
  // Every cell pixel covers at least one source pixel, so count in ScaleIntoCells is never zero.
  // Example: i = 1, n = 3 and extent = 28 give first = 9 and last = 58/3 = 19. With n = 91, extent
  // = 28 and i = 0, last = 118/91 = 1.
  if (*last <= *first) *last = *first + 1;
}

// The picture averaged into every cell of one row image (32-bit pixels, kSpriteRowWidth wide).
// Averaging keeps the star's centre in the smallest cells, where dropping rows and columns
// (COLORONCOLOR) would show the picture's dark corner for the faintest stars.
std::vector<uint32_t> ScaleIntoCells(const uint32_t* picture, int32_t width, int32_t height) {
  // Cell k is n = 2k+1 pixels square at x = the sum of the earlier widths and y = 0, e.g. cell 2
  // is 5 wide at x = 4. The pixels below the smaller cells stay 0.
  std::vector<uint32_t> row(static_cast<size_t>(kSpriteRowWidth) * kSpriteRowHeight, 0);
  int32_t offset = 0;
  for (int32_t cell = 0; cell < kSpriteCells; ++cell) {
    const int32_t n = 2 * cell + 1;
    for (int32_t i = 0; i < n; ++i) {
      int32_t y0, y1;
      CellSpan(i, n, height, &y0, &y1);
      for (int32_t j = 0; j < n; ++j) {
        int32_t x0, x1;
        CellSpan(j, n, width, &x0, &x1);
        uint32_t sum[3] = {0, 0, 0};
        // Each of the three low bytes is summed separately. The top byte of the result stays 0.
        for (int32_t y = y0; y < y1; ++y)
          for (int32_t x = x0; x < x1; ++x) {
            const uint32_t p = picture[static_cast<size_t>(y) * width + x];
            sum[0] += p & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += (p >> 16) & 0xFF;
          }
        // Averages are rounded to nearest by adding half the area. Example: a 10 x 10 block with a
        // blue sum of 12345 gives (12345 + 50) / 100 = 123.
        const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
        row[static_cast<size_t>(i) * kSpriteRowWidth + offset + j] = ((sum[0] + count / 2) / count) |
                                                                     (((sum[1] + count / 2) / count) << 8) |
                                                                     (((sum[2] + count / 2) / count) << 16);
      }
    }
    offset += n;
  }
  return row;
}

void BuildSpriteRows(HDC dc, StarSpriteCache* cache, const ChartPreferences* preferences, COLORREF background) {
  // Set before anything can fail, so even a cache without images has its raster operation.
  cache->rasterOp = ChooseSpriteRasterOp(background);
  // Stays 46 even when the picture cannot be loaded and no row receives an image.
  cache->sizeCount = kSpriteCells;
  const char* path = nullptr;
  switch (preferences->starColour) {
    case kStarsBlack: path = kBlackStarPicture; break;
    case kStarsWhite:
    case kStarsCustom:
    case kStarsTrueColour: path = kLightStarPicture; break;
    // A colour choice other than the four known ones leaves the cache without images.
    default: return;
  }
  DibInfo info = {};
  HBITMAP picture = LoadBmpFile(dc, path, &info);
  const int32_t width = GetBitmapWidth(picture), height = GetBitmapHeight(picture);
  std::vector<uint32_t> pixels;
  // GetDIBits must copy every scan line. A partial copy empties the buffer, so no rows are built
  // from it.
  if (picture && width > 0 && height > 0) {
    pixels.resize(static_cast<size_t>(width) * height);
    BITMAPINFOHEADER header = MakeTopDownHeader32(width, height);
    if (GetDIBits(dc, picture, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) !=
        height)
      pixels.clear();
  }
  // The loaded picture is freed on every path, before the copied pixels are checked.
  FreeDIB(&picture, &info);
  if (pixels.empty()) return;
  // All fifteen rows receive these same scaled pixels; only their tables and bitmaps are separate.
  const std::vector<uint32_t> cells = ScaleIntoCells(pixels.data(), width, height);
  BITMAPINFOHEADER header = MakeTopDownHeader32(kSpriteRowWidth, kSpriteRowHeight);
  for (int32_t row = 0; row < kStarColourRows; ++row) {
    // A row whose tables cannot be allocated keeps null pointers and no image, while the other
    // rows are still built.
    if (!AllocateCells(cache, row, kSpriteCells)) continue;
    int32_t sum = 0;
    for (int32_t i = 0; i < kSpriteCells; ++i) {
      // Offsets run 0, 1, 4, 9, ..., i squared, matching ScaleIntoCells. The last cell is at 2025
      // and 91 wide, ending at kSpriteRowWidth.
      cache->sizes[row][i] = 2 * i + 1;
      cache->offsets[row][i] = sum;
      sum += cache->sizes[row][i];
    }
    cache->rows[row] = CreateCompatibleBitmap(dc, kSpriteRowWidth, kSpriteRowHeight);
    // A row whose bitmap cannot be made keeps its tables but has no image.
    if (cache->rows[row])
      SetDIBits(dc, cache->rows[row], 0, kSpriteRowHeight, cells.data(), reinterpret_cast<BITMAPINFO*>(&header),
                DIB_RGB_COLORS);
  }
}

// Every row holds the same discs in its own colours: the discs' brightness levels are computed
// once, each row's pixels coloured from them into one image and written with one transfer (a
// bitmap per disc costs more than its pixels).
void BuildDiscRows(HDC dc, StarSpriteCache* cache, const ChartPanel* panel) {
  cache->sizeCount = kDiscCells;
  // The cells step the brightness by 0.2 from 0 to 10, so cell s has m = 0.2 s.
  const double step = 10.0 / (kDiscCells - 1);
  const double minimumSize = panel->discMinimumSize, size = panel->discGrowth;
  // These tables have one entry more than the cells. Entry 51 is measured at m = 10.2; its width
  // sets the image height and is also added to sum, but no disc is filled there.
  int32_t offsets[kDiscCells + 1], sizes[kDiscCells + 1];
  int32_t sum = 0;
  for (int32_t s = 0; s <= kDiscCells; ++s) {
    offsets[s] = sum;
    sizes[s] = 2 * ComputeStarDiscRadius(minimumSize, size, 0, step * s, nullptr);
    sum += sizes[s];
  }
  const int32_t height = sizes[kDiscCells];
  // Levels and pixels share one layout, sum wide and height high, so one offset places a disc in
  // both arrays.
  std::vector<uint8_t> levels(static_cast<size_t>(sum) * height, 0);
  for (int32_t s = 0; s < kDiscCells; ++s)
    FillStarDiscLevels(levels.data() + offsets[s], sum, minimumSize, size, 0, step * s);
  std::vector<uint32_t> pixels;
  for (int32_t row = 0; row < kStarColourRows; ++row) {
    if (!AllocateCells(cache, row, kDiscCells + 1)) continue;
    std::memcpy(cache->offsets[row], offsets, sizeof offsets);
    std::memcpy(cache->sizes[row], sizes, sizeof sizes);
    pixels.assign(static_cast<size_t>(sum) * height, 0);
    double hue, saturation, value;
    RgbToHsv(GetStarRowColour(row), &hue, &saturation, &value);
    for (int32_t s = 0; s < kDiscCells; ++s) {
      // The tint scales the row's saturation by 0.3 + 0.7 s/51, capped at 1. Example: panel 0.5
      // and row 0.6 give 0.18 at s = 0 and about 0.59 at s = 50.
      const double tint = std::fmin(
          1.0, 2.0 * panel->colourSaturation * saturation * (0.3 + 0.7 * s / static_cast<double>(kDiscCells)));
      uint32_t tinted;
      HsvToRgb(hue, tint, value, &tinted);
      ColourStarDisc(levels.data() + offsets[s], sum, sizes[s], tinted, 0, pixels.data() + offsets[s], sum);
    }
    cache->rows[row] = CreateCompatibleBitmap(dc, sum, height);
    // Without a bitmap the row keeps its tables but has no image.
    if (!cache->rows[row]) continue;
    BITMAPINFOHEADER header = MakeTopDownHeader32(sum, height);
    SetDIBits(dc, cache->rows[row], 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  }
}

}  // namespace

COLORREF GetStarRowColour(int32_t row) { return row >= 0 && row < kStarColourRows ? kRowColours[row] : 0; }

uint32_t ChooseSpriteRasterOp(COLORREF background) {
  const int32_t mean = (GetRValue(background) + GetGValue(background) + GetBValue(background)) / 3;
  // Integer mean of the three channels: RGB(200, 200, 200) gets kSpriteOnLight, while a mean of
  // exactly 128 gets kSpriteOnDark.
  return mean > 128 ? kSpriteOnLight : kSpriteOnDark;
}

void BuildStarVectorColours(StarSpriteCache* cache, const ChartPanel* panel) {
  // Example: a panel saturation of 2.0 gives 1.5, which is capped at 1.
  const double saturation = std::fmin(1.0, 0.75 * panel->colourSaturation);
  for (int32_t row = 0; row < kStarColourRows; ++row) {
    double h, s, v;
    RgbToHsv(GetStarRowColour(row), &h, &s, &v);
    uint32_t colour;
    // A row whose hue comes back negative is rebuilt with saturation 0.
    HsvToRgb(h, h < 0 ? 0.0 : saturation, v, &colour);
    cache->colours[row] = colour;
  }
}

void BuildStarSpriteCache(HDC dc, StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                          const ChartPanel* panel) {
  switch (preferences->starStyle) {
    case kStarsVector:
      // The vector style uses no images: the rows and sizeCount are cleared, and the colours are
      // filled only for the true-colour setting.
      for (int32_t row = 0; row < kStarColourRows; ++row) cache->rows[row] = nullptr;
      cache->sizeCount = 0;
      if (preferences->starColour == kStarsTrueColour) BuildStarVectorColours(cache, panel);
      break;
    case kStarsSprites: BuildSpriteRows(dc, cache, preferences, background); break;
    case kStarsShadedDiscs: BuildDiscRows(dc, cache, panel); break;
    // An unknown style leaves the cache as it was.
    default: break;
  }
}

void FreeStarSpriteCache(StarSpriteCache* cache) {
  for (int32_t row = 0; row < kStarColourRows; ++row) {
    if (cache->rows[row]) DeleteObject(cache->rows[row]);
    // Every pointer is nulled, so a second free or a later rebuild sees an empty cache.
    cache->rows[row] = nullptr;
    delete[] cache->offsets[row];
    cache->offsets[row] = nullptr;
    delete[] cache->sizes[row];
    cache->sizes[row] = nullptr;
  }
  cache->sizeCount = 0;
}
