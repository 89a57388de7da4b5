// satellite_magnitude.cpp: satellite brightness formulas and the Earth-shadow test.
#include "astro/satellite_magnitude.h"

#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/satellite_position.h"

namespace {
const double kPi = 3.141592653589793;
const double kAuKm = 149597870.0;

// Elongation of the satellite from the Sun seen by the observer; sat becomes observer to
// satellite.
double SunElongation(double sat[3], const double observer[3], const double sunAu[3]) {
  double toSun[3];
  for (int i = 0; i < 3; ++i) {
    toSun[i] = sunAu[i] * kAuKm - observer[i];
    sat[i] -= observer[i];
  }
  return fabs(SafeAcos(DotProduct(sat, toSun) / (VectorLength(sat) * VectorLength(toSun))));
}
}  // namespace

double SatelliteMagnitudeAtRange(double m0, double rangeKm) { return m0 - 15.0 + 5.0 * log10(rangeKm) - 0.75; }

double SatelliteDiffuseFullPhaseMagnitude(double m0, double rangeKm) {
  return m0 - 15.0 + 5.0 * log10(rangeKm) - 1.243;
}

int32_t TestEarthShadow(const double s[3], const double sunAu[3], double* edgeKm) {
  const double kEarthKm = 6378.135, kSunKm = 696000.0;
  double b[3] = {sunAu[0] * kAuKm, sunAu[1] * kAuKm, sunAu[2] * kAuKm};
  double sb = DotProduct(s, b), bb = DotProduct(b, b), ss = DotProduct(s, s);
  double t = -sb / bb;
  double p2 = ss - sb * sb / bb;
  double p = sqrt(p2 > 0.0 ? p2 : 0.0);
  // The radius grows away from the Earth (a cylinder widening with the Sun's size), not the
  // converging umbra.
  double r = kEarthKm + (kSunKm - kEarthKm) * t;
  *edgeKm = p - r;
  return (t > 0.0 && p < r && fabs(p - r) > 10.0) ? 1 : 0;
}

double SatellitePhaseMagnitude(double m0, double sat[3], const double observer[3], double rangeKm,
                               const double sunAu[3], const double* altitude) {
  double k = (1.0 - cos(SunElongation(sat, observer, sunAu))) / 2.0;
  if (k <= 0.0) return 20.0;
  double m = m0 - 15.75 + 2.5 * log10(rangeKm * rangeKm / k);
  if (altitude) m += ComputeExtinction(*altitude);
  return m;
}

double SatelliteDiffuseSphereMagnitude(double m0, const double sat[3], const double observer[3], double rangeKm,
                                       const double sunAu[3]) {
  double toSat[3] = {sat[0], sat[1], sat[2]};
  double beta = kPi - SunElongation(toSat, observer, sunAu);
  double phase = sin(beta) + (kPi - beta) * cos(beta);
  // Exactly behind the Sun's direction nothing is lit; keep the result finite.
  if (phase <= 0.0) return 20.0;
  return m0 - 15.0 + 5.0 * log10(rangeKm) - 2.5 * log10(phase);
}
