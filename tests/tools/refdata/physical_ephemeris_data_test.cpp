// Physical ephemerides from real positions with the built series files: Meeus's worked
// examples for Mars, Jupiter, Saturn and the Moon, and 1900-2100 against PyEphem
// (physical_ephemeris_reference.inc, made by make_physical_ephemeris_reference.py): Saturn's
// ring tilts, the Moon's librations and phase, planets' phases and the lunar-phase instants.
#include "series_folder_fixture.h"

#include <cmath>

#include "astro/lunar_phases.h"
#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

struct PhysicalReference {
  double jdUT, deltaT, saturnB, saturnBSun, moonLatitude, moonLongitude, moonFraction, mercury, venus, mars;
};
const PhysicalReference kPhysicalReference[] = {
#define KV_PHYSICAL_ROWS
#include "physical_ephemeris_reference.inc"
#undef KV_PHYSICAL_ROWS
};
struct PhaseReference {
  double jdUT, deltaT;
  int phase;
};
const PhaseReference kPhaseReference[] = {
#include "physical_ephemeris_reference.inc"
};

using PhysicalEphemerisData = SeriesFolderTest;

// The body's complete ephemeris seen from the Earth's centre.
BodyEphemeris Physical(const AstroTime& t, int type) {
  BodyEphemeris body = {};
  body.type = type;
  ComputeGeocentricEphemeris(t, &body);
  return body;
}

double Degrees(double rad) { return rad / kDeg; }

}  // namespace

TEST_F(PhysicalEphemerisData, MeeusWorkedExamples) {
  struct Case {
    const char* what;
    double got, want, tolerance;  // degrees
  };
  // 42.a Mars, 1992 Nov 9.0 UT (Delta T 59 s).
  const BodyEphemeris mars = Physical(InstantUT(2448935.5, 59.0 / 86400), kBodyMars);
  // 43.b Jupiter, 1992 Dec 16.0 UT: the more accurate method's System II.
  const BodyEphemeris jupiter = Physical(InstantUT(2448972.5, 59.0 / 86400), kBodyJupiter);
  // 45.a Saturn, 1992 Dec 16.0 TT.
  const BodyEphemeris saturn = Physical(InstantUT(2448972.5 - 59.0 / 86400, 59.0 / 86400), kBodySaturn);
  // 53.a and 48.a the Moon, 1992 Apr 12.0 TT.
  const BodyEphemeris moon = Physical(InstantUT(2448724.5 - 59.0 / 86400, 59.0 / 86400), kBodyMoon);
  const Case cases[] = {
      {"Mars DE", Degrees(mars.earthLatitude), 12.44, 0.01},
      {"Mars DS", Degrees(mars.sunLatitude), -2.76, 0.01},
      {"Mars P", Degrees(mars.axisPositionAngle), 347.64, 0.01},
      {"Mars central meridian", Degrees(mars.centralMeridian), 111.55, 0.02},
      {"Jupiter DS", Degrees(jupiter.sunLatitude), -2.20, 0.01},
      {"Jupiter DE", Degrees(jupiter.earthLatitude), -2.48, 0.01},
      {"Jupiter System II", Degrees(jupiter.centralMeridian), 72.74, 0.02},
      {"Jupiter P", Degrees(jupiter.axisPositionAngle), 24.80, 0.01},
      {"Saturn B", Degrees(saturn.earthLatitude), 16.442, 0.002},
      {"Saturn B'", Degrees(saturn.sunLatitude), 14.679, 0.002},
      {"Saturn P", Degrees(saturn.axisPositionAngle), 6.741, 0.002},
      // Total librations (optical + physical); the example gives them to 0.01 degrees.
      {"Moon libration in longitude", Degrees(ReduceAngleSigned(moon.centralMeridian)), -1.23, 0.005},
      {"Moon libration in latitude", Degrees(moon.earthLatitude), 4.20, 0.005},
      {"Moon P", Degrees(moon.axisPositionAngle), 15.08, 0.005},
      // The example takes the Sun's apparent longitude, aberration included (20"); we the
      // geometric one.
      {"Moon phase angle", Degrees(moon.phaseAngle), 69.0756, 0.01},
      {"Moon bright limb", Degrees(ReduceAngle(moon.brightLimbAngle, 2 * kPi)), 285.0, 0.1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
  // Saturn: the ring step's bookkeeping, and a polar diameter flattened by the tilt.
  EXPECT_EQ(saturn.centralMeridian, kLongitudeNotDefined);
  EXPECT_EQ(saturn.subSolarLongitude, kLongitudeNotDefined);
  EXPECT_LT(saturn.polarDiameter, saturn.equatorialDiameter);
  EXPECT_NEAR(moon.illuminatedFraction, 0.6786, 0.0002);
  EXPECT_GT(moon.centralMeridian, kPi);  // -1.23 degrees is kept as 358.77
  EXPECT_EQ(moon.magnitude, -12.74);
}

TEST_F(PhysicalEphemerisData, JupiterCentralMeridianLightTime) {
  // 5.02626 degrees less System II per AU of distance, besides the change of the phase term.
  const AstroTime t = InstantUT(2455000.5, 66.0 / 86400);
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &t);
  const BodyEphemeris near = Physical(t, kBodyJupiter);
  BodyEphemeris far = near;
  far.distance += 1;
  ComputeJupiterPhysical(&t, &far, earth);
  const double sign = std::sin(near.heliocentric.L - earth.L) < 0 ? -1 : 1;
  const double phaseTerm = sign * (near.illuminatedFraction - far.illuminatedFraction);
  EXPECT_NEAR(Degrees(AngleDifference(near.centralMeridian, far.centralMeridian) - phaseTerm), -5.02626, 1e-6);
}

TEST_F(PhysicalEphemerisData, OuterPlanetsBrightLimbFacesTheSun) {
  const AstroTime t = InstantUT(2460000.5, 69.0 / 86400);
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, &t);
  for (int type : {kBodyUranus, kBodyNeptune}) {
    const BodyEphemeris b = Physical(t, type);
    EXPECT_DOUBLE_EQ(b.brightLimbAngle, BrightLimbAngle(&t, b.apparentRa, b.apparentDec, earth)) << type;
    EXPECT_GE(b.centralMeridian, 0);
    EXPECT_LT(std::fabs(b.earthLatitude), kPi / 2);
  }
}

TEST_F(PhysicalEphemerisData, AgreesWithPyEphem) {
  // PyEphem takes Saturn's ring pole from another model (0.03 degrees apart in 1900, 0.005 in
  // 1992, where ours meets Meeus's example to 0.002); its lunar theory and phase formula give
  // the Moon's illuminated fraction up to 0.0032 apart near half phase.
  for (const PhysicalReference& r : kPhysicalReference) {
    const AstroTime t = InstantUT(r.jdUT, r.deltaT / 86400);
    const BodyEphemeris saturn = Physical(t, kBodySaturn);
    EXPECT_NEAR(Degrees(saturn.earthLatitude), r.saturnB, 0.03) << r.jdUT;
    EXPECT_NEAR(Degrees(saturn.sunLatitude), r.saturnBSun, 0.03) << r.jdUT;
    const BodyEphemeris moon = Physical(t, kBodyMoon);
    EXPECT_NEAR(Degrees(moon.earthLatitude), r.moonLatitude, 0.05) << r.jdUT;
    EXPECT_NEAR(Degrees(AngleDifference(ReduceAngleSigned(r.moonLongitude * kDeg), moon.centralMeridian)), 0, 0.05)
        << r.jdUT;
    EXPECT_NEAR(moon.illuminatedFraction, r.moonFraction, 0.004) << r.jdUT;
    const double fractions[3] = {r.mercury, r.venus, r.mars};
    const int types[3] = {kBodyMercury, kBodyVenus, kBodyMars};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(Physical(t, types[i]).illuminatedFraction, fractions[i], 0.001) << r.jdUT << " " << types[i];
  }
}

TEST_F(PhysicalEphemerisData, LunarPhasesAgreeWithPyEphem) {
  // Measured: 14 s at most, 5 s rms over 400 instants; PyEphem searches its own lunar
  // theory. Each reference instant is matched with its lunation.
  for (const PhaseReference& r : kPhaseReference) {
    const double jde = r.jdUT + r.deltaT / 86400;
    const double k = std::round((jde - 2451550.09765) / 29.530588853 * 4) / 4;
    EXPECT_NEAR((MoonPhaseOfLunation(k, r.phase) - jde) * 86400, 0, 30) << r.jdUT << " phase " << r.phase;
  }
}
