// saturn_disc.cpp: Saturn's globe and rings, the front half of the globe drawn over the rings.
#include <cmath>

#include "chart/draw_primitives.h"
#include "chart/planet_discs.h"

namespace {
int32_t Round(double v) { return (int32_t)std::lround(v); }
}  // namespace

void DrawSaturn(HDC dc, COLORREF background, const BodyEphemeris* body, const RECT* clip, int32_t x, int32_t y,
                double axisAngle, double scale) {
  if (!dc || !body || !(body->distance > 0)) return;
  const double a = axisAngle;
  // The rings' outer diameter in radians at the body's distance.
  const double k = 0.0018197481520446433 / body->distance;
  const double sinB = std::fabs(std::sin(body->earthLatitude));
  const int32_t A = Round(scale * k * 0.5), B = Round(scale * k * sinB * 0.5);
  const int32_t innerA = Round(0.6726 * A), innerB = Round(0.6726 * B);
  const int32_t cassiniA = Round(0.8764 * A), cassiniB = Round(0.8764 * B);
  const double p = body->equatorialDiameter * 0.5 * scale;
  const int32_t globeA = Round(p), globeB = Round(0.898 * p);

  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  FillRotatedEllipse(dc, x, y, A, B, a, 1, 0);
  HBRUSH gap = CreateSolidBrush(background);
  HGDIOBJ bodyBrush = SelectObject(dc, gap);
  FillRotatedEllipse(dc, x, y, innerA, innerB, a, 1, 0);
  SelectObject(dc, bodyBrush);
  DeleteObject(gap);
  FillRotatedEllipse(dc, x, y, globeA, globeB, a, 1, 0);
  if (A > 15) DrawRotatedEllipse(dc, x, y, cassiniA, cassiniB, a, 1, 0);
  DrawRotatedEllipse(dc, x, y, A, B, a, 1, 0);
  DrawRotatedEllipse(dc, x, y, innerA, innerB, a, 1, 0);

  // The globe again over the rings on its near side: the half toward the side of the rings that
  // faces the Earth.
  const int32_t K = Round(p * std::cos(a)), M = Round(p * std::sin(a));
  POINT front[4];
  if (body->earthLatitude >= 0)
    front[0] = {x - K, y - M}, front[1] = {x + K, y + M}, front[2] = {x + K + M, y + M - K},
    front[3] = {x + M - K, y - M - K};
  else
    front[0] = {x - K, y + M}, front[1] = {x + K, y - M}, front[2] = {x + K + M, y - M + K},
    front[3] = {x + M - K, y + M + K};
  HRGN region = CreatePolygonRgn(front, 4, ALTERNATE);
  if (region) {
    if (clip) IntersectRegionWithRect(region, clip);
    SelectClipRgn(dc, region);
    FillRotatedEllipse(dc, x, y, globeA, globeB, a, 1, 0);
    DeleteObject(region);
  }
  if (clip)
    SetClipToRect(dc, clip);
  else
    SelectClipRgn(dc, nullptr);
  SelectObject(dc, oldPen);
}
