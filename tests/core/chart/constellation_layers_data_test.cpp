// The constellation and visible-nebula painters on the built reference data (KV_REFDATA_OUT names
// kv_refdata's output folder; the tests skip without it), on an Orion chart drawn into a 24-bit
// DIB section and through a replayed metafile: every boundary vertex in the panel drawn within a
// pixel of its projected pixel, every figure line stopping 8 pixels short of its two stars,
// Orion's name listed at its label point, and the Orion Nebula's outline labelled and hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "catalog/constellations.h"
#include "catalog/object_record.h"
#include "chart/constellation_layers.h"
#include "chart/object_symbols.h"
#include "chart/scene/constellation_readers.h"
#include "chart/visible_nebula_layer.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/layer_test_support.h"
#include "core/chart/scene/constellation_fixture.h"
#include "core/chart/scene/scene_fixture.h"

using namespace scenetest;
using namespace contest;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kInk = RGB(200, 0, 0);

class ConstellationLayersData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded_ = LoadBuiltLayerData("ref/conbound.bin"); }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
    PanelSetup setup;
    setup.fieldDeg = 40.0;
    const ObserverSite site = TestSite();
    Build(&built_, MakeChartType(setup, kCentreOnTarget, 84 * kDeg, 0.0).get(), site, TestTime(site));
    ASSERT_EQ(built_.result, 1);
    for (int32_t k = 0; k < kChartLineKinds; ++k) {
      out_.preferences.lineKindColour[k] = kInk;
      out_.preferences.lineKindWidth[k] = 1;
    }
  }
  // The layer drawn directly into one canvas and through a replayed metafile into the other.
  template <class Paint>
  void DrawBoth(DibCanvas* direct, DibCanvas* replayed, Paint&& paint) {
    paint(direct->dc());
    ASSERT_GT(ReplayIntoCanvas(replayed, paint), 0u);
  }
  bool InPanel(int32_t x, int32_t y, int32_t margin) const {
    const ChartScene* s = built_.scene.get();
    return x >= s->clipLeft + margin && x <= s->clipRight - margin && y >= s->clipTop + margin &&
           y <= s->clipBottom - margin;
  }
  static bool Near(const DibCanvas& c, double x, double y, double reach) {
    for (int32_t j = (int32_t)std::floor(y - reach); j <= (int32_t)std::ceil(y + reach); ++j)
      for (int32_t i = (int32_t)std::floor(x - reach); i <= (int32_t)std::ceil(x + reach); ++i)
        if (i >= 0 && j >= 0 && i < c.width() && j < c.height() && std::hypot(i - x, j - y) <= reach + 1e-9 &&
            c.At(i, j) == kInk)
          return true;
    return false;
  }
  static inline int loaded_ = 0;
  Built built_;
  LayerOutputs out_;
};

}  // namespace

TEST_F(ConstellationLayersData, OrionBoundariesDrawnThroughEveryVertex) {
  const ChartScene* s = built_.scene.get();
  DibCanvas direct(600, 400), replayed(600, 400);
  DrawBoth(&direct, &replayed,
           [&](HDC dc) { ASSERT_EQ(ConBoundPaint(dc, s, &built_.lines, kWhite, &out_.preferences), 1); });
  direct.Save("orion_boundaries");
  int vertices = 0;
  for (const BoundaryVertex& v : BoundaryVertices()) {
    int32_t x, y;
    if (!ChartDataPixel(s, v.ra, v.dec, &x, &y) || !InPanel(x, y, 1)) continue;
    ++vertices;
    EXPECT_TRUE(Near(direct, x, y, 1)) << "constellation " << v.constellation << " vertex " << v.vertex;
    EXPECT_TRUE(Near(replayed, x, y, 1)) << "replayed: constellation " << v.constellation << " vertex " << v.vertex;
  }
  EXPECT_GT(vertices, 20);
}

TEST_F(ConstellationLayersData, OrionFiguresStopShortOfTheirStars) {
  const ChartScene* s = built_.scene.get();
  DibCanvas direct(600, 400), replayed(600, 400);
  DrawBoth(&direct, &replayed,
           [&](HDC dc) { ASSERT_EQ(PaintConstellationLines(dc, s, &built_.lines, kWhite, &out_.preferences), 1); });
  direct.Save("orion_figures");
  const std::vector<uint8_t> lines = ReadWhole("conlines.bin");
  ASSERT_GT(lines.size(), 89u * kConBoundRecordSize);
  int segments = 0;
  for (size_t at = 89 * kConBoundRecordSize; at + 16 <= lines.size(); at += 16) {
    int32_t ax, ay, bx, by;
    if (!ChartDataPixel(s, FromTurn(At32(lines, at)), FromTurn(At32(lines, at + 4)), &ax, &ay) ||
        !ChartDataPixel(s, FromTurn(At32(lines, at + 8)), FromTurn(At32(lines, at + 12)), &bx, &by) ||
        !InPanel(ax, ay, 12) || !InPanel(bx, by, 12))
      continue;
    const double length = std::hypot(bx - ax, by - ay);
    if (length < 24) continue;
    ++segments;
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    for (const DibCanvas* c : {&direct, &replayed}) {
      SCOPED_TRACE(c == &direct ? "direct" : "replayed");
      // Each end is pulled in by (trunc(8 cos t), trunc(8 sin t)): between 5.7 and 8 pixels.
      EXPECT_TRUE(Near(*c, ax + 9.5 * ux, ay + 9.5 * uy, 1.5)) << ax << "," << ay << " " << bx << "," << by;
      EXPECT_TRUE(Near(*c, bx - 9.5 * ux, by - 9.5 * uy, 1.5)) << ax << "," << ay << " " << bx << "," << by;
      EXPECT_TRUE(Near(*c, (ax + bx) / 2.0, (ay + by) / 2.0, 1.5));
      // Along the segment's own line, nothing within 5 pixels of either star.
      for (double t = 0.0; t <= 5.0; t += 0.5) {
        EXPECT_NE(c->At((int32_t)std::lround(ax + t * ux), (int32_t)std::lround(ay + t * uy)), kInk);
        EXPECT_NE(c->At((int32_t)std::lround(bx - t * ux), (int32_t)std::lround(by - t * uy)), kInk);
      }
    }
  }
  EXPECT_GT(segments, 10);
}

TEST_F(ConstellationLayersData, OrionNameAtItsLabelPoint) {
  ASSERT_EQ(PaintConstellationNames(built_.scene.get(), &out_.objects, 23), 1);
  FILE* f = OpenConstellationNames();
  ASSERT_NE(f, nullptr);
  char stored[kConNameSize];
  double ra, dec;
  ASSERT_GT(ReadConstellationName(f, FindConstellationByName("Orion"), stored, &ra, &dec), 0);
  std::fclose(f);
  int32_t ex, ey;
  ASSERT_TRUE(ChartDataPixel(built_.scene.get(), ra, dec, &ex, &ey));
  bool listed = false;
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  for (int32_t i = 0; GetChartObject(&out_.objects, 23, i, name, &x, &y, &value, &flag) == 1; ++i) {
    EXPECT_TRUE(InPanel(x, y, 0)) << name;
    if (std::string(name) != "ORION") continue;
    listed = true;
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
  }
  EXPECT_TRUE(listed);
}

// The Orion Nebula's outlines: labelled "M42" once at its label point with its hit there, and the
// direct and replayed pictures inked alike.
TEST_F(ConstellationLayersData, OrionNebulaOutlineLabelledAndHit) {
  ChartScene* s = built_.scene.get();
  s->options.labelDesignation[kClassBrightNebulae] = 1;
  s->options.designationOrder[kClassBrightNebulae][0] = 1;  // Messier
  s->options.designationEnabled[kClassBrightNebulae][0] = 1;
  out_.preferences.lineColour[kComponentRenderedNebulae] = kInk;
  out_.preferences.lineWidth[kComponentRenderedNebulae] = 1;
  ChartPanel panel = {};
  DibCanvas direct(600, 400), replayed(600, 400);
  const DeepSkyLayerArgs args = out_.DeepSkyArgs(direct.dc(), &panel, s, kLabelKindVisibleNebulae, 10.0);
  ASSERT_EQ(VisNebPaint(&args, &built_.lines), 1);
  direct.Save("orion_visible_nebulae");
  ReplayIntoCanvas(&replayed, [&](HDC dc) {
    DeepSkyLayerArgs recorded = args;
    recorded.dc = dc;
    recorded.buckets = nullptr;
    recorded.objects = nullptr;
    VisNebPaint(&recorded, &built_.lines);
  });
  EXPECT_GT(direct.CountNot(kWhite), 150);
  EXPECT_LT(std::abs(direct.CountNot(kWhite) - replayed.CountNot(kWhite)), direct.CountNot(kWhite) / 50);

  std::vector<std::string> labels;
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag, mx = 0, my = 0;
  for (int32_t i = 0; GetChartObject(&out_.objects, kLabelKindVisibleNebulae, i, name, &x, &y, &value, &flag) == 1;
       ++i) {
    labels.push_back(name);
    if (labels.back() == "M42") mx = x, my = y;
  }
  ASSERT_EQ(std::count(labels.begin(), labels.end(), "M42"), 1);
  // The label point of the Orion Nebula's header: 5h 35.3m, -5 23.4'.
  int32_t ex, ey;
  ASSERT_TRUE(ChartDataPixel(s, 83.82 * kDeg, -5.39 * kDeg, &ex, &ey));
  EXPECT_NEAR(mx, ex, 1);
  EXPECT_NEAR(my, ey, 1);
  ObjectRecord found;
  ASSERT_EQ(FindObjectAtPoint(&out_.buckets, mx, my, LayerOutputs::kHeight, &found), 1);
  EXPECT_EQ(found.source, kSourceBrightNebula);
}
