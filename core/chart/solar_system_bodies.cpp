// solar_system_bodies.cpp: the paint pass of the solar-system layer: discs, zoomed-out planets
// as sprites or pictures, comets with their tails, minor planets, moons and moon shadows, and the
// label space they take.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/bitmaps.h"
#include "chart/chart_style.h"
#include "chart/draw_primitives.h"
#include "chart/object_symbols.h"
#include "chart/planet_discs.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/solar_system_walk.h"
#include "chart/solar_system_layer.h"
#include "ui/gdi_objects.h"

namespace {

constexpr COLORREF kPictureKey = RGB(0, 255, 0);

// Reserves a square of side 2 * half centred on the point in the label space; with no label space
// nothing is reserved.
void ReserveSquare(LabelSpace* space, int32_t x, int32_t y, int32_t half) {
  if (space) ReserveLabelRect(space, x - half, x + half, y - half, y + half);
}

// The sprite colour row of a zoomed-out planet.
uint8_t PlanetSpriteRow(int32_t body) {
  // Uranus and Neptune share row 2, and any body not listed falls to row 6.
  switch (body) {
    case kBodyMars: return 11;
    case kBodyJupiter: return 8;
    case kBodySaturn: return 7;
    case kBodyUranus:
    case kBodyNeptune: return 2;
    default: return 6;  // Mercury, Venus, Pluto
  }
}

// Both the symbol and inner size are `size`, and the ring argument is 0. In the vector style the
// ring radius therefore equals the inner radius and no ring is drawn. `level` is cut to a byte;
// the shaded-disc style uses it as the cell index. Nothing is drawn without a sprite cache.
void DrawSprite(const SolarSystemPaintArgs* a, int32_t x, int32_t y, int32_t size, int32_t level, uint8_t row,
                COLORREF colour, HPEN pen) {
  if (!a->sprites) return;
  StarDrawRequest request = {};
  request.dc = a->dc;
  request.x = x;
  request.y = y;
  request.level = (uint8_t)level;
  request.symbolSize = size;
  request.innerSize = size;
  request.row = row;
  request.colour = colour;
  request.pen = pen;
  DrawStarSprite(a->sprites, a->background, a->preferences, 0, &request);
}

// The body's picture centred on the point with its green pixels transparent; half the drawn
// width, or -1 when the picture cannot be loaded.
int32_t DrawBodyPicture(const SolarSystemPaintArgs* a, int32_t body, int32_t x, int32_t y) {
  // kBodyPictureFormat gives a short path: body 5 becomes "./bin/p05s.bmp", well within the 32
  // bytes.
  char path[32];
  std::snprintf(path, sizeof path, kBodyPictureFormat, body);
  DibInfo info = {};
  HBITMAP picture = LoadBmpFile(a->dc, path, &info);
  // FreeDIB is still called on failure so that `info` is released. The -1 tells DrawMajorBody to
  // fall back to the disc size.
  if (!picture) {
    FreeDIB(&picture, &info);
    return -1;
  }
  HBITMAP drawn = picture;
  int32_t width = GetBitmapWidth(picture), height = GetBitmapHeight(picture);
  // The picture is stretched only when the size factor exceeds 2, to a square of side width *
  // factor * 0.75; a 32-pixel picture at factor 3 becomes 72 x 72. If the resize fails, the loaded
  // picture is drawn at its own size.
  if (a->sizeFactor > 2.0) {
    const int32_t side = (int32_t)std::lround(width * a->sizeFactor * 0.75);
    HBITMAP stretched = side > 0 ? ResizeBitmap(picture, side, side) : nullptr;
    if (stretched) drawn = stretched, width = height = side;
  }
  DrawTransparentBitmap(a->dc, x - width / 2, y - height / 2, width, height, drawn, 0, 0, kPictureKey, nullptr);
  // Only the stretched copy is deleted here; the loaded picture goes through FreeDIB.
  if (drawn != picture) DeleteObject(drawn);
  FreeDIB(&picture, &info);
  return width / 2;
}

// A Sun, Moon, planet or the Earth's shadow; returns the radius it takes.
int32_t DrawMajorBody(const SolarSystemPaintArgs* a, SatelliteSystem* body, int32_t x, int32_t y, int32_t size,
                      int32_t level) {
  ChartScene* scene = a->scene;
  const ChartPreferences* p = a->preferences;
  const int32_t disc = BodyDiscSize(body, scene->pixelsPerRadian);
  // The cases are tried in order: a shaded disc when it is large enough, then a sprite for planets
  // shown as stars, then a picture for the body numbers Sun..Moon, and last the bare disc size.
  if (IsDiscLargeEnough(body->type, disc)) {
    // The disc drawing turns the bright limb in place; the moons need the record as computed.
    BodyEphemeris copy = *body;
    // keepY is passed inverted as a 0/1 flag.
    DrawPlanetDisc(a->dc, a->background, a->textures, &scene->time, &copy, &a->chart, x, y, scene->pixelsPerRadian,
                   scene->keepX, scene->keepY ? 0 : 1, a->rotation, a->bodyColours,
                   p->lineKindWidth[kLineKindPlanetGrid] & 0x7F, p->lineKindColour[kLineKindPlanetGrid]);
    return disc / 2;
  }
  const bool sunOrMoon = body->type == kBodySun || body->type == kBodyMoon;
  // The Sun and the Moon are never drawn as sprites.
  if (a->panel && a->panel->planetsAsStars && !sunOrMoon) {
    const COLORREF colour = GetStarColour(p);
    ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
    DrawSprite(a, x, y, size, level, PlanetSpriteRow(body->type), colour, pen.get());
    // A sprite's radius is taken as its whole size, not half of it.
    return size;
  }
  if (body->type >= kBodySun && body->type <= kBodyMoon) {
    const int32_t half = DrawBodyPicture(a, body->type, x, y);
    if (half >= 0) return half;
  }
  return disc;
}

}  // namespace

// Walks the found-body list through NextTracedBody, drawing each comet, minor planet or major
// body, and after each major body its moons or their shadows. Returns 1 even when an argument is
// missing or the buffer cannot be allocated.
int32_t PaintSolarSystemBodies(const SolarSystemPaintArgs* a) {
  if (!a || !a->dc || !a->scene || !a->preferences) return 1;
  ChartScene* scene = a->scene;
  const ChartPreferences* p = a->preferences;
  const COLORREF minorColour = p->lineColour[kComponentMinorPlanets];
  ScopedPen minorPen(CreatePen(PS_SOLID, 1, minorColour));
  // Without a list the body count is 0, so the walk ends at once.
  scene->bodyCount = a->list ? a->count : 0;
  scene->bodyCursor = 0;
  scene->traceStep = 0;
  TraceState state;
  const TraceRequest* trace = a->trace;
  // Trace instants are passed only when there are some; otherwise the state still carries the
  // trace's source and id.
  if (trace && trace->instants && trace->count > 0)
    InitTraceState(&state, scene, a->target, trace->instants, trace->count, trace->relative, trace->source, trace->id);
  else
    InitTraceState(&state, scene, a->target, nullptr, 0, 0, trace ? trace->source : 0, trace ? trace->id : 0);
  // A single zero-filled SatelliteSystem record is reused for every body of the walk.
  auto* body = static_cast<SatelliteSystem*>(std::calloc(1, sizeof(SatelliteSystem)));
  if (!body) return 1;
  const double scale = scene->pixelsPerRadian;
  double ra, dec;
  int32_t x, y, size, level;
  for (;;) {
    const int32_t source = NextTracedBody(&state, scene, a->list, &ra, &dec, &x, &y, &size, &level, body, nullptr,
                                          a->rotation, a->nakedEye);
    if (source <= 0) break;
    if (source == kSourceComet || source == kSourceUserComet) {
      DrawComet(a->dc, body, x, y, scale, scene->keepX, scene->keepY ? 0 : 1, a->rotation, a->background,
                p->lineColour[kComponentComets], p->lineStyle[kComponentComets], p->lineWidth[kComponentComets],
                p->filled[kComponentComets], p->fillColour[kComponentComets]);
      const int32_t h = ComaHalfSize(body, scale);
      // A coma is reserved only when its half size is at least 3 pixels and under half the panel
      // width. A tiny coma or one covering the panel therefore does not block labels.
      if (h >= 3 && h < scene->width / 2) ReserveSquare(a->space, x, y, h);
      continue;
    }
    if (source == kSourceMinorPlanet || source == kSourceUserMinorPlanet) {
      int32_t offset = 0;
      if (a->panel && a->panel->deepSkyDrawing == kDrawSymbols)
        DrawObjectSymbol(a->dc, x, y, &offset, a->panel->fixedSymbolSize, a->sizeFactor, minorColour, 8);
      else
        DrawSprite(a, x, y, size, level, 0, minorColour, minorPen.get());
      // Only markers of 3 pixels or more take label space.
      if (size >= 3) ReserveSquare(a->space, x, y, size);
      continue;
    }
    const int32_t radius = DrawMajorBody(a, body, x, y, size, level);
    // A body takes label space only when its radius is over 1 and below a third of the field in
    // pixels, and never for the Earth's shadow or later body types. With a field of 0.1 rad at
    // 3000 pixels per radian, the radius must be under 100 pixels.
    if (radius > 1 && scene->field * scale / 3.0 > radius && body->type < kBodyEarthShadow)
      ReserveSquare(a->space, x, y, radius);
    // The moon cursor is reset for each body so that its moons are walked from the first.
    ResetMoonCursor(scene);
    int32_t mx, my, moonRadius, penumbra, code;
    double ratio;
    while ((code = NextPlanetMoon(scene, body, &mx, &my, &moonRadius, &penumbra, &ratio, nullptr)) != 0) {
      if (code == kMoonTooClose) continue;
      // kMoonShown draws the moon itself; any other nonzero code draws its shadow.
      DrawMoonOrShadow(a->dc, body, mx, my, moonRadius, penumbra, ratio, x, y, scale,
                       code == kMoonShown ? kDrawMoon : kDrawMoonShadow);
      ReserveSquare(a->space, mx, my, moonRadius);
    }
  }
  std::free(body);
  return 1;
}
