// comet_symbol.cpp: the comet on the chart, a coma circle (or a marked small circle) and a tail
// line along the tail's position angle.
#include <cmath>

#include "astro/planet_positions.h"
#include "chart/draw_primitives.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Truncated toward zero and kept well inside the coordinate range.
int32_t TruncPixels(double v) {
  if (!(v > -32767)) return -32767;
  if (!(v < 32767)) return 32767;
  return (int32_t)v;
}

}  // namespace

void DrawComet(HDC dc, const BodyEphemeris* comet, int32_t x, int32_t y, double scale, int32_t mirrorA, int32_t mirrorB,
               double fieldRotation, COLORREF crossColour, COLORREF penColour, int32_t penStyle, int32_t penWidth,
               uint8_t fill, COLORREF fillColour) {
  if (!comet) return;
  double angle = comet->brightLimbAngle + kPi;
  if ((mirrorA != 0) == (mirrorB != 0)) fieldRotation = -fieldRotation;
  ScopedPen pen(CreateStylePen(penStyle, penWidth, penColour));
  ScopedBrush brush(fill ? CreateSolidBrush(fillColour) : nullptr);
  if (!pen) return;
  SelectGuard penSel(dc, pen.get());
  SelectGuard brushSel(dc, brush ? (HGDIOBJ)brush.get() : GetStockObject(NULL_BRUSH));

  const int32_t r = TruncPixels(comet->equatorialDiameter * 0.5 * scale);
  if (r > 2) {
    DrawClippedEllipse(dc, x, y, r, r);
  } else {
    DrawClippedEllipse(dc, x, y, 5, 5);
    // A filled small coma gets its cross in the background colour, so it stays visible.
    ScopedPen crossPen(fill ? CreateStylePen(penStyle, penWidth, crossColour) : nullptr);
    SelectGuard crossSel(dc, crossPen.get());
    MoveToEx(dc, x - 3, y - 3, nullptr);
    LineTo(dc, x + 3, y + 3);
    MoveToEx(dc, x - 3, y + 3, nullptr);
    LineTo(dc, x + 3, y - 3);
  }
  const double tail = comet->polarDiameter;
  if (tail != 0) {
    if (!mirrorA) angle = -angle;
    if (!mirrorB) angle = kPi - angle;
    angle += fieldRotation;
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + TruncPixels(std::sin(angle) * tail * 0.5 * scale),
           y + TruncPixels(std::cos(angle) * tail * 0.5 * scale));
  }
}
