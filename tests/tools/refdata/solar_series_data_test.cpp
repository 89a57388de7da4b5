// The series files as kv_refdata builds them, checked against the complete VSOP87 (the
// astronomia package's full series, reference values made by make_vsop87_reference.mjs) over
// 1900-2100, and against Meeus's worked examples. Needs the built folder: KV_SS_DIR names it
// (ctest sets it after the refdata_build fixture); without it the tests are skipped.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "astro/series_files.h"

namespace {

const double kPi = 3.141592653589793;
const double kArcsec = kPi / 648000;

struct Reference {
  int series;
  double jde, L, B, R;
};
const Reference kReference[] = {
#include "vsop87_reference.inc"
};

void Rectangular(const EclipticPosition& p, double v[3]) {
  v[0] = p.R * std::cos(p.B) * std::cos(p.L);
  v[1] = p.R * std::cos(p.B) * std::sin(p.L);
  v[2] = p.R * std::sin(p.B);
}

// Angle between the directions of a - e and b - f.
double GeocentricAngle(const EclipticPosition& a, const EclipticPosition& e, const EclipticPosition& b,
                       const EclipticPosition& f) {
  double va[3], ve[3], vb[3], vf[3], x[3], y[3];
  Rectangular(a, va), Rectangular(e, ve), Rectangular(b, vb), Rectangular(f, vf);
  for (int i = 0; i < 3; ++i) x[i] = va[i] - ve[i], y[i] = vb[i] - vf[i];
  double cx[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  return std::atan2(std::sqrt(cx[0] * cx[0] + cx[1] * cx[1] + cx[2] * cx[2]), x[0] * y[0] + x[1] * y[1] + x[2] * y[2]);
}

using SolarSeriesData = SeriesFolderTest;

}  // namespace

TEST_F(SolarSeriesData, PlanetsAgainstCompleteVsop87From1900To2100) {
  // Truncation at 1e-8 rad (0.1^k scaled). Measured largest errors: the Sun's direction
  // 0.023", planets seen from the Earth 0.024" (Neptune) to 0.089" (Venus).
  double worst[kSeriesCount] = {};
  const size_t n = sizeof kReference / sizeof kReference[0];
  for (size_t i = 0; i < n; i += kSeriesCount) {
    const Reference* row = &kReference[i];
    const double t = (row[0].jde - 2451545.0) / 36525;
    EclipticPosition mine[kSeriesCount], full[kSeriesCount];
    for (int s = 0; s < kSeriesCount; ++s) {
      ASSERT_EQ(row[s].series, s);
      EvaluatePlanetSeries(s, t, &mine[s]);
      full[s] = {row[s].L, row[s].B, row[s].R};
    }
    const EclipticPosition sun = {0, 0, 0};
    for (int s = 0; s < kSeriesCount; ++s) {
      // Uranus and Neptune carry terms that move them from VSOP87 onto DE405: checked against
      // DE405 in planet_positions_data_test.cpp.
      if (s == 7 || s == 8) continue;
      // Earth series: the Sun's direction; planets: seen from the Earth of date.
      double e = (s == 0 || s == 3) ? GeocentricAngle(sun, mine[s], sun, full[s])
                                    : GeocentricAngle(mine[s], mine[3], full[s], full[3]);
      worst[s] = std::fmax(worst[s], e / kArcsec);
      EXPECT_NEAR(mine[s].R, full[s].R, 1e-6 * full[s].R) << "series " << s << " JDE " << row[s].jde;
    }
  }
  for (int s = 0; s < 7; ++s) {
    std::printf("series %d: largest geocentric error %.4f\"\n", s, worst[s]);
    EXPECT_LT(worst[s], (s == 0 || s == 3) ? 0.03 : 0.1) << "series " << s;
  }
}

TEST_F(SolarSeriesData, WorkedExamplesOfVenusAndTheSun) {
  // Meeus, Astronomical Algorithms, Example 32.a (complete VSOP87, 1992 Dec 20 0h TD):
  // Venus L = 26.11412 deg, B = -2.62060 deg, R = 0.72460168 AU, before the FK5 shift
  // (-0.09033" in longitude, a few thousandths of an arcsecond more here).
  EclipticPosition v;
  EvaluatePlanetSeries(2, (2448976.5 - 2451545.0) / 36525, &v);
  EXPECT_NEAR(v.L / kPi * 180, 26.11412 - 0.09033 / 3600, 0.00002);
  EXPECT_NEAR(v.B / kPi * 180, -2.62060, 0.00002);
  EXPECT_NEAR(v.R, 0.72460168, 2e-8);
  // Example 25.b (1992 Oct 13 0h TD), from the book's shorter series (about 1" there):
  // Earth L = -43.63484796 rad, so the Sun's longitude 199.907372 deg before the FK5 shift,
  // R = 0.99760775 AU.
  EclipticPosition sun;
  ComputeSunEcliptic((2448908.5 - 2451545.0) / 36525, 3, &sun);
  EXPECT_NEAR(sun.L / kPi * 180, 199.907372 - 0.09033 / 3600, 0.5 / 3600);
  EXPECT_NEAR(sun.R, 0.99760775, 1e-6);
}
