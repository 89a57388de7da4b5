// moon_shadows.cpp: a planet's moons and the shadows they cast on it; on Jupiter the shadow's
// umbra and penumbra are worked into the planet's pixels read back from the target.
#include <cmath>
#include <vector>

#include "astro/body_types.h"
#include "chart/draw_primitives.h"
#include "chart/planet_discs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Clamped(double v) { return v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v; }

// A disc of radius r about (x, y) with the given stock pen and brush.
void StockDisc(HDC dc, int32_t x, int32_t y, int32_t r, int pen, int brush) {
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(pen)), oldBrush = SelectObject(dc, GetStockObject(brush));
  DrawClippedEllipse(dc, x, y, r, r);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

// A target whose pixels cannot be read back: a metafile or a printer.
bool CannotReadPixels(HDC dc) {
  const DWORD kind = GetObjectType(dc);
  if (kind == OBJ_ENHMETADC || kind == OBJ_METADC) return true;
  const int technology = GetDeviceCaps(dc, TECHNOLOGY);
  return technology != DT_RASDISPLAY;
}

// The shadow on Jupiter: a square of side 2 x penumbra about (x, y) copied out of the target,
// its pixels on the planet blackened in the umbra and dimmed in the penumbra, and copied back.
void DrawJupiterShadow(HDC dc, const BodyEphemeris* planet, int32_t x, int32_t y, int32_t umbra, int32_t penumbra,
                       double ratio, int32_t planetX, int32_t planetY, double scale) {
  const int32_t side = 2 * penumbra;
  if (side <= 0 || side > 8192 || !(scale > 0) || !(planet->polarDiameter > 0)) return;
  BITMAPINFOHEADER bi = {sizeof bi, side, -side, 1, 32, BI_RGB};
  uint32_t* pixels = nullptr;
  HBITMAP square =
      CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, (void**)&pixels, nullptr, 0);
  HDC squareDc = square ? CreateCompatibleDC(dc) : nullptr;
  if (!square || !squareDc || !pixels) {
    if (squareDc) DeleteDC(squareDc);
    if (square) DeleteObject(square);
    return;
  }
  HGDIOBJ old = SelectObject(squareDc, square);
  const int32_t left = x - penumbra, top = y - penumbra;
  BitBlt(squareDc, 0, 0, side, side, dc, left, top, SRCCOPY);
  GdiFlush();
  const double limb = planet->brightLimbAngle + kPi / 2, cosPhase = std::cos(planet->phaseAngle);
  const double cosLimb = std::cos(limb), sinLimb = std::sin(limb), radius = planet->equatorialDiameter / 2;
  const double oblateness = planet->equatorialDiameter / planet->polarDiameter;
  // The dimming depends on the whole-pixel distance alone.
  std::vector<double> dimming((size_t)penumbra + 1, 0.0);
  for (int32_t G = umbra + 1; G <= penumbra; ++G)
    dimming[G] = 0.85 * (1.0 - ComputePenumbraFraction(umbra, penumbra, ratio, G));
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const int32_t dx = i - penumbra, dy = j - penumbra;
      const int32_t G = (int32_t)std::sqrt((double)(dx * dx + dy * dy));
      if (G > penumbra) continue;  // beyond the penumbra nothing changes
      double xr = left + i - planetX;
      const double yr = planetY - (top + j);
      // A = atan2(yr, xr) - limb, through its cosine and sine; the terminator half (A strictly
      // between pi/2 and 3pi/2, cos A < 0) is narrowed by the phase.
      const double rho = std::sqrt(xr * xr + yr * yr);
      if (rho > 0) {
        const double cosA = (xr * cosLimb + yr * sinLimb) / rho, sinA = (yr * cosLimb - xr * sinLimb) / rho;
        if (cosA < 0) xr *= cosPhase;
        const double r = std::sqrt(xr * xr + yr * yr) / scale;
        const double X = r * cosA, Y = r * sinA * oblateness;
        if (X * X + Y * Y > radius * radius) continue;
      }
      uint32_t& p = pixels[(size_t)j * side + i];
      if (G <= umbra) {
        p = 0;
      } else {
        const double f = dimming[G];
        const uint32_t b = (uint32_t)std::lround((p & 0xFF) * f), g = (uint32_t)std::lround(((p >> 8) & 0xFF) * f),
                       red = (uint32_t)std::lround(((p >> 16) & 0xFF) * f);
        p = b | g << 8 | red << 16;
      }
    }
  BitBlt(dc, left, top, side, side, squareDc, 0, 0, SRCCOPY);
  SelectObject(squareDc, old);
  DeleteDC(squareDc);
  DeleteObject(square);
}

}  // namespace

double ComputePenumbraFraction(double umbra, double penumbra, double ratio, double distance) {
  const double u = umbra, P = penumbra, D = distance;
  // Near the umbra's and the penumbra's edges rounding takes the cosines just outside [-1, 1].
  const double g = std::acos(Clamped((P * u + D * D) / (D * (P + u))));
  const double k = std::acos(Clamped((P * P + u * u - 2 * D * D) / (P * P - u * u)));
  return (g + ratio * ratio * (kPi - g - k) - ratio * std::sin(k)) / kPi;
}

void DrawMoonOrShadow(HDC dc, const BodyEphemeris* planet, int32_t x, int32_t y, int32_t radius, int32_t penumbraRadius,
                      double shadowRatio, int32_t planetX, int32_t planetY, double scale, int32_t code) {
  if (!dc || !planet) return;
  if (code == kDrawMoon) {
    StockDisc(dc, x, y, radius < 2 ? 2 : radius, BLACK_PEN, WHITE_BRUSH);
    return;
  }
  if (code != kDrawMoonShadow || planet->type == kBodyMars) return;
  if (planet->type != kBodyJupiter || CannotReadPixels(dc)) {
    StockDisc(dc, x, y, radius, BLACK_PEN, BLACK_BRUSH);
    return;
  }
  DrawJupiterShadow(dc, planet, x, y, radius, penumbraRadius, shadowRatio, planetX, planetY, scale);
}

double MoonMagnitudeAtDistance(int32_t planet, double magnitude, double distance) {
  // a - 1 AU: the planet's closest distance at opposition, Mars to Neptune.
  static const double kClosest[5] = {0.524, 4.203, 8.539, 18.18, 29.06};
  if (planet < kBodyMars || planet > kBodyNeptune || !(distance > 0)) return magnitude;
  return magnitude + 5 * std::log10(distance / kClosest[planet - kBodyMars]);
}
