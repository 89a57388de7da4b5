// chart_scene_bench.cpp: a geometry-only scene with its sky boxes for a full-HD panel, as the
// chart windows prepare one for hit tests and coordinate read-out on every rebuild.
#include <cstring>
#include <memory>

#include "bench.h"
#include "chart/scene/chart_scene_builder.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

struct PanelSetup {
  std::unique_ptr<ChartType> type{new ChartType};
  ObserverSite site;
  AstroTime time = {};
  PanelSetup(uint8_t frame, double fieldDeg) {
    std::memset(type.get(), 0, sizeof(ChartType));
    type->centreMode = kCentreOnTarget;
    type->centreA = 1.0;
    type->centreB = 0.5;
    ChartPanel* p = &type->panels[0];
    p->projection = 3;
    p->centred = 1;
    p->frame = frame;
    p->eastWest = 1;
    p->northSouth = 1;
    p->limitingMagnitude = 9.0;
    p->field = fieldDeg * kDeg;
    p->starSizePercent = 100;
    p->minimumStarSize = 2;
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
