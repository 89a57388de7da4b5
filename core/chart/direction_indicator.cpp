// direction_indicator.cpp: the N/E (Z/L) arrows in a panel's corner and the compass point the
// naked-eye view faces.
#include <cmath>
#include <cstdio>

#include "astro/coordinates.h"
#include "chart/chart_overlays.h"
#include "chart/draw_primitives.h"
#include "chart/object_symbols.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void Letter(HDC dc, int32_t x, int32_t y, const char* text) { TextOutA(dc, x, y, text, 1); }

}  // namespace

// Draws two labelled arrows near the bottom-left corner of rect. It returns 1 in every case,
// including when it rejects its arguments. Horizon panels use the letters Z and L; all others use
// N and E.
int32_t DrawDirectionIndicator(HDC dc, const ChartType* type, int32_t panelIndex, LabelSpace* space, const RECT* rect,
                               double northAngle, double sizeFactor, const ChartPreferences* preferences) {
  if (!dc || !type || !rect || !preferences || panelIndex < 0 || panelIndex >= kChartPanelSlots) return 1;
  const ChartPanel* panel = &type->panels[panelIndex];
  const COLORREF colour = preferences->lineColour[kComponentDirectionIndicator];
  ScopedPen pen(CreateStylePen(preferences->lineStyle[kComponentDirectionIndicator],
                               preferences->lineWidth[kComponentDirectionIndicator], colour));
  SelectGuard selected(dc, pen.get());
  const COLORREF oldText = SetTextColor(dc, colour);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  // The arrow length r is 1.5 line heights, so a tmHeight of 16 gives r = 24.
  const int32_t h = tm.tmHeight, c = tm.tmAveCharWidth, r = 3 * h / 2;
  // With one panel, the frame decides which letters are used; with several panels, bit 0 of
  // directionFlags decides.
  const bool horizon = type->panelCount <= 1 ? panel->frame == kFrameHorizon : (panel->directionFlags & 1) != 0;
  const char* first = horizon ? "Z" : "N";
  const char* second = horizon ? "L" : "E";
  // When eastWest is set, the east arrow points left, so the corner point moves right by 3c + r to
  // leave room for that arrow and its letter.
  int32_t x = panel->eastWest ? rect->left + 3 * c + r : rect->left + r / 2;
  int32_t y = panel->northSouth ? rect->bottom - r / 2 : rect->bottom - 3 * h / 2 - r;
  // The corner is reserved so that labels placed through space keep clear of it.
  if (space) ReserveLabelRect(space, rect->left, rect->left + r + 2 * c, rect->bottom - h - r, rect->bottom);

  // Here the arrows turn with northAngle, measured clockwise from up: x uses sin, and y subtracts
  // cos because screen y grows downward. With northAngle 0 and eastWest equal to northSouth, the
  // turn is -90 degrees and E points left.
  if (panel->kind == kPanelFinder || panel->kind == kPanelEyepiece) {
    const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    // For example, h = 16 and r = 24 give k = 12 + 40 = 52.
    const int32_t k = r / 2 + 5 * h / 2;
    x = rect->left + k;
    y = rect->bottom - k;
    const double length = 1.3 * r;
    const double turn = panel->eastWest == panel->northSouth ? -kPi / 2 : kPi / 2;
    const double angles[2] = {northAngle, northAngle + turn};
    const char* letters[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      const double t = angles[i];
      DrawArrow(dc, x, y, x + (int32_t)std::lround(length * std::sin(t)),
                y - (int32_t)std::lround(length * std::cos(t)), 7, sizeFactor, 0, 0);
      const double d = length + h;
      // Each letter sits one line height beyond its arrow tip, drawn with TA_CENTER and raised by
      // half a line.
      Letter(dc, x + (int32_t)std::lround(d * std::sin(t) - c * std::sin(t)),
             y - (int32_t)std::lround(d * std::cos(t)) - h / 2, letters[i]);
    }
    // The pen is restored by SelectGuard when the function returns.
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldText);
    return 1;
  }

  // Axis-aligned arrows with two-stroke heads.
  const int32_t hx = r / 6, hy = r / 3;
  // up = -1 sends the first arrow toward smaller y, that is up the screen, and left = -1 sends the
  // second arrow leftward.
  const int32_t up = panel->northSouth ? -1 : 1, left = panel->eastWest ? -1 : 1;
  const int32_t ty = y + up * r, tx = x + left * r;
  MoveToEx(dc, x, y, nullptr);
  LineTo(dc, x, ty);
  // Each head is two strokes meeting at the tip: hx is the half-width and hy the length. The extra
  // pixel on the final LineTo makes up for LineTo leaving out its endpoint.
  MoveToEx(dc, x - hx, ty - up * hy, nullptr);
  LineTo(dc, x, ty);
  LineTo(dc, x + hx + 1, ty - up * hy + up);
  MoveToEx(dc, x, y, nullptr);
  LineTo(dc, tx, y);
  MoveToEx(dc, tx - left * hy, y - hx, nullptr);
  LineTo(dc, tx, y);
  LineTo(dc, tx - left * hy + left, y + hx + 1);
  Letter(dc, x - c / 2, panel->northSouth ? y - r - h : y + 10 * r / 9, first);
  Letter(dc, panel->eastWest ? x - r - 3 * c / 2 : x + r + c / 2, y - h / 2, second);
  SetTextColor(dc, oldText);
  return 1;
}

void GetChartCentreCompassPoint(const ObserverSite* site, const AstroTime* time, const ChartType* type, char* out) {
  if (!out) return;
  out[0] = '\0';
  if (!site || !time || !type || type->panels[0].kind != kPanelNakedEye) return;
  double azimuth = 0.0;
  if (type->centreMode == kCentreOnHorizon) {
    azimuth = type->centreA;
  } else {
    double altitude = 0.0;
    EquatorialToHorizontal(site, time->last - type->centreA, type->centreB, &azimuth, &altitude, 1);
  }
  static const char* const kPoints[8] = {"S", "SE", "E", "NE", "N", "NW", "W", "SW"};
  int32_t k = (int32_t)std::lround((2 * kPi - azimuth) * 4 / kPi) % 8;
  if (k < 0) k += 8;
  std::snprintf(out, 3, "%s", kPoints[k]);
}
