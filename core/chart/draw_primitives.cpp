// draw_primitives.cpp: pens and brushes, arrows, rectangles, clipping, ellipses and point lists.
#include "chart/draw_primitives.h"

#include <cmath>
#include <cstdlib>

#include "astro/numeric.h"
#include "chart/colour_hsv.h"
#include "ui/gdi_objects.h"

namespace {

// Point lists of rotated ellipses beyond this many points are not built (as a failed allocation).
constexpr int64_t kMaxEllipsePoints = 1 << 22;

// Clamps coordinates to the 16-bit range of ±32,767.
LONG ClampCoordinate(int64_t v) { return (LONG)(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

int64_t RoundHalfAway(double v) {
  // NaN and magnitudes of 1e15 or more become ±1e15, so llround never gets a value out of range.
  // NaN goes to +1e15.
  if (!(std::fabs(v) < 1e15)) return v < 0 ? -(int64_t)1e15 : (int64_t)1e15;
  return std::llround(v);
}

void RotatedEllipse(HDC dc, int32_t x, int32_t y, int32_t a, int32_t b, double angle, int32_t yUp, int64_t n,
                    bool fill) {
  // When both semi-axes are 1 or less, the code draws a single pixel, because LineTo leaves out
  // its endpoint; when both are 0 or less it draws nothing.
  if (a <= 1 && b <= 1) {
    if (a > 0 || b > 0) {
      MoveToEx(dc, x, y, nullptr);
      LineTo(dc, x + 1, y + 1);
    }
    return;
  }
  if (n < 2 || n > kMaxEllipsePoints) return;
  // The buffer holds n + 2 points because BuildRotatedEllipse writes indexes 0 to n + 1.
  POINT* points = (POINT*)std::malloc((size_t)(n + 2) * sizeof(POINT));
  if (!points) return;
  const int32_t count = BuildRotatedEllipse(points, x, y, a, b, angle, yUp, (int32_t)n);
  if (fill)
    Polygon(dc, points, count);
  else
    Polyline(dc, points, count);
  std::free(points);
}

}  // namespace

// A previous object is recorded only for an object that was created. This must be paired with
// RestorePenAndBrush on the same dc.
void SelectSolidPenAndBrush(HDC dc, PenBrushSelection* selection, COLORREF penColour, COLORREF brushColour) {
  selection->pen = CreatePen(PS_SOLID, 1, penColour);
  selection->brush = CreateSolidBrush(brushColour);
  selection->previousPen = selection->pen ? SelectObject(dc, selection->pen) : nullptr;
  selection->previousBrush = selection->brush ? SelectObject(dc, selection->brush) : nullptr;
}

// The previous objects go back in before the new ones are deleted, so nothing is deleted while
// still selected. The selection is then zeroed, so a repeat call does nothing.
void RestorePenAndBrush(HDC dc, PenBrushSelection* selection) {
  if (selection->previousPen) SelectObject(dc, selection->previousPen);
  if (selection->previousBrush) SelectObject(dc, selection->previousBrush);
  if (selection->pen) DeleteObject(selection->pen);
  if (selection->brush) DeleteObject(selection->brush);
  *selection = {};
}

// Each channel above 16 is lowered by 5, so RGB(200, 10, 100) becomes (195, 10, 95). The top byte
// comes from kPaletteRelative.
COLORREF OffsetPaletteColour(COLORREF colour) {
  COLORREF out = kPaletteRelative;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t c = (colour >> shift) & 0xFF;
    if (c > 16) c -= 5;
    out |= c << shift;
  }
  return out;
}

HBRUSH CreateOffsetPaletteBrush(COLORREF colour) { return CreateSolidBrush(OffsetPaletteColour(colour)); }

HPEN CreateOffsetPalettePen(COLORREF colour) { return CreatePen(PS_SOLID, 1, OffsetPaletteColour(colour)); }

// Only the hue is kept, with saturation 0.8 and value 0.45. A negative hue is treated as 0.
COLORREF MakeDeepColour(COLORREF colour) {
  double h, s, v;
  RgbToHsv(colour, &h, &s, &v);
  uint32_t out;
  HsvToRgb(h < 0 ? 0 : h, 0.8, 0.45, &out);
  return out;
}

void DrawArrow(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t headSize, double scale,
               int32_t startCircle, int32_t invert) {
  // The head length is the larger of headSize * scale and 7 * scale.
  const int64_t a = RoundHalfAway(headSize * scale), b = RoundHalfAway(7 * scale);
  const double h = (double)(a > b ? a : b);
  const double g = SafeAtan2((double)y0 - y1, (double)x0 - x1);  // from the tip back to the start
  const double c = std::cos(g), s = std::sin(g);
  // R2_NOT inverts pixels, so drawing the same arrow twice erases it. The mode stays set on the dc
  // afterwards.
  if (invert) SetROP2(dc, R2_NOT);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  MoveToEx(dc, x1, y1, nullptr);
  // Each barb runs h back along the shaft and h / 2 to one side. For example, a rightward arrow
  // from (0, 0) to (100, 0) with h = 7 has g = pi, giving barbs at (93, -3) and (93, 3).
  LineTo(dc, ClampCoordinate(x1 + (int64_t)(h * c - h / 2 * s)), ClampCoordinate(y1 + (int64_t)(h * s + h / 2 * c)));
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, ClampCoordinate(x1 + (int64_t)(h * c + h / 2 * s)), ClampCoordinate(y1 - (int64_t)(h / 2 * c - h * s)));
  // The null brush stays selected, so the start circle is drawn as an outline only.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (startCircle) Ellipse(dc, x0 - 5, y0 - 5, x0 + 5, y0 + 5);
}

void FillRectSolid(HDC dc, COLORREF colour, const RECT* rect) {
  // The pen matches the fill colour so the border does not show. The guards are declared after the
  // scoped objects, so the old objects are restored before the new ones are deleted.
  ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
  ScopedBrush brush(CreateSolidBrush(colour));
  if (!pen || !brush) return;
  SelectGuard penSel(dc, pen.get());
  SelectGuard brushSel(dc, brush.get());
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
}

void SetClipToRect(HDC dc, const RECT* rect) {
  ScopedRegion region(CreateRectRgnIndirect(rect));
  // SelectClipRgn takes a copy of the region, so the scoped region can be deleted when the
  // function returns. If creation fails, the clip stays unchanged.
  if (region) SelectClipRgn(dc, region.get());
}

void DrawClippedEllipse(HDC dc, int32_t x, int32_t y, int32_t a, int32_t b) {
  // Axes of zero or less draw a single black pixel.
  if (a <= 0 || b <= 0) {
    SetPixel(dc, x, y, RGB(0, 0, 0));
    return;
  }
  if (2 * (int64_t)a + 1 >= kGdiExtentLimit || 2 * (int64_t)b + 1 >= kGdiExtentLimit) return;
  // The +1 on the right and bottom edges is needed because Ellipse leaves them out, which gives a
  // width of 2a + 1.
  Ellipse(dc, x - a, y - b, x + a + 1, y + b + 1);
}

// u runs from -a toward +a in half + 1 steps. Upper points fill indexes 0 to half, mirrored lower
// points fill indexes n down to n - half, and points[n + 1] copies points[0]. For example, a = 10
// and n = 10 give a step of 3.9998, so the last u is about 9.9990.
int32_t BuildRotatedEllipse(POINT* points, int32_t x, int32_t y, int32_t a, int32_t b, double angle, int32_t yUp,
                            int32_t n) {
  if (!points || n < 1) return 0;
  const double c = std::cos(angle), s = std::sin(angle);
  const int32_t half = n / 2;
  // Just under 2a / half, so the last sample stays inside the ellipse.
  const double step = half > 0 ? 1.9999 * a / half : 0;
  const int64_t sign = yUp ? -1 : 1;
  double u = -a;
  for (int32_t i = 0; i <= half; ++i, u += step) {
    const double ratio = a != 0 ? u / a : 0;
    const double w = b * std::sqrt(std::fmax(0.0, 1 - ratio * ratio));
    points[i] = {ClampCoordinate(x + RoundHalfAway(u * c - w * s)),
                 ClampCoordinate(y + sign * RoundHalfAway(w * c + u * s))};
    points[n - i] = {ClampCoordinate(x + RoundHalfAway(u * c + w * s)),
                     ClampCoordinate(y + sign * RoundHalfAway(u * s - w * c))};
  }
  points[n + 1] = points[0];
  return n + 1;
}

void DrawRotatedEllipse(HDC dc, int32_t x, int32_t y, int32_t a, int32_t b, double angle, int32_t yUp, int32_t n) {
  // The outline uses a points when n is 0; the fill version below uses 2a.
  RotatedEllipse(dc, x, y, a, b, angle, yUp, n ? n : a, false);
}

void FillRotatedEllipse(HDC dc, int32_t x, int32_t y, int32_t a, int32_t b, double angle, int32_t yUp, int32_t n) {
  RotatedEllipse(dc, x, y, a, b, angle, yUp, n ? (int64_t)n : 2 * (int64_t)a, true);
}

int32_t InitPointList(PointList* list, int32_t capacity) {
  if (!list) return 0;
  list->count = 0;
  list->capacity = 0;
  list->points = nullptr;
  // On any failure the list is left empty, so AddPointToList and DrawPointList refuse it.
  if (capacity < 0 || capacity > kMaxEllipsePoints) return 0;
  list->points = (POINT*)std::calloc((size_t)capacity + 1, sizeof(POINT));
  if (!list->points) return 0;
  list->capacity = capacity;
  return 1;
}

int32_t AddPointToList(PointList* list, int32_t x, int32_t y) {
  // Returns 0 and drops the point once the list is full.
  if (!list || !list->points || list->count >= list->capacity) return 0;
  list->points[list->count++] = {x, y};
  return 1;
}

// The list is always freed, drawn or not, so it must go through InitPointList again before it is
// reused.
void DrawPointList(HDC dc, PointList* list, int32_t filled) {
  if (!list) return;
  if (list->points && list->count >= 2) {
    if (filled)
      Polygon(dc, list->points, list->count);
    else
      Polyline(dc, list->points, list->count);
  }
  std::free(list->points);
  list->points = nullptr;
  list->count = 0;
  list->capacity = 0;
}
