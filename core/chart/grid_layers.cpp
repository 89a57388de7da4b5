// grid_layers.cpp: the grid and horizon painters. Points beyond the 16-bit range GDI accepts lift
// the pen rather than being drawn at the clamp, so a line never runs along the range's edge.
#include "chart/grid_layers.h"

#include <cmath>

#include "astro/angle_text.h"
#include "chart/chart_style.h"
#include "chart/draw_primitives.h"
#include "chart/scene/grid_walkers.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

constexpr int32_t kLabelValue = 2;
constexpr int32_t kMarkBefore = 4, kMarkAfter = 5;  // the pole mark's arms

// False when the point lies outside the range a drawing call accepts.
bool Drawable(int32_t x, int32_t y) { return !ClampToShortRange(&x, &y); }

void DrawGridLines(HDC dc, const ChartScene* scene, ChartLineContext* context) {
  BeginPath(dc);
  bool penDown = false;
  int32_t x, y, r;
  while ((r = NextGridLinePoint(scene, context, &x, &y)) != kGridDone) {
    if (r == kGridNoPoint || !Drawable(x, y)) {
      penDown = false;
    } else if (r == kGridMoveTo || !penDown) {
      MoveToEx(dc, x, y, nullptr);
      penDown = true;
    } else {
      LineTo(dc, x, y);
    }
  }
  EndPath(dc);
  StrokePath(dc);
}

void DrawGridTicks(HDC dc, const ChartScene* scene, ChartLineContext* context, double sizeFactor) {
  const int32_t t = static_cast<int32_t>(std::lround(5.0 * sizeFactor));
  int32_t x, y, r;
  while ((r = NextGridTickPoint(scene, context, &x, &y)) != kGridDone) {
    if (r != kGridCrossing || !Drawable(x - t, y - t) || !Drawable(x + t + 1, y + t + 1)) continue;
    MoveToEx(dc, x, y - t, nullptr);
    LineTo(dc, x, y + t + 1);
    MoveToEx(dc, x - t, y, nullptr);
    LineTo(dc, x + t + 1, y);
  }
}

// A polyline of the horizon, drawn and started again when it is full or the line breaks.
struct HorizonPolyline {
  HDC dc;
  PointList points = {};
  bool open = false;

  void Flush() {
    if (open) DrawPointList(dc, &points, 0);
    open = false;
  }
  void Start() { open = InitPointList(&points, kHorizonPolylinePoints) != 0; }
  void Add(int32_t x, int32_t y) {
    if (!open) Start();
    if (!open || AddPointToList(&points, x, y)) return;
    // Full: the next polyline goes on from its last point.
    const POINT last = points.points[points.count - 1];
    Flush();
    Start();
    AddPointToList(&points, last.x, last.y);
    AddPointToList(&points, x, y);
  }
};

}  // namespace

// A thin line kind gets a cosmetic pen: the same pixels as a geometric pen one pixel wide, without
// widening every stroke into a polygon (which makes a full-screen fine grid take seconds).
HPEN CreateLineKindPen(const ChartPreferences* p, int32_t kind) {
  const int32_t width = p->lineKindWidth[kind] & 0x7F;
  if (width <= 1) return CreatePen(p->lineKindStyle[kind], 1, p->lineKindColour[kind]);
  return CreateStylePen(p->lineKindStyle[kind], width, p->lineKindColour[kind]);
}

void DrawCoordinateGrid(HDC dc, const ChartScene* scene, ChartLineContext* context, ChartObjectList* list, int32_t kind,
                        uint8_t grid, double sizeFactor, COLORREF background, const ChartPreferences* preferences) {
  if (!dc || !scene || !context || !preferences || !(grid & kGridKindMask)) return;
  SetBkColor(dc, background);
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  {
    ScopedPen pen(CreateLineKindPen(preferences, kLineKindGrid));
    SelectGuard selected(dc, pen.get());
    if (grid & kGridTicks)
      DrawGridTicks(dc, scene, context, sizeFactor);
    else
      DrawGridLines(dc, scene, context);
  }
  SetBkMode(dc, previousMode);
  char text[kAngleTextSize];
  int32_t x, y, edge;
  while ((edge = NextGridLabel(scene, context, &x, &y, text)) != kGridDone)
    AddChartObject(list, kind, text, x, y, kLabelValue, GridLabelFlag(edge));
}

void DrawHorizonLine(HDC dc, const ChartScene* scene, ChartLineContext* context, COLORREF background,
                     const ChartPreferences* preferences) {
  if (!dc || !scene || !context || !preferences) return;
  SetBkColor(dc, background);
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  {
    ScopedPen pen(CreateLineKindPen(preferences, kLineKindHorizon));
    SelectGuard selected(dc, pen.get());
    HorizonPolyline line{dc};
    int32_t x, y, r;
    while ((r = NextGridLinePoint(scene, context, &x, &y)) != kGridDone) {
      if (r == kGridNoPoint || !Drawable(x, y)) {
        line.Flush();
        continue;
      }
      if (r == kGridMoveTo) line.Flush();
      line.Add(x, y);
    }
    line.Flush();
  }
  SetBkMode(dc, previousMode);
}

void DrawHorizonPoints(HDC dc, const ChartScene* scene, ChartLineContext* context, ChartObjectList* list, int32_t kind,
                       COLORREF background, COLORREF pointColour) {
  if (!dc || !scene || !context) return;
  SetBkColor(dc, background);
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  {
    ScopedPen pen(CreatePen(PS_SOLID, 1, pointColour));
    SelectGuard selected(dc, pen.get());
    char text[kAngleTextSize];
    int32_t x, y, r;
    while ((r = NextHorizonPoint(scene, context, &x, &y, text)) != kGridDone) {
      if (r != kGridCompassPoint && r != kGridPoleMark) continue;
      AddChartObject(list, kind, text, x, y, kLabelValue, 0);
      if (r != kGridPoleMark) continue;
      MoveToEx(dc, x - kMarkBefore, y, nullptr);
      LineTo(dc, x + kMarkAfter, y);
      MoveToEx(dc, x, y - kMarkBefore, nullptr);
      LineTo(dc, x, y + kMarkAfter);
    }
  }
  SetBkMode(dc, previousMode);
}
