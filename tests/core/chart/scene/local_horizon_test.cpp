// The local-horizon reader on the default profile (10 degrees all round) of a site at 50 degrees
// north: every point in the panel lies 10 degrees above the horizon line of the horizon layer, a
// line leaving the panel is drawn to the first point outside it, and the reader ends after 61
// points.
#include "chart/scene/local_horizon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"
#include "chart/scene/grid_walkers.h"
#include "constellation_fixture.h"
#include "scene_fixture.h"
#include "store/horizons.h"

using namespace scenetest;
using namespace contest;

namespace {

// The profile file lives under the working folder; the test works in its own folder.
class LocalHorizon : public ChartDataFolder {
 protected:
  void SetUp() override {
    ChartDataFolder::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    ChartDataFolder::TearDown();
  }
  std::filesystem::path previous_;
};

}  // namespace

TEST_F(LocalHorizon, FlatProfileTenDegreesAboveTheHorizonLine) {
  ObserverSite site;
  InitObserverSite(&site, -8.0 * kDeg, 50.0 * kDeg, 300.0, 6.0, 1.0, "fifty north");
  ASSERT_EQ(CreateDefaultHorizon(&site), 1);
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.frame = kFrameHorizon;
  setup.fieldDeg = 40.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnHorizon, 0.0, 15 * kDeg).get(), site, t);
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  ChartDataReader r;
  ASSERT_EQ(OpenLocalHorizon(s, &r), 1);
  std::vector<int32_t> codes;
  std::vector<bool> inside;
  int32_t x, y, code;
  double az, alt;
  int32_t inPanel = 0;
  while ((code = NextLocalHorizonPoint(s, &r, &az, &alt, &x, &y)) != kOutlineEnd) {
    ASSERT_NE(code, kOutlineError);
    codes.push_back(code);
    const bool in = x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
    inside.push_back(code != kOutlineHidden && in);
    if (!inside.back()) continue;
    ++inPanel;
    EXPECT_NEAR(alt, s->site.horizonDip + 10 * kDeg, 1e-9);
    // Turned back from its pixel: 10 degrees above the horizon line's altitude (the dip).
    int32_t px = x, py = y;
    MirrorChartPixel(s, &px, &py);
    double lon, lat;
    ASSERT_EQ(ProjectPixelToSky(&s->projection, px, py, &lon, &lat), 1);
    ASSERT_EQ(ChartFrameToGrid(s, kGridHorizon, &lon, &lat), 1);
    EXPECT_NEAR(lat - s->site.horizonDip, 10 * kDeg, 2.0 / s->pixelsPerRadian);
  }
  EXPECT_EQ(codes.size(), 61u);
  EXPECT_GE(inPanel, 3);
  EXPECT_EQ(r.file, nullptr);
  // The run in the panel: a move, lines, then one line to the first point outside, then moves.
  int leaving = 0;
  for (size_t i = 1; i < codes.size(); ++i) {
    if (inside[i - 1] && !inside[i]) {
      ++leaving;
      EXPECT_EQ(codes[i], kOutlineLineTo) << i;
      if (i + 1 < codes.size() && !inside[i + 1]) EXPECT_EQ(codes[i + 1], kOutlineMoveTo) << i;
    }
    if (!inside[i - 1] && inside[i] && codes[i - 1] != kOutlineHidden) EXPECT_EQ(codes[i], kOutlineLineTo) << i;
  }
  EXPECT_EQ(leaving, 1);
}

TEST_F(LocalHorizon, NoProfileNoLayer) {
  Built b;
  const ObserverSite site = TestSite();
  Build(&b, MakeChartType({}, kCentreOnTarget, 0.0, 0.0).get(), site, TestTime(site));
  ChartDataReader r;
  EXPECT_EQ(OpenLocalHorizon(b.scene.get(), &r), 0);
}
