// A whole chart panel on the built reference data (KV_REFDATA_OUT, see bench_data.h) at 1920 x
// 1080: every layer rendered into an emptied layer cache (a 60-degree field with the limit at
// the faintest star tier, a 10-degree field at the automatic limit), the replay of a full cache
// into a 24-bit DIB, and the star layer alone at growing limits. The panel keeps its star-tier
// cells, the bytes of its deep-sky and chart-data files and the room of its hit buckets from
// render to render, as a chart window does; the "cold" runs empty the two stores before every
// render, as the first render after start-up finds them. The first run of each prints the
// metafile bytes of every filled slot and the cell bytes kept, or the stars drawn.
//
// Vector stars written as metafile records into memory instead of a GDI call each (medians of
// three alternating runs, time/op in ms): the 60-degree faintest-tier chart 93 -> 73 (cold
// 148 -> 138), the 10-degree chart 18.5 -> 15.3 (cold 23 -> 19); the star layer alone at 60
// degrees to 9 44 -> 14, to 11 (mostly rounded dots) 338 -> 89, to 13 77 -> 42, to 15 74 -> 44.
// Keeping the file bytes (medians of five alternating runs against the build that opened and read
// the files at every render, time/op and cpu/op): 10 degrees 18.3/14.4 ms -> 12.1/10.8 ms, 60
// degrees 105.6/92.9 ms -> 93.2/92.2 ms. The cold runs read each file whole into new memory:
// 10 degrees cold 25.7/19.3 ms -> 38.9/31.9 ms, 60 degrees cold about the same.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench.h"
#include "bench_chart.h"
#include "bench_data.h"
#include "built_pictures.h"
#include "catalog/catalog_files.h"
#include "catalog/reference_bytes.h"
#include "catalog/star_cell_cache.h"
#include "chart/layer_cache.h"
#include "chart/scene/auto_field.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// The faintest magnitude of the star tiers.
constexpr double kFaintestTier = 15.0;

bool DataReady() {
  static const bool ready = [] {
    const std::string map = BuiltDataFolder("map", "gal.bin");
    return UseBuiltGalaxyData() > 0 && !map.empty() && SetStarTierFolders(map.c_str(), map.c_str(), map.c_str());
  }();
  return ready;
}

// A J2000 chart around Lyra with every layer switched on, and what its render fills.
struct FullChart {
  ChartType type;
  ObserverSite site;
  AstroTime time;
  std::unique_ptr<ChartScene> scene{new ChartScene()};
  ChartLineContext lines = {};
  ChartPreferences preferences = {};
  StarSpriteCache sprites = {};
  StarCellCache* starCells;
  ReferenceFileStore* files;
  std::unique_ptr<ChartObjectList> objects{new ChartObjectList()};
  std::unique_ptr<ChartHitBuckets> buckets{new ChartHitBuckets()};
  LayerCache cache = {};
  FoundBodyEntry* bodies = nullptr;
  int32_t bodyCount = 0, changed = 0;
  PlottedImageList images = {};

  FullChart(double fieldDeg, double limit, StarCellCache* store, ReferenceFileStore* kept, bool starsOnly = false)
      : starCells(store), files(kept) {
    FillBenchChartType(&type, kFrameJ2000, fieldDeg, 281.0 * kDegree, 36.0 * kDegree);
    SetBenchSiteAndTime(&site, &time);
    ChartPanel* p = &type.panels[0];
    p->limitingMagnitude = limit;
    p->objectClasses[0] = 1;
    if (!starsOnly) {
      for (int32_t k = 1; k < 16; ++k) p->objectClasses[k] = 1;
      p->viewSwitches =
          kViewConstellationLines | kViewConstellationBounds | kViewMilkyWay | kViewHorizonLine | kViewTargetCrossHairs;
      p->grid = 1;
      p->gridSpacing = 1;
      p->labelSwitches = kLabelConstellations | kLabelGrid | kLabelsActive;
    }
    for (ChartType::ClassLimit& l : type.classLimits) l.limit = limit;
    BuildStarSpriteCache(BenchCanvas<kWidth, kHeight>(), &sprites, RGB(255, 255, 255), &preferences, p);
  }
  ~FullChart() {
    Empty();
    ClearHitBuckets(buckets.get());
    FreeStarSpriteCache(&sprites);
    std::free(bodies);
    std::free(images.ids);
    CloseChartScene(scene.get());
  }
  void Empty() {
    DeleteLayerSlots(&cache, -1);
    EmptyHitBuckets(buckets.get());
    for (int32_t k = 0; k < kChartObjectKinds; ++k) ClearChartObjectList(objects.get(), k);
  }
  void Render() {
    ChartRenderArgs a = {};
    a.cache = &cache;
    a.reference = BenchCanvas<kWidth, kHeight>();
    a.scene = scene.get();
    a.lines = &lines;
    a.buckets = buckets.get();
    a.bodies = &bodies;
    a.rect = {0, 0, kWidth, kHeight};
    a.site = &site;
    a.time = &time;
    a.type = &type;
    a.preferences = &preferences;
    a.limits = type.classLimits;
    a.objects = objects.get();
    a.bodyCount = &bodyCount;
    a.sizeFactor = 1.0;
    a.changed = &changed;
    a.sprites = &sprites;
    a.starCells = starCells;
    a.referenceFiles = files;
    a.images = &images;
    RenderChartLayers(&a);
  }
  void Replay() {
    ChartPaintArgs p = {};
    p.dc = BenchCanvas<kWidth, kHeight>();
    p.instance = GetModuleHandleA(nullptr);
    p.cache = &cache;
    p.rect = {0, 0, kWidth, kHeight};
    p.scene = scene.get();
    p.site = &site;
    p.time = &time;
    p.type = &type;
    p.preferences = &preferences;
    p.bodies = bodies;
    p.bodyCount = bodyCount;
    p.sizeFactor = 1.0;
    p.sprites = &sprites;
    p.objects = objects.get();
    ReplayChartPanel(&p);
  }
  int32_t Hits() const {
    int32_t n = 0;
    for (int32_t b = 0; b < kHitBuckets; ++b) n += buckets->counts[b];
    return n;
  }
  void PrintSlots(const char* name) const {
    std::printf("  (%s: EMF bytes by slot:", name);
    for (int32_t slot = 0; slot < kLayerSlots; ++slot)
      if (cache.slots[slot]) std::printf(" %d:%u", slot, GetEnhMetaFileBits(cache.slots[slot], 0, nullptr));
    std::printf("; %zu bytes of star cells kept)\n", starCells->bytes);
  }
};

// The store of star-tier cells a window keeps from render to render: filled by the first,
// unreported run of a benchmark.
StarCellCache* WarmCells() {
  static StarCellCache store = {};
  return &store;
}
ReferenceFileStore* WarmFiles() {
  static ReferenceFileStore store = {};
  return &store;
}

void RenderBench(const char* name, double fieldDeg, double limit, int64_t iterations, bool cold = false) {
  if (!DataReady()) return;
  StarCellCache own = {};
  ReferenceFileStore ownFiles = {};
  FullChart chart(fieldDeg, limit, cold ? &own : WarmCells(), cold ? &ownFiles : WarmFiles());
  for (int64_t i = 0; i < iterations; ++i) {
    chart.Empty();
    if (cold) {
      FreeStarCellCache(&own);
      EmptyReferenceFileStore(&ownFiles);
    }
    chart.Render();
  }
  if (iterations == 1) chart.PrintSlots(name);
  FreeStarCellCache(&own);
}

void StarGrowthBench(double limit, int64_t iterations) {
  if (!DataReady()) return;
  FullChart chart(60.0, limit, WarmCells(), WarmFiles(), true);
  for (int64_t i = 0; i < iterations; ++i) {
    chart.Empty();
    chart.Render();
  }
  if (iterations == 1)
    std::printf("  (stars 60 deg to %.0f: %d stars hit, %u EMF bytes)\n", limit, chart.Hits(),
                GetEnhMetaFileBits(chart.cache.slots[kSlotStars], 0, nullptr));
}

}  // namespace

// Targets: under 100 ms and under 20 ms on one core.
KV_BENCH(RenderChartLayers_60deg_faintest_tier) { RenderBench("60 deg", 60.0, kFaintestTier, iterations); }
KV_BENCH(RenderChartLayers_10deg_auto) {
  RenderBench("10 deg", 10.0, ComputeAutoMagnitudeLimit(800.0 / (10.0 * 10.0)), iterations);
}
KV_BENCH(RenderChartLayers_60deg_faintest_tier_cold) {
  RenderBench("60 deg cold", 60.0, kFaintestTier, iterations, true);
}
KV_BENCH(RenderChartLayers_10deg_auto_cold) {
  RenderBench("10 deg cold", 10.0, ComputeAutoMagnitudeLimit(800.0 / (10.0 * 10.0)), iterations, true);
}
KV_BENCH(ReplayChartPanel_10deg_full_cache) {
  if (!DataReady()) return;
  FullChart chart(10.0, ComputeAutoMagnitudeLimit(800.0 / (10.0 * 10.0)), WarmCells(), WarmFiles());
  chart.Render();
  for (int64_t i = 0; i < iterations; ++i) chart.Replay();
}
KV_BENCH(RenderChartLayers_60deg_stars_to_9) { StarGrowthBench(9.0, iterations); }
KV_BENCH(RenderChartLayers_60deg_stars_to_11) { StarGrowthBench(11.0, iterations); }
KV_BENCH(RenderChartLayers_60deg_stars_to_13) { StarGrowthBench(13.0, iterations); }
KV_BENCH(RenderChartLayers_60deg_stars_to_15) { StarGrowthBench(15.0, iterations); }
