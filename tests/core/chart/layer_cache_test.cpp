// A panel rendered into its layer cache and played back: nothing rendered twice, the figures'
// field rule, a stop part-way through the deep sky, the progress answers, and a whole Lyra chart
// on the built reference data (KV_REFDATA_OUT; skipped without it) checked against independent
// apparent places (ERFA), replayed at twice the size and against a golden picture.
#include <gtest/gtest.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "astro/body_types.h"
#include "catalog/reference_bytes.h"
#include "chart/chart_style.h"
#include "chart/constellation_layers.h"
#include "chart/grid_layers.h"
#include "chart/layer_cache.h"
#include "chart/scene/scene_transforms.h"
#include "chart/solar_system_layer.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/layer_test_support.h"
#include "core/chart/scene/scene_fixture.h"
#include "platform/file_helpers.h"
#include "support/test_support.h"

namespace {

#include "core/chart/layer_places_reference.inc"
#include "core/chart/lyra_places_reference.inc"

using scenetest::kDeg;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kFigure = RGB(0, 160, 0);
const COLORREF kBoundary = RGB(230, 130, 0);
const COLORREF kGrid = RGB(0, 0, 230);
const COLORREF kSymbol = RGB(220, 0, 0);

// Centre of the box of the pixels of a colour within r of (x, y); (-1, -1) for none.
POINT InkCentre(const DibCanvas& c, COLORREF colour, int32_t x, int32_t y, int32_t r) {
  int32_t left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  for (int32_t j = std::max(0, y - r); j <= std::min(c.height() - 1, y + r); ++j)
    for (int32_t i = std::max(0, x - r); i <= std::min(c.width() - 1, x + r); ++i)
      if (c.At(i, j) == colour) {
        left = std::min(left, i), right = std::max(right, i);
        top = std::min(top, j), bottom = std::max(bottom, j);
      }
  if (right < 0) return {-1, -1};
  return {(left + right) / 2, (top + bottom) / 2};
}
int32_t CountWithin(const DibCanvas& c, COLORREF colour, int32_t x, int32_t y, int32_t r) {
  int32_t n = 0;
  for (int32_t j = std::max(0, y - r); j <= std::min(c.height() - 1, y + r); ++j)
    for (int32_t i = std::max(0, x - r); i <= std::min(c.width() - 1, x + r); ++i) n += c.At(i, j) == colour;
  return n;
}

// A PNG's pixels as COLORREFs, rows from the top, through the system's image codecs.
bool ReadPng(const std::string& path, int32_t* w, int32_t* h, std::vector<COLORREF>* pixels) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return false;
  bool ok = false;
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  std::wstring wide(path.begin(), path.end());
  UINT uw = 0, uh = 0;
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 (void**)&factory)) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(converter->GetSize(&uw, &uh))) {
    std::vector<BYTE> bgr((size_t)uw * uh * 3);
    if (SUCCEEDED(converter->CopyPixels(nullptr, uw * 3, (UINT)bgr.size(), bgr.data()))) {
      pixels->resize((size_t)uw * uh);
      for (size_t i = 0; i < pixels->size(); ++i) (*pixels)[i] = RGB(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i]);
      *w = (int32_t)uw, *h = (int32_t)uh;
      ok = true;
    }
  }
  for (IUnknown* u : std::initializer_list<IUnknown*>{converter, frame, decoder, factory})
    if (u) u->Release();
  CoUninitialize();
  return ok;
}

// The progress of the tests' job, answered as a window's callback answers it; `onPoll` may set
// the abort flag while a layer polls.
ChartJobProgress gJob;
std::vector<int32_t> gCodes;
std::function<void(int32_t code)> gOnCall;
int32_t JobProgress(int32_t code, int32_t value, int32_t** abortFlag) {
  if (!abortFlag) {
    gCodes.push_back(code);
    if (gOnCall) gOnCall(code);
  }
  return AnswerChartProgress(&gJob, code, value, abortFlag);
}

class LayerCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loaded_ = LoadBuiltLayerData("map/gal.bin");
    if (loaded_) {
      const std::string ss = std::string(std::getenv("KV_REFDATA_OUT")) + "/ss/";
      SetSolarSystemFolders(ss.c_str(), ss.c_str());
    }
  }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    site_ = scenetest::TestSite();
    time_ = scenetest::TestTime(site_);
    gJob = {};
    gCodes.clear();
    gOnCall = nullptr;
    CurrentLayerCacheCounts()->metafiles = 0;
    ChartPreferences& p = out_.preferences;
    p.lineKindColour[kLineKindFigures] = kFigure;
    p.lineKindColour[kLineKindBoundaries] = kBoundary;
    p.lineKindColour[kLineKindGrid] = kGrid;
    p.lineKindColour[kLineKindMilkyWay] = RGB(150, 150, 255);
    for (uint32_t& c : p.lineColour) c = kSymbol;
    for (uint32_t& c : p.labelColour) c = RGB(90, 90, 90);
  }
  void TearDown() override {
    DeleteLayerSlots(&cache_, -1);
    std::free(bodies_);
  }

  // A stereographic chart of the date's places about a J2000 centre (degrees).
  void MakeType(double raDeg, double decDeg, double fieldDeg, double limit) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    setup.frame = kFrameOfDate;
    type_ = scenetest::MakeChartType(setup, kCentreOnTarget, raDeg * kDeg, decDeg * kDeg);
    panel()->limitingMagnitude = limit;
    for (ChartType::ClassLimit& l : type_->classLimits) l.limit = 12.0;
  }
  ChartPanel* panel() { return &type_->panels[0]; }
  // Every layer of the Lyra chart on.
  void SwitchEverythingOn() {
    ChartPanel* p = panel();
    for (int32_t k = 0; k < 10; ++k) p->objectClasses[k] = 1;
    p->objectClasses[14] = 1;  // planets
    p->viewSwitches = kViewConstellationLines | kViewConstellationBounds | kViewMilkyWay;
    p->grid = 1;  // equatorial
    p->gridSpacing = 1;
    p->labelSwitches = kLabelConstellations | kLabelGrid | kLabelsActive;
  }
  ChartRenderArgs Args(HDC reference, int32_t w, int32_t h) {
    ChartRenderArgs a = {};
    a.cache = &cache_;
    a.reference = reference;
    a.scene = scene_.get();
    a.lines = &lines_;
    a.buckets = &out_.buckets;
    a.bodies = &bodies_;
    a.rect = {0, 0, w, h};
    a.site = &site_;
    a.time = &time_;
    a.type = type_.get();
    a.preferences = &out_.preferences;
    a.limits = type_->classLimits;
    a.objects = &out_.objects;
    a.bodyCount = &bodyCount_;
    a.sizeFactor = 1.0;
    a.changed = &changed_;
    a.sprites = &out_.sprites;
    a.images = &images_;
    a.progress = JobProgress;
    return a;
  }
  ChartPaintArgs Paint(HDC dc, int32_t w, int32_t h) {
    ChartPaintArgs p = {};
    p.dc = dc;
    p.instance = GetModuleHandleA(nullptr);
    p.cache = &cache_;
    p.rect = {0, 0, w, h};
    p.scene = scene_.get();
    p.site = &site_;
    p.time = &time_;
    p.type = type_.get();
    p.preferences = &out_.preferences;
    p.bodies = bodies_;
    p.bodyCount = bodyCount_;
    p.sizeFactor = 1.0;
    p.sprites = &out_.sprites;
    p.objects = &out_.objects;
    return p;
  }
  int32_t Filled() const {
    int32_t n = 0;
    for (HENHMETAFILE h : cache_.slots) n += h != nullptr;
    return n;
  }

  static inline int loaded_ = 0;
  ObserverSite site_;
  AstroTime time_;
  std::unique_ptr<ChartType> type_;
  std::unique_ptr<ChartScene> scene_{new ChartScene()};
  ChartLineContext lines_ = {};
  LayerOutputs out_;
  LayerCache cache_ = {};
  FoundBodyEntry* bodies_ = nullptr;
  int32_t bodyCount_ = 0, changed_ = 0;
  PlottedImageList images_ = {};
};

TEST_F(LayerCacheTest, NothingIsRenderedTwiceAndTheFiguresWaitForAWideField) {
  MakeType(282.5, 36.0, 1.0, 6.0);
  panel()->viewSwitches = kViewConstellationLines | kViewConstellationBounds;
  DibCanvas canvas(400, 300);
  ChartRenderArgs a = Args(canvas.dc(), 400, 300);
  ASSERT_EQ(RenderChartLayers(&a), 1);
  EXPECT_EQ(changed_, 1);
  EXPECT_NE(cache_.slots[kSlotBoundaries], nullptr);
  EXPECT_EQ(cache_.slots[kSlotFigures], nullptr);  // 1 degree: no figures
  // Overlays, outlines and boundaries at least; slot 21 never.
  EXPECT_EQ(CurrentLayerCacheCounts()->metafiles, Filled());
  EXPECT_EQ(cache_.slots[21], nullptr);
  const int64_t first = CurrentLayerCacheCounts()->metafiles;
  ASSERT_EQ(RenderChartLayers(&a), 1);
  EXPECT_EQ(CurrentLayerCacheCounts()->metafiles, first);
  EXPECT_EQ(changed_, 0);
  // A wider field after the owner dropped the figures' slot renders them, and only them.
  panel()->field = 20.0 * kDeg;
  DeleteLayerSlots(&cache_, kSlotFigures);
  ASSERT_EQ(RenderChartLayers(&a), 1);
  EXPECT_NE(cache_.slots[kSlotFigures], nullptr);
  EXPECT_EQ(CurrentLayerCacheCounts()->metafiles, first + 1);
  EXPECT_EQ(changed_, 1);
  // A chart that cannot be built is a change, and leaves the cache as it was.
  type_->centreMode = 2;
  DeleteLayerSlots(&cache_, kSlotFigures);
  ASSERT_EQ(RenderChartLayers(&a), 1);
  EXPECT_EQ(changed_, 1);
  EXPECT_EQ(cache_.slots[kSlotFigures], nullptr);
}

TEST_F(LayerCacheTest, ProgressAnswersAsTheJobsShowIt) {
  ChartJobProgress job = {};
  int32_t* flag = nullptr;
  EXPECT_EQ(AnswerChartProgress(&job, 0, 0, &flag), 0);
  EXPECT_EQ(flag, &job.abortFlag);
  struct Step {
    int32_t code, value;
    const char* status;
    int32_t bar;
  };
  const Step steps[] = {{kStatusImagingStars, 0, "Imaging stars...", 0},
                        {kProgressAdvance, 16, "Imaging stars...", 16},
                        {kProgressPoll, 0, "Imaging stars...", 16},
                        {kStatusImagingPlottableImages, 0, "Imaging Plottable Images...", 0},
                        {kProgressAdvance, 70, "Imaging Plottable Images...", 70},
                        {kProgressAdvance, 70, "Imaging Plottable Images...", 100},
                        {kProgressBarReset, 0, "Imaging Plottable Images...", 0},
                        {kProgressFinished, 0, "", 100}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    EXPECT_EQ(AnswerChartProgress(&job, s.code, s.value, nullptr), 0);
    EXPECT_STREQ(job.status, s.status);
    EXPECT_EQ(job.bar, s.bar);
  }
  *flag = 1;
  EXPECT_EQ(AnswerChartProgress(&job, kProgressPoll, 0, nullptr), 1);
  EXPECT_STREQ(job.status, "Aborted");
  EXPECT_EQ(job.bar, 0);
}

class LayerCacheData : public LayerCacheTest {
 protected:
  void SetUp() override {
    LayerCacheTest::SetUp();
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
  }
};

TEST_F(LayerCacheData, AStopDuringTheGalaxiesKeepsWhatWasDone) {
  MakeType(282.5, 36.0, 20.0, 9.0);
  SwitchEverythingOn();
  DibCanvas canvas(800, 600);
  BuildStarSpriteCache(canvas.dc(), &out_.sprites, kWhite, &out_.preferences, panel());
  // The user asks to stop while the galaxies are read.
  bool deepSky = false;
  int32_t polls = 0;
  gOnCall = [&](int32_t code) {
    deepSky = deepSky || code == kStatusImagingDeepSky;
    if (deepSky && code == kProgressPoll && ++polls == 1) gJob.abortFlag = 1;
  };
  ChartRenderArgs a = Args(canvas.dc(), 800, 600);
  ASSERT_EQ(RenderChartLayers(&a), 1);
  ASSERT_GE(polls, 1);
  for (int32_t slot : std::initializer_list<int32_t>{kSlotMilkyWay, kSlotBoundaries, kSlotFigures, kSlotGrid,
                                                     kSlotStars, kSlotGalaxies})
    EXPECT_NE(cache_.slots[slot], nullptr) << slot;
  for (int32_t slot :
       std::initializer_list<int32_t>{kSlotDarkNebulae, kSlotBrightNebulae, kSlotPlanetaryNebulae, kSlotGalaxyGroups,
                                      kSlotGlobularClusters, kSlotOpenClusters, kSlotQuasars, kSlotSolarSystem})
    EXPECT_EQ(cache_.slots[slot], nullptr) << slot;
  EXPECT_EQ(std::count(gCodes.begin(), gCodes.end(), kStatusSolarSearch), 0);
  EXPECT_STREQ(gJob.status, "Aborted");

  // Played with the stars switched off: slot 4 is skipped, and nothing is rendered for it.
  int32_t px, py;
  ASSERT_EQ(ProjectEquatorialPosition(scene_.get(), kVegaApparentRa, kVegaApparentDec, &px, &py), 1);
  const int64_t made = CurrentLayerCacheCounts()->metafiles;
  ChartPaintArgs p = Paint(canvas.dc(), 800, 600);
  ReplayChartPanel(&p);
  EXPECT_GT(CountWithin(canvas, kBlack, px, py, 3), 20);
  panel()->objectClasses[0] = 0;
  ReplayChartPanel(&p);
  EXPECT_EQ(CountWithin(canvas, kBlack, px, py, 3), 0);
  EXPECT_EQ(CurrentLayerCacheCounts()->metafiles, made);
}

TEST_F(LayerCacheData, TheLyraChartEndToEnd) {
  MakeType(282.5, 36.0, 20.0, 9.0);
  SwitchEverythingOn();
  panel()->frame = 2;
  DibCanvas canvas(800, 600);
  BuildStarSpriteCache(canvas.dc(), &out_.sprites, kWhite, &out_.preferences, panel());
  ChartRenderArgs a = Args(canvas.dc(), 800, 600);
  ASSERT_EQ(RenderChartLayers(&a), 1);
  EXPECT_EQ(changed_, 1);
  // The solar system ran, after the deep sky.
  const auto deepSky = std::find(gCodes.begin(), gCodes.end(), kStatusImagingDeepSky);
  EXPECT_NE(std::find(deepSky, gCodes.end(), kStatusSolarSearch), gCodes.end());
  ChartPaintArgs p = Paint(canvas.dc(), 800, 600);
  ASSERT_EQ(ReplayChartPanel(&p), 1);
  canvas.Save("lyra_chart");

  // Vega's sprite and M57's symbol where their apparent places project.
  int32_t vx, vy, mx, my;
  ASSERT_EQ(ProjectEquatorialPosition(scene_.get(), kVegaApparentRa, kVegaApparentDec, &vx, &vy), 1);
  ASSERT_EQ(ProjectEquatorialPosition(scene_.get(), kM57ApparentRa, kM57ApparentDec, &mx, &my), 1);
  const POINT vega = InkCentre(canvas, kBlack, vx, vy, 8);
  EXPECT_NEAR(vega.x, vx, 1);
  EXPECT_NEAR(vega.y, vy, 1);
  const POINT m57 = InkCentre(canvas, kSymbol, mx, my, 8);
  EXPECT_NEAR(m57.x, mx, 1);
  EXPECT_NEAR(m57.y, my, 1);
  // The figure runs from Vega's neighbourhood; the boundary, grid and labels are drawn, each of
  // the labels kept in the object list where the annotation painter placed text.
  EXPECT_GT(CountWithin(canvas, kFigure, vx, vy, 40), 10);
  EXPECT_GT(CountWithin(canvas, kBoundary, 400, 300, 400), 200);
  EXPECT_GT(CountWithin(canvas, kGrid, 400, 300, 400), 500);
  // "LYRA" and the grid's first label: the annotations' text lies about their points (the same
  // chart played without annotations differs there).
  DibCanvas bare(800, 600);
  ChartPaintArgs noLabels = Paint(bare.dc(), 800, 600);
  noLabels.objects = nullptr;
  ReplayChartPanel(&noLabels);
  for (int32_t kind : std::initializer_list<int32_t>{kLabelKindConstellationNames, kLabelKindGrid}) {
    SCOPED_TRACE(kind);
    char name[kChartObjectNameSize];
    int32_t x, y, value, flag, apart = 0;
    ASSERT_EQ(GetChartObject(&out_.objects, kind, 0, name, &x, &y, &value, &flag), 1);
    if (kind == kLabelKindConstellationNames) EXPECT_STREQ(name, "LYRA");
    for (int32_t j = std::max(0, y - 30); j < std::min(600, y + 30); ++j)
      for (int32_t i = std::max(0, x - 40); i < std::min(800, x + 40); ++i) apart += canvas.At(i, j) != bare.At(i, j);
    EXPECT_GT(apart, 15) << name;
  }

  // The frame of every metafile: the rectangle in 0.01 mm of the reference device.
  ENHMETAHEADER header;
  ASSERT_NE(GetEnhMetaFileHeader(cache_.slots[kSlotStars], sizeof header, &header), 0u);
  const HDC ref = canvas.dc();
  EXPECT_EQ(header.rclFrame.right, 800 * 100 * GetDeviceCaps(ref, HORZSIZE) / GetDeviceCaps(ref, HORZRES));
  EXPECT_EQ(header.rclFrame.bottom, 600 * 100 * GetDeviceCaps(ref, VERTSIZE) / GetDeviceCaps(ref, VERTRES));

  // The same cache twice the size: everything recorded lands at twice the coordinates.
  DibCanvas twice(1600, 1200);
  ChartPaintArgs big = Paint(twice.dc(), 1600, 1200);
  big.objects = nullptr;
  big.sizeFactor = 2.0;
  ASSERT_EQ(ReplayChartPanel(&big), 1);
  twice.Save("lyra_chart_twice");
  const POINT vega2 = InkCentre(twice, kBlack, 2 * vx, 2 * vy, 14);
  EXPECT_NEAR(vega2.x, 2 * vx, 2);
  EXPECT_NEAR(vega2.y, 2 * vy, 2);
  const POINT m572 = InkCentre(twice, kSymbol, 2 * mx, 2 * my, 14);
  EXPECT_NEAR(m572.x, 2 * mx, 2);
  EXPECT_NEAR(m572.y, 2 * my, 2);

  // The whole chart against its golden picture (tests/data/lyra_chart.png, written from the
  // saved lyra_chart.bmp after a deliberate change): a pixel may fall a little apart.
  int32_t gw = 0, gh = 0;
  std::vector<COLORREF> golden;
  ASSERT_TRUE(ReadPng("data/lyra_chart.png", &gw, &gh, &golden));
  ASSERT_EQ(gw, 800);
  ASSERT_EQ(gh, 600);
  int32_t apart = 0;
  for (int32_t y = 0; y < gh; ++y)
    for (int32_t x = 0; x < gw; ++x) {
      const COLORREF g = golden[(size_t)y * gw + x], c = canvas.At(x, y);
      apart += std::abs(GetRValue(g) - GetRValue(c)) > 48 || std::abs(GetGValue(g) - GetGValue(c)) > 48 ||
               std::abs(GetBValue(g) - GetBValue(c)) > 48;
    }
  EXPECT_LT(apart, gw * gh / 200);
}

// A window keeps the deep-sky and chart-data files in a store from render to render: every slot's
// metafile, every hit and every label come out byte for byte as a render that reads the files.
TEST_F(LayerCacheData, TheFileStoreChangesNoSlotHitOrLabel) {
  MakeType(282.5, 36.0, 20.0, 9.0);
  SwitchEverythingOn();
  DibCanvas canvas(800, 600);
  BuildStarSpriteCache(canvas.dc(), &out_.sprites, kWhite, &out_.preferences, panel());
  ReferenceFileStore store = {};
  auto render = [&](ReferenceFileStore* files) {
    DeleteLayerSlots(&cache_, -1);
    EmptyHitBuckets(&out_.buckets);
    for (int32_t k = 0; k < kChartObjectKinds; ++k) ClearChartObjectList(&out_.objects, k);
    ChartRenderArgs a = Args(canvas.dc(), 800, 600);
    a.referenceFiles = files;
    EXPECT_EQ(RenderChartLayers(&a), 1);
    std::vector<std::vector<uint8_t>> out;
    for (HENHMETAFILE h : cache_.slots) {
      std::vector<uint8_t> bits(h ? GetEnhMetaFileBits(h, 0, nullptr) : 0);
      if (h) GetEnhMetaFileBits(h, (UINT)bits.size(), bits.data());
      out.push_back(bits);
    }
    for (int32_t b = 0; b < kHitBuckets; ++b) {
      const auto* first = reinterpret_cast<const uint8_t*>(out_.buckets.entries[b]);
      out.emplace_back(first, first + out_.buckets.counts[b] * sizeof(HitEntry));
    }
    for (int32_t k = 0; k < kChartObjectKinds; ++k) {
      const auto* first = reinterpret_cast<const uint8_t*>(out_.objects.entries[k]);
      out.emplace_back(first, first + out_.objects.counts[k] * sizeof(ChartObjectEntry));
    }
    return out;
  };
  const auto fromDisk = render(nullptr);
  ASSERT_NE(cache_.slots[kSlotGalaxies], nullptr);
  ASSERT_NE(cache_.slots[kSlotMilkyWay], nullptr);
  EXPECT_TRUE(render(&store) == fromDisk) << "filling the store";
  const uint32_t reads = store.reads;
  EXPECT_GT(reads, 10u);
  EXPECT_TRUE(render(&store) == fromDisk) << "from the store";
  EXPECT_EQ(store.reads, reads);
}

TEST_F(LayerCacheData, PlanetDiscsArePaintedLiveOverTheCache) {
  // Jupiter in a half-degree field at the tests' instant.
  MakeType(41.46, 15.11, 0.5, 9.0);
  panel()->objectClasses[14] = 1;
  DibCanvas canvas(600, 400);
  ChartRenderArgs a = Args(canvas.dc(), 600, 400);
  ASSERT_EQ(RenderChartLayers(&a), 1);
  ASSERT_EQ(out_.objects.counts[kLabelKindPlanets], 1);
  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  ASSERT_EQ(GetChartObject(&out_.objects, kLabelKindPlanets, 0, name, &x, &y, &value, &flag), 1);
  EXPECT_STREQ(name, "Jupiter");
  COLORREF colours[12] = {};
  colours[kBodyJupiter] = RGB(200, 150, 100);
  // Jupiter's texture from the built pictures.
  kvtest::TempDir dir;
  dir.Mkdir("bin");
  const std::string built = std::string(std::getenv("KV_REFDATA_OUT")) + "/bin/";
  for (const char* f : {"jup512a.bmp", "jup512d.bmp"})
    ASSERT_TRUE(CopyFileA((built + f).c_str(), dir.File(std::string("bin/") + f).c_str(), FALSE));
  kvtest::ScopedCwd cwd(dir.path());
  PlanetTextureCache textures;
  InitPlanetTextureCache(&textures);
  ChartPaintArgs p = Paint(canvas.dc(), 600, 400);
  p.bodyColours = colours;
  p.textures = &textures;
  ASSERT_EQ(ReplayChartPanel(&p), 1);
  canvas.Save("jupiter_live");
  EXPECT_GT(81 - CountWithin(canvas, kWhite, x, y, 4), 20);
  // The same cache with the planets switched off: the disc is live, so it goes at once.
  panel()->objectClasses[14] = 0;
  ReplayChartPanel(&p);
  EXPECT_EQ(CountWithin(canvas, kWhite, x, y, 4), 81);
  FreePlanetTextureCache(&textures);
}

}  // namespace
