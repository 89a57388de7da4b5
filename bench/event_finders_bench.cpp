// The event finders over a year for one site: the general search (lunar phases and the
// conjunctions, oppositions and greatest elongations of the planets and of the minor planets
// brighter than magnitude 10), the greatest elongations of all twenty selectable moons, and
// every Galilean event type of the four moons. Each runs into a fresh event set in a temporary
// folder. Needs the built series and minor-planet files (bench_data.h); the planet-moon table
// is written with the moons' periods alone.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench.h"
#include "bench_series.h"
#include "catalog/planet_moon_table.h"
#include "engine/event_finders.h"
#include "engine/two_body_trackers.h"
#include "platform/file_helpers.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

// A temporary current folder with bin/ddata.bin holding the moons' periods (days).
struct FinderFolder {
  std::filesystem::path dir, old;
  bool ok = false;
  FinderFolder() {
    std::error_code ec;
    old = std::filesystem::current_path(ec);
    dir = std::filesystem::temp_directory_path(ec) / "kv_event_finders_bench";
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir / "bin", ec);
    std::filesystem::current_path(dir, ec);
    const double periods[6][8] = {
        {0.31891023, 1.2624407},
        {1.769137786, 3.551181041, 7.15455296, 16.6890184},
        {0.942421813, 1.370217855, 1.887802160, 2.736914742, 4.517500436, 15.94542068, 21.2765700, 79.3301825},
        {2.520379052, 4.144176460, 8.705866946, 13.46323898},
        {5.876854},
        {6.387230}};
    double table[192] = {};
    for (int p = 0; p < 6; ++p)
      for (int m = 0; m < 8; ++m) table[96 + p * 8 + m] = periods[p][m];
    FILE* f = std::fopen("bin/ddata.bin", "wb");
    ok = !ec && f && std::fwrite(table, sizeof table, 1, f) == 1;
    if (f) std::fclose(f);
    ok = ok && LoadPlanetMoonData() == 1;
  }
  ~FinderFolder() {
    FreePlanetMoonData();
    std::error_code ec;
    std::filesystem::current_path(old, ec);
    std::filesystem::remove_all(dir, ec);
  }
};

// Runs the finder over 2025 into an empty set; the number of events.
template <class Finder>
int RunYear(EventSetHeader* header, Finder finder) {
  ClearEventSet(header);
  header->start = 2460676.5;
  AstroTime t = {};
  SetApproachTime(&header->site, &t, header->start);
  FILE* f = WriteEventSetHeader(header);
  if (!f) return 0;
  const int n = finder(f, &t, 365.0);
  std::fclose(f);
  return n;
}

EventSetHeader BenchHeader() {
  EventSetHeader h = {};
  InitObserverSite(&h.site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "bench");
  return h;
}

const VisibilityCriteria kAnySky = {};

}  // namespace

KV_BENCH(General_search_one_year_planets_phases_minor_planets) {
  if (!LoadRealSeries()) return;
  const std::string ss = BuiltDataFolder("ss", "mp_data.bin");
  if (ss.empty()) return;
  FinderFolder folder;
  if (!folder.ok) return;
  SetSolarSystemFolders(ss.c_str(), ss.c_str());
  EventSetHeader h = BenchHeader();
  h.classFlags = kClassConjunctions | kClassOppositions | kClassElongations | kClassLunarPhases | kClassMinorPlanets;
  for (int b = 0; b < 8; ++b) h.classFlags |= 1u << (kClassFirstPlanet + b);
  h.minorPlanetLimit = 10;
  for (int64_t i = 0; i < iterations; ++i) {
    const int n = RunYear(&h, [&](FILE* f, const AstroTime* t, double span) {
      return FindLunarPhases(&h, f, t, span) + FindPlanetaryPhenomena(&h, f, t, span, &kAnySky, nullptr, nullptr);
    });
    KvDoNotOptimize(n);
  }
  SetSolarSystemFolders("", "");
}

KV_BENCH(Satellite_elongations_twenty_moons_one_year) {
  if (!LoadRealSeries()) return;
  FinderFolder folder;
  if (!folder.ok) return;
  EventSetHeader h = BenchHeader();
  h.moonSelection = (1u << 20) - 1;
  for (int64_t i = 0; i < iterations; ++i) {
    const int n = RunYear(&h, [&](FILE* f, const AstroTime* t, double span) {
      return FindSatelliteElongations(&h, f, nullptr, t, span, &kAnySky, nullptr, nullptr);
    });
    KvDoNotOptimize(n);
  }
}

KV_BENCH(Galilean_events_one_year) {
  if (!LoadRealSeries()) return;
  FinderFolder folder;
  if (!folder.ok) return;
  EventSetHeader h = BenchHeader();
  h.moonSelection = 0xfu << kGalileanSelectionBit;
  h.galileanTypes = 0xf;
  for (int64_t i = 0; i < iterations; ++i) {
    const int n = RunYear(&h, [&](FILE* f, const AstroTime* t, double span) {
      return FindGalileanEvents(&h, f, nullptr, t, span, &kAnySky, nullptr, nullptr);
    });
    KvDoNotOptimize(n);
  }
}
