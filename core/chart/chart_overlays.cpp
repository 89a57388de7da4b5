// chart_overlays.cpp: field-of-view circles, the tick reticle and the inset frame.
#include "chart/chart_overlays.h"

#include <cmath>

#include "chart/draw_primitives.h"
#include "store/instruments.h"
#include "chart/scene/scene_transforms.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

// One arcminute in radians, pi / 10800.
constexpr double kArcminute = 0.0002908882086657216;

int32_t RoundPixels(double v) {
  const double r = std::round(v);
  // Clamps to the int32_t range before the cast, because converting an out-of-range double is
  // undefined.
  return r > 2147483647.0 ? 2147483647 : r < -2147483647.0 ? -2147483647 : (int32_t)r;
}

// The overlay's centre on the chart: 0 when its place does not project.
int CentrePixel(const ChartScene* scene, const OverlayCentre* centre, int32_t* x, int32_t* y) {
  // Without a centre the overlay sits in the middle of the clip rectangle; clipLeft 0 and
  // clipRight 799 give x = 400.
  if (!centre) {
    *x = scene->clipLeft + (scene->clipRight - scene->clipLeft + 1) / 2;
    *y = scene->clipTop + (scene->clipBottom - scene->clipTop + 1) / 2;
    return 1;
  }
  // A centre that does not project returns 0, and the caller then draws nothing.
  return ProjectCatalogPosition(scene, centre->ra, centre->dec, 0.0, 0.0, x, y);
}

HPEN CreateLineKindPen(const ChartPreferences* p, int32_t kind, int32_t ring) {
  COLORREF colour = p->lineKindColour[kind];
  // Bit 7 of the line-kind width reddens only ring circles. The width is masked to 0x7F so that
  // the flag bit is never read as part of the width.
  if (ring && (p->lineKindWidth[kind] & kRedReflexRings)) colour = RGB(255, 0, 0);
  return CreateStylePen(p->lineKindStyle[kind], p->lineKindWidth[kind] & 0x7F, colour);
}

}  // namespace

int32_t DrawFieldCircle(HDC dc, const ChartScene* scene, const ChartPreferences* preferences, double diameter,
                        const OverlayCentre* centre, int32_t ring) {
  // A zero diameter counts as success and is checked before the null arguments. Otherwise the
  // radius in pixels is returned, and a radius of 0 is not counted by DrawPanelOverlays.
  if (diameter == 0.0) return 1;
  if (!dc || !scene || !preferences) return 0;
  int32_t x, y;
  if (!CentrePixel(scene, centre, &x, &y)) return 0;
  // Diameter in radians times pixels per radian, halved: 0.01 rad at 10000 px/rad gives a radius
  // of 50.
  const int32_t r = RoundPixels(diameter * scene->pixelsPerRadian * 0.5);
  ScopedPen pen(CreateLineKindPen(preferences, kLineKindFieldCircles, ring));
  SelectGuard selectedPen(dc, pen.get());
  SelectGuard selectedBrush(dc, GetStockObject(NULL_BRUSH));
  DrawClippedEllipse(dc, x, y, r, r);
  return r;
}

int32_t DrawTickReticle(HDC dc, const ChartScene* scene, const ChartPreferences* preferences,
                        const OverlayCentre* centre) {
  if (!dc || !scene || !preferences) return 0;
  int32_t x, y;
  if (!CentrePixel(scene, centre, &x, &y)) return 0;
  // Four rings of four ticks, in arcminutes. Each tick starts at its offset from the centre and
  // runs inward for its length; ring 0 runs from 120' to 96'.
  static const double kLengths[4] = {24, 14, 7, 7}, kOffsets[4] = {120, 82, 54, 37};
  ScopedPen pen(CreateLineKindPen(preferences, kLineKindFieldCircles, 1));
  SelectGuard selected(dc, pen.get());
  int32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    length = RoundPixels(kLengths[i] * kArcminute * scene->pixelsPerRadian);
    const int32_t g = RoundPixels(kOffsets[i] * kArcminute * scene->pixelsPerRadian);
    const int32_t ticks[4][4] = {{x - g, y, x - g + length, y},
                                 {x + g, y, x + g - length, y},
                                 {x, y - g, x, y - g + length},
                                 {x, y + g, x, y + g - length}};
    for (const auto& t : ticks) {
      MoveToEx(dc, t[0], t[1], nullptr);
      LineTo(dc, t[2], t[3]);
    }
  }
  // The return value is the tick length of the last (innermost) ring.
  return length;
}

int32_t DrawInsetFrame(HDC dc, const ChartScene* scene, const InsetView* inset, const OverlayCentre* centre,
                       const ChartPreferences* preferences) {
  // Returns 1 even when nothing is drawn, so DrawPanelOverlays counts the frame whenever an inset
  // is given.
  if (!dc || !scene || !inset || !preferences) return 1;
  int32_t x, y;
  if (!CentrePixel(scene, centre, &x, &y)) return 1;
  const int32_t h = RoundPixels(inset->height * scene->pixelsPerRadian * 0.5);
  // The inset height is the full field, so h is a half-height. For example h = 30 with aspect 1.5
  // gives w = 45.
  const int32_t w = RoundPixels(h * inset->aspect);
  ScopedPen pen(CreateLineKindPen(preferences, kLineKindInset, 0));
  SelectGuard selectedPen(dc, pen.get());
  SelectGuard selectedBrush(dc, GetStockObject(NULL_BRUSH));
  // The +1 makes the frame symmetric, because Rectangle excludes its right and bottom edges.
  Rectangle(dc, x - w, y - h, x + w + 1, y + h + 1);
  return 1;
}

int32_t DrawPanelOverlays(HDC dc, const ChartScene* scene, ChartType* type, int32_t panelIndex,
                          const InstrumentRecord* instrument, const InsetView* inset, const ExtraCircle* extras,
                          int32_t extraCount, const ChartPreferences* preferences) {
  if (!dc || !scene || !type || !preferences || panelIndex < 0 || panelIndex >= kChartPanelSlots) return 0;
  const uint16_t view = type->panels[panelIndex].viewSwitches;
  int32_t drawn = 0;
  if ((view & kViewEyepieceCircle) && instrument) {
    // This writes the instrument's true field into panel 2's instrumentField, whichever panel is
    // being drawn.
    type->panels[2].instrumentField = instrument->main.trueField;
    drawn += DrawFieldCircle(dc, scene, preferences, instrument->main.trueField, nullptr, 0) > 0;
  }
  if ((view & kViewFinderCircle) && type->panels[1].instrumentField != 0.0)
    drawn += DrawFieldCircle(dc, scene, preferences, type->panels[1].instrumentField, nullptr, 0) > 0;
  if (inset) drawn += DrawInsetFrame(dc, scene, inset, nullptr, preferences);
  for (int32_t i = 0; extras && i < extraCount; ++i) {
    const OverlayCentre centre = {extras[i].ra, extras[i].dec};
    // Each extra circle is centred on its own position; one that does not project returns 0 and is
    // not counted.
    drawn += DrawFieldCircle(dc, scene, preferences, extras[i].diameter, &centre, 0) > 0;
  }
  if (instrument && (instrument->reflexSight & 1) && (view & kViewReflexSight)) {
    // The upper nibble of reflexSight picks the style: 0 gives the bullseye rings (red when the
    // width flag says so), and any other value gives the tick reticle, which is counted whether or
    // not it projects.
    if ((instrument->reflexSight >> 4) == 0) {
      // The bullseye: the store keeps each ring's diameter.
      for (float ring : instrument->ringRadius)
        if (ring > 0.0f) drawn += DrawFieldCircle(dc, scene, preferences, ring, nullptr, 1) > 0;
    } else {
      DrawTickReticle(dc, scene, preferences, nullptr);
      ++drawn;
    }
  }
  return drawn;
}
