// Constellation, Milky Way, visible-nebula and local-horizon painters on small chart-data files,
// drawn into a 24-bit DIB section: boundary vertices drawn at their projected pixels with the
// edges between them, figure lines stopping 8 pixels short of their stars, the names recorded in
// upper case, nebula outlines filled with their labels and hits.
#include "chart/constellation_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"
#include "catalog/object_record.h"
#include "chart/grid_layers.h"
#include "chart/object_symbols.h"
#include "chart/scene/constellation_readers.h"
#include "chart/scene/grid_walkers.h"
#include "chart/scene/visible_nebulae.h"
#include "chart/visible_nebula_layer.h"
#include "store/horizons.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/layer_test_support.h"
#include "core/chart/scene/constellation_fixture.h"
#include "core/chart/scene/scene_fixture.h"

using namespace scenetest;
using namespace contest;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBoundary = RGB(255, 0, 0);
const COLORREF kFigure = RGB(0, 0, 255);
const COLORREF kMilkyWay = RGB(0, 150, 0);

class ConstellationLayers : public ChartDataFolder {
 protected:
  void SetUp() override {
    ChartDataFolder::SetUp();
    std::memset(preferences_.get(), 0, sizeof(ChartPreferences));
    preferences_->lineKindColour[kLineKindBoundaries] = kBoundary;
    preferences_->lineKindWidth[kLineKindBoundaries] = 1;
    preferences_->lineKindColour[kLineKindFigures] = kFigure;
    preferences_->lineKindWidth[kLineKindFigures] = 1;
    preferences_->lineKindColour[kLineKindMilkyWay] = kMilkyWay;
    preferences_->lineKindWidth[kLineKindMilkyWay] = 1;
    const ObserverSite site = TestSite();
    const AstroTime t = TestTime(site);
    Build(&built_, MakeChartType({}, kCentreOnTarget, 0.0, 0.0).get(), site, t);
    ASSERT_EQ(built_.result, 1);
  }
  bool Near(const DibCanvas& c, int32_t x, int32_t y, COLORREF colour, int32_t reach) const {
    for (int32_t dy = -reach; dy <= reach; ++dy)
      for (int32_t dx = -reach; dx <= reach; ++dx)
        if (x + dx >= 0 && y + dy >= 0 && x + dx < c.width() && y + dy < c.height() && c.At(x + dx, y + dy) == colour)
          return true;
    return false;
  }
  std::unique_ptr<ChartPreferences> preferences_{new ChartPreferences};
  Built built_;
};

}  // namespace

TEST_F(ConstellationLayers, BoundariesFiguresAndNames) {
  // A boundary across 0h with a corner, and a second line of the same part.
  WriteIndexed(File("conbound.bin"),
               {{355, 5, -5, 3, {{359000, 0, 1}, {1000, 0, 0}, {1000, 2000, 0}, {358000, -4000, 1}, {2000, -4000, 0}}}},
               true);
  WriteIndexed(File("conlines.bin"), {{355, 5, -5, 5, {{357000, -1000, 0, 1000}}}}, false);
  WriteNames(File("connames.bin"), {{"Pisces", {1.0, 2.0}}, {"Ursa Major", {165.0, 55.0}}});
  const ChartScene* s = built_.scene.get();
  DibCanvas canvas(600, 400);
  ASSERT_EQ(ConBoundPaint(canvas.dc(), s, &built_.lines, kWhite, preferences_.get()), 1);
  ASSERT_EQ(PaintConstellationLines(canvas.dc(), s, &built_.lines, kWhite, preferences_.get()), 1);
  ChartObjectList list = {};
  ASSERT_EQ(PaintConstellationNames(s, &list, 23), 1);

  // Every vertex and the midpoint of every edge are drawn (within a pixel).
  const double vertices[][2] = {{359, 0}, {1, 0}, {1, 2}, {358, -4}, {2, -4}, {0, 0}, {1, 1}, {0, -4}};
  for (const auto& v : vertices) {
    int32_t x, y;
    ASSERT_TRUE(ChartDataPixel(s, FromTurn(Turn(v[0])), FromTurn(Turn(v[1])), &x, &y));
    EXPECT_TRUE(Near(canvas, x, y, kBoundary, 1)) << v[0] << " " << v[1];
  }
  // No edge from the first line's last vertex to the second line's first.
  int32_t ax, ay, bx, by;
  ASSERT_TRUE(ChartDataPixel(s, FromTurn(Turn(1)), FromTurn(Turn(2)), &ax, &ay));
  ASSERT_TRUE(ChartDataPixel(s, FromTurn(Turn(358)), FromTurn(Turn(-4)), &bx, &by));
  EXPECT_FALSE(Near(canvas, (ax + bx) / 2, (ay + by) / 2, kBoundary, 1));

  // The figure: drawn along its middle, nothing within 5 pixels of either star.
  ASSERT_TRUE(ChartDataPixel(s, FromTurn(Turn(357)), FromTurn(Turn(-1)), &ax, &ay));
  ASSERT_TRUE(ChartDataPixel(s, 0, FromTurn(Turn(1)), &bx, &by));
  EXPECT_TRUE(Near(canvas, (ax + bx) / 2, (ay + by) / 2, kFigure, 1));
  EXPECT_FALSE(Near(canvas, ax, ay, kFigure, 5));
  EXPECT_FALSE(Near(canvas, bx, by, kFigure, 5));
  const double t = 12.0 / std::hypot(bx - ax, by - ay);
  EXPECT_TRUE(Near(canvas, (int32_t)(ax + t * (bx - ax)), (int32_t)(ay + t * (by - ay)), kFigure, 1))
      << "drawn from 8 pixels on";

  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  ASSERT_EQ(GetChartObject(&list, 23, 0, name, &x, &y, &value, &flag), 1);
  EXPECT_STREQ(name, "PISCES");
  EXPECT_EQ(value, 4);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(GetChartObject(&list, 23, 1, name, &x, &y, &value, &flag), 0) << "Ursa Major is not in the panel";
  ClearChartObjectList(&list, 23);
  canvas.Save("constellation_layers");
}

// A boundary line longer than one polyline call is drawn to its end.
TEST_F(ConstellationLayers, LongBoundaryDrawnWhole) {
  std::vector<std::vector<int32_t>> vertices;
  for (int i = 0; i <= 60; ++i) vertices.push_back({(354000 + i * 200) % 360000, (i % 2) * 200, i == 0});
  WriteIndexed(File("conbound.bin"), {{353, 7, -1, 1, vertices}}, true);
  const ChartScene* s = built_.scene.get();
  DibCanvas canvas(600, 400);
  ASSERT_EQ(ConBoundPaint(canvas.dc(), s, &built_.lines, kWhite, preferences_.get()), 1);
  for (const auto& v : vertices) {
    int32_t x, y;
    ASSERT_TRUE(ChartDataPixel(s, FromTurn(Turn(v[0] / 1000.0)), FromTurn(Turn(v[1] / 1000.0)), &x, &y));
    EXPECT_TRUE(Near(canvas, x, y, kBoundary, 1)) << v[0] << " " << v[1];
  }
}

// The Milky Way: each contour stroked through its points, none joined to the next.
TEST_F(ConstellationLayers, MilkyWayContours) {
  WriteMilkyWay(File("milkyway.bin"), {{{3, -3}, {0, -1}, {357, -3}}, {{3, 4}, {357, 4}}});
  const ChartScene* s = built_.scene.get();
  DibCanvas canvas(600, 400);
  ASSERT_EQ(PaintMilkyWay(canvas.dc(), s, kWhite, preferences_.get()), 1);
  auto pixel = [s](double ra, double dec, int32_t* x, int32_t* y) {
    return ChartDataPixel(s, std::lround(ra / 360 * 65535) * (2 * kPi / 65535),
                          std::lround(dec / 180 * 32767) * (kPi / 32767), x, y);
  };
  const double stored[][2] = {{3, -3}, {0, -1}, {357, -3}, {3, 4}, {357, 4}};
  for (const auto& p : stored) {
    int32_t x, y;
    ASSERT_TRUE(pixel(p[0], p[1], &x, &y));
    EXPECT_TRUE(Near(canvas, x, y, kMilkyWay, 1)) << p[0] << " " << p[1];
  }
  int32_t ax, ay, bx, by;
  ASSERT_TRUE(pixel(357, -3, &ax, &ay));
  ASSERT_TRUE(pixel(3, 4, &bx, &by));
  EXPECT_FALSE(Near(canvas, (ax + bx) / 2, (ay + by) / 2, kMilkyWay, 2)) << "contours are not joined";
  canvas.Save("milky_way");
}

// A flat 10-degree profile at a site at 50 degrees north, drawn with the horizon line of the
// horizon layer: every local-horizon pixel lies 10 degrees above the horizon line.
TEST_F(ConstellationLayers, LocalHorizonTenDegreesAboveTheHorizonLine) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  ObserverSite site;
  InitObserverSite(&site, -8.0 * kDeg, 50.0 * kDeg, 300.0, 6.0, 1.0, "fifty north");
  ASSERT_EQ(CreateDefaultHorizon(&site), 1);
  PanelSetup setup;
  setup.frame = kFrameHorizon;
  setup.fieldDeg = 40.0;
  Built b;
  Build(&b, MakeChartType(setup, kCentreOnHorizon, 0.0, 15 * kDeg).get(), site, TestTime(site));
  ASSERT_EQ(b.result, 1);
  const ChartScene* s = b.scene.get();
  preferences_->lineKindColour[kLineKindHorizon] = kBoundary;
  preferences_->lineKindWidth[kLineKindHorizon] = 1;
  DibCanvas horizon(600, 400), local(600, 400);
  ASSERT_EQ(SetupGrid(s, &b.lines, kGridHorizon, kGridReference, 0, kPi / 2), 1);
  DrawHorizonLine(horizon.dc(), s, &b.lines, kWhite, preferences_.get());
  ASSERT_EQ(PaintLocalHorizon(local.dc(), s, kWhite, preferences_.get()), 1);
  std::filesystem::current_path(previous);
  // The altitude of each drawn pixel, turned back from the panel.
  auto altitudes = [s](const DibCanvas& c, std::vector<double>* out) {
    for (int32_t y = 0; y < c.height(); ++y)
      for (int32_t x = 0; x < c.width(); ++x) {
        if (c.At(x, y) == kWhite) continue;
        int32_t px = x, py = y;
        MirrorChartPixel(s, &px, &py);
        double lon, lat;
        if (ProjectPixelToSky(&s->projection, px, py, &lon, &lat) && ChartFrameToGrid(s, kGridHorizon, &lon, &lat))
          out->push_back(lat);
      }
  };
  std::vector<double> line, profile;
  altitudes(horizon, &line);
  altitudes(local, &profile);
  ASSERT_GT(line.size(), 300u);
  ASSERT_GT(profile.size(), 300u);
  const double pixel = 1.5 / s->pixelsPerRadian;
  for (const double a : line) ASSERT_NEAR(a, s->site.horizonDip, pixel);
  for (const double a : profile) ASSERT_NEAR(a, s->site.horizonDip + 10 * kDeg, pixel);
  local.Save("local_horizon");
}

// Two outlines of one nebula and one of another: filled polygons in the rendered-nebula colours,
// one label per nebula at its label point (value half its size), hits with the nebula's id at
// the label point and along the outline.
TEST_F(ConstellationLayers, VisibleNebulaOutlinesLabelsAndHits) {
  const std::vector<std::pair<double, double>> square = {{3, -3}, {357, -3}, {357, 3}, {3, 3}};
  NebulaOutline first = MakeNebulaOutline(12, 4.0f, square);
  first.header.messier = 42;
  NebulaOutline second = MakeNebulaOutline(12, 4.0f, {{-6 + 360, 4}, {-4 + 360, 4}, {-4 + 360, 6}, {-6 + 360, 6}});
  second.header.messier = 42;
  NebulaOutline other = MakeNebulaOutline(30, 6.0f, {{8, -2}, {6, -2}, {6, 2}});
  other.header.ngc = 1999;
  WriteVisibleNebulae(File("visneb.bin"), {first, second, other});
  LayerOutputs out;
  const COLORREF line = RGB(200, 0, 0), fill = RGB(0, 0, 200);
  out.preferences.lineColour[kComponentRenderedNebulae] = line;
  out.preferences.lineWidth[kComponentRenderedNebulae] = 1;
  out.preferences.fillColour[kComponentRenderedNebulae] = fill;
  out.preferences.filled[kComponentRenderedNebulae] = 1;
  ChartScene* s = built_.scene.get();
  s->options.labelDesignation[kClassBrightNebulae] = 1;
  s->options.designationOrder[kClassBrightNebulae][0] = 1;  // Messier
  s->options.designationOrder[kClassBrightNebulae][1] = 2;  // NGC
  s->options.designationEnabled[kClassBrightNebulae][0] = 1;
  s->options.designationEnabled[kClassBrightNebulae][1] = 1;
  ChartPanel panel = {};
  DibCanvas canvas(600, 400);
  const DeepSkyLayerArgs args = out.DeepSkyArgs(canvas.dc(), &panel, s, kLabelKindVisibleNebulae, 8.0);
  ASSERT_EQ(VisNebPaint(&args, &built_.lines), 1);
  canvas.Save("visible_nebulae");

  auto pixel = [s](double ra, double dec, int32_t* x, int32_t* y) {
    return ChartDataPixel(s, (double)(float)(ra * kDeg), (double)(float)(dec * kDeg), x, y);
  };
  int32_t x, y, x2, y2;
  // Outlines stroked, insides filled, the gap between the two outlines of M42 left empty.
  for (const auto& p : square) {
    ASSERT_TRUE(pixel(p.first, p.second, &x, &y));
    EXPECT_TRUE(Near(canvas, x, y, line, 1)) << p.first << " " << p.second;
  }
  ASSERT_TRUE(pixel(0, 0, &x, &y));
  EXPECT_EQ(canvas.At(x, y), fill);
  ASSERT_TRUE(pixel(355, 5, &x, &y));
  EXPECT_EQ(canvas.At(x, y), fill);
  ASSERT_TRUE(pixel(6.5, -1, &x, &y));
  EXPECT_EQ(canvas.At(x, y), fill);
  ASSERT_TRUE(pixel(0, 5, &x, &y));
  EXPECT_EQ(canvas.At(x, y), kWhite);

  // One label for M42 (at its first outline's label point) and one for NGC 1999.
  char name[kChartObjectNameSize];
  int32_t value, flag;
  ASSERT_EQ(GetChartObject(&out.objects, kLabelKindVisibleNebulae, 0, name, &x, &y, &value, &flag), 1);
  EXPECT_STREQ(name, "M42");
  ASSERT_TRUE(pixel(0, 0, &x2, &y2));
  EXPECT_EQ(x, x2);
  EXPECT_EQ(y, y2);
  EXPECT_EQ(value, (int32_t)std::lround((double)(float)kDeg * s->pixelsPerRadian) / 2);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(GetChartObject(&out.objects, kLabelKindVisibleNebulae, 1, name, &x, &y, &value, &flag), 1);
  EXPECT_STREQ(name, "NGC 1999");
  EXPECT_EQ(GetChartObject(&out.objects, kLabelKindVisibleNebulae, 2, name, &x, &y, &value, &flag), 0);

  // A hit per point handed out: each outline's label point and its points with the closing one.
  std::vector<int32_t> expected(6 + 6, 12);
  expected.resize(6 + 6 + 5, 30);
  EXPECT_EQ(out.HitIds(kSourceBrightNebula), expected);
  ObjectRecord found;
  ASSERT_TRUE(pixel(8, -2, &x, &y));
  ASSERT_EQ(FindObjectAtPoint(&out.buckets, x, y, LayerOutputs::kHeight, &found), 1);
  EXPECT_EQ(found.source, kSourceBrightNebula);
  EXPECT_EQ(found.id, 30);
}

TEST_F(ConstellationLayers, MissingFilesLeaveTheLayersEmpty) {
  DibCanvas canvas(100, 100);
  ChartObjectList list = {};
  EXPECT_EQ(ConBoundPaint(canvas.dc(), built_.scene.get(), &built_.lines, kWhite, preferences_.get()), 0);
  EXPECT_EQ(PaintConstellationLines(canvas.dc(), built_.scene.get(), &built_.lines, kWhite, preferences_.get()), 0);
  EXPECT_EQ(PaintConstellationNames(built_.scene.get(), &list, 23), 0);
  EXPECT_EQ(PaintMilkyWay(canvas.dc(), built_.scene.get(), kWhite, preferences_.get()), 0);
  EXPECT_EQ(PaintLocalHorizon(canvas.dc(), built_.scene.get(), kWhite, preferences_.get()), 0);
  LayerOutputs out;
  ChartPanel panel = {};
  const DeepSkyLayerArgs args = out.DeepSkyArgs(canvas.dc(), &panel, built_.scene.get(), kLabelKindVisibleNebulae, 8.0);
  EXPECT_EQ(VisNebPaint(&args, &built_.lines), 0);
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
}
