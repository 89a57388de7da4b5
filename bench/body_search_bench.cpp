// body_search_bench.cpp: the solar-system body search of a 60-degree chart with every switch on,
// over the full built minor-planet and comet files, alone and with a 200-day trail of every body.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "astro/series_files.h"
#include "bench.h"
#include "bench_chart.h"
#include "bench_data.h"
#include "chart/scene/body_search.h"
#include "chart/scene/chart_scene_builder.h"
#include "platform/file_helpers.h"

namespace {

// Loads the series from the built ss folder and points the solar-system folders there, then builds
// a 1200 x 800 scene of a 60-degree panel (frame 1) centred on 41.5, 15.1 degrees. ok stays false
// if either the load or the build fails, and SearchLoop then times nothing.
struct SearchChart {
  std::unique_ptr<ChartType> type{new ChartType};
  std::unique_ptr<ChartScene> scene{new ChartScene};
  ChartLineContext lines;
  bool ok = false;
  SearchChart() {
    const std::string ss = BuiltDataFolder("ss", "PLANETS.BIN");
    if (ss.empty() || LoadEphemerisData(ss.c_str()) != 1) return;
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
    std::memset(scene.get(), 0, sizeof(ChartScene));
    const double deg = 3.14159265358979323846 / 180.0;
    FillBenchChartType(type.get(), 1, 60.0, 41.5 * deg, 15.1 * deg);
    ok = BuildBenchScene(scene.get(), &lines, type.get(), 1200, 800);
    scene->limit = 12.0;
  }
  ~SearchChart() { CloseChartScene(scene.get()); }
};

void SearchLoop(int64_t iterations, double trailDays, const char* what) {
  // Built on the first call and shared by both benchmarks, so the runner's unreported first call
  // absorbs the load and build. The destructor closes the scene at program exit.
  static SearchChart chart;
  if (!chart.ok) return;
  uint8_t classes[16] = {0};
  classes[10] = classes[11] = 3;
  for (int k = 12; k < 16; ++k) classes[k] = 1;
  // One list pointer starts null, is handed to every search, and is freed once after the loop.
  FoundBodyEntry* list = nullptr;
  for (int64_t i = 0; i < iterations; ++i) {
    MovingPath path;
    // A positive trailDays selects kPathFoundBodies with that many days. Zero selects kPathTarget.
    // The path is set up and freed inside the loop, so both costs are timed.
    InitMovingPath(chart.scene.get(), &path, 2, 0, 5, trailDays > 0.0 ? kPathFoundBodies : kPathTarget, 0, trailDays,
                   24, 12, 0);
    KvDoNotOptimize(FindSolarSystemBodies(chart.scene.get(), &list, &path, nullptr, kCometSearchWindow, classes, 12.0,
                                          12.0, 0, nullptr));
    FreeMovingPath(&path);
  }
  // Holds the labels already printed, so each benchmark reports its count once however often the
  // runner calls it. The test is a substring search, which works because neither "chart" nor
  // "trail" contains the other.
  static std::string told;
  if (told.find(what) == std::string::npos) {
    std::printf("  (%s: %d found)\n", what, chart.scene->bodyCount);
    told += what;
  }
  std::free(list);
}

}  // namespace

KV_BENCH(BodySearch_60deg_every_switch) { SearchLoop(iterations, 0.0, "chart"); }
KV_BENCH(BodySearch_60deg_every_switch_200_day_trail) { SearchLoop(iterations, 200.0, "trail"); }
