// Completing one instant (set from a date, Delta T and nutation, sidereal time): the cost every
// list entry, chart and event step pays.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/core/astro/nutation_terms_fixture.h"
#include "astro/time_scales.h"
#include "bench.h"

namespace {
// Loads the 62-term series from a scratch copy so that the nutation is really computed.
bool LoadBenchSeries() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  const std::string folder = KvBenchScratchFolder("kv_bench");
  if (folder.empty()) return false;
  std::string path = folder + "nutcon.bin";
  FILE* f = fopen(path.c_str(), "wb");
  if (f) {
    for (const auto& row : kNutationFixtureRows)
      for (int16_t v : row) {
        unsigned char b[2] = {(unsigned char)(v & 0xff), (unsigned char)((uint16_t)v >> 8)};
        fwrite(b, 1, 2, f);
      }
    fclose(f);
  }
  loaded = LoadNutationSeries(folder.c_str());
  remove(path.c_str());
  std::error_code ec;
  std::filesystem::remove(folder, ec);
  return loaded == 1;
}
}  // namespace

KV_BENCH(AstroTime_complete_instant) {
  if (!LoadBenchSeries()) fprintf(stderr, "nutation series not loaded\n");
  ObserverSite site;
  InitObserverSite(&site, 1.3, 0.7, 200.0, 6.0, -5.0, "Bench");
  site.dst.mode = kDstByRule;
  AstroTime t{};
  for (int64_t i = 0; i < iterations; ++i) {
    SetTimeFromDate(&t, &site, 1 + (int)(i % 12), 1 + (int)(i % 28), 2024, 21.5, kHoursAreLocal);
    ComputeDynamicalTime(&t, 0.0);
    ComputeSiderealTime(&site, &t);
    KvDoNotOptimize(t.last);
  }
}
