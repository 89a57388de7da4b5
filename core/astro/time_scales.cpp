// time_scales.cpp: setting an instant from a civil date or a Julian day, the night's midnight,
// and sidereal time.
#include <cmath>

#include "astro/numeric.h"
#include "astro/time_scales.h"
#include "astro/trig_kernels.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegToRad = 3.141592653589793 / 180.0;
}  // namespace

int SetTimeFromDate(AstroTime* t, const ObserverSite* site, int32_t month, int32_t day, int32_t year, double hours,
                    int32_t mode) {
  if (!t) return 0;
  t->month = (int16_t)month;
  t->day = (int16_t)day;
  t->year = (int16_t)year;
  double ut = hours;
  if (!site) {
    t->localHours = t->utHours = hours;
  } else if (mode == kHoursAreLocal) {
    // The rule reads the local hours just stored.
    t->localHours = hours;
    ut = hours - (site->zoneOffset + DaylightSavingOffset(site, t, kDstGivenLocal));
    t->utHours = ut;
  } else {
    t->utHours = hours;
    t->localHours = hours + site->zoneOffset + DaylightSavingOffset(site, t, kDstGivenUT);
  }
  t->julianDay = CalendarToJulianDay(month, day, year, ut);
  t->decimalYear = DecimalYearOfDate(month, day, year, ut);
  return 1;
}

bool IsCalendarJulianDay(double jd) { return jd >= kFirstCalendarJulianDay && jd <= kLastCalendarJulianDay; }

void JulianDayToTime(const ObserverSite* site, AstroTime* t) {
  if (!t) return;
  if (!IsCalendarJulianDay(t->julianDay)) {
    // No date: a NaN or a day whose year does not fit the record must not reach the
    // conversions to whole numbers below.
    t->day = t->month = t->year = 0;
    t->localHours = t->utHours = t->decimalYear = 0.0;
    return;
  }
  double s = 0.0;
  if (site && site->dst.mode == kDstAlways) s = site->dst.shift;
  for (int pass = 0; pass < 2; ++pass) {
    // A millisecond's nudge so that whole minutes do not print as 59.999.
    double j = t->julianDay + 0.5 + 2.7777777777777776e-7;
    if (site) j += (site->zoneOffset + s) / 24.0;
    double z = std::floor(j);
    double a = z;
    if (z >= 2299161.0) {
      double alpha = std::floor((z - 1867216.25) / 36524.25);
      a = z + alpha + 1.0 - std::floor(alpha / 4.0);
    }
    double b = a + 1524.0;
    double c = std::floor((b - 122.1) / 365.25);
    double d = std::floor(365.25 * c);
    double e = std::floor((b - d) / 30.6001);
    int month = (int)(e < 13.5 ? e - 1.0 : e - 13.0);
    t->day = (int16_t)(b - d - std::floor(30.6001 * e));
    t->month = (int16_t)month;
    t->year = (int16_t)(month > 2.5 ? c - 4716.0 : c - 4715.0);
    // j - z rather than the truncated fraction, so days before JD 0 keep hours in [0, 24).
    t->localHours = 24.0 * (j - z);
    if (!site) {
      t->utHours = t->localHours;
      break;
    }
    t->utHours = t->localHours - (site->zoneOffset + s);
    if (pass == 1 || s != 0.0 || site->dst.mode != kDstByRule) break;
    s = DaylightSavingOffset(site, t, kDstGivenUT);
    t->localHours += s;
    if (s == 0.0) break;
  }
  t->decimalYear = DecimalYearOfDate(t->month, t->day, t->year, t->utHours);
}

void ComputeSiderealTime(const ObserverSite* site, AstroTime* t) {
  if (!site || !t) return;
  double T = t->centuriesUT;
  // degrees: IAU 1982 GMST as a function of UT
  double deg = 280.46061837 + 13185000.770053742 * T + 0.000387933 * T * T - T * T * T / 38710000.0;
  t->gmst = ReduceAngle(deg * kDegToRad, kTwoPi);
  // longitude positive west
  t->lmst = ReduceAngle(t->gmst - site->longitude, kTwoPi);
  // equation of the equinoxes
  t->last = ReduceAngle(t->lmst + t->nutLongitude * Cosine(t->obliquity), kTwoPi);
}

void SetTimeToNightMidnight(const ObserverSite* site, const AstroTime* source, AstroTime* out) {
  if (!site || !source || !out) return;
  int day = source->day + (source->localHours >= 12.0 ? 1 : 0);
  SetTimeFromDate(out, site, source->month, day, source->year, 0.0, kHoursAreLocal);
  JulianDayToTime(site, out);
  ComputeDynamicalTime(out, 0.0);
  ComputeSiderealTime(site, out);
}

void ConvertDynamicalToUniversal(const ObserverSite* site, AstroTime* t) {
  if (!t) return;
  t->julianDay -= t->deltaT;
  JulianDayToTime(site, t);
}
