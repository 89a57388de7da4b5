// solar_system_layer_bench.cpp: the solar-system layer of a 60-degree chart around Jupiter on the
// built reference data (KV_REFDATA_OUT, see bench_data.h), 1920 x 1080: the record pass into an
// enhanced metafile with the Sun, Moon, planets and Earth's shadow switched on (no comet or
// minor-planet scans), with every switch on, and with every switch on and a 30-day trail of
// every body; and the paint pass of the bodies found into a memory DIB.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "astro/series_files.h"
#include "bench.h"
#include "bench_chart.h"
#include "bench_data.h"
#include "built_pictures.h"
#include "catalog/catalog_files.h"
#include "chart/scene/chart_scene_builder.h"
#include "chart/solar_system_layer.h"
#include "platform/file_helpers.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// Every recording uses this canvas as its reference device, and the paint pass draws straight into
// it.
HDC CanvasDc() { return BenchCanvas<kWidth, kHeight>(); }

// Holds one chart that every benchmark in this file shares. It keeps the scene, the hit buckets,
// the object lists and the list of found bodies across passes, and sets ok only when the ephemeris
// loaded and the scene was built.
struct SolarChart {
  std::unique_ptr<ChartType> type{new ChartType};
  std::unique_ptr<ChartScene> scene{new ChartScene};
  ChartLineContext lines;
  ChartPreferences preferences = {};
  ChartObjectList objects = {};
  ChartHitBuckets buckets = {};
  ObjectRecord target = {};
  FoundBodyEntry* list = nullptr;
  bool ok = false;
  SolarChart() {
    const std::string ss = BuiltDataFolder("ss", "PLANETS.BIN"), ref = BuiltDataFolder("ref", "marsf.bin");
    // If either data folder is missing, or the ephemeris load does not return 1, construction
    // stops with ok false, and every loop then returns without doing any work.
    if (ss.empty() || ref.empty() || LoadEphemerisData(ss.c_str()) != 1) return;
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
    SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str());
    // Zeroing the scene means any field the build leaves unset reads as zero.
    std::memset(scene.get(), 0, sizeof(ChartScene));
    // Radians per degree: 41.5 * deg is about 0.7243 and 15.1 * deg about 0.2635.
    const double deg = 3.14159265358979323846 / 180.0;
    ObserverSite site;
    AstroTime time;
    SetBenchSiteAndTime(&site, &time);
    FillBenchChartType(type.get(), kFrameJ2000, 60.0, 41.5 * deg, 15.1 * deg);
    const ChartRect rect = {0, 0, kWidth, kHeight};
    const ChartCentre centre = ChartTypeCentre(type.get());
    ok =
        BuildChartScene(scene.get(), &lines, &rect, &site, &time, type.get(), 0, &centre, 1, nullptr, 0, 0.0, 1.0) == 1;
    // Set after the build, so this value replaces whatever the build left in the scene.
    scene->limit = 12.0;
    target.source = kSourceSolarSystem;
    target.id = kBodyJupiter;
  }
  // The list is released with free, and PaintSolarSystemLayer receives its address, so the layer
  // may replace it.
  ~SolarChart() {
    Clear();
    std::free(list);
    CloseChartScene(scene.get());
  }
  // Record calls this first, so the hits and objects of one pass never pile up across iterations.
  void Clear() {
    ClearHitBuckets(&buckets);
    for (int32_t k = 0; k < kChartObjectKinds; ++k) ClearChartObjectList(&objects, k);
  }
  // Clears every object class, sets classes 12 to 15 to 1, and sets 10 and 11 to 3 only when small
  // is true.
  void Switches(bool small, double trailDays) {
    ChartPanel* p = &type->panels[0];
    std::memset(p->objectClasses, 0, sizeof p->objectClasses);
    for (int k = 12; k < 16; ++k) p->objectClasses[k] = 1;
    p->objectClasses[10] = p->objectClasses[11] = small ? 3 : 0;
    // The chart is shared, so the trail is reset here; otherwise a 30-day trail from one benchmark
    // would carry into the next.
    p->track = {};
    if (trailDays > 0.0) p->track.mode = 2, p->track.span = trailDays, p->track.spanUnit = 2;
  }
  // Records one layer pass into a throwaway enhanced metafile and returns the count that
  // PaintSolarSystemLayer reports.
  int32_t Record() {
    Clear();
    HDC emf = CreateEnhMetaFileA(CanvasDc(), nullptr, nullptr, nullptr);
    SolarSystemLayerArgs a = {};
    a.dc = emf;
    a.reference = CanvasDc();
    a.scene = scene.get();
    a.list = &list;
    a.panel = &type->panels[0];
    a.buckets = &buckets;
    a.chartHeight = kHeight;
    a.target = &target;
    a.objects = &objects;
    a.background = RGB(255, 255, 255);
    a.preferences = &preferences;
    a.sizeFactor = 1.0;
    a.minorPlanetLimit = a.cometLimit = 12.0;
    const int32_t found = PaintSolarSystemLayer(&a);
    // The recorded picture is discarded at once, so only the recording work is timed.
    DeleteEnhMetaFile(CloseEnhMetaFile(emf));
    return found;
  }
};

// Built on first use and kept for the whole run; yields null if setup failed.
SolarChart* Chart() {
  static SolarChart chart;
  return chart.ok ? &chart : nullptr;
}

void RecordLoop(int64_t iterations, bool small, double trailDays, const char* what) {
  SolarChart* chart = Chart();
  if (!chart) return;
  chart->Switches(small, trailDays);
  int32_t found = 0;
  for (int64_t i = 0; i < iterations; ++i) found = chart->Record();
  // Holds every label already printed, so each count is reported once rather than once per run.
  static std::string told;
  if (told.find(what) == std::string::npos) {
    std::printf("  (%s: %d found)\n", what, found);
    told += what;
  }
}

// The record pass runs once before the loop, and only the painting of the bodies it found is
// repeated.
void PaintLoop(int64_t iterations) {
  SolarChart* chart = Chart();
  if (!chart) return;
  chart->Switches(true, 0.0);
  const int32_t found = chart->Record();
  COLORREF colours[12] = {};
  LabelSpace space;
  InitLabelSpace(&space, 0, 0, kWidth, kHeight);
  SolarSystemPaintArgs p = {};
  p.dc = CanvasDc();
  p.scene = chart->scene.get();
  p.list = chart->list;
  p.count = found;
  p.space = &space;
  p.sizeFactor = 1.0;
  p.chart = {0, 0, kWidth, kHeight};
  p.background = RGB(255, 255, 255);
  p.preferences = &chart->preferences;
  p.panel = &chart->type->panels[0];
  p.bodyColours = colours;
  p.target = &chart->target;
  for (int64_t i = 0; i < iterations; ++i) {
    // Resets the label space so each paint starts as empty as the first one did.
    space.count = 0;
    KvDoNotOptimize(PaintSolarSystemBodies(&p));
  }
  FreeLabelSpace(&space);
}

}  // namespace

// Only the classes that Switches always enables, with no trail.
KV_BENCH(SolarSystemLayer_60deg_record_major_bodies) { RecordLoop(iterations, false, 0.0, "major bodies"); }
KV_BENCH(SolarSystemLayer_60deg_record_every_switch) { RecordLoop(iterations, true, 0.0, "every switch"); }
KV_BENCH(SolarSystemLayer_60deg_record_every_switch_30_day_trail) {
  RecordLoop(iterations, true, 30.0, "every switch, 30-day trail");
}
KV_BENCH(SolarSystemLayer_60deg_paint_every_switch) { PaintLoop(iterations); }
