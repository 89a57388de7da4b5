// Numeric helpers: guarded trigonometry, angles, polynomials, vectors, interpolation, Kepler,
// photometry.
#include "astro/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
}  // namespace

TEST(Numeric, GuardedInverseTrigonometry) {
  EXPECT_EQ(SafeAtan2(-1.0, 0.0), 4.71238898038469);
  EXPECT_EQ(SafeAtan2(1.0, 0.0), kPi / 2);
  EXPECT_EQ(SafeAtan2(0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(SafeAtan2(-1.0, -1.0), -0.75 * kPi);
  EXPECT_EQ(SafeAsin(1.0000001), kPi / 2);
  EXPECT_EQ(SafeAsin(-3.0), -kPi / 2);
  EXPECT_EQ(SafeAcos(-1.5), kPi);
  EXPECT_EQ(SafeAcos(1.5), 0.0);
  EXPECT_DOUBLE_EQ(SafeAcos(0.5), kPi / 3);
}

TEST(Numeric, AngleReduction) {
  struct Case {
    double x, m, want;
  } cases[] = {
      {360, 360, 360}, {-360, 360, 0}, {-30, 360, 330}, {725, 360, 5},
      {25, 24, 1},     {-1, 24, 23},   {0, 360, 0},     {3 * kPi, 2 * kPi, kPi},
  };
  for (const Case& c : cases) EXPECT_NEAR(ReduceAngle(c.x, c.m), c.want, 1e-12) << c.x << " mod " << c.m;
  EXPECT_NEAR(ReduceAngleSigned(1.5 * kPi), -0.5 * kPi, 1e-15);
  EXPECT_NEAR(ReduceAngleSigned(-kPi), kPi, 1e-15);
  EXPECT_NEAR(AngleDifference(350 * kDeg, 10 * kDeg), 20 * kDeg, 1e-12);
  EXPECT_NEAR(AngleDifference(10 * kDeg, 350 * kDeg), -20 * kDeg, 1e-12);
  EXPECT_NEAR(AngleDifference(0.0, kPi), kPi, 1e-15);
  EXPECT_NEAR(AngleDifference(kPi, 0.0), kPi, 1e-15);
  // Haversine distance: Arcturus to Spica, 32.7930 degrees (Meeus example 17.a).
  EXPECT_NEAR(AngularSeparation(213.9154 * kDeg, 19.1825 * kDeg, 201.2983 * kDeg, -11.1614 * kDeg) / kDeg, 32.7930,
              1e-4);
  EXPECT_NEAR(AngularSeparation(1.0, 0.3, 1.0, 0.3), 0.0, 1e-15);
}

TEST(Numeric, PolynomialsPartsAndRounding) {
  const double c[] = {1.0, -2.0, 3.0};
  EXPECT_EQ(EvaluatePolynomial(c, 0, 1e9), 1.0);
  EXPECT_EQ(EvaluatePolynomial(c, 2, 2.0), 9.0);
  EXPECT_EQ(FractionalPart(-2.75), -0.75);
  EXPECT_EQ(FractionalPartOfReal(2.75), 0.75);
  EXPECT_EQ(IntegerPartOfReal(-2.75), -2.0);
  EXPECT_EQ(RoundToSignificant(123456.0, 2), 120000.0);
  EXPECT_NEAR(RoundToSignificant(-0.0123456, 3), -0.0123, 1e-15);
  EXPECT_EQ(RoundToSignificant(0.0, 3), 0.0);
  EXPECT_EQ(RoundToSignificant(123456789012.0, 11), 123456789010.0);  // beyond 32-bit integers
  double s[6], co[6];
  s[0] = co[0] = 42.0;
  ComputeMultipleAngles(0.3, 5, s, co);
  EXPECT_EQ(s[0], 42.0);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(s[k], std::sin(0.3 * k), 1e-14);
    EXPECT_NEAR(co[k], std::cos(0.3 * k), 1e-14);
  }
}

TEST(Numeric, VectorsAndRotations) {
  const double sph[3] = {5.5, -0.4, 2.0};
  double v[3], back[3];
  SphericalToRectangular(sph, v);
  RectangularToSpherical(v, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], sph[i], 1e-14);
  const double down[3] = {0.0, -1.0, 0.0};
  RectangularToSpherical(down, back);
  EXPECT_NEAR(back[0], 1.5 * kPi, 1e-15);  // longitude in [0, 2 pi)
  const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
  AddVectorsToSpherical(a, b, back);
  EXPECT_NEAR(back[0], kPi / 4, 1e-15);
  EXPECT_NEAR(back[2], std::sqrt(2.0), 1e-15);
  const double body[3] = {0.0, 0.0, 2.0}, earth[3] = {kPi, 0.0, 1.0};
  SubtractSphericalPositions(body, earth, back);
  EXPECT_NEAR(std::remainder(back[0], 2 * kPi), 0.0, 1e-15);
  EXPECT_NEAR(back[2], 3.0, 1e-15);
  double r[3];
  RotateAboutXAxis(b, 0.0, 1.0, r);  // +90 degrees: y -> z
  EXPECT_NEAR(r[2], 1.0, 1e-15);
  RotateAboutZAxis(a, 0.0, 1.0, r);  // +90 degrees: x -> y
  EXPECT_NEAR(r[1], 1.0, 1e-15);
  double in[3] = {1, 2, 3};
  RotateAboutZAxis(in, 0.6, 0.8, in);  // output may alias input
  EXPECT_NEAR(in[0], 0.6 - 1.6, 1e-15);
  EXPECT_NEAR(in[1], 0.8 + 1.2, 1e-15);
}

TEST(Numeric, InterpolationAndKepler) {
  EXPECT_EQ(InterpolateThreePoint(1.0, 4.0, 9.0, 0.0), 4.0);
  EXPECT_EQ(InterpolateThreePoint(1.0, 4.0, 9.0, 1.0), 9.0);
  EXPECT_EQ(InterpolateThreePoint(1.0, 4.0, 9.0, -1.0), 1.0);
  // y = (x + 2)^2 at x = -1, 0, 1 reaches 6.25 at x = 0.5; 4.0 in the middle.
  EXPECT_NEAR(InterpolationFactorForValue(1.0, 4.0, 9.0, 6.25), 0.5, 1e-6);
  EXPECT_NEAR(InterpolationFactorForValue(1.0, 4.0, 9.0, 4.0), 0.0, 1e-12);

  EXPECT_NEAR(SolveKeplerEquation(4.0, 0.0), 4.0 - 2 * kPi, 1e-15);
  struct Case {
    double m, e;
  } cases[] = {{0.1, 0.99}, {5 * kDeg, 0.1}, {-2.0, 0.7}, {0.01, 0.999}, {3.0, 0.5}};
  for (const Case& c : cases) {
    double E = SolveKeplerEquation(c.m, c.e);
    EXPECT_NEAR(E - c.e * std::sin(E), c.m, 1e-9) << c.m << " " << c.e;
  }
  // Meeus example 30.a: M = 5 degrees, e = 0.1: E = 5.554589 degrees.
  EXPECT_NEAR(SolveKeplerEquation(5 * kDeg, 0.1) / kDeg, 5.554589, 1e-6);
  // A NaN or a hyperbolic eccentricity ends after the capped number of steps.
  EXPECT_TRUE(std::isnan(SolveKeplerEquation(std::numeric_limits<double>::quiet_NaN(), 0.5)));
  (void)SolveKeplerEquation(1.0, 1.5);
  (void)SolveKeplerEquation(0.3, 1.0);
  (void)SolveKeplerEquation(0.3, std::numeric_limits<double>::quiet_NaN());
  double k = std::sqrt(1.1 / 0.9);
  EXPECT_NEAR(TrueAnomalyFromEccentric(kPi / 2, k), 2 * std::atan(k), 1e-15);
}

TEST(Numeric, PhotometryAndDistances) {
  EXPECT_DOUBLE_EQ(SurfaceBrightness(10, 10, 10), 10 + 2.5 * std::log10(90000 * kPi));
  EXPECT_DOUBLE_EQ(VelocityToRedshift(3000.0), 0.01);
  EXPECT_NEAR(RedshiftToLightTime(0.0), 0.0, 1e-9);
  EXPECT_GT(RedshiftToLightTime(1.0), RedshiftToLightTime(0.1));
  EXPECT_LT(RedshiftToLightTime(1000.0), 13.765118494084506);
  EXPECT_EQ(LinearLightTimeFromRedshift(0.0), 0.0);
  EXPECT_NEAR(DistanceFromVelocity(71.0), 3.26, 1e-12);
  EXPECT_NEAR(DistanceFromRedshift(0.0), 0.0, 1e-12);
  EXPECT_EQ(ScaledLogDiscArea(0.01), 0.0);
  EXPECT_NEAR(ScaledLogDiscArea(1.0), 0.375 * std::log10(900 * kPi), 1e-15);
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"G2", 0.62},           {"K", 0.85},
      {"M9", 1.79},           {"O0", -0.32},
      {"X5", kNoColourIndex}, {"A12", kNoColourIndex},
      {"g2", kNoColourIndex}, {"", kNoColourIndex},
      {"Bx", -0.30},          {"F-1", kNoColourIndex},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourIndexOfSpectralType(c.text), c.want) << c.text;
  EXPECT_EQ(ColourIndexOfSpectralType(nullptr), kNoColourIndex);
}
