// planet_moon_walk.cpp: a planet's moons and the shadows they cast on its disc, one at a time.
#include <cmath>
#include <cstdio>

#include "astro/coordinates.h"
#include "catalog/planet_moon_table.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/solar_system_walk.h"

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kPi = 3.14159265358979323846;
constexpr double kArcsecond = kPi / 648000.0;
constexpr double kJupiterAxisFactor = 1.071374;
// The Sun's angular radius at 1 AU, radians.
constexpr double kSunRadiusAtUnitDistance = 0.0046524726588687395;

int32_t RoundedRadius(double r) {
  // Clamps to the range from 1 to the int32_t maximum, so even a tiny disc takes a pixel. For
  // example, 0.4 gives 1.
  const double v = std::round(r);
  return v < 1.0 ? 1 : v > 2147483647.0 ? 2147483647 : (int32_t)v;
}

// A point offset from the planet's mean place of date, in the chart: 1 projected.
int MoonPoint(ChartScene* scene, const SatelliteSystem* planet, double positionAngle, double separation, int32_t* x,
              int32_t* y) {
  double ra, dec, magnitude = 99.9;
  // Offsets are taken from the planet's ra, dec and converted using the planet's distance.
  OffsetByPositionAngle(positionAngle, separation, planet->ra, planet->dec, &ra, &dec);
  if (!MoonToChartFrame(scene, &ra, &dec, planet->distance, &magnitude)) return 0;
  return ProjectChartPlace(scene, ra, dec, x, y) ? 1 : 0;
}

}  // namespace

int32_t NextPlanetMoon(ChartScene* scene, const SatelliteSystem* planet, int32_t* x, int32_t* y, int32_t* radius,
                       int32_t* penumbraRadius, double* shadowRatio, char* name) {
  // Each call returns one item. A moon in front of a known disc, with a nonzero penumbra, may
  // first give its shadow; the next call, with shadowReturned set, gives the moon itself and
  // advances moonCursor. The function returns 0 when no moon is left, or when a required pointer
  // is null. The count is capped at kMaxPlanetMoons.
  if (!scene || !planet || !x || !y || !radius || !penumbraRadius || !shadowRatio) return 0;
  const int32_t count = planet->moonCount < kMaxPlanetMoons ? planet->moonCount : kMaxPlanetMoons;
  const double scale = scene->pixelsPerRadian;
  while (scene->moonCursor >= 0 && scene->moonCursor < count) {
    const int32_t n = scene->moonCursor;
    const double orbit = GetMoonOrbitSize(planet->type, n);
    const double unitRadius = GetMoonAngularRadius(planet->type, n);
    // Without the moon table there is nothing to size the moon by: it is left out as too close.
    if (orbit == kMoonTableMissing || unitRadius == kMoonTableMissing || !(planet->distance > 0.0) ||
        orbit / planet->distance * scale < 16.0) {
      ++scene->moonCursor;
      scene->shadowReturned = 0;
      // A skipped moon still returns a code, so the caller sees each moon in turn.
      return kMoonTooClose;
    }
    // The moon's angular radius in radians: the unit-distance value in arcseconds divided by the
    // planet's distance.
    const double rho = unitRadius / planet->distance * kArcsecond;
    const double r2 = planet->equatorialDiameter * planet->equatorialDiameter / 4.0;
    const double axis = planet->type == kBodyJupiter ? kJupiterAxisFactor : 1.0;
    const double angle = planet->angle[n];
    const bool front = angle > kHalfPi && angle < 1.5 * kPi;
    const char* moonName = planet->names[n] ? planet->names[n] : "";
    if (!scene->shadowReturned && planet->penumbra[n] != 0.0 && front && r2 > 0.0) {
      const double sx = -std::sin(planet->shadowPositionAngle[n]) * planet->shadowSeparation[n];
      const double sy = std::cos(planet->shadowPositionAngle[n]) * planet->shadowSeparation[n] * axis;
      // The shadow is given only when its centre falls on the disc, with Jupiter's north offset
      // stretched. For example, sx² + sy² = 300 against r² 400 passes.
      if ((sx * sx + sy * sy) / r2 <= 1.0 &&
          MoonPoint(scene, planet, planet->shadowPositionAngle[n], planet->shadowSeparation[n], x, y)) {
        *radius = RoundedRadius(rho * planet->umbra[n] * scale);
        *penumbraRadius = RoundedRadius(rho * planet->penumbra[n] * scale);
        const double r = planet->heliocentric.R;
        *shadowRatio = r > 0.0 ? rho / (kSunRadiusAtUnitDistance / r) : 0.0;
        if (name) std::snprintf(name, kSolarNameSize, "%s shadow", moonName);
        scene->shadowReturned = 1;
        return kMoonShadowOnDisc;
      }
    }
    scene->shadowReturned = 0;
    // The cursor moves on before the moon is tried, so a moon that does not project, or is hidden,
    // is passed over and the loop goes on to the next.
    ++scene->moonCursor;
    if (!MoonPoint(scene, planet, planet->positionAngle[n], planet->separation[n], x, y)) continue;
    // A moon in front is always shown; one behind only when clear of both the disc and its shadow.
    if (!front && !MoonIsVisible(planet, n)) continue;
    *radius = RoundedRadius(rho * scale);
    *penumbraRadius = 0;
    *shadowRatio = 0.0;
    if (name) std::snprintf(name, kSolarNameSize, "%s", moonName);
    return kMoonShown;
  }
  return 0;
}

int32_t LastPlanetMoonNumber(const ChartScene* scene, int32_t code) {
  // After a shadow the cursor has not moved yet, so it is that moon's index; after a moon or
  // kMoonTooClose it has already been incremented.
  return code == kMoonShadowOnDisc ? scene->moonCursor : scene->moonCursor - 1;
}
