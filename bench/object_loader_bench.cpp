// Loading one deep-sky object for a night: what evaluating one observing-list entry costs
// (read the catalogue record, apparent place, altitude, rise/transit/set, constellation and
// atlas charts), on the built reference data (bench_data.h): 64 galaxies spread over gal.bin
// in turn, no horizon profile.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "astro/series_files.h"
#include "bench.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "catalog/object_loader.h"

namespace {

struct BuiltGalaxies {
  bool ok = false;
  int32_t count = 0;
  BuiltGalaxies() {
    const std::string ref = BuiltDataFolder("ref", "conrect.bin");
    const std::string ss = BuiltDataFolder("ss", "nutcon.bin");
    struct stat st;
    if (ref.empty() || ss.empty() || stat((ref + "gal.bin").c_str(), &st) != 0) return;
    count = (int32_t)(st.st_size / sizeof(GalaxyFileRecord));
    ok = count > 0 && SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str()) == 1 &&
         LoadEphemerisData(ss.c_str()) == 1;
  }
};

}  // namespace

KV_BENCH(LoadObjectById_galaxy_for_a_night) {
  static BuiltGalaxies galaxies;
  if (!galaxies.ok) return;
  const double deg = 3.141592653589793 / 180.0;
  ObserverSite site;
  InitObserverSite(&site, -10 * deg, 50 * deg, 0, 6, 1, "bench");
  AstroTime time = {};
  SetTimeFromDate(&time, &site, 12, 12, 2026, 22.0, kHoursAreLocal);
  ComputeDynamicalTime(&time, 0.0);
  ComputeSiderealTime(&site, &time);
  for (int64_t i = 0; i < iterations; ++i) {
    ObjectRecord rec;
    InitObjectRecord(&rec);
    rec.source = kSourceGalaxy;
    rec.id = 1 + (int32_t)((i % 64) * (galaxies.count - 1) / 64);
    KvDoNotOptimize(LoadObjectById(&rec, 0.0, &site, &time));
    KvDoNotOptimize(rec.altitude);
  }
}
