// deep_sky_painters.cpp: the painters of the deep-sky catalogue layers: each runs its class's
// enumerator and draws every object as the class symbol or at its true size, then records the
// label and the hit.
#include <cstdlib>

#include "catalog/chart_star_scan.h"
#include "catalog/object_record.h"
#include "chart/deep_sky_layers.h"
#include "chart/draw_primitives.h"
#include "chart/object_symbols.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

// Vertices of each rotated ellipse, used for galaxy outlines and globules.
constexpr int32_t kEllipsePoints = 500;

typedef int32_t (*NextFn)(DeepSkyScan*, ChartScene*, const PanelDisplayOptions*, DeepSkySymbol*);

// Binds a class to its globule flag (which picks style component and shape), the hit source
// recorded for clicks, and the enumerator that reads its records.
struct ClassPainter {
  int32_t objectClass;
  int32_t globules;
  int32_t hitSource;
  NextFn next;
};

// Draws one object; returns the label offset.
int32_t DrawOne(const DeepSkyLayerArgs* args, const ClassPainter& painter, const DeepSkyStyle* style,
                DeepSkySymbol* s) {
  HDC dc = args->dc;
  const ChartPanel* panel = args->panel;
  const int32_t c = painter.objectClass;
  // The radius that chooses symbol or true size: the larger one for most classes, a alone for
  // groups and planetary nebulae, a fixed 10 for quasars, so the automatic mode's r < 2 never
  // turns a quasar into its symbol.
  int32_t larger = s->a > s->b ? s->a : s->b;
  if (c == kClassGalaxyGroups || c == kClassPlanetaryNebulae) larger = s->a;
  if (c == kClassQuasars) larger = 10;
  if (c == kClassDarkNebulae && !painter.globules && s->a < 4) {
    s->a = 4;  // so that a small cloud is always a diamond in the automatic mode
    larger = s->a > s->b ? s->a : s->b;
  }
  // DrawObjectSymbol writes the offset, which becomes the label offset.
  if (UsesClassSymbol(panel, larger)) {
    int32_t offset = 0;
    DrawObjectSymbol(dc, s->x, s->y, &offset, panel->fixedSymbolSize, args->symbolScale, style->penColour,
                     DeepSkyShapeOf(c, painter.globules));
    return offset;
  }
  switch (c) {
    case kClassGalaxies:
      // Radii below 1 are raised to 1, so an unresolved galaxy reaches the outline's single-pixel
      // case; the minor radius is its label offset.
      if (s->a <= 0) s->a = 1;
      if (s->b <= 0) s->b = 1;
      DrawGalaxyOutline(dc, style, args->scene, s->x, s->y, s->a, s->b, s->positionAngle);
      return s->b;
    case kClassQuasars:
      // The pen and fill colour here are the ones PaintClass substituted for quasars; the sprite
      // size is the label offset.
      return DrawStarLikeObject(dc, args->sprites, args->background, args->preferences, args->scene, s->x, s->y,
                                s->magnitude, style->fillColour, style->pen);
    case kClassBrightNebulae:
      // A true-size bright nebula is a square of half-side at least 2, so at least 5 pixels wide.
      if (s->a < 2) s->a = 2;
      DrawSquare(dc, s->x, s->y, s->a);
      return s->a;
    case kClassDarkNebulae:
      // Globules are unrotated ellipses with both radii at least 2; clouds are diamonds, whose
      // radius is already at least 4.
      if (painter.globules) {
        if (s->a < 2) s->a = 2;
        if (s->b < 2) s->b = 2;
        FillRotatedEllipse(dc, s->x, s->y, s->a, s->b, 0.0, args->scene->keepY, kEllipsePoints);
        return s->b;
      }
      DrawDiamond(dc, s->x, s->y, s->a);
      return s->a;
    default:
      // Groups, planetary nebulae and clusters are circles of radius a, at least 1.
      if (s->a < 1) s->a = 1;
      DrawClippedEllipse(dc, s->x, s->y, s->a, s->a);
      return s->a;
  }
}

// Runs one class's scan to its end. When Begin failed (begun 0) the scan is still ended, closing
// anything it left open, and 0 is returned.
int32_t PaintClass(const DeepSkyLayerArgs* args, const ClassPainter& painter, int32_t begun, DeepSkyScan* scan) {
  if (!begun) {
    EndDeepSkyScan(scan);
    return 0;
  }
  HDC dc = args->dc;
  // Transparent mode keeps what lies under the gaps of dashed pens.
  SetBkColor(dc, args->background);
  SetBkMode(dc, TRANSPARENT);
  DeepSkyStyle style;
  // The globule flag 1 selects the component after the dark-nebula one.
  CreateDeepSkyStyle(args->preferences, DeepSkyComponentOf(painter.objectClass) + painter.globules, &style);
  ScopedPen quasarPen;
  if (painter.objectClass == kClassQuasars) {
    // Quasars draw as stars in the class's fill colour: a 1-pixel pen and a solid brush of it;
    // the class symbol keeps the pen colour.
    quasarPen.reset(CreatePen(PS_SOLID, 1, style.fillColour));
    // The class pen is replaced by the 1-pixel pen, released from its holder so that
    // DeleteDeepSkyStyle deletes it once at the end.
    DeleteObject(style.pen);
    style.pen = quasarPen.release();
    // An unfilled class still gets a solid brush; kept in the style, it is deleted with it.
    if (!style.brush) style.brush = CreateSolidBrush(style.fillColour);
  }
  // The old pen and brush are kept so they can be selected back before the style's objects are
  // deleted.
  const HGDIOBJ oldPen = SelectObject(dc, style.pen);
  const HGDIOBJ oldBrush = SelectObject(dc, style.brush ? (HGDIOBJ)style.brush : GetStockObject(HOLLOW_BRUSH));
  const ChartScene* scene = args->scene;
  // Clip width in pixels, counting both edges: clip 0..799 gives 800.
  const int32_t clipWidth = scene->clipRight - scene->clipLeft + 1;
  const PanelDisplayOptions* options = &args->scene->options;
  DeepSkySymbol symbol;
  for (;;) {
    // Only galaxies poll the progress callback, once before each record; a stop ends the scan
    // early, yet the painter still returns 1.
    if (painter.objectClass == kClassGalaxies && args->progress && args->progress(kProgressPoll, 0, nullptr)) break;
    // Both the end (0) and an error (-1) leave the loop.
    if (painter.next(scan, args->scene, options, &symbol) <= 0) break;
    // A galaxy with either radius at least twice the clip width (1600 pixels for 800) is neither
    // drawn, labelled nor recorded as a hit.
    if (painter.objectClass == kClassGalaxies && (symbol.a >= 2 * clipWidth || symbol.b >= 2 * clipWidth)) continue;
    // Clouds whose opacity class is below the panel's threshold are skipped; NextDarkNebula sets
    // kindByte from the record.
    if (painter.objectClass == kClassDarkNebulae && !painter.globules &&
        scan->kindByte < args->panel->darkNebulaOpacity)
      continue;
    const int32_t offset = DrawOne(args, painter, &style, &symbol);
    // Only a non-empty label enters the object list, at the offset DrawOne returned; the hit is
    // recorded either way when buckets are given.
    if (symbol.label[0]) AddChartObject(args->objects, args->kind, symbol.label, symbol.x, symbol.y, offset, 0);
    if (args->buckets)
      AddHitEntry(args->buckets, symbol.x, symbol.y, args->chartHeight, painter.hitSource, 0, 0, scan->id);
  }
  // The scan's files are closed, and the DC gets its old objects back before the style's pen and
  // brush are deleted.
  EndDeepSkyScan(scan);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteDeepSkyStyle(&style);
  return 1;
}

}  // namespace

// Any class not listed falls to the globular-cluster component.
int32_t DeepSkyComponentOf(int32_t objectClass) {
  switch (objectClass) {
    case kClassGalaxies: return kComponentGalaxies;
    case kClassGalaxyGroups: return kComponentGalaxyGroups;
    case kClassQuasars: return kComponentQuasars;
    case kClassPlanetaryNebulae: return kComponentPlanetaryNebulae;
    case kClassBrightNebulae: return kComponentSymbolicNebulae;
    case kClassDarkNebulae: return kComponentDarkNebulae;
    case kClassOpenClusters: return kComponentOpenClusters;
    default: return kComponentGlobularClusters;
  }
}

// Any class not listed gets the globular-cluster shape; the globule flag matters for dark nebulae
// alone.
int32_t DeepSkyShapeOf(int32_t objectClass, int32_t globules) {
  switch (objectClass) {
    case kClassGalaxies: return kSymbolGalaxy;
    case kClassGalaxyGroups: return kSymbolGalaxyGroup;
    case kClassQuasars: return kSymbolQuasar;
    case kClassPlanetaryNebulae: return kSymbolPlanetaryNebula;
    case kClassBrightNebulae: return kSymbolDiffuseNebula;
    case kClassDarkNebulae: return globules ? kSymbolDarkGlobule : kSymbolDarkNebula;
    case kClassOpenClusters: return kSymbolOpenCluster;
    default: return kSymbolGlobularCluster;
  }
}

// Reads entry j of each preferences array; a brush is made only for a filled class, null standing
// for the hollow stock brush. The style owns both handles until DeleteDeepSkyStyle.
void CreateDeepSkyStyle(const ChartPreferences* p, int32_t j, DeepSkyStyle* style) {
  style->penColour = p->lineColour[j];
  style->fillColour = p->fillColour[j];
  style->filled = p->filled[j];
  style->pen = CreateStylePen(p->lineStyle[j], p->lineWidth[j], p->lineColour[j]);
  style->brush = p->filled[j] ? CreateSolidBrush(p->fillColour[j]) : nullptr;
}

// The handles are nulled after deletion, so a second call deletes nothing.
void DeleteDeepSkyStyle(DeepSkyStyle* style) {
  if (style->pen) DeleteObject(style->pen);
  if (style->brush) DeleteObject(style->brush);
  style->pen = nullptr;
  style->brush = nullptr;
}

void SelectDeepSkyStyle(HDC dc, const DeepSkyStyle* style) {
  SelectObject(dc, style->pen);
  SelectObject(dc, style->brush ? (HGDIOBJ)style->brush : GetStockObject(HOLLOW_BRUSH));
}

// In the automatic mode a radius of 1 gives the symbol and 2 the true-size outline.
int32_t UsesClassSymbol(const ChartPanel* panel, int32_t r) {
  return panel->deepSkyDrawing == kDrawSymbols || (panel->deepSkyDrawing == kDrawSymbolsWhenSmall && r < 2);
}

void DrawDiamond(HDC dc, int32_t x, int32_t y, int32_t r) {
  // The first point is repeated to close the outline; Polyline never fills, so the diamond stays
  // hollow whatever brush is selected.
  const POINT points[5] = {{x, y - r}, {x - r, y}, {x, y + r}, {x + r, y}, {x, y - r}};
  Polyline(dc, points, 5);
}

// Rectangle leaves out its right and bottom edges, so + 1 makes the square symmetric: h 2 about x
// 10 covers 8..12.
void DrawSquare(HDC dc, int32_t x, int32_t y, int32_t h) { Rectangle(dc, x - h, y - h, x + h + 1, y + h + 1); }

void DrawGalaxyOutline(HDC dc, const DeepSkyStyle* style, const ChartScene* scene, int32_t x, int32_t y, int32_t a,
                       int32_t b, double angle) {
  if (a == 1 && b == 1) {
    SetPixel(dc, x, y, style->filled ? style->fillColour : style->penColour);
  } else if (style->filled) {
    FillRotatedEllipse(dc, x, y, a, b, angle, scene->keepY, kEllipsePoints);
  } else {
    DrawRotatedEllipse(dc, x, y, a, b, angle, scene->keepY, kEllipsePoints);
  }
}

int32_t DrawStarLikeObject(HDC dc, const StarSpriteCache* sprites, COLORREF background,
                           const ChartPreferences* preferences, const ChartScene* scene, int32_t x, int32_t y,
                           double magnitude, COLORREF colour, HPEN pen) {
  // The magnitude sets both the sprite's size and its level through the scene; without a sprite
  // cache nothing is drawn, but the size is still returned as the label offset.
  StarDrawRequest star = {};
  star.dc = dc;
  star.x = x;
  star.y = y;
  star.symbolSize = MagnitudeToSymbolSize(scene, magnitude);
  star.innerSize = star.symbolSize;
  star.level = (uint8_t)MagnitudeToLevel(scene, magnitude);
  star.colour = colour;
  star.pen = pen;
  const int32_t size = star.symbolSize;
  if (sprites) DrawStarSprite(sprites, background, preferences, 0, &star);
  return size;
}

// Each painter zeroes a fresh scan, begins it and hands Begin's result to PaintClass, which ends
// the scan on every path.
int32_t PaintGalaxies(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassGalaxies, 0, kSourceGalaxy, NextGalaxy}, BeginGalaxyScan(&scan, a->scene, a->limit),
                    &scan);
}

int32_t PaintGalaxyGroups(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassGalaxyGroups, 0, kSourceGalaxyGroup, NextGalaxyGroup},
                    BeginGalaxyGroupScan(&scan, a->limit), &scan);
}

int32_t PaintQuasars(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassQuasars, 0, kSourceQuasar, NextQuasar}, BeginQuasarScan(&scan, a->limit), &scan);
}

int32_t PaintPlanetaryNebulae(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassPlanetaryNebulae, 0, kSourcePlanetaryNebula, NextPlanetaryNebula},
                    BeginPlanetaryNebulaScan(&scan, a->limit), &scan);
}

int32_t PaintBrightNebulae(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassBrightNebulae, 0, kSourceBrightNebula, NextBrightNebula},
                    BeginBrightNebulaScan(&scan, a->limit), &scan);
}

int32_t PaintDarkNebulae(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassDarkNebulae, 0, kSourceDarkNebula, NextDarkNebula},
                    BeginDarkNebulaScan(&scan, a->limit, 0), &scan);
}

// Globules share the dark-nebula class and enumerator; the flag 1 selects their part of the file,
// their style component and their shape.
int32_t PaintDarkGlobules(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassDarkNebulae, 1, kSourceDarkNebula, NextDarkNebula},
                    BeginDarkNebulaScan(&scan, a->limit, 1), &scan);
}

int32_t PaintOpenClusters(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassOpenClusters, 0, kSourceOpenCluster, NextOpenCluster},
                    BeginOpenClusterScan(&scan, a->limit), &scan);
}

int32_t PaintGlobularClusters(const DeepSkyLayerArgs* a) {
  DeepSkyScan scan = {};
  return PaintClass(a, {kClassGlobularClusters, 0, kSourceGlobularCluster, NextGlobularCluster},
                    BeginGlobularClusterScan(&scan, a->limit), &scan);
}
