// Sky boxes and system conversions: a pole in view spans every longitude, a chart across 0h
// wraps, and every box system converts to the chart frame and back.
#include "chart/scene/chart_line_context.h"

#include <gtest/gtest.h>

#include "astro/numeric.h"
#include "scene_fixture.h"

using namespace scenetest;

TEST(ChartLineContext, ChartShowingTheNorthPoleSpansAllRightAscensions) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  Built b;
  Build(&b, MakeChartType({}, kCentreOnTarget, 1.0, 82 * kDeg).get(), site, t);
  ASSERT_EQ(b.result, 1);
  for (const int32_t k : {kBoxJ2000, kBoxOfDate}) {
    const SkyBox& box = b.lines.boxes[k];
    EXPECT_EQ(box.lonMin, 0.0);
    EXPECT_EQ(box.lonMax, 2 * kPi);
    EXPECT_EQ(box.latMax, kPi / 2);
    // 10 degrees below the centre at the bottom edge, further down in the corners.
    EXPECT_LT(box.latMin, 72 * kDeg);
    EXPECT_GT(box.latMin, 62 * kDeg);
  }
}

TEST(ChartLineContext, ChartAcrossZeroHoursWraps) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.fieldDeg = 10.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnTarget, 0.02, 10 * kDeg).get(), site, t);
  ASSERT_EQ(b.result, 1);
  const SkyBox& box = b.lines.boxes[kBoxJ2000];
  // The box runs from below 0 to above it, not round the other way.
  EXPECT_LT(box.lonMin, 0.0);
  EXPECT_GT(box.lonMax, 0.0);
  EXPECT_LT(box.lonMax - box.lonMin, 40 * kDeg);
  EXPECT_LT(box.latMin, 10 * kDeg);
  EXPECT_GT(box.latMax, 10 * kDeg);
  // The horizon box of a chart far from azimuth 0 does not wrap.
  EXPECT_GE(b.lines.boxes[kBoxHorizon].lonMin, 0.0);
}

TEST(ChartLineContext, EverySystemConvertsToTheChartFrameAndBack) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  for (uint8_t frame = 1; frame <= 4; ++frame) {
    PanelSetup setup;
    setup.frame = frame;
    Built b;
    Build(&b, MakeChartType(setup, kCentreOnHorizon, 0.5, 40 * kDeg).get(), site, t);
    ASSERT_EQ(b.result, 1);
    for (int32_t k = 0; k < kSkyBoxSystems; ++k) {
      SCOPED_TRACE(testing::Message() << "frame " << (int)frame << " system " << k);
      const double lon0 = 2.0, lat0 = 0.5;
      double lon = lon0, lat = lat0;
      ASSERT_EQ(SystemToChartFrame(b.scene.get(), &lon, &lat, k), 1);
      ASSERT_EQ(ChartFrameToSystem(b.scene.get(), &lon, &lat, k), 1);
      // The horizon goes through the two refraction formulas (true to apparent and
      // back), which agree to a few arcseconds.
      const bool horizon = k == kBoxHorizon || frame == kFrameHorizon;
      EXPECT_LT(AngularSeparation(lon, lat, lon0, lat0), (horizon ? 5.0 : 0.01) * kArcsec);
    }
    double lon = 0, lat = 0;
    EXPECT_EQ(SystemToChartFrame(b.scene.get(), &lon, &lat, 4), 0);
    EXPECT_EQ(GridToChartFrame(b.scene.get(), 0, &lon, &lat), 0);
  }
}

// The ecliptic north pole lies at 18h, +66.56 degrees (J2000), whatever the chart's frame.
TEST(ChartLineContext, EclipticPoleInJ2000) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site, 12.0, 1, 1, 2000);
  Built b;
  Build(&b, MakeChartType({}, kCentreOnTarget, 4.7, 1.1).get(), site, t);
  ASSERT_EQ(b.result, 1);
  double lon = 0.0, lat = kPi / 2;
  ASSERT_EQ(GridToChartFrame(b.scene.get(), kGridEcliptic, &lon, &lat), 1);
  EXPECT_LT(AngularSeparation(lon, lat, 270 * kDeg, 66.5607 * kDeg), 30 * kArcsec);
}
