// path_objects.cpp: the objects a motion trail follows, the choice of its time step and the
// set-up of a path with the target's stored places for star trails.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/coordinates.h"
#include "catalog/comets.h"
#include "catalog/double_stars.h"
#include "catalog/object_record.h"
#include "catalog/planet_moon_table.h"
#include "catalog/star_catalog.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/scene_time.h"
#include "store/user_comets.h"
#include "store/user_minor_planets.h"

namespace {

// 180 × 3600 = 648000 arcseconds in π radians.
constexpr double kArcsecToRadians = 3.14159265358979323846 / 648000.0;
constexpr double kDegToRadians = 3.14159265358979323846 / 180.0;
// Converts orbital periods in years to days.
constexpr double kYear = 365.25;
// More stored target places than this would not be drawn apart on any screen.
constexpr int32_t kMaxStoredPlaces = 1 << 20;

// The four sources LoadPathObject handles.
bool IsSmallBody(uint32_t source) {
  return source == kSourceComet || source == kSourceMinorPlanet || source == kSourceUserComet ||
         source == kSourceUserMinorPlanet;
}

// Writes at most kPathLabelSize bytes; a null name writes nothing.
void CopyName(char* name, const char* text) {
  if (name) std::snprintf(name, kPathLabelSize, "%s", text ? text : "");
}

// The trial factor of the step search: how far a first trial looks ahead, in days.
double TrialFactor(const MovingPath* path, uint32_t source, uint32_t id, int32_t elementKind, int32_t moon) {
  const double span = path->spans[0];
  // A tenth of a period: the moon's own period, indexed from Mars, or the companion's period
  // converted to days. For the Moon and for small bodies the rule is a tenth of a span between 0
  // and 2 days, e.g. 1 day gives 0.1, and 1 day otherwise. Bodies up to Saturn take 2 days and the
  // rest 10.
  if (elementKind == kElementMoon) return GetMoonOrbitalPeriod((int)path->id - kBodyMars, moon) * 0.1;
  if (elementKind == kElementCompanion) return path->orbit.period * kYear * 0.1;
  if (source == kSourceSolarSystem) {
    if (id == (uint32_t)kBodyMoon) return span > 0.0 && span < 2.0 ? span * 0.1 : 1.0;
    if (id <= (uint32_t)kBodySaturn) return 2.0;
    return 10.0;
  }
  return span > 0.0 && span < 2.0 ? span * 0.1 : 1.0;
}

// Pixel of one path element at the current time: 1 projected, 0 not, -1 failure.
int ElementPixel(ChartScene* scene, MovingPath* path, uint32_t source, uint32_t id, int32_t elementKind, int32_t moon,
                 int32_t* x, int32_t* y) {
  if (elementKind == kElementMoon) return MoonPathPointOf(scene, path, moon, x, y, nullptr, nullptr);
  if (elementKind == kElementCompanion) return CompanionPixel(scene, path, x, y);
  return PathObjectPixel(scene, path, source, id, x, y);
}

// Lets every failure of ChooseMovingPathStep leave the scene's time restored.
int Fail(ChartScene* scene) {
  RestoreSceneTime(scene);
  return 0;
}

// The target's topocentric place referred to J2000 at the current time. 1/0.
int TargetTopocentricJ2000(ChartScene* scene, MovingPath* path, double* ra, double* dec) {
  double distance = 0.0, magnitude = 0.0;
  // The Earth is recomputed at each call because the current time moves between stored places.
  if (path->source == kSourceSolarSystem) {
    EclipticPosition earth;
    ComputeEarthHeliocentric(&earth, &scene->time);
    // No hint and no name are needed; the body lands in the path's own state.
    if (!ComputeMovingObjectPosition(scene, path->source, (int32_t)path->id, nullptr, &path->state.system, earth, ra,
                                     dec, &distance, &magnitude, nullptr))
      return 0;
    BodyTopocentricJ2000(scene, &path->state.system, ra, dec);
    return 1;
  }
  // Needs the object already loaded; InitMovingPath loads it through ChooseMovingPathStep before
  // storing places.
  if (!ComputePathObjectPosition(scene, path, path->source, ra, dec, &distance)) return 0;
  PlaceTopocentricJ2000(scene, ra, dec, distance);
  return 1;
}

}  // namespace

int LoadPathObject(ChartScene* scene, uint32_t source, uint32_t id, MovingPath* path, char* name) {
  if (!scene || !path) return 0;
  // The object is computed at the current time. For comets and user objects this also keeps the
  // orbital elements, so later positions need no file reads.
  const AstroTime* t = &scene->time;
  char text[kCometDisplaySize] = "";
  double a, d, r, delta, elongation, magnitude, coma, tail, tailAngle, epoch;
  switch (source) {
    case kSourceComet:
      // Comet ids here count records from 1, so 0 is refused and id − 1 is the record index.
      if (id < 1 || !ComputeCometPosition(t, (int)id - 1, text, &a, &d, &r, &delta, &elongation, &magnitude, &coma,
                                          &tail, &tailAngle, &epoch, &path->state.orbit.elements))
        return 0;
      break;
    case kSourceMinorPlanet: {
      FILE* names = OpenMinorPlanetNames();
      if (!names) return 0;
      char mpName[18] = "";
      const int ok = ReadMinorPlanetName(names, (int)id, mpName);
      std::fclose(names);
      if (!ok) return 0;
      std::snprintf(text, sizeof text, "%s", mpName);
      // Any ephemeris from an earlier load is freed before a new one is made.
      FreePathObject(source, path);
      path->ephemeris = CreateMinorPlanetEphemeris();
      if (!path->ephemeris) return 0;
      // The number is kept for ComputePathObjectPosition.
      path->minorPlanet = (int32_t)id;
      break;
    }
    case kSourceUserComet:
    case kSourceUserMinorPlanet: {
      int32_t count = 0;
      const bool comet = source == kSourceUserComet;
      FILE* f = comet ? OpenUserComets(&count) : OpenUserMinorPlanets(&count);
      if (!f) return 0;
      // The hint is cleared before the search, and the store writes the record's hint back into
      // it.
      path->hint = 0;
      const int ok = comet
                         ? UserCometPosition(f, t, (int32_t)id, text, &a, &d, &r, &delta, &elongation, &magnitude,
                                             &coma, &tail, &tailAngle, &epoch, &path->state.orbit.elements, &path->hint)
                         : UserMinorPlanetPosition(f, t, (int32_t)id, text, &a, &d, &r, &delta, &elongation, &magnitude,
                                                   &epoch, &path->state.orbit.elements, &path->hint);
      std::fclose(f);
      if (!ok) return 0;
      // A 16-bit copy of the hint beside the elements.
      path->state.orbit.value = (int16_t)path->hint;
      break;
    }
    default: return 0;
  }
  // The name is written only on success.
  CopyName(name, text);
  return 1;
}

int ComputePathObjectPosition(ChartScene* scene, MovingPath* path, uint32_t source, double* ra, double* dec,
                              double* distance) {
  if (!scene || !path) return 0;
  double r, elongation, magnitude;
  switch (source) {
    case kSourceComet:
    case kSourceUserComet:
    case kSourceUserMinorPlanet:
      // Its result is not checked, so these sources always report 1.
      ComputeOrbitPosition(&scene->time, &path->state.orbit.elements, ra, dec, &r, distance, nullptr, &elongation,
                           &magnitude);
      return 1;
    case kSourceMinorPlanet:
      // Null when no minor planet has been loaded.
      if (!path->ephemeris) return 0;
      return ComputeMinorPlanetPosition(path->ephemeris, &scene->time, path->minorPlanet, ra, dec, &r, distance,
                                        &elongation, &magnitude) != 0
                 ? 1
                 : 0;
    default: return 0;
  }
}

// Only the minor-planet ephemeris holds memory. The pointer is cleared, so repeated calls free
// nothing twice.
void FreePathObject(uint32_t source, MovingPath* path) {
  (void)source;
  if (path && path->ephemeris) {
    FreeMinorPlanetEphemeris(path->ephemeris);
    path->ephemeris = nullptr;
  }
}

// Star record, then its double-star entry, then the first component with an orbit, then that
// binary orbit. Each catalog is closed before the next opens.
int LoadCompanionOrbit(ChartScene* scene, MovingPath* path, uint32_t id, char* name) {
  (void)scene;
  FILE* stars = OpenStarCatalog();
  if (!stars) return 0;
  StarCatalogRecord star;
  // Zeroed so unread fields, doubleStar included, read as 0.
  std::memset(&star, 0, sizeof star);
  const int32_t read =
      ReadStarRecord(stars, (int32_t)id, &star,
                     kStarPosition | kStarProperMotion | kStarIdentifiers | kStarDesignation | kStarMagnitude);
  std::fclose(stars);
  // A doubleStar of 0 means the star has no double-star entry.
  if (read <= 0 || star.doubleStar == 0) return 0;
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return 0;
  DoubleStarComponent components[kMaxDoubleStarComponents];
  const int32_t count =
      ReadDoubleStar(pair, (int32_t)star.doubleStar, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, components, kDoubleStarComponents | kDoubleStarIdentity | kDoubleStarMeasure);
  CloseDoubleStarCatalog(pair);
  if (count <= 0) return 0;
  // The first component whose orbit index is not 0; none fails.
  int32_t k = 0;
  while (k < count && components[k].orbitIndex == 0) ++k;
  if (k == count) return 0;
  const int32_t orbitIndex = components[k].orbitIndex;
  const char letter = components[k].firstLetter;
  double pa = kNoPositionAngle, separation = 0.0;
  // For an orbit whose primary is not A, the first measure ending at that letter gives the
  // primary's offset from the catalogued star.
  if (letter != 'A') {
    for (int32_t j = 0; j < count; ++j) {
      if (components[j].secondLetter == letter && components[j].positionAngle != kNoPositionAngle) {
        pa = components[j].positionAngle;
        separation = components[j].separation;
        break;
      }
    }
  }
  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  if (!files) return 0;
  BinaryOrbit orbit;
  const int32_t orbits = ReadBinaryOrbits(files, orbitIndex, &orbit, 1, nullptr, nullptr, nullptr);
  CloseBinaryOrbitCatalog(files);
  if (orbits < 1) return 0;
  // A full orbit spans one period in days, e.g. 50 years → 18262.5.
  if (path->fullOrbit) path->spans[0] = orbit.period * kYear;
  orbit.meanMotion = 0.0;
  path->orbit = orbit;
  path->system = orbitIndex;
  path->equinoxCorrection = ComputeOrbitEquinoxCorrection(orbitIndex, &orbit);
  // At most 40 designation characters, a space and the letter, well inside kPathLabelSize.
  if (name) std::snprintf(name, kPathLabelSize, "%.40s %c", star.designation, letter);
  path->primary[0] = star.ra;
  path->primary[1] = star.dec;
  path->primary[2] = star.pmRa;
  path->primary[3] = star.pmDec;
  // The offset primary keeps the catalogued star's proper motions.
  if (pa != kNoPositionAngle)
    OffsetByPositionAngle(pa * kDegToRadians, separation * kArcsecToRadians, star.ra, star.dec, &path->primary[0],
                          &path->primary[1]);
  return 1;
}

int CompanionPixel(ChartScene* scene, MovingPath* path, int32_t* x, int32_t* y) {
  double pa = 0.0, separation = 0.0;
  // Position angle and separation at the current decimal year; failure is -1, unlike a place that
  // merely does not project.
  if (!ComputeBinaryPositionAngle(path->system, &path->orbit, scene->time.decimalYear, path->equinoxCorrection, &pa,
                                  &separation))
    return -1;
  double ra, dec;
  OffsetByPositionAngle(pa * kDegToRadians, separation * kArcsecToRadians, path->primary[0], path->primary[1], &ra,
                        &dec);
  // Carried to the chart frame at the base time with the primary's proper motions.
  if (!CatalogToChartFrameAtBase(scene, &ra, &dec, path->primary[2], path->primary[3], nullptr)) return 0;
  return ProjectChartPlace(scene, ra, dec, x, y) ? 1 : 0;
}

int ChooseMovingPathStep(ChartScene* scene, MovingPath* path, double julianDay, uint32_t source, uint32_t id,
                         int32_t elementKind, int32_t moon, char* name, int32_t pointSpacing) {
  if (!scene || !path) return 0;
  // Every load and trial below starts at this instant.
  SetSceneCurrentJulianDay(scene, julianDay);
  if (elementKind == kElementObject) {
    if (IsSmallBody(source)) {
      if (!LoadPathObject(scene, source, id, path, name)) return Fail(scene);
    } else if (source == kSourceSolarSystem) {
      // Body numbers beyond the Earth's shadow are refused.
      if (id > (uint32_t)kBodyEarthShadow) return Fail(scene);
      CopyName(name, GetBodyName((int32_t)id));
    } else {
      return Fail(scene);
    }
  }
  double span = path->spans[0];
  if (elementKind == kElementMoon) {
    // Moons index spans, which has 8 entries.
    if (moon < 0 || moon >= 8) return Fail(scene);
    if (path->fullOrbit) {
      // A full orbit of a moon lasts its own period in days.
      span = GetMoonOrbitalPeriod((int)path->id - kBodyMars, moon);
      if (span <= 0.0 || span == kMoonTableMissing) return Fail(scene);
    }
    path->spans[moon] = span;
  } else if (elementKind == kElementCompanion) {
    if (!LoadCompanionOrbit(scene, path, id, name)) return Fail(scene);
    // Reread because LoadCompanionOrbit sets spans[0] to the orbit period for a full orbit.
    span = path->spans[0];
  }

  double step = 0.0;
  // With no point spacing, step stays 0 and no tick step is set.
  if (pointSpacing > 0) {
    const double factor = TrialFactor(path, source, id, elementKind, moon);
    const double period = path->orbit.period * kYear;
    double trial = 1.0, ahead = factor;
    int32_t d = 0;
    // Up to 10 trials looking ahead factor × 4^k days, e.g. 2, 8, 32 … 524288 for a factor of 2.
    // Time is not reset between trials, so each one measures from where the last ended.
    for (int k = 0; k < 10; ++k) {
      ahead = trial * factor;
      // A companion never looks ahead more than one period, and reaching that cap ends the search
      // even if the point has not moved.
      const bool capped = elementKind == kElementCompanion && ahead >= period;
      if (capped) ahead = period;
      int32_t x0, y0, x1, y1;
      // Any instant where the element does not project fails the whole choice.
      if (ElementPixel(scene, path, source, id, elementKind, moon, &x0, &y0) <= 0) return Fail(scene);
      AdvanceSceneTime(scene, ahead);
      if (ElementPixel(scene, path, source, id, elementKind, moon, &x1, &y1) <= 0) return Fail(scene);
      d = (int32_t)std::round(std::hypot((double)(x1 - x0), (double)(y1 - y0)));
      if (d != 0 || capped) break;
      trial *= 4.0;
    }
    // A point that never moves a whole pixel leaves a step of 0.
    step = d > 0 ? RoundedStepForPixels(ahead, d, pointSpacing) : 0.0;
    path->step = step;
    // Ticks every 3.5 text heights counted in points, e.g. height 12 and spacing 4 give
    // round(10.5) = 11 steps; 0 falls back to every step.
    const double ticks = std::round(3.5 * path->textHeight / pointSpacing);
    path->tickStep = ticks != 0.0 ? ticks * step : step;
  }

  // Returns to the start instant after the trials moved the time.
  SetSceneCurrentJulianDay(scene, julianDay);
  // Centring starts half a span earlier, so the instant lies mid-path.
  if (!path->noCentring) AdvanceSceneTime(scene, -span / 2.0);
  path->start = scene->time;
  path->firstPoint = 1;
  // Moon elements leave restart as it was.
  if (elementKind != kElementMoon) path->restart = 0;
  // Span converted from days to TT centuries, e.g. 10 days → about 0.000274.
  path->end = path->start.centuriesTT + span / 36525.0;
  // Pixels between tick labels, e.g. 1.75 × 12 = 21.
  path->tickSpacing = (int32_t)(1.75 * path->textHeight);
  if (elementKind == kElementObject && path->spans[0] != path->spans[1]) {
    // A body seen only for part of the requested window keeps its path inside that window.
    const double half = path->spans[1] / 2.0;
    // The start is moved no earlier than half the requested span before the base time, and the end
    // no later than half after it.
    if (path->start.centuriesTT < scene->baseTime.centuriesTT - half / 36525.0) {
      SetSceneCurrentJulianDay(scene, scene->baseTime.julianDay - half);
      path->start = scene->time;
    }
    const double last = scene->baseTime.centuriesTT + half / 36525.0;
    if (path->end > last) path->end = last;
  }
  return 1;
}

int InitMovingPath(ChartScene* scene, MovingPath* path, uint32_t source, uint32_t subKind, uint32_t id, uint32_t kind,
                   uint32_t follow, double span, int32_t textHeight, int32_t pointSpacing, int32_t noCentring) {
  if (!scene || !path) return 0;
  // Pointers start null, so FreeMovingPath on a fresh path frees nothing.
  std::memset(path, 0, sizeof *path);
  path->source = source;
  path->subKind = subKind;
  path->id = id;
  path->kind = kind;
  path->follow = follow;
  path->textHeight = textHeight;
  path->spans[0] = path->spans[1] = span;
  path->pointSpacing = pointSpacing;
  path->noCentring = noCentring;
  path->recent.tickLength = textHeight / 2;
  path->start = scene->time;
  path->end = scene->time.centuriesTT;
  path->lastLabelDay = -1;
  // Set here and again at the end because ChooseMovingPathStep clears it.
  path->restart = 1;
  path->centre[0] = scene->centreRa;
  path->centre[1] = scene->centreDec;
  path->centre[2] = scene->centrePmRa;
  path->centre[3] = scene->centrePmDec;
  scene->bodyCursor = 0;
  // A negative span asks for a full orbit, which turns star trails off.
  if (span < 0.0) {
    path->fullOrbit = 1;
    path->follow = 0;
  }
  // Only a followed moving target with a nonzero span stores places; in all other cases no step is
  // chosen here.
  if (!path->follow || source == kSourceStar || span == 0.0) return 1;

  // Chosen at the base time; this also loads the object and leaves the current time at the path
  // start.
  if (!ChooseMovingPathStep(scene, path, scene->baseTime.julianDay, source, id, kElementObject, 0, nullptr,
                            pointSpacing))
    return 0;
  // E.g. a 30-day span at 0.5-day steps stores 60 places; a step of 0 stores none.
  const double places = path->step > 0.0 ? std::round(span / path->step) : 0.0;
  const int32_t n = places > kMaxStoredPlaces ? kMaxStoredPlaces : (int32_t)places;
  if (n > 0) {
    path->storedRa = static_cast<float*>(std::malloc(sizeof(float) * (size_t)(n + 1)));
    path->storedDec = static_cast<float*>(std::malloc(sizeof(float) * (size_t)(n + 1)));
    // FreeMovingPath frees whichever buffer was allocated and the loaded object.
    if (!path->storedRa || !path->storedDec) {
      FreeMovingPath(path);
      RestoreSceneTime(scene);
      return 0;
    }
    // Places never reached keep the chart centre.
    for (int32_t i = 0; i <= n; ++i) {
      path->storedRa[i] = (float)scene->centreRa;
      path->storedDec[i] = (float)scene->centreDec;
    }
    path->storedCount = n;
    path->storedStep = path->step;
    // Stops after n places, at the path's end or at the first failed computation, leaving the rest
    // at the chart centre.
    for (int32_t i = 0; i < n && scene->time.centuriesTT < path->end; ++i) {
      double ra, dec;
      if (!TargetTopocentricJ2000(scene, path, &ra, &dec)) break;
      path->storedRa[i] = (float)ra;
      path->storedDec[i] = (float)dec;
      AdvancePath(scene, path);
    }
  }
  // Star trails replay the stored places, so the walk starts again from the base time.
  RestoreSceneTime(scene);
  path->restart = 1;
  return 1;
}

// Only the stored places and the ephemeris are released; the other fields keep their values.
void FreeMovingPath(MovingPath* path) {
  if (!path) return;
  std::free(path->storedRa);
  std::free(path->storedDec);
  path->storedRa = path->storedDec = nullptr;
  path->storedCount = 0;
  FreePathObject(path->source, path);
}
