// path_points.cpp: the point streams of the target's path, the found bodies' paths, a planet's
// moons' orbits and a double star's companion orbit.
#include <cmath>
#include <cstring>

#include "catalog/object_record.h"
#include "catalog/planet_moon_table.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/scene_time.h"

namespace {

constexpr double kArcsecToRadians = 3.14159265358979323846 / 648000.0;
// Orbits drawn smaller than this many pixels across show nothing useful.
constexpr double kMinimumOrbitPixels = 50.0;
// A moon's hide and show instants are refined in tenths of a step, at most one step back.
constexpr int kRefineTenths = 10;

int32_t Finish(ChartScene* scene, int32_t result) {
  RestoreSceneTime(scene);
  return result;
}

// Instant, as a Julian day (UT), of a T(TT) at about the scene's Delta T.
double JulianDayOfCenturiesTT(const ChartScene* scene, double t) {
  return 2451545.0 + t * 36525.0 - scene->baseTime.deltaT;
}

// The point of a computed pixel (`computed` as PathObjectPixel's): -1 ends the walk, a place
// that does not project leaves a gap, any other is handled as a path point.
int32_t PlacedPoint(ChartScene* scene, MovingPath* path, int computed, int32_t* x, int32_t* y, int32_t* tickX,
                    int32_t* tickY, char* label) {
  if (computed < 0) return Finish(scene, -1);
  if (computed == 0) {
    path->firstPoint = 1;
    AdvancePath(scene, path);
    return kPathGap;
  }
  return HandlePathPoint(scene, path, *x, *y, tickX, tickY, label, 0);
}

int32_t NextObjectPoint(ChartScene* scene, const FoundBodyEntry* found, MovingPath* path, int32_t* x, int32_t* y,
                        int32_t* tickX, int32_t* tickY, char* label, int32_t skipMoon) {
  uint32_t source = 0, id = 0;
  for (;;) {
    if (path->restart) {
      if (path->kind == kPathTarget &&
          (!IsMovingSource((uint8_t)path->source) || (found && scene->bodyCount > 0 && path->follow)))
        return Finish(scene, 0);
      if (!CurrentPathObject(scene, found, path, &source, &id)) return Finish(scene, 0);
      if (path->kind == kPathFoundBodies && skipMoon && source == kSourceSolarSystem && id == (uint32_t)kBodyMoon) {
        ++scene->bodyCursor;
        continue;
      }
      path->firstLabel = 1;
      path->lastLabelDay = -1;
      path->spans[0] = path->spans[1];
      double jd = scene->baseTime.julianDay;
      if (path->kind == kPathFoundBodies) {
        const FoundBodyEntry* e = &found[scene->bodyCursor];
        if (e->window != 0.0f && e->window < path->spans[0]) {
          path->spans[0] = e->window;
          jd = JulianDayOfCenturiesTT(scene, e->firstTime);
        }
      }
      if (path->spans[0] == 0.0) {
        ++scene->bodyCursor;
        continue;
      }
      if (!ChooseMovingPathStep(scene, path, jd, source, id, kElementObject, 0, label, path->pointSpacing))
        return Finish(scene, -1);
      ClearRecentPoints(&path->recent);
      if (path->step <= 0.0) {
        // A zero step would only repeat one point: the object is passed over.
        FreePathObject(source, path);
        ++scene->bodyCursor;
        path->restart = 1;
        continue;
      }
    } else if (!CurrentPathObject(scene, found, path, &source, &id)) {
      return Finish(scene, 0);
    }
    if (scene->time.centuriesTT >= path->end) {
      FreePathObject(source, path);
      ++scene->bodyCursor;
      path->restart = 1;
      continue;
    }
    return PlacedPoint(scene, path, PathObjectPixel(scene, path, source, id, x, y), x, y, tickX, tickY, label);
  }
}

// Steps back from the current instant in tenths of the step until the moon's state differs
// from `state`; at most one step back. Leaves the time at the instant found (or one step back)
// with its pixel in x, y. 1, or -1 when the planet cannot be computed.
int RefineMoonState(ChartScene* scene, MovingPath* path, int32_t moon, int32_t state, int32_t* x, int32_t* y) {
  const double from = scene->time.julianDay, tenth = path->step / kRefineTenths;
  for (int k = 1; k <= kRefineTenths; ++k) {
    SetSceneCurrentJulianDay(scene, from - k * tenth);
    int32_t visible = state, px = *x, py = *y;
    const int r = MoonPathPointOf(scene, path, moon, &px, &py, nullptr, &visible);
    if (r < 0) return -1;
    if (r > 0) {
      *x = px;
      *y = py;
    }
    if (visible != state) break;
  }
  return 1;
}

int32_t NextMoonPoint(ChartScene* scene, MovingPath* path, int32_t* x, int32_t* y, int32_t* tickX, int32_t* tickY,
                      char* label) {
  const int32_t planet = (int32_t)path->id;
  for (;;) {
    const int32_t moon = scene->bodyCursor;
    if (path->restart) {
      if (path->source != kSourceSolarSystem || moon >= PlanetMoonCount(planet)) return Finish(scene, 0);
      // The planet's distance at the chart's instant sizes the orbit on the chart.
      RestoreSceneTime(scene);
      EclipticPosition earth;
      ComputeEarthHeliocentric(&earth, &scene->time);
      BodyEphemeris* body = &path->state.system;
      body->type = planet;
      if (!ComputeBodyPosition(&scene->time, earth, body)) return Finish(scene, -1);
      const double size = GetMoonOrbitSize(planet, moon);
      if (size == kMoonTableMissing || body->distance <= 0.0 ||
          size / body->distance * scene->pixelsPerRadian < kMinimumOrbitPixels) {
        ++scene->bodyCursor;
        continue;
      }
      if (!ChooseMovingPathStep(scene, path, scene->baseTime.julianDay, kSourceSolarSystem, (uint32_t)planet,
                                kElementMoon, moon, nullptr, path->pointSpacing))
        return Finish(scene, -1);
      path->restart = 0;
      if (path->step <= 0.0) {
        ++scene->bodyCursor;
        path->restart = 1;
        continue;
      }
      path->moonHidden = 0;
      path->firstLabel = 0;
      path->lastLabelDay = -1;
      ClearRecentPoints(&path->recent);
    }
    if (scene->time.centuriesTT >= path->end) {
      ++scene->bodyCursor;
      path->restart = 1;
      continue;
    }
    int32_t visible = 0;
    char name[kPathLabelSize] = "";
    const int r = MoonPathPointOf(scene, path, moon, x, y, name, &visible);
    if (r < 0) return Finish(scene, -1);
    if (r == 0) {
      path->firstPoint = 1;
      AdvancePath(scene, path);
      return kPathGap;
    }
    if (!visible) {
      if (path->moonHidden || path->firstPoint) {
        path->moonHidden = 1;
        path->firstPoint = 1;
        AdvancePath(scene, path);
        return kPathHiddenMove;
      }
      // Disappearing: the segment ends at the last visible instant.
      const AstroTime hiddenAt = scene->time;
      if (RefineMoonState(scene, path, moon, 0, x, y) < 0) return Finish(scene, -1);
      scene->time = hiddenAt;
      AdvancePath(scene, path);
      path->moonHidden = 1;
      path->firstPoint = 1;
      PushRecentPoint(&path->recent, *x, *y);
      return kPathLine;
    }
    if (path->moonHidden) {
      // Reappearing: a new segment from the last hidden instant, the time going on from a tenth
      // of a step later.
      if (RefineMoonState(scene, path, moon, 1, x, y) < 0) return Finish(scene, -1);
      SetSceneCurrentJulianDay(scene, scene->time.julianDay + path->step / kRefineTenths);
      path->moonHidden = 0;
      path->firstPoint = 0;
      ClearRecentPoints(&path->recent);
      PushRecentPoint(&path->recent, *x, *y);
      path->lastX = *x;
      path->lastY = *y;
      path->travelled = 0;
      if (label) std::snprintf(label, kPathLabelSize, "%s", name);
      return kPathMove;
    }
    const int32_t first = path->firstPoint;
    const int32_t code = HandlePathPoint(scene, path, *x, *y, tickX, tickY, label, 1);
    if (first && label) std::snprintf(label, kPathLabelSize, "%s", name);
    return code;
  }
}

int32_t NextCompanionPoint(ChartScene* scene, MovingPath* path, int32_t* x, int32_t* y, int32_t* tickX, int32_t* tickY,
                           char* label) {
  if (path->restart) {
    if (scene->bodyCursor > 0) return Finish(scene, 0);
    if (!ChooseMovingPathStep(scene, path, scene->baseTime.julianDay, path->source, path->id, kElementCompanion, 0,
                              label, path->pointSpacing))
      return Finish(scene, -1);
    path->firstLabel = 1;
    path->lastLabelDay = -1;
    ClearRecentPoints(&path->recent);
    if (path->orbit.semiMajorAxis * kArcsecToRadians * scene->pixelsPerRadian < kMinimumOrbitPixels ||
        path->step <= 0.0) {
      scene->bodyCursor = 1;
      return Finish(scene, 0);
    }
  }
  if (scene->time.centuriesTT > path->end) {
    scene->bodyCursor = 1;
    return Finish(scene, 0);
  }
  return PlacedPoint(scene, path, CompanionPixel(scene, path, x, y), x, y, tickX, tickY, label);
}

}  // namespace

int32_t NextMovingPathPoint(ChartScene* scene, const FoundBodyEntry* found, MovingPath* path, int32_t* x, int32_t* y,
                            int32_t* tickX, int32_t* tickY, char* label, int32_t skipMoon) {
  if (!scene || !path || !x || !y || !tickX || !tickY) return -1;
  if (label) label[0] = '\0';
  switch (path->kind) {
    case kPathTarget:
    case kPathFoundBodies:
      if (path->spans[1] == 0.0) return Finish(scene, 0);
      return NextObjectPoint(scene, found, path, x, y, tickX, tickY, label, skipMoon);
    case kPathPlanetMoons: return NextMoonPoint(scene, path, x, y, tickX, tickY, label);
    case kPathCompanion: return NextCompanionPoint(scene, path, x, y, tickX, tickY, label);
    default: return Finish(scene, 0);
  }
}
