// star_draw.cpp: one star per call, a single blit from the cache in the sprite and disc styles.
#include <algorithm>

#include "chart/draw_primitives.h"
#include "chart/emf_record_writer.h"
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

// A vector star drawn through GDI on the request's DC, with the pen and brush the painter
// selected; the scopes select an object and put the previous one back.
class DcCanvas {
 public:
  DcCanvas(HDC dc, HPEN starPen) : dc_(dc), starPen_(starPen) {}
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) const { ::Rectangle(dc_, l, t, r, b); }
  void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) const { ::Ellipse(dc_, l, t, r, b); }
  void Pixel(int32_t x, int32_t y, COLORREF colour) const { SetPixel(dc_, x, y, colour); }
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    MoveToEx(dc_, x0, y0, nullptr);
    LineTo(dc_, x1, y1);
  }
  SelectGuard NoPen() const { return SelectGuard(dc_, GetStockObject(NULL_PEN)); }
  SelectGuard NoBrush() const { return SelectGuard(dc_, GetStockObject(NULL_BRUSH)); }
  SelectGuard StarPen() const { return SelectGuard(dc_, starPen_); }

 private:
  HDC dc_;
  HPEN starPen_;
};

// The same star as records of the painter's writer, its pen and brush set by colour.
class RecordCanvas {
 public:
  class Scope {
   public:
    Scope(EmfRecordWriter* w, bool pen, uint32_t colour) : w_(w), pen_(pen), previous_(pen ? w->pen() : w->brush()) {
      pen ? w->SetPen(colour) : w->SetBrush(colour);
    }
    ~Scope() { pen_ ? w_->SetPen(previous_) : w_->SetBrush(previous_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    EmfRecordWriter* w_;
    bool pen_;
    uint32_t previous_;
  };
  RecordCanvas(EmfRecordWriter* w, COLORREF starColour) : w_(w), starColour_(starColour) {}
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) const { w_->Rectangle(l, t, r, b); }
  void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) const { w_->Ellipse(l, t, r, b); }
  void Pixel(int32_t x, int32_t y, COLORREF colour) const { w_->SetPixel(x, y, colour); }
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    w_->MoveTo(x0, y0);
    w_->LineTo(x1, y1);
  }
  Scope NoPen() const { return Scope(w_, true, kNoEmfObject); }
  Scope NoBrush() const { return Scope(w_, false, kNoEmfObject); }
  Scope StarPen() const { return Scope(w_, true, starColour_); }

 private:
  EmfRecordWriter* w_;
  COLORREF starColour_;
};

// The shapes of a vector star of radius r (ring radius `ringRadius`, both already raised by
// one): the current pen is the background's and the brush the star's.
template <class Canvas>
void DrawVectorShape(const Canvas& c, int32_t x, int32_t y, int32_t r, int32_t ringRadius, int32_t ring,
                     COLORREF background, COLORREF colour) {
  if (2 * static_cast<int64_t>(r) < kGdiExtentLimit) {
    if (r >= 4) {
      c.Ellipse(x - r, y - r, x + r, y + r);
    } else if (r == 3 && ringRadius == r) {
      // The 4 x 4 rounded dot.
      {
        const auto noPen = c.NoPen();
        c.Rectangle(x - 1, y, x + 4, y + 3);
      }
      c.Line(x, y - 2, x + 2, y - 2);
      c.Line(x, y + 3, x + 2, y + 3);
      c.Line(x - 2, y, x - 2, y + 2);
      c.Line(x + 3, y, x + 3, y + 2);
      c.Pixel(x - 1, y - 1, background);
      c.Pixel(x - 1, y + 2, background);
      c.Pixel(x + 2, y - 1, background);
      c.Pixel(x + 2, y + 2, background);
      const auto pen = c.StarPen();
      c.Line(x, y - 1, x + 2, y - 1);
      c.Line(x, y + 2, x + 2, y + 2);
    } else if (r <= 1) {
      c.Pixel(x, y, colour);
      c.Pixel(x, y - 1, background);
      c.Pixel(x, y + 1, background);
      c.Pixel(x - 1, y, background);
      c.Pixel(x + 1, y, background);
    } else {
      c.Rectangle(x - r, y - r, x + r, y + r);
    }
  }
  if (ringRadius != r && ring) {
    ringRadius = std::max(ringRadius, 2);
    if (2 * static_cast<int64_t>(ringRadius) < kGdiExtentLimit) {
      const auto noBrush = c.NoBrush();
      c.Ellipse(x - ringRadius, y - ringRadius, x + ringRadius, y + ringRadius);
      const auto pen = c.StarPen();
      c.Ellipse(x - ringRadius, y - ringRadius, x + ringRadius, y + ringRadius);
    }
  }
}

}  // namespace

void DrawVectorStar(const StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                    int32_t ring, StarDrawRequest* request) {
  const int32_t r = ++request->innerSize;
  const int32_t ringRadius = ++request->symbolSize;
  const bool trueColour = preferences->starColour == kStarsTrueColour && request->row < kStarColourRows;
  const COLORREF colour = trueColour ? cache->colours[request->row] : request->colour;
  if (EmfRecordWriter* records = request->records) {
    const uint32_t layerBrush = records->brush();
    if (trueColour) records->SetBrush(colour);
    DrawVectorShape(RecordCanvas(records, colour), request->x, request->y, r, ringRadius, ring, background, colour);
    records->SetBrush(layerBrush);
    return;
  }
  HDC dc = request->dc;
  HPEN starPen = request->pen;
  ScopedBrush ownBrush;
  ScopedPen ownPen;
  HGDIOBJ previousBrush = nullptr;
  if (trueColour) {
    ownBrush.reset(CreateSolidBrush(colour));
    ownPen.reset(CreatePen(PS_SOLID, 1, colour));
    starPen = ownPen.get();
    if (ownBrush) previousBrush = SelectObject(dc, ownBrush.get());
  }
  DrawVectorShape(DcCanvas(dc, starPen), request->x, request->y, r, ringRadius, ring, background, colour);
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
