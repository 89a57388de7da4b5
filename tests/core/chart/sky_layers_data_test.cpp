// The star and galaxy layers on the built reference data (KV_REFDATA_OUT names kv_refdata's
// output folder; the tests skip without it): M31 and Vega where their apparent places (ERFA,
// layer_places_reference.inc) project, drawn directly and through a replayed metafile; labels
// and hits where the drawing is; every catalogue layer around Orion; the star layer's progress
// over its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "catalog/object_record.h"
#include "catalog/star_labels.h"
#include "chart/deep_sky_layers.h"
#include "chart/object_layers.h"
#include "chart/scene/scene_transforms.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/layer_test_support.h"
#include "core/chart/scene/scene_fixture.h"

namespace {

#include "core/chart/layer_places_reference.inc"

using scenetest::kDeg;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(220, 0, 0);

class SkyLayersData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded_ = LoadBuiltLayerData("map/gal.bin"); }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
    site_ = scenetest::TestSite();
    time_ = scenetest::TestTime(site_);
    out_.preferences.lineColour[0] = kRed;  // galaxies
    out_.preferences.lineWidth[0] = 1;
  }

  // A chart of the date's apparent places around a J2000 centre (degrees).
  void BuildScene(double raDeg, double decDeg, double fieldDeg, double limit) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    setup.frame = kFrameOfDate;
    type_ = scenetest::MakeChartType(setup, kCentreOnTarget, raDeg * kDeg, decDeg * kDeg);
    type_->panels[0].limitingMagnitude = limit;
    built_.reset(new scenetest::Built);
    scenetest::Build(built_.get(), type_.get(), site_, time_, 1);
    ASSERT_EQ(built_->result, 1);
  }
  ChartScene* scene() { return built_->scene.get(); }

  DeepSkyLayerArgs GalaxyArgs(HDC dc, double limit) {
    return out_.DeepSkyArgs(dc, &type_->panels[0], scene(), kLabelKindGalaxies, limit);
  }
  ObjectLayerArgs StarArgs(HDC dc) { return out_.ObjectArgs(dc, &type_->panels[0], scene()); }
  // 1 when a hit of the source lies exactly at (x, y).
  bool HitAt(int32_t source, int32_t x, int32_t y, int32_t* id = nullptr) const {
    for (int32_t b = 0; b < kHitBuckets; ++b)
      for (int32_t i = 0; i < out_.buckets.counts[b]; ++i) {
        const HitEntry& e = out_.buckets.entries[b][i];
        if (e.source == source && e.x == x && HitBucketOf(y, 400) == b) {
          if (id) *id = e.id;
          return true;
        }
      }
    return false;
  }

  static inline int loaded_ = 0;
  ObserverSite site_;
  AstroTime time_;
  std::unique_ptr<ChartType> type_;
  std::unique_ptr<scenetest::Built> built_;
  LayerOutputs out_;
};

// Centre of the box of the pixels of a colour within r of (x, y).
POINT InkCentre(const DibCanvas& c, COLORREF colour, int32_t x, int32_t y, int32_t r) {
  int32_t left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;  // none found: (-1, -1)
  for (int32_t j = std::max(0, y - r); j <= std::min(c.height() - 1, y + r); ++j)
    for (int32_t i = std::max(0, x - r); i <= std::min(c.width() - 1, x + r); ++i)
      if (c.At(i, j) == colour) {
        left = std::min(left, i);
        right = std::max(right, i);
        top = std::min(top, j);
        bottom = std::max(bottom, j);
      }
  if (right < 0) return {-1, -1};
  return {(left + right) / 2, (top + bottom) / 2};
}

// Box of the pixels that are not white.
RECT InkBox(const DibCanvas& c) {
  RECT r = {c.width(), c.height(), -1, -1};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.At(x, y) != kWhite) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

TEST_F(SkyLayersData, M31OutlineWhereItsApparentPlaceProjects) {
  BuildScene(10.6847, 41.2687, 10.0, 9.0);
  int32_t px, py;
  ASSERT_EQ(ProjectEquatorialPosition(scene(), kM31ApparentRa, kM31ApparentDec, &px, &py), 1);
  PanelDisplayOptions* o = &scene()->options;
  o->labelDesignation[kClassGalaxies] = 1;
  o->designationOrder[kClassGalaxies][0] = 1;  // Messier
  o->designationEnabled[kClassGalaxies][0] = 1;

  DibCanvas direct(600, 400), replayed(600, 400);
  DeepSkyLayerArgs args = GalaxyArgs(direct.dc(), 4.0);
  ASSERT_EQ(PaintGalaxies(&args), 1);
  ASSERT_EQ(out_.objects.counts[kLabelKindGalaxies], 1);
  char name[kChartObjectNameSize];
  int32_t x, y, offset, flag;
  ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindGalaxies, 0, name, &x, &y, &offset, &flag), 1);
  EXPECT_STREQ(name, "M31");
  EXPECT_NEAR(x, px, 1);
  EXPECT_NEAR(y, py, 1);
  int32_t id = 0;
  EXPECT_TRUE(HitAt(kSourceGalaxy, x, y, &id));
  EXPECT_EQ(id, 2557);
  direct.Save("m31_direct");
  const POINT inked = InkCentre(direct, kRed, px, py, 150);
  EXPECT_NEAR(inked.x, px, 1);
  EXPECT_NEAR(inked.y, py, 1);

  ClearHitBuckets(&out_.buckets);
  ClearChartObjectList(&out_.objects, kLabelKindGalaxies);
  const UINT bytes = ReplayIntoCanvas(&replayed, [&](HDC dc) {
    DeepSkyLayerArgs recorded = GalaxyArgs(dc, 4.0);
    PaintGalaxies(&recorded);
  });
  ASSERT_GT(bytes, 0u);
  replayed.Save("m31_replayed");
  const POINT played = InkCentre(replayed, kRed, px, py, 150);
  EXPECT_NEAR(played.x, px, 1);
  EXPECT_NEAR(played.y, py, 1);
}

TEST_F(SkyLayersData, VegaAndTheStarLabelsWhereTheyAreDrawn) {
  BuildScene(281.0, 36.0, 20.0, 6.0);
  int32_t px, py;
  ASSERT_EQ(ProjectEquatorialPosition(scene(), kVegaApparentRa, kVegaApparentDec, &px, &py), 1);
  PanelDisplayOptions* o = &scene()->options;
  o->labelDesignation[kClassStars] = 1;
  o->labelsOn[kClassStars] = 1;
  o->designationOrder[kClassStars][0] = kLabelFlamsteed;
  o->designationEnabled[kClassStars][0] = 1;
  DibCanvas direct(600, 400), replayed(600, 400);
  BuildStarSpriteCache(direct.dc(), &out_.sprites, kWhite, &out_.preferences, &type_->panels[0]);
  ObjectLayerArgs args = StarArgs(direct.dc());
  ASSERT_EQ(PaintStars(&args), 1);
  direct.Save("lyra_direct");
  // Vega is the brightest star: its disc is the largest blob about its place.
  int32_t vega = 0;
  EXPECT_TRUE(HitAt(kSourceStar, px, py, &vega) || HitAt(kSourceStar, px + 1, py) || HitAt(kSourceStar, px - 1, py) ||
              HitAt(kSourceStar, px, py + 1) || HitAt(kSourceStar, px, py - 1));
  const POINT inked = InkCentre(direct, kBlack, px, py, 8);
  EXPECT_NEAR(inked.x, px, 1);
  EXPECT_NEAR(inked.y, py, 1);

  // Every star label sits on a hit and on a drawn star.
  const int32_t labels = out_.objects.counts[kLabelKindStars];
  EXPECT_GT(labels, 3);
  for (int32_t i = 0; i < labels; ++i) {
    char name[kChartObjectNameSize];
    int32_t x, y, value, flag;
    ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindStars, i, name, &x, &y, &value, &flag), 1);
    EXPECT_TRUE(HitAt(kSourceStar, x, y)) << name;
    // The faintest stars are pixel patterns about their place.
    EXPECT_GE(InkCentre(direct, kBlack, x, y, 1).x, 0) << name;
  }

  ClearHitBuckets(&out_.buckets);
  ClearChartObjectList(&out_.objects, kLabelKindStars);
  const UINT bytes = ReplayIntoCanvas(&replayed, [&](HDC dc) {
    ObjectLayerArgs recorded = StarArgs(dc);
    PaintStars(&recorded);
  });
  ASSERT_GT(bytes, 0u);
  const POINT played = InkCentre(replayed, kBlack, px, py, 8);
  EXPECT_NEAR(played.x, px, 1);
  EXPECT_NEAR(played.y, py, 1);
}

// Every catalogue painter on an Orion chart, into a DIB and into a replayed metafile: each draws
// something, its hits and labels agree, and the two pictures are the same.
TEST_F(SkyLayersData, EveryCatalogueLayerAroundOrion) {
  BuildScene(83.8, -2.0, 60.0, 12.0);
  BuildStarSpriteCache(nullptr, &out_.sprites, kWhite, &out_.preferences, &type_->panels[0]);
  for (int32_t c = 1; c < kLabelTypeCount; ++c) {
    scene()->options.labelDesignation[c] = 1;
    scene()->options.designationEnabled[c][0] = 1;
    scene()->options.designationOrder[c][0] = c == kClassDarkNebulae ? 2 : 0;  // LDN, else common names
    scene()->options.designationEnabled[c][1] = 1;
    scene()->options.designationOrder[c][1] = c == kClassOpenClusters ? 2 : 1;  // NGC, else Messier or second
  }
  for (int32_t j = 0; j < kChartComponents; ++j) {
    out_.preferences.lineColour[j] = kRed;
    out_.preferences.fillColour[j] = kRed;
    out_.preferences.lineWidth[j] = 1;
  }
  const struct {
    int32_t (*paint)(const DeepSkyLayerArgs*);
    int32_t kind, source;
    double limit;
  } layers[] = {
      {PaintGalaxies, kLabelKindGalaxies, kSourceGalaxy, 12.0},
      {PaintGalaxyGroups, kLabelKindGalaxyGroups, kSourceGalaxyGroup, 16.0},
      {PaintQuasars, kLabelKindQuasars, kSourceQuasar, 18.0},
      {PaintPlanetaryNebulae, kLabelKindPlanetaryNebulae, kSourcePlanetaryNebula, 16.0},
      {PaintBrightNebulae, kLabelKindBrightNebulae, kSourceBrightNebula, 15.0},
      {PaintDarkNebulae, kLabelKindDarkClouds, kSourceDarkNebula, 12.0},
      {PaintOpenClusters, kLabelKindOpenClusters, kSourceOpenCluster, 15.0},
      {PaintGlobularClusters, kLabelKindGlobularClusters, kSourceGlobularCluster, 16.0},
  };
  for (const auto& layer : layers) {
    SCOPED_TRACE(layer.kind);
    out_.Clear();
    DibCanvas direct(600, 400), replayed(600, 400);
    DeepSkyLayerArgs args = out_.DeepSkyArgs(direct.dc(), &type_->panels[0], scene(), layer.kind, layer.limit);
    ASSERT_EQ(layer.paint(&args), 1);
    EXPECT_FALSE(out_.HitIds(layer.source).empty());
    EXPECT_GT(direct.CountNot(kWhite), 0);
    for (int32_t i = 0; i < out_.objects.counts[layer.kind]; ++i) {
      char name[kChartObjectNameSize];
      int32_t x, y, value, flag;
      ASSERT_EQ(GetChartObject(&out_.objects, layer.kind, i, name, &x, &y, &value, &flag), 1);
      // A large cloud centred above or below the panel is labelled but has no hit.
      if (y >= 0 && y < 400) EXPECT_TRUE(HitAt(layer.source, x, y)) << name;
    }
    ReplayIntoCanvas(&replayed, [&](HDC dc) {
      DeepSkyLayerArgs recorded = args;
      recorded.dc = dc;
      recorded.buckets = nullptr;
      layer.paint(&recorded);
    });
    // Wine replays the smallest ellipses of a metafile as boxes: the pictures agree in the extent
    // of their ink.
    const RECT a = InkBox(direct), b = InkBox(replayed);
    EXPECT_NEAR(a.left, b.left, 3);
    EXPECT_NEAR(a.top, b.top, 3);
    EXPECT_NEAR(a.right, b.right, 3);
    EXPECT_NEAR(a.bottom, b.bottom, 3);
  }
}

// The bar advances by 5 every twentieth of the star cells (at least every cell); a stop ends it.
TEST_F(SkyLayersData, StarProgressOverTheCells) {
  BuildScene(281.0, 36.0, 76.0, 8.5);
  ASSERT_EQ(scene()->tier, 2);
  ASSERT_GE(scene()->countB, 40);
  static int advances, finished, stopAt;
  auto progress = [](int32_t code, int32_t value, int32_t**) -> int32_t {
    if (code == kProgressAdvance && value == 5) return ++advances == stopAt;
    if (code == kProgressFinished) ++finished;
    return 0;
  };
  DibCanvas canvas(600, 400);
  ObjectLayerArgs args = StarArgs(canvas.dc());
  args.buckets = nullptr;
  args.progress = progress;
  const struct { int32_t cells, stop, advances; } cases[] = {{40, 0, 19}, {10, 0, 9}, {40, 3, 3}};
  for (const auto& c : cases) {
    scene()->countB = c.cells;
    advances = finished = 0;
    stopAt = c.stop;
    ASSERT_EQ(PaintStars(&args), 1);
    EXPECT_EQ(advances, c.advances) << c.cells << " cells";
    EXPECT_EQ(finished, 1);
    if (c.stop) {
      EXPECT_LT(scene()->cursor, 10) << "the stop ends the layer";
    }
  }
}

}  // namespace
