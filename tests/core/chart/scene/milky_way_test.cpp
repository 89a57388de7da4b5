// The Milky Way reader on small contour files: the sixteenth contour is never read, and a jump
// of more than 10 degrees worth of pixels or of more than 90 % of the panel's width starts a line.
#include "chart/scene/milky_way.h"

#include <gtest/gtest.h>

#include <vector>

#include "constellation_fixture.h"
#include "scene_fixture.h"

using namespace scenetest;
using namespace contest;

namespace {

class MilkyWay : public ChartDataFolder {};

void BuildChart(Built* b, ChartRect rect) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  Build(b, MakeChartType({}, kCentreOnTarget, 0.0, 0.0).get(), site, t, 0, 0.0, rect);
  ASSERT_EQ(b->result, 1);
}

std::vector<int32_t> Walk(const ChartScene* s, ChartDataReader* r, int32_t* points) {
  std::vector<int32_t> results;
  int32_t x, y, code;
  while ((code = NextMilkyWayPoint(s, r, &x, &y)) != kOutlineEnd) {
    EXPECT_NE(code, kOutlineError);
    if (code == kOutlineError) break;
    results.push_back(code);
  }
  *points = (int32_t)results.size();
  return results;
}

}  // namespace

TEST_F(MilkyWay, SixteenthContourIsNeverRead) {
  std::vector<std::vector<std::pair<double, double>>> contours(16, {{0.5, 0.5}, {1.0, 0.5}});
  contours[15] = {{0.0, 0.0}, {0.2, 0.0}, {0.4, 0.0}};
  WriteMilkyWay(File("milkyway.bin"), contours);
  Built b;
  BuildChart(&b, {0, 0, 600, 400});
  ChartDataReader r;
  ASSERT_EQ(OpenMilkyWay(&r), 1);
  int32_t points;
  const std::vector<int32_t> codes = Walk(b.scene.get(), &r, &points);
  EXPECT_EQ(points, 30);
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], i % 2 ? kOutlineLineTo : kOutlineMoveTo) << i;
  EXPECT_EQ(r.file, nullptr);
}

TEST_F(MilkyWay, JumpsStartALine) {
  // Along the equator: 0.5 degree steps join; a step of 12 degrees (more than 10 degrees worth of
  // pixels at the scene's scale) does not; a point behind the chart is hidden and the next one
  // joins the last visible point again.
  WriteMilkyWay(File("milkyway.bin"), {{{0, 0}, {0.5, 0}, {1, 0}, {13, 0}, {13.5, 0}, {180, 0}, {14, 0}}});
  Built b;
  BuildChart(&b, {0, 0, 600, 400});
  ChartDataReader r;
  ASSERT_EQ(OpenMilkyWay(&r), 1);
  int32_t points;
  EXPECT_EQ(Walk(b.scene.get(), &r, &points),
            (std::vector<int32_t>{kOutlineMoveTo, kOutlineLineTo, kOutlineLineTo, kOutlineMoveTo, kOutlineLineTo,
                                  kOutlineHidden, kOutlineLineTo}));

  // A panel 100 pixels wide: a step of 4.6 degrees (about 92 pixels, under 10 degrees worth) is
  // more than 90 % of its width.
  WriteMilkyWay(File("milkyway.bin"), {{{2.0, 0}, {2.3, 0}, {357.7, 0}}});
  Built narrow;
  BuildChart(&narrow, {0, 0, 100, 400});
  ASSERT_EQ(OpenMilkyWay(&r), 1);
  EXPECT_EQ(Walk(narrow.scene.get(), &r, &points),
            (std::vector<int32_t>{kOutlineMoveTo, kOutlineLineTo, kOutlineMoveTo}));
}
