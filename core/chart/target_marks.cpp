// target_marks.cpp: the cross-hair marks of the target or of a list's objects, sized by their
// apparent size or symbol, with their labels.
#include <cmath>
#include <cstdio>

#include "catalog/chart_star_scan.h"
#include "catalog/object_loader.h"
#include "catalog/object_names.h"
#include "chart/chart_overlays.h"
#include "chart/deep_sky_layers.h"
#include "chart/object_symbols.h"
#include "chart/scene/scene_transforms.h"
#include "chart/scene/solar_system_walk.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

// The entry of the class-limit block that a mark kind is held to; -1 the scene's limit.
int32_t LimitEntry(int32_t kind) {
  // Picks the entry of the caller's limits array for a mark kind. Example: kind 13 uses limits[8],
  // while kind 12 falls to -1 and the scene's limit.
  switch (kind) {
    case 3:
    case 13: return 8;
    case 4:
    case 14: return 9;
    case 5: return 0;
    case 6: return 1;
    case 16: return 2;
    case 7: return 3;
    case 8: return 4;
    case 9: return 5;
    case 10: return 6;
    case 11: return 7;
    default: return -1;
  }
}

// Objects of these sources are placed from their astrometric position without proper motion. All
// others use ra2000 and dec2000 with their proper motion.
bool MovesAgainstTheStars(uint8_t source) {
  return source == kSourceSolarSystem || source == kSourceComet || source == kSourceMinorPlanet ||
         source == kSourceUserComet || source == kSourceUserMinorPlanet;
}

// The mark of one object record, placed and sized as the chart shows it.
void MarkObject(HDC dc, const ChartScene* scene, const ChartPanel* panel, ChartObjectList* objects,
                const ObjectRecord* o, const double* limits, int32_t panelIndex, const ChartPreferences* preferences,
                double sizeFactor) {
  const bool moving = MovesAgainstTheStars(o->source);
  const double ra = moving ? o->astrometricRa : o->ra2000, dec = moving ? o->astrometricDec : o->dec2000;
  // The larger axis is used. A size of zero makes DrawTargetMark size the mark by magnitude
  // instead.
  double size = o->majorSize > o->minorSize ? o->majorSize : o->minorSize;
  const double scale = scene->pixelsPerRadian;
  if (o->source == kSourceSolarSystem && scale > 0.0) {
    BodyEphemeris body = {};
    body.type = o->id;
    body.equatorialDiameter = size;
    // Applies when the body's disc is too small to show. A planet drawn as a star gets size 0.
    // Otherwise the Sun, Moon or a planet spans 16 pixels, times 0.75 x sizeFactor above a factor
    // of 2. Example: sizeFactor 4 gives 48 pixels, so s = 24.
    if (!IsDiscLargeEnough(o->id, BodyDiscSize(&body, scale))) {
      const bool planet = o->id >= kBodyMercury && o->id <= kBodyPluto;
      if (planet && panel && panel->planetsAsStars)
        size = 0.0;
      else if (o->id == kBodySun || o->id == kBodyMoon || planet)
        size = 16.0 / scale * (sizeFactor > 2.0 ? 0.75 * sizeFactor : 1.0);
    }
  }
  char name[kObjectNameSize] = "";
  FormatObjectName(o, name, nullptr, nullptr, nullptr);
  DrawTargetMark(dc, scene, panel, objects, ra, dec, moving ? 0.0 : o->pmRa, moving ? 0.0 : o->pmDec, TargetMarkKind(o),
                 limits, size, o->magnitude, name, panelIndex, preferences, sizeFactor);
}

}  // namespace

// A source other than a user deep-sky object is its own mark kind. A user deep-sky object takes
// the kind of the first table bit set in its mask, e.g. 0x18 gives kind 4, with kSourceUserDeepSky
// when no bit matches.
int32_t TargetMarkKind(const ObjectRecord* object) {
  if (object->source != kSourceUserDeepSky) return object->source;
  static const struct {
    uint32_t bit;
    int32_t kind;
  } kKinds[] = {{0x4, 3},   {0x8, 4},     {0x10, 5},    {0x100, 6},    {0x200, 7},   {0x400, 8},
                {0x800, 9}, {0x1000, 10}, {0x2000, 11}, {0x10000, 16}, {0x20000, 17}};
  for (const auto& k : kKinds)
    if (object->typeMask & k.bit) return k.kind;
  return kSourceUserDeepSky;
}

int32_t DrawTargetMark(HDC dc, const ChartScene* scene, const ChartPanel* panel, ChartObjectList* objects, double ra,
                       double dec, double pmRa, double pmDec, int32_t kind, const double* limits, double size,
                       double magnitude, const char* name, int32_t panelIndex, const ChartPreferences* preferences,
                       double sizeFactor) {
  (void)panelIndex;
  // Returns 1 without drawing, the same value as a drawn mark.
  if (!dc || !scene || !preferences) return 1;
  const int32_t entry = LimitEntry(kind);
  const double limit = entry >= 0 && limits ? limits[entry] : scene->limit;
  int32_t x, y;
  // An unprojectable position returns 1 with neither mark nor label.
  if (!ProjectCatalogPosition(scene, ra, dec, pmRa, pmDec, &x, &y)) return 1;
  int32_t s = 0;
  if (size == 0.0 || kind == kSourceQuasar) {
    s = MagnitudeToSymbolSize(scene, magnitude);
  } else {
    // Angular size times pixels per radian gives the diameter, and half of it is s. Example: 0.001
    // rad at 100000 px/rad gives 100 pixels, so s = 50. Huge values are clamped before the int
    // conversion.
    const double d = std::round(size * scene->pixelsPerRadian);
    s = d > 2147483647.0 ? 1073741823 : (int32_t)d / 2;
  }
  const uint8_t mode = panel ? panel->deepSkyDrawing : (uint8_t)kDrawTrueSize;
  // Symbol mode, or symbols-when-small with s under 2, uses the fixed size for objects within the
  // limit. Example: sizeFactor 1 and fixedSymbolSize 100 give round(4.6875) = 5. A NaN magnitude
  // counts as within the limit.
  if ((mode == kDrawSymbols || (mode == kDrawSymbolsWhenSmall && s < 2)) && !(magnitude > limit))
    s = (int32_t)std::lround(sizeFactor * 4.6875 * (panel ? panel->fixedSymbolSize : 0.0f) * 0.01);
  if (s < 1) s = 1;
  // Each arm starts 3s out and runs 1.5s inward. Example: s = 4 gives reach 12 and arm 6, so the
  // left arm covers x-12..x-6, since LineTo leaves out its end point at x-5.
  const int32_t reach = 3 * s, arm = 3 * s / 2;
  const int32_t width = scene->clipRight - scene->clipLeft + 1, height = scene->clipBottom - scene->clipTop + 1;
  // The cross is drawn only when the arm is under a third of the clip width and height. A mark too
  // large for the chart still gets its label.
  if (arm != 0 && arm < width / 3 && arm < height / 3) {
    ScopedPen pen(CreateStylePen(preferences->lineStyle[kComponentTargets], preferences->lineWidth[kComponentTargets],
                                 preferences->lineColour[kComponentTargets]));
    SelectGuard selected(dc, pen.get());
    const int32_t arms[4][4] = {{x - reach, y, x + arm - reach + 1, y},
                                {x + reach, y, x + reach - arm - 1, y},
                                {x, y - reach, x, y + arm - reach + 1},
                                {x, y + reach, x, y + reach - arm - 1}};
    for (const auto& a : arms) {
      MoveToEx(dc, a[0], a[1], nullptr);
      LineTo(dc, a[2], a[3]);
    }
  }
  char text[kChartObjectNameSize];
  // A null name gives an empty label, and longer names are cut to kChartObjectNameSize.
  std::snprintf(text, sizeof text, "%s", name ? name : "");
  // The label offset of reach + 2 puts it just beyond the ends of the arms.
  AddChartObject(objects, kLabelKindTargets, text, x, y, reach + 2, 2);
  return 1;
}

int32_t DrawTargetMarks(HDC dc, const ChartScene* scene, const ChartPanel* panel, ChartObjectList* objects,
                        const ObjectRecord* target, const ObjectRecord* list, int32_t listCount, const double* limits,
                        int32_t panelIndex, const ChartPreferences* preferences, double sizeFactor) {
  // Target labels from the previous draw are cleared even when nothing is marked afterwards.
  ClearChartObjectList(objects, kLabelKindTargets);
  if (!scene) return 0;
  int32_t marked = 0;
  if (!list) {
    // Without a list only the target is marked. Constellations are never marked, here or in a
    // list.
    if (!target || target->source == kSourceConstellation) return 0;
    MarkObject(dc, scene, panel, objects, target, limits, panelIndex, preferences, sizeFactor);
    return 1;
  }
  for (int32_t i = 0; i < listCount; ++i) {
    if (list[i].source == kSourceConstellation) continue;
    ObjectRecord o = list[i];
    // Each entry is copied and reloaded for the scene's site and time, leaving the list unchanged.
    // Entries that fail to load are skipped and not counted.
    if (LoadObjectById(&o, 0.0, &scene->site, &scene->baseTime) <= 0) continue;
    MarkObject(dc, scene, panel, objects, &o, limits, panelIndex, preferences, sizeFactor);
    ++marked;
  }
  return marked;
}
