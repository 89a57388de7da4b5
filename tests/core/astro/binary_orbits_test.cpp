// Visual binary orbits: published ephemerides and the degenerate cases of the apparent orbit.
#include "astro/binary_orbits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;

// alpha Centauri AB, Pourbaix et al. (2002) elements as carried by the Sixth Catalog of Orbits
// of Visual Binary Stars, against the yearly ephemeris of that orbit quoted in the thread
// forum.openoffice.org/en/forum/viewtopic.php?t=112540 (PA to 0.1 deg, separation to 0.1").
// Years near periastron (2037-2039), where a tenth of a year moves the angle by degrees, are
// left out of the table's tolerance.
TEST(BinaryOrbit, AlphaCentauriAgainstPublishedEphemeris) {
  BinaryOrbit orbit;
  ASSERT_EQ(InitBinaryOrbit(&orbit, 79.91, 1875.66, 0.5179, 17.57, 79.205, 204.85, 231.65, 2000), 1);
  struct {
    double year, pa, sep;
  } table[] = {
      {2025, 9.1, 8.8},    {2030, 20.5, 10.5},  {2035, 35.0, 6.3},   {2040, 183.6, 4.9},
      {2045, 199.8, 13.2}, {2050, 204.3, 18.3}, {2054, 206.6, 20.6}, {2057, 208.1, 21.5},
  };
  for (const auto& row : table) {
    double pa = -1, sep = -1;
    ASSERT_EQ(ComputeBinaryPosition(&orbit, row.year, &pa, &sep), 1);
    EXPECT_NEAR(pa, row.pa, 0.3) << row.year;
    EXPECT_NEAR(sep, row.sep, 0.1) << row.year;
  }
}

TEST(BinaryOrbit, ConstantsDerivedOnceOnFirstUse) {
  BinaryOrbit orbit;
  InitBinaryOrbit(&orbit, 50.0, 1994.5, 0.6, 7.5, 136.0, 45.0, 149.0, 0);
  EXPECT_EQ(orbit.meanMotion, 0.0);
  double pa, sep;
  ASSERT_EQ(ComputeBinaryPosition(&orbit, 2020.0, &pa, &sep), 1);
  EXPECT_DOUBLE_EQ(orbit.meanMotion, 2 * kPi / 50.0);
  EXPECT_DOUBLE_EQ(orbit.anomalyFactor, 2.0);  // sqrt(1.6 / 0.4)
  // Later calls reuse what is stored: a planted mean motion takes effect.
  orbit.meanMotion = 2 * kPi / 100.0;
  double pa2, sep2;
  ComputeBinaryPosition(&orbit, 2020.0, &pa2, &sep2);
  EXPECT_NE(pa2, pa);
}

TEST(BinaryOrbit, PeriastronAndFaceOnCases) {
  BinaryOrbit orbit;
  // At periastron E = v = 0: separation a (1 - e) cos w / cos d.
  InitBinaryOrbit(&orbit, 30.0, 2000.0, 0.4, 2.0, 60.0, 10.0, 35.0, 0);
  double pa, sep;
  ASSERT_EQ(ComputeBinaryPosition(&orbit, 2000.0, &pa, &sep), 1);
  double d = std::atan2(std::cos(60 * kDeg) * std::sin(35 * kDeg), std::cos(35 * kDeg));
  EXPECT_NEAR(sep, 2.0 * 0.6 * std::cos(35 * kDeg) / std::cos(d), 1e-12);
  EXPECT_NEAR(pa, (d / kDeg) + 10.0, 1e-9);

  // Face-on: position angle w + v + node, separation the radius vector a (1 - e cos E).
  InitBinaryOrbit(&orbit, 40.0, 1990.0, 0.5, 3.0, 0.0, 20.0, 30.0, 0);
  ASSERT_EQ(ComputeBinaryPosition(&orbit, 2000.0, &pa, &sep), 1);  // quarter period: M = pi/2
  double e = kPi / 2;
  for (int k = 0; k < 60; ++k) e -= (e - 0.5 * std::sin(e) - kPi / 2) / (1 - 0.5 * std::cos(e));
  double v = 2 * std::atan(std::sqrt(3.0) * std::tan(e / 2));
  EXPECT_NEAR(sep, 3.0 * (1 - 0.5 * std::cos(e)), 1e-12);
  EXPECT_NEAR(pa, 30.0 + v / kDeg + 20.0, 1e-9);
}

TEST(BinaryOrbit, RefusesMissingOrbitAndZeroPeriod) {
  double pa = 123, sep = 456;
  EXPECT_EQ(ComputeBinaryPosition(nullptr, 2000.0, &pa, &sep), 0);
  BinaryOrbit orbit;
  InitBinaryOrbit(&orbit, 0.0, 2000.0, 0.1, 1.0, 30.0, 0.0, 0.0, 0);
  EXPECT_EQ(ComputeBinaryPosition(&orbit, 2010.0, &pa, &sep), 0);
  EXPECT_EQ(pa, 123);
  EXPECT_EQ(sep, 456);
  EXPECT_EQ(InitBinaryOrbit(nullptr, 1, 2, 0, 1, 0, 0, 0, 0), 0);
}

}  // namespace
