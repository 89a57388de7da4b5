// A fine equatorial grid with its labels on a 90-degree stereographic chart at 1920 x 1080 (target
// under 10 ms): the grid set-up, its lines stroked into a memory DIB, and its labels walked into
// the object list.
#include <windows.h>

#include <cstring>
#include <memory>

#include "bench.h"
#include "bench_chart.h"
#include "chart/grid_layers.h"
#include "built_pictures.h"
#include "chart/scene/grid_walkers.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct GridScene {
  std::unique_ptr<ChartScene> scene{new ChartScene};
  std::unique_ptr<ChartType> type{new ChartType};
  std::unique_ptr<ChartPreferences> preferences{new ChartPreferences};
  ChartLineContext lines;
  HDC dc = nullptr;
  int built = 0;

  GridScene() {
    std::memset(scene.get(), 0, sizeof(ChartScene));
    std::memset(preferences.get(), 0, sizeof(ChartPreferences));
    preferences->lineKindColour[kLineKindGrid] = RGB(0, 0, 255);
    preferences->lineKindWidth[kLineKindGrid] = 1;
    // Orion at 90 degrees, in the frame of date (the grid of date goes through its conversions).
    FillBenchChartType(type.get(), kFrameOfDate, 90.0, 1.46, 0.1);
    built = BuildBenchScene(scene.get(), &lines, type.get(), kWidth, kHeight);
    dc = BenchCanvas<kWidth, kHeight>();
  }
};

GridScene& Scene() {
  static GridScene scene;
  return scene;
}

// Made before the runner starts timing: a first DIB of this size takes Wine a while.
const int warmScene = Scene().built;

}  // namespace

KV_BENCH(FineEquatorialGridWithLabels_90deg_1920x1080) {
  GridScene& g = Scene();
  ChartObjectList list = {};
  for (int64_t i = 0; i < iterations; ++i) {
    ChartLineContext lines = g.lines;
    SetupGrid(g.scene.get(), &lines, kGridEquatorial, kGridFine, 0, 0);
    DrawCoordinateGrid(g.dc, g.scene.get(), &lines, &list, kLabelKindGrid, kGridEquatorial, 1.0, RGB(255, 255, 255),
                       g.preferences.get());
    ClearChartObjectList(&list, kLabelKindGrid);
  }
}
