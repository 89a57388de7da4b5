// The night's darkness strip and the best-time search with the real series files (KV_SS_DIR,
// as bench_series.h finds them): one 640-slot strip; the best time of one fixed
// object with and without a strip, of a planet and of a comet (from the user's store, made in a
// temporary folder); and 1,000 deep-sky objects for one night sharing one strip (target: under
// 46 ms). Every search walks the night from 18 h to 6 h local in 20-minute steps.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_series.h"
#include "catalog/object_record.h"
#include "engine/object_tracker.h"
#include "engine/sky_darkness.h"
#include "store/user_comets.h"

namespace {

const double kDeg = 3.141592653589793 / 180;
const double kStep = 20.0 / 1440;

// 106 W, 35 N, 2000 m; the night of 2023-03-15/16.
struct BenchNight {
  ObserverSite site;
  AstroTime evening, midnight;
  std::vector<uint8_t> strip = std::vector<uint8_t>(640);
  BenchNight() {
    InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "bench");
    SetTimeFromDate(&evening, &site, 3, 15, 2023, 18.0, kHoursAreLocal);
    ComputeDynamicalTime(&evening, 0);
    ComputeSiderealTime(&site, &evening);
    SetTimeFromDate(&midnight, &site, 3, 16, 2023, 0.0, kHoursAreLocal);
    ComputeDynamicalTime(&midnight, 0);
    ComputeSiderealTime(&site, &midnight);
    FillNightDarknessStrip(&site, &midnight, strip.data(), 640);
  }
};

double BestTime(const BenchNight& night, int32_t source, int32_t index, double ra, double dec, bool withStrip,
                const AstroTime* start = nullptr) {
  ObjectTracker k;
  double best = 0;
  if (InitObjectTracker(&night.site, &k, start ? start : &night.evening, kStep, 0.5, source, index, ra, dec,
                        kTrackApparentOfDate, 0, nullptr)) {
    BodyEphemeris body;
    TrackedBodyValues v;
    double bra, bdec, darkness, fraction;
    uint16_t packed;
    FindBestObservingTime(&k, &body, &v, &best, &bra, &bdec, withStrip ? night.strip.data() : nullptr, 640, &darkness,
                          &fraction, nullptr, &packed);
  }
  CloseObjectTracker(&k);
  return best;
}

}  // namespace

KV_BENCH(Night_darkness_strip_640_slots) {
  if (!LoadRealSeries()) return;
  BenchNight night;
  for (int64_t i = 0; i < iterations; ++i) {
    FillNightDarknessStrip(&night.site, &night.midnight, night.strip.data(), 640);
    KvDoNotOptimize(night.strip[300]);
  }
}

KV_BENCH(Best_time_fixed_object_with_strip) {
  if (!LoadRealSeries()) return;
  BenchNight night;
  for (int64_t i = 0; i < iterations; ++i)
    KvDoNotOptimize(BestTime(night, kSourceSkyPosition, 0, 9.6 * 15 * kDeg, 20 * kDeg, true));
}

KV_BENCH(Best_time_fixed_object_without_strip) {
  if (!LoadRealSeries()) return;
  BenchNight night;
  for (int64_t i = 0; i < iterations; ++i)
    KvDoNotOptimize(BestTime(night, kSourceSkyPosition, 0, 9.6 * 15 * kDeg, 20 * kDeg, false));
}

KV_BENCH(Best_time_planet_Mars) {
  if (!LoadRealSeries()) return;
  BenchNight night;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(BestTime(night, kSourceSolarSystem, 4, 0, 0, false));
}

KV_BENCH(Best_time_user_comet) {
  if (!LoadRealSeries()) return;
  // Encke (Meeus's elements) in a temporary user store, before dawn on 1990-10-06.
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / "kv_best_time_bench";
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder / "user", error);
  fs::current_path(folder, error);
  if (error) return;
  int32_t count = 0, pid = 0;
  if (FILE* f = OpenUserComets(&count)) {
    UserCometRecord c;
    const double tp = (2448193.04502 - 2451545.0) / 36525;
    if (PackUserComet(&c, 2, 'P', "Encke", "2P", tp, tp, 0, 0, 2.2091404, 0, 0.8502196, 186.23352, 334.75006, 11.94524,
                      11.5, 6.0, 0, "") &&
        StoreUserComet(f, &c, 0) == kUserCometInserted)
      pid = c.pid;
    std::fclose(f);
  }
  BenchNight night;
  AstroTime start = {};
  SetTimeFromDate(&start, &night.site, 10, 5, 1990, 18.0, kHoursAreLocal);
  for (int64_t i = 0; pid && i < iterations; ++i)
    KvDoNotOptimize(BestTime(night, kSourceUserComet, pid, 0, 0, false, &start));
  fs::current_path(old, error);
  fs::remove_all(folder, error);
}

KV_BENCH(Best_time_1000_deep_sky_objects_one_strip) {
  if (!LoadRealSeries()) return;
  BenchNight night;
  for (int64_t i = 0; i < iterations; ++i) {
    FillNightDarknessStrip(&night.site, &night.midnight, night.strip.data(), 640);
    for (int n = 0; n < 1000; ++n) {
      // Places spread over the sky north of -40 deg.
      const double ra = (n * 0.618034) * 24 * 15 * kDeg;
      const double dec = (-40 + (n * 37 % 130)) * kDeg;
      KvDoNotOptimize(BestTime(night, kSourceSkyPosition, 0, ra, dec, true));
    }
  }
}
