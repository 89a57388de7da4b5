// plotted_image_draw.cpp: a plotted picture warped into the chart's geometry, kept in its entry
// and blitted inside the picture's outline. Only the visible part of the picture's box is
// rendered, through a grid of control points whose cell grows with the box.
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/app_palette.h"
#include "chart/chart_style.h"
#include "chart/mesh_warp.h"
#include "chart/plotted_images.h"
#include "chart/scene/scene_transforms.h"
#include "ui/gdi_objects.h"

namespace {

thread_local PlottedImageCounts gCounts = {0};

// Larger cells save nothing once the grid is coarse, and only round the image up further.
constexpr int32_t kLargestCell = 64;

// One axis of the crop: a box of `size` about `centre` against the clip's [low, low + extent).
bool CropAxis(int32_t low, int32_t extent, int32_t size, int32_t centre, int32_t* visible, int32_t* middle) {
  const int32_t half = size / 2, d = centre - low;
  if (d + half <= 0 || d - half >= extent) return false;
  const bool before = d < half;
  const bool after = d + half > extent;
  if (before && after) {
    *visible = extent, *middle = low + extent / 2;
  } else if (after) {
    *visible = extent - d + half, *middle = low + extent - *visible / 2;
  } else if (before) {
    *visible = d + half, *middle = low + *visible / 2;
  } else {
    *visible = size, *middle = centre;
  }
  return true;
}

// The picture's pixels as the warp reads them: rows of `entry->sourceStride` bytes, 8-bit indices
// or blue, green, red triples. The picture's own rows are used in place (they may run either
// way); a picture whose bitmap was adjusted at load is read back from the bitmap instead.
class SourceRows {
 public:
  SourceRows(HDC dc, const PlottedImage* entry) {
    if (!entry->adjusted && UseOwnRows(entry)) return;
    BITMAPINFOHEADER header;
    if (entry->bytesPerPixel != 3 || !ReadBitmapPixels24(dc, entry->picture, &header, &block_)) return;
    if (header.biWidth == entry->width && header.biHeight == entry->height) rows_ = block_;
  }
  ~SourceRows() {
    if (block_) GlobalFree(block_);
  }
  SourceRows(const SourceRows&) = delete;
  SourceRows& operator=(const SourceRows&) = delete;
  const uint8_t* rows() const { return rows_; }
  bool topDown() const { return topDown_; }

 private:
  bool UseOwnRows(const PlottedImage* entry) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(entry->info.header));
    if (!header) return false;
    if (header->biBitCount == entry->bytesPerPixel * 8 && header->biCompression == BI_RGB && entry->info.bits &&
        header->biWidth == entry->width && std::abs(header->biHeight) == entry->height) {
      rows_ = static_cast<const uint8_t*>(entry->info.bits);
      topDown_ = header->biHeight < 0;
    }
    GlobalUnlock(entry->info.header);
    return rows_ != nullptr;
  }
  const uint8_t* rows_ = nullptr;
  uint8_t* block_ = nullptr;
  bool topDown_ = false;
};

// Colour-table entries of the picture's header, and whether they are a grey ramp (entry i is
// grey i), whose indices may be interpolated.
int32_t PictureColours(const PlottedImage* entry, std::vector<RGBQUAD>* table, bool* greyRamp) {
  table->clear();
  *greyRamp = false;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(entry->info.header));
  if (!header) return 0;
  // No more entries than the header block holds, nor than an 8-bit picture can use.
  const SIZE_T room = GlobalSize(entry->info.header);
  const SIZE_T fit = room > header->biSize ? (room - header->biSize) / sizeof(RGBQUAD) : 0;
  int32_t colours = CountDIBColors(header);
  colours = colours > 256 ? 256 : colours;
  colours = (SIZE_T)colours > fit ? (int32_t)fit : colours;
  const auto* entries = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize);
  table->assign(entries, entries + colours);
  GlobalUnlock(entry->info.header);
  *greyRamp = colours > 0;
  for (int32_t i = 0; i < colours && *greyRamp; ++i) {
    const RGBQUAD& q = (*table)[(size_t)i];
    *greyRamp = q.rgbRed == i && q.rgbGreen == i && q.rgbBlue == i;
  }
  return colours;
}

// Warps the visible part (size w x h after rounding to the cell, centred at (vx, vy)) into a new
// bitmap; none when it cannot be made.
HBITMAP RenderPlottedImage(HDC dc, const PlottedImage* entry, const PlateMapping* mapping, int32_t cell, int32_t w,
                           int32_t h, int32_t vx, int32_t vy, COLORREF background) {
  const SourceRows source(dc, entry);
  if (!source.rows()) return nullptr;
  PlateMapping rows = *mapping;
  if (source.topDown()) rows.rowFlip = !rows.rowFlip;
  const bool eightBit = entry->bytesPerPixel == 1;
  std::vector<RGBQUAD> colours;
  bool greyRamp = false;
  if (eightBit) PictureColours(entry, &colours, &greyRamp);
  // Warp row 0 is the bottom row of the visible part: the result is a bottom-up image.
  const int32_t originX = vx - (w - 1) / 2, originY = vy + (h - 1) / 2;
  const size_t columns = (size_t)(w / cell + 1), gridRows = (size_t)(h / cell + 1);
  std::vector<int32_t> gridX(columns * gridRows), gridY(gridX.size());
  for (size_t j = 0; j < gridRows; ++j)
    for (size_t k = 0; k < columns; ++k) {
      const size_t at = j * columns + k;
      if (!ChartPixelToPlatePixel(&rows, originX + (int32_t)k * cell, originY - (int32_t)j * cell, &gridX[at],
                                  &gridY[at]))
        gridX[at] = gridY[at] = kWarpNoPosition;
    }
  const size_t rowBytes = (size_t)RoundUpToMultipleOf4(w * 3);
  std::vector<uint8_t> image(rowBytes * (size_t)h, 0);
  ++gCounts.renders;
  // An 8-bit picture comes out in its table's colours, so that what lies outside it takes the
  // background colour itself; indices of an arbitrary table have no order: only a grey ramp is
  // interpolated.
  if (eightBit) {
    WarpImage8ToColours(gridX.data(), gridY.data(), cell, entry->width, entry->height, entry->sourceStride,
                        reinterpret_cast<const uint8_t*>(colours.data()), (int32_t)colours.size(), w, h, source.rows(),
                        image.data(), background, greyRamp ? 1 : 0);
  } else {
    WarpImage24(gridX.data(), gridY.data(), cell, entry->width, entry->height, entry->sourceStride, w, h, source.rows(),
                image.data(), background, 1);
  }
  return CreateBitmapFromRows(dc, w, h, 24, image.data(), nullptr, 0, entry->info.palette);
}

// The warped picture with its top-left at (x, y), through the program palette.
void BlitWithPalette(HDC dc, HBITMAP image, int32_t x, int32_t y, int32_t w, int32_t h) {
  MemoryDc memory(dc);
  if (!memory) return;
  SelectGuard selected(memory.get(), image);
  HPALETTE palette = GetAppPalette();
  HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  BitBlt(dc, x, y, w, h, memory.get(), 0, 0, SRCCOPY);
  if (previous) SelectPalette(dc, previous, FALSE);
}

// A region of the picture's outline in device units.
HRGN OutlineRegion(HDC dc, const POINT corners[4]) {
  POINT points[4];
  for (int32_t k = 0; k < 4; ++k) {
    int32_t x = corners[k].x, y = corners[k].y;
    ClampToShortRange(&x, &y);
    points[k] = {x, y};
  }
  LPtoDP(dc, points, 4);
  return CreatePolygonRgn(points, 4, ALTERNATE);
}

}  // namespace

PlottedImageCounts* CurrentPlottedImageCounts() { return &gCounts; }

int32_t PlottedImageCell(int32_t boxWidth) {
  const int32_t n = boxWidth / 8 > 1 ? boxWidth / 8 : 1;
  // Whole natural logarithm first: the cell steps up at 8 e^k pixels of box.
  const int32_t cell = 1 << (int32_t)((int32_t)std::log((double)n) / std::log(2.0) + 1.0);
  return cell < kLargestCell ? cell : kLargestCell;
}

int32_t CropImageToClip(const RECT* clip, int32_t w, int32_t h, int32_t x, int32_t y, int32_t* visibleWidth,
                        int32_t* visibleHeight, int32_t* visibleX, int32_t* visibleY) {
  int32_t vw, vh, vx, vy;
  if (!CropAxis(clip->left, clip->right - clip->left, w, x, &vw, &vx) ||
      !CropAxis(clip->top, clip->bottom - clip->top, h, y, &vh, &vy))
    return 0;
  *visibleWidth = vw, *visibleHeight = vh, *visibleX = vx, *visibleY = vy;
  return 1;
}

int32_t DrawPlottedImage(HDC dc, HRGN chartClip, PlottedImage* entry, const ChartScene* scene, const RECT* clip,
                         double pixelsPerRadian, int32_t mirrorA, int32_t mirrorB, COLORREF background) {
  if (!dc || !entry || !entry->picture || !scene || !clip) return 0;
  PlateMapping mapping;
  POINT corners[4];
  if (!SetupPlateMapping(&mapping, entry, scene) || !PlaceImageCorners(&mapping, corners)) return 0;
  ScopedRegion outline(OutlineRegion(dc, corners));
  if (!outline) return 0;
  if (chartClip) CombineRgn(outline.get(), outline.get(), chartClip, RGN_AND);
  SelectClipRgn(dc, outline.get());
  LONG left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const POINT& p : corners) {
    left = p.x < left ? p.x : left;
    right = p.x > right ? p.x : right;
    top = p.y < top ? p.y : top;
    bottom = p.y > bottom ? p.y : bottom;
  }
  // The box of the corners, about its own middle: a picture the chart's projection bends
  // unevenly still lies wholly inside it.
  const int64_t w = (int64_t)right - left, h = (int64_t)bottom - top;
  int32_t vw, vh, vx, vy;
  if (w > 3 && h > 3 && w < INT32_MAX / 2 && h < INT32_MAX / 2 &&
      CropImageToClip(clip, (int32_t)w, (int32_t)h, (int32_t)(((int64_t)left + right) / 2),
                      (int32_t)(((int64_t)top + bottom) / 2), &vw, &vh, &vx, &vy)) {
    const bool same = entry->warped && entry->mirrorA == mirrorA && entry->mirrorB == mirrorB &&
                      entry->scale == pixelsPerRadian && entry->visibleX == vx && entry->visibleY == vy &&
                      entry->visibleWidth == vw && entry->visibleHeight == vh;
    if (!same) {
      entry->mirrorA = mirrorA, entry->mirrorB = mirrorB;
      entry->visibleX = vx, entry->visibleY = vy, entry->visibleWidth = vw, entry->visibleHeight = vh;
      if (entry->warped) DeleteObject(entry->warped);
      const int32_t cell = PlottedImageCell((int32_t)w);
      entry->warpedWidth = (vw + cell - 1) / cell * cell;
      entry->warpedHeight = (vh + cell - 1) / cell * cell;
      entry->warped =
          RenderPlottedImage(dc, entry, &mapping, cell, entry->warpedWidth, entry->warpedHeight, vx, vy, background);
      entry->scale = pixelsPerRadian;
    }
    if (entry->warped) {
      const int32_t rw = entry->warpedWidth, rh = entry->warpedHeight;
      BlitWithPalette(dc, entry->warped, vx - (rw - 1) / 2, vy + (rh - 1) / 2 - (rh - 1), rw, rh);
    }
  }
  SelectClipRgn(dc, chartClip);
  return 1;
}
