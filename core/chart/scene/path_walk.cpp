// path_walk.cpp: pixels, base-time frame conversions and point handling shared by the motion
// trails.
#include "chart/scene/path_walk.h"

#include <cmath>
#include <cstring>

#include "astro/coordinates.h"
#include "astro/physical_ephemeris.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"
#include "catalog/object_record.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/scene_time.h"

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kPi = 3.14159265358979323846;
// Jupiter's disc is flattened: north offsets are stretched by this before the disc test.
constexpr double kJupiterAxisFactor = 1.071374;

// Swaps the base time in as the current time for the sky's orientation, and back.
class BaseTimeView {
 public:
  // The current time is saved and replaced by the base time for the object's lifetime, and
  // restored by the destructor on every return. Frame conversions made inside therefore use the
  // base instant's orientation while the path keeps stepping the current time.
  explicit BaseTimeView(ChartScene* scene) : scene_(scene), saved_(scene->time) { scene->time = scene->baseTime; }
  ~BaseTimeView() { scene_->time = saved_; }

 private:
  ChartScene* scene_;
  AstroTime saved_;
};

}  // namespace

int ProjectChartPlace(const ChartScene* scene, double lon, double lat, int32_t* x, int32_t* y) {
  // The mirror is applied whatever the projection returned, so x, y are reflected even when the
  // place did not project.
  const int result = ProjectSkyToPixel(&scene->projection, lon, lat, x, y);
  MirrorChartPixel(scene, x, y);
  return result;
}

int CatalogToChartFrameAtBase(ChartScene* scene, double* ra, double* dec, double pmRa, double pmDec,
                              double* magnitude) {
  // The view must live until CatalogToChartFrame returns; the current time comes back when the
  // function exits.
  BaseTimeView view(scene);
  return CatalogToChartFrame(scene, ra, dec, pmRa, pmDec, magnitude);
}

int RecentreChart(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double rotation) {
  BaseTimeView view(scene);
  return SetupChartView(scene, ra, dec, pmRa, pmDec, scene->projectionParameter, scene->projectionParameter2, rotation);
}

void AdvancePath(ChartScene* scene, const MovingPath* path) { AdvanceSceneTime(scene, path->step); }

int IsInsideViewport(const ChartScene* scene, int32_t x, int32_t y) {
  // The bounds are inclusive on all four sides.
  return x >= scene->clipLeft && x <= scene->clipRight && y >= scene->clipTop && y <= scene->clipBottom;
}

int32_t HandlePathPoint(ChartScene* scene, MovingPath* path, int32_t x, int32_t y, int32_t* tickX, int32_t* tickY,
                        char* label, int32_t shortLabels) {
  // The first point of a segment only starts the pen. The time steps on, and the history and
  // distance are reset, so the next call measures from here.
  if (path->firstPoint) {
    path->firstPoint = 0;
    AdvancePath(scene, path);
    ClearRecentPoints(&path->recent);
    PushRecentPoint(&path->recent, x, y);
    path->lastX = x;
    path->lastY = y;
    path->travelled = 0;
    return kPathMove;
  }
  // The pixel distance since the last point is clamped to at least 1, so StepForPixels never
  // divides by zero.
  int32_t moved = (int32_t)std::round(std::hypot((double)(x - path->lastX), (double)(y - path->lastY)));
  if (moved < 1) moved = 1;
  // The next point then lies about one spacing further on.
  path->step = StepForPixels(path->step, moved, path->pointSpacing);
  path->lastX = x;
  path->lastY = y;
  path->travelled += moved;
  // A jump of more than ten spacings, for example over 80 pixels with a spacing of 8, is not drawn
  // as a line: a new segment starts here.
  if (moved > 10 * path->pointSpacing) {
    AdvancePath(scene, path);
    ClearRecentPoints(&path->recent);
    PushRecentPoint(&path->recent, x, y);
    path->travelled = 0;
    return kPathMove;
  }
  if (path->travelled < path->tickSpacing) {
    AdvancePath(scene, path);
    PushRecentPoint(&path->recent, x, y);
    return kPathLine;
  }
  // The time between ticks at the current rate. A step of 0.05 day with a point spacing of 8 and a
  // tick spacing of 40 gives 0.25 day, which FormatTickLabel shows as hour:minute.
  path->tickStep = StepForPixels(path->step, path->pointSpacing, path->tickSpacing);
  // The label is formatted before AdvancePath, so it shows the instant of this point; shortLabels
  // suppresses the date-bearing first form.
  if (label) FormatTickLabel(scene, path, label, shortLabels ? 0 : path->firstLabel);
  path->travelled = 0;
  // The day is recorded before the time moves on, so the next label compares against this label's
  // day.
  path->lastLabelDay = scene->time.day;
  AdvancePath(scene, path);
  if (TickEndPoint(&path->recent, x, y, tickX, tickY)) {
    PushRecentPoint(&path->recent, x, y);
    // firstLabel is cleared only once a tick falls inside the viewport, so the first visible label
    // still carries the full date.
    if (IsInsideViewport(scene, x, y)) path->firstLabel = 0;
    return kPathTick;
  }
  PushRecentPoint(&path->recent, x, y);
  return kPathLine;
}

int CurrentPathObject(const ChartScene* scene, const FoundBodyEntry* found, const MovingPath* path, uint32_t* source,
                      uint32_t* id) {
  if (path->kind == kPathTarget) {
    // A target path has a single object, served only while bodyCursor is 0.
    if (scene->bodyCursor > 0) return 0;
    *source = path->source;
    *id = path->id;
    return 1;
  }
  if (!found || scene->bodyCursor >= scene->bodyCount) return 0;
  const FoundBodyEntry* e = &found[scene->bodyCursor];
  *source = e->source;
  *id = e->source == kSourceComet ? e->id + 1 : e->id;
  return 1;
}

int PathObjectPixel(ChartScene* scene, MovingPath* path, uint32_t source, uint32_t id, int32_t* x, int32_t* y) {
  // 99.9 is the magnitude left in place when no conversion sets one.
  double lon = 0.0, lat = 0.0, distance = 0.0, magnitude = 99.9;
  if (source == kSourceSolarSystem) {
    EclipticPosition earth;
    ComputeEarthHeliocentric(&earth, &scene->time);
    BodyEphemeris* body = &path->state.system;
    if (!ComputeMovingObjectPosition(scene, source, (int32_t)id, nullptr, body, earth, &lon, &lat, &distance,
                                     &magnitude, nullptr))
      return -1;
    // Solar-system bodies are made apparent and topocentric except in the J2000 frame, where they
    // are used without this step.
    if (scene->frame != kFrameJ2000) ComputeApparentTopocentric(&scene->site, &scene->time, body);
    if (!BodyToChartFrame(scene, body, &lon, &lat, &magnitude)) return 0;
  } else {
    if (!ComputePathObjectPosition(scene, path, source, &lon, &lat, &distance)) return -1;
    if (!MovingObjectToChartFrame(scene, &lon, &lat, distance, &magnitude)) return 0;
  }
  // Returns -1 when the position cannot be computed, and 0 when it cannot be converted to the
  // chart frame or projected.
  return ProjectChartPlace(scene, lon, lat, x, y) ? 1 : 0;
}

// Near side of the planet, or clear of its disc both as seen from the Earth and from the Sun.
int MoonIsVisible(const SatelliteSystem* s, int32_t m) {
  const double angle = s->angle[m];
  // An angle strictly between π/2 and 3π/2 counts as the near side, and the moon is shown whatever
  // its offsets. Otherwise both offsets are compared with the squared equatorial radius. With a
  // diameter of 40 (r² 400) and a moon offset of (15, 10) on Jupiter, 225 + 10.71² ≈ 340 is not
  // above 400, so the moon is hidden.
  if (angle > kHalfPi && angle < 1.5 * kPi) return 1;
  const double r2 = s->equatorialDiameter * s->equatorialDiameter / 4.0;
  // Without a disc size there is nothing to hide behind.
  if (r2 <= 0.0) return 1;
  const double axis = s->type == kBodyJupiter ? kJupiterAxisFactor : 1.0;
  const double sx = -std::sin(s->shadowPositionAngle[m]) * s->shadowSeparation[m];
  const double sy = std::cos(s->shadowPositionAngle[m]) * s->shadowSeparation[m] * axis;
  const double mx = s->offsetX[m], my = s->offsetY[m] * axis;
  return (sx * sx + sy * sy) / r2 > 1.0 && (mx * mx + my * my) / r2 > 1.0 ? 1 : 0;
}

int MoonPathPointOf(ChartScene* scene, MovingPath* path, int32_t moon, int32_t* x, int32_t* y, char* name,
                    int32_t* visible) {
  // The planet, its apparent place, its physical ephemeris and its moons are all recomputed at the
  // current time. Moons are computed up to number moon + 1.
  SatelliteSystem* s = &path->state.system;
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &scene->time);
  s->type = (int32_t)path->id;
  if (!ComputeBodyPosition(&scene->time, earth, s)) return -1;
  ComputeApparentTopocentric(&scene->site, &scene->time, s);
  ComputePhysicalEphemeris(&scene->time, s, earth);
  // The count is cleared first, so the test below sees only this call's result and returns -1 when
  // no moon was produced or the index is out of range.
  s->moonCount = 0;
  ComputePlanetMoons(&scene->time, s, moon + 1);
  if (s->moonCount < 1 || moon < 0 || moon >= kMaxPlanetMoons) return -1;
  if (name) std::snprintf(name, kPathLabelSize, "%s", s->names[moon] ? s->names[moon] : "");
  if (visible) *visible = MoonIsVisible(s, moon);
  double ra, dec;
  // The moon is offset from the chart centre, not from the planet's moving place, and converted at
  // the base time. The orbit is therefore drawn about a fixed centre with a fixed orientation.
  OffsetByPositionAngle(s->positionAngle[moon], s->separation[moon], scene->centreRa, scene->centreDec, &ra, &dec);
  if (!CatalogToChartFrameAtBase(scene, &ra, &dec, 0.0, 0.0, nullptr)) return 0;
  return ProjectChartPlace(scene, ra, dec, x, y) ? 1 : 0;
}

int MoonPathPoint(ChartScene* scene, MovingPath* path, int32_t* x, int32_t* y, char* name, int32_t* visible) {
  // The moon is the one at scene->bodyCursor.
  if (!scene || !path) return -1;
  return MoonPathPointOf(scene, path, scene->bodyCursor, x, y, name, visible);
}
