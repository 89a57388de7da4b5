// Scene time: set from a date, stepped and restored; the zone hours; the moving sources.
#include "chart/scene/scene_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "catalog/chart_star_scan.h"
#include "catalog/object_record.h"

namespace {

// Builds a scene with its star scan set up and a site at the given zone offset, failing the test
// if the site is refused.
std::unique_ptr<ChartScene> SceneAt(double zoneOffset) {
  std::unique_ptr<ChartScene> s(new ChartScene);
  InitChartStarScan(s.get());
  EXPECT_EQ(InitSceneSite(s.get(), 0.1, 0.8, 0.0, 6.0, zoneOffset), 1);
  return s;
}

}  // namespace

TEST(SceneTime, StepsAwayAndBackToTheBaseTime) {
  auto s = SceneAt(0.0);
  EXPECT_STREQ(s->site.name, "name here");
  // Noon UT on 1 January 2000 is Julian day 2451545.0, and setting a date also copies the time
  // into baseTime.
  ASSERT_EQ(SetSceneTimeFromDate(s.get(), 1, 1, 2000, 12.0), 1);
  EXPECT_EQ(+s->time.julianDay, 2451545.0);
  EXPECT_EQ(std::memcmp(&s->time, &s->baseTime, sizeof s->time), 0);
  EXPECT_NE(+s->time.last, 0.0);
  const AstroTime base = s->baseTime;

  ASSERT_EQ(AdvanceSceneTime(s.get(), 0.0), 1);
  EXPECT_EQ(std::memcmp(&s->time, &base, sizeof base), 0);
  // Advancing 1.5 days from noon on 1 January lands at midnight starting 3 January (2451546.5),
  // while baseTime stays put.
  ASSERT_EQ(AdvanceSceneTime(s.get(), 1.5), 1);
  EXPECT_EQ(+s->time.julianDay, 2451546.5);
  EXPECT_EQ(+s->time.day, 3);
  EXPECT_NEAR(+s->time.utHours, 0.0, 1e-4);
  EXPECT_NE(+s->time.last, +base.last);
  EXPECT_EQ(std::memcmp(&s->baseTime, &base, sizeof base), 0);
  RestoreSceneTime(s.get());
  EXPECT_EQ(std::memcmp(&s->time, &base, sizeof base), 0);

  // Each entry point returns 0 for a null scene.
  EXPECT_EQ(SetSceneTimeFromJulianDay(nullptr, 2451545.0), 0);
  EXPECT_EQ(AdvanceSceneTime(nullptr, 1.0), 0);
  EXPECT_EQ(SetSceneTimeFromDate(nullptr, 1, 1, 2000, 0.0), 0);
  EXPECT_EQ(InitSceneSite(nullptr, 0, 0, 0, 6, 0), 0);
}

TEST(SceneTime, ZoneHoursAreTheSitesStandardTime) {
  // With a -5 h zone, 07:00 standard time is 12:00 UT, so the same Julian day results.
  auto s = SceneAt(-5.0);  // five hours west of Greenwich
  ASSERT_EQ(SetSceneTimeFromZoneHours(s.get(), 1, 1, 2000, 7.0), 1);
  EXPECT_EQ(+s->time.julianDay, 2451545.0);
}

TEST(SceneTime, MovingSources) {
  // Of sources 0 to 20, only the five listed must be reported as moving.
  for (int source = 0; source <= 20; ++source) {
    const bool moving = source == kSourceSolarSystem || source == kSourceComet || source == kSourceMinorPlanet ||
                        source == kSourceUserComet || source == kSourceUserMinorPlanet;
    EXPECT_EQ(IsMovingSource((uint8_t)source), moving ? 1 : 0) << source;
  }
}
