// rise_set.cpp: rising, transit and setting from one position at a reference clock time.
#include <cmath>

#include "astro/numeric.h"
#include "astro/rise_set.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// Sidereal to mean solar time.
constexpr double kSolarPerSidereal = 0.9972696632424821;
constexpr double kSiderealDayHours = 23.93447191781957;

double StandardAltitude(const ObserverSite* site, double h0, int32_t bodyType) {
  if (h0 != 0.0) return h0;
  // A non-zero h0 is taken as given. Otherwise the default depends on the body type, and any type
  // other than Sun or Moon takes the third value.
  h0 = bodyType == kBodySun ? -0.01454 : bodyType == kBodyMoon ? -0.0129 : -0.009891;
  // The site's horizon dip is added only for a positive elevation, so a site at or below zero
  // keeps the plain default.
  if (site->elevation > 0.0) h0 += site->horizonDip;
  return h0;
}

// 1 always up, -1 never rises, 0 rises and sets.
int Visibility(const ObserverSite* site, double dec, double h0) {
  const double phi = site->latitude;
  // Circumpolar test. For a northern latitude of 50 degrees and h0 0, a declination above 40
  // degrees is always up. The second test gives never rises below -40 degrees, and southern
  // latitudes mirror both tests.
  if (phi >= 0.0 ? dec > kHalfPi - phi + h0 : dec < -kHalfPi - phi - h0) return 1;
  if (phi >= 0.0 ? dec < h0 + phi - kHalfPi : dec > phi + kHalfPi - h0) return -1;
  return 0;
}

// Semi-diurnal arc, hours.
double SemiDiurnalArc(const ObserverSite* site, double dec, double h0) {
  // cos H0 = (sin h0 - sin phi sin dec) / (cos phi cos dec). SafeAcos keeps rounding just outside
  // [-1, 1] from failing, and 12 / pi turns radians into hours, so H0 = pi/2 gives 6 h.
  double c = (std::sin(h0) - site->sinLatitude * std::sin(dec)) / (site->cosLatitude * std::cos(dec));
  return 12.0 * SafeAcos(c) / kPi;
}

double Wrapped(double hours) {
  WrapHoursToHalfDay(&hours);
  return hours;
}
}  // namespace

void WrapHoursToHalfDay(double* hours) {
  // Only one sidereal day is added or taken, so a value beyond about 35.9 h in either direction
  // stays outside the half-day range.
  if (*hours < -12.0)
    *hours += kSiderealDayHours;
  else if (*hours > 12.0)
    *hours -= kSiderealDayHours;
}

int SolveTransit(const ObserverSite* site, double hourAngle, double, double referenceHours, double* transit) {
  if (!site) return 0;
  *transit = Wrapped(referenceHours - 12.0 * hourAngle / kPi * kSolarPerSidereal);
  return 1;
}

namespace {
// Rise (side -1) or set (side +1): the semi-diurnal arc before or after the transit.
int SolveHorizonCrossing(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double h0,
                         int32_t bodyType, double side, double* out) {
  if (!site) return 0;
  h0 = StandardAltitude(site, h0, bodyType);
  int v = Visibility(site, dec, h0);
  if (v == 1) return 0;
  if (v == -1) return -1;
  double h = 12.0 * hourAngle / kPi;
  *out = Wrapped(referenceHours + (side * SemiDiurnalArc(site, dec, h0) - h) * kSolarPerSidereal);
  return 1;
}
}  // namespace

int SolveRise(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double h0,
              int32_t bodyType, double* rise) {
  return SolveHorizonCrossing(site, hourAngle, dec, referenceHours, h0, bodyType, -1.0, rise);
}

int SolveSet(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double h0, int32_t bodyType,
             double* set) {
  return SolveHorizonCrossing(site, hourAngle, dec, referenceHours, h0, bodyType, 1.0, set);
}

int SolveRiseTransitSet(const ObserverSite* site, double hourAngle, double dec, double referenceHours, double h0,
                        int32_t bodyType, double* rise, double* transit, double* set) {
  if (!site) return -2;
  // The altitude is resolved once here. The non-zero result then reaches SolveRise and SolveSet,
  // which take it as given instead of adding the dip a second time.
  h0 = StandardAltitude(site, h0, bodyType);
  int v = Visibility(site, dec, h0);
  if (v == -1) {
    *rise = *transit = *set = -1.0;
    return 1;
  }
  // The transit is filled in even for a body that is always up; only a body that never rises gets
  // -1 in all three outputs.
  SolveTransit(site, hourAngle, dec, referenceHours, transit);
  if (v == 1) {
    *rise = *set = 0.0;
    return 1;
  }
  SolveRise(site, hourAngle, dec, referenceHours, h0, bodyType, rise);
  SolveSet(site, hourAngle, dec, referenceHours, h0, bodyType, set);
  return 1;
}
