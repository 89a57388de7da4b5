// Planetary moons without series files: the sky geometry, the plane composition, the which
// selection of every planet, the mirrored Charon and the reversed Triton, and Uranus without
// its table. Positions against an independent ephemeris are checked in
// tests/tools/refdata/planet_moons_data_test.cpp.
#include "astro/planet_moons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/numeric.h"
#include "astro/series_files.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kSentinel = 99.0;

AstroTime Instant() {
  AstroTime t = {};
  t.julianDay = 2460310.5;
  t.deltaT = 69.0 / 86400;
  t.centuriesUT = (t.julianDay - 2451545.0) / 36525;
  t.centuriesTT = t.centuriesUT + t.deltaT / 36525;
  t.obliquity = MeanObliquity(t.centuriesTT);
  return t;
}

// A planet record with a plausible place, every moon slot holding the sentinel.
SatelliteSystem Planet(int type) {
  SatelliteSystem s = {};
  s.type = type;
  s.heliocentric = {1.2, 0.01, 9.5};
  s.longitude = 1.25;
  s.latitude = 0.012;
  s.distance = 8.6;
  s.ra = 1.3;
  s.dec = 0.45;
  s.equatorialDiameter = 40 * kPi / 648000;
  s.axisPositionAngle = 0.3;
  double* arrays[] = {s.angle,   s.positionAngle, s.separation,          s.offsetX,
                      s.offsetY, s.shadowAngle,   s.shadowPositionAngle, s.shadowSeparation,
                      s.umbra,   s.penumbra,      s.moonMagnitude};
  for (double* a : arrays)
    for (int k = 0; k < kMaxPlanetMoons; ++k) a[k] = kSentinel;
  return s;
}

}  // namespace

TEST(PlanetMoons, OrbitFrameAndPlaneComposition) {
  // An orbit in the equator itself: the frame is the equatorial one, the pole due north.
  double lon, negLat, pole;
  EquatorialToOrbitFrame(1.0, 0.3, 0, 0, &lon, &negLat, &pole);
  EXPECT_NEAR(lon, 1.0, 1e-15);
  EXPECT_NEAR(negLat, -0.3, 1e-15);
  EXPECT_NEAR(pole, 0, 1e-15);
  // An orbit in the intermediate plane keeps that plane's node and inclination, and the arc
  // to its node on that plane is the node's own distance along it.
  double node, incl, arc;
  ComposeOrbitPlanes(0.4, 0.5, 0, 0.7, &node, &incl, &arc);
  EXPECT_NEAR(node, 0.4, 1e-15);
  EXPECT_NEAR(incl, 0.5, 1e-15);
  EXPECT_NEAR(arc, 0.7, 1e-15);
  // Two tilts about the same node add up.
  ComposeOrbitPlanes(0.4, 0.5, 0.2, 0, &node, &incl, &arc);
  EXPECT_NEAR(node, 0.4, 1e-15);
  EXPECT_NEAR(incl, 0.7, 1e-15);
  // The equation of the centre is the true anomaly less the mean one, to third order in e.
  for (double m : {0.5, 2.0, 4.0}) {
    const double e = 0.015;
    const double v = TrueAnomalyFromEccentric(SolveKeplerEquation(m, e), std::sqrt((1 + e) / (1 - e)));
    EXPECT_NEAR(EquationOfCentre(m, e), ReduceAngleSigned(v - m), 1e-7) << m;
  }
}

TEST(PlanetMoons, SkyOffsetsGeometry) {
  const AstroTime t = Instant();
  SatelliteSystem s = Planet(kBodySaturn);
  const double a = 0.008, incl = 0.35, node = 0.8;
  double lon, b, q;
  EquatorialToOrbitFrame(s.ra, s.dec, incl, node, &lon, &b, &q);
  // Straight behind the planet: angle 0, offset only by the tilt of the orbit.
  ComputeMoonSkyOffsets(&t, &s, 2, a, incl, node, lon, 0);
  EXPECT_NEAR(std::fmod(s.angle[2] + 1, 2 * kPi) - 1, 0, 1e-12);
  EXPECT_NEAR(s.separation[2], a * std::fabs(std::sin(b)) / s.distance, 1e-15);
  // A quarter turn on: the greatest elongation, neither in front nor behind.
  ComputeMoonSkyOffsets(&t, &s, 2, a, incl, node, lon + kPi / 2, 0);
  EXPECT_NEAR(s.angle[2], kPi / 2, 1e-12);
  EXPECT_NEAR(s.separation[2], a / s.distance, 1e-15);
  EXPECT_NEAR(s.offsetX[2], -std::sin(s.positionAngle[2]) * s.separation[2], 1e-18);
  EXPECT_NEAR(s.offsetY[2], std::cos(s.positionAngle[2]) * s.separation[2], 1e-18);
  EXPECT_EQ(s.umbra[2], 0);
  EXPECT_EQ(s.penumbra[2], 0);
  EXPECT_EQ(s.moonMagnitude[2], kSentinel);  // the theory's, not the geometry's
  // Mirrored: the position angle p becomes 3 pi - p (reduced), north and south swap; the
  // shadow's stays.
  SatelliteSystem m = s;
  ComputeMoonSkyOffsets(&t, &m, 2, a, incl, node, lon + kPi / 2, 1);
  EXPECT_NEAR(m.positionAngle[2], ReduceAngle(3 * kPi - s.positionAngle[2], 2 * kPi), 1e-12);
  EXPECT_NEAR(m.offsetX[2], s.offsetX[2], 1e-17);
  EXPECT_NEAR(m.offsetY[2], -s.offsetY[2], 1e-17);
  EXPECT_EQ(m.shadowPositionAngle[2], s.shadowPositionAngle[2]);
  // Only the one slot is written.
  EXPECT_EQ(s.angle[1], kSentinel);
  EXPECT_EQ(s.angle[3], kSentinel);
}

TEST(PlanetMoons, SelectionByWhich) {
  const AstroTime t = Instant();
  struct Case {
    int type, which, count;
    int filled;  // the one slot filled when which > 0
  };
  const Case cases[] = {
      {kBodyMars, 0, 2, -1},   {kBodyMars, 2, 1, 1},   {kBodyJupiter, 0, 4, -1}, {kBodyJupiter, 3, 1, 2},
      {kBodySaturn, 0, 8, -1}, {kBodySaturn, 6, 1, 5}, {kBodySaturn, 1, 1, 0},   {kBodyNeptune, 3, 1, 0},
      {kBodyPluto, 0, 1, 0},   {kBodyPluto, 5, 1, 0},
  };
  for (const Case& c : cases) {
    SatelliteSystem s = Planet(c.type);
    ComputePlanetMoons(&t, &s, c.which);
    EXPECT_EQ(s.moonCount, c.count) << c.type << " " << c.which;
    for (int k = 0; k < kMaxPlanetMoons; ++k) {
      const bool want = c.filled < 0 ? k < c.count : k == c.filled;
      EXPECT_EQ(s.positionAngle[k] != kSentinel, want) << c.type << " " << c.which << " slot " << k;
      EXPECT_EQ(s.shadowSeparation[k] != kSentinel, want) << c.type << " " << c.which << " slot " << k;
      if (want) {
        EXPECT_STREQ(s.names[k], PlanetMoonSlotName(c.type, k));
        EXPECT_GT(s.separation[k], 0);
        EXPECT_LT(s.moonMagnitude[k], 25);
        // Shadows on the disc only for Jupiter's moons.
        EXPECT_EQ(s.penumbra[k] != 0, c.type == kBodyJupiter);
      }
    }
  }
  // Mars names both moons whatever is asked for.
  SatelliteSystem mars = Planet(kBodyMars);
  ComputePlanetMoons(&t, &mars, 2);
  EXPECT_STREQ(mars.names[0], "Phobos");
  EXPECT_STREQ(mars.names[1], "Deimos");
  // Saturn names all eight in order.
  SatelliteSystem saturn = Planet(kBodySaturn);
  ComputePlanetMoons(&t, &saturn, 0);
  const char* names[] = {"Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Hyperion", "Iapetus"};
  for (int k = 0; k < 8; ++k) EXPECT_STREQ(saturn.names[k], names[k]);
  // A moon number beyond the planet's moons computes nothing (no slot past the table is read).
  SatelliteSystem extra = Planet(kBodyMars);
  ComputePlanetMoons(&t, &extra, 5);
  for (int k = 0; k < kMaxPlanetMoons; ++k) EXPECT_EQ(extra.angle[k], kSentinel);
}

TEST(PlanetMoons, GalileanSlotAndShadow) {
  const AstroTime t = Instant();
  SatelliteSystem all = Planet(kBodyJupiter), one = Planet(kBodyJupiter);
  ComputePlanetMoons(&t, &all, 0);
  ComputePlanetMoons(&t, &one, 3);
  EXPECT_EQ(one.moonCount, 1);
  EXPECT_STREQ(one.names[2], "Ganymede");
  EXPECT_EQ(one.positionAngle[2], all.positionAngle[2]);
  EXPECT_EQ(one.shadowPositionAngle[2], all.shadowPositionAngle[2]);
  EXPECT_EQ(one.angle[1], kSentinel);
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(all.umbra[k], 0) << k;
    EXPECT_LT(all.umbra[k], all.penumbra[k]) << k;
    EXPECT_GE(all.angle[k], 0);
    EXPECT_LE(all.angle[k], 2 * kPi);
  }
  // The reference direction is the pole of Jupiter's equator: nearly the ecliptic pole,
  // tilted by about 3 degrees.
  GalileanArguments a;
  InitGalileanArguments(&a, t.centuriesTT);
  double pole[3];
  GalileanMoonRectangular(kGalileanReference, &a, pole);
  EXPECT_NEAR(std::acos(pole[2]) / kDeg, 2.2, 1.0);
}

TEST(PlanetMoons, TritonAndCharonConventions) {
  const AstroTime t = Instant();
  // Triton: the stored angle is 2 pi less the computed one, so recomputing it from the stored
  // position puts the moon in the same front or back half.
  SatelliteSystem neptune = Planet(kBodyNeptune);
  ComputePlanetMoons(&t, &neptune, 0);
  const double angle = neptune.angle[0];
  const bool front = angle > kPi / 2 && angle < 3 * kPi / 2;
  const double computed = 2 * kPi - angle;
  EXPECT_EQ(computed > kPi / 2 && computed < 3 * kPi / 2, front);
  EXPECT_STREQ(neptune.names[0], "Triton");
  // Charon: about 0.6" from Pluto at 33 AU, mirrored position angle.
  SatelliteSystem pluto = Planet(kBodyPluto);
  pluto.distance = 33;
  ComputePlanetMoons(&t, &pluto, 0);
  EXPECT_STREQ(pluto.names[0], "Charon");
  EXPECT_LE(pluto.separation[0], 0.00012788 / 33 * 1.0000001);
  EXPECT_NEAR(std::hypot(pluto.offsetX[0], pluto.offsetY[0]), pluto.separation[0], 1e-18);
}

TEST(PlanetMoons, NothingWithoutTableOrMoons) {
  const AstroTime t = Instant();
  ASSERT_EQ(GetUranianSatelliteTable(), nullptr);
  for (int type : {kBodyUranus, kBodyEarth, kBodyVenus, kBodyMoon, 42}) {
    SatelliteSystem s = Planet(type);
    ComputePlanetMoons(&t, &s, 0);
    EXPECT_EQ(s.moonCount, 0) << type;
    EXPECT_EQ(s.names[0], nullptr) << type;
    EXPECT_EQ(s.angle[0], kSentinel) << type;
  }
  ComputePlanetMoons(&t, nullptr, 0);
  ComputePlanetMoons(nullptr, nullptr, 0);
}
