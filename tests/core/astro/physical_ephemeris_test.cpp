// Phase, magnitude and diameter laws, the Sun's physical data and the lunar phases: the parts
// that need no series files. Planets and the Moon from real positions are checked in
// tests/tools/refdata/physical_ephemeris_data_test.cpp.
#include "astro/physical_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/lunar_phases.h"
#include "astro/numeric.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;

BodyEphemeris Planet(int type, double r, double delta, double phaseDegrees) {
  BodyEphemeris b = {};
  b.type = type;
  b.heliocentric.R = r;
  b.distance = delta;
  b.phaseAngle = phaseDegrees * kDeg;
  return b;
}

}  // namespace

TEST(PhysicalEphemeris, PlanetMagnitudeLaws) {
  // At opposition Mars and Jupiter add nothing to V(1,0) + 5 log10(r Delta).
  for (int type : {kBodyMars, kBodyJupiter}) {
    BodyEphemeris b = Planet(type, 1.5, 0.5, 0);
    ComputePlanetMagnitude(&b);
    const double v10 = type == kBodyMars ? -1.52 : -9.40;
    EXPECT_DOUBLE_EQ(b.magnitude, v10 + 5 * std::log10(0.75)) << type;
  }
  // Venus at r 0.723, Delta 0.9, phase 90 degrees: the cubic phase law.
  BodyEphemeris venus = Planet(kBodyVenus, 0.723, 0.9, 90);
  ComputePlanetMagnitude(&venus);
  EXPECT_NEAR(venus.magnitude, -4.40 + 5 * std::log10(0.723 * 0.9) + 0.081 + 1.9359 - 0.473850, 1e-9);
  // Saturn: the same ring tilt north or south gives the same magnitude; Delta U in the field.
  double mags[2];
  for (int s = 0; s < 2; ++s) {
    BodyEphemeris b = Planet(kBodySaturn, 9.5, 8.6, 0);
    b.earthLatitude = (s ? -16.442 : 16.442) * kDeg;
    b.magnitude = 4.198 * kDeg;
    ComputePlanetMagnitude(&b);
    mags[s] = b.magnitude;
  }
  EXPECT_DOUBLE_EQ(mags[0], mags[1]);
  // The Sun has no heliocentric distance: its fixed magnitude, not minus infinity.
  BodyEphemeris sun = Planet(kBodySun, 0, 1, 0);
  ComputePlanetMagnitude(&sun);
  EXPECT_EQ(sun.magnitude, -26.8);
  const double sinB = std::sin(16.442 * kDeg);
  EXPECT_NEAR(mags[0], -8.88 + 5 * std::log10(9.5 * 8.6) + 0.044 * 4.198 - 2.60 * sinB + 1.25 * sinB * sinB, 1e-9);
}

TEST(PhysicalEphemeris, PhaseTriangle) {
  EXPECT_DOUBLE_EQ(IlluminatedFraction(1.5, 1.0, 0.5), 1.0);    // opposition
  EXPECT_DOUBLE_EQ(IlluminatedFraction(0.72, 1.0, 0.28), 0.0);  // inferior conjunction
  EXPECT_NEAR(IlluminatedFraction(1.0, std::sqrt(2.0), 1.0), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(TriangleAngle(1, 3, 1), kPi);  // impossible, obtuse side
  EXPECT_DOUBLE_EQ(TriangleAngle(1, 0, 1), 0);
  EXPECT_NEAR(TriangleAngle(3, 5, 4), kPi / 2, 1e-12);
}

TEST(PhysicalEphemeris, MinorPlanetsAndComets) {
  // Meeus example 33.b-like values: H 7.0, G 0.15 at r 2.5, Delta 1.6, phase 20 degrees.
  const double m20 = MinorPlanetMagnitude(2.5, 1.6, 20 * kDeg, 7.0, 0.15);
  const double tanHalf = std::tan(10 * kDeg);
  const double phi1 = std::exp(-3.33 * std::pow(tanHalf, 0.63)), phi2 = std::exp(-1.87 * std::pow(tanHalf, 1.22));
  EXPECT_NEAR(m20, 7.0 + 5 * std::log10(4.0) - 2.5 * std::log10(0.85 * phi1 + 0.15 * phi2), 1e-12);
  // Past 120 degrees the law is held at 120 degrees (the fit is not valid beyond).
  EXPECT_DOUBLE_EQ(MinorPlanetMagnitude(1.1, 0.2, 150 * kDeg, 15, 0.15),
                   MinorPlanetMagnitude(1.1, 0.2, kMinorPlanetPhaseLimit, 15, 0.15));
  EXPECT_LT(MinorPlanetMagnitude(1.1, 0.2, 100 * kDeg, 15, 0.15), MinorPlanetMagnitude(1.1, 0.2, 120 * kDeg, 15, 0.15));
  // Comet: the fit reproduces both observations.
  double g = 0, n = 0;
  FitCometMagnitude(CometMagnitude(0.8, 1.2, 6.5, 10), CometMagnitude(1.6, 0.9, 6.5, 10), 0.8, 1.6, 1.2, 0.9, &g, &n);
  EXPECT_NEAR(g, 6.5, 1e-9);
  EXPECT_NEAR(n, 10, 1e-9);
  EXPECT_DOUBLE_EQ(SizeOverDistance(2.0, 0.01), 0.005);
  // Tail: none beyond 2 AU; within, away from the Sun and sin(phase) x size x 10 long.
  AstroTime t = {};
  t.obliquity = 23.44 * kDeg;
  const EclipticPosition earth = {100 * kDeg, 0, 1};
  double length = 9, pa = 9;
  ComputeCometTail(&t, earth, 2.5, 40 * kDeg, 0.01, 1.0, 0.2, &length, &pa);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(pa, 0);
  ComputeCometTail(&t, earth, 1.2, 40 * kDeg, 0.01, 1.0, 0.2, &length, &pa);
  EXPECT_NEAR(length, std::sin(40 * kDeg) * 0.1, 1e-12);
  EXPECT_NEAR(AngleDifference(pa, BrightLimbAngle(&t, 1.0, 0.2, earth)), kPi, 1e-9);
  EXPECT_EQ(CometTailFactor(3.5, 2), 0);
  EXPECT_DOUBLE_EQ(CometTailFactor(1.0, 2), 2 * 0.958);
  EXPECT_DOUBLE_EQ(CometTailFactor(2.0, 2), 2 * 0.8);
}

TEST(PhysicalEphemeris, DiametersAndFixedBodies) {
  AstroTime t = {};
  BodyEphemeris moon = {};
  moon.type = kBodyMoon;
  moon.topocentricDistance = 384400;
  ComputeApparentDiameters(&t, &moon);
  EXPECT_NEAR(moon.equatorialDiameter / kArcsec, 2 * 358473400.0 / 384400, 1e-9);
  EXPECT_EQ(moon.polarDiameter, moon.equatorialDiameter);
  moon.topocentricDistance = 404000;
  const double far = moon.equatorialDiameter;
  ComputeApparentDiameters(&t, &moon);
  EXPECT_LT(moon.equatorialDiameter, far);

  BodyEphemeris jupiter = Planet(kBodyJupiter, 5.2, 4.2, 0);
  ComputeApparentDiameters(&t, &jupiter);
  EXPECT_NEAR(jupiter.equatorialDiameter / kArcsec, 2 * 98.44 / 4.2, 1e-9);
  EXPECT_NEAR(jupiter.polarDiameter / kArcsec, 184.12 / 4.2, 1e-9);

  // The Earth shadow keeps its umbra and penumbra and gets the fixed magnitude.
  BodyEphemeris shadow = {};
  shadow.type = kBodyEarthShadow;
  shadow.equatorialDiameter = 0.012;
  shadow.polarDiameter = 0.021;
  shadow.phaseAngle = 1;
  ComputePhysicalEphemeris(&t, &shadow, EclipticPosition{0, 0, 1});
  EXPECT_EQ(shadow.equatorialDiameter, 0.012);
  EXPECT_EQ(shadow.polarDiameter, 0.021);
  EXPECT_EQ(shadow.magnitude, -10.0);
  EXPECT_EQ(shadow.phaseAngle, 0);
  // Unknown types and the Earth are left alone.
  BodyEphemeris other = Planet(12, 1, 1, 5);
  other.magnitude = 3;
  ComputePhysicalEphemeris(&t, &other, EclipticPosition{0, 0, 1});
  EXPECT_EQ(other.magnitude, 3);
}

TEST(DiscGeometry, RingLongitudeDifferenceTakesTheShortWay) {
  EXPECT_NEAR(RingLongitudeDifference(359 * kDeg, 2 * kDeg) / kDeg, 3, 1e-9);
  EXPECT_NEAR(RingLongitudeDifference(10 * kDeg, 14.2 * kDeg) / kDeg, 4.2, 1e-9);
}

TEST(SunPhysical, MeeusExample29a) {
  // 1992 Oct 13.0 UT (Meeus, example 29.a): P 26.27, B0 5.99, L0 238.63 degrees. Inputs are
  // the example's own: geometric longitude 199.90988, apparent 199.90895, nutation +15.908".
  AstroTime t = {};
  t.julianDay = 2448908.5;
  t.deltaT = 0.00068;
  t.obliquity = 23.4402 * kDeg;
  t.nutLongitude = 15.908 * kArcsec;
  BodyEphemeris sun = {};
  sun.longitude = 199.90895 * kDeg - t.nutLongitude;
  const EclipticPosition earth = {(199.90988 - 180) * kDeg, 0, 0.997608};
  ComputeSunPhysical(&t, &sun, earth);
  EXPECT_NEAR(sun.axisPositionAngle / kDeg, 26.27, 0.01);
  EXPECT_NEAR(sun.earthLatitude / kDeg, 5.99, 0.01);
  EXPECT_NEAR(sun.centralMeridian / kDeg, 238.63, 0.01);
  // In early April P is about -26 degrees, given as 334.
  sun.longitude = 10 * kDeg;
  ComputeSunPhysical(&t, &sun, EclipticPosition{190 * kDeg, 0, 1});
  EXPECT_GT(sun.axisPositionAngle / kDeg, 330);
  EXPECT_LT(sun.axisPositionAngle / kDeg, 336);
  // Carrington rotation 1699 began 1980 Aug 29.22 (Meeus, chapter 29).
  EXPECT_NEAR(CarringtonRotationStart(1699), 2444480.723, 0.001);
}

TEST(LunarPhases, MeeusExamples) {
  // 49.a: new moon of 1977 Feb, lunation -283: JDE 2443192.65118. 49.b: last quarter of
  // 2044 Jan, lunation 544.75: JDE 2467636.49186 (the example rounds its terms: 2 s).
  EXPECT_NEAR(MoonPhaseOfLunation(-283, kNewMoon), 2443192.65118, 1e-5);
  EXPECT_NEAR(MoonPhaseOfLunation(544.75, kLastQuarter), 2467636.49186, 2e-5);
  EXPECT_NEAR(FindMoonPhase(2000 - 284.5 / 12.3685, kNewMoon), 2443192.65118, 1e-5);
  EXPECT_NEAR(FindMoonPhase(2044.02, kLastQuarter), 2467636.49186, 2e-5);
}

TEST(LunarPhases, LunationChoice) {
  struct Case {
    double c;  // (year - 2000) x 12.3685
    int phase;
    double k;  // lunation chosen
  } cases[] = {
      {10.6, kFirstQuarter, 11.25},                                // half a lunation past k0: the next first quarter
      {10.4, kFirstQuarter, 10.25}, {10.99, kLastQuarter, 10.75},  // never moved
      {10.99, kNewMoon, 11},        {10.7, kFullMoon, 10.5},
      {10.8, kFullMoon, 11.5},      {-3.4, kNewMoon, -2},  // truncation toward 2000: k0 = -3
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindMoonPhase(2000 + c.c / 12.3685, c.phase), MoonPhaseOfLunation(c.k, c.phase))
        << c.c << " phase " << c.phase;
}

TEST(LunarPhases, MoonAge) {
  // New moon 1977 Feb 18 at 3h38m TT (JDE 2443192.65118); the age compares UT with it.
  AstroTime t = {};
  t.month = 2;
  t.day = 18;
  t.year = 1977;
  t.utHours = 12;
  t.julianDay = 2443193.0;
  EXPECT_NEAR(ComputeMoonAge(&t), 2443193.0 - 2443192.65118, 1e-5);
  t.utHours = 0;
  t.julianDay = 2443192.5;  // a few hours before: one lunation back
  EXPECT_NEAR(ComputeMoonAge(&t), 2443192.5 - MoonPhaseOfLunation(-284, kNewMoon), 1e-9);
  EXPECT_GT(ComputeMoonAge(&t), 29);
  // After 2000 the first guess lies before the date.
  t.month = 1;
  t.day = 10;
  t.year = 2024;
  t.julianDay = 2460319.5;
  const double age = ComputeMoonAge(&t);
  EXPECT_GT(age, 0);
  EXPECT_LT(age, 29.6);
  EXPECT_EQ(ComputeMoonAge(nullptr), 0);
}
