// A full refresh of an observing list of 1,000 deep-sky objects for one night on the built
// reference data (bench_data.h): the night's darkness strip, then every entry reloaded from
// gal.bin, tested above the horizon in astronomical darkness without the Moon, and given its
// best time and observing window (target: under 46 ms). 106 W, 35 N, the night of 2024 Sep 2/3.
// With KV_LIST_REFRESH_TARGETS set, the J2000 places of the 1,000 galaxies go to that file, one
// "ra dec" line in degrees each, for bench/compare_list_refresh.py.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/series_files.h"
#include "bench.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "catalog/object_loader.h"
#include "engine/sky_darkness.h"
#include "store/list_evaluation.h"
#include "store/observing_lists.h"

namespace {

const double kDeg = 3.141592653589793 / 180;
const int kEntries = 1000;

struct BuiltList {
  bool ok = false;
  std::string folder;
  std::filesystem::path previous;  // the working folder before, so that the scratch can go
  int32_t list = -1;
  ObserverSite site;
  AstroTime night = {};
  BuiltList() {
    const int32_t galaxies = UseBuiltGalaxyData();
    if (galaxies == 0) return;
    folder = KvBenchScratchFolder("kv_list_bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "user");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "bench");
    SetTimeFromDate(&night, &site, 9, 3, 2024, 0.0, kHoursAreLocal);
    ComputeDynamicalTime(&night, 0);
    ComputeSiderealTime(&site, &night);
    list = CreateList("bench", nullptr);
    int32_t count = 0;
    FILE* f = OpenList(list, &count);
    if (!f) return;
    const char* targets = std::getenv("KV_LIST_REFRESH_TARGETS");
    FILE* out = targets && *targets ? std::fopen(targets, "w") : nullptr;
    // Galaxies spread evenly over the catalogue: every part of the sky.
    for (int i = 0; i < kEntries; ++i) {
      ObjectRecord r;
      InitObjectRecord(&r);
      r.source = kSourceGalaxy;
      r.id = 1 + (int32_t)((int64_t)i * (galaxies - 2) / kEntries);
      if (out && LoadObjectById(&r, 0.0, nullptr, nullptr))
        std::fprintf(out, "%.6f %.6f\n", r.ra2000 / kDeg, r.dec2000 / kDeg);
      r.flags = 2;
      r.bestTime = -2;
      AppendListEntry(f, &r, &count);
    }
    if (out) std::fclose(out);
    ok = StoreListEntryCount(f, list, count) == 1 && count == kEntries;
  }
  ~BuiltList() {
    if (folder.empty()) return;
    // Windows refuses to remove a process's working folder; nothing here may throw at exit.
    std::error_code ec;
    if (!previous.empty()) std::filesystem::current_path(previous, ec);
    std::filesystem::remove_all(folder, ec);
  }
};

}  // namespace

KV_BENCH(List_refresh_1000_deep_sky_entries_one_night) {
  static BuiltList built;
  if (!built.ok) return;
  const VisibilityCriteria criteria = {kHorizonDip, kDarknessFull, 0, 0, -1, 0, 0};
  std::vector<uint8_t> strip(640);
  for (int64_t i = 0; i < iterations; ++i) {
    FillNightDarknessStrip(&built.site, &built.night, strip.data(), 640);
    int32_t count = 0;
    FILE* f = OpenList(built.list, &count);
    ResetListVisibilityCache(f);  // every entry computed afresh
    ListEvaluation c;
    int listed = 0;
    if (BeginListEvaluation(f, &built.site, &built.night, &criteria, 99, (int16_t)count, 0, nullptr, 0, 0, 0, 0, 0, &c))
      while (EvaluateNextListEntry(f, &c, strip.data(), 640, nullptr) > 0) ++listed;
    EndListEvaluation(&c);
    std::fclose(f);
    KvDoNotOptimize(listed);
  }
}
