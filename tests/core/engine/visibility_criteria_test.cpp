// The visibility tests without built data: the declination test at northern and southern
// sites, the night scan over a darkness strip with circumpolar and never-rising objects, the
// darkness modes under a Moon up all night and down all night, the horizon modes, the time
// window across midnight and the darkness an object needs.
#include "engine/visibility_criteria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catalog/object_place.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

ObserverSite Site(double latitude, double longitudeWest, double zone) {
  ObserverSite site;
  InitObserverSite(&site, longitudeWest * kDeg, latitude * kDeg, 0, 6, zone, "site");
  return site;
}
ObserverSite North() { return Site(35, 106, -7); }
ObserverSite South() { return Site(-33, -151, 10); }

// Local midnight that begins 2024 Mar 10 (the morning date of the night of Mar 9).
AstroTime Night(const ObserverSite& site) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, 3, 10, 2024, 0.0, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

// A fixed object at the declination that culminates at local midnight plus `hours`, with its
// rise, transit and set for the night.
ObjectRecord Object(const ObserverSite& site, const AstroTime& night, double dec, double hours = 0) {
  ObjectRecord r;
  InitObjectRecord(&r);
  r.source = kSourceSkyPosition;
  r.apparentRa = std::fmod(night.last + hours * 15 * kDeg * 1.0027379 + 8 * 3.141592653589793, 2 * 3.141592653589793);
  r.apparentDec = dec * kDeg;
  r.magnitude = 8;
  r.typeMask = kTypeGalaxy;
  r.constellation = 5;
  ComputeRiseTransitSet(&site, &night, 0, &r);
  return r;
}

VisibilityCriteria Criteria(uint8_t horizon, uint8_t darkness = 0, uint16_t flags = 0, float earliest = 0,
                            float latest = 0) {
  VisibilityCriteria c = {};
  c.horizonMode = horizon;
  c.darknessMode = darkness;
  c.earliest = earliest;
  c.latest = latest;
  c.constellation = -1;
  c.flags = flags;
  return c;
}

// 97 slots of a quarter hour: `night` (0..255) from 20 h to 28 h (4 h), daylight elsewhere and a
// ramp in the twilights.
std::vector<uint8_t> Strip(int night) {
  std::vector<uint8_t> s(97);
  for (int i = 0; i < 97; ++i) {
    const double h = SlotHour(i, 97);
    s[i] = (uint8_t)(h < 18.5 || h > 29.5 ? 0 : h >= 20 && h <= 28 ? night : night / 3);
  }
  return s;
}

// Sun down 18:30 .. 05:30, astronomical night 20:00 .. 04:00.
SunMoonTimes Times(double moonRise, double moonSet) {
  return SunMoonTimes{5.5, 12.0, 18.5, 4.0, 20.0, moonRise, 0.0, moonSet};
}

TEST(VisibilityCriteria, DeclinationTestAtBothHemispheres) {
  const VisibilityCriteria c = Criteria(kHorizonDip);
  struct Case {
    double latitude, dec;
    int visible;
  } cases[] = {
      {50, -40.6, 0}, {50, -40.5, 1},  // h = 40.567 degrees with no dip
      {35, 80, 1},    {35, -54, 1},    // circumpolar; just rising (h = 55.567)
      {35, -56, 0},   {35, -80, 0},    // never rises
      {-33, -80, 1},  {-33, 57, 1},    // circumpolar in the south; just rising (h = 57.567)
      {-33, 58, 0},   {-33, 80, 0},    // never rises in the south
  };
  for (const Case& k : cases) {
    const ObserverSite site = Site(k.latitude, 0, 0);
    ObjectRecord r;
    InitObjectRecord(&r);
    r.apparentDec = k.dec * kDeg;
    EXPECT_EQ(TestObjectVisibility(&site, nullptr, &r, &c, nullptr, nullptr, 0, nullptr), k.visible)
        << k.latitude << " " << k.dec;
    EXPECT_EQ(r.visible, k.visible);
  }
  ObjectRecord r;
  InitObjectRecord(&r);
  EXPECT_EQ(TestObjectVisibility(nullptr, nullptr, &r, &c, nullptr, nullptr, 0, nullptr), -1);
}

TEST(VisibilityCriteria, FiltersComeFirstAndNoCriteriaPassEverything) {
  const ObserverSite site = North();
  const AstroTime night = Night(site);
  ObjectRecord r = Object(site, night, -80);  // never rises, but nothing is asked of it
  VisibilityCriteria c = Criteria(kHorizonNone);
  EXPECT_EQ(TestObjectVisibility(&site, &night, &r, &c, nullptr, nullptr, 0, nullptr), 1);
  c.classes = kTypeGlobularCluster;
  EXPECT_EQ(TestObjectVisibility(&site, &night, &r, &c, nullptr, nullptr, 0, nullptr), 0);
  c.classes = kTypeGalaxy | kTypeGlobularCluster;
  c.constellation = 6;
  EXPECT_EQ(TestObjectVisibility(&site, &night, &r, &c, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(r.visible, 0);
  c.constellation = 5;
  EXPECT_EQ(TestObjectVisibility(&site, &night, &r, &c, nullptr, nullptr, 0, nullptr), 1);
}

TEST(VisibilityCriteria, NightScanAtBothHemispheres) {
  const std::vector<uint8_t> dark = Strip(255);
  struct Case {
    bool north;
    double dec, hours;  // culmination relative to midnight
    uint8_t horizon;
    int visible;
  } cases[] = {
      {true, 20, 0, kHorizon30, 1},   {true, 85, 12, kHorizon30, 1},   // circumpolar, low at midnight
      {true, -50, 0, kHorizon30, 0},  {true, -60, 0, kHorizonDip, 0},  // never 30 degrees; never rises
      {true, -50, 0, kHorizonDip, 1}, {true, 20, 12, kHorizonDip, 1},  // up by day only, yet in the night span
      {false, -20, 0, kHorizon30, 1}, {false, -85, 12, kHorizon30, 1},      {false, 50, 0, kHorizon30, 0},
      {false, 60, 0, kHorizonDip, 0}, {false, 20, 0, kHorizonTwoThirds, 1},
  };
  for (const Case& k : cases) {
    const ObserverSite site = k.north ? North() : South();
    const AstroTime night = Night(site);
    ObjectRecord r = Object(site, night, k.dec, k.hours);
    const VisibilityCriteria c = Criteria(k.horizon);
    EXPECT_EQ(TestObjectVisibility(&site, &night, &r, &c, nullptr, dark.data(), 97, nullptr), k.visible)
        << k.north << " " << k.dec << " " << k.hours;
  }
}

TEST(VisibilityCriteria, DarknessModesWithTheMoonUpOrDownAllNight) {
  const ObserverSite site = North();
  const AstroTime night = Night(site);
  const std::vector<uint8_t> moonlit = Strip(140), moonless = Strip(255);
  const SunMoonTimes full = Times(17.0, 7.0), fresh = Times(6.5, 18.0);
  struct Case {
    uint8_t darkness;
    bool moonUp;
    double hours;  // culmination relative to midnight
    int visible;
  } cases[] = {
      {kDarknessFull, true, 0, 0},     {kDarknessFull, false, 0, 1}, {kDarknessSunDown, true, 0, 1},
      {kDarknessSunDown, false, 0, 1}, {kDarknessFull, false, 9, 0},  // up only in daylight and twilight
  };
  for (const Case& k : cases) {
    ObjectRecord r = Object(site, night, 30, k.hours);
    const VisibilityCriteria c = Criteria(kHorizon30, k.darkness);
    const std::vector<uint8_t>& strip = k.moonUp ? moonlit : moonless;
    EXPECT_EQ(TestObjectVisibility(&site, &night, &r, &c, nullptr, strip.data(), 97, k.moonUp ? &full : &fresh),
              k.visible)
        << (int)k.darkness << " " << k.moonUp << " " << k.hours;
  }
}

TEST(VisibilityCriteria, HorizonAndDarknessModes) {
  const ObserverSite site = North();
  struct Case {
    uint8_t horizon, darkness;
    double altitude, culmination, darkness_;
    int pass;
  } cases[] = {
      {kHorizonDip, 0, 0.01, 1, 0, 1},
      {kHorizonDip, 0, -0.01, 1, 0, 0},
      {kHorizonProfile, 0, 0.01, 1, 0, 1},  // no profile: as above the dip
      {kHorizon30, 0, 0.34, 1, 0, 1},
      {kHorizon30, 0, 0.33, 1, 0, 0},
      {kHorizonTwoThirds, 0, 0.2, 0.3, 0, 1},
      {kHorizonTwoThirds, 0, 0.19, 0.3, 0, 0},
      {kHorizon30AndTwoThirds, 0, 0.4, 0.9, 0, 0},
      {kHorizon30OrTwoThirds, 0, 0.4, 0.9, 0, 1},
      {kHorizon30OrTwoThirds, 0, 0.2, 0.9, 0, 0},
      {0, kDarknessSunDown, 0, 0, 0.1, 1},
      {0, kDarknessSunDown, 0, 0, 0.09, 0},
      {0, kDarknessFull, 0, 0, 0.98, 1},
      {0, kDarknessFull, 0, 0, 0.97, 0},
      {9, 9, -1, 0, 0, 1},  // unknown modes pass
  };
  for (const Case& k : cases) {
    const VisibilityCriteria c = Criteria(k.horizon, k.darkness);
    EXPECT_EQ(PassesHorizonAndDarkness(&site, &c, nullptr, 0, 0, k.culmination, k.darkness_, k.altitude), k.pass)
        << (int)k.horizon << " " << (int)k.darkness << " " << k.altitude;
  }
}

TEST(VisibilityCriteria, TimeWindowAcrossMidnight) {
  const ObserverSite site = North();
  const VisibilityCriteria c = Criteria(0, 0, kCriteriaEarliestApplies | kCriteriaLatestApplies, 20, 2);
  const double midnight = Night(site).julianDay;
  struct Case {
    double hour;  // from midnight
    int pass;
  } cases[] = {{-4.2, 0}, {-3.8, 1}, {0, 1}, {1.8, 1}, {2.2, 0}, {10, 0}};
  for (const Case& k : cases) EXPECT_EQ(PassesTimeWindow(&site, midnight + k.hour / 24, &c), k.pass) << k.hour;

  // The night scan keeps to the window: culminating at 23 h passes, at 3 h (low by 2 h) not.
  const std::vector<uint8_t> dark = Strip(255);
  const AstroTime night = Night(site);
  const VisibilityCriteria high = Criteria(kHorizon30, 0, c.flags, 20, 2);
  ObjectRecord early = Object(site, night, 20, -1), late = Object(site, night, -25, 3.5);
  EXPECT_EQ(TestObjectVisibility(&site, &night, &early, &high, nullptr, dark.data(), 97, nullptr), 1);
  EXPECT_EQ(TestObjectVisibility(&site, &night, &late, &high, nullptr, dark.data(), 97, nullptr), 0);
}

TEST(VisibilityCriteria, RequiredDarknessAndStrip) {
  struct Case {
    float size, magnitude;
    uint8_t source;
    double need;
  } cases[] = {
      {1, 99.9f, kSourceGalaxy, 0.98},
      {1, 10, kSourceGalaxy, 23 / 27.67},
      {0, 5, kSourceStar, 35 / 14.0 - 1.928},
      {1, 5, kSourceSolarSystem, 35 / 14.0 - 1.928},
      {0, -30, kSourceStar, 0},
      {0, 12, kSourceStar, 0.98},
  };
  for (const Case& k : cases) {
    ObjectRecord r;
    InitObjectRecord(&r);
    r.displaySize = k.size;
    r.magnitude = k.magnitude;
    r.source = k.source;
    EXPECT_NEAR(RequiredDarkness(&r), k.need, 1e-6) << k.magnitude;
  }
  const uint8_t strip[5] = {0, 51, 102, 204, 255};  // slots at 12, 18, 24, 30, 36 h
  EXPECT_DOUBLE_EQ(StripDarknessAt(20.9, strip, 5), 0.2);
  EXPECT_DOUBLE_EQ(StripDarknessAt(21.0, strip, 5), 0.4);  // half a slot rounds away from zero
  EXPECT_DOUBLE_EQ(StripDarknessAt(5, strip, 5), 0.0);     // clamped
  EXPECT_DOUBLE_EQ(StripDarknessAt(40, strip, 5), 1.0);
  EXPECT_DOUBLE_EQ(SlotHour(3, 5), 30.0);
}

}  // namespace
