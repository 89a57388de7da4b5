// Horizon coordinates, refraction, airmass, extinction, azimuth conventions, ecliptic and
// galactic frames, position angles.
#include "astro/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/numeric.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcmin = kPi / 10800.0;
constexpr double kArcsec = kPi / 648000.0;

ObserverSite SiteAt(double latDeg, double elevation = 0.0) {
  ObserverSite s;
  InitObserverSite(&s, 75 * kDeg, latDeg * kDeg, elevation, 6.0, -5.0, "x");
  return s;
}

AstroTime WithSidereal(double last, double lmst) {
  AstroTime t{};
  t.last = last;
  t.lmst = lmst;
  t.obliquity = 23.4392911 * kDeg;
  return t;
}
}  // namespace

TEST(Horizon, HourAngleAndAltitudeAzimuth) {
  AstroTime t = WithSidereal(1.0, 0.9);
  EXPECT_NEAR(HourAngle(&t, 1.0, kLocalApparentSidereal), 0.0, 1e-15);
  EXPECT_NEAR(HourAngle(&t, 1.0 + kPi / 12, kLocalApparentSidereal), -kPi / 12, 1e-15);
  EXPECT_NEAR(HourAngle(&t, 0.9, kLocalMeanSidereal), 0.0, 1e-15);
  EXPECT_NEAR(HourAngle(&t, 1.0 + kPi, kLocalApparentSidereal), kPi, 1e-15);  // (-pi, pi]
  EXPECT_EQ(HourAngle(&t, 1.0, 3), kNoCoordinate);
  EXPECT_EQ(HourAnglePositive(&t, 0.0, 0), kNoCoordinate);
  EXPECT_NEAR(HourAnglePositive(&t, 1.5, kLocalApparentSidereal), 2 * kPi - 0.5, 1e-15);

  ObserverSite s = SiteAt(40.0);
  EXPECT_EQ(ComputeAltitude(nullptr, 0, 0), kNoCoordinate);
  EXPECT_EQ(ComputeAzimuth(nullptr, 0, 0), kNoCoordinate);
  double az = 7.0, alt = 0.0;
  EXPECT_EQ(EquatorialToHorizontal(nullptr, 0, 0, &az, &alt, 1), -1);
  // The pole is moved 0.0004 rad off first: altitude = latitude within that.
  EXPECT_EQ(EquatorialToHorizontal(&s, 1.0, kPi / 2, &az, &alt, 1), 1);
  EXPECT_NEAR(alt, 40 * kDeg, 0.0004);
  // From the south towards the west: west pi/2, south 0, east 3 pi/2, north pi.
  struct Case {
    double h, dec, wantAz;
  } cases[] = {
      {kPi / 2, 0.0, 0.5 * kPi},
      {0.0, 0.0, 0.0},
      {-kPi / 2, 0.0, 1.5 * kPi},
      {0.0, 80 * kDeg, kPi},
  };
  for (const Case& c : cases) {
    EquatorialToHorizontal(&s, c.h, c.dec, &az, &alt, 1);
    EXPECT_NEAR(std::remainder(az - c.wantAz, 2 * kPi), 0.0, 1e-12) << c.h << " " << c.dec;
    EXPECT_NEAR(std::remainder(ComputeAzimuth(&s, c.h, c.dec) - c.wantAz, 2 * kPi), 0.0, 1e-12);
    double h, dec;
    HorizontalToEquatorial(&s, &h, &dec, az, alt);
    EXPECT_NEAR(std::remainder(h - c.h, 2 * kPi), 0.0, 1e-12);
    EXPECT_NEAR(dec, c.dec, 1e-12);
  }
  // Below the horizon with always 0: returns 0 and leaves the azimuth alone.
  az = 7.0;
  EXPECT_EQ(EquatorialToHorizontal(&s, kPi, -10 * kDeg, &az, &alt, 0), 0);
  EXPECT_EQ(az, 7.0);
  EXPECT_LT(alt, 0.0);
}

TEST(Horizon, RefractionAirmassExtinction) {
  struct Case {
    double value, want, tol;
  } cases[] = {
      {RefractionFromTrueAltitude(0.0) / kArcmin, 28.99, 0.01},
      {RefractionFromApparentAltitude(0.0) / kArcmin, 34.48, 0.01},
      {RefractionFromTrueAltitude(kPi / 2) / kArcmin, 0.0, 0.001},
      {RefractionFromTrueAltitude(-5.01 * kDeg), 0.0, 0.0},
      {RefractionFromApparentAltitude(-1 * kDeg), 0.009890199094634533, 0.0},
      {RefractionFromTrueAltitude(45 * kDeg) / kArcmin, 1.0, 0.02},
      {ComputeAirmass(kPi / 2), 1.0, 1e-12},
      {ComputeAirmass(30 * kDeg), 1.9928, 1e-4},
      {ComputeAirmass(0.2 * kDeg), 100.0, 0.0},
      {ComputeAirmass(0.8 * kDeg), 1.0 / std::sin(0.8 * kDeg), 1e-12},
      {ComputeExtinction(30 * kDeg), 0.2, 1e-12},
      {ComputeExtinction(0.0), 20.0, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.want, c.tol);
}

TEST(Horizon, ApparentAltAzConventionAndInverse) {
  ObserverSite s = SiteAt(40.0);
  AstroTime t = WithSidereal(2.0, 2.0);
  // Due south on the meridian: 2 pi (not 0); due east pi/2; due north pi.
  struct Case {
    double ra, dec, wantAz;
  } cases[] = {
      {2.0, 0.0, 2 * kPi},
      {2.0 + kPi / 2, 0.0, kPi / 2},
      {2.0, 80 * kDeg, kPi},
      {2.0 - kPi / 2, 0.0, 1.5 * kPi},
  };
  for (const Case& c : cases) {
    double a = c.ra, h = c.dec;
    ComputeApparentAltAz(&s, &t, &a, &h, nullptr, 1);
    EXPECT_NEAR(a, c.wantAz, 1e-12) << c.ra;
  }
  // Refraction lifts it; extinction dims a known magnitude and leaves 99.9 alone; back again.
  for (double dec : {-40.0, 0.0, 30.0, 60.0, 89.0}) {
    double a = 2.7, h = dec * kDeg, mag = 5.0, unknown = 99.9;
    const double trueAlt = ComputeAltitude(&s, HourAngle(&t, 2.7, kLocalApparentSidereal), dec * kDeg);
    int up = ComputeApparentAltAz(&s, &t, &a, &h, &mag, 0);
    EXPECT_EQ(up, trueAlt + RefractionFromTrueAltitude(trueAlt) >= s.horizonDip ? 1 : 0);
    EXPECT_GT(h, trueAlt);
    EXPECT_NEAR(mag, 5.0 + ComputeExtinction(h), 1e-12);
    double again = 2.7, h2 = dec * kDeg;
    ComputeApparentAltAz(&s, &t, &again, &h2, &unknown, 0);
    EXPECT_EQ(unknown, 99.9);
    ApparentAltAzToEquatorial(&s, &t, &a, &h, &mag);
    // The two refraction formulas are each other's inverse to a fraction of an arcminute.
    EXPECT_LT(AngularSeparation(a, h, 2.7, dec * kDeg) / kArcmin, trueAlt > 0.1 ? 0.05 : 0.2) << dec;
    EXPECT_NEAR(mag, 5.0, 1e-12);
  }
  double a = 1.0, h = 1.0;
  EXPECT_EQ(ComputeApparentAltAz(nullptr, &t, &a, &h, nullptr, 1), 0);
  EXPECT_EQ(a, 1.0);
}

TEST(Frames, EclipticGalacticPositionAngle) {
  AstroTime t = WithSidereal(0, 0);
  t.nutObliquity = 10 * kArcsec;
  // Pollux (Meeus example 13.a): lambda 113.215630, beta 6.684170 degrees.
  double lon, lat, ra, dec;
  EquatorialToEcliptic(&t, 116.328942 * kDeg, 28.026183 * kDeg, &lon, &lat, kMeanObliquity);
  EXPECT_NEAR(lon / kDeg, 113.215630, 1e-6);
  EXPECT_NEAR(lat / kDeg, 6.684170, 1e-6);
  EclipticToEquatorial(&t, &ra, &dec, lon, lat, kMeanObliquity);
  EXPECT_NEAR(ra / kDeg, 116.328942, 1e-9);
  EXPECT_NEAR(dec / kDeg, 28.026183, 1e-9);
  EclipticToEquatorial(&t, &ra, &dec, lon, lat, kTrueObliquity);
  EXPECT_GT(std::fabs(dec / kDeg - 28.026183), 1e-4);
  EclipticToEquatorial(&t, &ra, &dec, 1.0, kPi / 2, kMeanObliquity);
  EXPECT_EQ(ra, 1.5 * kPi);
  EXPECT_NEAR(dec, kPi / 2 - t.obliquity, 1e-12);
  EclipticToEquatorial(&t, &ra, &dec, 1.0, -kPi / 2, kMeanObliquity);
  EXPECT_EQ(ra, 0.5 * kPi);
  EquatorialToEcliptic(&t, 2.0, kPi / 2, &lon, &lat, kMeanObliquity);
  EXPECT_EQ(lon, 0.5 * kPi);

  // Galactic: against ERFA icrs2g (coordinates_reference.py); the 1958 system on the FK4
  // frame differs from the modern one by about an arcsecond.
  struct G {
    double raDeg, decDeg, l, b;
  } gal[] = {
      {266.40499, -28.93617, 0.000000020786, 0.000000098605},
      {192.85948, 27.12825, 3.360261599464, 1.570796326795},
      {83.63308, 22.01450, 3.221135163777, -0.100956163940},
      {10.68479, 41.26906, 2.114892251712, -0.376519942165},
  };
  for (const G& g : gal) {
    double l, b;
    EquatorialToGalactic(g.raDeg * kDeg, g.decDeg * kDeg, &l, &b);
    EXPECT_NEAR(b, g.b, 1 * kArcsec) << g.raDeg;
    EXPECT_LT(AngularSeparation(l, b, g.l, g.b) / kArcsec, 1.0) << g.raDeg;
    double r, d;
    EXPECT_EQ(GalacticToEquatorial(&r, &d, l, b), 1);
    // Newcomb's angles on the way back against the IAU 1976 ones on the way there.
    EXPECT_LT(AngularSeparation(r, d, g.raDeg * kDeg, g.decDeg * kDeg) / kArcsec, 1.0) << g.raDeg;
  }

  double r2, d2;
  OffsetByPositionAngle(0.0, 1 * kDeg, 1.0, 0.0, &r2, &d2);
  EXPECT_NEAR(r2, 1.0, 1e-12);
  EXPECT_NEAR(d2, 1 * kDeg, 1e-12);
  OffsetByPositionAngle(1.0, 0.0, 1.0, 0.2, &r2, &d2);
  EXPECT_EQ(r2, 1.0);
  for (double p : {0.3, 1.6, 3.5, 5.9}) {
    OffsetByPositionAngle(p, 2 * kDeg, 0.01, 0.5, &r2, &d2);
    EXPECT_NEAR(ComputePositionAngle(0.01, 0.5, r2, d2), p, 1e-9);
    EXPECT_NEAR(AngularSeparation(0.01, 0.5, r2, d2), 2 * kDeg, 1e-12);
    EXPECT_GE(r2, 0.0);
  }
  EXPECT_NEAR(ComputePositionAngle(1.0, 0.1, 1.0, 0.2), 0.0, 1e-15);
  EXPECT_NEAR(ComputePositionAngle(1.0, 0.0, 1.01, 0.0), kPi / 2, 1e-12);
}
