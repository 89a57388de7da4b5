// The database search over all eight deep-sky kinds of the built catalogues (bench_data.h)
// with a magnitude limit, and again with the visibility test on (above 30 degrees in full
// darkness): part of the whole-database search, whose target is under 1 s with the stars.
// 106 W, 35 N, the night of 2024 Sep 2/3.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "astro/series_files.h"
#include "bench.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "engine/database_search.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

struct BuiltCatalogues {
  bool ok = false;
  ObserverSite site{};
  AstroTime night = {};
  BuiltCatalogues() {
    const std::string ref = BuiltDataFolder("ref", "gal.bin");
    const std::string ss = BuiltDataFolder("ss", "nutcon.bin");
    if (ref.empty() || ss.empty()) return;
    const std::string refAbs = std::filesystem::absolute(ref).string() + "/";
    const std::string ssAbs = std::filesystem::absolute(ss).string() + "/";
    if (SetReferenceFolders(refAbs.c_str(), refAbs.c_str(), refAbs.c_str()) != 1 ||
        LoadEphemerisData(ssAbs.c_str()) != 1)
      return;
    InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "bench");
    SetTimeFromDate(&night, &site, 9, 2, 2024, 21.0, kHoursAreLocal);
    ComputeDynamicalTime(&night, 0);
    ComputeSiderealTime(&site, &night);
    ok = true;
  }
};

// Every deep-sky kind with every limit unset but the faintest magnitude; the matches found.
int64_t SearchDeepSky(const BuiltCatalogues& data, bool visibility) {
  auto c = std::make_unique<SearchCriteria>();
  std::memset(c.get(), 0, sizeof *c);
  c->objectClass = kSearchDeepSky;
  for (double* limit : {&c->galaxySurfaceBrightnessMax, &c->nebulaSurfaceBrightnessMax, &c->magnitudeMin, &c->sizeMin,
                        &c->sizeMax, &c->distanceMin, &c->distanceMax, &c->redshiftMin, &c->redshiftMax,
                        &c->velocityMin, &c->velocityMax, &c->ageMin, &c->ageMax, &c->axisRatioMax})
    *limit = kSearchNoLimit;
  c->magnitudeMax = 14.0;
  c->includeBlLac = 1;
  c->groupMembersMin = c->opacityMin = kSearchNoCount;
  VisibilityCriteria v = {};
  v.constellation = -1;
  v.latest = 24.0f;
  if (visibility) {
    c->flags = kSearchVisibility;
    v.horizonMode = kHorizon30;
    v.darknessMode = kDarknessFull;
  }
  int64_t found = 0;
  for (uint32_t kind = kSearchGalaxies; kind <= kSearchGlobularClusters; ++kind) {
    if (!StartDatabaseSearch(c.get(), &data.site, &data.night, &v, kind, nullptr, 0, nullptr)) continue;
    ObjectRecord out;
    for (int r; (r = NextDatabaseMatch(c.get(), &out)) != kSearchDone;)
      if (r == kSearchMatch) ++found;
    EndDatabaseSearch(c.get());
  }
  return found;
}

}  // namespace

KV_BENCH(Database_search_all_deep_sky_magnitude_14) {
  static BuiltCatalogues data;
  if (!data.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(SearchDeepSky(data, false));
}

KV_BENCH(Database_search_all_deep_sky_magnitude_14_visible) {
  static BuiltCatalogues data;
  if (!data.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(SearchDeepSky(data, true));
}
