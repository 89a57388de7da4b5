// Constellation boundaries, figures and names and the Milky Way on a 180-degree stereographic
// chart at 1920 x 1080 (target under 20 ms), drawn into a memory DIB from the built chart data
// (KV_REFDATA_OUT, see bench_data.h).
#include <windows.h>

#include <cstring>
#include <memory>

#include "bench.h"
#include "bench_chart.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "chart/chart_object_lists.h"
#include "chart/constellation_layers.h"
#include "built_pictures.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int32_t kConstellationNameKind = 23;

struct AllSkyScene {
  std::unique_ptr<ChartScene> scene{new ChartScene};
  std::unique_ptr<ChartType> type{new ChartType};
  std::unique_ptr<ChartPreferences> preferences{new ChartPreferences};
  ChartLineContext lines;
  HDC dc = nullptr;
  bool ready = false;

  AllSkyScene() {
    const std::string ref = BuiltDataFolder("ref", "conbound.bin");
    const std::string map = BuiltDataFolder("map", "milkyway.bin");
    if (ref.empty() || map.empty() || !SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str()) ||
        !SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()))
      return;
    std::memset(scene.get(), 0, sizeof(ChartScene));
    std::memset(preferences.get(), 0, sizeof(ChartPreferences));
    for (const int32_t k : {kLineKindFigures, kLineKindBoundaries, kLineKindMilkyWay}) {
      preferences->lineKindColour[k] = RGB(0, 0, 255);
      preferences->lineKindWidth[k] = 1;
    }
    FillBenchChartType(type.get(), kFrameOfDate, 180.0, 1.46, 0.6);
    if (!BuildBenchScene(scene.get(), &lines, type.get(), kWidth, kHeight)) return;
    dc = BenchCanvas<kWidth, kHeight>();
    ready = true;
  }
};

AllSkyScene& Scene() {
  static AllSkyScene scene;
  return scene;
}

// Made before the runner starts timing: a first DIB of this size takes Wine a while.
const bool warmScene = Scene().ready;

}  // namespace

KV_BENCH(ConstellationsAndMilkyWay_180deg_1920x1080) {
  AllSkyScene& a = Scene();
  if (!a.ready) return;
  ChartObjectList list = {};
  for (int64_t i = 0; i < iterations; ++i) {
    PaintMilkyWay(a.dc, a.scene.get(), RGB(255, 255, 255), a.preferences.get());
    ConBoundPaint(a.dc, a.scene.get(), &a.lines, RGB(255, 255, 255), a.preferences.get());
    PaintConstellationLines(a.dc, a.scene.get(), &a.lines, RGB(255, 255, 255), a.preferences.get());
    PaintConstellationNames(a.scene.get(), &list, kConstellationNameKind);
    ClearChartObjectList(&list, kConstellationNameKind);
  }
}
