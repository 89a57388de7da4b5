// moving_path_bench.cpp: motion trails with every position computed: a one-year trail of a comet,
// one year of the orbits of Jupiter's moons, and 30-day star trails on a 2-degree field around
// Jupiter (the chart re-centred for every star and step).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "astro/series_files.h"
#include "bench.h"
#include "bench_chart.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_star_scan.h"
#include "catalog/comets.h"
#include "catalog/minor_planets.h"
#include "catalog/object_record.h"
#include "catalog/planet_moon_table.h"
#include "platform/file_helpers.h"
#include "chart/scene/chart_scene_builder.h"
#include "chart/scene/moving_path.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

bool DataReady() {
  static int ready = -1;
  if (ready < 0) {
    const std::string ss = BuiltDataFolder("ss", "PLANETS.BIN");
    const std::string map = BuiltDataFolder("map", "mag10/db00/stars.bin");
    ready = !ss.empty() && !map.empty() && LoadEphemerisData(ss.c_str()) == 1 &&
            SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()) == 1 &&
            (SetSolarSystemFolders(ss.c_str(), ss.c_str()), true);
  }
  return ready == 1;
}

// The moon table with the Galilean moons, written to a scratch folder and read from there.
bool MoonTableReady() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  const std::string folder = KvBenchScratchFolder("kv_moon_bench");
  const std::string bin = folder + "bin";
  if (folder.empty() || EnsureFolder(bin.c_str()) != 1) return (ready = 0);
  const double period[4] = {1.769137786, 3.551181041, 7.15455296, 16.6890184};
  const double orbit[4] = {421800, 671100, 1070400, 1882700};
  double v[192] = {0};
  for (int m = 0; m < 4; ++m) {
    v[8 + m] = 1.0;
    v[48 + 8 + m] = 5.0;
    v[96 + 8 + m] = period[m];
    v[144 + 8 + m] = orbit[m] / 149597870.7;
  }
  FILE* f = std::fopen((bin + "/ddata.bin").c_str(), "wb");
  if (!f) return (ready = 0);
  std::fwrite(v, sizeof v, 1, f);  // the host is little-endian, as the file is
  std::fclose(f);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  fs::current_path(folder, ec);
  if (ec) return (ready = 0);
  ready = LoadPlanetMoonData();
  fs::current_path(cwd, ec);
  if (ec) ready = 0;
  return ready == 1;
}

struct Chart {
  std::unique_ptr<ChartType> type{new ChartType};
  std::unique_ptr<ChartScene> scene{new ChartScene};
  ChartLineContext lines;
  ObserverSite site;
  AstroTime time = {};
  Chart() {
    std::memset(scene.get(), 0, sizeof(ChartScene));
    SetBenchSiteAndTime(&site, &time);
  }
  ~Chart() { CloseChartScene(scene.get()); }
  bool Build(double ra, double dec, double fieldDeg, int32_t starScan) {
    FillBenchChartType(type.get(), 1, fieldDeg, ra, dec);
    const ChartRect rect = {0, 0, 1200, 800};
    const ChartCentre centre = ChartTypeCentre(type.get());
    return BuildChartScene(scene.get(), &lines, &rect, &site, &time, type.get(), 0, &centre, 1, nullptr, starScan, 0.0,
                           1.0) == 1;
  }
};

// Jupiter's J2000 place at the chart's instant (near enough to centre on).
constexpr double kJupiterRa = 41.51 * kDeg, kJupiterDec = 15.12 * kDeg;

int64_t WalkPath(ChartScene* scene, MovingPath* path) {
  int32_t x, y, tx, ty;
  char label[kPathLabelSize];
  int64_t points = 0;
  while (NextMovingPathPoint(scene, nullptr, path, &x, &y, &tx, &ty, label, 0) > 0) ++points;
  return points;
}

void Report(const char* what, int64_t points) {
  static std::string told;
  if (told.find(what) == std::string::npos) {
    std::printf("  (%s: %lld points)\n", what, (long long)points);
    told += what;
  }
}

}  // namespace

KV_BENCH(MovingPath_comet_one_year_trail) {
  if (!DataReady()) return;
  static Chart chart;
  static int comet = -1;
  if (comet < 0) {
    // 12P/Pons-Brooks, near perihelion and moving fast, on a 30-degree chart centred on it.
    const int index = FindCometByNumber(12);
    double ra = 0.0, dec = 0.0;
    if (index < 0 ||
        !ComputeCometPosition(&chart.time, index, nullptr, &ra, &dec, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr) ||
        !chart.Build(ra, dec, 30.0, 0))
      return;
    comet = index;
  }
  for (int64_t i = 0; i < iterations; ++i) {
    MovingPath path;
    InitMovingPath(chart.scene.get(), &path, kSourceComet, 0, (uint32_t)comet + 1, kPathTarget, 0, 365.25, 24, 12, 0);
    Report("comet", WalkPath(chart.scene.get(), &path));
    FreeMovingPath(&path);
  }
}

KV_BENCH(MovingPath_jupiter_moons_one_year) {
  if (!DataReady() || !MoonTableReady()) return;
  static Chart chart;
  static bool built = chart.Build(kJupiterRa, kJupiterDec, 10.0 / 60.0, 0);
  if (!built) return;
  for (int64_t i = 0; i < iterations; ++i) {
    MovingPath path;
    InitMovingPath(chart.scene.get(), &path, kSourceSolarSystem, 0, 5, kPathPlanetMoons, 0, 365.25, 24, 12, 0);
    Report("moons", WalkPath(chart.scene.get(), &path));
    FreeMovingPath(&path);
  }
}

KV_BENCH(StarTrails_30_days_2deg) {
  if (!DataReady()) return;
  static Chart chart;
  static bool built = chart.Build(kJupiterRa, kJupiterDec, 2.0, 1);
  if (!built) return;
  ChartScene* scene = chart.scene.get();
  for (int64_t i = 0; i < iterations; ++i) {
    MovingPath path;
    InitMovingPath(scene, &path, kSourceSolarSystem, 0, 5, kPathTarget, 1, 30.0, 24, 12, 0);
    RewindChartStarScan(scene);
    int32_t x, y, size, tx, ty;
    char label[kPathLabelSize];
    int64_t points = 0;
    while (NextStarTrailPoint(scene, &scene->options, &path, &x, &y, &size, &tx, &ty, label, 0.0) > 0) ++points;
    Report("star trails", points);
    FreeMovingPath(&path);
  }
}
