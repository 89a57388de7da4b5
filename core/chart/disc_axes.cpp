// disc_axes.cpp: a globe's rotation axis, its parallels and its grid of meridians and parallels,
// drawn through an orthographic projection of the disc.
#include <cmath>
#include <initializer_list>

#include "catalog/chart_projection.h"
#include "chart/planet_discs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTenDegrees = 0.17453292519943295;

// The disc's orthographic projection: diameter e, centred on (longitude, latitude).
bool DiscProjection(ProjectionContext* p, int32_t e, double longitude, double latitude) {
  return InitProjection(p, 0, e, -kPi / 2, kPi / 2, longitude, latitude, 0.0, 0.0, 1, 0, 0, 0, 0, 0.0, 2) != 0;
}

// A point of the globe turned by angle a about the disc centre and placed about (x, y); false
// on the far side.
struct Turn {
  int32_t x, y, half;
  double cosA, sinA, verticalScale;
  int32_t yUp;
};

bool TurnedPoint(const ProjectionContext& p, const Turn& t, double lon, double lat, int32_t* X, int32_t* Y) {
  int32_t px, py;
  if (!ProjectSkyToPixel(&p, lon, lat, &px, &py)) return false;
  const double dx = px - t.half, dy = py - t.half;
  *X = (int32_t)std::lround(dx * t.cosA - dy * t.sinA);
  *Y = (int32_t)std::lround((dy * t.cosA + dx * t.sinA) * t.verticalScale);
  return true;
}

POINT Screen(const Turn& t, int32_t X, int32_t Y) { return {t.x + X, t.yUp ? t.y - Y : t.y + Y}; }

// One line of constant latitude (meridian: constant longitude) in 10-degree steps; the far side
// breaks it.
void DrawGlobeLine(HDC dc, const ProjectionContext& p, const Turn& t, bool parallel, double fixed) {
  bool drawing = false;
  const int steps = parallel ? 36 : 18;
  for (int i = 0; i <= steps; ++i) {
    const double along = parallel ? i * kTenDegrees : -kPi / 2 + i * kTenDegrees;
    int32_t X, Y;
    if (!TurnedPoint(p, t, parallel ? along : fixed, parallel ? fixed : along, &X, &Y)) {
      drawing = false;
      continue;
    }
    const POINT s = Screen(t, X, Y);
    if (drawing)
      LineTo(dc, s.x, s.y);
    else
      MoveToEx(dc, s.x, s.y, nullptr);
    drawing = true;
  }
}

}  // namespace

void DrawAxisAndParallels(HDC dc, int32_t x, int32_t y, double subEarthLatitude, double axisAngle, int32_t diameter,
                          double verticalScale, int32_t yUp, int32_t penWidth, COLORREF colour) {
  ProjectionContext p;
  if (!dc || diameter < 2 || !DiscProjection(&p, diameter, 0.0, subEarthLatitude)) return;
  const Turn t = {x, y, diameter / 2, std::cos(axisAngle), std::sin(axisAngle), verticalScale, yUp};
  HPEN pen = CreatePen(PS_SOLID, penWidth, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  int32_t m = diameter / 12;
  if (m < 4) m = 4;
  const int32_t mx = (int32_t)std::lround(m * t.sinA), my = (int32_t)std::lround(m * t.cosA);
  int32_t X, Y;
  // The ticks leave the poles outward along the axis.
  if (TurnedPoint(p, t, 0.0, kPi / 2, &X, &Y)) {
    const POINT a = Screen(t, X, Y), b = Screen(t, X - mx, Y + my);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
  }
  if (TurnedPoint(p, t, 0.0, -kPi / 2, &X, &Y)) {
    const POINT a = Screen(t, X, Y), b = Screen(t, X + mx, Y - my);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
  }
  for (double latitude : {80 * kPi / 180, 0.0, -80 * kPi / 180}) DrawGlobeLine(dc, p, t, true, latitude);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawGlobeGrid(HDC dc, int32_t x, int32_t y, int32_t diameter, double centralMeridian, double subEarthLatitude,
                   int32_t penWidth, COLORREF colour) {
  ProjectionContext p;
  double lon = std::fmod(centralMeridian, 2 * kPi);
  if (lon < 0) lon += 2 * kPi;
  if (!dc || diameter < 2 || !DiscProjection(&p, diameter, lon, subEarthLatitude)) return;
  const Turn t = {x, y, diameter / 2, 1.0, 0.0, 1.0, 1};
  HPEN pen = CreatePen(PS_SOLID, penWidth, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int i = 0; i < 36; ++i) DrawGlobeLine(dc, p, t, false, i * kTenDegrees);
  for (int i = -8; i <= 8; ++i) DrawGlobeLine(dc, p, t, true, i * kTenDegrees);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}
