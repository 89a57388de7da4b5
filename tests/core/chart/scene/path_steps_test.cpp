// Motion-trail steps without data: rounded time steps, tick-label forms, tick marks, the point
// handling of a path (segments, lines, ticks, jumps) and the spacing a text height gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "catalog/chart_star_scan.h"
#include "chart/scene/moving_path.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/scene_time.h"

namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kHour = 1.0 / 24.0;

// A scene at 2024-03-15 22:30:15 UT at a site on Greenwich time, with a plain viewport.
std::unique_ptr<ChartScene> ClockScene() {
  std::unique_ptr<ChartScene> s(new ChartScene);
  InitChartStarScan(s.get());
  InitSceneSite(s.get(), 0.0, 0.9, 0.0, 6.0, 0.0);
  SetSceneTimeFromDate(s.get(), 3, 15, 2024, 22.5 + 15.0 / 3600.0);
  s->clipLeft = s->clipTop = 0;
  s->clipRight = 599;
  s->clipBottom = 399;
  return s;
}

}  // namespace

TEST(PathSteps, TimeStepsRoundToTheirUnit) {
  struct Case {
    double in, want;
  } cases[] = {
      {0.4 / 86400.0, 0.0},               // rounds to nothing
      {1.5 / 86400.0, 2.0 / 86400.0},     // whole seconds, halves away from zero
      {kMinute * 0.999, 60.0 / 86400.0},  // just below a minute: still seconds
      {kMinute, 1.0 / 1440.0},            // a minute: minutes
      {2.5 * kMinute, 3.0 / 1440.0},      // whole minutes
      {kHour * 0.99, 59.0 / 1440.0},      // below an hour: minutes
      {kHour, kHour},                     // hours
      {0.99, 24.0 * kHour},               // 23.76 h rounds to 24 h
      {1.0, 1.0},                         // days
      {2.5, 3.0},                         //
      {365.24, 365.0},                    // still days
      {365.25, 365.25},                   // whole years from a year on
      {600.0, 730.5},                     //
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundTimeStep(c.in), c.want) << c.in;
  EXPECT_DOUBLE_EQ(StepForPixels(2.0, 24.0, 12.0), 1.0);
  EXPECT_DOUBLE_EQ(RoundedStepForPixels(1.0, 5.0, 12.0), 2.0);  // 2.4 days
}

TEST(PathSteps, TickLabelFormsFollowTheTickStep) {
  auto s = ClockScene();
  MovingPath path;
  std::memset(&path, 0, sizeof path);
  path.lastLabelDay = -1;
  struct Case {
    double tick;
    int32_t first;
    int32_t lastDay;
    const char* want;
  } cases[] = {
      {10 * kMinute, 1, -1, "3/15  22h30m15s"},
      {10 * kMinute, 0, 15, " 22h30m15s"},
      {6 * kHour, 1, 15, "3/15  22h30m"},
      {6 * kHour, 0, 14, "3/15  22h30m"},  // a new day names its date
      {6 * kHour, 0, 15, " 22h30m"},
      {12 * kHour, 0, 15, "3/15 23h"},  // 22.5 h rounds up
      {5.0, 1, -1, "3/15"},
      {100.0, 1, -1, "2024/3/15"},
      {2 * 365.25, 1, -1, "2024/3"},
  };
  for (const Case& c : cases) {
    char text[kPathLabelSize];
    path.tickStep = c.tick;
    path.lastLabelDay = c.lastDay;
    EXPECT_STREQ(FormatTickLabel(s.get(), &path, text, c.first), c.want) << c.tick;
  }
}

TEST(PathSteps, RecentPointsKeepSixAndTicksStandAcross) {
  RecentPoints r;
  std::memset(&r, 0, sizeof r);
  r.tickLength = 12;
  int32_t ex = 0, ey = 0;
  EXPECT_EQ(TickEndPoint(&r, 10, 10, &ex, &ey), 0);  // nothing to take a direction from
  for (int i = 0; i < 7; ++i) PushRecentPoint(&r, i * 10, 0);
  ASSERT_EQ(r.count, 6);
  EXPECT_EQ(r.x[0], 10);  // the oldest was dropped
  EXPECT_EQ(r.x[5], 60);
  // Moving along +x: the tick stands at right angles (+y on the screen).
  ASSERT_EQ(TickEndPoint(&r, 70, 0, &ex, &ey), 1);
  EXPECT_EQ(ex, 70);
  EXPECT_EQ(ey, 12);
  // The newest point is within 5 px: the next older one gives the direction.
  PushRecentPoint(&r, 68, 0);
  ASSERT_EQ(TickEndPoint(&r, 70, 0, &ex, &ey), 1);
  EXPECT_EQ(ey, 12);
  // All points near: the oldest is taken.
  RecentPoints near;
  std::memset(&near, 0, sizeof near);
  near.tickLength = 12;
  PushRecentPoint(&near, 70, 3);
  PushRecentPoint(&near, 69, 4);
  ASSERT_EQ(TickEndPoint(&near, 70, 0, &ex, &ey), 1);
  EXPECT_EQ(ex, 82);  // direction from (70, 3) is -y: the tick goes +x
  EXPECT_EQ(ey, 0);
  ClearRecentPoints(&near);
  EXPECT_EQ(near.count, 0);
}

TEST(PathSteps, PointsMakeSegmentsLinesTicksAndJumps) {
  auto s = ClockScene();
  const AstroTime base = s->baseTime;
  MovingPath path;
  ASSERT_EQ(InitMovingPath(s.get(), &path, 2, 0, 5, kPathTarget, 0, 10.0, 24, 12, 0), 1);
  EXPECT_EQ(path.recent.tickLength, 12);
  EXPECT_EQ(path.restart, 1);
  path.tickSpacing = 42;  // as ChooseMovingPathStep sets for a text height of 24
  path.step = 0.5;
  path.firstPoint = 1;
  path.firstLabel = 1;
  char label[kPathLabelSize] = "";
  int32_t tx = 0, ty = 0;
  EXPECT_EQ(HandlePathPoint(s.get(), &path, 100, 100, &tx, &ty, label, 0), kPathMove);
  EXPECT_DOUBLE_EQ(+s->time.julianDay, base.julianDay + 0.5);
  // 24 px where 12 were wanted: the step halves.
  EXPECT_EQ(HandlePathPoint(s.get(), &path, 124, 100, &tx, &ty, label, 0), kPathLine);
  EXPECT_DOUBLE_EQ(path.step, 0.25);
  EXPECT_EQ(path.travelled, 24);
  // 18 more pixels reach the tick spacing of 42: a tick with the long first label.
  EXPECT_EQ(HandlePathPoint(s.get(), &path, 142, 100, &tx, &ty, label, 0), kPathTick);
  EXPECT_EQ(tx, 142);
  EXPECT_EQ(ty, 112);
  EXPECT_EQ(path.travelled, 0);
  EXPECT_EQ(path.firstLabel, 0);
  EXPECT_STRNE(label, "");
  // A jump of more than 10 x 12 px starts a new segment; exactly 120 does not.
  EXPECT_EQ(HandlePathPoint(s.get(), &path, 262, 100, &tx, &ty, label, 0), kPathTick);
  EXPECT_EQ(HandlePathPoint(s.get(), &path, 383, 100, &tx, &ty, label, 0), kPathMove);
  EXPECT_EQ(path.travelled, 0);
  RestoreSceneTime(s.get());
  EXPECT_EQ(std::memcmp(&s->time, &base, sizeof base), 0);
  FreeMovingPath(&path);
  EXPECT_EQ(InitMovingPath(nullptr, &path, 2, 0, 5, 0, 0, 1.0, 24, 12, 0), 0);
}

TEST(PathSteps, FullOrbitDropsFollowAndMoonCountsAreFixed) {
  auto s = ClockScene();
  MovingPath path;
  ASSERT_EQ(InitMovingPath(s.get(), &path, 2, 0, 5, kPathPlanetMoons, 1, -1.0, 24, 12, 0), 1);
  EXPECT_EQ(path.fullOrbit, 1);
  EXPECT_EQ(path.follow, 0u);
  EXPECT_EQ(path.storedCount, 0);
  // Star trails need stored target places.
  int32_t x, y, size, tx, ty;
  EXPECT_EQ(NextStarTrailPoint(s.get(), nullptr, &path, &x, &y, &size, &tx, &ty, nullptr, 0.0), -2);
  FreeMovingPath(&path);
}
