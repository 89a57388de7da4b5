// dynamical_time.cpp: Delta T model (TT - UT), T(TT), mean obliquity; ComputeDynamicalTime.
#include <cmath>
#include <vector>

#include "astro/delta_t_table.h"
#include "astro/numeric.h"
#include "astro/time_scales.h"

namespace {

// Whole seconds at two-year steps, 1620 .. 1798; the trailing 0 is read with weight 0 at 1798.
const uint8_t kEarlyDeltaT[91] = {124, 115, 106, 98, 91, 85, 79, 74, 70, 65, 62, 58, 55, 53, 50, 48, 46, 44, 42,
                                  40,  37,  35,  33, 31, 28, 26, 24, 22, 20, 18, 16, 14, 13, 12, 11, 10, 9,  9,
                                  9,   9,   9,   9,  9,  9,  10, 10, 10, 10, 10, 11, 11, 11, 11, 11, 11, 11, 11,
                                  12,  12,  12,  12, 12, 13, 13, 13, 13, 14, 14, 14, 15, 15, 15, 15, 16, 16, 16,
                                  16,  16,  17,  17, 17, 17, 17, 17, 17, 17, 16, 16, 15, 14, 0};

// Days, powers of theta = (JD - 2415020) / 36525.
const double kNineteenthCentury[11] = {-0.000009, 0.003844,  0.083563,  0.865736,  4.867575, 15.845535,
                                       31.332267, 38.291999, 28.316289, 11.636204, 2.043794};
const double kTwentiethCentury[8] = {-0.00002, 0.000297, 0.025184, -0.181133, 0.55304, -0.861938, 0.677066, -0.212591};

// Arcseconds, powers of U = T / 100.
const double kObliquity[11] = {84381.448, -4680.93, -1.55, 1999.25, -51.38, -249.67, -39.05, 7.12, 27.87, 5.79, 2.45};

// Long-term parabola, seconds, for a Julian day.
double LongTermParabola(double jd) {
  double d = jd - 2382148.0;
  return -15.0 + d * d / 41048480.0;
}

double ComputeMonthDecimalYear(int index) {
  return DecimalYearOfDate(index % 12 + 1, 1, kObservedDeltaTFirstYear + index / 12, 0.0);
}

// The decimal year of every observed month, made once: every new instant's Delta T looks them up.
double MonthDecimalYear(int index) {
  static const std::vector<double> years = [] {
    std::vector<double> of(kObservedDeltaTMonths);
    for (int i = 0; i < kObservedDeltaTMonths; ++i) of[i] = ComputeMonthDecimalYear(i);
    return of;
  }();
  return index >= 0 && index < kObservedDeltaTMonths ? years[index] : ComputeMonthDecimalYear(index);
}

// Built-in model, seconds.
double ModelDeltaT(double y, double jd, double t) {
  double theta = (jd - 2415020.0) / 36525.0;
  if (y < 948) return 2715.6 + 573.36 * t + 46.5 * t * t;
  if (y < 1601) return 50.6 + 67.5 * t + 22.5 * t * t;
  if (y >= 1620 && y <= 1798) return InterpolateDeltaTTable(y, kEarlyDeltaT, 1620);
  if (y > 1799 && y < 1900) return 86400.0 * EvaluatePolynomial(kNineteenthCentury, 10, theta);
  if (y > 1899 && y < 1972) return 86400.0 * EvaluatePolynomial(kTwentiethCentury, 7, theta);
  if (y >= 1972) return RecentDeltaT(y);
  // 1601..1620 and 1798..1799: the parabola.
  return LongTermParabola(jd);
}

}  // namespace

double InterpolateDeltaTTable(double y, const uint8_t* table, int32_t firstYear) {
  double x = (y - firstYear) / 2.0;
  int i = (int)std::trunc(x);
  double f = FractionalPart(x);
  return table[i] + (table[i + 1] - (double)table[i]) * f;
}

double LastObservedDeltaTYear() { return MonthDecimalYear(kObservedDeltaTMonths - 1); }

double RecentDeltaT(double y) {
  int last = kObservedDeltaTMonths - 1;
  double lastYear = MonthDecimalYear(last);
  if (y >= lastYear) {
    // Past the observed table: the long-term parabola, shifted to meet the last observed value so
    // that no step appears (the old linear rate from 2002 ran 20 s high by 2024, and the fixed
    // 132 s after 2050 jumped).
    static const double lastParabola = LongTermParabola(DecimalYearToJulianDay(lastYear));
    double jd = DecimalYearToJulianDay(y);
    return kObservedDeltaT[last] + LongTermParabola(jd) - lastParabola;
  }
  // Month entry at or before y.
  int i = ((int)std::floor(y) - kObservedDeltaTFirstYear) * 12;
  if (i < 0) i = 0;
  while (i + 1 < last && MonthDecimalYear(i + 1) <= y) ++i;
  double y0 = MonthDecimalYear(i), y1 = MonthDecimalYear(i + 1);
  double s0 = kObservedDeltaT[i], s1 = kObservedDeltaT[i + 1];
  return s0 + (y - y0) / (y1 - y0) * (s1 - s0);
}

double MeanObliquity(double t) {
  // arcseconds -> radians
  return EvaluatePolynomial(kObliquity, 10, t / 100.0) * 3.141592653589793 / 648000.0;
}

void ComputeDynamicalTime(AstroTime* t, double deltaTSeconds) {
  if (!t) return;
  t->centuriesUT = JulianDayToCenturies(t->julianDay);
  double seconds = deltaTSeconds != 0.0 ? deltaTSeconds : ModelDeltaT(t->decimalYear, t->julianDay, t->centuriesUT);
  t->deltaT = seconds / 86400.0;
  t->centuriesTT = t->centuriesUT + t->deltaT / 36525.0;
  t->obliquity = MeanObliquity(t->centuriesTT);
  // Without a loaded series the nutation is zero, never what the record held before.
  t->nutLongitude = 0.0;
  t->nutObliquity = 0.0;
  ComputeNutation(t);
}
