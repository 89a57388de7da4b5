// Sky darkness and visibility limits: the edges of the altitude fraction, the twilight and Moon
// ramps, the cap on brightness, and the magnitude limits.
#include "engine/sky_darkness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

// The site stands at 71 degrees west, 42 degrees north, and only the elevation varies. The
// elevation sets horizonDip, which the first test requires to be negative at 500 m.
ObserverSite Site(double elevation) {
  ObserverSite site;
  InitObserverSite(&site, 71 * kDeg, 42 * kDeg, elevation, 6, -5, "site");
  return site;
}
}  // namespace

TEST(SkyDarkness, AltitudeFractionAndLevel) {
  const ObserverSite site = Site(500);
  const double dip = site.horizonDip;
  ASSERT_LT(dip, 0);
  // The expected fraction is (alt - dip) / (pi/2 - dip), and a level of -1 means the expected low
  // byte is fraction * 256 truncated. An altitude above the zenith folds back, so pi/2 + 0.1
  // counts as pi/2 - 0.1. At or below the dip the fraction is -1 and the level is 0.
  struct Case {
    double alt, fraction;
    int level;
  } cases[] = {
      {dip, -1, 0},
      {-kPi / 2, -1, 0},
      {kPi / 2, 1, 255},
      {kPi / 2 + 0.1, (kPi / 2 - 0.1 - dip) / (kPi / 2 - dip), -1},
      {0.5, (0.5 - dip) / (kPi / 2 - dip), -1},
  };
  for (const Case& c : cases) {
    double d, f;
    // The Sun and Moon sit at -pi/2 and the Moon is unlit, so the sky is fully dark and the high
    // byte is 255. That leaves the low byte to carry only the altitude level.
    int32_t code = ComputeSkyDarkness(&site, -kPi / 2, 0, -kPi / 2, 0, 0, c.alt, &d, &f);
    EXPECT_NEAR(f, c.fraction, 1e-12) << c.alt;
    EXPECT_EQ(code & 0xff, c.level >= 0 ? c.level : (int)(c.fraction * 256)) << c.alt;
    EXPECT_EQ(code >> 8, 255) << "dark sky";
  }
  double d, f;
  // A hair above the dip the fraction is positive but below 1e-8, so the -1 case applies only at
  // or below the dip itself.
  ComputeSkyDarkness(&site, -kPi / 2, 0, -kPi / 2, 0, 0, dip + 1e-9, &d, &f);
  EXPECT_GT(f, 0);
  EXPECT_LT(f, 1e-8);
}

TEST(SkyDarkness, TwilightAndMoonRamps) {
  const ObserverSite site = Site(0);
  const double high = 60 * kDeg;
  // Below -18 degrees the Sun gives full darkness. Up to +0.5 degrees darkness falls as 1 - (alt +
  // 18)/19 * 0.5, so at +0.5 it is 1 - 18.5/19 * 0.5, about 0.513. Just above +0.5 it drops to 0.
  // A full Moon at 45 degrees takes 0.6 off, and at 1 degree three quarters of that. A Moon at -4
  // degrees takes nothing off.
  struct Case {
    double sunAlt, sunSep, moonAlt, moonFrac, moonSep, objAlt, darkness;
    const char* what;
  } cases[] = {
      {-18 * kDeg, 1.0, -kPi / 2, 0, 0, high, 1.0, "Sun at -18: ramp starts at 0"},
      {0.5 * kDeg, kPi, -kPi / 2, 0, 0, high, 1 - 18.5 / 19 * 0.5, "Sun at +0.5: still the ramp"},
      {0.5 * kDeg + 1e-9, kPi, -kPi / 2, 0, 0, high, 0.0, "Sun above +0.5: full day"},
      {-30 * kDeg, 0, 1 * kDeg, 1, 0, high, 1 - 0.75 * 0.6, "Moon at 1 deg"},
      {-30 * kDeg, 0, 1 * kDeg - 1e-12, 1, 0, high, 1 - 0.75 * 0.6, "just below 1 deg"},
      {-30 * kDeg, 0, -4 * kDeg, 1, 0, high, 1.0, "Moon at -4 deg"},
      {-30 * kDeg, 0, 45 * kDeg, 1, 0, high, 0.4, "full Moon at 45 deg: darkness 0.4"},
      {-30 * kDeg, 0, 70 * kDeg, 0.5, kPi, high, 1 - 0.5 * 0.5 * 0.6, "Moon distance factor"},
      {-30 * kDeg, 0, 70 * kDeg, 0.5, kPi, -0.2, 1 - 0.875 * 0.5 * 0.6, "object below: 0.875"},
      {0 * kDeg, 0, 70 * kDeg, 1, 0, high, 0.0, "brightness capped at 1"},
  };
  for (const Case& c : cases) {
    double d, f;
    int32_t code = ComputeSkyDarkness(&site, c.sunAlt, c.sunSep, c.moonAlt, c.moonFrac, c.moonSep, c.objAlt, &d, &f);
    EXPECT_NEAR(d, c.darkness, 1e-9) << c.what;
    // The high byte of the returned code is darkness * 255 rounded, so 0.4 gives 102.
    EXPECT_EQ(code >> 8, (int)std::lround(c.darkness * 255)) << c.what;
  }
}

TEST(SkyDarkness, MagnitudeLimits) {
  struct Case {
    // The minimum darkness is 0.000436 * (m + 10)^2.5 from m = -10 up to 8, for example m = 0
    // gives 0.000436 * 10^2.5, about 0.0138. It is 0 at or below -10 and a flat 0.6 above 8. The
    // minimum altitude is a fraction of 90 degrees that reaches 10/90 by m = 7.43.
    double m, minAlt, minDark;
  } cases[] = {
      {-11, 0, 0},
      {-10, 0, 0},
      {-4, 0, 0.000436 * std::pow(6, 2.5)},
      {0, 3.5 / 90, 0.000436 * std::pow(10, 2.5)},
      {7.43, 10.0 / 90, 0.000436 * std::pow(17.43, 2.5)},
      {8, 10.0 / 90, 0.000436 * std::pow(18, 2.5)},
      {8.01, 10.0 / 90, 0.6},
  };
  for (const Case& c : cases) {
    double a, d;
    GetMagnitudeVisibilityLimits(c.m, &a, &d);
    EXPECT_NEAR(a, c.minAlt, 1e-4) << c.m;
    EXPECT_NEAR(d, c.minDark, 1e-12) << c.m;
  }
}
