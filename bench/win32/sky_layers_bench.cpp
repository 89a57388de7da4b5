// Star and galaxy layers on the built reference data (KV_REFDATA_OUT, see bench_data.h), drawn
// on a 1920 x 1080 chart: a 10-degree field at limit 15 and a 60-degree field at the automatic
// limit, each into a memory DIB and into an enhanced metafile. The first run of each prints the
// stars drawn and the metafile's bytes, so the timings show how the star layer grows with them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bench.h"
#include "bench_chart.h"
#include "bench_data.h"
#include "built_pictures.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_star_scan.h"
#include "chart/deep_sky_layers.h"
#include "chart/object_layers.h"
#include "chart/scene/auto_field.h"
#include "chart/scene/chart_scene_builder.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Runs its lambda once and keeps the result: the star tiers all point at the folder holding
// gal.bin and the reference sets at the folder holding gg.bin. If either folder is not found or a
// setter fails, every LayerBench returns at once and times nothing, and the lookup is not tried
// again.
bool DataReady() {
  static const bool ready = [] {
    const std::string map = BuiltDataFolder("map", "gal.bin"), ref = BuiltDataFolder("ref", "gg.bin");
    return !map.empty() && !ref.empty() && SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()) &&
           SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str());
  }();
  return ready;
}

HDC CanvasDc() { return BenchCanvasOf<kWidth, kHeight>(); }

// The scene of a J2000 chart around Lyra, its star cells listed.
struct Chart {
  ChartType type;
  std::unique_ptr<ChartScene> scene{new ChartScene};
  ChartLineContext lines;
  ChartPreferences preferences = {};
  StarSpriteCache sprites = {};
  ChartObjectList objects = {};
  ChartHitBuckets buckets = {};
  int ok = 0;
  // The limit is written into panel 0 before BuildChartScene reads the chart type, so the scene is
  // built for it. The sprite cache is built even when ok is 0, so the destructor always has a
  // cache to free.
  Chart(double fieldDeg, double limit) {
    std::memset(scene.get(), 0, sizeof(ChartScene));
    FillBenchChartType(&type, kFrameJ2000, fieldDeg, 281.0 * kDegree, 36.0 * kDegree);
    type.panels[0].limitingMagnitude = limit;
    ObserverSite site;
    AstroTime time;
    SetBenchSiteAndTime(&site, &time);
    const ChartRect rect = {0, 0, kWidth, kHeight};
    const ChartCentre centre = ChartTypeCentre(&type);
    ok = BuildChartScene(scene.get(), &lines, &rect, &site, &time, &type, 0, &centre, 1, nullptr, 1, 0.0, 1.0);
    BuildStarSpriteCache(CanvasDc(), &sprites, RGB(255, 255, 255), &preferences, &type.panels[0]);
  }
  ~Chart() {
    FreeStarSpriteCache(&sprites);
    Clear();
    CloseChartScene(scene.get());
  }
  // Empties the hit buckets and every kind's object list. Draw calls it first, so each pass
  // records only its own stars or galaxies, and Hits reports one pass rather than a sum over
  // iterations.
  void Clear() {
    ClearHitBuckets(&buckets);
    for (int32_t k = 0; k < kChartObjectKinds; ++k) ClearChartObjectList(&objects, k);
  }
  void Draw(HDC dc, bool galaxies) {
    Clear();
    if (galaxies) {
      DeepSkyLayerArgs a = {dc,       &buckets,           kHeight, &type.panels[0],    scene->limit, scene.get(),
                            &objects, kLabelKindGalaxies, 1.0,     RGB(255, 255, 255), &preferences, nullptr,
                            &sprites};
      PaintGalaxies(&a);
    } else {
      ObjectLayerArgs a = {dc,  &buckets,           kHeight,      &type.panels[0], scene.get(), &objects,
                           1.0, RGB(255, 255, 255), &preferences, &sprites,        nullptr};
      PaintStars(&a);
    }
  }
};

// Adds up the counts of all kHitBuckets buckets. For example, buckets holding 3, 0 and 5 give 8.
int32_t Hits(const ChartHitBuckets& b) {
  int32_t n = 0;
  for (int32_t i = 0; i < kHitBuckets; ++i) n += b.counts[i];
  return n;
}

void LayerBench(const char* name, double fieldDeg, double limit, bool galaxies, bool metafile, int64_t iterations) {
  if (!DataReady()) return;
  Chart chart(fieldDeg, limit);
  if (!chart.ok) return;
  HDC canvas = CanvasDc();
  // The DIB case draws straight onto the shared canvas. The metafile case makes, draws, closes and
  // deletes a new metafile referenced to the canvas on every pass, so its timing includes creating
  // and closing the metafile.
  for (int64_t i = 0; i < iterations; ++i) {
    if (!metafile) {
      chart.Draw(canvas, galaxies);
      continue;
    }
    HDC emf = CreateEnhMetaFileA(canvas, nullptr, nullptr, nullptr);
    chart.Draw(emf, galaxies);
    HENHMETAFILE done = CloseEnhMetaFile(emf);
    // The line prints only on a run of exactly one iteration, so a single run shows the counts and
    // longer timed runs stay quiet. GetEnhMetaFileBits with a null buffer returns the metafile's
    // size in bytes.
    if (i == 0 && iterations == 1)
      std::printf("  (%s: limit %.1f, %d %s drawn, %u metafile bytes)\n", name, limit, Hits(chart.buckets),
                  galaxies ? "galaxies" : "stars", GetEnhMetaFileBits(done, 0, nullptr));
    DeleteEnhMetaFile(done);
  }
}

// The argument is 800 divided by 3,600, about 0.222. It is worked out again by each 60-degree
// benchmark before its Chart is built, so the stars and galaxies fields get the same limit.
double AutoLimit60() { return ComputeAutoMagnitudeLimit(800.0 / (60.0 * 60.0)); }

}  // namespace

// Each field and limit is run twice, into a DIB and into a metafile, under one name string, so the
// printed line names the layer and field it belongs to.
KV_BENCH(PaintStars_10deg_limit15_dib) { LayerBench("stars 10 deg", 10.0, 15.0, false, false, iterations); }
KV_BENCH(PaintStars_10deg_limit15_emf) { LayerBench("stars 10 deg", 10.0, 15.0, false, true, iterations); }
KV_BENCH(PaintStars_60deg_auto_dib) { LayerBench("stars 60 deg", 60.0, AutoLimit60(), false, false, iterations); }
KV_BENCH(PaintStars_60deg_auto_emf) { LayerBench("stars 60 deg", 60.0, AutoLimit60(), false, true, iterations); }
KV_BENCH(PaintGalaxies_10deg_limit15_dib) { LayerBench("galaxies 10 deg", 10.0, 15.0, true, false, iterations); }
KV_BENCH(PaintGalaxies_10deg_limit15_emf) { LayerBench("galaxies 10 deg", 10.0, 15.0, true, true, iterations); }
KV_BENCH(PaintGalaxies_60deg_auto_dib) { LayerBench("galaxies 60 deg", 60.0, AutoLimit60(), true, false, iterations); }
KV_BENCH(PaintGalaxies_60deg_auto_emf) { LayerBench("galaxies 60 deg", 60.0, AutoLimit60(), true, true, iterations); }
