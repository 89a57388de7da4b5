// Rise, transit and set of a fixed position, against a brute-force search of the altitude.
#include "astro/rise_set.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/coordinates.h"
#include "astro/time_scales.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

// Minutes at which the altitude of (ra, dec) crosses h0 upwards and downwards, and its highest
// point, stepping the instant through the day around local time 0 h by one-second steps
// refined from a one-minute scan.
struct Crossings {
  double rise = -99, set = -99, transit = -99;
};

double AltitudeAt(const ObserverSite& s, const AstroTime& ref, double hours, double ra, double dec) {
  AstroTime t = ref;
  t.julianDay = ref.julianDay + hours / 24.0;
  JulianDayToTime(&s, &t);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&s, &t);
  return ComputeAltitude(&s, HourAngle(&t, ra, kLocalApparentSidereal), dec);
}

Crossings BruteForce(const ObserverSite& s, const AstroTime& ref, double ra, double dec, double h0) {
  Crossings c;
  double best = -10;
  double prev = AltitudeAt(s, ref, -12.0, ra, dec) - h0;
  for (int m = -719; m <= 720; ++m) {
    double hours = m / 60.0;
    double alt = AltitudeAt(s, ref, hours, ra, dec);
    double now = alt - h0;
    if (prev < 0 && now >= 0) c.rise = hours - now / (now - prev) / 60.0;
    if (prev >= 0 && now < 0) c.set = hours - now / (now - prev) / 60.0;
    if (alt > best) {
      best = alt;
      c.transit = hours;
    }
    prev = now;
  }
  return c;
}
}  // namespace

TEST(RiseSet, WithinAMinuteOfTheAltitudeCrossing) {
  ObserverSite s;
  InitObserverSite(&s, 75 * kDeg, 40 * kDeg, 0.0, 6.0, -5.0, "x");
  AstroTime ref{};
  SetTimeFromDate(&ref, &s, 6, 1, 2024, 0.0, kHoursAreLocal);
  ComputeDynamicalTime(&ref, 0.0);
  ComputeSiderealTime(&s, &ref);
  const double h0 = -0.009891;
  struct Star {
    double ra, dec;
  } stars[] = {
      {3.733, 0.334},  // Arcturus-like: sets in the evening, rises after noon
      {1.0, -0.5},    {4.9, 0.6}, {0.2, 0.0}, {5.5, -0.8}, {2.2, 0.75},
  };
  for (const Star& st : stars) {
    double rise, transit, set;
    double H = HourAngle(&ref, st.ra, kLocalApparentSidereal);
    ASSERT_EQ(SolveRiseTransitSet(&s, H, st.dec, +ref.localHours, 0.0, 1, &rise, &transit, &set), 1);
    Crossings want = BruteForce(s, ref, st.ra, st.dec, h0);
    SCOPED_TRACE(st.ra);
    // Brute force covers -12..+12 h; the solver's times lie within half a sidereal day.
    EXPECT_NEAR(rise, want.rise, 1.0 / 60);
    EXPECT_NEAR(set, want.set, 1.0 / 60);
    EXPECT_NEAR(transit, want.transit, 1.5 / 60);
    double r1, s1, t1;
    EXPECT_EQ(SolveRise(&s, H, st.dec, 0.0, 0.0, 1, &r1), 1);
    EXPECT_EQ(SolveSet(&s, H, st.dec, 0.0, 0.0, 1, &s1), 1);
    EXPECT_EQ(SolveTransit(&s, H, st.dec, 0.0, &t1), 1);
    EXPECT_EQ(r1, rise);
    EXPECT_EQ(s1, set);
    EXPECT_EQ(t1, transit);
  }
}

TEST(RiseSet, CircumpolarNeverRisingAndWrap) {
  ObserverSite north, south;
  InitObserverSite(&north, 0, 45 * kDeg, 0, 6, 0, "n");
  InitObserverSite(&south, 0, -45 * kDeg, 0, 6, 0, "s");
  double rise = 5, transit = 5, set = 5, r = 7;
  ASSERT_EQ(SolveRiseTransitSet(&north, 0.3, 89 * kDeg, 1.0, 0, 1, &rise, &transit, &set), 1);
  EXPECT_EQ(rise, 0.0);
  EXPECT_EQ(set, 0.0);
  EXPECT_NEAR(transit, 1.0 - 12 * 0.3 / kPi * 0.9972696632424821, 1e-12);
  EXPECT_EQ(SolveRise(&north, 0.3, 89 * kDeg, 1.0, 0, 1, &r), 0);
  EXPECT_EQ(r, 7);
  ASSERT_EQ(SolveRiseTransitSet(&north, 0.3, -60 * kDeg, 1.0, 0, 1, &rise, &transit, &set), 1);
  EXPECT_EQ(rise, -1.0);
  EXPECT_EQ(transit, -1.0);
  EXPECT_EQ(set, -1.0);
  EXPECT_EQ(SolveRise(&north, 0.3, -60 * kDeg, 1.0, 0, 1, &r), -1);
  EXPECT_EQ(SolveSet(&north, 0.3, -60 * kDeg, 1.0, 0, 1, &r), -1);
  EXPECT_EQ(r, 7);
  ASSERT_EQ(SolveRiseTransitSet(&south, 0.3, -60 * kDeg, 1.0, 0, 1, &rise, &transit, &set), 1);
  EXPECT_EQ(rise, 0.0);
  ASSERT_EQ(SolveRiseTransitSet(&south, 0.3, 60 * kDeg, 1.0, 0, 1, &rise, &transit, &set), 1);
  EXPECT_EQ(rise, -1.0);
  EXPECT_EQ(SolveRiseTransitSet(nullptr, 0, 0, 0, 0, 1, &rise, &transit, &set), -2);
  EXPECT_EQ(SolveTransit(nullptr, 0, 0, 0, &transit), 0);

  // On the meridian at the reference time: transit then, rise and set symmetric about it.
  ASSERT_EQ(SolveRiseTransitSet(&north, 0.0, 10 * kDeg, 2.0, 0, 1, &rise, &transit, &set), 1);
  EXPECT_EQ(transit, 2.0);
  EXPECT_NEAR(transit - rise, set - transit, 1e-12);

  struct Wrap {
    double in, out;
  } wraps[] = {
      {-13.0, 10.93447191781957}, {12.5, -11.43447191781957}, {12.0, 12.0}, {-12.0, -12.0}, {3.0, 3.0},
  };
  for (const Wrap& w : wraps) {
    double h = w.in;
    WrapHoursToHalfDay(&h);
    EXPECT_NEAR(h, w.out, 1e-12) << w.in;
  }
}

TEST(RiseSet, StandardAltitudeByBodyAndSite) {
  ObserverSite high;
  InitObserverSite(&high, 0, 45 * kDeg, 1000.0, 6, 0, "h");
  // A declination where the Sun, with the dip added to its -0.01454 rad, is just always up:
  // lower culmination at phi + dec - 90 degrees = -0.034 rad.
  const double lower = -0.034;
  const double dec = lower + kPi / 2 - 45 * kDeg;
  double r;
  EXPECT_EQ(SolveRise(&high, 0.0, dec, 0.0, 0.0, kBodySun, &r), 0);      // h0 = -0.03404: always up
  EXPECT_EQ(SolveRise(&high, 0.0, dec, 0.0, -0.0339, kBodySun, &r), 1);  // caller's h0 unchanged
  ObserverSite sea;
  InitObserverSite(&sea, 0, 45 * kDeg, 0.0, 6, 0, "s");
  EXPECT_EQ(SolveRise(&sea, 0.0, dec, 0.0, 0.0, kBodySun, &r), 1);
  // The Moon's -0.0129 and the default -0.009891 rad.
  const double moonDec = -0.0129 + kPi / 2 - 45 * kDeg;
  EXPECT_EQ(SolveRise(&sea, 0.0, moonDec + 1e-6, 0.0, 0.0, kBodyMoon, &r), 0);
  EXPECT_EQ(SolveRise(&sea, 0.0, moonDec - 1e-6, 0.0, 0.0, kBodyMoon, &r), 1);
  const double starDec = -0.009891 + kPi / 2 - 45 * kDeg;
  EXPECT_EQ(SolveRise(&sea, 0.0, starDec + 1e-6, 0.0, 0.0, 1, &r), 0);
  EXPECT_EQ(SolveRise(&sea, 0.0, starDec - 1e-6, 0.0, 0.0, 1, &r), 1);
}
