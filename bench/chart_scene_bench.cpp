// chart_scene_bench.cpp: a geometry-only scene with its sky boxes for a full-HD panel, as the
// chart windows prepare one for hit tests and coordinate read-out on every rebuild.
#include <cstring>
#include <memory>

#include "bench.h"
#include "bench_chart.h"
#include "chart/scene/chart_scene_builder.h"

namespace {

struct PanelSetup {
  std::unique_ptr<ChartType> type{new ChartType};
  ObserverSite site;
  AstroTime time = {};
  PanelSetup(uint8_t frame, double fieldDeg) {
    FillBenchChartType(type.get(), frame, fieldDeg, 1.0, 0.5);
    InitObserverSite(&site, 0.2, 0.7, 0.0, 6.0, 0.0, "bench");
    SetTimeFromDate(&time, &site, 3, 1, 2024, 22.0, kHoursAreUT);
    ComputeDynamicalTime(&time, 0.0);
    ComputeSiderealTime(&site, &time);
  }
};

void PrepareLoop(const PanelSetup& setup, int64_t iterations) {
  static ChartScene scene;
  const ChartRect rect = {0, 0, 1920, 1080};
  for (int64_t i = 0; i < iterations; ++i) {
    KvDoNotOptimize(PrepareChartScene(&setup.site, &setup.time, setup.type.get(), nullptr, &rect, 0, 0.0, 1.0, &scene));
    FreeChartScene(&scene, 0);
  }
}

}  // namespace

// Target: under 2 ms.
KV_BENCH(PrepareChartScene_1920x1080_J2000) {
  static PanelSetup setup(1, 30.0);
  PrepareLoop(setup, iterations);
}

KV_BENCH(PrepareChartScene_1920x1080_Horizon) {
  static PanelSetup setup(3, 60.0);
  PrepareLoop(setup, iterations);
}
