// The event-set store and the two search engines of the event finders: 10,000 inserts into
// one set (instants in random order, in a temporary folder); the two-body tracker over a year
// for Venus and Jupiter; the pair scan of 100 listed objects (the Sun, the Moon, eight planets
// and 90 galaxies of a temporary catalogue along the ecliptic) over two months: 4,950 pairs.
// Then the searches built on them: lunar and solar eclipses over ten years, the Current Events
// search of two months with those 100 listed objects and every class but the planet moons, and
// the General search of a year (the planets' phenomena and the lunar phases).
// The engines need the real series files (KV_SS_DIR, as bench_series.h finds them).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "bench.h"
#include "bench_series.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "catalog/object_record.h"
#include "engine/event_search.h"
#include "engine/event_sets.h"
#include "engine/two_body_trackers.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

struct BenchFolder {
  std::filesystem::path dir, old;
  bool ok = false;
  explicit BenchFolder(const char* name) {
    std::error_code ec;
    old = std::filesystem::current_path(ec);
    dir = std::filesystem::temp_directory_path(ec) / name;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir / "user", ec);
    std::filesystem::current_path(dir, ec);
    ok = !ec;
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::current_path(old, ec);
    std::filesystem::remove_all(dir, ec);
  }
};

ObserverSite BenchSite() {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "bench");
  return site;
}

AstroTime At(const ObserverSite& site, double jd) {
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(&site, &t);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

// 90 galaxies one every 4 degrees along the ecliptic, in gal.bin of the folder.
bool WriteEclipticGalaxies(const std::string& folder) {
  FILE* f = std::fopen((folder + "/gal.bin").c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (int i = 0; i < 90; ++i) {
    const double lambda = i * 4 * kDeg, eps = 23.44 * kDeg;
    const double ra = std::atan2(std::sin(lambda) * std::cos(eps), std::cos(lambda));
    const double dec = std::asin(std::sin(eps) * std::sin(lambda));
    GalaxyFileRecord g;
    std::memset(&g, 0, sizeof g);
    g.commonName = 255;
    g.magnitude = 44;
    g.surfaceBrightness = g.colourUB = g.colourBV = 255;
    g.radialVelocity = -1;
    g.rotationVelocity = g.positionAngle = g.minorAxis = 0xFFFF;
    g.majorAxis = 100;
    g.ra = (int32_t)((ra < 0 ? ra + 2 * 3.141592653589793 : ra) / (2 * 3.141592653589793) * 2147483647.0);
    g.dec = (int32_t)(dec / (2 * 3.141592653589793) * 2147483647.0);
    ok = ok && std::fwrite(&g, sizeof g, 1, f) == 1;
  }
  return std::fclose(f) == 0 && ok;
}

}  // namespace

KV_BENCH(Event_set_10000_inserts) {
  BenchFolder folder("kv_event_set_bench");
  if (!folder.ok) return;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> when(0.0, 3650.0);
  for (int64_t i = 0; i < iterations; ++i) {
    EventSetHeader h = {};
    InitObserverSite(&h.site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "bench");
    ClearEventSet(&h);
    FILE* f = OpenEventSet(&h);
    if (!f) return;
    EventRecord r = {};
    r.kind = kEventCloseApproach;
    r.source1 = r.source2 = kSourceSolarSystem;
    r.slotCount = 1;
    for (int n = 0; n < 10000; ++n) {
      r.instant = 2457023.5 + when(rng);
      r.id1 = n % 7;
      r.id2 = n % 5;
      InsertEventRecord(f, &h, 0, &r, 0);
    }
    std::fclose(f);
    SaveEventSetHeader(&h);
    KvDoNotOptimize(h.count);
  }
}

KV_BENCH(Two_body_tracker_Venus_Jupiter_one_year) {
  if (!LoadRealSeries()) return;
  const ObserverSite site = BenchSite();
  const AstroTime start = At(site, 2460676.5);
  for (int64_t i = 0; i < iterations; ++i) {
    TwoBodyTracker k;
    InitTwoBodyTracker(&k, &site, &start, 365, 1.0 / 86400, 0, kSourceSolarSystem, kBodyVenus, kSourceSolarSystem,
                       kBodyJupiter, kTrackApparentOfDate, kMetricSeparation, 0, 0, nullptr);
    double jd, metric, values[2];
    int found = 0;
    while (NextTwoBodyApproach(&k, &jd, &metric, values) != kApproachEnd) ++found;
    CloseTwoBodyTracker(&k);
    KvDoNotOptimize(found);
  }
}

KV_BENCH(Pair_scan_100_objects_two_months) {
  if (!LoadRealSeries()) return;
  BenchFolder folder("kv_pair_scan_bench");
  if (!folder.ok) return;
  const std::string ref = folder.dir.string();
  if (!WriteEclipticGalaxies(ref) ||
      SetReferenceFolders((ref + "/").c_str(), (ref + "/").c_str(), (ref + "/").c_str()) != 1)
    return;
  const ObserverSite site = BenchSite();
  const AstroTime start = At(site, 2460676.5);
  for (int64_t i = 0; i < iterations; ++i) {
    PairScan scan;
    InitPairScan(&scan, &site, &start, 61, 1.0 / 86400, 1.0 * kDeg, nullptr);
    const int32_t bodies[] = {kBodySun,     kBodyMoon,   kBodyMercury, kBodyVenus,   kBodyMars,
                              kBodyJupiter, kBodySaturn, kBodyUranus,  kBodyNeptune, kBodyPluto};
    for (int32_t id : bodies) AddPairScanObject(&scan, kSourceSolarSystem, id);
    for (int32_t g = 1; g <= 90; ++g) AddPairScanObject(&scan, kSourceGalaxy, g);
    if (i == 0 && scan.objects.size() != 100) std::printf("  (only %zu objects loaded)\n", scan.objects.size());
    double jd, s, magnitudes[2];
    int32_t a, b;
    int found = 0;
    while (NextPairApproach(&scan, &jd, &s, &a, &b, magnitudes) != kApproachEnd) ++found;
    FreePairScan(&scan);
    KvDoNotOptimize(found);
  }
}

KV_BENCH(Eclipses_ten_years) {
  if (!LoadRealSeries()) return;
  BenchFolder folder("kv_eclipses_bench");
  if (!folder.ok) return;
  const VisibilityCriteria any = {};
  for (int64_t i = 0; i < iterations; ++i) {
    EventSetHeader h = {};
    h.site = BenchSite();
    h.start = 2460676.5;
    ClearEventSet(&h);
    const AstroTime start = At(h.site, h.start);
    FILE* f = WriteEventSetHeader(&h);
    if (!f) return;
    int n = 0;
    for (uint8_t kind : {kEventLunarEclipse, kEventSolarEclipse}) {
      h.twoBodyKind = kind;
      n += FindEclipses(&h, f, 0, nullptr, &start, 3652.5, &any, nullptr);
    }
    std::fclose(f);
    KvDoNotOptimize(n);
  }
}

KV_BENCH(Current_events_two_months_100_objects) {
  if (!LoadRealSeries()) return;
  BenchFolder folder("kv_current_events_bench");
  if (!folder.ok) return;
  const std::string ref = folder.dir.string();
  if (!WriteEclipticGalaxies(ref) ||
      SetReferenceFolders((ref + "/").c_str(), (ref + "/").c_str(), (ref + "/").c_str()) != 1)
    return;
  for (int64_t i = 0; i < iterations; ++i) {
    EventSetHeader h = {};
    h.site = BenchSite();
    h.start = 2460676.5;
    h.span = 2;
    h.separationLimit = 1;
    h.classFlags = kClassLunarPhases | kClassEclipses | kClassPlanetaryPhenomena | kClassConjunctions |
                   kClassOppositions | kClassElongations;
    for (int b = 0; b < 8; ++b) h.classFlags |= 1u << (kClassFirstPlanet + b);
    const int32_t bodies[] = {kBodySun,     kBodyMoon,   kBodyMercury, kBodyVenus,   kBodyMars,
                              kBodyJupiter, kBodySaturn, kBodyUranus,  kBodyNeptune, kBodyPluto};
    for (int32_t id : bodies) h.list[h.listCount++] = {kSourceSolarSystem, id};
    for (int32_t g = 1; g <= 90; ++g) h.list[h.listCount++] = {kSourceGalaxy, g};
    ClearEventSet(&h);
    const int n = SearchCurrentEvents(&h, nullptr, nullptr);
    KvDoNotOptimize(n);
  }
}

KV_BENCH(General_search_one_year) {
  if (!LoadRealSeries()) return;
  BenchFolder folder("kv_general_search_bench");
  if (!folder.ok) return;
  for (int64_t i = 0; i < iterations; ++i) {
    EventSetHeader h = {};
    h.site = BenchSite();
    h.start = 2460676.5;
    h.span = 1;
    h.spanUnit = 0;
    h.classFlags = kClassConjunctions | kClassOppositions | kClassElongations | kClassLunarPhases;
    for (int b = 0; b < 8; ++b) h.classFlags |= 1u << (kClassFirstPlanet + b);
    ClearEventSet(&h);
    const int n = SearchSpecialEvents(&h, nullptr, nullptr);
    KvDoNotOptimize(n);
  }
}
