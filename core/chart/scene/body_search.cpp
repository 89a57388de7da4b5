// body_search.cpp: the solar-system body search of a chart.
#include "chart/scene/body_search.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_positions.h"
#include "astro/precession.h"
#include "catalog/chart_frames.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "catalog/object_record.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/scene_time.h"
#include "chart/scene/scene_transforms.h"
#include "engine/two_body_trackers.h"
#include "store/user_comets.h"
#include "store/user_minor_planets.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegree = kPi / 180.0;
constexpr double kWideField = 0.5235987755982988;  // 30 degrees
// The Moon's and Earth's shadow's distances come in kilometres and are turned into AU so they sort
// with the other bodies.
constexpr double kAuPerKm = 1.0 / 149597870.0;
// Class switches of the panel.
constexpr int kClassComets = 10;
constexpr int kClassMinorPlanets = 11;
constexpr int kClassSun = 12;
constexpr int kClassMoon = 13;
constexpr int kClassPlanets = 14;
constexpr int kClassShadow = 15;

bool BodySwitchedOn(const uint8_t* classes, int32_t body) {
  // Only the Sun, Moon and shadow have switches of their own; every other body number uses the
  // planets switch. Only bit 0 is read.
  const int k = body == kBodySun           ? kClassSun
                : body == kBodyMoon        ? kClassMoon
                : body == kBodyEarthShadow ? kClassShadow
                                           : kClassPlanets;
  return (classes[k] & 1) != 0;
}

double TtCenturiesOfJulianDay(const ChartScene* scene, double jd) {
  // Julian centuries of TT from JD 2451545.0, with the scene's base delta T added to the day. This
  // stamps tracked approach times in the units of scene->time.centuriesTT.
  return (jd - 2451545.0 + scene->baseTime.deltaT) / 36525.0;
}

double WindowOf(int32_t body, double radius) {
  // This is the days a body at its fastest needs to cross the circle's diameter, times 2 for the
  // Moon or 6 otherwise. A radius of 0.01745 radian at 0.5 degree per day gives 2 × 0.01745 /
  // 0.00873 = 4 days, times 6 is 24.
  return 2.0 * radius / GetBodyMaximumDailyMotion(body) * (body == kBodyMoon ? 2.0 : 6.0);
}

// The body at the current time against the search circle. 1 inside (appended when bright
// enough; *appended says so), 0 outside, -1 when memory fails.
int TestBodyNow(ChartScene* scene, int32_t body, double radius, double window, FoundBodyEntry** list, int32_t* count) {
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &scene->time);
  BodyEphemeris b;
  std::memset(&b, 0, sizeof b);
  b.type = body;
  // A body whose position cannot be computed counts as outside.
  if (!ComputeBodyPosition(&scene->time, earth, &b)) return 0;
  double ra, dec;
  BodyTopocentricJ2000(scene, &b, &ra, &dec);
  const double d = AngularSeparation(ra, dec, scene->centreRa, scene->centreDec);
  // The apparent place, phase and magnitude are computed only for bodies inside the circle widened
  // by the tolerance.
  if (d >= radius + GetBodyPositionTolerance(body)) return 0;
  ComputeApparentTopocentric(&scene->site, &scene->time, &b);
  ComputePhaseAndMagnitude(&scene->time, &b, earth);
  if (b.magnitude <= scene->limit) {
    const double distance = body == kBodyMoon || body == kBodyEarthShadow ? b.distance * kAuPerKm : b.distance;
    if (!AppendFoundBody(list, *count, (uint32_t)body, kSourceSolarSystem, distance, window, scene->time.centuriesTT))
      return -1;
    ++*count;
  }
  // Inside but too faint still returns 1, so the caller stops stepping for this body.
  return 1;
}

// The trail's step for a body: at the chart's instant, else half a span before or after it.
// The instant that worked in *jd; 0 when none did.
int ChooseBodyStep(ChartScene* scene, MovingPath* path, int32_t body, int32_t spacing, double* jd) {
  const double base = scene->baseTime.julianDay, half = path->spans[1] / 2.0;
  // The chart instant is tried first, then half a trail span before it, then half after. The first
  // instant giving a positive step wins.
  for (double at : {base, base - half, base + half}) {
    if (ChooseMovingPathStep(scene, path, at, kSourceSolarSystem, (uint32_t)body, kElementObject, 0, nullptr,
                             spacing) &&
        path->step > 0.0) {
      *jd = at;
      return 1;
    }
  }
  return 0;
}

// The separation tracker of a fast body against the chart centre over the trail's span. 1 done,
// 0 failure, -1 memory.
int TrackBody(ChartScene* scene, MovingPath* path, int32_t body, double radius, FoundBodyEntry** list, int32_t* count,
              const int32_t* abort) {
  TwoBodyTracker tracker;
  const double bound = radius + GetBodyPositionTolerance(body);
  // The tracker is set up with a tenth of the trail's step and the circle widened by the
  // tolerance. A failed setup is still closed.
  const int ok = InitTwoBodyTracker(&tracker, &scene->site, &path->start, path->spans[0], path->step / 10.0, bound,
                                    kSourceSolarSystem, body, kSourceSkyPosition, 0, kTrackTopocentricJ2000, 0,
                                    scene->centreRa, scene->centreDec, abort);
  if (!ok) {
    CloseTwoBodyTracker(&tracker);
    return 0;
  }
  // After setup, the tracker's step is put back to the full trail step.
  tracker.step = path->step;
  int result = 1;
  for (;;) {
    double jd = 0.0, separation = 0.0, values[2] = {0.0, 0.0};
    const int code = NextTwoBodyApproach(&tracker, &jd, &separation, values);
    // Progress codes only resume the search. Only the first approach reported is kept, so the loop
    // yields at most one entry per body.
    if (code == kApproachProgress) continue;
    if (code <= 0) break;
    // The first tracked value must reach the scene's limit. The separation must lie strictly
    // inside the bare radius, with no tolerance.
    if (values[0] <= scene->limit && separation < radius) {
      const double distance = tracker.distance[0];
      if (!AppendFoundBody(list, *count, (uint32_t)body, kSourceSolarSystem, distance, WindowOf(body, radius),
                           TtCenturiesOfJulianDay(scene, jd)))
        result = -1;
      else
        ++*count;
    }
    break;
  }
  CloseTwoBodyTracker(&tracker);
  return result;
}

int Fail(ChartScene* scene, FoundBodyEntry** list, int result) {
  RestoreSceneTime(scene);
  // The scene time is restored on every call. Only a result of 0 frees the list and zeroes the
  // found count.
  if (result == 0) {
    std::free(*list);
    *list = nullptr;
    scene->bodyCount = 0;
  }
  return result;
}

}  // namespace

double GetBodyPositionTolerance(int32_t body) {
  // Values are radians: 0.75 degree for the Sun and Moon, 2 degrees for Earth's shadow, down to 1
  // arcsecond for Pluto.
  switch (body) {
    case kBodySun:
    case kBodyMoon: return 0.01308996938995747;
    case kBodyMercury:
    case kBodyMars: return 0.0001454441043328608;
    case kBodyVenus:
    case kBodyJupiter:
    case kBodySaturn: return 0.00024240684055476798;
    case kBodyUranus:
    case kBodyNeptune: return 4.84813681109536e-5;
    case kBodyPluto: return 4.84813681109536e-6;
    case kBodyEarthShadow: return 0.03490658503988659;
    default: return 0.0;
  }
}

double GetBodyMaximumDailyMotion(int32_t body) {
  // The table holds degrees per day for body numbers 0 to 11 and is converted to radians on
  // return.
  static const double kDegreesPerDay[12] = {1.0, 4.0, 1.6, 1.0, 0.5, 0.08, 0.03, 0.01, 0.006, 0.004, 13.0, 1.0};
  return body >= 0 && body < 12 ? kDegreesPerDay[body] * kDegree : 0.0;
}

int AppendFoundBody(FoundBodyEntry** list, int32_t count, uint32_t id, uint32_t source, double distance, double window,
                    double firstTime) {
  if (!list || count < 0) return 0;
  FoundBodyEntry* grown =
      static_cast<FoundBodyEntry*>(std::realloc(*list, sizeof(FoundBodyEntry) * (size_t)(count + 1)));
  if (!grown) return 0;
  *list = grown;
  // Distance, window and time are stored as floats.
  grown[count] = {source, id, (float)distance, (float)window, (float)firstTime};
  return 1;
}

int CompareFoundBodiesByDistance(const void* a, const void* b) {
  const float da = static_cast<const FoundBodyEntry*>(a)->distance;
  const float db = static_cast<const FoundBodyEntry*>(b)->distance;
  // Larger distances sort first. A NaN distance compares equal to everything.
  return da > db ? -1 : da < db ? 1 : 0;
}

double ChartSearchRadius(const ChartScene* scene) {
  if (scene->field > kWideField) {
    const double half = scene->field / 2.0;
    // For a 60-degree field at 800 by 600 pixels, the half field is 30 and the horizontal half is
    // 40, giving r = 50 degrees.
    const double r = std::sqrt(half * half + std::pow(half * scene->width / scene->height, 2.0));
    return r > kTwoPi ? kTwoPi : r;
  }
  // The top row that shows sky, found down the middle column.
  const int32_t x = scene->clipLeft + scene->width / 2;
  int32_t row = scene->clipTop;
  double ra, dec;
  // Rows are tried down the middle column to half the height. If none shows sky, the last row
  // tried is used.
  for (int32_t y = 0; y < scene->height / 2; ++y) {
    row = scene->clipTop + y;
    if (ScenePixelToCatalog(scene, x, row, &ra, &dec)) break;
  }
  // Pixels are sampled along the row every width/4 − 1 pixels. At a width of 800 the step is 199,
  // sampling five points. The largest separation from the centre wins; 0 when no sample maps to
  // the sky.
  const int32_t step = scene->width < 8 ? 1 : scene->width / 4 - 1;
  double r = 0.0;
  for (int32_t px = scene->clipLeft; px <= scene->clipRight; px += step) {
    if (!ScenePixelToCatalog(scene, px, row, &ra, &dec)) continue;
    const double d = AngularSeparation(ra, dec, scene->centreRa, scene->centreDec);
    if (d > r) r = d;
  }
  return r;
}

int FindSolarSystemBodies(ChartScene* scene, FoundBodyEntry** list, MovingPath* path, const TraceRequest* trace,
                          double cometWindow, const uint8_t* objectClasses, double minorPlanetLimit, double cometLimit,
                          int32_t cometLimitFlag, const int32_t* abort) {
  if (!scene || !list || !objectClasses) return 0;
  // The old list goes first, so every return leaves either the new list or null.
  std::free(*list);
  *list = nullptr;
  scene->bodyCount = 0;
  scene->bodyCursor = 0;
  // Comets and minor planets have a reference bit and a user bit. The Sun, Moon, planets and
  // shadow switches use bit 0.
  const uint8_t comets = objectClasses[kClassComets] & 3, minorPlanets = objectClasses[kClassMinorPlanets] & 3;
  bool any = comets || minorPlanets;
  for (int k = kClassSun; k <= kClassShadow; ++k) any = any || (objectClasses[k] & 1);
  if (!any) {
    // With nothing switched on, the trail is flagged to restart and 0 is returned with an empty
    // list.
    if (path) path->restart = 1;
    return 0;
  }
  double r = ChartSearchRadius(scene);
  // A chart with no sky returns 1 with an empty list and leaves the trail's flag as it was.
  if (r == 0.0) return 1;
  int32_t count = 0;
  const bool trail = path && path->kind == kPathFoundBodies && path->spans[1] > 0.0;
  const double span = trail ? path->spans[1] : 0.0;
  // A third of the larger viewport side, passed to the step chooser.
  const int32_t spacing = (scene->width > scene->height ? scene->width : scene->height) / 3;
  // Traces with source 0 are looked for body by body at each instant. A trace of any other source
  // only has its own body placed near the end.
  const bool traced = trace && trace->count > 0 && trace->instants && trace->source == 0;

  for (int32_t body = kBodySun; body <= kBodyEarthShadow; ++body) {
    if (body == kBodyEarth || !BodySwitchedOn(objectClasses, body)) continue;
    double jd = scene->baseTime.julianDay;
    int32_t n = 1;
    if (trail) {
      // A body with no usable step at any of the three instants is skipped, after the scene time
      // is restored.
      if (!ChooseBodyStep(scene, path, body, spacing, &jd)) {
        RestoreSceneTime(scene);
        continue;
      }
      // A 10-day span with a 2.5-day step gives 5 samples.
      n = (int32_t)(span / path->step) + 1;
    }
    const double motion = GetBodyMaximumDailyMotion(body);
    const double window = WindowOf(body, r);
    const int before = count;
    bool found = false;
    // A body stepped directly takes longer than the span to move four radii. At r = 1 degree, a
    // body at 0.03 degree per day needs about 133 days and is stepped. One at 13 degrees per day
    // needs 0.31 day and goes to the tracker on a 1-day span.
    if (!trail || 4.0 * r / motion > span) {
      // Direct test: step along the trail (or look once at the chart's instant).
      for (;;) {
        const int t = TestBodyNow(scene, body, r, window, list, &count);
        if (t < 0) return Fail(scene, list, 0);
        // Stepping stops at the first hit or after the single look. Otherwise it advances until
        // the TT time reaches the trail's end.
        if (t > 0 || n == 1) {
          found = t > 0;
          break;
        }
        AdvanceSceneTime(scene, path->step);
        if (scene->time.centuriesTT >= path->end) break;
      }
    } else {
      // A body that crosses the circle quickly: the separation tracker finds its passage.
      if (!ChooseMovingPathStep(scene, path, jd, kSourceSolarSystem, (uint32_t)body, kElementObject, 0, nullptr,
                                spacing) ||
          path->step <= 0.0)
        return Fail(scene, list, 0);
      const int t = TrackBody(scene, path, body, r, list, &count, abort);
      if (t <= 0) return Fail(scene, list, 0);
      // The tracker found the body only if it appended an entry.
      found = count > before;
    }
    RestoreSceneTime(scene);
    // A body still missing is tested at each trace instant, with a window of 0, stopping at its
    // first hit.
    if (!found && traced) {
      for (int32_t i = 0; i < trace->count; ++i) {
        SetSceneCurrentJulianDay(scene, trace->instants[i]);
        const int t = TestBodyNow(scene, body, r, 0.0, list, &count);
        if (t < 0) return Fail(scene, list, 0);
        if (t > 0) break;
      }
      RestoreSceneTime(scene);
    }
  }

  // For the catalogue scans the circle grows by one degree per day of trail, so a 10-day trail
  // adds 10 degrees.
  if (trail) r += span * kDegree;
  if (traced) {
    double first = trace->instants[0], last = trace->instants[0];
    for (int32_t i = 1; i < trace->count; ++i) {
      first = std::fmin(first, trace->instants[i]);
      last = std::fmax(last, trace->instants[i]);
    }
    // Likewise the radius is at least one degree per day between the earliest and latest trace
    // instants.
    r = std::fmax(r, (last - first) * kDegree);
  }
  if (r > kPi) r = kPi;

  // The catalogue and user scans test apparent places against the centre as the chart shows it.
  double cra = scene->centreRa, cdec = scene->centreDec;
  PrecessPosition(&scene->toDate, &cra, &cdec, 0.0, 0.0, 0);
  MeanToApparentPlace(&scene->time, &cra, &cdec, kAberrationFull);
  const ObserverSite* site = &scene->site;
  const AstroTime* now = &scene->time;
  // Pass 0 scans the reference catalogue and pass 1 the user's file; the switch bit 1 << user
  // picks which run.
  for (int user = 0; user < 2; ++user) {
    if (minorPlanets & (1 << user)) {
      UserMinorPlanetScan* scan =
          CreateMinorPlanetScan(site, now, user ? kUserMinorPlanetPath : nullptr, cra, cdec, r, -30.0, minorPlanetLimit,
                                0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 6, abort);
      // Only a reference scan that cannot start aborts the search. A user scan that cannot start
      // is skipped.
      if (!scan && !user) return Fail(scene, list, 0);
      for (int32_t m; scan;) {
        double ra, dec, delta = 0.0, magnitude;
        m = user ? NextUserMinorPlanetMatch(scan, &ra, &dec, &delta, &magnitude, nullptr)
                 : NextMinorPlanetMatch(scan, &ra, &dec, &delta, &magnitude, nullptr);
        if (m == kScanProgress) continue;
        // A positive m is the matched body's number; 0 or less ends the scan.
        if (m <= 0) break;
        if (!AppendFoundBody(list, count, (uint32_t)m, user ? kSourceUserMinorPlanet : kSourceMinorPlanet, delta, 0.0,
                             0.0)) {
          FreeMinorPlanetScan(scan);
          return Fail(scene, list, 0);
        }
        ++count;
      }
      if (scan) FreeMinorPlanetScan(scan);
    }
    if (comets & (1 << user)) {
      // The set flag lowers the comet limit by 1.6 magnitudes.
      const double limit = cometLimit - (cometLimitFlag ? 1.6 : 0.0);
      UserCometScan* scan = CreateCometScan(site, now, user ? kUserCometPath : nullptr, cra, cdec, r, 0.0, 0.0, 0.0,
                                            -30.0, limit, 0.0, cometWindow, 0, 2054, abort);
      if (!scan && !user) return Fail(scene, list, 0);
      for (int32_t m; scan;) {
        double ra, dec, delta = 0.0, magnitude;
        m = user ? NextUserCometMatch(scan, nullptr, &ra, &dec, &delta, &magnitude, nullptr)
                 : NextCometMatch(scan, nullptr, &ra, &dec, &delta, &magnitude, nullptr);
        if (m == kScanProgress) continue;
        if (m <= 0) break;
        // Reference comet matches are numbered from 1 and stored from 0. User comet numbers are
        // kept.
        const uint32_t id = user ? (uint32_t)m : (uint32_t)(m - 1);
        if (!AppendFoundBody(list, count, id, user ? kSourceUserComet : kSourceComet, delta, 0.0, 0.0)) {
          FreeCometScan(scan);
          return Fail(scene, list, 0);
        }
        ++count;
      }
      if (scan) FreeCometScan(scan);
    }
  }

  // A traced body that was not found still gets its place.
  if (trace && trace->count > 0 && trace->instants && trace->source != 0) {
    bool listed = false;
    for (int32_t i = 0; i < count; ++i)
      listed = listed || ((*list)[i].source == trace->source && (*list)[i].id == trace->id);
    if (!listed) {
      EclipticPosition earth;
      ComputeEarthHeliocentric(&earth, &scene->time);
      SatelliteSystem record;
      std::memset(&record, 0, sizeof record);
      double ra, dec, distance = 0.0, magnitude;
      int32_t hint = 0;
      if (ComputeMovingObjectPosition(scene, trace->source, (int32_t)trace->id, &hint, &record, earth, &ra, &dec,
                                      &distance, &magnitude, nullptr)) {
        // The traced body is appended wherever it lies and however faint it is. The Moon's and
        // shadow's kilometres are turned into AU.
        if (trace->source == kSourceSolarSystem &&
            (trace->id == (uint32_t)kBodyMoon || trace->id == (uint32_t)kBodyEarthShadow))
          distance *= kAuPerKm;
        if (!AppendFoundBody(list, count, trace->id, trace->source, distance, 0.0, 0.0)) return Fail(scene, list, 0);
        ++count;
      }
    }
  }

  // Farthest first, for the order the painters draw in.
  if (count > 1) std::qsort(*list, (size_t)count, sizeof(FoundBodyEntry), CompareFoundBodiesByDistance);
  scene->bodyCount = count;
  scene->bodyCursor = 0;
  RestoreSceneTime(scene);
  EclipticPosition earth;
  // The Earth position is computed after the time is restored, so the cached values belong to the
  // chart time.
  ComputeEarthHeliocentric(&earth, &scene->time);
  scene->earthL = earth.L;
  scene->earthB = earth.B;
  scene->earthR = earth.R;
  // A successful search always flags the trail to restart.
  if (path) path->restart = 1;
  return 1;
}
