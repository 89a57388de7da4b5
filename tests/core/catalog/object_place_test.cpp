// Place and events of fixed objects: alt/az against ERFA (object_place_reference.py), rise,
// transit and set against a brute-force altitude search, the event markers, the horizon
// profile, and the finishing steps over several candidates.
#include "catalog/object_place.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/coordinates.h"
#include "store/horizons.h"
#include "core/astro/nutation_fixture.h"
#include "support/test_support.h"

namespace {

// Checks places and event times of fixed-position objects from the object-place module. Site and
// At build an observer and a time with dynamical and sidereal time already computed. Fixed builds
// a galaxy record with only its J2000 place set, and AltitudeAt recomputes the apparent place and
// altitude at any local hour of one night. In every test, ComputeObjectPlace runs on a record
// before ComputeRiseTransitSet, ComputeHorizonRiseSet or FinishLoadedObjects. The nutation fixture
// loads the nutation series for the ERFA comparison and frees it afterwards.
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kPi / 648000.0;

// Every site sits at longitude -10 degrees with the same other settings; only latitude and name
// vary.
ObserverSite Site(double latitudeDeg, const char* name = "place test") {
  ObserverSite site;
  InitObserverSite(&site, -10.0 * kDeg, latitudeDeg * kDeg, 0.0, 6.0, 1.0, name);
  return site;
}

// mode tells SetTimeFromDate whether hours are UT or local.
AstroTime At(const ObserverSite& site, int y, int m, int d, double hours, int32_t mode) {
  AstroTime t;
  SetTimeFromDate(&t, &site, m, d, y, hours, mode);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  return t;
}

ObjectRecord Fixed(double ra, double dec) {
  ObjectRecord rec;
  InitObjectRecord(&rec);
  rec.source = kSourceGalaxy;
  rec.id = 1;
  rec.ra2000 = ra;
  rec.dec2000 = dec;
  return rec;
}

// Geometric altitude of the object's apparent place at local hour h of the night of `date`.
double AltitudeAt(const ObserverSite& site, const AstroTime& date, ObjectRecord rec, double h) {
  // h runs from 12 to 36 in the search below, so hours past 24 must land on the following morning
  // of the same night.
  AstroTime t = At(site, date.year, date.month, date.day, h, kHoursAreLocal);
  ComputeObjectPlace(&site, &t, 0.0, &rec);
  // Hour angle from local apparent sidereal time, matching the apparent place just computed.
  return ComputeAltitude(&site, HourAngle(&t, rec.apparentRa, kLocalApparentSidereal), rec.apparentDec);
}

class ObjectPlaceNutation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadNutationFixture(dir_)); }
  void TearDown() override { FreeNutationSeries(); }
  kvtest::TempDir dir_;
};

TEST_F(ObjectPlaceNutation, AltAzAgainstErfa) {
  struct Reference {
    const char* name;
    double ra, dec;
    int y, m, d;
    double utHours, altitude, azimuthFromNorth;
  };
  const Reference refs[] = {
#include "object_place_reference.inc"
  };
  const ObserverSite site = Site(50.0);
  for (const Reference& r : refs) {
    SCOPED_TRACE(r.name);
    AstroTime t = At(site, r.y, r.m, r.d, r.utHours, kHoursAreUT);
    ObjectRecord rec = Fixed(r.ra, r.dec);
    ASSERT_EQ(ComputeObjectPlace(&site, &t, 0.0, &rec), 1);
    EXPECT_NEAR(+rec.altitude, r.altitude, 20 * kArcsec);
    // The record counts azimuth from the south towards the west.
    double expected = std::fmod(r.azimuthFromNorth + kPi, 2 * kPi);
    double diff = std::remainder(rec.azimuth - expected, 2 * kPi);
    // Scaling by cos(altitude) turns the azimuth error into an on-sky distance, so objects near
    // the zenith aren't held to a tighter bound.
    EXPECT_LT(std::fabs(diff) * std::cos(r.altitude), 20 * kArcsec);
    EXPECT_GE(+rec.azimuth, 0.0);
    EXPECT_LT(+rec.azimuth, 2 * kPi);
    EXPECT_GT(+rec.airmass, 1.0);
    ASSERT_EQ(ComputeAstrometricPlace(&site, &t, 0.0, &rec), 1);
    EXPECT_NEAR(+rec.astrometricRa, r.ra, 0.01 * kArcsec);  // no proper motion, no parallax
    EXPECT_NEAR(+rec.astrometricDec, r.dec, 0.01 * kArcsec);
  }
}

TEST(ObjectPlace, RiseTransitSetMatchBruteForce) {
  // -0.5667 degrees is both the rise altitude passed in and the crossing threshold of the search.
  const double h0 = -0.5667 * kDeg;
  struct Case {
    const char* name;
    double ra, dec, latitude;
  };
  const Case cases[] = {
      {"M31 at 30N", 0.186481158, 0.720282838, 30.0},
      {"M104 at 50N", 3.316081946, -0.202860589, 50.0},
      {"southern object at 20S", 1.0, -1.0, -20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObserverSite site = Site(c.latitude);
    AstroTime t = At(site, 2026, 12, 12, 21.0, kHoursAreLocal);
    ObjectRecord rec = Fixed(c.ra, c.dec);
    ComputeObjectPlace(&site, &t, 0.0, &rec);
    ASSERT_EQ(ComputeRiseTransitSet(&site, &t, h0, &rec), 1);
    // Search the night's 24 hours (noon to noon) in 30-second steps.
    double rise = -1, set = -1, transit = -1, best = -10;
    double prev = AltitudeAt(site, t, rec, 12.0);
    // 1/120 hour is 30 seconds, so 2880 steps span noon to the next noon.
    for (double h = 12.0 + 1.0 / 120; h <= 36.0; h += 1.0 / 120) {
      double alt = AltitudeAt(site, t, rec, h);
      if (prev < h0 && alt >= h0) rise = std::fmod(h, 24.0);
      if (prev >= h0 && alt < h0) set = std::fmod(h, 24.0);
      // Transit is taken as the sample with the highest altitude.
      if (alt > best) best = alt, transit = std::fmod(h, 24.0);
      prev = alt;
    }
    // Times compare modulo 24 hours within one minute, so 23:59.7 and 0:00.2 count as near.
    auto near = [](double a, double b) { return std::fabs(std::remainder(a - b, 24.0)) < 1.0 / 60; };
    EXPECT_TRUE(near(rec.riseTime, rise)) << +rec.riseTime << " vs " << rise;
    EXPECT_TRUE(near(rec.setTime, set)) << +rec.setTime << " vs " << set;
    EXPECT_TRUE(near(rec.transitTime, transit)) << +rec.transitTime << " vs " << transit;
  }
}

TEST(ObjectPlace, EventMarkersAndBelowHorizon) {
  const ObserverSite site = Site(50.0);
  AstroTime t = At(site, 2026, 12, 12, 22.0, kHoursAreLocal);
  ObjectRecord circumpolar = Fixed(1.0, 80 * kDeg);
  ComputeObjectPlace(&site, &t, 0.0, &circumpolar);
  ComputeRiseTransitSet(&site, &t, 0.0, &circumpolar);
  // A circumpolar object gets rise and set of 0, while its transit stays a valid hour.
  EXPECT_EQ(+circumpolar.riseTime, 0.0f);
  EXPECT_EQ(+circumpolar.setTime, 0.0f);
  EXPECT_GE(+circumpolar.transitTime, 0.0f);
  EXPECT_LT(+circumpolar.transitTime, 24.0f);

  ObjectRecord hidden = Fixed(1.0, -70 * kDeg);
  ComputeObjectPlace(&site, &t, 0.0, &hidden);
  ComputeRiseTransitSet(&site, &t, 0.0, &hidden);
  // An object that never rises gets -1 for both times and an airmass of 0.
  EXPECT_EQ(+hidden.riseTime, -1.0f);
  EXPECT_EQ(+hidden.setTime, -1.0f);
  EXPECT_LT(+hidden.altitude, 0.0);
  EXPECT_EQ(+hidden.airmass, 0.0);

  // A null site or time returns 0.
  EXPECT_EQ(ComputeRiseTransitSet(nullptr, &t, 0.0, &hidden), 0);
  EXPECT_EQ(ComputeObjectPlace(&site, nullptr, 0.0, &hidden), 0);
  // WrapHoursTo12 maps into [-12, 12), so 12 becomes -12; WrapHoursFrom12 maps into [12, 36), so
  // 11.99 becomes 35.99.
  EXPECT_EQ(WrapHoursTo12(12.0), -12.0);
  EXPECT_EQ(WrapHoursTo12(11.5), 11.5);
  EXPECT_DOUBLE_EQ(WrapHoursFrom12(11.99), 35.99);
  EXPECT_EQ(WrapHoursFrom12(12.0), 12.0);
}

TEST(ObjectPlace, HorizonProfile) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  const ObserverSite site = Site(50.0, "ridge");
  AstroTime t = At(site, 2026, 12, 12, 22.0, kHoursAreLocal);
  ObjectRecord rec = Fixed(0.186481158, 0.720282838);
  ComputeObjectPlace(&site, &t, 0.0, &rec);
  // Preset to 5 so the failed call is seen writing -1.
  rec.horizonRiseTime = rec.horizonSetTime = 5.0f;
  EXPECT_EQ(ComputeHorizonRiseSet(&site, &t, &rec), 0);  // no profile yet
  EXPECT_EQ(+rec.horizonRiseTime, -1.0f);
  EXPECT_EQ(+rec.horizonSetTime, -1.0f);

  // The default profile is a flat 10-degree horizon: the crossings are those of a 10-degree
  // altitude, later than the rise and earlier than the set.
  ASSERT_EQ(CreateDefaultHorizon(&site), 1);
  ASSERT_EQ(ComputeHorizonRiseSet(&site, &t, &rec), 1);
  ObjectRecord ten = rec;
  // A copy run with a 10-degree rise altitude gives the times the profile crossings must match
  // within two minutes.
  ComputeRiseTransitSet(&site, &t, 10 * kDeg, &ten);
  EXPECT_NEAR(+rec.horizonRiseTime, ten.riseTime, 2.0 / 60);
  EXPECT_NEAR(+rec.horizonSetTime, ten.setTime, 2.0 / 60);
}

TEST(ObjectPlace, FinishThreeCandidates) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());  // no constellation files: unknown constellation
  const ObserverSite site = Site(50.0);
  AstroTime t = At(site, 2026, 12, 12, 22.0, kHoursAreLocal);
  ObjectRecord recs[3] = {Fixed(0.186481158, 0.720282838), Fixed(3.316081946, -0.202860589),
                          Fixed(3.533760864, 0.823712989)};
  for (ObjectRecord& r : recs) ComputeObjectPlace(&site, &t, 0.0, &r);
  // Returns the number of records finished, here all three.
  ASSERT_EQ(FinishLoadedObjects(&site, &t, recs, 0.0, 3), 3);
  for (const ObjectRecord& r : recs) {
    EXPECT_NE(+r.transitTime, -1.0f);
    // 255 marks an unknown constellation, since the working folder has no constellation files.
    EXPECT_EQ(+r.constellation, 255);
    EXPECT_EQ(+r.horizonRiseTime, -1.0f);
  }
  // M31: Sky Atlas 2000.0 chart 4, Uranometria 60 in volume I (second edition 30),
  // Millennium volume I chart 105.
  EXPECT_EQ(+recs[0].chartSkyAtlas2000, 4);
  // Uranometria packs the chart, the volume from bit 16 and the second-edition chart from bit 24.
  EXPECT_EQ(+recs[0].chartUranometria, 60u | (1u << 16) | (30u << 24));
  EXPECT_EQ(+recs[0].chartMillennium, 0u | (105u << 16));
  EXPECT_NE(+recs[0].chartAstroatlas, 0u);
  // An object off an atlas keeps 0 in that atlas's field.
  EXPECT_EQ(+recs[1].chartSkyAtlas2000, 0);
  EXPECT_EQ(+recs[2].chartMillennium, 0u);
}

}  // namespace
