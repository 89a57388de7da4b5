// lunar_phases.cpp: true phases of the Moon by the mean phase and its periodic and planetary
// corrections (Meeus, Astronomical Algorithms, chapter 49), and the Moon's age.
#include "astro/lunar_phases.h"

#include <cmath>

#include "astro/numeric.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kLunationsPerYear = 12.3685;
// Steps back from the first guess of ComputeMoonAge: two always reach a new moon before the
// date; a few more keep the loop bounded whatever the input.
constexpr int kMoonAgeMaxSteps = 4;

double Radians(double degrees) { return ReduceAngle(degrees * kDeg, 2 * kPi); }

// Terms shared by the new and the full moon, from sin(M' - 2F) on.
double SharedNewFullTerms(double e, double m, double mp, double f, double om) {
  return -0.00111 * std::sin(mp - 2 * f) - 0.00057 * std::sin(mp + 2 * f) + 0.00056 * e * std::sin(2 * mp + m) -
         0.00042 * std::sin(3 * mp) + 0.00042 * e * std::sin(m + 2 * f) + 0.00038 * e * std::sin(m - 2 * f) -
         0.00024 * e * std::sin(2 * mp - m) - 0.00017 * std::sin(om) - 0.00007 * std::sin(mp + 2 * m) +
         0.00004 * std::sin(2 * mp - 2 * f) + 0.00004 * std::sin(3 * m) + 0.00003 * std::sin(mp + m - 2 * f) +
         0.00003 * std::sin(2 * mp + 2 * f) - 0.00003 * std::sin(mp + m + 2 * f) + 0.00003 * std::sin(mp - m + 2 * f) -
         0.00002 * std::sin(mp - m - 2 * f) - 0.00002 * std::sin(3 * mp + m) + 0.00002 * std::sin(4 * mp);
}

}  // namespace

double MoonPhaseOfLunation(double k, int32_t phase) {
  const double t = k / 1236.85, t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  double jde = 2451550.09765 + 29.530588853 * k + 0.0001337 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
  const double e = 1 - 0.002516 * t - 0.0000074 * t2;
  const double m = Radians(2.5534 + 29.10535669 * k - 0.0000218 * t2 - 0.00000011 * t3);
  const double mp = Radians(201.5643 + 385.81693528 * k + 0.0107438 * t2 + 0.00001239 * t3 - 0.000000058 * t4);
  const double f = Radians(160.7108 + 390.67050274 * k - 0.0016341 * t2 - 0.00000227 * t3 + 0.000000011 * t4);
  const double om = Radians(124.7746 - 1.5637558 * k + 0.0020691 * t2 + 0.00000215 * t3);
  if (phase == kFullMoon) {
    jde += -0.40614 * std::sin(mp) + 0.17302 * e * std::sin(m) + 0.01614 * std::sin(2 * mp) +
           0.01043 * std::sin(2 * f) + 0.00734 * e * std::sin(mp - m) - 0.00515 * e * std::sin(mp + m) +
           0.00209 * e * e * std::sin(2 * m) + SharedNewFullTerms(e, m, mp, f, om);
  } else if (phase == kFirstQuarter || phase == kLastQuarter) {
    jde += -0.62801 * std::sin(mp) + 0.17172 * e * std::sin(m) - 0.01183 * e * std::sin(mp + m) +
           0.00862 * std::sin(2 * mp) + 0.00804 * std::sin(2 * f) + 0.00454 * e * std::sin(mp - m) +
           0.00204 * e * e * std::sin(2 * m) - 0.00180 * std::sin(mp - 2 * f) - 0.00070 * std::sin(mp + 2 * f) -
           0.00040 * std::sin(3 * mp) - 0.00034 * e * std::sin(2 * mp - m) + 0.00032 * e * std::sin(m + 2 * f) +
           0.00032 * e * std::sin(m - 2 * f) - 0.00028 * e * e * std::sin(mp + 2 * m) +
           0.00027 * e * std::sin(2 * mp + m) - 0.00017 * std::sin(om) - 0.00005 * std::sin(mp - m - 2 * f) +
           0.00004 * std::sin(2 * mp + 2 * f) - 0.00004 * std::sin(mp + m + 2 * f) + 0.00004 * std::sin(mp - 2 * m) +
           0.00003 * std::sin(mp + m - 2 * f) + 0.00003 * std::sin(3 * m) + 0.00002 * std::sin(2 * mp - 2 * f) +
           0.00002 * std::sin(mp - m + 2 * f) - 0.00002 * std::sin(3 * mp + m);
    const double w = 0.00306 - 0.00038 * e * std::cos(m) + 0.00026 * std::cos(mp) - 0.00002 * std::cos(mp - m) +
                     0.00002 * std::cos(mp + m) + 0.00002 * std::cos(2 * f);
    jde += phase == kFirstQuarter ? w : -w;
  } else {
    jde += -0.40720 * std::sin(mp) + 0.17241 * e * std::sin(m) + 0.01608 * std::sin(2 * mp) +
           0.01039 * std::sin(2 * f) + 0.00739 * e * std::sin(mp - m) - 0.00514 * e * std::sin(mp + m) +
           0.00208 * e * e * std::sin(2 * m) + SharedNewFullTerms(e, m, mp, f, om);
  }
  const double a[14] = {299.77 + 0.107408 * k - 0.009173 * t2,
                        251.88 + 0.016321 * k,
                        251.83 + 26.651886 * k,
                        349.42 + 36.412478 * k,
                        84.66 + 18.206239 * k,
                        141.74 + 53.303771 * k,
                        207.14 + 2.453732 * k,
                        154.84 + 7.30686 * k,
                        34.52 + 27.261239 * k,
                        207.19 + 0.121824 * k,
                        291.34 + 1.844379 * k,
                        161.72 + 24.198154 * k,
                        239.56 + 25.513099 * k,
                        331.55 + 3.592518 * k};
  const double amplitude[14] = {0.000325, 0.000165, 0.000164, 0.000126, 0.000110, 0.000062, 0.000060,
                                0.000056, 0.000047, 0.000042, 0.000040, 0.000037, 0.000035, 0.000023};
  for (int n = 0; n < 14; ++n) jde += amplitude[n] * std::sin(a[n] * kDeg);
  return jde;
}

double FindMoonPhase(double year, int32_t phase) {
  const double c = (year - 2000) * kLunationsPerYear;
  const double k0 = std::trunc(c);
  static const double kOffset[4] = {1, 0.25, 0.5, 0.75};
  if (phase < kNewMoon || phase > kLastQuarter) phase = kNewMoon;
  double k = k0 + kOffset[phase];
  if (c - 0.25 >= k) k += 1;
  return MoonPhaseOfLunation(k, phase);
}

double ComputeMoonAge(const AstroTime* t) {
  if (!t) return 0;
  const double y = DecimalYearOfDate(t->month, t->day, t->year, t->utHours);
  double k = std::trunc((y - 2000) * kLunationsPerYear);
  double jde = MoonPhaseOfLunation(k, kNewMoon);
  for (int step = 0; step < kMoonAgeMaxSteps && t->julianDay < jde; ++step) {
    k -= 1;
    jde = MoonPhaseOfLunation(k, kNewMoon);
  }
  return t->julianDay - jde;
}
