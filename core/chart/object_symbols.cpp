/*
 * Draws the fixed deep-sky and solar-system symbols with a 1-pixel pen of one colour, the legend
 * samples styled from the preferences' per-component arrays, and the bar through an unresolved
 * double star. Where a routine creates pens or brushes, it selects them through guards declared
 * after the objects they hold, so the DC gets its old pen and brush back before anything is
 * deleted. The double-star bar is written to an EMF record writer instead of the DC when the
 * request carries one.
 */
#include "chart/object_symbols.h"

#include <cmath>

#include "chart/draw_primitives.h"
#include "chart/emf_record_writer.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

// Indexed by legend kind, the ObjectSymbolShape value 0..10, giving the ChartComponent that styles
// the sample: kind 0, globular cluster, reads component 9; kind 6, quasar, reads component 2. The
// order must follow the shape enum.
constexpr int32_t kLegendComponent[] = {
    kComponentGlobularClusters, kComponentOpenClusters, kComponentPlanetaryNebulae, kComponentSymbolicNebulae,
    kComponentDarkNebulae,      kComponentGalaxies,     kComponentQuasars,          kComponentGalaxyGroups,
    kComponentMinorPlanets,     kComponentDarkGlobules, kComponentComets,
};
constexpr double kLegendGalaxyAngle = 1.3089969389957472;  // 75 degrees

// A segment with both end points drawn (LineTo leaves out the last one).
void Segment(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // dx, dy are the signs of each direction; from (0, 0) to (3, -3) they are (1, -1), so the second
  // LineTo reaches (4, -4) and paints (3, -3).
  const int32_t dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
  LineTo(dc, x1 + dx, y1 + dy);
}

// A closed diamond of half-diagonal d, filled with the current brush.
void Diamond(HDC dc, int32_t x, int32_t y, int32_t d) {
  const POINT p[4] = {{x, y - d}, {x + d, y}, {x, y + d}, {x - d, y}};
  Polygon(dc, p, 4);
}

void Circle(HDC dc, int32_t x, int32_t y, int32_t r) { DrawClippedEllipse(dc, x, y, r, r); }

// Rectangle excludes its right and bottom edges, so the +1 makes the square cover x - d..x + d
// inclusive, like a circle of radius d.
void Square(HDC dc, int32_t x, int32_t y, int32_t d) { Rectangle(dc, x - d, y - d, x + d + 1, y + d + 1); }

void Ticks(HDC dc, int32_t x, int32_t y, int32_t from, int32_t to) {
  Segment(dc, x, y - from, x, y - to);
  Segment(dc, x, y + from, x, y + to);
  Segment(dc, x - from, y, x - to, y);
  Segment(dc, x + from, y, x + to, y);
}

}  // namespace

void DrawObjectSymbol(HDC dc, int32_t x, int32_t y, int32_t* labelOffset, double sizePercent, double baseSize,
                      COLORREF colour, int32_t shape) {
  // Base 4 at 100 percent gives 15, kept as odd, with h = 7 and label offset 17; at 80 percent 12
  // becomes 13, h = 6, offset 14.
  int32_t d = static_cast<int32_t>(std::lround(baseSize * 3.75 * sizePercent * 0.01));
  if (d % 2 == 0) ++d;
  const int32_t h = d / 2;
  if (labelOffset) *labelOffset = static_cast<int32_t>(std::lround(d * 1.1));
  if (shape < kSymbolGlobularCluster || shape > kSymbolComet) return;
  // Declared before the guards, the pen is deleted only after the old pen is back in the DC; the
  // null brush leaves every shape hollow.
  ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
  SelectGuard penSelected(dc, pen.get());
  SelectGuard noBrush(dc, GetStockObject(NULL_BRUSH));
  switch (shape) {
    case kSymbolGlobularCluster:
      Circle(dc, x, y, d);
      Segment(dc, x, y - d, x, y + d);
      Segment(dc, x - d, y, x + d, y);
      break;
    case kSymbolOpenCluster: {
      // 5/7 is close to 1/sqrt 2, so the diagonal cross ends near the circle; d = 15 gives c = 10.
      const int32_t c = 5 * d / 7;
      Circle(dc, x, y, d);
      Segment(dc, x - c, y - c, x + c, y + c);
      Segment(dc, x - c, y + c, x + c, y - c);
      break;
    }
    case kSymbolPlanetaryNebula:
      Circle(dc, x, y, h);
      Circle(dc, x, y, d);
      break;
    case kSymbolDiffuseNebula:
      Square(dc, x, y, d);
      Segment(dc, x - d, y - d, x + d, y + d);
      Segment(dc, x - d, y + d, x + d, y - d);
      break;
    case kSymbolDarkNebula:
      Diamond(dc, x, y, d);
      Segment(dc, x, y - d, x, y + d);
      Segment(dc, x - d, y, x + d, y);
      break;
    case kSymbolGalaxy: {
      // d = 15, h = 7: a = 19, b = 13, a flattened ellipse.
      const int32_t a = static_cast<int32_t>(std::lround(1.25 * d)), b = static_cast<int32_t>(std::lround(1.8 * h));
      DrawClippedEllipse(dc, x, y, a, b);
      Segment(dc, x - a, y, x + a, y);
      Segment(dc, x, y - b, x, y + b);
      break;
    }
    case kSymbolQuasar:
      Circle(dc, x, y, h);
      Ticks(dc, x, y, h, d);
      break;
    case kSymbolGalaxyGroup:
      Circle(dc, x, y, d);
      Circle(dc, x, y, h);
      Ticks(dc, x, y, h, d);
      break;
    case kSymbolMinorPlanet: {
      // e is where the diagonal meets the inner circle of radius h; the strokes run from 0.9 d in
      // to there. d = 15, h = 7: c = 14, e = 5.
      const int32_t c = static_cast<int32_t>(std::lround(0.9 * d));
      const int32_t e = static_cast<int32_t>(std::lround(h / std::sqrt(2.0)));
      Circle(dc, x, y, h);
      Segment(dc, x + c, y - c, x + e, y - e);
      Segment(dc, x - c, y + c, x - e, y + e);
      break;
    }
    case kSymbolDarkGlobule:
      Diamond(dc, x, y, d);
      Circle(dc, x, y, h);
      break;
    case kSymbolComet:
      Circle(dc, x, y, d);
      Segment(dc, x, y, x + 2 * d, y - 2 * d);
      break;
  }
}

void DrawLegendSymbol(HDC dc, const StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                      int32_t x, int32_t y, int32_t p, int32_t kind) {
  if (kind < 0 || kind > kSymbolComet) return;
  const int32_t j = kLegendComponent[kind];
  // The background colour and transparent mode leave the gaps of styled pens unpainted.
  SetBkColor(dc, background);
  SetBkMode(dc, TRANSPARENT);
  if (kind == kSymbolQuasar || kind == kSymbolMinorPlanet) {
    // A star in the component's fill colour, drawn as the star painters draw one.
    const COLORREF fill = preferences->fillColour[j];
    // Same setup as the star layers: a background pen and fill brush selected in the DC, the star
    // pen carried in the request.
    ScopedPen starPen(CreatePen(PS_SOLID, 1, fill));
    ScopedPen backgroundPen(CreatePen(PS_SOLID, 1, background));
    ScopedBrush brush(CreateSolidBrush(fill));
    SelectGuard penSelected(dc, backgroundPen.get());
    SelectGuard brushSelected(dc, brush.get());
    StarDrawRequest star = {};
    star.dc = dc;
    star.x = x;
    star.y = y;
    star.symbolSize = p;
    star.innerSize = p;
    star.colour = fill;
    star.pen = starPen.get();
    // Shaded discs: the brightest level whose disc still fits the half-size.
    if (cache->sizeCount > 0 && cache->sizes[0])
      for (int32_t s = 0; s < cache->sizeCount && s < kDiscCells && cache->sizes[0][s] / 2 <= p; ++s) star.level = s;
    // The level stays 0 from the zeroed request when no disc fits; with sizes 3, 5, 9 and p = 3
    // the loop stops at 9 and leaves level 1.
    DrawStarSprite(cache, background, preferences, 0, &star);
    return;
  }
  // Other kinds take the component's line style, width and colour; without a fill the null stock
  // brush keeps shapes hollow.
  ScopedPen pen(CreateStylePen(preferences->lineStyle[j], preferences->lineWidth[j], preferences->lineColour[j]));
  ScopedBrush fill(preferences->filled[j] ? CreateSolidBrush(preferences->fillColour[j]) : nullptr);
  SelectGuard penSelected(dc, pen.get());
  SelectGuard brushSelected(dc, fill ? fill.get() : GetStockObject(NULL_BRUSH));
  switch (kind) {
    case kSymbolDiffuseNebula: Square(dc, x, y, p); break;
    case kSymbolDarkNebula: Diamond(dc, x, y, p); break;
    case kSymbolGalaxy: {
      const int32_t b = static_cast<int32_t>(std::lround(0.7 * p));
      if (fill)
        FillRotatedEllipse(dc, x, y, p, b, kLegendGalaxyAngle, 0, 100);
      else
        DrawRotatedEllipse(dc, x, y, p, b, kLegendGalaxyAngle, 0, 500);
      break;
    }
    case kSymbolDarkGlobule: FillRotatedEllipse(dc, x, y, p, p, 0.0, 0, 100); break;
    case kSymbolComet: {
      Circle(dc, x, y, p);
      // 495 degrees has sine 0.707 and cosine -0.707, so the tail runs up and right, 3p long: p =
      // 4 ends at (x + 8, y - 8) after truncation.
      const double a = 495.0 * 3.14159265358979323846 / 180.0;
      MoveToEx(dc, x, y, nullptr);
      LineTo(dc, x + static_cast<int32_t>(3 * p * std::sin(a)), y + static_cast<int32_t>(3 * p * std::cos(a)));
      break;
    }
    default:  // globular and open clusters, planetary nebulae, galaxy groups
      Circle(dc, x, y, p);
      break;
  }
}

void DrawDoubleStarBar(HDC dc, const StarDrawRequest* request) {
  const int32_t r = request->symbolSize;
  if (r < 2) return;
  // r = 3 gives half = 4; the end x + 5 is one past because LineTo leaves out its last pixel, so
  // the bar covers x - 4..x + 4.
  const int32_t half = static_cast<int32_t>(std::lround(1.33 * r));
  // The writer's pen is saved and put back so later records of the layer keep the pen the layer
  // set.
  if (EmfRecordWriter* records = request->records) {
    const uint32_t layerPen = records->pen();
    records->SetPen(request->colour);
    records->MoveTo(request->x - half, request->y);
    records->LineTo(request->x + half + 1, request->y);
    records->SetPen(layerPen);
    return;
  }
  SelectGuard pen(dc, request->pen);
  MoveToEx(dc, request->x - half, request->y, nullptr);
  LineTo(dc, request->x + half + 1, request->y);
}
