// Loading one deep-sky object for a night: what evaluating one observing-list entry costs
// (read the catalogue record, apparent place, altitude, rise/transit/set, constellation and
// atlas charts). A one-galaxy gal.bin in a temporary reference folder; no horizon profile.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench.h"
#include "catalog/catalog_files.h"
#include "catalog/object_loader.h"

namespace {

struct GalaxyFolder {
  std::filesystem::path dir;
  bool ok = false;
  GalaxyFolder() {
    std::error_code ec;
    dir = std::filesystem::temp_directory_path(ec) / ("kv_bench_gal_" + std::to_string((long long)(uintptr_t)this));
    std::filesystem::create_directories(dir, ec);
    if (ec) return;
    const std::string folder = dir.string() + "/";
    GalaxyFileRecord g;
    std::memset(&g, 0, sizeof g);
    g.mcgArp = 7u << 17;
    g.commonName = 255;
    g.magnitude = 44;
    g.surfaceBrightness = g.colourUB = g.colourBV = 255;
    g.radialVelocity = -1;
    g.rotationVelocity = g.positionAngle = g.minorAxis = 0xFFFF;
    g.majorAxis = 1780;
    g.ra = (int32_t)(10.68 / 360.0 * 2147483647.0);
    g.dec = (int32_t)(41.27 / 360.0 * 2147483647.0);
    FILE* f = std::fopen((folder + "gal.bin").c_str(), "wb");
    if (!f) return;
    ok = std::fwrite(&g, sizeof g, 1, f) == 1;
    ok = std::fclose(f) == 0 && ok && SetReferenceFolders(folder.c_str(), folder.c_str(), folder.c_str()) == 1;
  }
  ~GalaxyFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

KV_BENCH(LoadObjectById_galaxy_for_a_night) {
  static GalaxyFolder folder;
  if (!folder.ok) return;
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
    rec.id = 1;
    KvDoNotOptimize(LoadObjectById(&rec, 0.0, &site, &time));
    KvDoNotOptimize(rec.altitude);
  }
}
