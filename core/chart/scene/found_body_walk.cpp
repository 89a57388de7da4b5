// found_body_walk.cpp: the found bodies one at a time with their screen points, and the disc-size
// rules.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/physical_ephemeris.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "chart/scene/moving_objects.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/solar_system_walk.h"

// Minimum disc sizes in pixels: 4 for Saturn, 13 for the Moon and 6 for every other body, so a
// size of 5 passes for Saturn but fails for Jupiter.
int32_t IsDiscLargeEnough(int32_t body, int32_t size) {
  if (body == kBodySaturn) return size >= 4 ? 1 : 0;
  if (body == kBodyMoon) return size >= 13 ? 1 : 0;
  return size >= 6 ? 1 : 0;
}

// Rounds the diameter to pixels at the panel's scale. Three pixels or fewer gives 0, and the
// negated test also maps a NaN to 0; at 30000 pixels per radian, a diameter of 0.0001 rounds to 3
// and gives 0.
int32_t BodyDiscSize(const BodyEphemeris* body, double pixelsPerRadian) {
  if (!body) return 0;
  const double d = std::round(body->equatorialDiameter * pixelsPerRadian);
  if (!(d > 3.0)) return 0;
  return d > 2147483647.0 ? 2147483647 : (int32_t)d;
}

// Returns -1 when no position can be computed and 0 when the body fails the chart-frame
// conversion, the projection or, for solar-system bodies when asked, the viewport test; otherwise
// it returns the entry's source. The Earth's heliocentric place is recomputed on each call and
// stored in the scene.
int32_t PlaceMovingBody(ChartScene* scene, const FoundBodyEntry* entry, double* ra, double* dec, int32_t* x, int32_t* y,
                        double* magnitude, SatelliteSystem* body, char* name, int32_t viewportTest) {
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &scene->time);
  scene->earthL = earth.L, scene->earthB = earth.B, scene->earthR = earth.R;
  const uint32_t source = entry->source;
  std::memset(body, 0, sizeof *body);
  double lon = 0.0, lat = 0.0, distance = 0.0, m = 99.9;
  if (!ComputeMovingObjectPosition(scene, source, (int32_t)entry->id, nullptr, body, earth, &lon, &lat, &distance, &m,
                                   name))
    return -1;
  if (source == kSourceSolarSystem) {
    ComputeApparentTopocentric(&scene->site, &scene->time, body);
    ComputePhysicalEphemeris(&scene->time, body, earth);
    body->moonCount = 0;
    ComputePlanetMoons(&scene->time, body, 0);
    if (!BodyToChartFrame(scene, body, &lon, &lat, &m)) return 0;
  } else {
    // Kept because the conversion below rewrites lon and lat; a comet's axis angle is turned into
    // the chart from this earlier place.
    const double ra2000 = lon, dec2000 = lat;
    if (!MovingObjectToChartFrame(scene, &lon, &lat, distance, &m)) return 0;
    if (source == kSourceComet || source == kSourceUserComet)
      body->brightLimbAngle = ConvertPositionAngleToChart(scene, ra2000, dec2000, body->axisPositionAngle);
  }
  if (!ProjectChartPlace(scene, lon, lat, x, y)) return 0;
  if (viewportTest && source == kSourceSolarSystem && !IsInsideViewport(scene, *x, *y)) return 0;
  *ra = lon;
  *dec = lat;
  *magnitude = m;
  return (int32_t)source;
}

// Half the apparent diameter, truncated: 0.001 at 5000 pixels per radian gives 2.5, so 2. Zero,
// negative, NaN or out-of-range values give 0.
int32_t ComaHalfSize(const BodyEphemeris* comet, double pixelsPerRadian) {
  const double h = comet->equatorialDiameter * pixelsPerRadian / 2.0;
  return h > 0.0 && h < 2147483647.0 ? (int32_t)h : 0;
}

// Returns -1 for a missing output pointer or a failed position, and 0 once the list is exhausted
// or null. Comets take the coma half-size as their label offset instead of the magnitude symbol
// size.
int32_t NextFoundBody(ChartScene* scene, const FoundBodyEntry* list, double* ra, double* dec, int32_t* x, int32_t* y,
                      int32_t* labelOffset, SatelliteSystem* body, char* name) {
  if (!scene || !ra || !dec || !x || !y || !labelOffset || !body) return -1;
  while (list && scene->bodyCursor >= 0 && scene->bodyCursor < scene->bodyCount) {
    // The cursor advances before placing, so a body that misses the chart is passed over and not
    // retried.
    const FoundBodyEntry* entry = &list[scene->bodyCursor++];
    double magnitude = 99.9;
    char text[kSolarNameSize] = "";
    const int32_t code = PlaceMovingBody(scene, entry, ra, dec, x, y, &magnitude, body, text, 1);
    if (code < 0) return -1;
    if (code == 0) continue;
    *labelOffset = MagnitudeToSymbolSize(scene, magnitude);
    if (code == kSourceComet || code == kSourceUserComet) *labelOffset = ComaHalfSize(body, scene->pixelsPerRadian);
    // Copied from the local buffer, so callers may pass a null name.
    if (name) std::snprintf(name, kSolarNameSize, "%s", text);
    return code;
  }
  return 0;
}
