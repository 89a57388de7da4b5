// star_draw.cpp: one star per call, a single blit from the cache in the sprite and disc styles.
#include <algorithm>

#include "chart/draw_primitives.h"
#include "chart/star_sprites.h"
#include "ui/gdi_objects.h"

namespace {

// Copies cell `index` of the row to (x, y) with the raster operation. A metafile keeps the whole
// source bitmap of a blit with some recorders (Wine's), so there the cell goes through a bitmap of
// its own size first: a layer of stars stays a few hundred bytes a star instead of a row each.
void BlitCell(const StarSpriteCache* cache, HDC dc, int32_t row, int32_t index, int32_t x, int32_t y, DWORD rop) {
  const int32_t cell = cache->sizes[row][index];
  MemoryDc source(dc);
  if (!source) return;
  SelectGuard selected(source.get(), cache->rows[row]);
  if (!selected) return;
  if (GetObjectType(dc) != OBJ_ENHMETADC) {
    BitBlt(dc, x - cell / 2, y - cell / 2, cell, cell, source.get(), cache->offsets[row][index], 0, rop);
    return;
  }
  MemoryDc single(dc);
  ScopedBitmap copy(CreateCompatibleBitmap(source.get(), cell, cell));
  if (!single || !copy) return;
  SelectGuard copySelected(single.get(), copy.get());
  BitBlt(single.get(), 0, 0, cell, cell, source.get(), cache->offsets[row][index], 0, SRCCOPY);
  BitBlt(dc, x - cell / 2, y - cell / 2, cell, cell, single.get(), 0, 0, rop);
}

void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The 4 x 4 rounded dot of a star of radius 3 without a ring.
void DrawRoundedDot(HDC dc, int32_t x, int32_t y, COLORREF background, HPEN starPen) {
  {
    SelectGuard noPen(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, x - 1, y, x + 4, y + 3);
  }
  Line(dc, x, y - 2, x + 2, y - 2);
  Line(dc, x, y + 3, x + 2, y + 3);
  Line(dc, x - 2, y, x - 2, y + 2);
  Line(dc, x + 3, y, x + 3, y + 2);
  SetPixel(dc, x - 1, y - 1, background);
  SetPixel(dc, x - 1, y + 2, background);
  SetPixel(dc, x + 2, y - 1, background);
  SetPixel(dc, x + 2, y + 2, background);
  SelectGuard pen(dc, starPen);
  Line(dc, x, y - 1, x + 2, y - 1);
  Line(dc, x, y + 2, x + 2, y + 2);
}

}  // namespace

void DrawVectorStar(const StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                    int32_t ring, StarDrawRequest* request) {
  HDC dc = request->dc;
  const int32_t x = request->x, y = request->y;
  const int32_t r = ++request->innerSize;
  int32_t ringRadius = ++request->symbolSize;
  const bool trueColour = preferences->starColour == kStarsTrueColour && request->row < kStarColourRows;
  COLORREF colour = request->colour;
  HPEN starPen = request->pen;
  ScopedBrush ownBrush;
  ScopedPen ownPen;
  HGDIOBJ previousBrush = nullptr;
  if (trueColour) {
    colour = cache->colours[request->row];
    ownBrush.reset(CreateSolidBrush(colour));
    ownPen.reset(CreatePen(PS_SOLID, 1, colour));
    starPen = ownPen.get();
    if (ownBrush) previousBrush = SelectObject(dc, ownBrush.get());
  }
  if (2 * static_cast<int64_t>(r) < kGdiExtentLimit) {
    if (r >= 4) {
      Ellipse(dc, x - r, y - r, x + r, y + r);
    } else if (r == 3 && ringRadius == r) {
      DrawRoundedDot(dc, x, y, background, starPen);
    } else if (r <= 1) {
      SetPixel(dc, x, y, colour);
      SetPixel(dc, x, y - 1, background);
      SetPixel(dc, x, y + 1, background);
      SetPixel(dc, x - 1, y, background);
      SetPixel(dc, x + 1, y, background);
    } else {
      Rectangle(dc, x - r, y - r, x + r, y + r);
    }
  }
  if (ringRadius != r && ring) {
    ringRadius = std::max(ringRadius, 2);
    if (2 * static_cast<int64_t>(ringRadius) < kGdiExtentLimit) {
      SelectGuard noBrush(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, x - ringRadius, y - ringRadius, x + ringRadius, y + ringRadius);
      SelectGuard pen(dc, starPen);
      Ellipse(dc, x - ringRadius, y - ringRadius, x + ringRadius, y + ringRadius);
    }
  }
  if (previousBrush) SelectObject(dc, previousBrush);
}

void DrawStarSprite(const StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                    int32_t ring, StarDrawRequest* request) {
  const int32_t row = request->row;
  switch (preferences->starStyle) {
    case kStarsVector: DrawVectorStar(cache, background, preferences, ring, request); return;
    case kStarsSprites: {
      if (row >= kStarColourRows || !cache->rows[row] || !cache->sizes[row] || cache->sizeCount <= 0) return;
      const int32_t index = std::clamp(request->symbolSize, 0, std::min(cache->sizeCount, kSpriteCells) - 1);
      BlitCell(cache, request->dc, row, index, request->x, request->y, cache->rasterOp);
      return;
    }
    case kStarsShadedDiscs: {
      if (row >= kStarColourRows || !cache->rows[row] || !cache->sizes[row] || cache->sizeCount <= 0) return;
      const int32_t index =
          std::clamp(static_cast<int32_t>(request->level), 0, std::min(cache->sizeCount, kDiscCells) - 1);
      BlitCell(cache, request->dc, row, index, request->x, request->y + 1, SRCPAINT);
      return;
    }
    default: return;
  }
}
