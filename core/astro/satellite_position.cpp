// satellite_position.cpp: topocentric place, illumination, magnitude and visibility verdict of
// an Earth satellite; vector helpers.
#include "astro/satellite_position.h"

#include <cmath>

#include "astro/coordinates.h"
#include "astro/satellite_magnitude.h"
#include "astro/series_files.h"
#include "astro/sgp4.h"
#include "engine/sky_darkness.h"

namespace {
const double kPi = 3.141592653589793;
// Scales the observer's rho terms, given in Earth radii, to km, so the observer vector is in the
// same unit as the propagated satellite position it is subtracted from in ComputeTopocentricRaDec.
const double kObserverEarthRadiusKm = 6378.14;
}  // namespace

void ComputeSatelliteSun(const AstroTime* t, double out[3]) {
  const int32_t kEarthOfDate = 3;
  ComputeSunRectangular(t->centuriesTT, kEarthOfDate, t->obliquity, out);
}

void ComputeObserverVector(double jdUt, double eastLongitude, double rhoCosPhi, double rhoSinPhi, double out[3]) {
  // Local sidereal angle: the Greenwich angle plus the east longitude turns the site into the
  // equatorial frame in which the satellite is propagated.
  double theta = GreenwichSiderealAngle(jdUt) + eastLongitude;
  out[0] = kObserverEarthRadiusKm * rhoCosPhi * cos(theta);
  out[1] = kObserverEarthRadiusKm * rhoCosPhi * sin(theta);
  out[2] = kObserverEarthRadiusKm * rhoSinPhi;
}

void ComputeTopocentricRaDec(const double observer[3], const double satellite[3], double* ra, double* dec,
                             double* range) {
  // The line of sight from the observer to the satellite. If the two coincide, the range is 0,
  // atan2(0, 0) gives RA 0, and Dec is set to 0 instead of dividing by zero.
  double d[3] = {satellite[0] - observer[0], satellite[1] - observer[1], satellite[2] - observer[2]};
  *range = VectorLength(d);
  *ra = atan2(d[1], d[0]);
  // atan2 returns values in (-pi, pi]. Adding 2 pi maps, for example, -0.5 to 5.783, which keeps
  // RA in [0, 2 pi).
  if (*ra < 0.0) *ra += 2.0 * kPi;
  *dec = *range > 0.0 ? asin(d[2] / *range) : 0.0;
}

int32_t ComputeEarthSatellite(const ObserverSite* site, const SatelliteRecord* rec, const AstroTime* t, double* ra,
                              double* dec, double* altitude, double* azimuth, double* range, double* magnitude,
                              int32_t* illumination, int16_t* darknessCode) {
  double observer[3], sun[3], pos[3];
  // The site's longitude is negated before it is passed as the east longitude.
  ComputeObserverVector(t->julianDay, -site->longitude, site->rhoCosPhi, site->rhoSinPhi, observer);
  ComputeSatelliteSun(t, sun);

  // A local copy: the record is packed, the propagators want aligned elements.
  TleElements el = rec->elements;
  // Epoch and time are both Julian days, so the difference times 1440 gives minutes since the
  // epoch, which is negative before the epoch.
  double minutes = (t->julianDay - el.epoch) * 1440.0;
  Sgp4State state;
  int32_t error;
  if (IsDeepSpaceOrbit(&el)) {
    InitSdp4(&state, &el);
    error = PropagateSdp4(minutes, &el, &state, pos, nullptr);
  } else {
    InitSgp4(&state, &el);
    error = PropagateSgp4(minutes, &el, &state, pos, nullptr);
  }
  if (error != kSgp4Ok) {
    // Decayed or broken: no place at all, rather than one at the Earth's centre.
    *ra = *dec = *azimuth = *range = 0.0;
    *altitude = -0.5 * kPi;
    *magnitude = 99.9;
    *illumination = 1;
    // -1 is kept apart from the verdicts 0 and 1, so callers can tell "no position" from "not
    // visible".
    return -1;
  }

  ComputeTopocentricRaDec(observer, pos, ra, dec, range);
  double hourAngle = HourAngle(t, *ra, kLocalApparentSidereal);
  EquatorialToHorizontal(site, hourAngle, *dec, azimuth, altitude, 1);

  double edge;
  *illumination = TestEarthShadow(pos, sun, &edge);
  // A standard magnitude of 90 or more marks it as unknown. In that case 99.9 is returned and no
  // phase magnitude is computed.
  double m0 = rec->standardMagnitude;
  *magnitude = m0 >= 90.0 ? 99.9 : SatellitePhaseMagnitude(m0, pos, observer, *range, sun, altitude);
  // The darkness switch is 0 here, so the verdict tests altitude only and *darknessCode is never
  // written.
  return SatelliteVisibilityVerdict(site, t->julianDay, *ra, *dec, *altitude, *magnitude, 0, darknessCode);
}

int32_t SatelliteVisibilityVerdict(const ObserverSite* site, double jdUt, double ra, double dec, double altitude,
                                   double magnitude, int32_t darknessSwitch, int16_t* darknessCode) {
  // Switch 0 example: an altitude of 0.2 rad (about 11.5 deg) gives 1, and 0.1 rad gives 0.
  if (!darknessSwitch) return altitude >= kSatelliteMinAltitude ? 1 : 0;
  double minAltitude, minDarkness;
  GetMagnitudeVisibilityLimits(magnitude, &minAltitude, &minDarkness);
  // The limit is a fraction of the arc from the horizon dip to the zenith; the altitude is
  // brought to the same measure (comparing it in radians with a fraction of 90 deg let a
  // satellite pass 9 deg too low).
  if (ComputeAltitudeFraction(site, altitude) <= minAltitude) return 0;
  double sunAltitude, sunSeparation, moonAltitude, moonFraction, moonSeparation;
  // A copy is passed by pointer, so ComputeSunMoonGeometry can change the altitude fed to
  // ComputeSkyDarkness while the caller's altitude stays as given.
  double objectAltitude = altitude;
  ComputeSunMoonGeometry(site, jdUt, ra, dec, &sunAltitude, &sunSeparation, &moonAltitude, &moonFraction,
                         &moonSeparation, &objectAltitude, nullptr);
  double darkness, fraction;
  int32_t code = ComputeSkyDarkness(site, sunAltitude, sunSeparation, moonAltitude, moonFraction, moonSeparation,
                                    objectAltitude, &darkness, &fraction);
  *darknessCode = (int16_t)(uint16_t)code;
  return darkness >= minDarkness ? 1 : 0;
}

// ---- Vectors ---------------------------------------------------------------------------------
void CrossProduct(const double a[3], const double b[3], double out[3]) {
  // The three components go into temporaries first, so out may be the same array as a or b.
  double x = a[1] * b[2] - a[2] * b[1];
  double y = a[2] * b[0] - a[0] * b[2];
  double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

double DotProduct(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double VectorLength(const double v[3]) { return sqrt(DotProduct(v, v)); }

void NormalizeVector(double v[3]) {
  // A zero vector has length 0, and it is left unchanged.
  double length = VectorLength(v);
  if (length > 0.0) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

double Square(double x) { return x * x; }

// Example: a = -370, b = 360. trunc(-1.03) = -1, so r = -10, and adding b gives 350. For a = 370
// the result is 10.
double PositiveModulo(double a, double b) {
  double r = a - b * trunc(a / b);
  return r < 0.0 ? r + b : r;
}

// The fourth slot caches the length of the first three components.
void StoreVectorLength(double v[4]) { v[3] = VectorLength(v); }

// The fourth component, the stored length, is left out of the product.
double DotProduct4(const double a[4], const double b[4]) { return DotProduct(a, b); }
