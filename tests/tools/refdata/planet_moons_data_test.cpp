// Planetary moons from real planet positions with the built series files: Meeus's worked example
// for the Galilean moons, and the year 2024 against PyEphem (planet_moons_reference.inc, made by
// make_planet_moons_reference.py), whose moons come from fitted numerical ephemerides.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/numeric.h"
#include "astro/planet_moons.h"
#include "support/test_support.h"

namespace {

const double kPi = 3.141592653589793;
const double kArcsec = kPi / 648000;

struct MoonReference {
  int planet;
  double jdUT, deltaT;
  double v[32];  // per moon: west, north, +1 nearer than the planet / -1 farther, 1 lit / 0 not
};
const MoonReference kMoonReference[] = {
#include "planet_moons_reference.inc"
};

using PlanetMoonsData = SeriesFolderTest;

SatelliteSystem System(const AstroTime& t, int type, int which) {
  SatelliteSystem s = {};
  s.type = type;
  ComputeGeocentricEphemeris(t, &s);
  ComputePlanetMoons(&t, &s, which);
  return s;
}

// Offsets along Jupiter's equator (west) and axis (north), in equatorial radii.
void JovianOffsets(const SatelliteSystem& s, int k, double* x, double* y) {
  const double r = s.separation[k] / (s.equatorialDiameter / 2);
  const double pa = s.positionAngle[k] - s.axisPositionAngle;
  *x = -std::sin(pa) * r;
  *y = std::cos(pa) * r;
}

bool InFront(double angle) { return angle > kPi / 2 && angle < 3 * kPi / 2; }

}  // namespace

TEST_F(PlanetMoonsData, GalileanMoonsMeeusExample) {
  // Meeus, Astronomical Algorithms (2nd ed.), example 44.b: 1992 December 16 at 0h UT,
  // JDE 2448972.50068, the accurate method: X toward the west, Y toward the north along
  // Jupiter's axis, in equatorial radii.
  const SatelliteSystem s = System(InstantUT(2448972.5, 0.00068), kBodyJupiter, 0);
  const double want[4][2] = {{-3.4502, 0.2137}, {7.4418, 0.2753}, {1.2011, 0.5900}, {7.0720, 1.0291}};
  ASSERT_EQ(s.moonCount, 4);
  for (int k = 0; k < 4; ++k) {
    double x, y;
    JovianOffsets(s, k, &x, &y);
    EXPECT_NEAR(x, want[k][0], 0.01) << s.names[k];
    EXPECT_NEAR(y, want[k][1], 0.01) << s.names[k];
    // Sky offsets and the separation agree; the shadow is a cone narrowing toward Jupiter.
    EXPECT_NEAR(std::hypot(s.offsetX[k], s.offsetY[k]), s.separation[k], 1e-15);
    EXPECT_GT(s.umbra[k], 0);
    EXPECT_LT(s.umbra[k], s.penumbra[k]);
    EXPECT_LT(s.umbra[k], 1);
  }
  EXPECT_STREQ(s.names[2], "Ganymede");
  // Near opposition the Sun sees the moons almost where the Earth does (within a few radii
  // for the outer moons at Jupiter's 11-degree phase-angle offsets).
  EXPECT_NEAR(s.shadowSeparation[0], s.separation[0], 2 * s.equatorialDiameter);
}

TEST_F(PlanetMoonsData, UranusSelection) {
  // With the table loaded: which = 4 computes Oberon alone, into its own slot; the stored
  // angle keeps the front and back halves of the computed one.
  const AstroTime t = InstantUT(2460310.5, 69.0 / 86400);
  const SatelliteSystem all = System(t, kBodyUranus, 0);
  const SatelliteSystem one = System(t, kBodyUranus, 4);
  EXPECT_EQ(all.moonCount, 4);
  EXPECT_EQ(one.moonCount, 1);
  EXPECT_EQ(one.names[0], nullptr);
  EXPECT_EQ(one.separation[2], 0);
  EXPECT_STREQ(one.names[3], "Oberon");
  EXPECT_EQ(one.positionAngle[3], all.positionAngle[3]);
  EXPECT_EQ(one.angle[3], all.angle[3]);
  EXPECT_EQ(one.penumbra[3], 0);

  // The unused entries of usats.bin (the first two frequencies and phases of each moon's
  // mean-longitude group, and 233..248) may hold anything.
  const double* table = GetUranianSatelliteTable();
  ASSERT_NE(table, nullptr);
  std::vector<double> v(table, table + kUranianTableValues);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 2; ++j) v[77 + 6 * k + j] = v[101 + 6 * k + j] = 12345.0;
  for (int i = 233; i <= 248; ++i) v[i] = -1e300;
  kvtest::TempDir dir;
  kvtest::RecordWriter w;
  for (double x : v) w.F64(x);
  ASSERT_TRUE(w.WriteFile(dir.File("usats.bin")));
  ASSERT_EQ(LoadUranianSatelliteTable((dir.path() + "/").c_str()), 1);
  const SatelliteSystem noisy = System(t, kBodyUranus, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(noisy.positionAngle[k], all.positionAngle[k]) << k;
  // A short file leaves Uranus without moons.
  kvtest::RecordWriter shortFile;
  for (int i = 0; i < kUranianTableValues - 1; ++i) shortFile.F64(v[i]);
  ASSERT_TRUE(shortFile.WriteFile(dir.File("usats.bin")));
  EXPECT_EQ(LoadUranianSatelliteTable((dir.path() + "/").c_str()), 0);
  EXPECT_EQ(System(t, kBodyUranus, 0).moonCount, 0);
  ASSERT_EQ(LoadUranianSatelliteTable((std::string(std::getenv("KV_SS_DIR")) + "/").c_str()), 1);
}

TEST_F(PlanetMoonsData, AgainstPyEphem2024) {
  // Worst differences over the year per planet and moon: offsets (Jupiter radii for Jupiter,
  // arcseconds for Mars and Saturn); for Uranus the position angle (degrees).
  double worst[4][8] = {};
  double ratioLow = 2, ratioHigh = 0;  // Uranus: ours over PyEphem's separation
  int wrongSide[4] = {};
  int eclipses = 0, wrongShadow = 0;
  for (const MoonReference& r : kMoonReference) {
    const AstroTime t = InstantUT(r.jdUT, r.deltaT / 86400);
    const SatelliteSystem s = System(t, r.planet, 0);
    ASSERT_EQ(s.moonCount, PlanetMoonTotal(r.planet));
    const int p = r.planet - kBodyMars;
    const double unit = r.planet == kBodyJupiter ? s.equatorialDiameter / 2 : kArcsec;
    for (int k = 0; k < s.moonCount; ++k) {
      const double x = s.offsetX[k] / unit, y = s.offsetY[k] / unit;
      const double rx = r.v[4 * k], ry = r.v[4 * k + 1];
      double d = std::hypot(x - rx, y - ry);
      if (r.planet == kBodyUranus) {
        d = std::fabs(AngleDifference(std::atan2(-rx, ry), std::atan2(-x, y))) * 180 / kPi;
        const double ratio = std::hypot(x, y) / std::hypot(rx, ry);
        if (ratio < ratioLow) ratioLow = ratio;
        if (ratio > ratioHigh) ratioHigh = ratio;
      }
      if (d > worst[p][k]) worst[p][k] = d;
      // Front or back, away from the elongations (where a degree of orbital longitude can
      // change the side).
      if (std::fabs(std::cos(s.angle[k])) > 0.1 && InFront(s.angle[k]) != (r.v[4 * k + 2] > 0)) ++wrongSide[p];
      // Jupiter's shadow: each moon PyEphem has eclipsed stands behind Jupiter seen from the
      // Sun and within its radius there (away from the edge, where flattening and penumbra
      // decide). The converse is not asked: PyEphem leaves the moons lit in the eclipses east
      // of the planet (before conjunction in 2024), where the Sun's view puts them deep in the
      // shadow.
      if (r.planet == kBodyJupiter && r.v[4 * k + 3] == 0) {
        const double fromSun = s.shadowSeparation[k] / (s.equatorialDiameter / 2);
        ++eclipses;
        if ((fromSun < 0.9 || fromSun > 1.05) && (InFront(s.shadowAngle[k]) || fromSun > 1)) ++wrongShadow;
      }
    }
  }
  // Jupiter: the E5 series against the modern fitted ephemeris, within 0.01 radius for Io and
  // 0.07 for Callisto. Mars: Phobos and Deimos within 0.5" and 0.8". Saturn: the
  // analytical theories within a few tenths of an arcsecond (Mimas 1.4", the chaotic Hyperion
  // 1.7", Iapetus 2.5"); a theory left on the equinox of B1950 or on a circular orbit misses
  // Dione and Rhea by over 1" and Titan by 4-6". Uranus: PyEphem's x and y for the Uranian
  // moons come 7% larger than the planet's size implies (Oberon would stand 46" from Uranus,
  // more than its orbit allows at 18.7 AU), so the directions are compared, and the
  // separations only through their ratio, which must stay within 2.5%.
  const double tolerance[4][8] = {
      {0.5, 0.8},
      {0.015, 0.03, 0.04, 0.08},
      {1.6, 0.3, 0.2, 0.35, 0.35, 0.6, 2.0, 3.0},
      {1.0, 1.0, 1.0, 1.0},
  };
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < PlanetMoonTotal(kBodyMars + p); ++k)
      EXPECT_LT(worst[p][k], tolerance[p][k]) << PlanetMoonSlotName(kBodyMars + p, k);
  EXPECT_LT(ratioHigh - ratioLow, 0.025);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(wrongSide[p], 0) << PlanetMoonSlotName(kBodyMars + p, 0);
  EXPECT_GE(eclipses, 4);
  EXPECT_EQ(wrongShadow, 0);
}
