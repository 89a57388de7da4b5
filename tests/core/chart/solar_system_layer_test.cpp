// The solar-system layer: tick label positions, trail spans and the scaled label font; on the
// built reference data (KV_REFDATA_OUT; skipped without it) Jupiter's moons labelled where an
// independent ephemeris puts them (jupiter_moons_reference.inc, PyEphem), the label kinds the
// body switches fill, an aborted record pass, Mars's feature labels from a 25-pixel disc, and a
// zoomed-out planet's picture with its green pixels transparent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_star_scan.h"
#include "catalog/planet_moon_table.h"
#include "chart/scene/moving_path.h"
#include "chart/scene/scene_transforms.h"
#include "chart/scene/solar_system_walk.h"
#include "chart/solar_system_layer.h"
#include "dib_canvas.h"
#include "platform/file_helpers.h"
#include "layer_test_support.h"
#include "scene/moon_table_fixture.h"
#include "scene/scene_fixture.h"
#include "support/test_support.h"

using scenetest::kArcsec;
using scenetest::kDeg;

// Positions number eight sectors clockwise from straight up on screen: 0 up, 2 right, 4 down, 6
// left, the odd ones the diagonals. A tick a little off vertical, (-1, -9), still gives 0, and a
// zero-length tick falls back to 0.
TEST(SolarSystemLayer, TickLabelsSitOnTheSideTheTickPoints) {
  struct Case {
    int32_t dx, dy, position;  // tick end minus point, screen y down
  } cases[] = {{0, -5, 0}, {5, -5, 1}, {5, 0, 2},   {5, 5, 3},   {0, 5, 4},
               {-5, 5, 5}, {-5, 0, 6}, {-5, -5, 7}, {-1, -9, 0}, {0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(TickLabelPosition(100, 100, 100 + c.dx, 100 + c.dy), c.position) << c.dx << "," << c.dy;
}

// Units as the cases expect: 0 years of 365.25 days (2 gives 730.5), 1 weeks, 2 days, 3 sidereal
// days, 4 hours (6 gives 0.25), 5 minutes (90 gives 0.0625), 6 seconds (8640 gives 0.1), and an
// unknown unit such as 9 counts as days. With fullOrbit, mode 2 yields 0 and mode 3 yields -1.
// Mode 4 yields -1 whatever its span. Modes 0 and 6 yield 0 with the target kind.
TEST(SolarSystemLayer, TrailSpansByModeUnitAndFullOrbit) {
  struct Case {
    uint8_t mode;
    double span;
    uint8_t unit, fullOrbit;
    double days;
    uint32_t kind;
  } cases[] = {
      {1, 2.0, 0, 0, 730.5, kPathTarget},    {2, 3.0, 1, 0, 21.0, kPathFoundBodies},
      {1, 5.0, 2, 0, 5.0, kPathTarget},      {1, 1.0, 3, 0, 0.9972696632424821, kPathTarget},
      {1, 6.0, 4, 0, 0.25, kPathTarget},     {1, 90.0, 5, 0, 0.0625, kPathTarget},
      {1, 8640.0, 6, 0, 0.1, kPathTarget},   {1, 7.0, 9, 0, 7.0, kPathTarget},
      {2, 7.0, 2, 1, 0.0, kPathFoundBodies}, {3, 7.0, 2, 1, -1.0, kPathPlanetMoons},
      {4, 0.0, 2, 0, -1.0, kPathCompanion},  {5, 1.0, 0, 0, 365.25, kPathTarget},
      {0, 7.0, 2, 0, 0.0, kPathTarget},      {6, 7.0, 2, 0, 0.0, kPathTarget},
  };
  for (const Case& c : cases) {
    ChartTrack track = {};
    track.mode = c.mode, track.span = c.span, track.spanUnit = c.unit, track.fullOrbit = c.fullOrbit;
    // Preset to a value no case expects, so each case proves that MotionTrailSpan writes the kind,
    // even for modes 0 and 6.
    uint32_t kind = 99;
    EXPECT_DOUBLE_EQ(MotionTrailSpan(&track, &kind), c.days) << (int)c.mode << " " << (int)c.unit;
    EXPECT_EQ(kind, c.kind);
  }
}

// Worked: 20 x 0.6 = 12; -15 x 0.5 = -7.5 becomes -8 and 15 x 0.5 = 7.5 becomes 8, so halves move
// away from zero on both signs. Weight and face name carry over unchanged.
TEST(SolarSystemLayer, ScaledFontsRoundHalfAwayFromZero) {
  ChartFont font = {};
  std::strcpy(font.faceName, "Arial");
  font.weight = 700;
  struct Case {
    int32_t height;
    double scale;
    LONG scaled;
  } cases[] = {{20, 0.6, 12}, {-15, 0.5, -8}, {15, 0.5, 8}, {-12, 1.0, -12}};
  for (const Case& c : cases) {
    font.height = c.height;
    HFONT f = CreateScaledChartFont(c.scale, &font);
    ASSERT_NE(f, nullptr);
    LOGFONTA lf;
    // For a font handle GetObjectA returns the bytes it filled, which must be a whole LOGFONTA.
    ASSERT_EQ(GetObjectA(f, sizeof lf, &lf), (int)sizeof lf);
    EXPECT_EQ(lf.lfHeight, c.scaled);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // Each case creates its own font, so each is released before the next.
    DeleteObject(f);
  }
}

namespace {

// One row per moon: its index as GetChartObject takes it, its offset from Jupiter, and 1 if the
// moon should get a label.
struct MoonReference {
  int32_t moon;
  double east, north;  // arcseconds from Jupiter, J2000
  int32_t shown;
};
// Summing the shown column gives the satellite label count the first data test expects.
const MoonReference kMoonReference[] = {
#include "jupiter_moons_reference.inc"
};
constexpr double kJupiterRa = 41.505781, kJupiterDec = 15.120924;  // J2000 as the reference has it

// Shared between AbortingProgress and the abort test; it starts at 0 so other passes that use the
// callback run to the end.
int32_t gAbortFlag = 0;
// Hands out its abort flag, which a test may have set; never stops on its own.
int32_t AbortingProgress(int32_t, int32_t, int32_t** flag) {
  if (flag) *flag = &gAbortFlag;
  return gAbortFlag;
}

// Reference data loads once per suite. Each test writes a moon table into its own temporary
// directory and works from there. When the data is absent, loaded_ stays 0 and every test skips in
// SetUp.
class SolarSystemOnData : public ::testing::Test {
 protected:
  // Returns quietly when the variable is unset or empty, or when ss/PLANETS.BIN is missing.
  // loaded_ is set only if all three loaders succeed; the star tiers all take map/ and the
  // references all take ref/.
  static void SetUpTestSuite() {
    const char* env = std::getenv("KV_REFDATA_OUT");
    if (!env || !*env) return;
    root_ = std::string(env) + "/";
    struct stat st;
    if (stat((root_ + "ss/PLANETS.BIN").c_str(), &st) != 0) return;
    const std::string map = root_ + "map/", ref = root_ + "ref/", ss = root_ + "ss/";
    loaded_ = LoadEphemerisData(ss.c_str()) && SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()) &&
              SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str());
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
  }
  // Runs once, after the last test of the suite.
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
    // The table is written into the temporary directory and the working directory moved there
    // before LoadPlanetMoonData, which must report 1.
    scenetest::WriteJupiterMoonTable(dir_);
    cwd_.reset(new kvtest::ScopedCwd(dir_.path()));
    ASSERT_EQ(LoadPlanetMoonData(), 1);
    site_ = scenetest::TestSite(200.0);
    time_ = scenetest::TestTime(site_, 19.0, 15, 3, 2024);
    // No target by default; the trail test sets one.
    target_ = {};
  }
  // Moon data is released before the working directory is restored, and list_, which a record pass
  // fills through a.list, is released with std::free. list_ may still be null if no pass ran.
  void TearDown() override {
    FreePlanetMoonData();
    cwd_.reset();
    std::free(list_);
  }
  // Degrees become radians through kDeg. The chart is centred on that point with the given field
  // width. Each call replaces both the chart type and the built scene, so later calls start from a
  // fresh panel.
  void BuildAt(double raDeg, double decDeg, double fieldDeg) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    type_ = scenetest::MakeChartType(setup, kCentreOnTarget, raDeg * kDeg, decDeg * kDeg);
    built_.reset(new scenetest::Built);
    scenetest::Build(built_.get(), type_.get(), site_, time_);
    ASSERT_EQ(built_->result, 1);
  }
  ChartScene* scene() { return built_->scene.get(); }
  ChartPanel* panel() { return &type_->panels[0]; }
  // Points every output at the fixture's members so tests can read them after a pass. Record
  // replaces dc and reference, which is why tests pass nullptr.
  SolarSystemLayerArgs Args(HDC dc) {
    SolarSystemLayerArgs a = {};
    a.dc = dc;
    a.reference = dc;
    a.scene = scene();
    a.list = &list_;
    a.panel = panel();
    a.buckets = &out_.buckets;
    a.chartHeight = LayerOutputs::kHeight;
    a.target = &target_;
    a.objects = &out_.objects;
    a.background = RGB(255, 255, 255);
    a.preferences = &out_.preferences;
    a.sizeFactor = 1.0;
    a.minorPlanetLimit = a.cometLimit = 12.0;
    return a;
  }
  // Records the layer into an enhanced metafile, which must close; the result of the pass.
  int32_t Record(SolarSystemLayerArgs a) {
    // The screen's DC serves as reference. A null file name records the metafile in memory, and it
    // is discarded once closed.
    HDC reference = GetDC(nullptr);
    HDC meta = CreateEnhMetaFileA(reference, nullptr, nullptr, nullptr);
    a.dc = meta;
    a.reference = reference;
    // The count is kept before closing, so a failed close shows only as a test failure and does
    // not change the result.
    const int32_t n = PaintSolarSystemLayer(&a);
    HENHMETAFILE closed = CloseEnhMetaFile(meta);
    EXPECT_NE(closed, nullptr);
    DeleteEnhMetaFile(closed);
    ReleaseDC(nullptr, reference);
    return n;
  }
  // Lists each label kind from 3 to 12 that has entries, ascending, each followed by a space. The
  // Jupiter tests expect "5 7 ".
  std::string Kinds() const {
    std::string kinds;
    for (int32_t k = 3; k <= 12; ++k)
      if (out_.objects.counts[k]) kinds += std::to_string(k) + " ";
    return kinds;
  }

  static inline int loaded_ = 0;
  static inline std::string root_;
  kvtest::TempDir dir_;
  std::unique_ptr<kvtest::ScopedCwd> cwd_;
  ObserverSite site_;
  AstroTime time_;
  ObjectRecord target_;
  std::unique_ptr<ChartType> type_;
  std::unique_ptr<scenetest::Built> built_;
  FoundBodyEntry* list_ = nullptr;
  LayerOutputs out_;
};

// Hit entries of source 2 at a point: sub-kind and id of the first found.
bool HitAt(const LayerOutputs& out, int32_t x, int32_t y, int32_t* subKind, int32_t* id) {
  // y only chooses the bucket. Within it an entry must match x exactly, and the earliest match
  // wins.
  const int32_t b = HitBucketOf(y, LayerOutputs::kHeight);
  for (int32_t i = 0; i < out.buckets.counts[b]; ++i) {
    const HitEntry& e = out.buckets.entries[b][i];
    if (e.source == kSourceSolarSystem && e.x == x) {
      *subKind = e.subKind;
      *id = e.id;
      return true;
    }
  }
  return false;
}

}  // namespace

TEST_F(SolarSystemOnData, JupitersMoonsAreLabelledWhereAnIndependentEphemerisPutsThem) {
  BuildAt(kJupiterRa, kJupiterDec, 0.5);
  panel()->objectClasses[14] = 1;  // planets
  ASSERT_GE(Record(Args(nullptr)), 1);
  ASSERT_EQ(out_.objects.counts[kLabelKindPlanets], 1);
  char name[kChartObjectNameSize];
  int32_t jx, jy, value, flag;
  ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindPlanets, 0, name, &jx, &jy, &value, &flag), 1);
  EXPECT_STREQ(name, "Jupiter");
  int32_t px, py;
  // Jupiter's reference place, projected, so offsets can be compared relative to Jupiter and not
  // absolutely.
  ASSERT_EQ(ProjectCatalogPosition(scene(), kJupiterRa * kDeg, kJupiterDec * kDeg, 0, 0, &px, &py), 1);
  int32_t shown = 0;
  for (const MoonReference& ref : kMoonReference) shown += ref.shown;
  ASSERT_EQ(out_.objects.counts[kLabelKindSatellites], shown);
  ASSERT_EQ(shown, 4);  // all four clear of the disc at this instant: entries follow the moons
  for (const MoonReference& ref : kMoonReference) {
    SCOPED_TRACE(ref.moon);
    int32_t ex, ey;
    // An east offset becomes a right-ascension difference by dividing by cos(dec). At dec 15.12
    // deg the cosine is about 0.965, so 10 arcseconds east is about 10.36 arcseconds of RA.
    const double ra = kJupiterRa * kDeg + ref.east * kArcsec / std::cos(kJupiterDec * kDeg);
    ASSERT_EQ(ProjectCatalogPosition(scene(), ra, kJupiterDec * kDeg + ref.north * kArcsec, 0, 0, &ex, &ey), 1);
    int32_t x, y;
    ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindSatellites, ref.moon, name, &x, &y, &value, &flag), 1);
    // Relative to Jupiter, which both place alike but for their parallaxes.
    EXPECT_NEAR(x - jx, ex - px, 1);
    EXPECT_NEAR(y - jy, ey - py, 1);
    // A drawn moon has a size of at least one pixel.
    EXPECT_GE(value, 1);
    int32_t subKind = 0, id = 0;
    ASSERT_TRUE(HitAt(out_, x, y, &subKind, &id));
    // The hit sub-kind counts moons from 1, so moon 0 is recorded as 1, and the hit carries its
    // planet's id.
    EXPECT_EQ(subKind, ref.moon + 1);
    EXPECT_EQ(id, kBodyJupiter);
  }
  // Only planet and satellite labels are made; no other kind comes from this narrow field.
  EXPECT_EQ(Kinds(), "5 7 ");
}

TEST_F(SolarSystemOnData, ThePaintPassDrawsTheMoonsWhereTheyAreLabelled) {
  BuildAt(kJupiterRa, kJupiterDec, 0.3);  // Jupiter's disc over 6 pixels
  panel()->objectClasses[14] = 1;
  // The record pass fills list_ and returns how many bodies it found; the paint pass below draws
  // from exactly that list.
  const int32_t found = Record(Args(nullptr));
  ASSERT_EQ(out_.objects.counts[kLabelKindSatellites], 4);
  const COLORREF grey = RGB(128, 128, 128);
  COLORREF colours[12] = {};
  colours[kBodyJupiter] = RGB(200, 150, 100);
  ChartPreferences prefs = {};
  // Jupiter's texture from the built pictures.
  dir_.Mkdir("bin");
  for (const char* f : {"jup512a.bmp", "jup512d.bmp"})
    ASSERT_TRUE(CopyFileA((root_ + "bin/" + f).c_str(), dir_.File(std::string("bin/") + f).c_str(), FALSE));
  PlanetTextureCache textures;
  InitPlanetTextureCache(&textures);
  LabelSpace space;
  // The label space covers the whole 600 x 400 chart, so each drawn body can claim a rectangle in
  // it.
  InitLabelSpace(&space, 0, 0, 600, 400);
  DibCanvas canvas(600, 400, grey);
  SolarSystemPaintArgs p = {};
  p.dc = canvas.dc();
  p.scene = scene();
  p.list = list_;
  p.count = found;
  p.space = &space;
  p.sizeFactor = 1.0;
  p.chart = {0, 0, 600, 400};
  p.background = grey;
  p.preferences = &prefs;
  p.panel = panel();
  p.bodyColours = colours;
  p.target = &target_;
  p.textures = &textures;
  ASSERT_EQ(PaintSolarSystemBodies(&p), 1);
  FreePlanetTextureCache(&textures);
  canvas.Save("solar_jupiter_moons");
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindPlanets, 0, name, &x, &y, &value, &flag), 1);
  EXPECT_NE(canvas.At(x, y), grey);  // the textured disc
  EXPECT_GE(value, 3);
  // Jupiter's square, then one per moon, each about its label's point.
  ASSERT_EQ(space.count, 5);
  // Jupiter's rectangle comes first and reaches value pixels left of its label point.
  EXPECT_EQ(space.rects[0].x1, x - value);
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindSatellites, i, name, &x, &y, &value, &flag), 1);
    // Moons are drawn white at their label points.
    EXPECT_EQ(canvas.At(x, y), RGB(255, 255, 255)) << name;
    EXPECT_EQ(space.rects[i + 1].x1, x - value) << name;
    EXPECT_EQ(space.rects[i + 1].y2, y + value) << name;
  }
  FreeLabelSpace(&space);
}

TEST_F(SolarSystemOnData, LabelKindsFollowTheBodySwitches) {
  // 60-degree charts about Jupiter, the Sun and the point opposite the Sun (the Earth's shadow).
  struct Case {
    double ra, dec;
    int cls;
    const char* kinds;
  } cases[] = {{kJupiterRa, kJupiterDec, 14, "5 "},
               {kJupiterRa, kJupiterDec, 13, "4 "},
               {kJupiterRa, kJupiterDec, 15, ""},
               {355.0, -1.7, 12, "3 "},
               {175.0, 1.7, 15, "6 "},
               {175.0, 1.7, 12, ""}};
  // Each case rebuilds the chart and clears the outputs before switching on its single class, so
  // the earlier cases leave nothing behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cls) + " at " + std::to_string(c.ra));
    BuildAt(c.ra, c.dec, 60.0);
    out_.Clear();
    panel()->objectClasses[c.cls] = 1;
    Record(Args(nullptr));
    EXPECT_EQ(Kinds(), c.kinds);
  }
  BuildAt(kJupiterRa, kJupiterDec, 60.0);
  // Both at once: each body under its own kind.
  out_.Clear();
  // Classes 13 and 14 together give the Moon kind and the planet kind in one pass.
  panel()->objectClasses[13] = panel()->objectClasses[14] = 1;
  EXPECT_GE(Record(Args(nullptr)), 3);
  EXPECT_EQ(Kinds(), "4 5 ");
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  // The first Moon-kind entry is the Moon itself.
  ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindMoon, 0, name, &x, &y, &value, &flag), 1);
  EXPECT_STREQ(name, "Moon");
}

TEST_F(SolarSystemOnData, ATargetTrailRecordsItsTickLabelsInsideTheViewport) {
  BuildAt(kJupiterRa, kJupiterDec, 20.0);
  panel()->objectClasses[14] = 1;
  panel()->track.mode = 1;  // the target only
  // 120 days along Jupiter's path give several ticks inside a 20-degree field.
  panel()->track.span = 120.0;
  panel()->track.spanUnit = 2;  // days
  target_.source = kSourceSolarSystem;
  target_.id = kBodyJupiter;
  ASSERT_GE(Record(Args(nullptr)), 1);
  // More than two ticks show that the trail was sampled along its span, not only at its ends.
  ASSERT_GT(out_.objects.counts[kLabelKindPathTicks], 2);
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  for (int32_t i = 0; i < out_.objects.counts[kLabelKindPathTicks]; ++i) {
    ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindPathTicks, i, name, &x, &y, &value, &flag), 1);
    EXPECT_NE(name[0], '\0');
    // The flag holds a tick label position, one of the eight sectors TickLabelPosition returns.
    EXPECT_TRUE(flag >= 0 && flag < 8);
    // The tick's end lies within its length of the viewport.
    EXPECT_TRUE(x > -20 && x < 620 && y > -20 && y < 420) << x << "," << y;
  }
  // The pass moves the scene's time along the trail. Afterwards time must equal baseTime byte for
  // byte, or later layers would draw at the wrong instant.
  EXPECT_EQ(std::memcmp(&scene()->time, &scene()->baseTime, sizeof scene()->time), 0);
}

TEST_F(SolarSystemOnData, AnAbortEndsTheRecordPassWithNoBodyLabels) {
  BuildAt(kJupiterRa, kJupiterDec, 0.5);
  panel()->objectClasses[14] = 1;
  SolarSystemLayerArgs a = Args(nullptr);
  a.progress = AbortingProgress;
  // A flag of 0 shows that the callback by itself does not stop the pass.
  gAbortFlag = 0;
  EXPECT_GE(Record(a), 1);
  EXPECT_EQ(Kinds(), "5 7 ");
  out_.Clear();
  gAbortFlag = 1;
  // With the flag set, the pass returns 0 and leaves no labels.
  EXPECT_EQ(Record(a), 0);
  // Reset at once, so later passes in any test run to completion.
  gAbortFlag = 0;
  EXPECT_EQ(Kinds(), "");
  EXPECT_EQ(std::memcmp(&scene()->time, &scene()->baseTime, sizeof scene()->time), 0);
}

TEST_F(SolarSystemOnData, MarsGetsFeatureLabelsFromATwentyFivePixelDisc) {
  // Mars's place at the instant, and its apparent diameter, from the walk itself.
  BuildAt(330.0, -12.0, 30.0);
  panel()->objectClasses[14] = 1;
  Record(Args(nullptr));
  ASSERT_EQ(out_.objects.counts[kLabelKindPlanets] >= 1, true);
  ChartScene* s = scene();
  // A single found-body entry for Mars, walked on its own to read its apparent diameter at the
  // chart's instant.
  FoundBodyEntry mars = {kSourceSolarSystem, kBodyMars, 1.0f, 0.0f, 0.0f};
  SatelliteSystem body;
  double ra, dec;
  int32_t x, y, offset;
  // The scene's walk is narrowed to this one entry, starting at its first position.
  s->bodyCount = 1;
  s->bodyCursor = 0;
  ASSERT_EQ(NextFoundBody(s, &mars, &ra, &dec, &x, &y, &offset, &body, nullptr), kSourceSolarSystem);
  const double diameter = body.equatorialDiameter;
  ASSERT_GT(diameter, 3.0 * kArcsec);
  for (int32_t size : {24, 25}) {
    SCOPED_TRACE(size);
    out_.Clear();
    // Scales the chart so Mars's disc spans size pixels. If the diameter were 10 arcseconds, 25
    // pixels would need 2.5 pixels per arcsecond.
    s->pixelsPerRadian = size / diameter;
    Record(Args(nullptr));
    int32_t mx = 0, my = 0, value = 0, flag = 0;
    char name[kChartObjectNameSize];
    bool marsLabelled = false;
    for (int32_t i = 0; i < out_.objects.counts[kLabelKindPlanets]; ++i) {
      GetChartObject(&out_.objects, kLabelKindPlanets, i, name, &mx, &my, &value, &flag);
      if (std::strcmp(name, "Mars") == 0) {
        marsLabelled = true;
        break;
      }
    }
    ASSERT_TRUE(marsLabelled);
    // value is half the disc in whole pixels: 24 and 25 both give 12.
    EXPECT_EQ(value, size / 2);
    // 24 pixels is below the disc size at which features are labelled, so none appear; 25 is
    // enough.
    if (size == 24) {
      EXPECT_EQ(out_.objects.counts[kLabelKindFeatures], 0);
      continue;
    }
    ASSERT_GT(out_.objects.counts[kLabelKindFeatures], 5);
    // Only the near hemisphere: every feature lies on the disc.
    for (int32_t i = 0; i < out_.objects.counts[kLabelKindFeatures]; ++i) {
      int32_t fx, fy;
      GetChartObject(&out_.objects, kLabelKindFeatures, i, name, &fx, &fy, &value, &flag);
      // The extra 1.5 pixels allow for rounding both label points to whole pixels.
      EXPECT_LE(std::hypot(fx - mx, fy - my), size / 2 + 1.5) << name;
    }
  }
}

TEST_F(SolarSystemOnData, TracedPositionsAreLabelledWithTheirInstants) {
  BuildAt(kJupiterRa, kJupiterDec, 20.0);
  panel()->objectClasses[14] = 1;
  const double jd = scene()->baseTime.julianDay;
  // Four instants, 5 days apart, ending 5 days before the chart's own.
  const double instants[4] = {jd - 20.0, jd - 15.0, jd - 10.0, jd - 5.0};
  // Traces Jupiter alone at the four instants.
  TraceRequest trace = {kSourceSolarSystem, kBodyJupiter, 4, instants, 0, 0};
  SolarSystemLayerArgs a = Args(nullptr);
  a.trace = &trace;
  const int32_t found = Record(a);
  ASSERT_GE(found, 2);  // Jupiter and Uranus at least
  // Jupiter at its four instants and at the chart's own; no other body.
  ASSERT_EQ(out_.objects.counts[kLabelKindTraces], 5);
  char name[kChartObjectNameSize], expected[kTraceLabelSize];
  int32_t x, y, value, flag, lastX = -1000;
  for (int32_t i = 0; i < 5; ++i) {
    ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindTraces, i, name, &x, &y, &value, &flag), 1);
    // Entries 0 to 3 carry the instants in order; entry 4 is the chart's own time, so it keeps
    // baseTime unchanged.
    AstroTime t = scene()->baseTime;
    if (i < 4) {
      t.julianDay = instants[i];
      JulianDayToTime(&site_, &t);
    }
    FormatTraceLabel(expected, sizeof expected, &t, instants, 4);
    EXPECT_STREQ(name, expected) << i;
    EXPECT_NE(x, lastX);  // Jupiter moves on between the instants
    lastX = x;
    int32_t subKind = -1, id = -1;
    ASSERT_TRUE(HitAt(out_, x, y, &subKind, &id));
    EXPECT_EQ(id, kBodyJupiter);
  }
  EXPECT_EQ(std::memcmp(&scene()->time, &scene()->baseTime, sizeof scene()->time), 0);

  // Every body traced: each found body five times.
  out_.Clear();
  // Source 0 traces every found body: each gets four instants plus its own, and the found count
  // stays the same.
  trace.source = 0;
  EXPECT_EQ(Record(a), found);
  EXPECT_EQ(out_.objects.counts[kLabelKindTraces], 5 * found);
}

namespace {

// An 8 x 8 24-bit picture: pure green but for a red 4 x 4 middle.
void WritePicture(const std::string& path) {
  kvtest::RecordWriter w;
  // Rows of 8 pixels x 3 bytes make 24 bytes, a multiple of 4, so the rows need no padding.
  const int32_t side = 8, stride = side * 3;
  // File header then a 40-byte info header, so the pixels start 54 bytes in.
  w.U8('B').U8('M').U32(54 + stride * side).U32(0).U32(54);
  w.U32(40).I32(side).I32(side).U16(1).U16(24).U32(0).U32(stride * side).I32(2835).I32(2835).U32(0).U32(0);
  for (int32_t row = 0; row < side; ++row)
    for (int32_t col = 0; col < side; ++col) {
      // The red block is symmetric, so bottom-up row order changes nothing.
      const bool red = row >= 2 && row < 6 && col >= 2 && col < 6;
      w.U8(0).U8(red ? 0 : 255).U8(red ? 255 : 0);  // B, G, R
    }
  ASSERT_TRUE(w.WriteFile(path));
}

}  // namespace

TEST_F(SolarSystemOnData, AZoomedOutPlanetsPictureShowsTheChartThroughItsGreen) {
  BuildAt(kJupiterRa, kJupiterDec, 20.0);
  panel()->objectClasses[14] = 1;
  const int32_t found = Record(Args(nullptr));
  ASSERT_GE(found, 1);
  char name[kChartObjectNameSize];
  int32_t jx = -1, jy = -1, value, flag;
  // Scans the planet labels for Jupiter; if it is missing, name ends as the last label read and
  // the assertion below fails.
  for (int32_t i = 0; i < out_.objects.counts[kLabelKindPlanets]; ++i) {
    GetChartObject(&out_.objects, kLabelKindPlanets, i, name, &jx, &jy, &value, &flag);
    if (std::strcmp(name, "Jupiter") == 0) break;
  }
  ASSERT_STREQ(name, "Jupiter");
  const COLORREF blue = RGB(0, 0, 255);
  ChartPreferences prefs = {};
  COLORREF colours[12] = {};
  LabelSpace space;
  InitLabelSpace(&space, 0, 0, 600, 400);
  SolarSystemPaintArgs p = {};
  p.scene = scene();
  p.list = list_;
  p.count = found;
  p.space = &space;
  p.sizeFactor = 1.0;
  p.chart = {0, 0, 600, 400};
  p.background = blue;
  p.preferences = &prefs;
  p.panel = panel();
  p.bodyColours = colours;
  p.target = &target_;

  // Without a picture file, the paint pass still reports 1 but draws nothing.
  DibCanvas missing(600, 400, blue);  // no picture yet: nothing is drawn
  p.dc = missing.dc();
  EXPECT_EQ(PaintSolarSystemBodies(&p), 1);
  EXPECT_EQ(missing.CountNot(blue), 0);

  dir_.Mkdir("bin");
  WritePicture(dir_.File("bin/p05s.bmp"));
  DibCanvas canvas(600, 400, blue);
  p.dc = canvas.dc();
  EXPECT_EQ(PaintSolarSystemBodies(&p), 1);
  canvas.Save("solar_picture");
  // The picture is centred on Jupiter: its red middle drawn, its green border the chart's blue.
  EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 16);
  EXPECT_EQ(canvas.Count(RGB(0, 255, 0)), 0);
  EXPECT_EQ(canvas.At(jx, jy), RGB(255, 0, 0));
  // (jx-4, jy-4) lies in the picture's green border, so the chart's blue shows there.
  EXPECT_EQ(canvas.At(jx - 4, jy - 4), blue);
  // Its half width (4) is more than a pixel: Jupiter's square is taken in the label space.
  bool taken = false;
  for (int32_t i = 0; i < space.count; ++i)
    taken = taken || (space.rects[i].x1 == jx - 4 && space.rects[i].x2 == jx + 4 && space.rects[i].y1 == jy - 4);
  EXPECT_TRUE(taken);
  FreeLabelSpace(&space);
}
