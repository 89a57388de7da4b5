// Two-body orbits without series files: completion of the elements and its refusals, the
// anomaly solvers (Meeus's parabolic example, caps on bad input), continuity across e = 1,
// the equinox reduction and the state-vector conversions. Places seen from the Earth are
// checked against PyEphem in tests/tools/refdata/orbits_data_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/numeric.h"
#include "astro/orbits.h"

namespace {
const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

OrbitalElements Open(double q, double e) {
  OrbitalElements o = {};
  EXPECT_EQ(InitOrbitalElements(&o, 0.01, 0, 0, 0, q, e, 60, 120, 35, 0, 6, 4, kMagnitudeLawComet), 1);
  ComputeOrbitFrame(&o);
  return o;
}
}  // namespace

TEST(Orbits, InitCompletesElementsFromWhatIsGiven) {
  OrbitalElements o = {};
  // Mean anomaly at an epoch with a and no n: n from k, Tp = epoch - M / (n x 36525).
  ASSERT_EQ(InitOrbitalElements(&o, 0, 0.2, 90, 2.5, 0, 0.1, 10, 20, 30, 0, 5, 0.15, 2), 1);
  const double n = kGaussianConstant / (2.5 * std::sqrt(2.5));
  EXPECT_NEAR(o.meanMotion, n, 1e-15);
  EXPECT_NEAR(o.perihelionTime, 0.2 - 90 * kDeg / (n * 36525), 1e-12);
  EXPECT_EQ(o.perihelionDistance, 0.0);  // ellipses keep q = 0
  EXPECT_NEAR(o.inclination, 30 * kDeg, 1e-15);
  // A mean anomaly outside [0, 360) is reduced first.
  OrbitalElements w = {};
  ASSERT_EQ(InitOrbitalElements(&w, 0, 0.2, 90 - 360, 2.5, 0, 0.1, 10, 20, 30, 0, 5, 0.15, 2), 1);
  EXPECT_NEAR(w.perihelionTime, o.perihelionTime, 1e-12);
  // Only n: a from Kepler's third law.
  ASSERT_EQ(InitOrbitalElements(&o, 0.1, 0, 0, 0, 0, 0.2, 0, 0, 0, n / kDeg, 0, 0, 2), 1);
  EXPECT_NEAR(o.semiMajorAxis, 2.5, 1e-9);
  // Only q for an ellipse: a = q / (1 - e).
  ASSERT_EQ(InitOrbitalElements(&o, 0.1, 0, 0, 0, 1.0, 0.5, 0, 0, 0, 0, 0, 0, 1), 1);
  EXPECT_NEAR(o.semiMajorAxis, 2.0, 1e-12);
  // A hyperbola given by a (negative) and no q: q = (1 - e) a.
  ASSERT_EQ(InitOrbitalElements(&o, 0.1, 0, 0, -2.0, 0, 1.5, 0, 0, 0, 0, 0, 0, 1), 1);
  EXPECT_NEAR(o.perihelionDistance, 1.0, 1e-12);
}

TEST(Orbits, InitRefusesOrbitsThatCannotBeCompleted) {
  struct Case {
    const char* what;
    double tp, epoch, m, a, q, e, n;
  } cases[] = {
      {"nothing given", 0, 0.1, 10, 0, 0, 0.5, 0},
      {"Tp of 0 from the epoch", 0, 0, 0, 2, 0, 0.5, 0},
      {"ellipse without size", 0.1, 0, 0, 0, 0, 0.5, 0},
      {"parabola without q", 0.1, 0, 0, 0, 0, 1.0, 0},
      {"hyperbola with negative q", 0.1, 0, 0, 0, -1, 1.2, 0},
      {"hyperbola whose a gives q < 0", 0.1, 0, 0, 2, 0, 1.2, 0},
      {"ellipse with a < 0", 0.1, 0, 0, -2, 0, 0.5, 0},
      {"negative eccentricity", 0.1, 0, 0, 2, 0, -0.1, 0},
      {"NaN eccentricity", 0.1, 0, 0, 2, 0, kNaN, 0},
      {"infinite a", 0.1, 0, 0, kInf, 0, 0.5, 0},
      {"NaN Tp", kNaN, 0, 0, 2, 0, 0.5, 0},
      {"NaN q", 0.1, 0, 0, 0, kNaN, 1.0, 0},
  };
  for (const Case& c : cases) {
    OrbitalElements o = {};
    EXPECT_EQ(InitOrbitalElements(&o, c.tp, c.epoch, c.m, c.a, c.q, c.e, 0, 0, 0, c.n, 0, 0, 1), 0) << c.what;
  }
  EXPECT_EQ(InitOrbitalElements(nullptr, 0.1, 0, 0, 2, 0, 0.5, 0, 0, 0, 0, 0, 0, 1), 0);
  OrbitalElements o = {};
  EXPECT_EQ(InitOrbitalElements(&o, 0.1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 1), 0);
}

TEST(Orbits, ParabolicAnomalyMatchesMeeusAndStopsOnBadInput) {
  // Meeus, Astronomical Algorithms, example 34.a: q = 0.921326, t - T = 138.4783 days.
  const double v = SolveParabolicAnomaly(138.4783 / 36525, 0.921326);
  EXPECT_NEAR(v / kDeg, 102.74426, 2e-5);
  EXPECT_NEAR(0.921326 * (1 + std::tan(v / 2) * std::tan(v / 2)), 2.364192, 2e-6);
  EXPECT_NEAR(SolveParabolicAnomaly(-138.4783 / 36525, 0.921326), -v, 1e-12);
  // Bad elements end the iterations at their caps instead of hanging.
  EXPECT_TRUE(std::isnan(SolveParabolicAnomaly(kNaN, 1)));
  EXPECT_TRUE(std::isnan(SolveNearParabolicAnomaly(0.1, kNaN, 1.2)));
  EXPECT_FALSE(std::isnan(SolveParabolicAnomaly(1e6, 1e-9)));
  EXPECT_FALSE(std::isnan(SolveNearParabolicAnomaly(1e3, 1e-3, 50)));
}

TEST(Orbits, PositionIsContinuousAcrossParabola) {
  const double q = 0.921326;
  for (double dt : {-0.02, 0.0, 0.005, 0.04, 0.2}) {
    double ellipse[3], parabola[3], hyperbola[3];
    OrbitalElements e = Open(q, 1.0), lo = {}, hi = Open(q, 1 + 1e-5);
    ASSERT_EQ(InitOrbitalElements(&lo, 0.01, 0, 0, 0, q, 1 - 1e-5, 60, 120, 35, 0, 6, 4, 1), 1);
    ComputeOrbitFrame(&lo);
    ComputeOrbitRectangular(0.01 + dt, &lo, ellipse);
    ComputeOrbitRectangular(0.01 + dt, &e, parabola);
    ComputeOrbitRectangular(0.01 + dt, &hi, hyperbola);
    const double r = std::sqrt(parabola[0] * parabola[0] + parabola[1] * parabola[1] + parabola[2] * parabola[2]);
    // A change of 1e-5 in e moves the body by well under 1e-4 of its distance.
    EXPECT_LT(Distance(ellipse, parabola) / r, 1e-4) << dt;
    EXPECT_LT(Distance(hyperbola, parabola) / r, 1e-4) << dt;
    if (dt == 0.0) {
      EXPECT_NEAR(r, q, 1e-9);
    }
  }
}

TEST(Orbits, HyperbolaFarFromPerihelionFollowsKeplerEquation) {
  // Where the near-parabolic series diverges the anomaly must still satisfy the hyperbolic
  // Kepler equation e sinh H - H = M.
  const double q = 2.0, e = 3.4, dt = 0.05;
  const double v = SolveNearParabolicAnomaly(dt, q, e);
  const double a = q / (e - 1);
  const double h = 2 * std::atanh(std::tan(v / 2) / std::sqrt((e + 1) / (e - 1)));
  EXPECT_NEAR(e * std::sinh(h) - h, kGaussianConstant * dt * 36525 / (a * std::sqrt(a)), 1e-9);
  // Close to perihelion the series and the Kepler equation agree.
  const double near = SolveNearParabolicAnomaly(0.001, q, 1.05);
  const double a2 = q / 0.05;
  const double h2 = 2 * std::atanh(std::tan(near / 2) / std::sqrt(2.05 / 0.05));
  EXPECT_NEAR(1.05 * std::sinh(h2) - h2, kGaussianConstant * 0.001 * 36525 / (a2 * std::sqrt(a2)), 1e-6);
}

TEST(Orbits, StateVectorRoundTrip) {
  OrbitalElements o = {};
  ASSERT_EQ(
      InitOrbitalElements(&o, 0.05, 0, 0, 2.7691652, 0, 0.0760091, 73.59769, 80.30553, 10.59407, 0, 3.34, 0.12, 2), 1);
  double p[3], v[3];
  ComputeOrbitStateVector(&o, 0.2, p, v);
  // Velocity against the derivative of the positions sampled around T.
  const double h = 0.5 / 36525;
  double samples[15], d[3];
  for (int k = 0; k < 5; ++k) ComputeOrbitRectangular(0.2 + (k - 2) * h, &o, samples + 3 * k);
  DifferentiateFivePoint(samples, 0.5, d);
  EXPECT_LT(Distance(d, v), 1e-9);
  OrbitalElements back = {};
  ASSERT_EQ(ElementsFromStateVector(0.2, p, v, &back), 1);
  EXPECT_NEAR(back.semiMajorAxis, o.semiMajorAxis, 1e-9);
  EXPECT_NEAR(back.eccentricity, o.eccentricity, 1e-9);
  EXPECT_NEAR(back.inclination, o.inclination, 1e-9);
  EXPECT_NEAR(back.ascendingNode, o.ascendingNode, 1e-9);
  EXPECT_NEAR(back.argumentOfPerihelion, o.argumentOfPerihelion, 1e-8);
  // The same perihelion passage or one a whole number of periods away.
  const double periods = (back.perihelionTime - o.perihelionTime) * 36525 * o.meanMotion / (2 * kPi);
  EXPECT_NEAR(periods, std::round(periods), 1e-8);
  // A parabolic velocity is not an ellipse.
  const double escape[3] = {0, kGaussianConstant * std::sqrt(2.0), 0}, one[3] = {1, 0, 0};
  EXPECT_EQ(ElementsFromStateVector(0, one, escape, &back), 0);
}

TEST(Orbits, EquinoxReductionRoundTrip) {
  for (double incl : {0.3, 2.8}) {  // direct and retrograde
    double w = 1.0, node = 4.0, i = incl;
    ElementsB1950ToJ2000(&w, &node, &i);
    EXPECT_NEAR(node - 4.0, 0.7 * kDeg, 0.05 * kDeg);  // the node moves by about the precession
    ElementsJ2000ToB1950(&w, &node, &i);
    // The two directions use the FK4 and FK5 precession constants: they agree to about 1".
    EXPECT_NEAR(ReduceAngle(w, 2 * kPi), 1.0, 1e-5) << incl;
    EXPECT_NEAR(ReduceAngle(node, 2 * kPi), 4.0, 1e-5) << incl;
    EXPECT_NEAR(i, incl, 1e-5) << incl;
  }
}
