// Chart star-field scans on full-size synthetic tiers: a wide field (30 degrees to magnitude 9,
// tier 2 of 350,000 stars over the sky) and a narrow field (1 degree to magnitude 14, tier 3 at
// 460 stars per square degree round the chart); and on the built tiers (bench_data.h): fields of
// 60 and 10 degrees to magnitude 10 (tier 2), as a chart of the sky of date draws them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "bench.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Angles are in radians: ra in 0..2 pi, dec in -pi/2..pi/2.
struct Star {
  double ra, dec, magnitude;
};

// Appends the low n bytes of v, least significant first. For example, Put(out, 100, 2) appends
// 0x64, 0x00.
void Put(std::vector<uint8_t>& out, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

// Every file of a tier, short records only, each cell brightest first.
bool WriteTier(const std::string& folder, int tier, const std::vector<Star>& stars) {
  // (band, file) -> cell index -> stars
  std::map<std::pair<int, int>, std::vector<std::vector<Star>>> files;
  // Creates every (band, file) entry with all its cells, even empty ones, so each file is written
  // whether or not a star falls in it. Tier 3 gets one file per cell of a band; other tiers get
  // one file per band.
  for (int band = 0; band < TierBandCount(tier); ++band)
    for (int file = 0; file < (tier == 3 ? TierBandCells(3, band) : 1); ++file)
      files[{band, file}].resize(TierFileCellCount(tier, band));
  for (const Star& s : stars) {
    TierCell cell;
    TierCellGeometry(tier, TierCellAt(tier, s.ra, s.dec), &cell);
    files[{cell.band, tier == 3 ? cell.cell : 0}][cell.index].push_back(s);
  }
  for (auto& [key, cells] : files) {
    std::vector<uint8_t> index, data;
    // The index holds 6 bytes per cell (a 4-byte offset and a 2-byte count), so data starts right
    // after it. Offsets count from the start of the file: with 10 cells, the first cell's offset
    // is 60.
    const uint32_t base = (uint32_t)cells.size() * 6;
    for (auto& list : cells) {
      std::sort(list.begin(), list.end(), [](const Star& a, const Star& b) { return a.magnitude < b.magnitude; });
      Put(index, base + (uint32_t)data.size(), 4);
      Put(index, (uint32_t)list.size(), 2);
      // Each cell's records follow a single zero byte, and the cell's index offset points at that
      // byte.
      data.push_back(0);
      for (const Star& s : list) {
        TierCell cell;
        TierCellGeometry(tier, TierCellAt(tier, s.ra, s.dec), &cell);
        // The star's place within its cell height as a 20-bit fraction: 0 at decOrigin, 1048575 at
        // the top.
        const uint32_t dec = (uint32_t)((s.dec - cell.decOrigin) / cell.height * 1048575.0);
        // Polar cells store absolute ra as 31 bits of a full turn plus dec as a 24-bit fraction, 7
        // bytes. Other cells pack a 20-bit ra fraction with the low 12 dec bits into 4 bytes, then
        // the high 8 dec bits, 5 bytes.
        if (cell.polar) {
          Put(data, (uint32_t)(int32_t)(s.ra / (2 * kPi) * 2147483647.0), 4);
          Put(data, (uint32_t)((s.dec - cell.decOrigin) / cell.height * 16777215.0), 3);
        } else {
          Put(data, (uint32_t)((s.ra - cell.raOrigin) / cell.width * 1048575.0) | (dec & 0xFFF) << 20, 4);
          data.push_back((uint8_t)(dec >> 12));
        }
        Put(data, 100, 2);
        Put(data, 200, 2);
        // Maps magnitude -1.6..21.2 onto 0..255. For example, 9.8 gives 11.4 * 255 / 22.8 = 127.5,
        // which rounds to 128.
        data.push_back((uint8_t)std::lround((s.magnitude + 1.6) * 255.0 / 22.8));
      }
    }
    char path[kTierPathSize];
    // Any failure to name, open, write or close a file stops the whole tier with false; files
    // already written stay on disk.
    if (!TierCellFileName(tier, key.first, key.second, path)) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(index.data(), 1, index.size(), f) == index.size() &&
                    std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !ok) return false;
  }
  return true;
}

// Magnitudes rising in number towards the faint end (about 10^(0.4 m)).
double Magnitude(std::mt19937& rng, double faintest) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // log10 of u in (0, 1] is at most 0, so every magnitude is at or brighter than faintest: u =
  // 0.01 with faintest 10 gives 5. The 1e-9 keeps log10 away from 0.
  return faintest + std::log10(u(rng) + 1e-9) / 0.4;
}

struct SyntheticTiers {
  std::filesystem::path dir;
  std::string folder;
  bool ok = false;
  SyntheticTiers() {
    std::error_code ec;
    // The folder name carries the object's address; the constructor writes both tiers and the
    // destructor removes the folder.
    dir = std::filesystem::temp_directory_path(ec) / ("kv_bench_tiers_" + std::to_string((long long)(uintptr_t)this));
    std::filesystem::create_directories(dir, ec);
    folder = dir.string() + "/";
    if (SetStarTierFolders(folder.c_str(), folder.c_str(), folder.c_str()) != 1) return;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Star> wide, narrow;
    for (int i = 0; i < 350000; ++i)
      wide.push_back({2 * kPi * u(rng), std::asin(2 * u(rng) - 1), Magnitude(rng, 10.0)});
    // Tier 3 at full density over the nine cells round (1.0, 0.3).
    const double area = 3 * 7.5 * kDeg * (std::sin(0.3 + 11.25 * kDeg) - std::sin(0.3 - 11.25 * kDeg)) / (kDeg * kDeg);
    // 22.5 degrees of ra (3 x 7.5) times the sine band from 0.3 - 11.25 to 0.3 + 11.25 degrees,
    // divided by deg squared, gives square degrees; times 460 gives the star count.
    const int n = (int)(area * 460);
    for (int i = 0; i < n; ++i) {
      // Drawing sin(dec) uniformly spreads stars evenly per area, as asin(2u - 1) does for the
      // wide tier.
      const double dec = std::asin(std::sin(0.3 - 11.25 * kDeg) +
                                   u(rng) * (std::sin(0.3 + 11.25 * kDeg) - std::sin(0.3 - 11.25 * kDeg)));
      narrow.push_back({1.0 + (u(rng) - 0.5) * 22.5 * kDeg, dec, Magnitude(rng, 15.0)});
    }
    ok = WriteTier(folder, 2, wide) && WriteTier(folder, 3, narrow);
  }
  ~SyntheticTiers() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Stars handed out by the last scan.
int64_t g_lastCount = 0;

// Reuses one static scene, resetting it with InitChartStarScan on each call. Scans a 1279 x 959
// field centred on (1.0, 0.3), the centre of the narrow synthetic tier, and counts stars until
// NextChartStar returns 0 or less.
void ScanOnce(double fieldDeg, double limit) {
  static ChartScene scene;
  InitChartStarScan(&scene);
  ObserverSite site;
  InitObserverSite(&site, 0.2, 0.7, 0.0, 6.0, 0.0, "bench");
  AstroTime t = {};
  SetTimeFromDate(&t, &site, 3, 1, 2024, 22.0, kHoursAreUT);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  SetChartSceneTime(&scene, &site, &t);
  SetStarSizing(&scene, limit, 0, 1, 100, 2, 0, 1, 1.0);
  BeginChartStarScan(&scene, 1.0, 0.3, 0.0, 0.0, fieldDeg * kDeg, 1279, 959, 0, 0, 0.0, 0.0, 0.0, 2, 1, kFrameOfDate,
                     1);
  ChartStar star;
  int64_t count = 0;
  while (NextChartStar(&scene, &star) > 0) ++count;
  EndChartStarScan(&scene);
  g_lastCount = count;
  KvDoNotOptimize(count);
}

// Written on first use, by benchmark 0 or else by the first synthetic scan's unreported call, and
// removed at exit.
SyntheticTiers& Tiers() {
  static SyntheticTiers tiers;
  return tiers;
}

}  // namespace

// Writes the synthetic tiers once, so that the scans below time only themselves.
KV_BENCH(ChartStarScan_0_write_synthetic_tiers) {
  // Registered before the scans below because the file's statics are constructed in order, so the
  // tiers' write time lands here.
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Tiers().ok);
}

// The built tiers: the scans below run on them.
bool UseBuiltTiers() {
  const std::string map = BuiltDataFolder("map", "mag10/db00/stars.bin");
  return !map.empty() && SetStarTierFolders(map.c_str(), map.c_str(), map.c_str()) == 1;
}

void ScanBuilt(double fieldDeg, int64_t iterations) {
  // The folders are set again on every call because the synthetic scans point the reader at the
  // temporary tiers.
  if (!UseBuiltTiers()) return;
  for (int64_t i = 0; i < iterations; ++i) ScanOnce(fieldDeg, 10.0);
  // Prints only when the field differs from the previous call, so consecutive runner calls of one
  // benchmark print one line.
  static double reported = 0;
  if (reported != fieldDeg) std::printf("  (%g degrees: %lld stars)\n", fieldDeg, (long long)g_lastCount);
  reported = fieldDeg;
}

KV_BENCH(ChartStarScan_built_60deg_mag10) { ScanBuilt(60.0, iterations); }
KV_BENCH(ChartStarScan_built_10deg_mag10) { ScanBuilt(10.0, iterations); }

KV_BENCH(ChartStarScan_wide_30deg_mag9_tier2) {
  // Sets the folders again because the built scans may have pointed the reader elsewhere; skipped
  // when the tiers could not be written.
  if (!Tiers().ok || SetStarTierFolders(Tiers().folder.c_str(), Tiers().folder.c_str(), Tiers().folder.c_str()) != 1)
    return;
  for (int64_t i = 0; i < iterations; ++i) ScanOnce(30.0, 9.0);
}

KV_BENCH(ChartStarScan_narrow_1deg_mag14_tier3) {
  if (!Tiers().ok || SetStarTierFolders(Tiers().folder.c_str(), Tiers().folder.c_str(), Tiers().folder.c_str()) != 1)
    return;
  for (int64_t i = 0; i < iterations; ++i) ScanOnce(1.0, 14.0);
}
