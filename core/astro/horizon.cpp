// horizon.cpp: hour angle, altitude and azimuth both ways, refraction, airmass, extinction and
// the apparent altitude and azimuth of a place of date.
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kArcminToRad = kPi / 10800.0;

bool SiderealTime(const AstroTime* t, int32_t kind, double* st) {
  if (!t) return false;
  if (kind == kLocalApparentSidereal)
    *st = t->last;
  else if (kind == kLocalMeanSidereal)
    *st = t->lmst;
  else
    return false;
  return true;
}
}  // namespace

double HourAngle(const AstroTime* t, double ra, int32_t kind) {
  double st;
  if (!SiderealTime(t, kind, &st)) return kNoCoordinate;
  double h = ReduceAngle(st - ra, kTwoPi);
  return h > kPi ? h - kTwoPi : h;
}

double HourAnglePositive(const AstroTime* t, double x, int32_t kind) {
  double st;
  if (!SiderealTime(t, kind, &st)) return kNoCoordinate;
  return ReduceAngle(st - x, kTwoPi);
}

double ComputeAltitude(const ObserverSite* site, double h, double dec) {
  if (!site) return kNoCoordinate;
  return SafeAsin(std::sin(dec) * site->sinLatitude + std::cos(dec) * site->cosLatitude * std::cos(h));
}

double ComputeAzimuth(const ObserverSite* site, double h, double dec) {
  if (!site) return kNoCoordinate;
  double cd = std::cos(dec);
  if (cd == 0.0) return 0.0;
  return ReduceAngle(SafeAtan2(std::sin(h), std::cos(h) * site->sinLatitude - std::tan(dec) * site->cosLatitude),
                     kTwoPi);
}

int EquatorialToHorizontal(const ObserverSite* site, double h, double dec, double* azimuth, double* altitude,
                           int32_t always) {
  if (!site) return -1;
  // Just off a pole, so that the azimuth stays defined.
  if (std::fabs(std::fabs(dec) - kHalfPi) < 0.0004) dec = dec > 0.0 ? 1.5703963267948966 : -1.5703963267948966;
  double alt = ComputeAltitude(site, h, dec);
  *altitude = alt;
  if (!always && alt < site->horizonDip) return 0;
  *azimuth = ReduceAngle(
      SafeAtan2(std::sin(h), std::cos(h) * site->sinLatitude - std::sin(dec) / std::cos(dec) * site->cosLatitude),
      kTwoPi);
  return alt >= site->horizonDip ? 1 : 0;
}

void HorizontalToEquatorial(const ObserverSite* site, double* h, double* dec, double azimuth, double altitude) {
  if (!site) return;
  double ca = std::cos(altitude);
  *dec = SafeAsin(site->sinLatitude * std::sin(altitude) - site->cosLatitude * ca * std::cos(azimuth));
  if (ca != 0.0) {
    double x =
        SafeAtan2(std::sin(azimuth), std::cos(azimuth) * site->sinLatitude + std::tan(altitude) * site->cosLatitude);
    *h = ReduceAngleSigned(x);
  } else {
    *h = 0.0;
  }
}

// Saemundsson's formula; degrees inside, arcminutes out.
double RefractionFromTrueAltitude(double altitude) {
  double h = altitude / kDegToRad;
  if (h < -5.0) return 0.0;
  return (1.02 / std::tan((h + 10.3 / (h + 5.11)) * kDegToRad) + 0.00192792) * kArcminToRad;
}

// Bennett's formula; degrees inside, arcminutes out. Below the threshold: 34 arcminutes.
double RefractionFromApparentAltitude(double apparentAltitude) {
  const double k34 = 0.009890199094634533;
  double h = apparentAltitude / kDegToRad;
  if (h > -k34) return (1.0 / std::tan((h + 7.31 / (h + 4.4)) * kDegToRad) + 0.0013515) * kArcminToRad;
  return k34;
}

double ComputeAirmass(double altitude) {
  if (altitude > 0.1745329251994329478) {
    double s = 1.0 / std::sin(altitude);
    return s * (1.0 - 0.0012 * (s * s - 1.0));
  }
  if (altitude > 0.010000736613927507) return 1.0 / std::sin(altitude);
  return 100.0;
}

double ComputeExtinction(double altitude) { return altitude > 0.0 ? 0.1 / std::sin(altitude) : 20.0; }

int ComputeApparentAltAz(const ObserverSite* site, const AstroTime* t, double* raAz, double* decAlt, double* magnitude,
                         int32_t always) {
  if (!site || !t || !raAz || !decAlt) return 0;
  double h = HourAngle(t, *raAz, kLocalApparentSidereal);
  double a = 0.0, alt = 0.0;
  EquatorialToHorizontal(site, h, *decAlt, &a, &alt, 1);
  // from the south towards the east: due south is 2 pi
  *raAz = kTwoPi - a;
  alt += RefractionFromTrueAltitude(alt);
  if (alt > kHalfPi) alt = kHalfPi;
  *decAlt = alt;
  if (magnitude && *magnitude < 90.0) *magnitude += ComputeExtinction(alt);
  return always || alt >= site->horizonDip ? 1 : 0;
}

int ApparentAltAzToEquatorial(const ObserverSite* site, const AstroTime* t, double* azRa, double* altDec,
                              double* magnitude) {
  if (!site || !t || !azRa || !altDec) return 0;
  if (magnitude && *magnitude < 90.0) *magnitude -= ComputeExtinction(*altDec);
  double a = kTwoPi - *azRa;
  double alt = *altDec - RefractionFromApparentAltitude(*altDec);
  if (alt > kHalfPi) alt = kHalfPi;
  double h = 0.0, dec = 0.0;
  HorizontalToEquatorial(site, &h, &dec, a, alt);
  *azRa = HourAnglePositive(t, h, kLocalApparentSidereal);
  *altDec = dec;
  return 1;
}
