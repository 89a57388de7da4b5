// The chart star scan on the built star tiers: the pixels it hands out through the unit-vector
// projection against the general projection of the same stars (angles, pole rotation, forward
// transform) with the reach test off, over wide and narrow fields, every frame, both kinds that
// project vectors, a pole, an off-centre pole, a field rotation and mirrored axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "scene_fixture.h"

namespace {

using scenetest::kDeg;

struct View {
  uint8_t frame;
  double ra, dec, fieldDeg, limit;  // the centre as azimuth and altitude in the horizon frame
  uint8_t kind, pole;
  int keepX, keepY;
  double rotation;
};

struct Placed {
  int32_t x, y;
  int16_t flags;
};

int Begin(ChartScene* s, const View& v) {
  InitChartStarScan(s);
  const ObserverSite site = scenetest::TestSite();
  const AstroTime t = scenetest::TestTime(site, 19.0);
  SetChartSceneTime(s, &site, &t);
  SetStarSizing(s, v.limit, 0, 1, 100, 2, v.keepY, v.keepX, 1.0);
  double ra = v.ra, dec = v.dec;
  if (v.frame == kFrameHorizon) HorizonToCatalog(s, &ra, &dec);
  return BeginChartStarScan(s, ra, dec, 0.0, 0.0, v.fieldDeg * kDeg, 1919, 1079, 0, 0, 0.0, 0.0, v.rotation, v.kind,
                            v.pole, v.frame, 1);
}

std::vector<Placed> Scan(ChartScene* s) {
  std::vector<Placed> out;
  ChartStar star;
  int32_t r;
  while ((r = NextChartStar(s, &star)) != kChartStarDone) {
    EXPECT_NE(r, kChartStarError);
    if (r == kChartStarError) break;
    out.push_back({star.x, star.y, star.flags});
  }
  return out;
}

class StarScanPixels : public scenetest::BuiltData {};

TEST_F(StarScanPixels, VectorProjectionPlacesEveryStarWhereTheAnglesDo) {
  const View views[] = {
      {kFrameJ2000, 281 * kDeg, 36 * kDeg, 60, 15.0, 3, 1, 1, 1, 0.0},  // the wide benchmark chart
      {kFrameJ2000, 281 * kDeg, 36 * kDeg, 10, 11.0, 3, 1, 1, 1, 0.0},
      {kFrameOfDate, 83 * kDeg, -5 * kDeg, 60, 11.0, 3, 1, 0, 1, 0.0},
      {kFrameOfDate, 10 * kDeg, 89.5 * kDeg, 10, 13.0, 3, 1, 1, 0, 0.4},  // the celestial pole
      {kFrameJ2000, 200 * kDeg, 20 * kDeg, 60, 10.0, 3, 0, 1, 1, 0.0},    // pole of the projection not centred
      {kFrameHorizon, 40 * kDeg, 50 * kDeg, 60, 11.0, 3, 1, 1, 1, 0.0},
      {kFrameEcliptic, 120 * kDeg, 10 * kDeg, 10, 12.0, 3, 1, 1, 1, 0.0},
      {kFrameJ2000, 281 * kDeg, 36 * kDeg, 60, 12.0, 8, 1, 1, 1, 0.0},  // gnomonic
      {kFrameOfDate, 300 * kDeg, -60 * kDeg, 10, 14.0, 8, 1, 0, 0, -1.0},
  };
  for (const View& v : views) {
    std::unique_ptr<ChartScene> s(new ChartScene);
    ASSERT_EQ(Begin(s.get(), v), 1);
    ASSERT_EQ(ProjectionTakesVectors(&s->projection), 1);
    const std::vector<Placed> byVector = Scan(s.get());
    // The general projection, every listed star converted: what the scan handed out before.
    s->projection.vectorKind = 0;
    s->viewCosLimit = -2.0;
    RewindChartStarScan(s.get());
    const std::vector<Placed> byAngles = Scan(s.get());
    EndChartStarScan(s.get());
    SCOPED_TRACE(testing::Message() << "frame " << (int)v.frame << " kind " << (int)v.kind << " field " << v.fieldDeg
                                    << " at " << v.ra / kDeg << " " << v.dec / kDeg);
    EXPECT_GT(byAngles.size(), 500u);
    ASSERT_EQ(byVector.size(), byAngles.size());
    int moved = 0;
    for (size_t i = 0; i < byAngles.size(); ++i) {
      const Placed &a = byAngles[i], &b = byVector[i];
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_LE(std::abs(a.x - b.x), 1);
      EXPECT_LE(std::abs(a.y - b.y), 1);
      moved += a.x != b.x || a.y != b.y;
    }
    EXPECT_LE(moved, 3);
  }
}

// The cells under the whole screen, sampled every 10 pixels, through the vector inverse and the
// general one: the same cells in the same order, over every tier, a pole, the horizon frame, the
// gnomonic kind and a field rotation.
TEST_F(StarScanPixels, VectorInverseListsTheSameCells) {
  const View views[] = {
      {kFrameJ2000, 281 * kDeg, 36 * kDeg, 60, 15.0, 3, 1, 1, 1, 0.0},   // tier 3
      {kFrameJ2000, 100 * kDeg, -30 * kDeg, 60, 6.0, 3, 1, 0, 1, 0.7},   // tier 1
      {kFrameOfDate, 350 * kDeg, 5 * kDeg, 12, 9.0, 3, 0, 1, 1, 0.0},    // tier 2 across RA 0
      {kFrameJ2000, 0.0, 90 * kDeg, 30, 8.0, 3, 1, 1, 1, 0.0},           // on the pole
      {kFrameOfDate, 45 * kDeg, -88 * kDeg, 4, 12.0, 3, 1, 1, 0, 0.2},   // beside the south pole
      {kFrameHorizon, 180 * kDeg, 30 * kDeg, 90, 6.5, 3, 1, 1, 1, 0.0},  // horizon frame
      {kFrameJ2000, 60 * kDeg, 60 * kDeg, 40, 12.0, 8, 1, 1, 1, -0.5},   // gnomonic
  };
  for (const View& v : views) {
    std::unique_ptr<ChartScene> s(new ChartScene);
    ASSERT_EQ(Begin(s.get(), v), 1);
    ASSERT_EQ(ProjectionTakesVectors(&s->projection), 1);
    std::vector<int16_t> lists[2][2];
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) s->projection.vectorKind = 0;
      ASSERT_EQ(BeginStarScanForPixelRect(s.get(), s->clipLeft, s->clipTop, s->clipRight, s->clipBottom), 1);
      lists[pass][0].assign(s->cellsA, s->cellsA + s->countA);
      lists[pass][1].assign(s->cellsB, s->cellsB + s->countB);
    }
    EndChartStarScan(s.get());
    SCOPED_TRACE(testing::Message() << "frame " << (int)v.frame << " kind " << (int)v.kind << " field " << v.fieldDeg
                                    << " at " << v.ra / kDeg << " " << v.dec / kDeg);
    EXPECT_GE(lists[1][0].size() + lists[1][1].size(), 4u);
    EXPECT_EQ(lists[0][0], lists[1][0]);
    EXPECT_EQ(lists[0][1], lists[1][1]);
  }
}

}  // namespace
