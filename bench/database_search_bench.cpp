// The database search over the built catalogues (bench_data.h) with a magnitude limit: all
// eight deep-sky kinds; the primary stars and the Tycho-2 annex of stars.bin; and the whole
// database, stars and deep sky (target: under 1 s), each again with the visibility test on
// (above 30 degrees in full darkness). 106 W, 35 N, the night of 2024 Sep 2/3.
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

// The kinds of a class with every limit unset but the faintest magnitude; the matches found.
int64_t Search(const BuiltCatalogues& data, int32_t objectClass, uint32_t firstKind, uint32_t lastKind,
               bool visibility) {
  auto c = std::make_unique<SearchCriteria>();
  std::memset(c.get(), 0, sizeof *c);
  c->objectClass = objectClass;
  for (double* limit : {&c->vMagnitudeMin,
                        &c->properMotionMin,
                        &c->starDistanceMax,
                        &c->colourMin,
                        &c->colourMax,
                        &c->starRadialVelocityMin,
                        &c->galaxySurfaceBrightnessMax,
                        &c->nebulaSurfaceBrightnessMax,
                        &c->magnitudeMin,
                        &c->sizeMin,
                        &c->sizeMax,
                        &c->distanceMin,
                        &c->distanceMax,
                        &c->redshiftMin,
                        &c->redshiftMax,
                        &c->velocityMin,
                        &c->velocityMax,
                        &c->ageMin,
                        &c->ageMax,
                        &c->axisRatioMax})
    *limit = kSearchNoLimit;
  c->vMagnitudeMax = 8.0;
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
  for (uint32_t kind = firstKind; kind <= lastKind; ++kind) {
    if (!StartDatabaseSearch(c.get(), &data.site, &data.night, &v, kind, nullptr, 0, nullptr)) continue;
    ObjectRecord out;
    for (int r; (r = NextDatabaseMatch(c.get(), &out)) != kSearchDone;)
      if (r == kSearchMatch) ++found;
    EndDatabaseSearch(c.get());
  }
  return found;
}

int64_t SearchDeepSky(const BuiltCatalogues& data, bool visibility) {
  return Search(data, kSearchDeepSky, kSearchGalaxies, kSearchGlobularClusters, visibility);
}
int64_t SearchStars(const BuiltCatalogues& data, bool visibility) {
  return Search(data, kSearchStars, kSearchPrimaryStars, kSearchTychoAnnex, visibility);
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

KV_BENCH(Database_search_stars_magnitude_8) {
  static BuiltCatalogues data;
  if (!data.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(SearchStars(data, false));
}

KV_BENCH(Database_search_whole_database_magnitude_limit) {
  static BuiltCatalogues data;
  if (!data.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(SearchStars(data, false) + SearchDeepSky(data, false));
}

KV_BENCH(Database_search_whole_database_magnitude_limit_visible) {
  static BuiltCatalogues data;
  if (!data.ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(SearchStars(data, true) + SearchDeepSky(data, true));
}
