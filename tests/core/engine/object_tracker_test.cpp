// The tracker without series files: the frame flags, stepping to the span's end, the failures
// of initialisation and the companion tracker's last position.
#include "engine/object_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "catalog/object_record.h"
#include "support/test_support.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

// The loaders and the horizon reader address user/ of the current folder: a fresh one per test.
struct Night {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  ObserverSite site;
  AstroTime evening;  // 18 h local
  AstroTime midnight;
  Night() {
    InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "synthetic");
    SetTimeFromDate(&evening, &site, 3, 15, 2023, 18.0, kHoursAreLocal);
    ComputeDynamicalTime(&evening, 0);
    ComputeSiderealTime(&site, &evening);
    SetTimeFromDate(&midnight, &site, 3, 16, 2023, 0.0, kHoursAreLocal);
    ComputeDynamicalTime(&midnight, 0);
    ComputeSiderealTime(&site, &midnight);
  }
};

}  // namespace

TEST(ObjectTracker, FrameFlags) {
  const Night night;
  struct Case {
    int32_t frame, topocentric, expected;
  } cases[] = {
      {kTrackMeanJ2000, 1, 0},
      {kTrackApparentOfDate, 1, 1},
      {kTrackApparentOfDate, 0, 0},
      {kTrackTopocentricJ2000, 0, 1},
  };
  for (const Case& c : cases) {
    ObjectTracker k;
    ASSERT_EQ(InitObjectTracker(&night.site, &k, &night.evening, 0.1, 1, kSourceSkyPosition, 0, 1.0, 0.5, c.frame,
                                c.topocentric, nullptr),
              1);
    EXPECT_EQ(k.topocentric, c.expected) << c.frame << " " << c.topocentric;
    // Frame 1 of a sky position is its J2000 place itself (packed to 2.9e-9 rad).
    if (c.frame == kTrackMeanJ2000) {
      BodyEphemeris body;
      TrackedBodyValues v;
      double a, d, ara, adec;
      ComputeTrackerPosition(&k, &body, &v, &a, &d, &ara, &adec);
      EXPECT_NEAR(a, 1.0, 3e-9);
      EXPECT_NEAR(d, 0.5, 3e-9);
      EXPECT_EQ(v.earthDistance, 0.0);
    }
    CloseObjectTracker(&k);
  }
}

TEST(ObjectTracker, StepsUntilTheSpanEnds) {
  const Night night;
  ObjectTracker k;
  ASSERT_EQ(InitObjectTracker(&night.site, &k, &night.evening, 0.25, 0.9, kSourceSkyPosition, 0, 1.0, 0.5,
                              kTrackApparentOfDate, 0, nullptr),
            1);
  BodyEphemeris body;
  TrackedBodyValues v;
  AstroTime out;
  double a, d, ara, adec;
  int steps = 0;
  double last = 0;
  while (StepObjectTracker(&k, &body, &v, &out, &a, &d, &ara, &adec)) {
    last = out.julianDay;
    ++steps;
  }
  EXPECT_EQ(steps, 4);  // 0, 6, 12 and 18 hours of a 21.6-hour span
  EXPECT_NEAR(last - night.evening.julianDay, 0.75, 1e-9);
  CloseObjectTracker(&k);
}

TEST(ObjectTracker, FailedStartsLeaveNothingOpen) {
  const Night night;
  night.dir.Mkdir("user");
  struct Case {
    int32_t source, index;
  } cases[] = {
      {kSourceSolarSystem, 12},    {kSourceSolarSystem, -1}, {kSourceUserComet, 5},
      {kSourceUserMinorPlanet, 5}, {kSourceComet, 0},  // no comet catalogue
  };
  for (const Case& c : cases) {
    ObjectTracker k;
    EXPECT_EQ(InitObjectTracker(&night.site, &k, &night.evening, 0.1, 1, c.source, c.index, 0, 0, 1, 0, nullptr), 0)
        << c.source << " " << c.index;
    EXPECT_EQ(k.userFile, nullptr);
    CloseObjectTracker(&k);
  }
  ObjectTracker k;
  char name[kTrackerNameSize];
  ASSERT_EQ(InitObjectTracker(&night.site, &k, &night.evening, 0.1, 1, kSourceSolarSystem, 11, 0, 0, 2, 0, name), 1);
  EXPECT_STREQ(name, "Earth Shadow");
  CloseObjectTracker(&k);
  EXPECT_EQ(InitBinaryCompanionTracker(&night.site, &k, &night.evening, 1, 10, 0), 0);  // no orbit catalogue
}

TEST(ObjectTracker, CompanionDeliversItsLastPositionWithZero) {
  const Night night;
  ObjectTracker k = {};
  k.site = &night.site;
  ASSERT_EQ(InitBinaryOrbit(&k.companionOrbit, 50, 1990, 0.5, 2, 40, 100, 30, 2000), 1);
  k.companionYear = 2000;
  k.end = 2003;
  k.step = 1;
  std::vector<double> years;
  int result;
  do {
    double year, pa = -1, separation = -1;
    result = StepBinaryCompanionTracker(&k, &year, &pa, &separation);
    years.push_back(year);
    EXPECT_GE(pa, 0);
    EXPECT_GT(separation, 0);
  } while (result == 1);
  EXPECT_EQ(years, (std::vector<double>{2000, 2001, 2002, 2003}));
}

TEST(ObjectTracker, RecalledInstantsFollowTheSite) {
  Night night;
  ObjectTracker k;
  ASSERT_EQ(InitObjectTracker(&night.site, &k, &night.evening, 0.1, 1, kSourceSkyPosition, 0, 0, 0,
                              kTrackApparentOfDate, 0, nullptr),
            1);
  const double jd = night.evening.julianDay + 0.123;
  SetTrackerJulianDay(&k, jd);
  SetTrackerJulianDay(&k, jd);  // the second time from the recalled instant
  AstroTime fresh = k.time;
  JulianDayToTime(&night.site, &fresh);
  ComputeDynamicalTime(&fresh, 0);
  ComputeSiderealTime(&night.site, &fresh);
  EXPECT_EQ(std::memcmp(&fresh, &k.time, sizeof fresh), 0);
  // The same site record moved an hour east and 15 degrees: the instant is computed anew.
  night.site.zoneOffset += 1;
  night.site.longitude -= 15 * kDeg;
  SetTrackerJulianDay(&k, jd);
  EXPECT_NEAR(k.time.localHours, fresh.localHours + 1, 1e-7);
  EXPECT_NEAR(std::remainder(k.time.last - fresh.last - 15 * kDeg, 2 * kPi), 0, 1e-9);

  // A place at RA 0, Dec 0 is still precessed to the start's epoch (23 years: about 0.3 deg).
  BodyEphemeris body;
  TrackedBodyValues v;
  double ra, dec, ara, adec;
  ComputeTrackerPosition(&k, &body, &v, &ra, &dec, &ara, &adec);
  EXPECT_GT(std::fabs(std::remainder(ra, 2 * kPi)), 0.2 * kDeg);
  CloseObjectTracker(&k);
}
