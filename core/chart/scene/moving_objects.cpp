// moving_objects.cpp: positions of moving objects at a scene's current time and their places in
// the chart frame.
#include "chart/scene/moving_objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/coordinates.h"
#include "astro/physical_ephemeris.h"
#include "astro/precession.h"
#include "catalog/chart_frames.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "catalog/object_record.h"
#include "catalog/planet_moon_table.h"
#include "store/user_comets.h"
#include "store/user_minor_planets.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
// Equatorial Earth radius in km; divided by the Moon's distance in km it gives the sine of the
// horizontal parallax, e.g. 6378.14 / 384400 ≈ 0.0166.
constexpr double kEarthRadiusKm = 6378.14;

// Writes at most kMovingNameSize bytes, terminator included, truncating longer text; a null text
// gives an empty name and a null name writes nothing.
void CopyName(char* name, const char* text) {
  if (name) std::snprintf(name, kMovingNameSize, "%s", text ? text : "");
}

// std::fmod keeps the sign of a, so a negative remainder is lifted by one turn: -0.5 becomes 2π −
// 0.5, giving a value from 0 up to 2π.
double ReduceAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

// Mean place of the current date to J2000.
void PrecessCurrentDateToJ2000(const ChartScene* scene, double* ra, double* dec) {
  // The frame is built afresh from the scene's current time on every call, so it follows each step
  // of the time.
  PrecessionFrame f;
  InitPrecessionFrame(&f, scene->time.centuriesUT, 0.0, kFrameFK5, kFrameFK5);
  // Zero proper motions, so only precession is applied.
  PrecessPosition(&f, ra, dec, 0.0, 0.0, 0);
}

// Apparent place of date into the frame: azimuth and altitude or ecliptic at the base time.
// 0 when the horizon conversion refuses the place.
int ApparentToFrame(ChartScene* scene, double* ra, double* dec, double* magnitude) {
  // On a horizon chart the conversion may also change *magnitude, and its result becomes this
  // function's result.
  if (scene->frame == kFrameHorizon) return ComputeApparentAltAz(&scene->site, &scene->baseTime, ra, dec, magnitude, 0);
  // Ecliptic charts take longitude and latitude with the true obliquity at the base time; they
  // replace ra and dec in place.
  if (scene->frame == kFrameEcliptic) {
    double lon, lat;
    EquatorialToEcliptic(&scene->baseTime, *ra, *dec, &lon, &lat, kTrueObliquity);
    *ra = lon;
    *dec = lat;
  }
  // Any other frame keeps the apparent place of date unchanged.
  return 1;
}

// Fills the body first and then the outputs; id is unused because the caller has already stored it
// in body->type.
int SolarSystemBody(ChartScene* scene, int32_t id, BodyEphemeris* body, EclipticPosition earth, double* ra, double* dec,
                    double* distance, double* magnitude, char* name) {
  // On failure the outputs are left untouched.
  if (!ComputeBodyPosition(&scene->time, earth, body)) return 0;
  // Runs after the position is filled; its result is not checked.
  ComputePhaseAndMagnitude(&scene->time, body, earth);
  *ra = body->ra;
  *dec = body->dec;
  *distance = body->distance;
  *magnitude = body->magnitude;
  CopyName(name, body->name);
  (void)id;
  return 1;
}

}  // namespace

// The moon table counts planets from Mars as 0, so body kBodyMars + 1 reads row 1; the same offset
// holds in the two functions below.
double GetMoonAngularRadius(int32_t body, int32_t moon) { return GetMoonUnitRadius(body - kBodyMars, moon); }
double GetBodyMoonOppositionMagnitude(int32_t body, int32_t moon) {
  return GetMoonOppositionMagnitude(body - kBodyMars, moon);
}
double GetMoonOrbitSize(int32_t body, int32_t moon) { return GetMoonOrbitRadius(body - kBodyMars, moon); }

int32_t PlanetMoonCount(int32_t body) {
  // Indexed by body − kBodyMars, e.g. kBodyMars + 2 gives 8; bodies outside Mars..Pluto have no
  // moons.
  static const int32_t kCounts[6] = {2, 4, 8, 4, 1, 1};
  return body >= kBodyMars && body <= kBodyPluto ? kCounts[body - kBodyMars] : 0;
}

int ComputeMovingObjectPosition(ChartScene* scene, uint32_t source, int32_t id, int32_t* hint, BodyEphemeris* body,
                                EclipticPosition earth, double* ra, double* dec, double* distance, double* magnitude,
                                char* name) {
  // Null scene or body fails before anything is written.
  if (!scene || !body) return 0;
  // Set before the switch, so body->type holds id even when the call fails.
  body->type = id;
  const AstroTime* t = &scene->time;
  // Outputs the caller does not receive; only the three comet values reach body below.
  double r = 0.0, elongation = 0.0, coma = 0.0, tail = 0.0, tailAngle = 0.0, epoch = 0.0;
  // Starts empty, so a source that writes no name yields an empty name.
  char text[kCometDisplaySize] = "";
  OrbitalElements work;
  int ok = 0;
  switch (source) {
    // Solar-system bodies return directly and skip the common copying below.
    case kSourceSolarSystem: return SolarSystemBody(scene, id, body, earth, ra, dec, distance, magnitude, name);
    case kSourceComet:
      // id is passed as the comet record index as it stands.
      ok = ComputeCometPosition(t, id, text, ra, dec, &r, distance, &elongation, magnitude, &coma, &tail, &tailAngle,
                                &epoch, &work);
      break;
    case kSourceMinorPlanet: {
      // Each call creates and frees its own ephemeris, so nothing stays open between calls.
      MinorPlanetEphemeris* ephemeris = CreateMinorPlanetEphemeris();
      if (!ephemeris) return 0;
      ok = ComputeMinorPlanetPosition(ephemeris, t, id, ra, dec, &r, distance, &elongation, magnitude) != 0;
      FreeMinorPlanetEphemeris(ephemeris);
      if (!ok) return 0;
      FILE* names = OpenMinorPlanetNames();
      // A missing name file fails the call even though the position was computed.
      if (!names) return 0;
      char mpName[18] = "";
      // Its result is not checked; mpName starts empty.
      ReadMinorPlanetName(names, id, mpName);
      std::fclose(names);
      std::snprintf(text, sizeof text, "%s", mpName);
      break;
    }
    case kSourceUserComet: {
      int32_t count = 0;
      // The user's store is opened and closed on every call; count is not used.
      FILE* f = OpenUserComets(&count);
      if (!f) return 0;
      // The caller's hint goes to the store as given and may be null.
      ok = UserCometPosition(f, t, id, text, ra, dec, &r, distance, &elongation, magnitude, &coma, &tail, &tailAngle,
                             &epoch, &work, hint);
      std::fclose(f);
      break;
    }
    case kSourceUserMinorPlanet: {
      int32_t count = 0;
      FILE* f = OpenUserMinorPlanets(&count);
      if (!f) return 0;
      ok = UserMinorPlanetPosition(f, t, id, text, ra, dec, &r, distance, &elongation, magnitude, &epoch, &work, hint);
      std::fclose(f);
      break;
    }
    default: return 0;
  }
  if (!ok) return 0;
  // Comets reuse three disc fields of the record: coma diameter, tail length and tail position
  // angle.
  if (source == kSourceComet || source == kSourceUserComet) {
    body->equatorialDiameter = coma;
    body->polarDiameter = tail;
    body->axisPositionAngle = tailAngle;
  }
  // The record keeps the place so that BodyToChartFrame and BodyTopocentricJ2000 can read it
  // later.
  body->ra = *ra;
  body->dec = *dec;
  body->distance = *distance;
  body->magnitude = *magnitude;
  CopyName(name, text);
  return 1;
}

void BodyTopocentricJ2000(ChartScene* scene, BodyEphemeris* body, double* ra, double* dec) {
  double a = body->ra, d = body->dec;
  // Without topocentric places the mean place of date is only precessed.
  if (scene->topocentric) {
    if (body->type == kBodyMoon || body->type == kBodyEarthShadow) {
      // The lunar theory's place has no annual aberration, but the stars of the chart are
      // plotted without theirs: taking it off the Moon keeps the two in their seen relation.
      ApplyAberration(&scene->time, &a, &d, kAberrationFull, 0);
      // The distance here is in km; the rigorous parallax also fills the topocentric distance.
      ApplyParallaxRigorous(&scene->site, &scene->time, kEarthRadiusKm / body->distance, &a, &d,
                            &body->topocentricDistance);
    } else if (body->type >= kBodySun && body->type <= kBodyPluto) {
      // Sun to Pluto get parallax from their distance in AU; other types get none.
      ApplyParallax(&scene->site, &scene->time, body->distance, &a, &d);
    }
    // Parallax can move RA just past 0 or a full turn, so it is brought back into range.
    a = ReduceAngle(a);
  }
  PrecessCurrentDateToJ2000(scene, &a, &d);
  *ra = a;
  *dec = d;
}

// Parallax is applied in the frame of date: J2000 is precessed to date with toDate, shifted, then
// brought back with toJ2000.
void PlaceTopocentricJ2000(ChartScene* scene, double* ra, double* dec, double distance) {
  PrecessPosition(&scene->toDate, ra, dec, 0.0, 0.0, 0);
  ApplyParallax(&scene->site, &scene->time, distance, ra, dec);
  PrecessPosition(&scene->toJ2000, ra, dec, 0.0, 0.0, 0);
}

int BodyToChartFrame(ChartScene* scene, BodyEphemeris* body, double* lon, double* lat, double* magnitude) {
  // J2000 charts use the mean place; the apparent fields are not read.
  if (scene->frame == kFrameJ2000) {
    BodyTopocentricJ2000(scene, body, lon, lat);
    return 1;
  }
  double a = body->apparentRa, d = body->apparentDec;
  if (!ApparentToFrame(scene, &a, &d, magnitude)) return 0;
  // Chart north differs from celestial north on the horizon and ecliptic frames. The angle is
  // measured at the body's J2000 place and added in place, so each call adds it again.
  if (scene->frame != kFrameOfDate) {
    double ra = body->ra, dec = body->dec;
    PrecessCurrentDateToJ2000(scene, &ra, &dec);
    const double north = ConvertPositionAngleToChart(scene, ra, dec, 0.0);
    body->axisPositionAngle += north;
    body->brightLimbAngle += north;
  }
  *lon = a;
  *lat = d;
  return 1;
}

int MovingObjectToChartFrame(ChartScene* scene, double* ra, double* dec, double distance, double* magnitude) {
  const bool j2000 = scene->frame == kFrameJ2000;
  // Precession to date is needed both for parallax and for any frame other than J2000; a
  // geocentric J2000 chart leaves the place untouched.
  if (scene->topocentric || !j2000) PrecessPosition(&scene->toDate, ra, dec, 0.0, 0.0, 0);
  // Orientation uses the base time while parallax below uses the current time.
  if (!j2000) MeanToApparentPlace(&scene->baseTime, ra, dec, kAberrationFull);
  if (scene->topocentric) ApplyParallax(&scene->site, &scene->time, distance, ra, dec);
  if (j2000) {
    // Only a topocentric place has left J2000 and needs precessing back.
    if (scene->topocentric) PrecessPosition(&scene->toJ2000, ra, dec, 0.0, 0.0, 0);
    return 1;
  }
  return ApparentToFrame(scene, ra, dec, magnitude);
}

int MoonToChartFrame(ChartScene* scene, double* ra, double* dec, double distance, double* magnitude) {
  const bool j2000 = scene->frame == kFrameJ2000;
  // The input is already of date, so no precession to date comes first.
  if (!j2000) MeanToApparentPlace(&scene->baseTime, ra, dec, kAberrationFull);
  if (scene->topocentric) ApplyParallax(&scene->site, &scene->time, distance, ra, dec);
  if (j2000) {
    PrecessCurrentDateToJ2000(scene, ra, dec);
    return 1;
  }
  if (scene->frame == kFrameHorizon) {
    // No magnitude is passed here; extinction is added below instead. The result of the conversion
    // is not checked.
    ComputeApparentAltAz(&scene->site, &scene->baseTime, ra, dec, nullptr, 1);
    // After the conversion dec holds the altitude, so a negative value means the moon is below the
    // horizon.
    if (*dec < 0.0) return 0;
    // Magnitudes of 90 or more are left unchanged; otherwise extinction at the moon's altitude is
    // added.
    if (magnitude && *magnitude < 90.0) *magnitude += ComputeExtinction(*dec);
    return 1;
  }
  return ApparentToFrame(scene, ra, dec, magnitude);
}
