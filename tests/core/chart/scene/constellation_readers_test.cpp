// Constellation readers on small files written for each test: boundary edges traced in ten steps
// the short way through 0h, lines broken at a jump across an all-sky chart, figure segments
// skipped when short and shortened otherwise, constellations outside the panel never read, and
// names outside the panel not listed.
#include "chart/scene/constellation_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/constellations.h"
#include "constellation_fixture.h"
#include "scene_fixture.h"

using namespace scenetest;
using namespace contest;

namespace {

class ConstellationReaders : public ChartDataFolder {};

// A J2000 stereographic chart of 20 degrees on (ra, dec) degrees, 600 x 400.
void BuildChart(Built* b, double ra, double dec, uint8_t projection = 3, double fieldDeg = 20.0,
                ChartRect rect = {0, 0, 600, 400}) {
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.projection = projection;
  setup.fieldDeg = fieldDeg;
  Build(b, MakeChartType(setup, kCentreOnTarget, ra * kDeg, dec * kDeg).get(), site, t, 0, 0.0, rect);
  ASSERT_EQ(b->result, 1);
}

}  // namespace

TEST_F(ConstellationReaders, BoundaryEdgeAcrossZeroHoursInTenSteps) {
  // Part 0 crosses 0h; part 1 lies far from the chart and its list offset points past the file.
  WriteIndexed(File("conbound.bin"),
               {{358, 2, -1, 1, {{359000, 0, 1}, {1000, 0, 0}}}, {170, 190, 40, 60, {{0, 0, 1}, {0, 0, 0}}, 999999}},
               true);
  Built b;
  BuildChart(&b, 0.0, 0.0);
  ChartDataReader r;
  ASSERT_EQ(OpenConstellationBoundaries(b.scene.get(), &b.lines, &r), 1);
  int32_t x, y, ex, ey;
  ASSERT_EQ(NextBoundaryPoint(b.scene.get(), &r, &x, &y), kChartDataStart);
  ASSERT_TRUE(ChartDataPixel(b.scene.get(), FromTurn(Turn(359)), 0, &ex, &ey));
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(NextBoundaryPoint(b.scene.get(), &r, &x, &y), kChartDataLineTo);
    double ra = 359.0 + 0.2 * k;
    if (ra >= 360) ra -= 360;
    ASSERT_TRUE(ChartDataPixel(b.scene.get(), ra * kDeg, 0, &ex, &ey));
    EXPECT_NEAR(x, ex, 1);
    EXPECT_NEAR(y, ey, 1);
  }
  EXPECT_EQ(x, ex) << "the tenth step lands on the vertex";
  // Part 1's box misses the chart: its list is never read, and the index runs to its end.
  EXPECT_EQ(NextBoundaryPoint(b.scene.get(), &r, &x, &y), kChartDataEnd);
  EXPECT_EQ(r.file, nullptr);
  EXPECT_EQ(r.indexReads, 89);
  EXPECT_EQ(NextBoundaryPoint(b.scene.get(), &r, &x, &y), kChartDataError);
}

TEST_F(ConstellationReaders, JumpAcrossTheBackOfAnAllSkyChartBreaksTheLine) {
  WriteIndexed(File("conbound.bin"), {{170, 190, -1, 1, {{170000, 0, 1}, {190000, 0, 0}}}}, true);
  Built b;
  // Cylindrical, 180 degrees high and 360 wide, centred on 0h: 12h is its left and right edge.
  BuildChart(&b, 0.0, 0.0, 1, 180.0, {0, 0, 800, 400});
  ChartDataReader r;
  ASSERT_EQ(OpenConstellationBoundaries(b.scene.get(), &b.lines, &r), 1);
  std::vector<int32_t> results;
  int32_t x, y, result, previousX = 0;
  bool jumped = false;
  while ((result = NextBoundaryPoint(b.scene.get(), &r, &x, &y)) != kChartDataEnd) {
    ASSERT_NE(result, kChartDataError);
    results.push_back(result);
    if (results.size() > 1 && std::abs(x - previousX) > 200) {
      EXPECT_EQ(result, kChartDataStart) << "the line is broken at the jump";
      jumped = true;
    } else if (results.size() > 1) {
      EXPECT_EQ(result, kChartDataLineTo);
    }
    previousX = x;
  }
  EXPECT_TRUE(jumped);
  EXPECT_EQ(results.size(), 11u);
}

TEST_F(ConstellationReaders, FigureSegmentsSkippedWhenShortAndShortenedOtherwise) {
  // 0.5 degrees (about 5 pixels) and 3.6 degrees (about 35 pixels) across the equator; a segment
  // with an end behind the chart.
  WriteIndexed(File("conlines.bin"),
               {{355, 5, -5, 5, {{0, 0, 500, 0}, {357000, -1000, 0, 1000}, {1000, 0, 180000, 0}}}}, false);
  Built b;
  BuildChart(&b, 0.0, 0.0);
  ChartDataReader r;
  ASSERT_EQ(OpenConstellationLines(b.scene.get(), &b.lines, &r), 1);
  int32_t x1, y1, x2, y2;
  EXPECT_EQ(NextConstellationLine(b.scene.get(), &r, kFigureShortening, &x1, &y1, &x2, &y2), kChartDataHidden);
  ASSERT_EQ(NextConstellationLine(b.scene.get(), &r, kFigureShortening, &x1, &y1, &x2, &y2), kChartDataStart);
  int32_t ax, ay, bx, by;
  ASSERT_TRUE(ChartDataPixel(b.scene.get(), FromTurn(Turn(357)), FromTurn(Turn(-1)), &ax, &ay));
  ASSERT_TRUE(ChartDataPixel(b.scene.get(), 0, FromTurn(Turn(1)), &bx, &by));
  const double length = std::hypot(bx - ax, by - ay);
  EXPECT_GT(length, 30);
  EXPECT_NEAR(std::hypot(x1 - ax, y1 - ay), 8, 1.5) << "8 pixels short of the first star";
  EXPECT_NEAR(std::hypot(x2 - bx, y2 - by), 8, 1.5) << "and of the second";
  EXPECT_NEAR(std::hypot(x2 - x1, y2 - y1), length - 16, 2);
  EXPECT_EQ(NextConstellationLine(b.scene.get(), &r, kFigureShortening, &x1, &y1, &x2, &y2), kChartDataHidden);
  EXPECT_EQ(NextConstellationLine(b.scene.get(), &r, kFigureShortening, &x1, &y1, &x2, &y2), kChartDataEnd);
}

TEST_F(ConstellationReaders, NamesOutsideThePanelAreNotListed) {
  WriteNames(File("connames.bin"), {{"Pisces", {1.0, 2.0}}, {"Ursa Major", {165.0, 55.0}}, {"Cetus", {5.0, -5.0}}});
  Built b;
  BuildChart(&b, 0.0, 0.0);
  ChartDataReader r;
  ASSERT_EQ(OpenChartConstellationNames(&r), 1);
  std::vector<std::string> names;
  int32_t x, y, ex, ey;
  char name[kConNameSize];
  while (NextConstellationName(b.scene.get(), &r, &x, &y, name) == kChartDataStart) {
    names.push_back(name);
    if (names.back() == "Pisces") {
      ASSERT_TRUE(ChartDataPixel(b.scene.get(), FromTurn(Turn(1)), FromTurn(Turn(2)), &ex, &ey));
      EXPECT_EQ(x, ex);
      EXPECT_EQ(y, ey);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Pisces", "Cetus"}));
  EXPECT_EQ(r.file, nullptr);
  EXPECT_EQ(NextConstellationName(b.scene.get(), &r, &x, &y, name), kChartDataError);
}

// The chart-frame box of a J2000 box's corners: its own on a J2000 chart, the longitudes swapped
// across 0h and southern latitudes counted as 0; on an ecliptic chart the corners' box.
TEST_F(ConstellationReaders, BoundaryBoxOfSegmentConvertsTheCorners) {
  Built b;
  BuildChart(&b, 0.0, 0.0);
  const struct {
    double ra1, ra2, dec1, dec2, box[4];
  } cases[] = {
      {10, 20, 5, 10, {10, 20, 5, 10}},
      {20, 10, 10, 5, {10, 20, 5, 10}},
      {359, 1, 5, 10, {359, 1, 5, 10}},
      {10, 20, -5, 5, {10, 20, 0, 5}},
  };
  for (const auto& c : cases) {
    double ra1 = c.ra1 * kDeg, ra2 = c.ra2 * kDeg, dec1 = c.dec1 * kDeg, dec2 = c.dec2 * kDeg;
    BoundaryBoxOfSegment(b.scene.get(), &ra1, &ra2, &dec1, &dec2);
    EXPECT_NEAR(ra1 / kDeg, c.box[0], 1e-9) << c.ra1;
    EXPECT_NEAR(ra2 / kDeg, c.box[1], 1e-9) << c.ra1;
    EXPECT_NEAR(dec1 / kDeg, c.box[2], 1e-9) << c.ra1;
    EXPECT_NEAR(dec2 / kDeg, c.box[3], 1e-9) << c.ra1;
  }
  // Ecliptic of date: the box of the four converted corners.
  PanelSetup setup;
  setup.frame = kFrameEcliptic;
  Built e;
  Build(&e, MakeChartType(setup, kCentreOnTarget, 0.0, 0.0).get(), TestSite(), TestTime(TestSite()));
  ASSERT_EQ(e.result, 1);
  double lon[4], lat[4];
  for (int i = 0; i < 4; ++i) {
    lon[i] = (i & 1 ? 80 : 60) * kDeg, lat[i] = (i & 2 ? 40 : 30) * kDeg;
    ChartFrameMeanPlace(e.scene.get(), &lon[i], &lat[i], 1);
  }
  double ra1 = 60 * kDeg, ra2 = 80 * kDeg, dec1 = 30 * kDeg, dec2 = 40 * kDeg;
  BoundaryBoxOfSegment(e.scene.get(), &ra1, &ra2, &dec1, &dec2);
  EXPECT_EQ(ra1, *std::min_element(lon, lon + 4));
  EXPECT_EQ(ra2, *std::max_element(lon, lon + 4));
  EXPECT_EQ(dec1, *std::min_element(lat, lat + 4));
  EXPECT_EQ(dec2, *std::max_element(lat, lat + 4));
  EXPECT_GT(dec1, 0.0);
  EXPECT_LT(dec2, 20 * kDeg) << "the ecliptic runs near declination 22 here";
}

namespace {

class ConstellationRealData : public BuiltData {};

}  // namespace

// An Orion chart on the built data: every boundary vertex in the panel is handed out at its
// projected pixel, every figure segment stops 8 pixels short of the projected pixels of its two
// stars, and Orion's name is listed at its label point.
TEST_F(ConstellationRealData, OrionBoundariesFiguresAndName) {
  Built b;
  const ObserverSite site = TestSite();
  const AstroTime t = TestTime(site);
  PanelSetup setup;
  setup.fieldDeg = 40.0;
  Build(&b, MakeChartType(setup, kCentreOnTarget, 84 * kDeg, 0.0).get(), site, t);
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  auto inPanel = [s](int32_t x, int32_t y) {
    return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
  };

  ChartDataReader r;
  ASSERT_EQ(OpenConstellationBoundaries(s, &b.lines, &r), 1);
  std::set<std::pair<int32_t, int32_t>> handed;
  int32_t x, y, result;
  while ((result = NextBoundaryPoint(s, &r, &x, &y)) > kChartDataEnd) handed.insert({x, y});
  EXPECT_EQ(result, kChartDataEnd);
  int vertices = 0;
  for (const BoundaryVertex& v : BoundaryVertices()) {
    if (!ChartDataPixel(s, v.ra, v.dec, &x, &y) || !inPanel(x, y)) continue;
    ++vertices;
    EXPECT_TRUE(handed.count({x, y})) << "constellation " << v.constellation << " vertex " << v.vertex;
  }
  EXPECT_GT(vertices, 20);

  ASSERT_EQ(OpenConstellationLines(s, &b.lines, &r), 1);
  const std::vector<uint8_t> lines = ReadWhole("conlines.bin");
  std::vector<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>> stars;
  for (size_t at = 89 * kConBoundRecordSize; at + 16 <= lines.size(); at += 16) {
    int32_t ax, ay, bx, by;
    if (ChartDataPixel(s, FromTurn(At32(lines, at)), FromTurn(At32(lines, at + 4)), &ax, &ay) &&
        ChartDataPixel(s, FromTurn(At32(lines, at + 8)), FromTurn(At32(lines, at + 12)), &bx, &by))
      stars.push_back({{ax, ay}, {bx, by}});
  }
  int32_t x1, y1, x2, y2, segments = 0;
  while ((result = NextConstellationLine(s, &r, kFigureShortening, &x1, &y1, &x2, &y2)) > kChartDataEnd) {
    if (result != kChartDataStart) continue;
    ++segments;
    bool matched = false;
    for (const auto& st : stars) {
      const double d1 = std::hypot(x1 - st.first.first, y1 - st.first.second);
      const double d2 = std::hypot(x2 - st.second.first, y2 - st.second.second);
      // Each end moves (trunc(8 cos t), trunc(8 sin t)): between 6.6 and 8 pixels.
      matched |= std::fabs(d1 - 7.3) < 1 && std::fabs(d2 - 7.3) < 1 &&
                 std::hypot(st.second.first - st.first.first, st.second.second - st.first.second) -
                         std::hypot(x2 - x1, y2 - y1) >
                     12;
    }
    EXPECT_TRUE(matched) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
  EXPECT_GT(segments, 10);

  ASSERT_EQ(OpenChartConstellationNames(&r), 1);
  char name[kConNameSize];
  bool orion = false;
  while (NextConstellationName(s, &r, &x, &y, name) == kChartDataStart) {
    if (std::string(name) != "Orion") continue;
    orion = true;
    char stored[kConNameSize];
    double ra, dec;
    FILE* f = OpenConstellationNames();
    ASSERT_NE(f, nullptr);
    ASSERT_GT(ReadConstellationName(f, FindConstellationByName("Orion"), stored, &ra, &dec), 0);
    std::fclose(f);
    int32_t ex, ey;
    ASSERT_TRUE(ChartDataPixel(s, ra, dec, &ex, &ey));
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
  }
  EXPECT_TRUE(orion);
}
